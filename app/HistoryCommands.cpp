/*
 * Records hand-ins under the current pupil's name and deals the practice papers made from the
 * pupil's history or choice. The recorder is created on first use, and its store supplies the
 * mistake book, the mastery and the kept choices. The dealing methods note in m_onShow which kind
 * of paper they put on the view, so that a request for another paper repeats that kind. A change
 * of name updates the cached pupil, the window title and whoever listens to pupilChanged.
 */
#include "app/HistoryCommands.h"

#include "app/CMainFrame.h"
#include "app/PaperQuestions.h"
#include "dialogs/CChosenPracticeDlg.h"
#include "dialogs/CPupilNameDlg.h"
#include "exam/CVemoraView.h"
#include "history/AdaptivePaper.h"
#include "history/PracticePaper.h"
#include "history/PupilName.h"
#include "platform/CrtRandom.h"
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

HistoryCommands::HistoryCommands(QWidget* frame, CVemoraView* view)
    : QObject(frame), m_frame(frame), m_view(view)
{
    // A further paper of the pupil's own choice goes straight to DealChosen, so the dialog does
    // not come up again.
    connect(view, &CVemoraView::anotherPaperWanted, this, [this] {
        switch (m_onShow) {
        case OwnPaper::Adaptive:
            DealAdaptive();
            break;
        case OwnPaper::Chosen:
            DealChosen();
            break;
        case OwnPaper::Practice:
            DealPractice();
            break;
        }
    });
    // Hand-ins still waiting get one last try at close; what is left is kept for the
    // next start and the pupil told.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        // Tested directly, because recorder() would create a recorder at the close just to shut
        // it.
        if (m_recorder != nullptr)
            m_recorder->Close();
    });
    // Hand-ins a previous run could not keep are written soon after start-up, not at it.
    if (const QString path = HistoryDatabasePath();
        !path.isEmpty() && QFileInfo::exists(HistoryRecorder::SparePath(path)))
        QTimer::singleShot(kSpareDelayMs, this, [this] { recorder().Store(false); });
}

HistoryCommands::~HistoryCommands() = default;

HistoryRecorder& HistoryCommands::recorder()
{
    if (m_recorder == nullptr)
        m_recorder = std::make_unique<HistoryRecorder>();
    return *m_recorder;
}

// An empty m_pupil counts as not read yet, so CurrentPupil is asked again until it gives a name.
QString HistoryCommands::pupil()
{
    if (m_pupil.isEmpty())
        m_pupil = CurrentPupil();
    return m_pupil;
}

void HistoryCommands::Record(const HandIn& record)
{
    // The caller's record is const, so a copy gets the name; whatever pupil the record carried is
    // replaced.
    HandIn handIn = record;
    handIn.pupil = pupil();
    recorder().Record(std::move(handIn));
}

void HistoryCommands::RecordDrill(const DrillHandIn& record)
{
    DrillHandIn handIn = record;
    handIn.pupil = pupil();
    recorder().RecordDrill(std::move(handIn));
}

bool HistoryCommands::PracticeAvailable()
{
    HistoryStore* store = recorder().Store(false);
    return store != nullptr && store->BookCount(pupil()) > 0;
}

void HistoryCommands::DealPractice()
{
    HistoryStore* store = recorder().Store();
    if (store == nullptr)
        return;
    std::vector<Question> questions;
    for (const BookEntry& entry : store->Book(pupil(), kQuestionsPerPaper))
        questions.push_back(entry.question);
    // Leaving here keeps both the paper on the screen and m_onShow as they were, so the two still
    // agree.
    if (questions.empty()) {
        AfxMessageBox(QStringLiteral("错题本里没有要练习的题了。"));
        return;
    }
    m_onShow = OwnPaper::Practice;
    m_view->ShowPaper(BuildPracticePaper(questions, ProgramRandom()));
}

void HistoryCommands::DealAdaptive()
{
    HistoryStore* store = recorder().Store();
    if (store == nullptr)
        return;
    std::vector<Question> book;
    // Twice a paper's number of questions is asked for, so the builder can have more to choose
    // from than it needs. Unlike in DealPractice, an empty book does not end the command.
    for (const BookEntry& entry : store->Book(pupil(), 2 * kQuestionsPerPaper))
        book.push_back(entry.question);
    m_onShow = OwnPaper::Adaptive;
    m_view->ShowPaper(BuildAdaptivePaper(book, store->Mastery(pupil()), ProgramRandom()));
}

void HistoryCommands::ChoosePractice()
{
    HistoryStore* store = recorder().Store();
    if (store == nullptr)
        return;
    // A pupil with no kept choice starts from the Complete level.
    CChosenPracticeDlg dialog(
        store->ChosenPracticeOf(pupil()).value_or(ChosenLevelPractice(ChosenLevel::Complete)),
        m_frame);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Kept before the question about typed work, so the choice is remembered for the next dialog
    // even if the pupil then stays with the present paper.
    store->KeepChosenPractice(pupil(), dialog.choice());
    if (!MayDropPaper(m_view->session()))
        return;
    // Set only once the old paper may go; until then a request for another paper must still follow
    // the choice behind the one on show.
    m_chosen = dialog.choice();
    DealChosen();
}

void HistoryCommands::DealChosen()
{
    // The dialog let through only a choice with twenty different questions.
    if (std::optional<Paper> paper = BuildChosenPaper(m_chosen, ProgramRandom())) {
        // When no paper could be built, the screen and m_onShow are both left alone.
        m_onShow = OwnPaper::Chosen;
        m_view->ShowPaper(*paper);
    }
}

void HistoryCommands::SetPupilName()
{
    // The name can be set without the history too; the dialog then just has no earlier pupils to
    // offer.
    HistoryStore* store = recorder().Store(false);
    CPupilNameDlg dialog(store != nullptr ? store->Pupils() : QStringList(), StoredPupilName(),
                         ComputerUserName(), m_frame);
    if (dialog.exec() != QDialog::Accepted)
        return;
    StorePupilName(dialog.name());
    // Read back after storing, so the cache holds what CurrentPupil makes of the stored name. It
    // must be renewed before the signal, which passes it to an open records window.
    m_pupil = CurrentPupil();
    m_frame->setWindowTitle(CMainFrame::WindowTitle(StoredPupilName()));
    Q_EMIT pupilChanged(m_pupil);
}

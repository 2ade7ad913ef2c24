/*
 * Builds the command set behind a main window and routes each menu command to the part that
 * carries it out. The history and drill commands exist from the start, while the records window,
 * printing, cards and class window come from a second module that windows() loads on first need. A
 * hand-in goes through Record to the history's recorder, and on a computer set up for a school
 * server the recorder's signal then wakes the sender. The wish for explained keys is held here, so
 * that it reaches the second module however late that is loaded.
 */
#include "app/FrameCommandSet.h"

#include "app/ClassCommands.h"
#include "app/DrillCommands.h"
#include "app/HistoryCommands.h"
#include "app/PaperQuestions.h"
#include "app/WindowCommands.h"
#include "classroom/ClassroomConfig.h"
#include "classroom/ClassroomSender.h"
#include "exam/CVemoraView.h"
#include "history/HistoryPaths.h"
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

namespace {
class FrameCommandSet final : public FrameCommands
{
public:
    // Members are initialised in the order of their declaration, so m_history has to stay declared
    // before m_drill, which is given it. StartClassroom runs in the body because it needs the
    // history's recorder.
    explicit FrameCommandSet(const FrameCommandsPlace& place)
        : m_frame(place.frame), m_view(place.view),
          m_history(new HistoryCommands(place.frame, place.view)),
          m_drill(new DrillCommands(place.frame, *place.settings, m_history))
    {
        // The lambda keeps a pointer to this set, so the set must live as long as the item can be
        // chosen. Adding the item does not load the second module; choosing it does.
        AddClassItem(place.exam, place.classItemBefore, place.frame, [this] {
            if (WindowCommands* w = windows())
                w->OpenClassWindow();
        });
        StartClassroom(place.frame);
    }

    void Run(Command command) override
    {
        switch (command) {
        case Command::Practice:
            // DealPractice replaces the paper without asking, so the question about typed work has
            // to come first.
            if (MayDropPaper(m_view->session()))
                m_history->DealPractice();
            break;
        case Command::Adaptive:
            m_history->DealAdaptive();
            break;
        case Command::Chosen:
            // This one puts the same question itself, after its dialog is accepted.
            m_history->ChoosePractice();
            break;
        case Command::DrillPractice:
            m_drill->Practise();
            break;
        case Command::PupilName:
            m_history->SetPupilName();
            break;
        case Command::Records:
        case Command::PrintPaper:
        case Command::PreviewPaper:
        case Command::ExportPaperPdf:
        case Command::PrintSet:
        case Command::DrillCards:
            // After a failed load the pupil has already had the message from windows(), so
            // choosing one of these again does nothing.
            if (WindowCommands* w = windows())
                w->Run(command);
            break;
        }
    }

    void Record(const HandIn& record) override { m_history->Record(record); }
    bool PracticeAvailable() override { return m_history->PracticeAvailable(); }
    void SetExplainKeys(bool explain) override
    {
        // Kept even while the second module is not loaded: ticking the item must not load it, and
        // windows() passes the value on later.
        m_explainKeys = explain;
        if (m_windows != nullptr)
            m_windows->SetExplainKeys(explain);
    }

    HistoryCommands* history() override { return m_history; }
    // Asking for the printing can itself load the second module and bring up its failure message;
    // the result is null when that module cannot be used.
    PrintCommands* printing() override
    {
        WindowCommands* w = windows();
        return w != nullptr ? w->printing() : nullptr;
    }
    DrillCommands* drill() override { return m_drill; }
    ClassroomClient* classroom() override { return m_classroom; }

private:
    // Loaded at the first command that needs it; without it the pupil is told once, and
    // the papers and their hand-ins go on.
    WindowCommands* windows()
    {
        // Marked as tried before the attempt, so a failed load is neither repeated nor reported
        // twice.
        if (!m_windowsTried) {
            m_windowsTried = true;
            m_windows = CreateWindowCommands({m_frame, m_view, m_history, m_drill});
            if (m_windows != nullptr) {
                m_windows->SetExplainKeys(m_explainKeys);
            } else {
                AfxMessageBox(QStringLiteral("成绩记录、打印、口算题卡和班级成绩现在用不了："
                                             "程序的文件缺失或已损坏。\n"
                                             "试卷照常批改和订正，成绩照常记下。\n"
                                             "文件：%1")
                                  .arg(QDir::toNativeSeparators(WindowCommandsFile())));
            }
        }
        return m_windows.get();
    }

    void StartClassroom(QMainWindow* frame)
    {
        // Only a computer set up for a school's server has any of this.
        const ClassroomConfig config = ReadClassroomConfig();
        // Without a configured server m_classroom stays null and the outbox is not switched on
        // here.
        if (!config.configured())
            return;
        m_classroom = new ClassroomClient(config.Address(), config.className, HistoryDatabasePath(),
                                          {}, frame);
        // Each hand-in is kept here first, and waits in the outbox for the server.
        m_history->recorder().SetOutboxEnabled(true);
        // The sender is woken by the recorder's signal, not by Record, so it hears of a hand-in
        // only once that is kept.
        QObject::connect(&m_history->recorder(), &HistoryRecorder::handInKept, m_classroom,
                         &ClassroomClient::Kick);
        // A quiet line at the menu bar's end, clear of the paper.
        auto* line = new QLabel(ClassroomStatusText({}), frame->menuBar());
        line->setObjectName(QStringLiteral("classroomStatus"));
        line->setContentsMargins(8, 0, 8, 0);
        line->setForegroundRole(QPalette::PlaceholderText);
        frame->menuBar()->setCornerWidget(line, Qt::TopRightCorner);
        line->show(); // the bar may be on the screen already
        // The label is the connection's context, so the connection ends with the label and the
        // lambda cannot write to a deleted one.
        QObject::connect(m_classroom, &ClassroomClient::stateChanged, line,
                         [line](const ClassroomState& state) {
                             line->setText(ClassroomStatusText(state));
                             line->setToolTip(state.lastError);
                         });
        // At the close the window waits for the sender a moment, never for a dead server.
        ClassroomClient* client = m_classroom;
        // The history commands connected to this signal earlier, in their constructor, and Qt
        // calls slots in the order of connection. The recorder therefore makes its last try to
        // keep hand-ins before the sender shuts down.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, client,
                         [client] { client->Shutdown(); });
    }

    QMainWindow* m_frame;
    CVemoraView* m_view;
    // Owned by the window, as its children.
    HistoryCommands* m_history;
    DrillCommands* m_drill;
    ClassroomClient* m_classroom = nullptr;
    // Null both before the first attempt and after a failed one; m_windowsTried tells the two
    // apart.
    std::unique_ptr<WindowCommands> m_windows;
    bool m_windowsTried = false;
    bool m_explainKeys = kExplainKeysAtStart;
};
} // namespace

std::unique_ptr<FrameCommands> NewFrameCommands(const FrameCommandsPlace& place)
{
    return std::make_unique<FrameCommandSet>(place);
}

#include "app/FrameCommandSet.h"

#include "app/ClassCommands.h"
#include "app/DrillCommands.h"
#include "app/HistoryCommands.h"
#include "app/PaperQuestions.h"
#include "app/PrintCommands.h"
#include "classroom/ClassroomConfig.h"
#include "classroom/ClassroomSender.h"
#include "exam/CVemoraView.h"
#include "history/HistoryPaths.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

namespace {
class FrameCommandSet final : public FrameCommands
{
public:
    explicit FrameCommandSet(const FrameCommandsPlace& place)
        : m_view(place.view), m_history(new HistoryCommands(place.frame, place.view)),
          m_printing(new PrintCommands(place.frame, place.view)),
          m_drill(new DrillCommands(place.frame, *place.settings, m_history))
    {
        AddClassItem(place.exam, place.classItemBefore, place.frame);
        StartClassroom(place.frame);
    }

    void Run(Command command) override
    {
        switch (command) {
        case Command::Practice:
            if (MayDropPaper(m_view->session()))
                m_history->DealPractice();
            break;
        case Command::Adaptive:
            m_history->DealAdaptive();
            break;
        case Command::Chosen:
            m_history->ChoosePractice();
            break;
        case Command::Records:
            m_history->ShowRecords();
            break;
        case Command::PrintPaper:
            m_printing->PrintPaper();
            break;
        case Command::PreviewPaper:
            m_printing->PreviewPaper();
            break;
        case Command::ExportPaperPdf:
            m_printing->ExportPaperPdf();
            break;
        case Command::PrintSet:
            m_printing->PrintSet();
            break;
        case Command::DrillCards:
            m_drill->MakeCards();
            break;
        case Command::DrillPractice:
            m_drill->Practise();
            break;
        case Command::PupilName:
            m_history->SetPupilName();
            break;
        }
    }

    void Record(const HandIn& record) override { m_history->Record(record); }
    bool PracticeAvailable() override { return m_history->PracticeAvailable(); }
    void SetExplainKeys(bool explain) override { m_printing->SetExplainKeys(explain); }

    HistoryCommands* history() override { return m_history; }
    PrintCommands* printing() override { return m_printing; }
    DrillCommands* drill() override { return m_drill; }
    ClassroomClient* classroom() override { return m_classroom; }

private:
    void StartClassroom(QMainWindow* frame)
    {
        // Only a computer set up for a school's server has any of this.
        const ClassroomConfig config = ReadClassroomConfig();
        if (!config.configured())
            return;
        m_classroom = new ClassroomClient(config.Address(), config.className, HistoryDatabasePath(),
                                          {}, frame);
        // Each hand-in is kept here first, and waits in the outbox for the server.
        m_history->recorder().SetOutboxEnabled(true);
        QObject::connect(&m_history->recorder(), &HistoryRecorder::handInKept, m_classroom,
                         &ClassroomClient::Kick);
        // A quiet line at the menu bar's end, clear of the paper.
        auto* line = new QLabel(ClassroomStatusText({}), frame->menuBar());
        line->setObjectName(QStringLiteral("classroomStatus"));
        line->setContentsMargins(8, 0, 8, 0);
        line->setForegroundRole(QPalette::PlaceholderText);
        frame->menuBar()->setCornerWidget(line, Qt::TopRightCorner);
        line->show(); // the bar may be on the screen already
        QObject::connect(m_classroom, &ClassroomClient::stateChanged, line,
                         [line](const ClassroomState& state) {
                             line->setText(ClassroomStatusText(state));
                             line->setToolTip(state.lastError);
                         });
        // At the close the window waits for the sender a moment, never for a dead server.
        ClassroomClient* client = m_classroom;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, client,
                         [client] { client->Shutdown(); });
    }

    CVemoraView* m_view;
    // Owned by the window, as its children.
    HistoryCommands* m_history;
    PrintCommands* m_printing;
    DrillCommands* m_drill;
    ClassroomClient* m_classroom = nullptr;
};
} // namespace

std::unique_ptr<FrameCommands> NewFrameCommands(const FrameCommandsPlace& place)
{
    return std::make_unique<FrameCommandSet>(place);
}

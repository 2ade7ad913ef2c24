// The entry of libquorvale_windows.so: the commands that need Qt Charts, PrintSupport or
// the keyring, over the commands module's history and cards.

#include "app/WindowCommandSet.h"
#include "app/ClassWindowCommand.h"
#include "app/DrillCommands.h"
#include "app/HistoryCommands.h"
#include "app/PrintCommands.h"

#include <QMainWindow>

namespace {
// Sends each command on to one of four objects held by raw pointer; destroying the set deletes
// none of them, and the history and drill objects must outlive it.
class WindowCommandSet final : public WindowCommands
{
public:
    // Only the pointers inside place are kept, never place itself, so a temporary will do.
    explicit WindowCommandSet(const WindowCommandsPlace& place)
        : m_history(place.history), m_drill(place.drill),
          m_printing(new PrintCommands(place.frame, place.view)),
          m_classWindow(new ClassWindowCommand(place.frame))
    {
    }

    void Run(FrameCommands::Command command) override
    {
        using Command = FrameCommands::Command;
        switch (command) {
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
        // A command without a case above does nothing here and reports nothing, so a new one for
        // this module needs its own case.
        default: // the commands module's own
            break;
        }
    }

    void OpenClassWindow() override { m_classWindow->Open(); }
    void SetExplainKeys(bool explain) override { m_printing->SetExplainKeys(explain); }
    // The same object Run prints with, so SetExplainKeys affects it too; the caller must not
    // delete it.
    PrintCommands* printing() override { return m_printing; }

private:
    // Must not be null once Records is run, though the place's field defaults to null; the same
    // holds for m_drill and DrillCards.
    HistoryCommands* m_history;
    DrillCommands* m_drill;
    // Owned by the window, as its children.
    PrintCommands* m_printing;
    ClassWindowCommand* m_classWindow;
};
} // namespace

std::unique_ptr<WindowCommands> NewWindowCommands(const WindowCommandsPlace& place)
{
    return std::make_unique<WindowCommandSet>(place);
}

#pragma once

#include "app/FrameCommands.h"

class QObject;

// The frame's commands that need Qt Charts, PrintSupport or the keyring: "成绩记录" (its
// chart and "打印错题"), the paper's printing, "口算题卡" and "班级成绩". They live in a
// second module (libquorvale_windows.so), which links the commands module and is loaded
// by it the first time one of them is chosen: a pupil who only does papers never loads
// those libraries.
class WindowCommands
{
public:
    virtual ~WindowCommands() = default;

    // Records, PrintPaper, PreviewPaper, ExportPaperPdf, PrintSet or DrillCards.
    virtual void Run(FrameCommands::Command command) = 0;
    // "班级成绩": the teacher logs in, then the class window opens (one at a time).
    virtual void OpenClassWindow() = 0;
    // Whether the paper on show prints its key with the wrong questions explained.
    virtual void SetExplainKeys(bool explain) = 0;
    virtual PrintCommands* printing() = 0;
};

// What they work on: the frame's and the commands module's own.
struct WindowCommandsPlace
{
    QMainWindow* frame = nullptr;
    CVemoraView* view = nullptr;
    HistoryCommands* history = nullptr;
    DrillCommands* drill = nullptr;
};

using WindowCommandsMaker =
    std::function<std::unique_ptr<WindowCommands>(const WindowCommandsPlace&)>;

// The module's entry.
class WindowCommandsFactory
{
public:
    virtual ~WindowCommandsFactory() = default;
    virtual std::unique_ptr<WindowCommands> Create(const WindowCommandsPlace& place) = 0;
};

#define QUORVALE_WINDOW_COMMANDS_IID "org.quorvale.WindowCommands/1"
Q_DECLARE_INTERFACE(WindowCommandsFactory, QUORVALE_WINDOW_COMMANDS_IID)

// The commands from the module, loaded the first time (and never unloaded), or from the
// maker set below. Null when the module is missing or unusable.
std::unique_ptr<WindowCommands> CreateWindowCommands(const WindowCommandsPlace& place);

// The module file: libquorvale_windows.so beside the program.
QString WindowCommandsFile();

// For programs that link the commands themselves (the tests); an empty maker goes back to
// the module.
void SetWindowCommandsMaker(WindowCommandsMaker maker);

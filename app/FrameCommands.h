#pragma once

#include <QtPlugin>

#include <functional>
#include <memory>

class CVemoraView;
class ClassroomClient;
class DrillCommands;
class HistoryCommands;
class PrintCommands;
class QAction;
class QMainWindow;
class QMenu;
class QObject;
struct AppSettings;
struct HandIn;

// The main window's commands that need the score history, printing, the history's chart
// or the school's server: Qt SQL, PrintSupport, Charts and the keyring. They
// live in a module beside the program (libquorvale_commands.so), loaded right after the
// first frame, so none of those libraries is loaded before it; those needing Charts,
// PrintSupport or the keyring it takes in turn from a second module when first chosen
// (WindowCommands.h). The window builds every menu item itself at start and runs the
// items through this.
class FrameCommands
{
public:
    enum class Command
    {
        Practice, // "错题练习"
        Adaptive, // "智能练习"
        Chosen,   // "自选练习"
        Records,  // "成绩记录"
        PrintPaper,
        PreviewPaper,
        ExportPaperPdf,
        PrintSet,      // "打印一套试卷"
        DrillCards,    // "口算题卡"
        DrillPractice, // "口算练习"
        PupilName      // "学生姓名"
    };

    virtual ~FrameCommands() = default;

    virtual void Run(Command command) = 0;
    // Keeps a hand-in in the history under the pupil's name.
    virtual void Record(const HandIn& record) = 0;
    // Whether the pupil has questions to practise (opens the history quietly).
    virtual bool PracticeAvailable() = 0;
    // Whether the paper on show prints its key with the wrong questions explained.
    virtual void SetExplainKeys(bool explain) = 0;

    virtual HistoryCommands* history() = 0;
    virtual PrintCommands* printing() = 0;
    virtual DrillCommands* drill() = 0;
    // The sender to the school's server; null unless classroom.ini sets one up.
    virtual ClassroomClient* classroom() = 0;
};

// Whether a paper's key explains its wrong questions ("答案附讲解") until the pupil
// unticks it: the menu's tick and both modules' printing start from this.
constexpr bool kExplainKeysAtStart = true;

// What the commands work on. The class item ("班级成绩"), on a computer whose
// classroom.ini names a server, goes into the exam menu before classItemBefore.
struct FrameCommandsPlace
{
    QMainWindow* frame = nullptr;
    CVemoraView* view = nullptr;
    AppSettings* settings = nullptr;
    QMenu* exam = nullptr;
    QAction* classItemBefore = nullptr;
};

using FrameCommandsMaker = std::function<std::unique_ptr<FrameCommands>(const FrameCommandsPlace&)>;

// The module's entry.
class FrameCommandsFactory
{
public:
    virtual ~FrameCommandsFactory() = default;
    virtual std::unique_ptr<FrameCommands> Create(const FrameCommandsPlace& place) = 0;
};

#define QUORVALE_FRAME_COMMANDS_IID "org.quorvale.FrameCommands/1"
Q_DECLARE_INTERFACE(FrameCommandsFactory, QUORVALE_FRAME_COMMANDS_IID)

// The commands for a window: from the module, loaded the first time (and never
// unloaded), or from the maker set below. Null when the module is missing or unusable.
std::unique_ptr<FrameCommands> CreateFrameCommands(const FrameCommandsPlace& place);

// The module file: libquorvale_commands.so beside the program.
QString FrameCommandsFile();

// A module's entry object, the module loaded for good; null when it is missing or
// unusable. Called once per module file.
QObject* LoadCommandsModule(const QString& file);

// For programs that link the commands themselves (the tests): they are made by this from
// now on instead of the module; an empty maker goes back to the module.
void SetFrameCommandsMaker(FrameCommandsMaker maker);

#pragma once

#include "app/FrameCommands.h"
#include "dialogs/CHelpWindow.h"

#include <QMainWindow>
#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>
#include <limits>
#include <memory>

struct AppSettings;
class CVemoraView;
class DesktopOpener;
class QMenu;
class ScaledViewHost;

// The one main window: caption "Quorvale" (with the pupil's name once set), the
// program's menu bar, no tool bar or status bar, 1024 x 768 centred on the screen, title
// bar and borders included. On a screen whose available area cannot hold that, the view
// is drawn smaller instead, so that the whole window, title bar included, is on the
// screen.
class CMainFrame final : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr QSize kFrameSize{1024, 768};

    explicit CMainFrame(AppSettings& settings);
    ~CMainFrame() override;

    // The caption: "Quorvale", and the pupil's name once one is set, where it covers
    // nothing of the paper.
    static QString WindowTitle(const QString& storedName);

    CVemoraView* view() const { return m_view; }

    // Where the frame's top-left goes on a screen of the given size; negative on a
    // screen smaller than the frame.
    static QPoint CentredOrigin(QSize screen);

    // The client area once the window manager's frame is known: the outer window
    // kFrameSize at CentredOrigin, its client then fitted down to largestClient (the
    // form and the menu bar), its top-left corner staying where it is.
    static QRect ClientGeometry(QSize screen, QMargins frame, QSize largestClient);

    // Whether the 1024 x 768 frame fits in a screen's available area (the screen less
    // its panels). Where it does not, the view is drawn smaller (see ScaledClientGeometry).
    static bool FrameFits(QSize available);

    // The client area on a screen too small for the frame: the menu bar at full size
    // over the form drawn at n/250 of its size (whole pixels, 4n x 3n), n as large as
    // lets the outer window fit the available area (and no larger than largestZoom),
    // centred in it.
    static QRect ScaledClientGeometry(const QRect& available, QMargins frame, int menuBarHeight,
                                      int largestZoom = std::numeric_limits<int>::max());

    // The form's zoom, n/250 of its size as in ScaledClientGeometry: 250 is the size
    // the window has at start, each "放大" adds a tenth, up to the largest that fits the
    // screen. Away from 250, or maximised, the view is drawn through the scaled host.
    static constexpr int kOriginalZoom = 250;
    static constexpr int kZoomStep = 25;
    int zoom() const { return m_zoom; }
    void ZoomIn();
    void ZoomOut();
    void ZoomReset();

    // The host that draws the view smaller on a small screen, else null.
    ScaledViewHost* scaledHost() const { return m_scaledHost; }

    // Commands the application object answers (about, new, open, save).
    void SetAppCommands(std::function<void()> about, std::function<void()> fileNew);

    // Fits the frame to the view's form where the view is larger; it never grows.
    void FitToForm();

    // The menu commands around the paper. The help opens in the desktop's CHM viewer when
    // one answers and starts, else in the built-in help window; it never blocks the window.
    void ShowHelp();
    void SetTimeLimit();
    void SetBackground();
    void SetDrillKinds();

    CHelpWindow* helpWindow() const { return m_helpWindow; } // the built-in help, while open
    DesktopOpener* helpOpener() const { return m_helpOpener; }

    // The commands of the history, printing, cards and school's server (FrameCommands.h),
    // loaded now unless they are already; right after the first frame the application
    // does this. Null when they cannot be loaded: the user is told once, at the first
    // command or hand-in that needs them (with tell), and the paper goes on.
    FrameCommands* commands(bool tell = true);
    HistoryCommands* history();
    PrintCommands* printing();
    DrillCommands* drill();
    // The sender to the school's server; null unless classroom.ini sets one up.
    ClassroomClient* classroom();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override; // asks before typed work is lost

private:
    void OnCreate();
    void FitToWindowManagerFrame();
    void SetZoom(int zoom);
    void HostView(bool scaled);
    int LargestZoom() const;
    QRect AvailableArea() const;
    void BuildMenus();
    void AddCorrectionsItem(QMenu* exam);
    void AddPrintItems(QMenu* exam);
    void BuildAccelerators();
    void ShowBuiltInHelp();
    QAction* AddCommand(QMenu* menu, const QString& text, FrameCommands::Command command);

    AppSettings& m_settings;
    CVemoraView* m_view = nullptr;
    ScaledViewHost* m_scaledHost = nullptr;
    bool m_smallScreen = false; // the frame does not fit: always drawn smaller
    int m_zoom = kOriginalZoom;
    QPointer<CHelpWindow> m_helpWindow;
    DesktopOpener* m_helpOpener = nullptr;
    QMenu* m_exam = nullptr;
    QAction* m_classItemBefore = nullptr;
    std::unique_ptr<FrameCommands> m_commands;
    bool m_commandsTried = false;
    bool m_commandsTold = false;
    QMargins m_fittedFrame; // the window manager's frame the size was last fitted to
    std::function<void()> m_onAbout;
    std::function<void()> m_onFileNew;
};

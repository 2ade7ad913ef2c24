#pragma once

#include "dialogs/CHelpWindow.h"

#include <QMainWindow>
#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>
#include <limits>

struct AppSettings;
class CVemoraView;
class ClassroomClient;
class PrintCommands;
class HistoryCommands;
class DrillCommands;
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
    PrintCommands* printing() const { return m_printing; }
    HistoryCommands* history() const { return m_history; }
    DrillCommands* drill() const { return m_drill; }
    DesktopOpener* helpOpener() const { return m_helpOpener; }
    // The sender to the school's server; null unless classroom.ini sets one up.
    ClassroomClient* classroom() const { return m_classroom; }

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
    void StartClassroom();

    AppSettings& m_settings;
    CVemoraView* m_view = nullptr;
    ScaledViewHost* m_scaledHost = nullptr;
    bool m_smallScreen = false; // the frame does not fit: always drawn smaller
    int m_zoom = kOriginalZoom;
    HistoryCommands* m_history = nullptr;
    QPointer<CHelpWindow> m_helpWindow;
    PrintCommands* m_printing = nullptr;
    DrillCommands* m_drill = nullptr;
    DesktopOpener* m_helpOpener = nullptr;
    ClassroomClient* m_classroom = nullptr;
    QMargins m_fittedFrame; // the window manager's frame the size was last fitted to
    std::function<void()> m_onAbout;
    std::function<void()> m_onFileNew;
};

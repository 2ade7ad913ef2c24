#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QSize>

#include <functional>

class CVemoraView;
class QMenu;

// The one main window: caption "Quorvale", the program's menu bar, no tool bar or
// status bar, 1024 x 768 centred on the screen.
class CMainFrame final : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr QSize kFrameSize{1024, 768};

    CMainFrame();

    CVemoraView* view() const { return m_view; }

    // Where the frame's top-left goes on a screen of the given size; negative on a
    // screen smaller than the frame.
    static QPoint CentredOrigin(QSize screen);

    // Commands the application object answers (about, new, open, save).
    void SetAppCommands(std::function<void()> about, std::function<void()> fileNew);

private:
    void OnCreate();
    void BuildMenus();
    void AddCorrectionsItem(QMenu* exam);
    void BuildAccelerators();

    CVemoraView* m_view = nullptr;
    std::function<void()> m_onAbout;
    std::function<void()> m_onFileNew;
};

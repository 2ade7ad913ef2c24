#pragma once

#include <QObject>

#include <functional>

class QWindow;

// Runs a task once, right after the window's first frame: the frame is painted while
// its first expose event is handled. A delay gives the display a moment to put the
// frame on the screen before heavy work (the audio system) takes the thread. Should
// the window not be exposed within a second (started minimised), the task runs then
// all the same. Owned by the window.
class AfterFirstFrame final : public QObject
{
public:
    AfterFirstFrame(QWindow* window, std::function<void()> task, int delayMs = 0);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Run();

    std::function<void()> m_task;
    int m_delayMs;
    bool m_exposed = false;
};

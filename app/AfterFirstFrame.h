#pragma once

#include <QObject>

#include <functional>

class QWindow;

// Runs a task once, right after the window's first frame: the frame is painted while
// its first expose event is handled. Should the window not be exposed within a
// second (started minimised), the task runs then all the same. Owned by the window.
class AfterFirstFrame final : public QObject
{
public:
    AfterFirstFrame(QWindow* window, std::function<void()> task);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Run();

    std::function<void()> m_task;
};

/*
 * Filters the window's events for its first exposure while a one-second timer runs beside it;
 * whichever reaches Run first runs the task and has the object deleted.
 */
#include "app/AfterFirstFrame.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace {
constexpr int kLongestWaitMs = 1000;
}

AfterFirstFrame::AfterFirstFrame(QWindow* window, std::function<void()> task, int delayMs)
    : QObject(window), m_task(std::move(task)), m_delayMs(delayMs)
{
    window->installEventFilter(this);
    QTimer::singleShot(kLongestWaitMs, this, &AfterFirstFrame::Run);
}

bool AfterFirstFrame::eventFilter(QObject* watched, QEvent* e)
{
    // The frame is painted while this expose event is handled: the task comes after it.
    if (!m_exposed && e->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
        m_exposed = true;
        QTimer::singleShot(m_delayMs, this, &AfterFirstFrame::Run);
    }
    return false;
}

void AfterFirstFrame::Run()
{
    // m_task is emptied before the call, so a second Run from the other timer finds nothing to
    // run.
    if (m_task)
        std::exchange(m_task, {})();
    deleteLater();
}

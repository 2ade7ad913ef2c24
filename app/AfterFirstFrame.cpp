#include "AfterFirstFrame.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <utility>

AfterFirstFrame::AfterFirstFrame(QWindow* window, std::function<void()> task)
    : QObject(window), m_task(std::move(task))
{
    window->installEventFilter(this);
    QTimer::singleShot(1000, this, &AfterFirstFrame::Run);
}

bool AfterFirstFrame::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
        QMetaObject::invokeMethod(this, &AfterFirstFrame::Run, Qt::QueuedConnection);
    return false;
}

void AfterFirstFrame::Run()
{
    if (m_task)
        std::exchange(m_task, {})();
    deleteLater();
}

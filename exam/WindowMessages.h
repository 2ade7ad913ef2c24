#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

// The two private messages of the exam screen. Both are always posted, never sent,
// so the receiver handles them after the click or focus change that caused them.
constexpr QEvent::Type WM_EXAM_PICK = static_cast<QEvent::Type>(1254);    // wParam: ExamType
constexpr QEvent::Type WM_ANSWER_LEAVE = static_cast<QEvent::Type>(1255); // wParam: box index

class WindowMessageEvent final : public QEvent
{
public:
    WindowMessageEvent(QEvent::Type type, qintptr wParam) : QEvent(type), m_wParam(wParam) {}
    qintptr wParam() const { return m_wParam; }

private:
    qintptr m_wParam;
};

// Posting to an object that is destroyed before the event is delivered is safe:
// the object's pending events are dropped with it.
inline void PostWindowMessage(QObject* receiver, QEvent::Type type, qintptr wParam)
{
    if (receiver != nullptr)
        QCoreApplication::postEvent(receiver, new WindowMessageEvent(type, wParam));
}

/*
 * Sets the Tab order of widgets and lets Enter click a button through an event filter.
 */
#include "exam/KeyboardFlow.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace {
class EnterPresses final : public QObject
{
public:
    explicit EnterPresses(QAbstractButton* button) : QObject(button), m_button(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != m_button || e->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        if (!IsEnterKey(key))
            return false;
        if (!key->isAutoRepeat())
            m_button->click();
        // Repeats are swallowed too, so a held Enter goes no further than this filter.
        return true;
    }

private:
    QAbstractButton* m_button;
};
} // namespace

bool IsEnterKey(const QKeyEvent* e)
{
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier, so that bit is masked off; Shift+Enter still fails.
    return enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void ChainTabOrder(const QList<QWidget*>& widgets)
{
    for (qsizetype i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets[i - 1], widgets[i]);
}

void PressWithEnter(QAbstractButton* button)
{
    // The button is the filter's parent and deletes it.
    button->installEventFilter(new EnterPresses(button));
}

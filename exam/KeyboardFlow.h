#pragma once

#include <QList>

class QAbstractButton;
class QKeyEvent;
class QWidget;

// How a pupil gets through a paper without the mouse.

// Enter or Return, from the main keys or the keypad, without any other modifier.
bool IsEnterKey(const QKeyEvent* e);

// Tab leads from each widget of the list to the next one, in the list's order.
void ChainTabOrder(const QList<QWidget*>& widgets);

// Lets Enter press the button when it has the focus, as Space does. Qt leaves Enter to
// a dialog's default button, and the exam screen is no dialog. A held-down Enter
// presses it once, not again with every repeat.
void PressWithEnter(QAbstractButton* button);

#pragma once

// Modal dialogs answered from inside their own event loop, so a test never blocks.

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

// Answers the modal dialog that the next call opens, from inside its event loop.
template <typename Dialog> void answerNextDialog(std::function<void(Dialog&)> answer)
{
    QTimer::singleShot(0, [answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<Dialog*>(modal))
            answer(*dialog);
        else if (modal != nullptr)
            modal->close(); // not the dialog expected: end it so the test can fail
    });
}

#include "WidgetMessageBox.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

QWidget* MessageBoxOwner()
{
    // A main window still being built (its view loads pictures on the way) is not
    // shown yet and owns nothing: a box then stands on its own.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (qobject_cast<QMainWindow*>(window) != nullptr && window->isVisible())
            return window;
    }
    return QApplication::activeWindow();
}

void ShowWidgetMessageBox(const MessageBoxRequest& request)
{
    QMessageBox box(request.icon == MessageIcon::Critical ? QMessageBox::Critical
                                                          : QMessageBox::Information,
                    request.caption, request.text, QMessageBox::Ok, MessageBoxOwner());
    if (!request.buttonText.isEmpty())
        box.button(QMessageBox::Ok)->setText(request.buttonText);
    box.exec();
}

bool AskWidgetQuestion(const MessageBoxRequest& request)
{
    QMessageBox box(QMessageBox::Question, request.caption, request.text,
                    QMessageBox::Yes | QMessageBox::No, MessageBoxOwner());
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

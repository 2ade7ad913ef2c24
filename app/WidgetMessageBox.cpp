#include "WidgetMessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

void ShowWidgetMessageBox(const MessageBoxRequest& request)
{
    QMessageBox box(request.icon == MessageIcon::Critical ? QMessageBox::Critical
                                                          : QMessageBox::Information,
                    request.caption, request.text, QMessageBox::Ok, QApplication::activeWindow());
    if (!request.buttonText.isEmpty())
        box.button(QMessageBox::Ok)->setText(request.buttonText);
    box.exec();
}

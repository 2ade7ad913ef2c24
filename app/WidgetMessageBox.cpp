#include "app/WidgetMessageBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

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

int MessageBoxMinimumWidth(const QString& caption)
{
    // The window manager draws the caption in its own font, most often a bold sans of
    // about the application font's size, beside its icon and its buttons (close,
    // minimise, maybe maximise).
    constexpr int kTitleBarButtons = 120;
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    return QFontMetrics(titleFont).horizontalAdvance(caption) + kTitleBarButtons;
}

void ShowWidgetMessageBox(const MessageBoxRequest& request)
{
    QMessageBox box(request.icon == MessageIcon::Critical ? QMessageBox::Critical
                                                          : QMessageBox::Information,
                    request.caption, request.text, QMessageBox::Ok, MessageBoxOwner());
    if (!request.buttonText.isEmpty())
        box.button(QMessageBox::Ok)->setText(request.buttonText);
    // The box fixes its own size to what its layout needs; a spacer across the layout
    // raises that to a width at which the title bar shows the whole caption.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(MessageBoxMinimumWidth(request.caption), 0,
                                      QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
}

bool AskWidgetQuestion(const MessageBoxRequest& request)
{
    QMessageBox box(QMessageBox::Question, request.caption, request.text,
                    QMessageBox::Yes | QMessageBox::No, MessageBoxOwner());
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

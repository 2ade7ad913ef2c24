/*
 * Shared helpers for dialogs laid out in dialog units: font, window frame, unit conversion, group
 * boxes and a settings save that reports failure to the user.
 */
#include "DialogTemplate.h"

#include "AppSettings.h"
#include "MessageBox.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace {
// Base units of the template font: 6 px across, 12 px down.
constexpr int kBaseX = 6;
constexpr int kBaseY = 12;

int UnitsToPixels(int units, int base, int divisor)
{
    // Rounds to the nearest pixel for units of 0 or more: 7 units across give (42 + 2) / 4 = 11.
    return (units * base + divisor / 2) / divisor;
}
} // namespace

QFont DialogTemplateFont()
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    return font;
}

void SetDialogFrame(QWidget* dialog)
{
    // Qt hides a visible widget when its flags change, so call this before showing the dialog.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

QRect DialogUnitsToPixels(int x, int y, int cx, int cy)
{
    const int left = UnitsToPixels(x, kBaseX, 4);
    const int top = UnitsToPixels(y, kBaseY, 8);
    // Converts the far edge, not the width, so that neighbouring controls meet. With x = 1 and cx
    // = 1 the edges are 2 and 3, a width of 1, though 1 unit alone converts to 2.
    const int right = UnitsToPixels(x + cx, kBaseX, 4);
    const int bottom = UnitsToPixels(y + cy, kBaseY, 8);
    return QRect(left, top, right - left, bottom - top);
}

QGroupBox* AddGroupBox(QWidget* dialog, const QString& title, const QRect& rect)
{
    // One plain style for all such boxes, owned by the application so that it outlives
    // every dialog.
    static QPointer<QStyle> frameStyle;
    if (frameStyle == nullptr) {
        frameStyle = QStyleFactory::create(QStringLiteral("Windows"));
        if (frameStyle != nullptr)
            frameStyle->setParent(QCoreApplication::instance());
    }
    auto* box = new QGroupBox(title, dialog);
    // setStyle does not take ownership, which is why the style needs a parent of its own.
    if (frameStyle != nullptr)
        box->setStyle(frameStyle);
    box->setGeometry(rect);
    return box;
}

bool SaveSettingsOrTell()
{
    QString reason;
    if (SaveSettings(&reason))
        return true;
    AfxMessageBox(
        QStringLiteral("设置未能保存到文件。\n%1\n新的设置在本次运行中仍然有效。").arg(reason));
    return false;
}

#pragma once

#include <QRect>
#include <QRgb>
#include <QString>

// The colours, faces and dialog-unit scales of the program, named once. The asset
// tools draw with the same colours.

// The background where no picture is held, inside a one-pixel black frame.
constexpr QRgb kPlainBackground = qRgb(192, 220, 192);
// The encouraging sentence and a wrong box's right value.
constexpr QRgb kSentenceColour = qRgb(0, 128, 0);
// Wrong questions and the score.
constexpr QRgb kMarkColour = qRgb(255, 0, 0);
// The countdown, and a menu-screen label under the mouse.
constexpr QRgb kCountdownColour = qRgb(200, 0, 0);
constexpr QRgb kMenuLabelColour = qRgb(64, 178, 52);
constexpr QRgb kMenuLabelHoverColour = kCountdownColour;

// The program names its faces as a Chinese Windows desktop would; ExamFonts maps them
// onto the Debian fonts that stand in for them.
inline const QString kFaceSong = QStringLiteral("宋体");
inline const QString kFaceNewSong = QStringLiteral("新宋体");
inline const QString kFaceLishu = QStringLiteral("隶书");
inline const QString kFaceChrome = QStringLiteral("WenQuanYi Micro Hei");

// Dialog units are measured in the base units of a template's font: x px = units ×
// baseX / 4, y px = units × baseY / 8.
struct DialogUnitScale
{
    int baseX;
    int baseY;
};
// The exam form's 12-point "宋体" at 96 dpi: 8 × 16, 2 px per unit.
constexpr DialogUnitScale kFormUnits{8, 16};
// The settings dialogs' 9-point "宋体": 6 × 12, 1.5 px per unit.
constexpr DialogUnitScale kDialogUnits{6, 12};

// A control's rectangle given in dialog units (left, top, width, height). The corners
// are converted each, rounding halves up as the dialog manager does, so neighbours that
// touch in units still touch in pixels.
constexpr QRect DialogUnitsToPixels(DialogUnitScale scale, int x, int y, int cx, int cy)
{
    const auto px = [](int units, int base, int divisor) {
        return (units * base + divisor / 2) / divisor;
    };
    const int left = px(x, scale.baseX, 4);
    const int top = px(y, scale.baseY, 8);
    const int right = px(x + cx, scale.baseX, 4);
    const int bottom = px(y + cy, scale.baseY, 8);
    return QRect(left, top, right - left, bottom - top);
}

// background/N.jpg beside the program; main.jpg for the menu screen. Empty when the
// program's folder cannot be named.
QString BackgroundPicturePath(int index);
QString MenuPicturePath();

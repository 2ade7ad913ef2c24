#pragma once

#include "paper/PaperStyle.h"

#include <QFont>
#include <QRect>
#include <QString>

class QGroupBox;
class QRadioButton;
class QWidget;

// What the two settings dialogs share: their templates' font, frame, dialog units and
// group boxes.

// The templates' 9-point "宋体", at the 96 dpi their units are measured in. Its
// average character is 6 x 12 px: 1.5 px per dialog unit each way.
QFont DialogTemplateFont();

// A modal frame with a title bar and a close box only; the size is fixed.
void SetDialogFrame(QWidget* dialog);

// A control's rectangle given in the templates' dialog units (left, top, width, height).
inline QRect DialogUnitsToPixels(int x, int y, int cx, int cy)
{
    return DialogUnitsToPixels(kDialogUnits, x, y, cx, cy);
}

// A group box as the dialog manager draws one: an etched frame and its title, nothing
// inside, so what the dialog paints beneath it shows true to colour (the application's
// style would lay a tint over it).
QGroupBox* AddGroupBox(QWidget* dialog, const QString& title, const QRect& rect);

// A radio button that, like the platform's, takes a click anywhere in its rectangle,
// not only on its circle and text.
QRadioButton* AddRadioButton(QWidget* dialog, const QString& text, const QRect& rect);

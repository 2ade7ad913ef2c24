#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QString>

// What a pupil may ask to see after handing a paper in: each wrong box and the value
// it should have held. Shown on request only; hidden, the paper is exactly as marked.

// One wrong box of a handed-in paper.
struct Correction
{
    int slot = 0;       // the question, 0 to 19
    int position = 0;   // which of its boxes, 0 to 2
    QString rightValue; // as the papers print numbers
};

constexpr QRgb kCorrectionColour = qRgb(0, 128, 0); // the green of the encouraging sentence

// A clear sans, 15 px: readable under the 26 px questions, and its digits fit the
// gap between two question lines.
QFont CorrectionFont();

// The rows between a box's question line and the next line (12 px under the text
// cell of the line); a right value is drawn inside them and nowhere else.
QRect CorrectionBand(const QRect& box, int paperWidth);

// Where the right value of a box starts on its baseline: under the box's underline,
// from where the box's own text starts.
QPoint CorrectionBaseline(const QRect& box);

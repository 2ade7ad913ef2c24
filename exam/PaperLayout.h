#pragma once

#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

// Where things go on the paper. Pure functions of the text and the font, shared by
// the painting and the placing of the answer boxes so the two always agree.

constexpr int kBoxHeight = 26;

// Top-left of the text cell of question i (0..19): two columns of ten.
QPoint SlotOrigin(int slot);

struct LaidOutLine
{
    QString drawn;             // the text with every "?" replaced by its blank
    std::vector<QRect> boxes;  // one rectangle per "?", in order
};

// Replaces each "?" by seven spaces (one-box questions) or five (any other count)
// and gives the rectangle of the box over each blank: 4 px right of the blank's
// start, 1 px below the line's top, the blank's width, 26 px high.
LaidOutLine LayOutLine(const QString& text, int answerCount, const QFontMetrics& metrics,
                       QPoint origin);

// The encouraging sentence shown under a marked paper.
QString EncouragementFor(int score);

// "%d分%d秒" of the seconds left.
QString CountdownText(int secondsLeft);

#pragma once

#include <QFont>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTextLayout>

#include <vector>

// Where things go on the paper. Pure functions of the text and the font, shared by
// the painting and the placing of the answer boxes so the two always agree.

constexpr int kBoxHeight = 26;

// Room an answer box keeps around its text (left, top, right; none below): the edit
// control's own margins, so the text does not move when the box gains the focus.
constexpr QMargins kBoxTextMargins{2, 1, 2, 0};

// Top-left of the text cell of question i (0..19): two columns of ten.
QPoint SlotOrigin(int slot);

// One question line laid out once per paper: each "?" replaced by seven spaces
// (one-box questions) or five (any other count), and the rectangle of the box over
// each blank: 4 px right of the blank's start, 1 px below the line's top, the
// blank's width, 26 px high. Shaped once, so painting only draws glyphs.
class PaperLine
{
public:
    PaperLine(const QString& text, int answerCount, const QFont& font, QPoint origin);
    PaperLine(const PaperLine&) = delete;
    PaperLine& operator=(const PaperLine&) = delete;

    const QString& drawn() const { return m_drawn; }
    const std::vector<QRect>& boxes() const { return m_boxes; }
    // Everything the line may ink: its cell with a margin for glyphs that overhang.
    const QRect& bounds() const { return m_bounds; }

    // Draws the line with its cell's top-left at the origin, in the painter's pen.
    void Draw(QPainter& painter) const;

private:
    QString m_drawn;
    std::vector<QRect> m_boxes;
    QTextLayout m_layout;
    QPoint m_origin;
    QRect m_bounds;
};

// The encouraging sentence shown under a marked paper.
QString EncouragementFor(int score);

// The countdown's label, "剩余倒计时 " (with its space).
QString CountdownLabel();

// "%d分%d秒" of the seconds left.
QString CountdownText(int secondsLeft);

// An answer box at rest, as on a printed worksheet: an underline along the bottom of
// its text area and the typed text from its beginning, drawn smaller when it would not
// fit. A wrong
// box among the corrections has a red underline.
void DrawAnswerBox(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
                   bool markedWrong, bool withText = true);

#include "paper/PaperLayout.h"

#include "paper/PaperStyle.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

QPoint SlotOrigin(int slot)
{
    return slot < 10 ? QPoint(180, 140 + 40 * slot) : QPoint(580, 140 + 40 * (slot - 10));
}

PaperLine::PaperLine(const QString& text, int answerCount, const QFont& font, QPoint origin)
    : m_origin(origin)
{
    const QString blank = answerCount == 1 ? QStringLiteral("       ") : QStringLiteral("     ");
    m_drawn = text;
    std::vector<qsizetype> blankStarts;
    // The blanks hold no "?", so each search from the start finds the next mark.
    for (qsizetype p = m_drawn.indexOf(QLatin1Char('?')); p >= 0;
         p = m_drawn.indexOf(QLatin1Char('?'))) {
        m_drawn.replace(p, 1, blank);
        blankStarts.push_back(p);
    }

    m_layout.setText(m_drawn);
    m_layout.setFont(font);
    m_layout.setCacheEnabled(true);
    m_layout.beginLayout();
    QTextLine line = m_layout.createLine();
    if (line.isValid())
        line.setLeadingIncluded(false);
    m_layout.endLayout();
    if (!line.isValid())
        return; // an empty line: nothing to draw, no box to place

    // Italic and brush faces reach past their advance and cell by a fraction of
    // their size; half the size on every side holds all of it.
    const int margin = std::max(4, font.pixelSize() / 2);
    m_bounds = line.naturalTextRect().toAlignedRect().translated(origin).adjusted(-margin, -margin,
                                                                                  margin, margin);

    for (const qsizetype start : blankStarts) {
        const int left = qRound(line.cursorToX(int(start)));
        const int right = qRound(line.cursorToX(int(start + blank.size())));
        m_boxes.emplace_back(origin.x() + left + 4, origin.y() + 1, right - left, kBoxHeight);
    }
}

void PaperLine::Draw(QPainter& painter) const
{
    if (!m_drawn.isEmpty())
        m_layout.draw(&painter, m_origin);
}

QString EncouragementFor(int score)
{
    if (score < 60)
        return QStringLiteral("加油，再来一次！");
    if (score < 80)
        return QStringLiteral("继续努力哦！");
    if (score < 90)
        return QStringLiteral("真不错，你还可以更棒哦！");
    if (score < 95)
        return QStringLiteral("太棒了，向100进发！");
    return QStringLiteral("鲜花，掌声，送给你！");
}

QString CountdownLabel()
{
    return QStringLiteral("剩余倒计时 ");
}

QString CountdownText(int secondsLeft)
{
    // C++ division truncates toward zero, as the countdown's own arithmetic does.
    return QString::number(secondsLeft / 60) + QStringLiteral("分") +
           QString::number(secondsLeft % 60) + QStringLiteral("秒");
}

void DrawAnswerBox(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
                   bool markedWrong, bool withText)
{
    const QRect r = box.marginsRemoved(kBoxTextMargins);
    painter.save();
    painter.setPen(QPen(markedWrong ? QColor(kMarkColour) : QColor(Qt::black), 1));
    painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    if (withText) {
        painter.setPen(Qt::black);
        painter.setClipRect(r, Qt::IntersectClip);
        // "&" marks the next character, as the edit control draws it.
        constexpr int kFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic;
        const QFontMetricsF metrics(font, painter.device());
        const qreal width = metrics.boundingRect(QRectF(r), kFlags, text).width();
        if (width <= r.width()) {
            painter.setFont(font);
            painter.drawText(r, kFlags, text);
        } else {
            // A long answer is drawn smaller, whole, on the same baseline: never cut off
            // nor run into the unit after the box.
            QFont smaller = font;
            if (font.pixelSize() > 0) { // the exam's fonts are sized in pixels
                int pixels = std::max(1, static_cast<int>(font.pixelSize() * r.width() / width));
                smaller.setPixelSize(pixels);
                while (pixels > 1 && QFontMetricsF(smaller, painter.device())
                                             .boundingRect(QRectF(r), kFlags, text)
                                             .width() > r.width())
                    smaller.setPixelSize(--pixels);
            } else {
                smaller.setPointSizeF(font.pointSizeF() * r.width() / width * 0.95);
            }
            const QFontMetricsF small(smaller, painter.device());
            painter.setFont(smaller);
            painter.drawText(r.translated(0, qRound(metrics.ascent() - small.ascent())), kFlags,
                             text);
        }
    }
    painter.restore();
}

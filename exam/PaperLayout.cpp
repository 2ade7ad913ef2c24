/*
 * Computes positions and texts for the paper from its arguments alone, keeping no state between
 * calls.
 */
#include "PaperLayout.h"

QPoint SlotOrigin(int slot)
{
    // Slot 3 gives (180, 260) and slot 13 gives (580, 260), on the same row.
    return slot < 10 ? QPoint(180, 140 + 40 * slot) : QPoint(580, 140 + 40 * (slot - 10));
}

LaidOutLine LayOutLine(const QString& text, int answerCount, const QFontMetrics& metrics,
                       QPoint origin)
{
    const QString blank = answerCount == 1 ? QStringLiteral("       ") : QStringLiteral("     ");
    const int blankWidth = metrics.horizontalAdvance(blank);

    LaidOutLine result;
    result.drawn = text;
    // The blanks hold no "?", so each search from the start finds the next mark.
    for (qsizetype p = result.drawn.indexOf(QLatin1Char('?')); p >= 0;
         p = result.drawn.indexOf(QLatin1Char('?'))) {
        // Measured on the text as replaced so far, so a second box is shifted by the full width of
        // the first blank.
        const int before = metrics.horizontalAdvance(result.drawn.left(p));
        result.drawn.replace(p, 1, blank);
        result.boxes.emplace_back(origin.x() + before + 4, origin.y() + 1, blankWidth, kBoxHeight);
    }
    return result;
}

QString EncouragementFor(int score)
{
    // Each bound belongs to the next sentence: 59 gets the first, 60 the second.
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

QString CountdownText(int secondsLeft)
{
    // C++ division truncates toward zero, as the countdown's own arithmetic does.
    return QString::number(secondsLeft / 60) + QStringLiteral("分") +
           QString::number(secondsLeft % 60) + QStringLiteral("秒");
}

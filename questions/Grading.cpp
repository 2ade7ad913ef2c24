#include "questions/Grading.h"

#include "platform/CrtNumbers.h"

namespace {
// An input method in full-width mode types U+FF01..U+FF5E for ASCII '!'..'~' and the
// ideographic space for a blank; its full stop "。" is the pupil's decimal point too.
// Nothing wider is folded: a superscript, circled digit or vulgar fraction is no digit
// to atof, so "5²" must not read 52.
QString FullWidthToAscii(const QString& typed)
{
    QString text = typed;
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFF01 + 0x21));
        else if (u == 0x3000)
            c = QLatin1Char(' ');
        else if (u == 0x3002) // the ideographic full stop a Chinese input method types
            c = QLatin1Char('.');
    }
    return text;
}
} // namespace

double TypedValue(const QString& typed)
{
    return CrtAtof(FullWidthToAscii(typed));
}

bool AnswerMatches(const QString& typed, double expected)
{
    const double difference = TypedValue(typed) - expected;
    return -kAnswerTolerance < difference && difference < kAnswerTolerance;
}

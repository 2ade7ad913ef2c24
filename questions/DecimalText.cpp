#include "questions/Question.h"

QString DecimalText(double value)
{
    // QString::number prints like "%f" but always with a point, whatever the locale.
    QString text = QString::number(value, 'f', 6);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point <= 0)
        return text;
    // The point itself is not a '0', so stripping never eats the integer digits.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

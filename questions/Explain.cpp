#include "questions/Explain.h"

QString PrintedNumber(const Question& question)
{
    qsizetype end = 0;
    while (end < question.text.size() &&
           (question.text[end].isDigit() || question.text[end] == QLatin1Char('.')))
        ++end;
    return question.text.left(end);
}

QString Explain(const Question& question)
{
    const Skill skill = SkillOf(question);
    const QString number = PrintedNumber(question);
    const QString from = UnitName(skill.from);
    if (skill.moneySplit) {
        return QStringLiteral("%1，%2：%3%4=%5元%6角%7分")
            .arg(RateText(Unit::Yuan, Unit::Jiao), RateText(Unit::Jiao, Unit::Fen), number, from,
                 DecimalText(question.answer[0]), DecimalText(question.answer[1]),
                 DecimalText(question.answer[2]));
    }
    const QString to = UnitName(skill.to);
    return QStringLiteral("%1，%2%3=%2%4%5%6=%7%6")
        .arg(RateText(skill.from, skill.to), number, from,
             skill.multiplies ? QStringLiteral("×") : QStringLiteral("÷"),
             DecimalText(static_cast<double>(skill.rate)), to, DecimalText(question.answer[0]));
}

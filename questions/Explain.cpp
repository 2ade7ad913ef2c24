/*
 * Builds the rate and the step of a worked answer from the question's skill, its printed number
 * and its expected values.
 */
#include "questions/Explain.h"

QString PrintedNumber(const Question& question)
{
    qsizetype end = 0;
    // Stops at the unit's first character: "11.54元=?元?角?分" gives "11.54".
    while (end < question.text.size() &&
           (question.text[end].isDigit() || question.text[end] == QLatin1Char('.')))
        ++end;
    return question.text.left(end);
}

Explanation ExplainQuestion(const Question& question)
{
    const Skill skill = SkillOf(question);
    const QString number = PrintedNumber(question);
    const QString from = UnitName(skill.from);
    Explanation explanation;
    // The money amount fills three boxes and needs two rates, so it is finished here, apart from
    // the single-box form below.
    if (skill.moneySplit) {
        explanation.moneySplit = true;
        explanation.rate = RateText(Unit::Yuan, Unit::Jiao) + QStringLiteral("，") +
                           RateText(Unit::Jiao, Unit::Fen);
        explanation.step =
            QStringLiteral("%1%2=%3元%4角%5分")
                .arg(number, from, DecimalText(question.answer[0]), DecimalText(question.answer[1]),
                     DecimalText(question.answer[2]));
        return explanation;
    }
    const QString to = UnitName(skill.to);
    explanation.rate = RateText(skill.from, skill.to);
    // %1 and %5 each stand twice, for the number and the target unit: "3米=?分米" gives
    // "3米=3×10分米=30分米".
    explanation.step =
        QStringLiteral("%1%2=%1%3%4%5=%6%5")
            .arg(number, from, skill.multiplies ? QStringLiteral("×") : QStringLiteral("÷"),
                 DecimalText(static_cast<double>(skill.rate)), to, DecimalText(question.answer[0]));
    return explanation;
}

#pragma once

#include "questions/Question.h"

#include <QString>

// A short worked explanation of a question's right answer, as a teacher writes it: the
// rate first ("1千克=1000克"), then the step ("2500克=2500÷1000千克=2.5千克"). Numbers
// never in exponent form.
struct Explanation
{
    QString rate;
    QString step;
    bool moneySplit = false;

    // "1千克=1000克，2500克=2500÷1000千克=2.5千克"; for the money amount
    // "1元=10角，1角=10分：11.54元=11元5角4分".
    QString text() const
    {
        return rate + (moneySplit ? QStringLiteral("：") : QStringLiteral("，")) + step;
    }
};

Explanation ExplainQuestion(const Question& question);

inline QString Explain(const Question& question)
{
    return ExplainQuestion(question).text();
}

// The number the question's text starts with, as printed.
QString PrintedNumber(const Question& question);

#pragma once

#include "questions/Question.h"

#include <QString>

// A short worked explanation of the question's right answer, as a teacher writes it:
// the rate first, then the step, "1千克=1000克，2500克=2500÷1000千克=2.5千克"; for the
// money amount "1元=10角，1角=10分：11.54元=11元5角4分". Numbers never in exponent form.
QString Explain(const Question& question);

// The number the question's text starts with, as printed.
QString PrintedNumber(const Question& question);

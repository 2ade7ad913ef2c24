#include "Grading.h"

#include "CrtNumbers.h"

double TypedValue(const QString& typed)
{
    return CrtAtof(typed.normalized(QString::NormalizationForm_KC).trimmed());
}

bool AnswerMatches(const QString& typed, double expected)
{
    const double difference = TypedValue(typed) - expected;
    return -kAnswerTolerance < difference && difference < kAnswerTolerance;
}

/*
 * Grades one typed answer by comparing its number with the expected value.
 */
#include "Grading.h"

#include "CrtNumbers.h"

bool AnswerMatches(const QString& typed, double expected)
{
    const double difference = CrtAtof(typed.trimmed()) - expected;
    return -kAnswerTolerance < difference && difference < kAnswerTolerance;
}

#pragma once

#include <QString>

// A typed answer is right when the number it starts with differs from the expected
// value by strictly less than this, on either side.
constexpr double kAnswerTolerance = 0.00001;

// Reads the typed text as the grading always has (blanks trimmed, the leading
// decimal number, nothing readable as 0) and compares it within the tolerance.
bool AnswerMatches(const QString& typed, double expected);

#pragma once

#include <QString>

// A typed answer is right when the number it starts with differs from the expected
// value by strictly less than this, on either side.
constexpr double kAnswerTolerance = 0.00001;

// What the grading reads from a box: the text in Unicode compatibility form, so
// that digits, point, signs and spaces typed in an input method's full-width mode
// count as their ASCII forms; blanks trimmed; then the leading decimal number as
// atof reads it, nothing readable being 0.
double TypedValue(const QString& typed);

// Compares the typed value with the expected one within the tolerance.
bool AnswerMatches(const QString& typed, double expected);

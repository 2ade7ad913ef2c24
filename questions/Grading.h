#pragma once

#include <QString>

// A typed answer is right when the number it starts with differs from the expected
// value by strictly less than this, on either side.
constexpr double kAnswerTolerance = 0.00001;

// What the grading reads from a box: the full-width forms an input method types
// (U+FF01..U+FF5E) and the ideographic space count as their ASCII forms; then the
// leading decimal number as atof reads it, nothing readable being 0. No other
// character is folded: superscripts, circled digits and fractions end the number.
double TypedValue(const QString& typed);

// Compares the typed value with the expected one within the tolerance.
bool AnswerMatches(const QString& typed, double expected);

#pragma once

#include <QByteArray>
#include <QString>

// Number conversions of the C run-time, independent of the user's locale (the C
// library's strtod and printf would read and print a decimal comma under a German
// or French locale once the toolkit has set the locale from the environment).

// What the Windows run-time's atof reads: leading blanks, an optional sign, decimal
// digits with at most one point, an optional exponent (marked "e", "E", "d" or "D");
// anything else ends the number. No hexadecimal, no "inf" or "nan": those read 0. No digits read 0.
double CrtAtof(const QString& text);

// What atoi reads: leading blanks, an optional sign, decimal digits up to the first
// other character; no digits read 0. Saturates instead of overflowing.
int CrtAtoi(const QByteArray& text);

#include "platform/CrtNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace {

// The C run-time's isspace in the "C" locale: space, \t, \n, \v, \f, \r. Other
// characters, such as the ideographic space, end the blanks.
bool isCrtBlank(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Only ASCII digits: full-width digits end a number as they do in the run-time.
bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

qsizetype skipBlanks(QStringView text, qsizetype i)
{
    while (i < text.size() && isCrtBlank(text[i].unicode()))
        ++i;
    return i;
}

qsizetype skipBlanks(const QByteArray& text, qsizetype i)
{
    while (i < text.size() && isCrtBlank(static_cast<unsigned char>(text[i])))
        ++i;
    return i;
}

qsizetype skipDigits(QStringView text, qsizetype i)
{
    while (i < text.size() && isDigit(text[i].unicode()))
        ++i;
    return i;
}

// End of the longest run "digits[.digits]" that holds at least one digit, or start
// when there is none.
qsizetype scanMantissa(QStringView text, qsizetype start)
{
    qsizetype i = skipDigits(text, start);
    bool hasDigits = i > start;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        const qsizetype fractionEnd = skipDigits(text, i + 1);
        hasDigits = hasDigits || fractionEnd > i + 1;
        i = fractionEnd;
    }
    return hasDigits ? i : start;
}

// The Windows run-time takes "d" and "D" for an exponent mark as well as "e" and "E".
bool isExponentMark(QChar c)
{
    return c == QLatin1Char('e') || c == QLatin1Char('E') || c == QLatin1Char('d') ||
           c == QLatin1Char('D');
}

// End of "e[sign]digits" at start, or start when no complete exponent is there:
// "1e" and "1e+" read as 1.
qsizetype scanExponent(QStringView text, qsizetype start)
{
    qsizetype i = start;
    if (i >= text.size() || !isExponentMark(text[i]))
        return start;
    ++i;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    const qsizetype end = skipDigits(text, i);
    return end > i ? end : start;
}

// from_chars leaves the value alone when the number lies beyond the largest double
// or below the smallest. The decimal place of the first significant digit plus the
// exponent tells which: the run-time's strtod gives HUGE_VAL for the one and 0 for
// the other, and so do we.
bool beyondLargest(std::string_view number)
{
    const std::size_t exponentMark = std::min(number.find_first_of("eE"), number.size());
    const std::string_view mantissa = number.substr(0, exponentMark);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_not_of("0.");
    if (first == std::string_view::npos)
        return false;
    long long place = first < point
                          ? static_cast<long long>(point - first)
                          : static_cast<long long>(point) - static_cast<long long>(first) + 1;

    std::string_view exponent = number.substr(std::min(exponentMark + 1, number.size()));
    const bool negativeExponent = exponent.starts_with('-');
    if (exponent.starts_with('-') || exponent.starts_with('+'))
        exponent.remove_prefix(1);
    long long magnitude = 0;
    for (const char digit : exponent)
        magnitude = std::min(magnitude * 10 + (digit - '0'), 1'000'000'000LL);
    place += negativeExponent ? -magnitude : magnitude;
    return place > 0;
}

double convertUnsigned(const std::string& number)
{
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        return beyondLargest(number) ? HUGE_VAL : 0.0;
    return value;
}

} // namespace

double CrtAtof(const QString& text)
{
    const QStringView view(text);
    qsizetype i = skipBlanks(view, 0);
    bool negative = false;
    if (i < view.size() && (view[i] == QLatin1Char('+') || view[i] == QLatin1Char('-')))
        negative = view[i++] == QLatin1Char('-');

    const qsizetype start = i;
    const qsizetype mantissaEnd = scanMantissa(view, start);
    if (mantissaEnd == start)
        return 0.0;
    const qsizetype end = scanExponent(view, mantissaEnd);

    // Everything scanned is ASCII; from_chars reads it the same under every locale, but
    // knows only "e" for the exponent.
    std::string number = view.mid(start, end - start).toLatin1().toStdString();
    if (end > mantissaEnd)
        number[static_cast<std::size_t>(mantissaEnd - start)] = 'e';
    const double value = convertUnsigned(number);
    return negative ? -value : value;
}

int CrtAtoi(const QByteArray& text)
{
    qsizetype i = skipBlanks(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';

    // One past the largest int is the magnitude of the smallest; beyond it the result saturates.
    constexpr long long limit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    long long magnitude = 0;
    for (; i < text.size() && isDigit(static_cast<unsigned char>(text[i])); ++i)
        magnitude = std::min(magnitude * 10 + (text[i] - '0'), limit);

    if (negative)
        return static_cast<int>(-magnitude);
    return static_cast<int>(std::min(magnitude, limit - 1));
}

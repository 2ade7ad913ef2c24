/*
 * Pins down what CrtAtof and CrtAtoi return for well-formed, malformed and out-of-range text. Each
 * function ending in _data builds a table of rows, and Qt Test runs the slot of the matching name
 * once for each row, which fetches the columns and compares. The floating-point table is used
 * twice, the second time under a German locale, and must give the same numbers both times. That
 * second run changes the locale of the whole process, so it has to put it back after each row.
 */
#include "platform/CrtNumbers.h"

#include <QScopeGuard>
#include <QTest>

#include <clocale>
#include <cmath>
#include <limits>

class TestCrtNumbers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void atof_data();
    void atof();
    void atofUnderCommaLocale_data();
    void atofUnderCommaLocale();
    void atoi_data();
    void atoi();
};

void TestCrtNumbers::atof_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("blanks around") << QStringLiteral(" 0.7 ") << 0.7;
    QTest::newRow("tab and newline before") << QStringLiteral("\t\n0.7") << 0.7;
    QTest::newRow("no integer part") << QStringLiteral(".7") << 0.7;
    QTest::newRow("exponent") << QStringLiteral("7e-1") << 0.7;
    QTest::newRow("capital exponent") << QStringLiteral("7E1") << 70.0;
    QTest::newRow("six decimals") << QStringLiteral("0.700005") << 0.700005;
    QTest::newRow("five decimals") << QStringLiteral("0.70002") << 0.70002;
    QTest::newRow("trailing letters") << QStringLiteral("12abc") << 12.0;
    QTest::newRow("trailing point") << QStringLiteral("5.") << 5.0;
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("point only") << QStringLiteral(".") << 0.0;
    QTest::newRow("sign only") << QStringLiteral("-") << 0.0;
    QTest::newRow("letters") << QStringLiteral("abc") << 0.0;
    QTest::newRow("hexadecimal") << QStringLiteral("0x5") << 0.0;
    QTest::newRow("inf") << QStringLiteral("inf") << 0.0;
    QTest::newRow("nan") << QStringLiteral("nan") << 0.0;
    QTest::newRow("negative") << QStringLiteral("-2.5") << -2.5;
    QTest::newRow("negative fraction") << QStringLiteral("-.5") << -0.5;
    QTest::newRow("plus sign") << QStringLiteral("+3") << 3.0;
    QTest::newRow("blank after sign") << QStringLiteral("- 3") << 0.0;
    QTest::newRow("second point ends") << QStringLiteral("1.2.3") << 1.2;
    // The letters d and D mark an exponent as e does: 1d2 is 1 times 10^2, or 100. A plain strtod
    // would stop at the d and give 1.
    QTest::newRow("d exponent") << QStringLiteral("1d2") << 100.0;
    QTest::newRow("capital D exponent") << QStringLiteral("7D-1") << 0.7;
    QTest::newRow("d exponent after a point") << QStringLiteral("2.5d+1") << 25.0;
    QTest::newRow("bare d ends the number") << QStringLiteral("1d") << 1.0;
    QTest::newRow("d with sign only") << QStringLiteral("1d-") << 1.0;
    QTest::newRow("too large with d") << QStringLiteral("1d400") << HUGE_VAL;
    QTest::newRow("other letters are no exponent") << QStringLiteral("1f2") << 1.0;
    QTest::newRow("bare exponent mark") << QStringLiteral("1e") << 1.0;
    QTest::newRow("exponent sign only") << QStringLiteral("1e+") << 1.0;
    QTest::newRow("decimal comma") << QStringLiteral("0,7") << 0.0;
    // Unicode forms do not count: a full-width 7 is no digit and an ideographic space is no
    // leading blank, although QChar classes them as digit and space.
    QTest::newRow("full-width digit") << QStringLiteral("\uFF17") << 0.0;
    QTest::newRow("ideographic space before") << QStringLiteral("\u30007") << 0.0;
    QTest::newRow("too large") << QStringLiteral("1e400") << HUGE_VAL;
    QTest::newRow("too large negative") << QStringLiteral("-1e400") << -HUGE_VAL;
    QTest::newRow("too large without exponent")
        << QString(QStringLiteral("1") + QString(400, QLatin1Char('0'))) << HUGE_VAL;
    QTest::newRow("too small") << QStringLiteral("1e-400") << 0.0;
    // 400 nines come to almost 10^400, and e-800 brings that down to about 10^-400, which is below
    // the smallest double. Mantissa and exponent must be weighed together, since the mantissa
    // alone would overflow.
    QTest::newRow("too small despite long mantissa")
        << QString(QString(400, QLatin1Char('9')) + QStringLiteral("e-800")) << 0.0;
}

void TestCrtNumbers::atof()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    // QCOMPARE allows doubles a relative difference of about one part in 10^12. Where 0.0 is
    // expected that leaves no room, so the result must be exactly zero.
    QCOMPARE(CrtAtof(text), expected);
}

void TestCrtNumbers::atofUnderCommaLocale_data()
{
    // On failure QVERIFY2 leaves the function here, before atof_data() adds a row.
    QVERIFY2(std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr,
             "locale de_DE.UTF-8 is missing; scripts/install-deps.sh test generates it");
    std::setlocale(LC_ALL, "C");
    atof_data();
}

// A toolkit sets the C library's locale from the environment; a German one reads a
// decimal comma in strtod. The conversion must not notice.
void TestCrtNumbers::atofUnderCommaLocale()
{
    QVERIFY(std::setlocale(LC_ALL, "de_DE.UTF-8"));
    // The guard also runs when a comparison below fails and returns early; without it the slots
    // that follow would run under the German locale.
    const auto restore = qScopeGuard([] { std::setlocale(LC_ALL, "C"); });
    // Proves that the comma is in force, for otherwise the rows would pass without testing
    // anything.
    QCOMPARE(QByteArray(std::localeconv()->decimal_point), QByteArrayLiteral(","));

    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(CrtAtof(text), expected);
}

void TestCrtNumbers::atoi_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("expected");

    constexpr int largest = std::numeric_limits<int>::max();
    constexpr int smallest = std::numeric_limits<int>::min();
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("letters") << QByteArrayLiteral("abc") << 0;
    QTest::newRow("trailing letters") << QByteArrayLiteral("12abc") << 12;
    QTest::newRow("negative") << QByteArrayLiteral("-1") << -1;
    QTest::newRow("plus sign") << QByteArrayLiteral("+5") << 5;
    QTest::newRow("leading blanks") << QByteArrayLiteral(" \t\n7") << 7;
    QTest::newRow("blank ends the digits") << QByteArrayLiteral("1 2") << 1;
    QTest::newRow("blank after sign") << QByteArrayLiteral("- 5") << 0;
    QTest::newRow("two signs") << QByteArrayLiteral("--5") << 0;
    QTest::newRow("decimal point ends") << QByteArrayLiteral("2.9") << 2;
    QTest::newRow("hexadecimal") << QByteArrayLiteral("0x10") << 0;
    QTest::newRow("leading zeros") << QByteArrayLiteral("007") << 7;
    // Results stop at the ends of the int range and do not wrap: 2147483648 is one above the
    // largest int and gives 2147483647. The twenty nines do not fit 64 bits either and must end at
    // the same value.
    QTest::newRow("largest") << QByteArrayLiteral("2147483647") << largest;
    QTest::newRow("one past largest") << QByteArrayLiteral("2147483648") << largest;
    QTest::newRow("far past largest") << QByteArrayLiteral("99999999999999999999") << largest;
    QTest::newRow("smallest") << QByteArrayLiteral("-2147483648") << smallest;
    QTest::newRow("one below smallest") << QByteArrayLiteral("-2147483649") << smallest;
}

void TestCrtNumbers::atoi()
{
    QFETCH(QByteArray, text);
    QFETCH(int, expected);
    QCOMPARE(CrtAtoi(text), expected);
}

QTEST_GUILESS_MAIN(TestCrtNumbers)
#include "tst_crtnumbers.moc"

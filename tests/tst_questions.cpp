/*
 * Checks the unit conversion questions: their number text, the facts about each kind of paper, the
 * random draws and the finished question with its answers. Hand-written examples fix the text and
 * answers for chosen draws, while an exhaustive test builds a question for each possible number
 * draw of each form. There Split takes the printed text apart and Flaw converts it back with the
 * unit table kept here, so the answers are judged by separate arithmetic. Replaying the same seed
 * ties DrawQuestion to BuildQuestion, which lets the other tests use BuildQuestion directly
 * without a generator.
 */
#include "platform/CrtRandom.h"
#include "questions/Question.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

// Lets the data tables carry ExamType columns. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(ExamType)

namespace {

// Every unit in the smallest unit of its family; no name occurs in two families.
const QHash<QString, double>& UnitValues()
{
    // A conversion multiplies by the source unit's value and divides by the target's: 1.5升 is 1.5
    // * 1000 / 1 = 1500毫升. The table does not tell families apart, so a mix of length and money
    // would still give a number; the expected units in everyDraw rule that out.
    static const QHash<QString, double> values{
        // money, in 分
        {QStringLiteral("元"), 100},
        {QStringLiteral("角"), 10},
        {QStringLiteral("分"), 1},
        // length, in 厘米
        {QStringLiteral("千米"), 1e5},
        {QStringLiteral("米"), 1e2},
        {QStringLiteral("分米"), 10},
        {QStringLiteral("厘米"), 1},
        // area, in 平方厘米
        {QStringLiteral("平方千米"), 1e10},
        {QStringLiteral("公顷"), 1e8},
        {QStringLiteral("平方米"), 1e4},
        {QStringLiteral("平方分米"), 1e2},
        {QStringLiteral("平方厘米"), 1},
        // volume, in 立方厘米
        {QStringLiteral("立方米"), 1e6},
        {QStringLiteral("立方分米"), 1e3},
        {QStringLiteral("升"), 1e3},
        {QStringLiteral("立方厘米"), 1},
        {QStringLiteral("毫升"), 1},
        // weight, in 克
        {QStringLiteral("吨"), 1e6},
        {QStringLiteral("千克"), 1e3},
        {QStringLiteral("克"), 1},
    };
    return values;
}

// "<number><unit>=?<unit>" or, for the money amount, "<number>元=?元?角?分".
struct QuestionParts
{
    // Kept as text because Flaw checks how it is printed before converting it. For "12.34元=?元?角?分"
    // this is "12.34", units is "元=?元?角?分", unit is "元" and boxUnits holds 元, 角 and 分.
    QString number;
    QString units; // everything after the number
    QString unit;
    // One unit for each box, in the order of the question's answers.
    QStringList boxUnits;
};

// Takes the text apart only if the whole of it fits the shape; spaces, a missing unit or a second
// equals sign give nothing. The number part accepts any digits and dots, even "1.2.3", since Flaw
// applies the strict rule.
std::optional<QuestionParts> Split(const QString& text)
{
    static const QRegularExpression shape(
        QStringLiteral("^([0-9.]+)(([^=?\\s0-9.]+)=((?:\\?[^=?\\s]+)+))$"));
    const QRegularExpressionMatch match = shape.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // A repeated group would keep only its last match, so the whole run "?元?角?分" is captured and
    // split here. The text before the first ? is empty and is dropped.
    return QuestionParts{match.captured(1), match.captured(2), match.captured(3),
                         match.captured(4).split(QLatin1Char('?'), Qt::SkipEmptyParts)};
}

// What is wrong with a question, or nothing. The expected values must add up (in
// the first box's unit) to the printed number converted, within 1e-9: this holds
// only if the printed text is the exact decimal and the expected values are right.
QString Flaw(const Question& question, const QuestionParts& parts)
{
    // Comes first because the loop below reads parts.boxUnits by box number. Split finds a unit
    // after each ?, so equal counts keep that index in range.
    if (question.text.count(QLatin1Char('?')) != question.boxCount)
        return QStringLiteral("the number of ? differs from the number of boxes");
    // The first pattern takes the shortest form: "0.5" and "10" pass, "0.50", "05" and "1." do
    // not. The second wants exactly two decimals, as in "0.00" or "20.00".
    static const QRegularExpression shortest(QStringLiteral("^(0|[1-9][0-9]*)(\\.[0-9]*[1-9])?$"));
    static const QRegularExpression cents(QStringLiteral("^(0|[1-9][0-9]*)\\.[0-9][0-9]$"));
    // A question with one box prints the shortest form; the money amount with several boxes prints
    // its cents.
    if (!(question.boxCount == 1 ? shortest : cents).match(parts.number).hasMatch())
        return QStringLiteral("the number is not printed in its expected form");
    // Has to come before the conversion: looking up an unknown unit yields 0, which would then be
    // used as a factor or divisor.
    for (const QString& unit : parts.boxUnits + QStringList{parts.unit}) {
        if (!UnitValues().contains(unit))
            return QStringLiteral("unknown unit ") + unit;
    }
    // Both sides are measured in this unit. For 12.34元 the boxes give 12 + 3 * 10 / 100 + 4 * 1 /
    // 100 = 12.34, and the printed number gives 12.34 * 100 / 100.
    const double firstBox = UnitValues().value(parts.boxUnits.first());
    double total = 0;
    for (int box = 0; box < question.boxCount; ++box) {
        const double value = question.answer[box];
        // The sum alone would accept 11元13角4分 for 12.34元. Boxes after the first may therefore hold
        // no more than 9, while the first may be larger, as in 20元.
        if (question.boxCount > 1 && (value != std::floor(value) || (box > 0 && value > 9)))
            return QStringLiteral("a part of the amount is not a single whole number");
        total += value * UnitValues().value(parts.boxUnits[box]) / firstBox;
    }
    const double converted = parts.number.toDouble() * UnitValues().value(parts.unit) / firstBox;
    // The tolerance absorbs the rounding of the divisions. The message prints 17 significant
    // digits, enough to tell any two different doubles apart.
    if (std::abs(total - converted) > 1e-9)
        return QStringLiteral("expected %1, but the printed number converts to %2")
            .arg(total, 0, 'g', 17)
            .arg(converted, 0, 'g', 17);
    // An empty text means no flaw; everyDraw tests for exactly that.
    return {};
}

} // namespace

class TestQuestions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs each slot with the _data slot of the same name and runs it once for every row
    // filled in there.
    void decimalText_data();
    void decimalText();
    void papers_data();
    void papers();
    void randomBetween_data();
    void randomBetween();
    void builtQuestion_data();
    void builtQuestion();
    void everyDraw_data();
    void everyDraw();
    void commaLocale();
};

void TestQuestions::decimalText_data()
{
    // The text has at most six decimals, without trailing zeros and without an exponent.
    // 1234.5678904 rounds to 1234.567890 and then loses its last zero.
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 1.0 << QStringLiteral("1");
    // Removing trailing zeros must stop at the decimal point, or 100 would become 1.
    QTest::newRow("zeros before the point stay") << 100.0 << QStringLiteral("100");
    QTest::newRow("half") << 0.5 << QStringLiteral("0.5");
    QTest::newRow("inner zero") << 10.1 << QStringLiteral("10.1");
    QTest::newRow("thousandth") << 0.001 << QStringLiteral("0.001");
    // Rounds to zero at six decimals and must then read as a plain "0".
    QTest::newRow("below half a millionth") << 0.0000004 << QStringLiteral("0");
    QTest::newRow("negative") << -2.5 << QStringLiteral("-2.5");
    QTest::newRow("rounded to six decimals") << 1234.5678904 << QStringLiteral("1234.56789");
    QTest::newRow("largest shown kilometres") << 32.768 << QStringLiteral("32.768");
    // The smallest number a question prints, in the cubic metre form of the volume paper. It uses
    // all six decimals.
    QTest::newRow("millionth") << 0.000001 << QStringLiteral("0.000001");
}

void TestQuestions::decimalText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(DecimalText(value), text);
}

void TestQuestions::papers_data()
{
    QTest::addColumn<ExamType>("type");
    QTest::addColumn<QString>("title");
    // Must agree with the forms listed in everyDraw_data, which has this many rows for each kind.
    // A form added to a paper needs a row there and a new count here.
    QTest::addColumn<int>("formCount");
    QTest::addColumn<QString>("shortName");
    QTest::addColumn<int>("storageKey"); // stored files rely on it
    QTest::newRow("currency") << ExamType::Currency << QStringLiteral("货币单位换算评测题") << 5
                              << QStringLiteral("货币单位换算") << 0;
    QTest::newRow("length") << ExamType::Length << QStringLiteral("长度单位换算评测题") << 8
                            << QStringLiteral("长度单位换算") << 1;
    QTest::newRow("area") << ExamType::Area << QStringLiteral("面积单位换算评测题") << 10
                          << QStringLiteral("面积单位换算") << 2;
    QTest::newRow("volume") << ExamType::Volume << QStringLiteral("体积单位换算评测题") << 10
                            << QStringLiteral("体积单位换算") << 3;
    QTest::newRow("weight") << ExamType::Weight << QStringLiteral("重量单位换算评测题") << 4
                            << QStringLiteral("重量单位换算") << 4;
}

// A drawn question is the built question of (first draw mod form count, second
// draw), and takes no other draw.
void TestQuestions::papers()
{
    QFETCH(ExamType, type);
    QFETCH(QString, title);
    QFETCH(int, formCount);
    QFETCH(QString, shortName);
    QFETCH(int, storageKey);
    QCOMPARE(PaperTitle(type), title);
    QCOMPARE(FormCount(type), formCount);
    QCOMPARE(QString::fromUtf16(KindOf(type).shortName), shortName);
    QCOMPARE(QString::fromUtf16(KindOf(type).menuLabel), shortName);
    QCOMPARE(KindOf(type).storageKey, storageKey);
    // The way back from the key to the kind, as needed when reading a stored file.
    ExamType stored{};
    QVERIFY(KindWithStorageKey(storageKey, &stored));
    QCOMPARE(stored, type);

    constexpr unsigned seed = 20240901;
    constexpr int questions = 200;
    CrtRandom random(seed);
    QList<Question> drawn;
    for (int i = 0; i < questions; ++i)
        drawn.append(DrawQuestion(type, random));
    // One more draw after the last question reveals how far the generator has moved. If
    // DrawQuestion took an extra number, or one too few, this would differ from the replay below.
    const int nextDraw = random.Next();

    CrtRandom again(seed);
    for (int i = 0; i < questions; ++i) {
        // The form is drawn in a statement of its own because C++ does not fix the order in which
        // arguments are evaluated. With both draws inside the call, form and number could change
        // places.
        const int form = again.Next() % formCount;
        const Question built = BuildQuestion(type, form, again.Next());
        QCOMPARE(drawn[i].text, built.text);
        QCOMPARE(drawn[i].boxCount, built.boxCount);
        QCOMPARE(drawn[i].answer, built.answer);
    }
    QCOMPARE(nextDraw, again.Next());
}

void TestQuestions::randomBetween_data()
{
    // The upper bound comes first, as in RandomBetween itself.
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("low");
    QTest::newRow("centimetres") << 200 << 10;
    QTest::newRow("hectares") << 10000 << 100;
    // A single draw goes no higher than 32767, so this range is never filled: the result stays
    // between 1 and 32768.
    QTest::newRow("beyond the draw") << 10000000 << 1;
    // Any draw modulo 1 is 0, so the result is 7, yet the test still expects one draw to be used
    // up.
    QTest::newRow("single value") << 7 << 7;
}

void TestQuestions::randomBetween()
{
    QFETCH(int, high);
    QFETCH(int, low);
    for (unsigned seed : {1u, 2u, 99u, 123456u}) {
        CrtRandom random(seed);
        const int between = RandomBetween(high, low, random);
        // Shows that exactly one draw was taken, since the replay takes one and must then be at
        // the same place.
        const int nextDraw = random.Next();
        CrtRandom again(seed);
        // For 10 to 200 there are 191 values: draw 190 gives 200 and draw 191 starts again at 10.
        QCOMPARE(between, low + again.Next() % (high - low + 1));
        QCOMPARE(nextDraw, again.Next());
    }
}

void TestQuestions::builtQuestion_data()
{
    QTest::addColumn<ExamType>("type");
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("numberDraw");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<double>>("answers"); // one per box

    // The row names give the whole amount that the draw stands for, as v, e or n; the printed
    // number and the answers are both worked out from it.
    auto row = [](const char* name, ExamType type, int form, int draw, const QString& text,
                  const QList<double>& answers) {
        QTest::newRow(name) << type << form << draw << text << answers;
    };
    // The money amount v is (1 + draw mod 20000) div 10.
    row("amount v=0", ExamType::Currency, 4, 0, QStringLiteral("0.00元=?元?角?分"), {0, 0, 0});
    // Draw 8 gives 9 div 10 = 0 and is the last to print 0.00; draw 9 would give one 分.
    row("amount v=0 last draw", ExamType::Currency, 4, 8, QStringLiteral("0.00元=?元?角?分"),
        {0, 0, 0});
    row("amount v=5", ExamType::Currency, 4, 49, QStringLiteral("0.05元=?元?角?分"), {0, 0, 5});
    // 12340 div 10 = 1234, split into 12, 3 and 4.
    row("amount v=1234", ExamType::Currency, 4, 12339, QStringLiteral("12.34元=?元?角?分"),
        {12, 3, 4});
    row("amount v=2000", ExamType::Currency, 4, 19999, QStringLiteral("20.00元=?元?角?分"),
        {20, 0, 0});
    // 20000 mod 20000 = 0, so the amount begins again at zero after the highest, 20.00.
    row("amount wraps", ExamType::Currency, 4, 20000, QStringLiteral("0.00元=?元?角?分"),
        {0, 0, 0});
    // Here e is 1 plus the draw, counted in the smaller unit. From yuan to jiao it is the answer
    // and a tenth of it is printed: draw 4 gives e = 5, printed as 0.5.
    row("yuan e=100", ExamType::Currency, 0, 99, QStringLiteral("10元=?角"), {100});
    row("yuan e=5", ExamType::Currency, 0, 4, QStringLiteral("0.5元=?角"), {5});
    row("jiao e=30", ExamType::Currency, 1, 29, QStringLiteral("3角=?分"), {30});
    row("jiao e=37", ExamType::Currency, 1, 36, QStringLiteral("3.7角=?分"), {37});
    // In the other direction e itself is printed and the answer is the fraction: 200角 is 20元.
    row("jiao to yuan e=200", ExamType::Currency, 2, 199, QStringLiteral("200角=?元"), {20});
    row("fen to yuan e=7", ExamType::Currency, 3, 6, QStringLiteral("7分=?元"), {0.07});
    row("fen to yuan e=500", ExamType::Currency, 3, 499, QStringLiteral("500分=?元"), {5});

    row("km n=1000", ExamType::Length, 0, 999, QStringLiteral("1千米=?米"), {1000});
    // The highest possible draw, 32767, gives n = 32768. This form has no smaller limit, so n
    // never wraps.
    row("km n=32768", ExamType::Length, 0, 32767, QStringLiteral("32.768千米=?米"), {32768});
    // Forms that convert metres up to kilometres start at n = 100, so draw 0 prints 100 and draw
    // 9900 reaches the upper limit of 10000.
    row("m to km n=100", ExamType::Length, 1, 0, QStringLiteral("100米=?千米"), {0.1});
    row("m to km n=10000", ExamType::Length, 1, 9900, QStringLiteral("10000米=?千米"), {10});
    row("m to dm n=10", ExamType::Length, 2, 9, QStringLiteral("1米=?分米"), {10});
    row("m to cm n=10000", ExamType::Length, 4, 9999, QStringLiteral("100米=?厘米"), {10000});
    row("m to cm n=50", ExamType::Length, 4, 49, QStringLiteral("0.5米=?厘米"), {50});
    row("cm to m n=10", ExamType::Length, 6, 0, QStringLiteral("10厘米=?米"), {0.1});
    row("cm to dm n=200", ExamType::Length, 7, 190, QStringLiteral("200厘米=?分米"), {20});
    // Draw 190 was the last of the 191 values from 10 to 200; this one starts over at 10.
    row("cm to dm wraps", ExamType::Length, 7, 191, QStringLiteral("10厘米=?分米"), {1});

    row("m2 to dm2 n=10000", ExamType::Area, 0, 9999, QStringLiteral("100平方米=?平方分米"),
        {10000});
    row("m2 to cm2 n=1", ExamType::Area, 1, 0, QStringLiteral("0.0001平方米=?平方厘米"), {1});
    row("m2 to cm2 n=32768", ExamType::Area, 1, 32767, QStringLiteral("3.2768平方米=?平方厘米"),
        {32768});
    row("km2 n=100", ExamType::Area, 3, 99, QStringLiteral("1平方千米=?公顷"), {100});
    row("cm2 to m2 n=123", ExamType::Area, 5, 23, QStringLiteral("123平方厘米=?平方米"), {0.0123});
    row("ha to km2 n=100", ExamType::Area, 7, 0, QStringLiteral("100公顷=?平方千米"), {1});
    row("ha to m2 n=32768", ExamType::Area, 8, 32767, QStringLiteral("3.2768公顷=?平方米"),
        {32768});
    row("m2 to ha n=1000", ExamType::Area, 9, 0, QStringLiteral("1000平方米=?公顷"), {0.1});
    // The lower bound is 1000, so the highest draw gives 1000 + 32767 = 33767. It is the draw that
    // ends this range, not a round limit.
    row("m2 to ha n=33767", ExamType::Area, 9, 32767, QStringLiteral("33767平方米=?公顷"),
        {3.3767});

    row("m3 to l n=1000", ExamType::Volume, 1, 999, QStringLiteral("1立方米=?升"), {1000});
    row("l to ml n=1500", ExamType::Volume, 4, 1499, QStringLiteral("1.5升=?毫升"), {1500});
    row("ml to dm3 n=100", ExamType::Volume, 8, 0, QStringLiteral("100毫升=?立方分米"), {0.1});
    // A millionth of a cubic metre for each cubic centimetre: the form that needs the sixth
    // decimal.
    row("m3 to cm3 n=1", ExamType::Volume, 9, 0, QStringLiteral("0.000001立方米=?立方厘米"), {1});
    row("m3 to cm3 n=32768", ExamType::Volume, 9, 32767, QStringLiteral("0.032768立方米=?立方厘米"),
        {32768});

    row("t n=1", ExamType::Weight, 0, 0, QStringLiteral("0.001吨=?千克"), {1});
    row("t n=32768", ExamType::Weight, 0, 32767, QStringLiteral("32.768吨=?千克"), {32768});
    row("kg to t n=2500", ExamType::Weight, 3, 2400, QStringLiteral("2500千克=?吨"), {2.5});
}

void TestQuestions::builtQuestion()
{
    QFETCH(ExamType, type);
    QFETCH(int, form);
    QFETCH(int, numberDraw);
    QFETCH(QString, text);
    QFETCH(QList<double>, answers);

    const Question question = BuildQuestion(type, form, numberDraw);
    QCOMPARE(question.text, text);
    // Checked before the loop, so a wrong box count is reported as such and not as a wrong answer.
    QCOMPARE(question.boxCount, static_cast<int>(answers.size()));
    // QCOMPARE allows doubles a tiny relative difference, which answers such as 0.07 may need. An
    // expected 0 leaves no such room and must be met exactly.
    for (int box = 0; box < answers.size(); ++box)
        QCOMPARE(question.answer[box], answers[box]);
}

void TestQuestions::everyDraw_data()
{
    QTest::addColumn<ExamType>("type");
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("units");
    // Both bounds must actually be reached by some draw, so a row fails if the range turns out
    // wider or narrower.
    QTest::addColumn<double>("lowest"); // of the printed number over all draws
    QTest::addColumn<double>("highest");

    auto row = [](ExamType type, int form, const QString& units, double lowest, double highest) {
        // Indexed by the value of ExamType, so the names must keep the order of that type.
        static const char* const papers[] = {"currency", "length", "area", "volume", "weight"};
        QTest::addRow("%s form %d", papers[static_cast<int>(type)], form)
            << type << form << units << lowest << highest;
    };
    row(ExamType::Currency, 0, QStringLiteral("元=?角"), 0.1, 10);
    row(ExamType::Currency, 1, QStringLiteral("角=?分"), 0.1, 10);
    row(ExamType::Currency, 2, QStringLiteral("角=?元"), 1, 200);
    row(ExamType::Currency, 3, QStringLiteral("分=?元"), 1, 500);
    // The amounts run from 0 to 2000 分, so this is the one form whose printed number can be 0.
    row(ExamType::Currency, 4, QStringLiteral("元=?元?角?分"), 0, 20);

    row(ExamType::Length, 0, QStringLiteral("千米=?米"), 0.001, 32.768);
    row(ExamType::Length, 1, QStringLiteral("米=?千米"), 100, 10000);
    row(ExamType::Length, 2, QStringLiteral("米=?分米"), 0.1, 100);
    row(ExamType::Length, 3, QStringLiteral("分米=?厘米"), 0.1, 100);
    row(ExamType::Length, 4, QStringLiteral("米=?厘米"), 0.01, 100);
    row(ExamType::Length, 5, QStringLiteral("分米=?米"), 10, 200);
    row(ExamType::Length, 6, QStringLiteral("厘米=?米"), 10, 200);
    row(ExamType::Length, 7, QStringLiteral("厘米=?分米"), 10, 200);

    row(ExamType::Area, 0, QStringLiteral("平方米=?平方分米"), 0.01, 100);
    // n runs up to 32768 and is printed divided by 10000, which gives 3.2768; form 0 above stops
    // at the round n = 10000, printed as 100.
    row(ExamType::Area, 1, QStringLiteral("平方米=?平方厘米"), 0.0001, 3.2768);
    row(ExamType::Area, 2, QStringLiteral("平方分米=?平方厘米"), 0.01, 100);
    row(ExamType::Area, 3, QStringLiteral("平方千米=?公顷"), 0.01, 100);
    row(ExamType::Area, 4, QStringLiteral("平方分米=?平方米"), 100, 10000);
    row(ExamType::Area, 5, QStringLiteral("平方厘米=?平方米"), 100, 10000);
    row(ExamType::Area, 6, QStringLiteral("平方厘米=?平方分米"), 100, 10000);
    row(ExamType::Area, 7, QStringLiteral("公顷=?平方千米"), 100, 10000);
    row(ExamType::Area, 8, QStringLiteral("公顷=?平方米"), 0.0001, 3.2768);
    row(ExamType::Area, 9, QStringLiteral("平方米=?公顷"), 1000, 33767);

    row(ExamType::Volume, 0, QStringLiteral("立方米=?立方分米"), 0.001, 32.768);
    row(ExamType::Volume, 1, QStringLiteral("立方米=?升"), 0.001, 32.768);
    row(ExamType::Volume, 2, QStringLiteral("立方分米=?立方厘米"), 0.001, 32.768);
    row(ExamType::Volume, 3, QStringLiteral("立方分米=?毫升"), 0.001, 32.768);
    row(ExamType::Volume, 4, QStringLiteral("升=?毫升"), 0.001, 32.768);
    row(ExamType::Volume, 5, QStringLiteral("升=?立方厘米"), 0.001, 32.768);
    row(ExamType::Volume, 6, QStringLiteral("立方分米=?立方米"), 100, 10000);
    row(ExamType::Volume, 7, QStringLiteral("立方厘米=?立方分米"), 100, 10000);
    row(ExamType::Volume, 8, QStringLiteral("毫升=?立方分米"), 100, 10000);
    row(ExamType::Volume, 9, QStringLiteral("立方米=?立方厘米"), 0.000001, 0.032768);

    row(ExamType::Weight, 0, QStringLiteral("吨=?千克"), 0.001, 32.768);
    row(ExamType::Weight, 1, QStringLiteral("千克=?克"), 0.001, 32.768);
    row(ExamType::Weight, 2, QStringLiteral("克=?千克"), 100, 10000);
    row(ExamType::Weight, 3, QStringLiteral("千克=?吨"), 100, 10000);
}

// Every number draw of every form: the text's shape and units, the printed number
// exact and in range, and the expected values equal to it converted.
void TestQuestions::everyDraw()
{
    QFETCH(ExamType, type);
    QFETCH(int, form);
    QFETCH(QString, units);
    QFETCH(double, lowest);
    QFETCH(double, highest);

    // Starting from the opposite extremes lets the first draw replace both values.
    double seenLowest = std::numeric_limits<double>::max();
    double seenHighest = -seenLowest;
    // The upper end is included, because kCrtRandMax is itself a possible draw.
    for (int draw = 0; draw <= kCrtRandMax; ++draw) {
        const Question question = BuildQuestion(type, form, draw);
        const std::optional<QuestionParts> parts = Split(question.text);
        // The shape is tested first, as the later branches read parts. A flaw ends the test at the
        // QVERIFY2, so parts holds a value where the loop uses it afterwards.
        const QString flaw = !parts                  ? QStringLiteral("unexpected shape")
                             : parts->units != units ? QStringLiteral("unexpected units")
                                                     : Flaw(question, *parts);
        QVERIFY2(
            flaw.isEmpty(),
            qPrintable(QStringLiteral("draw %1, \"%2\": %3").arg(draw).arg(question.text, flaw)));
        seenLowest = std::min(seenLowest, parts->number.toDouble());
        seenHighest = std::max(seenHighest, parts->number.toDouble());
    }
    QCOMPARE(seenLowest, lowest);
    QCOMPARE(seenHighest, highest);
}

// The program's texts keep the decimal point when the user's locale writes a comma.
void TestQuestions::commaLocale()
{
    // Copied into a QByteArray at once, because a later setlocale call may overwrite the string it
    // returned.
    const QByteArray previousCLocale = std::setlocale(LC_ALL, nullptr);
    const QLocale previousDefault;
    // Both settings hold for the whole process, and a failing check leaves the function early. The
    // guard puts them back on either path and is set up before the first change.
    const auto restore = qScopeGuard([&] {
        std::setlocale(LC_ALL, previousCLocale.constData());
        QLocale::setDefault(previousDefault);
    });
    QVERIFY2(std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr,
             "locale de_DE.UTF-8 is missing; scripts/install-deps.sh test generates it");
    // Qt's default locale is separate from the C library's, so both are switched: number text
    // could be made through either one.
    QLocale::setDefault(QLocale(QLocale::German));

    // The locale really writes commas, so the checks below can fail.
    char printed[8];
    std::snprintf(printed, sizeof printed, "%.1f", 0.5);
    QCOMPARE(QByteArray(printed), QByteArray("0,5"));
    QCOMPARE(QLocale().toString(0.5), QStringLiteral("0,5"));

    // Takes in each way a number is printed: the shortest form, the amount with two decimals and a
    // number with three decimals, then DecimalText on its own.
    QCOMPARE(BuildQuestion(ExamType::Currency, 0, 4).text, QStringLiteral("0.5元=?角"));
    QCOMPARE(BuildQuestion(ExamType::Currency, 4, 12339).text, QStringLiteral("12.34元=?元?角?分"));
    QCOMPARE(BuildQuestion(ExamType::Length, 0, 32767).text, QStringLiteral("32.768千米=?米"));
    QCOMPARE(DecimalText(2.5), QStringLiteral("2.5"));
}

// Nothing here opens a window, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestQuestions)
#include "tst_questions.moc"

/*
 * Checks that the unit table, the generated questions and their explanations agree with one
 * another and with facts written out by hand. rates() holds the table against fixed sentences.
 * rateWalk() and explanations() share one row per form of every paper, run through all draws from
 * 0 to kCrtRandMax, and recompute each answer from the numbers in the printed text.
 * explanationText() then fixes the exact wording of a few examples. No state passes between the
 * tests; type, form and draw determine everything they look at.
 */
#include "questions/Explain.h"
#include "questions/Grading.h"
#include "questions/Question.h"
#include "questions/Units.h"

#include <QRegularExpression>
#include <QTest>

#include <cmath>

// Needed for ExamType to serve as a column type in the test data.
Q_DECLARE_METATYPE(ExamType)

namespace {

// Searches the table from the top and returns the first match. A name that the table lacks gives
// nullopt, which rates() catches before it uses the value.
std::optional<Unit> UnitNamed(const QString& name)
{
    for (const UnitRow& row : UnitTable()) {
        if (name == QString::fromUtf16(row.name))
            return row.unit;
    }
    return std::nullopt;
}

// One row per form of every paper.
void AddFormRows()
{
    QTest::addColumn<ExamType>("type");
    QTest::addColumn<int>("form");
    // The number of forms comes from the table of papers, so a form added there is tested without
    // a change here.
    for (const PaperKindRow& kind : PaperKinds()) {
        for (int form = 0; form < kind.formCount; ++form) {
            QTest::addRow("%s form %d", qPrintable(QString::fromUtf16(kind.shortName)), form)
                << kind.type << form;
        }
    }
}

// Compares the absolute difference with the grading tolerance, because products and quotients of
// decimals need not come out exact in a double. A NaN on either side makes the comparison false
// and so fails the check.
bool Near(double a, double b)
{
    return std::abs(a - b) < kAnswerTolerance;
}

} // namespace

class TestSkills : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rates_data();
    void rates();
    // Qt Test pairs a function with its data by the suffix _data, so each of the two walks needs
    // its own wrapper round the same rows.
    void rateWalk_data() { AddFormRows(); }
    void rateWalk();
    void explanations_data() { AddFormRows(); }
    void explanations();
    void explanationText_data();
    void explanationText();
};

// What a teacher knows by heart, against the table: a wrong size in it shows here even
// when the forms built on it agree with themselves.
void TestSkills::rates_data()
{
    QTest::addColumn<QString>("larger");
    QTest::addColumn<QString>("smaller");
    QTest::addColumn<QString>("text");
    auto row = [](const char* name, const char16_t* larger, const char16_t* smaller,
                  const char16_t* text) {
        QTest::newRow(name) << QString::fromUtf16(larger) << QString::fromUtf16(smaller)
                            << QString::fromUtf16(text);
    };
    row("yuan jiao", u"元", u"角", u"1元=10角");
    row("jiao fen", u"角", u"分", u"1角=10分");
    // Skips a step of the chain: 10 for 元 to 角 times 10 for 角 to 分 has to give 100.
    row("yuan fen", u"元", u"分", u"1元=100分");
    row("km m", u"千米", u"米", u"1千米=1000米");
    row("m dm", u"米", u"分米", u"1米=10分米");
    row("dm cm", u"分米", u"厘米", u"1分米=10厘米");
    row("km2 ha", u"平方千米", u"公顷", u"1平方千米=100公顷");
    row("ha m2", u"公顷", u"平方米", u"1公顷=10000平方米");
    row("m2 dm2", u"平方米", u"平方分米", u"1平方米=100平方分米");
    row("dm2 cm2", u"平方分米", u"平方厘米", u"1平方分米=100平方厘米");
    row("m3 dm3", u"立方米", u"立方分米", u"1立方米=1000立方分米");
    row("m3 l", u"立方米", u"升", u"1立方米=1000升");
    row("dm3 cm3", u"立方分米", u"立方厘米", u"1立方分米=1000立方厘米");
    row("l ml", u"升", u"毫升", u"1升=1000毫升");
    // Two names for the same size, here and in the next row, so the rate is 1. The order of the
    // units then matters only for the sentence.
    row("dm3 is l", u"立方分米", u"升", u"1立方分米=1升");
    row("cm3 is ml", u"立方厘米", u"毫升", u"1立方厘米=1毫升");
    row("t kg", u"吨", u"千克", u"1吨=1000千克");
    row("kg g", u"千克", u"克", u"1千克=1000克");
}

void TestSkills::rates()
{
    QFETCH(QString, larger);
    QFETCH(QString, smaller);
    QFETCH(QString, text);
    const std::optional<Unit> a = UnitNamed(larger);
    const std::optional<Unit> b = UnitNamed(smaller);
    // Both names must be found first, since the lines below dereference the results.
    QVERIFY(a && b);
    QCOMPARE(RateText(*a, *b), text);
    // The rate is the same whichever unit comes first, 10 for 米 and 分米 either way. Whether to
    // multiply or divide is told by the skill, not by Rate().
    QCOMPARE(Rate(*b, *a), Rate(*a, *b));
}

// Every number of the form: the skill names the text's units, and its rate applied in
// its direction to the printed number gives the expected value.
void TestSkills::rateWalk()
{
    QFETCH(ExamType, type);
    QFETCH(int, form);
    // Captures the number, its unit and all that follows the first question mark. 2.5元=?角 gives
    // 2.5, 元 and 角; in 11.54元=?元?角?分 the last part is 元?角?分.
    static const QRegularExpression shape(QStringLiteral("^([0-9.]+)([^=?]+)=\\?(.+)$"));
    const Skill skill = SkillOf(type, form);
    // A rate means something only between units of one family, so both ends have to belong to the
    // skill's own.
    QCOMPARE(UnitOf(skill.from).family, skill.family);
    QCOMPARE(UnitOf(skill.to).family, skill.family);
    // The upper bound is included.
    for (int draw = 0; draw <= kCrtRandMax; ++draw) {
        const Question question = BuildQuestion(type, form, draw);
        const QRegularExpressionMatch match = shape.match(question.text);
        QVERIFY2(match.hasMatch(), qPrintable(question.text));
        QCOMPARE(match.captured(2), UnitName(skill.from));
        // Works from the number as printed, so an error in formatting it counts too. With a rate
        // of 1000, 2500克 is divided and gives 2.5千克.
        const double printed = match.captured(1).toDouble();
        const double converted = skill.multiplies ? printed * static_cast<double>(skill.rate)
                                                  : printed / static_cast<double>(skill.rate);
        if (skill.moneySplit) {
            QCOMPARE(match.captured(3), QStringLiteral("元?角?分"));
            // The three boxes are brought to 分 before comparing: 11元5角4分 is 11×100 + 5×10 + 4 =
            // 1154, the same as 11.54×100.
            const double inFen =
                question.answer[0] * static_cast<double>(Rate(Unit::Yuan, Unit::Fen)) +
                question.answer[1] * static_cast<double>(Rate(Unit::Jiao, Unit::Fen)) +
                question.answer[2];
            QVERIFY2(Near(converted, inFen), qPrintable(question.text));
        } else {
            QCOMPARE(match.captured(3), UnitName(skill.to));
            // The message shows the computed value with 17 significant digits, enough to tell any
            // two doubles apart.
            QVERIFY2(
                Near(converted, question.answer[0]),
                qPrintable(QStringLiteral("%1: %2").arg(question.text).arg(converted, 0, 'g', 17)));
        }
    }
}

// Every number of the form: the explanation's rate is the table's, in the form
// "1千米=1000米"; its numbers read back and recomputed give its own result, which is the
// right answer; no number is in exponent form.
void TestSkills::explanations()
{
    QFETCH(ExamType, type);
    QFETCH(int, form);
    // Captures 1 to 3 are the stated rate, 4 and 5 the question's number and unit, 6 to 9 the
    // step, 10 and 11 the result. In 1千克=1000克，2500克=2500÷1000千克=2.5千克 they are 千克, 1000, 克; 2500,
    // 克; 2500, ÷, 1000, 千克; 2.5, 千克. A number such as 1e-06 does not match.
    static const QRegularExpression step(
        QStringLiteral("^1([^0-9=]+)=([0-9]+)([^0-9，]+)，([0-9.]+)([^0-9=]+)=([0-9.]+)([×÷])([0-9]"
                       "+)([^0-9=]+)=([0-9.]+)([^0-9]+)$"));
    // 角 and 分 are allowed one digit each, so an amount that was not carried over, such as 15角,
    // does not match.
    static const QRegularExpression split(QStringLiteral(
        "^1元=([0-9]+)角，1角=([0-9]+)分：([0-9.]+)元=([0-9]+)元([0-9])角([0-9])分$"));
    const Skill skill = SkillOf(type, form);
    for (int draw = 0; draw <= kCrtRandMax; ++draw) {
        const Question question = BuildQuestion(type, form, draw);
        const QString text = Explain(question);
        const QString where = question.text + QStringLiteral(": ") + text;
        if (skill.moneySplit) {
            const QRegularExpressionMatch m = split.match(text);
            QVERIFY2(m.hasMatch(), qPrintable(where));
            // Both sides use the rates printed in the explanation. For 11.54元 they are 11.54×10×10
            // and (11×10 + 5)×10 + 4, both 1154.
            const double inFen =
                m.captured(3).toDouble() * m.captured(1).toDouble() * m.captured(2).toDouble();
            const double parts =
                (m.captured(4).toDouble() * m.captured(1).toDouble() + m.captured(5).toDouble()) *
                    m.captured(2).toDouble() +
                m.captured(6).toDouble();
            QVERIFY2(Near(inFen, parts), qPrintable(where));
            // Captures 4 to 6 hold 元, 角 and 分 in the order of the answer boxes.
            for (int box = 0; box < 3; ++box)
                QVERIFY2(Near(m.captured(4 + box).toDouble(), question.answer[box]),
                         qPrintable(where));
            // A split amount has no step with × or ÷, so the checks below do not apply to it.
            continue;
        }
        const QRegularExpressionMatch m = step.match(text);
        QVERIFY2(m.hasMatch(), qPrintable(where));
        // The rate as the table has it, larger unit first.
        const Unit larger = skill.multiplies ? skill.from : skill.to;
        // Multiplying goes from the larger unit to the smaller, dividing the other way. For
        // 2500克=?千克 the larger unit is therefore the one asked for.
        const Unit smaller = skill.multiplies ? skill.to : skill.from;
        QVERIFY2(m.captured(1) == UnitName(larger) && m.captured(3) == UnitName(smaller) &&
                     m.captured(2).toLongLong() == Rate(larger, smaller),
                 qPrintable(where));
        // The step starts from the question's own number and unit and ends in the box's.
        QVERIFY2(question.text.startsWith(m.captured(4) + m.captured(5) + QLatin1Char('=')),
                 qPrintable(where));
        // The number is compared as text, so it has to be printed the same way both times it
        // appears.
        QVERIFY2(m.captured(6) == m.captured(4) && m.captured(9) == UnitName(skill.to) &&
                     m.captured(11) == UnitName(skill.to),
                 qPrintable(where));
        const double a = m.captured(6).toDouble();
        const double r = m.captured(8).toDouble();
        // The step must use the very rate stated at the start of the explanation.
        QVERIFY2(m.captured(8) == m.captured(2), qPrintable(where));
        QVERIFY2((m.captured(7) == QStringLiteral("×")) == skill.multiplies, qPrintable(where));
        const double result = skill.multiplies ? a * r : a / r;
        // First the printed arithmetic must hold, then its result must be the answer that grading
        // expects. Either could be wrong without the other.
        QVERIFY2(Near(result, m.captured(10).toDouble()), qPrintable(where));
        QVERIFY2(Near(m.captured(10).toDouble(), question.answer[0]), qPrintable(where));
    }
}

// The examples a teacher would write, word for word.
void TestSkills::explanationText_data()
{
    QTest::addColumn<ExamType>("type");
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("draw");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("explanation");
    QTest::newRow("m2 to cm2")
        << ExamType::Area << 1 << 27540 << QStringLiteral("2.7541平方米=?平方厘米")
        << QStringLiteral("1平方米=10000平方厘米，2.7541平方米=2.7541×10000平方厘米=27541平方厘米");
    // The question goes from the smaller unit to the larger, yet the rate is still stated with 千克
    // first.
    QTest::newRow("g to kg") << ExamType::Weight << 2 << 2400 << QStringLiteral("2500克=?千克")
                             << QStringLiteral("1千克=1000克，2500克=2500÷1000千克=2.5千克");
    QTest::newRow("amount") << ExamType::Currency << 4 << 11539
                            << QStringLiteral("11.54元=?元?角?分")
                            << QStringLiteral("1元=10角，1角=10分：11.54元=11元5角4分");
    QTest::newRow("tenths") << ExamType::Currency << 0 << 24 << QStringLiteral("2.5元=?角")
                            << QStringLiteral("1元=10角，2.5元=2.5×10角=25角");
    // The general number format of Qt would print this value as 1e-06, so the row holds the text
    // to plain decimals.
    QTest::newRow("millionth")
        << ExamType::Volume << 9 << 0 << QStringLiteral("0.000001立方米=?立方厘米")
        << QStringLiteral(
               "1立方米=1000000立方厘米，0.000001立方米=0.000001×1000000立方厘米=1立方厘米");
}

void TestSkills::explanationText()
{
    QFETCH(ExamType, type);
    QFETCH(int, form);
    QFETCH(int, draw);
    QFETCH(QString, question);
    QFETCH(QString, explanation);
    const Question built = BuildQuestion(type, form, draw);
    // The question is compared first, so a draw that now gives another number shows as that and
    // not as a wrong explanation.
    QCOMPARE(built.text, question);
    QCOMPARE(Explain(built), explanation);
}

// This main function creates no application object; the tests only call functions and compare
// values.
QTEST_APPLESS_MAIN(TestSkills)
#include "tst_skills.moc"

#include "questions/Grading.h"
#include "questions/Question.h"
#include "questions/Units.h"

#include <QRegularExpression>
#include <QTest>

#include <cmath>

Q_DECLARE_METATYPE(ExamType)

namespace {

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
    for (const PaperKindRow& kind : PaperKinds()) {
        for (int form = 0; form < kind.formCount; ++form) {
            QTest::addRow("%s form %d", qPrintable(QString::fromUtf16(kind.shortName)), form)
                << kind.type << form;
        }
    }
}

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
    void rateWalk_data() { AddFormRows(); }
    void rateWalk();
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
    QVERIFY(a && b);
    QCOMPARE(RateText(*a, *b), text);
    QCOMPARE(Rate(*b, *a), Rate(*a, *b));
}

// Every number of the form: the skill names the text's units, and its rate applied in
// its direction to the printed number gives the expected value.
void TestSkills::rateWalk()
{
    QFETCH(ExamType, type);
    QFETCH(int, form);
    static const QRegularExpression shape(QStringLiteral("^([0-9.]+)([^=?]+)=\\?(.+)$"));
    const Skill skill = SkillOf(type, form);
    QCOMPARE(UnitOf(skill.from).family, skill.family);
    QCOMPARE(UnitOf(skill.to).family, skill.family);
    for (int draw = 0; draw <= kCrtRandMax; ++draw) {
        const Question question = BuildQuestion(type, form, draw);
        const QRegularExpressionMatch match = shape.match(question.text);
        QVERIFY2(match.hasMatch(), qPrintable(question.text));
        QCOMPARE(match.captured(2), UnitName(skill.from));
        const double printed = match.captured(1).toDouble();
        const double converted = skill.multiplies ? printed * static_cast<double>(skill.rate)
                                                  : printed / static_cast<double>(skill.rate);
        if (skill.moneySplit) {
            QCOMPARE(match.captured(3), QStringLiteral("元?角?分"));
            const double inFen =
                question.answer[0] * static_cast<double>(Rate(Unit::Yuan, Unit::Fen)) +
                question.answer[1] * static_cast<double>(Rate(Unit::Jiao, Unit::Fen)) +
                question.answer[2];
            QVERIFY2(Near(converted, inFen), qPrintable(question.text));
        } else {
            QCOMPARE(match.captured(3), UnitName(skill.to));
            QVERIFY2(
                Near(converted, question.answer[0]),
                qPrintable(QStringLiteral("%1: %2").arg(question.text).arg(converted, 0, 'g', 17)));
        }
    }
}

QTEST_APPLESS_MAIN(TestSkills)
#include "tst_skills.moc"

/*
 * Checks the one-line Chinese summary WeekSummary() gives for a pupil's week, with the clock held
 * at kNow so that week boundaries fall on known dates. Each data row pairs a list of scores and a
 * list of skill masteries, built by the small helpers at the top, with the exact sentence
 * expected. The single test function then runs once per row and compares whole strings, so a
 * change of wording or punctuation fails too.
 */
#include "history/WeekSummary.h"

#include <QTest>

namespace {
// A Wednesday; its week began on Monday 11 March.
const QDateTime kNow(QDate(2024, 3, 13), QTime(12, 0), Qt::UTC);

// Built in UTC like kNow, so a row's instants don't move with the time zone of the machine running
// the test.
qint64 At(int day, int hour = 10, int minute = 0)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute), Qt::UTC).toMSecsSinceEpoch();
}

// The index in SkillList() of the skill named so.
int SkillNamed(const QString& name)
{
    const auto& skills = SkillList();
    for (std::size_t i = 0; i < skills.size(); ++i)
        if (skills[i].name == name)
            return static_cast<int>(i);
    // A misspelt name ends the test program here instead of quietly testing another skill; qFatal
    // does not return, so no value is needed after it.
    qFatal("no skill %s", qPrintable(name));
}

// A lastWrong of 0 stands for a skill never got wrong.
SkillMastery Practising(const QString& name, qint64 lastWrong)
{
    SkillMastery m;
    m.skill = SkillNamed(name);
    m.state = MasteryState::Practising;
    m.answered = 3;
    m.lastSeen = lastWrong;
    m.lastWrong = lastWrong;
    return m;
}

SkillMastery Mastered(const QString& name, qint64 lastWrong = 0)
{
    SkillMastery m = Practising(name, lastWrong);
    m.state = MasteryState::Mastered;
    return m;
}
} // namespace

using Scores = std::vector<ScorePoint>;
using Skills = std::vector<SkillMastery>;

class TestWeekSummary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sumsUpTheWeek_data()
    {
        QTest::addColumn<Scores>("papers");
        QTest::addColumn<Skills>("mastery");
        QTest::addColumn<QString>("summary");
        const Skills none;
        // The times sit on the week's edge: Sunday 10 March 23:59 still belongs to last week, (70
        // + 80) / 2 = 75, and Monday 00:00 opens this one, (90 + 80) / 2 = 85. Papers of different
        // kinds share one average.
        QTest::newRow("better than last week")
            << Scores{{0, At(4), 70},
                      {1, At(10, 23, 59), 80},
                      {0, At(11, 0, 0), 90},
                      {2, At(13, 8), 80}}
            << none << QStringLiteral("本周 2 份，平均 85 分，比上周高 10 分");
        QTest::newRow("worse than last week")
            << Scores{{0, At(5), 90}, {0, At(12), 85}} << none
            << QStringLiteral("本周 1 份，平均 85 分，比上周低 5 分");
        QTest::newRow("as last week") << Scores{{0, At(5), 90}, {0, At(12), 90}} << none
                                      << QStringLiteral("本周 1 份，平均 90 分，和上周一样");
        // 86.5 is told as 87, and the change is that of the two numbers shown.
        QTest::newRow("averages rounded")
            << Scores{{0, At(6), 85}, {0, At(6, 11), 86}, {0, At(11), 86}, {0, At(12), 87}} << none
            << QStringLiteral("本周 2 份，平均 87 分，比上周高 1 分");
        // The paper of 1 March is older than last week, so there is nothing to compare with and
        // the comparison is left out.
        QTest::newRow("no paper last week") << Scores{{0, At(1), 60}, {3, At(12), 90}} << none
                                            << QStringLiteral("本周 1 份，平均 90 分");
        QTest::newRow("no paper this week")
            << Scores{{0, At(4), 70}, {0, At(8), 80}} << none
            << QStringLiteral("本周还没有做试卷，上周 2 份，平均 75 分");
        // One minute before last week began on Monday 4 March, so this paper counts for neither
        // week.
        QTest::newRow("nothing for two weeks")
            << Scores{{0, At(3, 23, 59), 70}} << none << QStringLiteral("本周还没有做试卷");
        // Mental arithmetic is told on its own, never in the papers' average or count.
        QTest::newRow("drills beside the papers")
            << Scores{{0, At(5), 80},
                      {kDrillKind, At(6), 40},
                      {0, At(12), 90},
                      {kDrillKind, At(12), 95},
                      {kDrillKind, At(13, 9), 90}}
            << none
            << QStringLiteral("本周 1 份，平均 90 分，比上周高 10 分；口算练习 2 次，平均 93 分");
        QTest::newRow("drills only")
            << Scores{{kDrillKind, At(11, 0, 0), 100}} << none
            << QStringLiteral("本周还没有做试卷；口算练习 1 次，平均 100 分");

        // The skills 练习中 most recently got wrong, three at most, the latest first; a
        // mastered skill's old mistakes and a skill never got wrong are not named.
        const Skills practise{Practising(QStringLiteral("平方米→平方厘米"), At(12)),
                              Practising(QStringLiteral("元→角"), At(9)),
                              Mastered(QStringLiteral("米→厘米"), At(13)),
                              Practising(QStringLiteral("千克→克"), 0),
                              Practising(QStringLiteral("吨→千克"), At(11)),
                              Practising(QStringLiteral("升→毫升"), At(2))};
        // By last mistake the order is the 12th, 11th and 9th; 升→毫升, from the 2nd, is a fourth and
        // drops out.
        QTest::newRow("skills to practise")
            << Scores{{0, At(12), 80}} << practise
            << QStringLiteral("本周 1 份，平均 80 分；要多练：平方米→平方厘米、吨→千克、元→角");
        // The mistake dates from before last week: skills to practise are not limited to the two
        // weeks compared.
        QTest::newRow("one skill to practise, no paper this week")
            << Scores{} << Skills{Practising(QStringLiteral("元→角"), At(1))}
            << QStringLiteral("本周还没有做试卷；要多练：元→角");
        QTest::newRow("all mastered")
            << Scores{{0, At(12), 100}}
            << Skills{Mastered(QStringLiteral("元→角"), At(1)), Mastered(QStringLiteral("米→厘米"))}
            << QStringLiteral("本周 1 份，平均 100 分；练过的都已掌握");
        // One skill is still being practised, so the praise for mastering all is withheld, and
        // with no mistake to name the sentence ends after the average.
        QTest::newRow("practising, nothing got wrong")
            << Scores{{0, At(12), 100}}
            << Skills{Mastered(QStringLiteral("元→角")), Practising(QStringLiteral("米→厘米"), 0)}
            << QStringLiteral("本周 1 份，平均 100 分");
    }
    void sumsUpTheWeek()
    {
        QFETCH(Scores, papers);
        QFETCH(Skills, mastery);
        QFETCH(QString, summary);
        QCOMPARE(WeekSummary(papers, mastery, kNow), summary);
    }
};

QTEST_GUILESS_MAIN(TestWeekSummary)
#include "tst_weeksummary.moc"

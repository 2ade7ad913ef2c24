#include "HistoryTestSupport.h"
#include "history/Mastery.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// A paper whose every question practises one skill: the first form of the kind whose
// skill it is, fresh numbers from the seed.
Paper OneSkillPaper(int skill, unsigned seed)
{
    const auto [type, form] = SkillList()[std::size_t(skill)].forms.front();
    Paper paper;
    paper.type = type;
    CrtRandom random(seed);
    for (Question& q : paper.questions)
        q = BuildQuestion(type, form, random.Next());
    return paper;
}
} // namespace

Q_DECLARE_METATYPE(std::vector<bool>)
Q_DECLARE_METATYPE(MasteryState)

class TestMastery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void judgesTheLastFiveAnswers_data()
    {
        QTest::addColumn<std::vector<bool>>("answers"); // oldest first
        QTest::addColumn<MasteryState>("state");
        const bool R = true, W = false;
        QTest::newRow("never answered") << std::vector<bool>{} << MasteryState::Unpractised;
        QTest::newRow("one right is not enough")
            << std::vector<bool>{R} << MasteryState::Practising;
        QTest::newRow("four right of four")
            << std::vector<bool>{R, R, R, R} << MasteryState::Mastered;
        QTest::newRow("three right of four")
            << std::vector<bool>{R, W, R, R} << MasteryState::Practising;
        QTest::newRow("four of five, latest right")
            << std::vector<bool>{R, R, W, R, R} << MasteryState::Mastered;
        QTest::newRow("four of five, latest wrong")
            << std::vector<bool>{R, R, R, R, W} << MasteryState::Practising;
        QTest::newRow("old mistakes fall out of the window")
            << std::vector<bool>{W, W, W, R, R, R, R, R} << MasteryState::Mastered;
        QTest::newRow("mastered, then two slips")
            << std::vector<bool>{R, R, R, R, R, W, R, W, R} << MasteryState::Practising;
    }
    void judgesTheLastFiveAnswers()
    {
        QFETCH(std::vector<bool>, answers);
        QFETCH(MasteryState, state);
        bool buffer[16] = {};
        std::copy(answers.begin(), answers.end(), buffer);
        QCOMPARE(JudgeMastery(std::span<const bool>(buffer, answers.size())), state);
        // The same sequence as a history of one skill, among another skill's answers.
        std::vector<SkillAnswer> history;
        for (std::size_t i = 0; i < answers.size(); ++i) {
            history.push_back({3, qint64(i) * 1000, answers[i]});
            history.push_back({4, qint64(i) * 1000 + 1, !answers[i]});
        }
        const auto rows = ComputeMastery(history);
        QCOMPARE(rows[3].state, state);
        QCOMPARE(rows[3].answered, int(answers.size()));
        QCOMPARE(rows[3].right, int(std::count(answers.begin(), answers.end(), true)));
        QCOMPARE(rows[0].state, MasteryState::Unpractised);
    }

    void everyFormHasOneNamedSkill()
    {
        QSet<QString> names;
        for (const SkillInfo& info : SkillList()) {
            QVERIFY(!info.forms.empty());
            names.insert(info.name);
        }
        QCOMPARE(names.size(), qsizetype(SkillList().size()));
        QVERIFY(names.contains(QStringLiteral("平方米→平方厘米")));
        for (const PaperKindRow& kind : PaperKinds())
            for (int form = 0; form < kind.formCount; ++form) {
                const SkillInfo& info = SkillList()[std::size_t(SkillIndexOf(kind.type, form))];
                const Skill skill = SkillOf(kind.type, form);
                QCOMPARE(info.skill.from, skill.from);
                QCOMPARE(info.skill.to, skill.to);
            }
    }

    // First hand-ins count, corrections do not, and an empty question is no answer.
    void theHistoryGivesEachSkillItsState()
    {
        QTemporaryDir dir;
        HistoryStore store;
        QVERIFY(store.Open(dir.filePath(QStringLiteral("h.sqlite"))));
        const int skill = SkillIndexOf(ExamType::Area, 0);
        qint64 id = 0;
        // Wrong at slot 0 first, then four papers right: four of the last five.
        QVERIFY(store.Record(MadeHandIn(OneSkillPaper(skill, 1), {0}, Day(1)), &id));
        // The correction (all right) is not an answer of the skill.
        QVERIFY(store.Record(MadeHandIn(OneSkillPaper(skill, 1), {}, Day(1, 11), 2), &id));
        HandIn blank = MadeHandIn(OneSkillPaper(skill, 2), {}, Day(2));
        for (auto& boxes : blank.typed)
            boxes.fill(QStringLiteral(""));
        blank.typed[19] = RightAnswers(blank.paper)[19];
        blank.marking = MarkPaper(blank.paper, blank.typed);
        QVERIFY2(store.Record(blank, &id), qPrintable(store.faultText()));
        auto rows = store.Mastery(QStringLiteral("小明"));
        // 20 answers of the first paper, then one of the mostly empty one.
        QCOMPARE(rows[std::size_t(skill)].answered, 21);
        QCOMPARE(rows[std::size_t(skill)].right, 20);
        QCOMPARE(rows[std::size_t(skill)].state, MasteryState::Mastered);
        QCOMPARE(rows[std::size_t(skill)].lastSeen, Day(2).toMSecsSinceEpoch());
        QCOMPARE(rows[std::size_t(skill)].lastWrong, Day(1).toMSecsSinceEpoch());
        const auto recent = store.RecentSkillQuestions(QStringLiteral("小明"), skill, 3);
        QCOMPARE(recent.size(), std::size_t(3));
        QCOMPARE(recent[0].question.text, blank.paper.questions[19].text);
        QVERIFY(recent[0].right);
        QCOMPARE(recent[0].at, Day(2));
        // Another pupil's history is not this one's.
        QCOMPARE(store.Mastery(QStringLiteral("小红"))[std::size_t(skill)].state,
                 MasteryState::Unpractised);
    }
};

QTEST_GUILESS_MAIN(TestMastery)
#include "tst_mastery.moc"

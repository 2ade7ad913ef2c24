#include "HistoryTestSupport.h"
#include "history/AdaptivePaper.h"
#include "history/HistorySchema.h"
#include "history/Mastery.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <QTemporaryDir>
#include <QTest>

namespace {
// A hand-in of the paper with the questions of `blank` left empty in every box (a
// timed-out paper leaves them so) and those of `wrong` answered wrongly.
HandIn WithBlanks(const Paper& paper, const std::set<int>& wrong, const std::set<int>& blank,
                  const QDateTime& when)
{
    HandIn h = MadeHandIn(paper, wrong, when);
    for (int slot : blank)
        h.typed[std::size_t(slot)].fill(QStringLiteral(""));
    h.marking = MarkPaper(paper, h.typed);
    return h;
}

QStringList BookTexts(HistoryStore& store)
{
    QStringList texts;
    for (const BookEntry& entry : store.Book(QStringLiteral("小明")))
        texts << entry.question.text;
    texts.sort();
    return texts;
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

    void emptyQuestionsStayOutOfTheBook_data()
    {
        QTest::addColumn<bool>("timedOut");
        QTest::newRow("left blank") << false;
        QTest::newRow("time ran out") << true;
    }
    void emptyQuestionsStayOutOfTheBook()
    {
        QFETCH(bool, timedOut);
        QTemporaryDir dir;
        HistoryStore store;
        QVERIFY(store.Open(dir.filePath(QStringLiteral("h.sqlite"))));
        const Paper paper = SeededPaper(ExamType::Length, 7);
        // Question 2 half answered (a money question has three boxes; a length one only
        // one, so "wrong" there is typed).
        HandIn h = timedOut
                       ? WithBlanks(paper, {1},
                                    {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, Day(3))
                       : WithBlanks(paper, {1}, {4, 9}, Day(3));
        h.timeLimitOn = timedOut;
        qint64 id = 0;
        QVERIFY(store.Record(h, &id));
        QCOMPARE(BookTexts(store), QStringList{paper.questions[1].text});
        QCOMPARE(store.BookCount(QStringLiteral("小明")), 1);
        // Kept in the history as handed in, empty and unmarked right.
        const auto stored = store.LoadPaper(id);
        QVERIFY(stored.has_value());
        QCOMPARE(stored->handIns[0].typed[9][0], QString());
        QCOMPARE(stored->handIns[0].score, h.marking.score);
        // A practice paper left empty neither counts as right nor as missed (one that
        // got the rest right might master the skill, which empties the book rightly).
        Paper practice = paper;
        practice.customTitle = PracticePaperTitle();
        for (int round = 0; round < 2; ++round) {
            QVERIFY(store.Record(WithBlanks(practice, {}, EveryQuestion(), Day(4 + round)), &id));
            QCOMPARE(BookTexts(store), QStringList{paper.questions[1].text});
        }
    }

    // A question leaves the book when its skill has been mastered since it was missed;
    // another skill's question stays.
    void aMasteredSkillEmptiesItsPartOfTheBook()
    {
        QTemporaryDir dir;
        HistoryStore store;
        QVERIFY(store.Open(dir.filePath(QStringLiteral("h.sqlite"))));
        const int area = SkillIndexOf(ExamType::Area, 0);
        const int weight = SkillIndexOf(ExamType::Weight, 0);
        qint64 id = 0;
        const Paper areaPaper = OneSkillPaper(area, 1);
        const Paper weightPaper = OneSkillPaper(weight, 1);
        QVERIFY(store.Record(MadeHandIn(areaPaper, {19}, Day(1)), &id));
        QVERIFY(store.Record(MadeHandIn(weightPaper, {17, 18, 19}, Day(1, 12)), &id));
        // Missed at the latest answer: neither skill is mastered, both stay.
        QCOMPARE(store.BookCount(QStringLiteral("小明")), 4);
        QCOMPARE(
            store.BookSkillCounts(QStringLiteral("小明")),
            (std::vector<std::pair<int, int>>{{std::min(area, weight), area < weight ? 1 : 3},
                                              {std::max(area, weight), area < weight ? 3 : 1}}));
        // Five right answers of the area skill: mastered, its miss leaves the book.
        QVERIFY(store.Record(MadeHandIn(OneSkillPaper(area, 2), {}, Day(2)), &id));
        QCOMPARE(store.BookCount(QStringLiteral("小明")), 3);
        QCOMPARE(store.BookSkillCounts(QStringLiteral("小明")),
                 (std::vector<std::pair<int, int>>{{weight, 3}}));
        QCOMPARE(store.Mastery(QStringLiteral("小明"))[std::size_t(weight)].state,
                 MasteryState::Practising);
    }

    // A file of the previous layout: its questions missed only as empty boxes leave the
    // book, the rest stay and the count follows.
    void migratesTheBookOfEmptyBoxes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("h.sqlite"));
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            for (int step = 1; step <= 4; ++step)
                for (const QString& statement : HistoryMigrationStep(step))
                    QVERIFY2(q.exec(statement), qPrintable(statement));
            const qint64 at = Day(5).toMSecsSinceEpoch();
            for (
                const QString& statement :
                {QStringLiteral("INSERT INTO papers(id, pupil, kind) VALUES(1, '小明', 2)"),
                 QStringLiteral(
                     "INSERT INTO questions VALUES(1, 0, 0, 1, '3平方米=?平方分米', 300, 0, 0, 2)"),
                 QStringLiteral(
                     "INSERT INTO questions VALUES(1, 1, 0, 1, '4平方米=?平方分米', 400, 0, 0, 2)"),
                 QStringLiteral("INSERT INTO handins VALUES(1, 1, 1, %1, 0, 60, 1, 10, 0)").arg(at),
                 QStringLiteral("INSERT INTO answers VALUES(1, 0, 0, '', 0)"),
                 QStringLiteral("INSERT INTO answers VALUES(1, 1, 0, '41', 0)"),
                 QStringLiteral("INSERT INTO mistakes(pupil, kind, form, box_count, text, right1,"
                                " right2, right3, missed_at, missed_slot) VALUES('小明', 2, 0, 1,"
                                " '3平方米=?平方分米', 300, 0, 0, %1, 0)")
                     .arg(at),
                 QStringLiteral("INSERT INTO mistakes(pupil, kind, form, box_count, text, right1,"
                                " right2, right3, missed_at, missed_slot) VALUES('小明', 2, 0, 1,"
                                " '4平方米=?平方分米', 400, 0, 0, %1, 1)")
                     .arg(at),
                 QStringLiteral("INSERT INTO book_counts VALUES('小明', 2)"),
                 QStringLiteral("PRAGMA user_version = 4")})
                QVERIFY2(q.exec(statement), qPrintable(statement));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("old"));
        HistoryStore store;
        QVERIFY(store.Open(path));
        QCOMPARE(BookTexts(store), QStringList{QStringLiteral("4平方米=?平方分米")});
        QCOMPARE(store.BookCount(QStringLiteral("小明")), 1);
        QCOMPARE(store.PaperCount(QStringLiteral("小明")), 1);
        QCOMPARE(store.Mastery(QStringLiteral("小明"))[std::size_t(SkillIndexOf(ExamType::Area, 0))]
                     .answered,
                 1);
    }

    // Book first (no skill past its share), then the skills being practised, the most
    // recently wrong first, with those never practised in turn, then the three mastered
    // skills seen longest ago; the same make-up whatever the numbers.
    void adaptivePaperMakeUp()
    {
        const int count = int(SkillList().size());
        QVERIFY(count >= 8);
        const int p1 = 1, p2 = 4, u1 = 2, u2 = 6; // the rest mastered
        std::vector<SkillMastery> mastery(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            SkillMastery& row = mastery[std::size_t(i)];
            row.skill = i;
            row.state = MasteryState::Mastered;
            row.answered = 10;
            row.lastSeen = 100000 - i * 10; // the later skills seen longer ago
        }
        mastery[std::size_t(p1)].state = mastery[std::size_t(p2)].state = MasteryState::Practising;
        mastery[std::size_t(p1)].lastWrong = 50;
        mastery[std::size_t(p2)].lastWrong = 90;
        mastery[std::size_t(u1)] = {u1, MasteryState::Unpractised, 0, 0, 0, 0};
        mastery[std::size_t(u2)] = {u2, MasteryState::Unpractised, 0, 0, 0, 0};
        // Five book questions of p1: four fit its share; then one of p2's.
        const auto [type, form] = SkillList()[std::size_t(p1)].forms.front();
        std::vector<Question> book;
        for (int i = 0; i < 5; ++i)
            book.push_back(BuildQuestion(type, form, 1000 + i));
        const auto [type2, form2] = SkillList()[std::size_t(p2)].forms.front();
        book.push_back(BuildQuestion(type2, form2, 77));
        const std::vector<int> expected = {p1, p1, p1,        p1,        p2,        p2,       u1,
                                           u2, p2, u1,        u2,        p2,        u1,       u2,
                                           u1, u2, count - 1, count - 2, count - 3, count - 1};
        for (unsigned seed = 1; seed < 200; seed += 7) {
            CrtRandom random(seed);
            const Paper paper = BuildAdaptivePaper(book, mastery, random);
            QCOMPARE(paper.title(), QStringLiteral("智能练习"));
            std::vector<int> skills;
            for (const Question& q : paper.questions) {
                QVERIFY(!q.text.isEmpty());
                skills.push_back(SkillIndexOf(q));
            }
            QCOMPARE(skills, expected);
            for (int i = 0; i < 4; ++i)
                QCOMPARE(paper.questions[std::size_t(i)].text, book[std::size_t(i)].text);
            QCOMPARE(paper.questions[4].text, book[5].text);
        }
    }

    // Kept as its own kind, read back under its title; its book questions right on two
    // of them leave the book as on practice papers.
    void adaptivePaperIsRecordedAsItsOwnKind()
    {
        QTemporaryDir dir;
        HistoryStore store;
        QVERIFY(store.Open(dir.filePath(QStringLiteral("h.sqlite"))));
        qint64 id = 0;
        const Paper missed = SeededPaper(ExamType::Volume, 11);
        QVERIFY(store.Record(AnsweredOnly(MadeHandIn(missed, {0}, Day(1)), {0}), &id));
        for (int round = 0; round < 2; ++round) {
            std::vector<Question> book;
            for (const BookEntry& e : store.Book(QStringLiteral("小明")))
                book.push_back(e.question);
            QCOMPARE(book.size(), std::size_t(1));
            CrtRandom random(3 + round);
            const Paper paper =
                BuildAdaptivePaper(book, store.Mastery(QStringLiteral("小明")), random);
            QCOMPARE(paper.questions[0].text, missed.questions[0].text);
            QVERIFY(store.Record(AnsweredOnly(MadeHandIn(paper, {}, Day(2 + round)), {0}), &id));
            const auto stored = store.LoadPaper(id);
            QVERIFY(stored.has_value());
            QCOMPARE(stored->kind, kAdaptiveKind);
            QCOMPARE(stored->paper.title(), QStringLiteral("智能练习"));
            QCOMPARE(PaperKindName(stored->kind), QStringLiteral("智能练习"));
        }
        QCOMPARE(store.BookCount(QStringLiteral("小明")), 0);
    }
};

QTEST_GUILESS_MAIN(TestMastery)
#include "tst_mastery.moc"

#include "HistoryTestSupport.h"
#include "history/AdaptivePaper.h"
#include "history/HistorySchema.h"
#include "history/Mastery.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <QTemporaryDir>
#include <QTest>

#include <map>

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

// Paper n of a scripted history: weight and area questions by turns (few forms, so
// skills recur across papers), with two wrong, one only blanks typed (the ideographic
// space is no answer) and the last eight left empty.
HandIn ScriptHandIn(int n, const QDateTime& when, const QString& pupil)
{
    const Paper paper = SeededPaper(n % 2 ? ExamType::Weight : ExamType::Area, unsigned(n));
    std::set<int> answered;
    for (int slot = 0; slot < 12; ++slot)
        answered.insert(slot);
    HandIn h = AnsweredOnly(MadeHandIn(paper, {n % 3, 4 + n % 5}, when, 1, pupil), answered);
    h.typed[11].fill(QStringLiteral("　"));
    h.marking = MarkPaper(paper, h.typed);
    return h;
}

// Every field of every skill's row, for a message that names the skill.
QString MasteryDifference(const std::vector<SkillMastery>& kept,
                          const std::vector<SkillMastery>& counted)
{
    if (kept.size() != counted.size())
        return QStringLiteral("%1 rows, not %2").arg(kept.size()).arg(counted.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const SkillMastery& a = kept[i];
        const SkillMastery& b = counted[i];
        if (a.skill != b.skill || a.state != b.state || a.answered != b.answered ||
            a.right != b.right || a.lastSeen != b.lastSeen || a.lastWrong != b.lastWrong)
            return QStringLiteral("%1: kept %2 %3/%4 seen %5 wrong %6, counted %7 %8/%9 seen %10"
                                  " wrong %11")
                .arg(SkillList()[i].name)
                .arg(int(a.state))
                .arg(a.right)
                .arg(a.answered)
                .arg(a.lastSeen)
                .arg(a.lastWrong)
                .arg(int(b.state))
                .arg(b.right)
                .arg(b.answered)
                .arg(b.lastSeen)
                .arg(b.lastWrong);
    }
    return {};
}

// The book's questions as "智能练习" is given them.
std::vector<Question> AdaptiveBook(HistoryStore& store, const QString& pupil)
{
    std::vector<Question> book;
    for (const BookEntry& entry : store.Book(pupil, 2 * kQuestionsPerPaper))
        book.push_back(entry.question);
    return book;
}

QStringList AdaptiveTexts(const std::vector<SkillMastery>& mastery,
                          const std::vector<Question>& book, unsigned seed)
{
    CrtRandom random(seed);
    QStringList texts;
    for (const Question& q : BuildAdaptivePaper(book, mastery, random).questions)
        texts << q.text;
    return texts;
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

    // The sums kept at each change give what every answer gives, step by step through a
    // script: "hN@D" paper N handed in on day D, "sN@D" a paper of one skill (two wrong
    // near its end when N is odd), "cN" its correction, "xN" its record deleted, "oN@D"
    // paper N of another pupil, "e" the pupil's history emptied.
    void keptMasteryIsEveryAnswersMastery_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("hand-ins in time order") << "h1@1 h2@2 h3@3 h4@4 h5@5 h6@6";
        QTest::newRow("corrections do not count") << "h1@1 c1 h2@2 c2 c1 h3@3 c3";
        QTest::newRow("a hand-in dated before the latest") << "h1@5 h2@6 h3@1 h4@3 h5@2";
        QTest::newRow("hand-ins at the same moment") << "h1@2 h3@2 h5@2 h7@1 h9@2";
        QTest::newRow("the latest record deleted") << "h1@1 h2@2 h3@3 h4@4 x4 h5@5 x5";
        QTest::newRow("an old record deleted") << "h1@1 h3@2 h5@3 h7@4 h9@5 h11@6 h13@7 x1 x3";
        QTest::newRow("every record deleted") << "h1@1 h2@2 c2 h3@3 x2 x1 x3 h4@4";
        QTest::newRow("an emptied history, another pupil's kept") << "h1@1 o2@1 h3@2 e o4@3 h5@4";
        QTest::newRow("papers of the latest answers deleted") << "s1@1 s2@2 s3@3 x3 x2 x1";
        QTest::newRow("a late hand-in while few latest are kept") << "s1@1 s2@2 s4@3 x4 s10@1 x2";
        QTest::newRow("the latest wrong deleted, the one before among the latest")
            << "s4@1 s1@2 s3@3 x3";
        QTest::newRow("the latest wrong deleted, the one before long ago")
            << "s3@1 s1@2 s2@3 s4@4 x1";
    }
    void keptMasteryIsEveryAnswersMastery()
    {
        QFETCH(QString, script);
        QTemporaryDir dir;
        HistoryStore store;
        QVERIFY(store.Open(dir.filePath(QStringLiteral("h.sqlite"))));
        const QString pupil = QStringLiteral("小明"), other = QStringLiteral("小红");
        struct Kept
        {
            HandIn first;
            qint64 id = 0;
            int handIns = 1;
        };
        std::map<int, Kept> papers; // by N
        for (const QString& step : script.split(u' ')) {
            const QStringList parts = step.mid(1).split(u'@');
            const int n = parts[0].toInt();
            switch (step[0].toLatin1()) {
            case 'h':
            case 's':
            case 'o': {
                const QDateTime when = Day(parts[1].toInt(), 8 + n % 10);
                const HandIn h =
                    step[0] == u's'
                        ? MadeHandIn(OneSkillPaper(SkillIndexOf(ExamType::Weight, 1), unsigned(n)),
                                     n % 2 ? std::set<int>{16, 18} : std::set<int>{}, when)
                        : ScriptHandIn(n, when, step[0] == u'h' ? pupil : other);
                qint64 id = 0;
                QVERIFY2(store.Record(h, &id), qPrintable(step));
                papers[n] = {h, id, 1};
                break;
            }
            case 'c': {
                Kept& kept = papers.at(n);
                const HandIn correction =
                    MadeHandIn(kept.first.paper, {}, kept.first.when.addSecs(600), ++kept.handIns);
                QVERIFY2(store.Record(correction, &kept.id), qPrintable(step));
                break;
            }
            case 'x':
                QVERIFY2(store.DeletePaper(papers.at(n).id), qPrintable(step));
                break;
            case 'e':
                QVERIFY(store.DeletePupil(pupil));
                break;
            default:
                QFAIL(qPrintable(step));
            }
            for (const QString& who : {pupil, other}) {
                const auto counted = ComputeMastery(store.SkillAnswers(who));
                const QString difference = MasteryDifference(store.Mastery(who), counted);
                QVERIFY2(difference.isEmpty(), qPrintable(step + u' ' + who + u' ' + difference));
            }
        }
        // The paper dealt for the pupil is the one every answer would deal.
        const std::vector<Question> book = AdaptiveBook(store, pupil);
        for (unsigned seed : {1u, 29u, 4242u})
            QCOMPARE(AdaptiveTexts(store.Mastery(pupil), book, seed),
                     AdaptiveTexts(ComputeMastery(store.SkillAnswers(pupil)), book, seed));
    }

    // A file of the previous layout gets its sums from the answers it holds: the same
    // mastery, and the same paper dealt, as before the upgrade.
    void migratesToKeptMastery()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("h.sqlite"));
        const QString pupil = QStringLiteral("小明");
        std::vector<SkillMastery> before;
        QStringList paperBefore;
        {
            HistoryStore store;
            QVERIFY(store.Open(path));
            qint64 id = 0;
            for (int n = 1; n <= 9; ++n)
                QVERIFY(store.Record(ScriptHandIn(n, Day(n % 4 + 1, 8 + n), pupil), &id));
            QVERIFY(store.Record(ScriptHandIn(10, Day(2), QStringLiteral("小红")), &id));
            before = ComputeMastery(store.SkillAnswers(pupil));
            const std::vector<Question> book = AdaptiveBook(store, pupil);
            paperBefore = AdaptiveTexts(before, book, 7);
        }
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // What the later steps add taken away again: the file as version 5 had it.
            for (const QString& statement :
                 {QStringLiteral("DROP TABLE skill_summary"),
                  QStringLiteral("DROP TABLE skill_recent"),
                  QStringLiteral("DROP TABLE chosen_practice"), QStringLiteral("DROP TABLE outbox"),
                  QStringLiteral("DROP TABLE drills"), QStringLiteral("DROP TABLE drill_questions"),
                  QStringLiteral("ALTER TABLE papers DROP COLUMN uid"),
                  QStringLiteral("PRAGMA user_version = 5")})
                QVERIFY2(q.exec(statement), qPrintable(statement));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("old"));
        HistoryStore store;
        QVERIFY(store.Open(path));
        QVERIFY(std::any_of(before.begin(), before.end(),
                            [](const SkillMastery& row) { return row.answered > 4; }));
        const QString difference = MasteryDifference(store.Mastery(pupil), before);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        const std::vector<Question> book = AdaptiveBook(store, pupil);
        QCOMPARE(AdaptiveTexts(store.Mastery(pupil), book, 7), paperBefore);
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

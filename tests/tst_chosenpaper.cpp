/*
 * Checks the choosing and dealing of practice papers without a window, then their keeping in the
 * history store. A skill is an index into SkillList(); a ChosenPractice joins such indexes with a
 * whole-numbers rule and an upper limit, where 0 means none. The dealing tests go from the draws
 * that fit those rules to whole papers and to choices that cannot fill one, repeated over several
 * seeds. The storage tests write to a file in a temporary folder and read it back, one of them
 * starting from a file in the older layout.
 */
#include "HistoryTestSupport.h"
#include "history/ChosenPaper.h"
#include "history/HistorySchema.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <map>

// Needed so that these types can stand in the columns of test tables and be fetched from them.
Q_DECLARE_METATYPE(ChosenPractice)
Q_DECLARE_METATYPE(ChosenLevel)

namespace {

// An unknown name stops the whole program, so a misspelt row cannot quietly test another skill.
// qFatal does not come back, hence no return after it.
int SkillNamed(const QString& name)
{
    for (std::size_t i = 0; i < SkillList().size(); ++i)
        if (SkillList()[i].name == name)
            return int(i);
    qFatal("no skill %s", qPrintable(name));
}

// Takes names in any order and sorts the indexes, because the tests search them with binary_search
// and compare them with stored choices.
ChosenPractice Choice(const QStringList& names, bool wholeOnly, int largest)
{
    ChosenPractice choice{{}, wholeOnly, largest};
    for (const QString& name : names)
        choice.skills.push_back(SkillNamed(name));
    std::sort(choice.skills.begin(), choice.skills.end());
    return choice;
}

QStringList Names(const std::vector<int>& skills)
{
    QStringList names;
    for (int skill : skills)
        names << SkillList()[std::size_t(skill)].name;
    return names;
}

// Every number the pupil reads or writes on the question: those in its text and its
// right values as the key prints them.
QStringList NumbersOf(const Question& question)
{
    // A text with "10000平方厘米" gives "10000", and a decimal such as "0.5" stays one entry, so the
    // caller can tell a whole number by the missing point.
    QStringList numbers;
    static const QRegularExpression number(QStringLiteral("[0-9]+(\\.[0-9]+)?"));
    for (const auto& match : number.globalMatch(question.text))
        numbers << match.captured();
    for (int k = 0; k < question.boxCount; ++k)
        numbers << DecimalText(question.answer[std::size_t(k)]);
    return numbers;
}

// The folder is removed together with this object. Declare it before the HistoryStore that opens
// the file, so that the store is destroyed first and the folder after it.
struct TempStore
{
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("history.sqlite")); }
};

} // namespace

class TestChosenPaper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formDrawsAgreeWithTheQuestions_data();
    void formDrawsAgreeWithTheQuestions();
    void dealsOnlyWhatWasChosen_data();
    void dealsOnlyWhatWasChosen();
    void saysWhatCannotBeDealt_data();
    void saysWhatCannotBeDealt();
    void readyLevelsTickWhatTheySay_data();
    void readyLevelsTickWhatTheySay();
    void choiceIsKeptPerPupil();
    void paperIsKeptAsItsOwnKind();
    void migratesFromTheLastLayout();
};

void TestChosenPaper::formDrawsAgreeWithTheQuestions_data()
{
    QTest::addColumn<bool>("wholeOnly");
    QTest::addColumn<int>("largest");
    QTest::newRow("whole, any size") << true << 0;
    QTest::newRow("decimals, up to 100") << false << 100;
    QTest::newRow("whole, up to 1000") << true << 1000;
}

// The draws worked out from each form's number rule are exactly those whose built
// question keeps to the numbers, one for each different question.
void TestChosenPaper::formDrawsAgreeWithTheQuestions()
{
    QFETCH(bool, wholeOnly);
    QFETCH(int, largest);
    // Goes through every form and every value a draw can take, 0 to kCrtRandMax, builds the
    // question and keeps its text if the numbers fit. This slow set is the measure for
    // FormDrawsWithin. Texts are compared and not draws, because different draws may build the
    // same question.
    for (const PaperKindRow& kind : PaperKinds()) {
        for (int form = 0; form < kind.formCount; ++form) {
            QSet<QString> within;
            for (int draw = 0; draw <= kCrtRandMax; ++draw) {
                const Question question = BuildQuestion(kind.type, form, draw);
                if (QuestionWithin(question, wholeOnly, largest))
                    within.insert(question.text);
            }
            QSet<QString> listed;
            for (int draw : FormDrawsWithin(kind.type, form, wholeOnly, largest))
                listed.insert(BuildQuestion(kind.type, form, draw).text);
            // Equal counts mean that no two listed draws build the same question; the set alone
            // would hide such a repeat.
            QCOMPARE(qsizetype(FormDrawsWithin(kind.type, form, wholeOnly, largest).size()),
                     listed.size());
            QVERIFY2(listed == within,
                     qPrintable(QString::fromUtf16(kind.shortName) + QString::number(form)));
        }
    }
}

// The even column is false where a skill may run short. In the last row 吨→千克 and 千克→克 have one
// question each, while twenty questions over six skills would ask three or four of each. Together
// the six still have 47, enough for a paper.
void TestChosenPaper::dealsOnlyWhatWasChosen_data()
{
    QTest::addColumn<ChosenPractice>("choice");
    QTest::addColumn<bool>("even"); // every skill has questions enough for an even share
    QTest::newRow("basic level") << ChosenLevelPractice(ChosenLevel::Basic) << true;
    QTest::newRow("advanced level") << ChosenLevelPractice(ChosenLevel::Advanced) << true;
    QTest::newRow("complete level") << ChosenLevelPractice(ChosenLevel::Complete) << true;
    QTest::newRow("one skill, whole, up to 1000")
        << Choice({QStringLiteral("米→分米")}, true, 1000) << true;
    QTest::newRow("area, decimals, up to 100")
        << Choice({QStringLiteral("平方米→平方分米"), QStringLiteral("平方分米→平方厘米"),
                   QStringLiteral("平方厘米→平方米"), QStringLiteral("公顷→平方千米")},
                  false, 100)
        << false;
    // Rare within the numbers: 1000 of 100000 kilometres' draws are whole, fewer below 10000.
    QTest::newRow("rare forms, whole, up to 10000")
        << Choice({QStringLiteral("千米→米"), QStringLiteral("米→千米"), QStringLiteral("克→千克"),
                   QStringLiteral("角→元")},
                  true, 10000)
        << true;
    // Up to 1000: ten of 元→角, ten of 角→分, twenty of 角→元, five of 分→元, one each of
    // 吨→千克 and 千克→克, none of 元→元角分.
    QTest::newRow("money and weight, whole, up to 1000")
        << Choice({QStringLiteral("元→角"), QStringLiteral("角→分"), QStringLiteral("角→元"),
                   QStringLiteral("分→元"), QStringLiteral("元→元角分"), QStringLiteral("吨→千克"),
                   QStringLiteral("千克→克")},
                  true, 1000)
        << false;
}

// Deals each choice with 60 seeds, as a rule might be broken only by some sequences. The texts
// must be filled and different, the skills must be ticked ones and the numbers must keep to the
// rules.
void TestChosenPaper::dealsOnlyWhatWasChosen()
{
    QFETCH(ChosenPractice, choice);
    QFETCH(bool, even);
    for (unsigned seed = 1; seed <= 60; ++seed) {
        CrtRandom random(seed);
        const std::optional<Paper> paper = BuildChosenPaper(choice, random);
        QVERIFY(paper);
        QCOMPARE(paper->title(), QStringLiteral("自选练习"));
        QSet<QString> texts;
        std::map<int, int> perSkill;
        for (const Question& question : paper->questions) {
            QVERIFY2(!question.text.isEmpty(), "every slot filled");
            QVERIFY2(!texts.contains(question.text), qPrintable(question.text));
            texts.insert(question.text);
            const int skill = SkillIndexOf(question);
            QVERIFY2(std::binary_search(choice.skills.begin(), choice.skills.end(), skill),
                     qPrintable(question.text));
            ++perSkill[skill];
            // The answers are held to the limit as well: 5千米 reads small, but its 5000米 would
            // break a limit of 1000.
            for (const QString& number : NumbersOf(question)) {
                if (choice.wholeOnly)
                    QVERIFY2(!number.contains(u'.'), qPrintable(question.text));
                if (choice.largest > 0)
                    QVERIFY2(number.toDouble() <= choice.largest, qPrintable(question.text));
            }
        }
        // The right values, typed, mark the paper full: its grading is the forms'.
        QCOMPARE(MarkPaper(*paper, RightAnswers(*paper)).score, 100);
        const auto [least, most] =
            std::minmax_element(perSkill.begin(), perSkill.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; });
        if (even) {
            // With four skills each gets five questions; with more than twenty, twenty different
            // skills get one each, hence the min.
            QCOMPARE(perSkill.size(), std::min<std::size_t>(choice.skills.size(), 20));
            QVERIFY2(most->second - least->second <= 1, "an even share");
        }
    }
    // The same sequence deals the same paper.
    CrtRandom a(7), b(7);
    QCOMPARE(BuildChosenPaper(choice, a)->questions[19].text,
             BuildChosenPaper(choice, b)->questions[19].text);
}

// Out of reach means that a skill has no fitting question at all. 平方厘米→平方米 has one, so it is not
// listed, yet one question cannot fill a paper and nothing is dealt.
void TestChosenPaper::saysWhatCannotBeDealt_data()
{
    QTest::addColumn<ChosenPractice>("choice");
    QTest::addColumn<bool>("dealt");
    QTest::addColumn<QStringList>("outOfReach");
    QTest::newRow("nothing ticked") << ChosenPractice{} << false << QStringList();
    QTest::newRow("one question only: 10000平方厘米")
        << Choice({QStringLiteral("平方厘米→平方米")}, true, 0) << false << QStringList();
    // A skill with no fitting question does not stop the paper as long as the others can fill it.
    QTest::newRow("money split has no whole question")
        << Choice({QStringLiteral("元→元角分"), QStringLiteral("米→分米")}, true, 0) << true
        << QStringList{QStringLiteral("元→元角分")};
    // One kilometre is already 1000 metres, over the limit of 100.
    QTest::newRow("whole kilometres never below 1000")
        << Choice({QStringLiteral("千米→米")}, true, 100) << false
        << QStringList{QStringLiteral("千米→米")};
    QTest::newRow("up to 10 leaves ten of 元→角")
        << Choice({QStringLiteral("元→角"), QStringLiteral("千克→克")}, true, 10) << false
        << QStringList{QStringLiteral("千克→克")};
}

// The three seeds must agree, since whether a paper can be dealt depends on the choice and not on
// the drawing.
void TestChosenPaper::saysWhatCannotBeDealt()
{
    QFETCH(ChosenPractice, choice);
    QFETCH(bool, dealt);
    QFETCH(QStringList, outOfReach);
    QCOMPARE(Names(SkillsOutOfReach(choice)), outOfReach);
    for (unsigned seed : {1u, 2u, 99u}) {
        CrtRandom random(seed);
        QCOMPARE(BuildChosenPaper(choice, random).has_value(), dealt);
    }
}

// The lists are samples, not the levels' full contents: names in ticked must be there, names in
// notTicked must not, and other names go unchecked.
void TestChosenPaper::readyLevelsTickWhatTheySay_data()
{
    QTest::addColumn<ChosenLevel>("level");
    QTest::addColumn<bool>("wholeOnly");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QStringList>("notTicked");
    QTest::newRow("基础")
        << ChosenLevel::Basic << true
        << QStringList{QStringLiteral("元→角"),       QStringLiteral("千米→米"),
                       QStringLiteral("厘米→分米"),   QStringLiteral("平方千米→公顷"),
                       QStringLiteral("公顷→平方米"), QStringLiteral("立方米→升"),
                       QStringLiteral("升→立方厘米"), QStringLiteral("千克→吨")}
        << QStringList{QStringLiteral("分→元"), QStringLiteral("元→元角分"),
                       QStringLiteral("米→厘米"), QStringLiteral("平方米→平方厘米"),
                       QStringLiteral("立方米→立方厘米")};
    QTest::newRow("提高") << ChosenLevel::Advanced << true
                          << QStringList{QStringLiteral("元→角"), QStringLiteral("分→元"),
                                         QStringLiteral("米→厘米"),
                                         QStringLiteral("平方米→平方厘米"),
                                         QStringLiteral("平方厘米→平方米")}
                          // Its form asks 0.000001 to 0.032768 立方米 only.
                          << QStringList{QStringLiteral("元→元角分"),
                                         QStringLiteral("立方米→立方厘米")};
    QTest::newRow("综合") << ChosenLevel::Complete << false << QStringList() << QStringList();
}

void TestChosenPaper::readyLevelsTickWhatTheySay()
{
    QFETCH(ChosenLevel, level);
    QFETCH(bool, wholeOnly);
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, notTicked);
    const ChosenPractice choice = ChosenLevelPractice(level);
    const QStringList names = Names(choice.skills);
    for (const QString& name : ticked)
        QVERIFY2(names.contains(name), qPrintable(name));
    for (const QString& name : notTicked)
        QVERIFY2(!names.contains(name), qPrintable(name));
    QCOMPARE(choice.wholeOnly, wholeOnly);
    // The ready levels differ in their skills and in the whole-numbers rule, but not in the limit,
    // which stays off.
    QCOMPARE(choice.largest, 0);
    // Nothing a level ticks is out of its reach, and 综合 is every skill.
    QVERIFY(SkillsOutOfReach(choice).empty());
    if (level == ChosenLevel::Complete)
        QCOMPARE(choice.skills.size(), SkillList().size());
}

// The first store closes at the end of its block and the file is opened anew, so the choices
// compared come from the disk. Deleting one pupil must take that pupil's choice along and leave
// the other's.
void TestChosenPaper::choiceIsKeptPerPupil()
{
    TempStore temp;
    const ChosenPractice ming =
        Choice({QStringLiteral("米→分米"), QStringLiteral("元→角")}, true, 100);
    const ChosenPractice hong = ChosenLevelPractice(ChosenLevel::Complete);
    {
        HistoryStore store;
        QVERIFY(store.Open(temp.path()));
        QVERIFY(!store.ChosenPracticeOf(QStringLiteral("小明")));
        QVERIFY(store.KeepChosenPractice(QStringLiteral("小明"),
                                         ChosenLevelPractice(ChosenLevel::Basic)));
        QVERIFY(store.KeepChosenPractice(QStringLiteral("小红"), hong));
        QVERIFY(store.KeepChosenPractice(QStringLiteral("小明"), ming)); // the latest stays
    }
    HistoryStore store;
    QVERIFY(store.Open(temp.path()));
    QCOMPARE(store.ChosenPracticeOf(QStringLiteral("小明")), std::optional(ming));
    QCOMPARE(store.ChosenPracticeOf(QStringLiteral("小红")), std::optional(hong));
    QVERIFY(store.DeletePupil(QStringLiteral("小明")));
    QVERIFY(!store.ChosenPracticeOf(QStringLiteral("小明")));
    QCOMPARE(store.ChosenPracticeOf(QStringLiteral("小红")), std::optional(hong));
    // Kept by name: a name no skill has any more is passed over.
    QCOMPARE(ChosenSkillsFromText(QStringLiteral("米→分米,光年→米,元→角")), ming.skills);
}

// Records two papers, the chosen one with one miss and an area paper with none, so the book must
// hold exactly one question. The order of the rows is not relied on: the kinds are sorted before
// comparing, and the paper to load is picked by its kind.
void TestChosenPaper::paperIsKeptAsItsOwnKind()
{
    TempStore temp;
    HistoryStore store;
    QVERIFY(store.Open(temp.path()));
    CrtRandom random(5);
    const Paper paper = *BuildChosenPaper(ChosenLevelPractice(ChosenLevel::Basic), random);
    qint64 id = 0;
    QVERIFY(store.Record(MadeHandIn(paper, {2}, Day(3)), &id));
    QVERIFY(store.Record(MadeHandIn(SeededPaper(ExamType::Area, 1), {}, Day(4)), &id));
    const std::vector<PaperRow> rows = store.PaperRows(QStringLiteral("小明"));
    QCOMPARE(rows.size(), 2u);
    std::vector<int> kinds{rows[0].kind, rows[1].kind};
    std::sort(kinds.begin(), kinds.end());
    QCOMPARE(kinds, (std::vector<int>{KindOf(ExamType::Area).storageKey, kChosenKind}));
    QCOMPARE(PaperKindName(kChosenKind), QStringLiteral("自选练习"));
    const std::optional<StoredPaper> stored =
        store.LoadPaper(rows[0].kind == kChosenKind ? rows[0].paperId : rows[1].paperId);
    QVERIFY(stored);
    QVERIFY(IsChosenPaper(stored->paper));
    for (std::size_t i = 0; i < paper.questions.size(); ++i)
        QCOMPARE(stored->paper.questions[i].text, paper.questions[i].text);
    // Its miss is in the book like any paper's.
    QCOMPARE(store.BookCount(QStringLiteral("小明")), 1);
}

void TestChosenPaper::migratesFromTheLastLayout()
{
    TempStore temp;
    {
        // A file as the program before this layout left it: version 5, one paper.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
        db.setDatabaseName(temp.path());
        QVERIFY(db.open());
        QSqlQuery q(db);
        // Running steps 1 to 5 on an empty file gives the tables of layout 5 without a copy of
        // them in the test.
        for (int step = 1; step <= 5; ++step)
            for (const QString& statement : HistoryMigrationStep(step))
                QVERIFY2(q.exec(statement), qPrintable(statement));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO papers(id, pupil, kind) VALUES(1, '小明', 2)")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO handins(paper_id, number, at, score,"
                                      " seconds_used, time_limit_on, time_limit_minutes,"
                                      " after_corrections) VALUES(1, 1, 1700000000000, 85, 60,"
                                      " 0, 0, 0)")));
        // Tells the store which layout the file has; a file that never set it reads as version 0,
        // even with tables in it.
        QVERIFY(q.exec(QStringLiteral("PRAGMA user_version = 5")));
        db.close();
    }
    // Stands outside the block because a connection may be removed only once db and q are gone;
    // otherwise Qt warns that it is still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("old"));
    HistoryStore store;
    QVERIFY(store.Open(temp.path()));
    const std::vector<PaperRow> rows = store.PaperRows(QStringLiteral("小明"));
    QCOMPARE(rows.size(), 1u);
    QCOMPARE(rows[0].kind, int(ExamType::Area));
    QCOMPARE(rows[0].firstScore, 85);
    // Keeping a choice and reading it back tests what came with the newer layout, while the rows
    // above show that the old paper survived.
    const ChosenPractice choice = Choice({QStringLiteral("千克→克")}, false, 1000);
    QVERIFY(store.KeepChosenPractice(QStringLiteral("小明"), choice));
    QCOMPARE(store.ChosenPracticeOf(QStringLiteral("小明")), std::optional(choice));
}

QTEST_GUILESS_MAIN(TestChosenPaper)
#include "tst_chosenpaper.moc"

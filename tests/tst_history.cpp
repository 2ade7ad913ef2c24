/*
 * Exercises the history store and its recorder against real SQLite files in temporary folders.
 * Hand-ins built by the helpers go through HistoryStore directly, or through HistoryRecorder when
 * the file is locked, damaged, full, read-only or gone, and are read back through a store. A
 * second raw connection plays another program: it holds locks, prepares old layouts and reads
 * tables behind the store's back. Message boxes are captured in a list, so a test can check what
 * the pupil was told. Order matters throughout: connections are closed before a file's bytes are
 * touched, and locks are released before the waiting hand-ins are expected in the file.
 */
#include "HistoryTestSupport.h"
#include "TestFiles.h"
#include "history/HistoryRecorder.h"
#include "history/HistorySchema.h"
#include "history/PracticePaper.h"
#include "platform/MessageBox.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {
// Message boxes are recorded while a test runs.
struct RecordedBoxes
{
    std::vector<QString> texts;
    MessageBoxHandler previous;
    // The handler captures this object's address, so a RecordedBoxes must stay where it was made.
    // Declare it before the recorder: locals are destroyed in reverse, so a box raised while the
    // recorder shuts down still lands in the list, and only then does the earlier handler return.
    RecordedBoxes()
    {
        previous = SetMessageBoxHandler(
            [this](const MessageBoxRequest& request) { texts.push_back(request.text); });
    }
    ~RecordedBoxes() { SetMessageBoxHandler(previous); }
};

// A second program's connection to the same file.
struct OtherConnection
{
    // Qt keeps connections in a process-wide table by name, and adding a name again replaces the
    // one before. With this fixed name, only one OtherConnection may be alive at a time; that is
    // why the probes below sit in blocks of their own.
    QString name = QStringLiteral("other-program");
    explicit OtherConnection(const QString& path)
    {
        // The handle is a local on purpose: removeDatabase wants no copy of the connection left in
        // use, so the struct keeps the name and looks the connection up each time.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
    }
    bool exec(const QString& statement)
    {
        QSqlQuery q(QSqlDatabase::database(name));
        return q.exec(statement);
    }
    // Closing also gives up a transaction still open. A QSqlQuery made on this connection must be
    // gone first, which holds when it is declared after the OtherConnection.
    ~OtherConnection()
    {
        QSqlDatabase::database(name).close();
        QSqlDatabase::removeDatabase(name);
    }
};

// Counts 小明's papers through a store of its own, closed again on return. A file that won't open
// gives -1, so it can't be mistaken for an empty history.
int CountRows(const QString& path)
{
    HistoryStore store;
    if (!store.Open(path))
        return -1;
    return int(store.PaperRows(QStringLiteral("小明")).size());
}

// One step of a pupil's practice: a hand-in of a paper holding the book's question
// at slot 0, right or wrong there.
struct Step
{
    // True builds the paper from the watched question alone; false deals the ordinary paper again
    // from the same seed. Either way the question sits at slot 0.
    bool practice = false;
    int number = 1; // 1: the paper's first hand-in; later: a correction of the last paper
    bool wrong = false;
};
} // namespace
// Lets Qt Test carry the steps in a data column. The macro specializes a Qt template, so it has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(std::vector<Step>)

class TestHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs these slots in the order declared and finds a test's rows by its name plus
    // _data, so the two must be renamed together.
    void keepsAFirstHandInAndItsCorrection();
    void opensNewFilesAtTheLatestLayout();
    void migratesTheFirstLayout();
    void faultsNeverLoseAPaperOrARecord_data();
    void faultsNeverLoseAPaperOrARecord();
    void bookEntryAndExit_data();
    void bookEntryAndExit();
    void practicePaperHoldsTheBookMostRecentFirst_data();
    void practicePaperHoldsTheBookMostRecentFirst();
    void aPapersMissesComeBackInItsOrder();
    void deletesOnePupilOnly();
    void noHandInIsLostOrMisfiled_data();
    void noHandInIsLostOrMisfiled();
    void aReadOnlyFolderStillShowsTheHistory();
    void keepsADrillApartFromThePapers();
    void aDrillWaitsInLineAndComesBackWhole();
    void migratesTheOutboxLayout();

private:
    // One folder serves the whole run and goes with the test object.
    QTemporaryDir m_dir;
    // Only joins the name to the folder and clears nothing, so a file is fresh just as long as no
    // other test or data row uses the same name.
    QString fresh(const QString& name) { return m_dir.filePath(name); }
};

// Records a paper and its correction, then compares what comes back field by field. Two misses in
// twenty questions at 5 points each make the first score 90; the correction, with none wrong,
// makes 100.
void TestHistory::keepsAFirstHandInAndItsCorrection()
{
    const QString path = fresh(QStringLiteral("basic.sqlite"));
    HistoryStore store;
    QVERIFY(store.Open(path));
    const Paper paper = SeededPaper(ExamType::Currency, 7);
    HandIn first = MadeHandIn(paper, {2, 5}, Day(1));
    first.timeLimitOn = true;
    first.timeLimitMinutes = 10;
    first.typed[2][0] = QStringLiteral("十二"); // what was typed, whatever it is
    // The marking was made from the old typed answers, so it is worked out again after the change.
    // Slot 2 was wrong already, which is why the score stays at 90.
    first.marking = MarkPaper(paper, first.typed);
    qint64 paperId = 0;
    QVERIFY(store.Record(first, &paperId));
    QVERIFY(paperId > 0);
    // Hand-in number 2 goes in with the id that the first Record filled in, and so joins that
    // paper instead of starting a new row.
    HandIn again = MadeHandIn(paper, {}, Day(1, 11), 2);
    QVERIFY(store.Record(again, &paperId));

    const std::vector<PaperRow> rows = store.PaperRows(QStringLiteral("小明"));
    QCOMPARE(rows.size(), 1u);
    QCOMPARE(rows[0].firstScore, 90);
    QCOMPARE(rows[0].correctedScore, std::optional<int>(100));
    QCOMPARE(rows[0].kind, int(ExamType::Currency));
    QCOMPARE(rows[0].firstAt, Day(1));
    QCOMPARE(rows[0].secondsUsed, 95);

    const std::optional<StoredPaper> stored = store.LoadPaper(paperId);
    QVERIFY(stored);
    QCOMPARE(stored->handIns.size(), 2u);
    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        const Question& want = paper.questions[std::size_t(i)];
        const Question& got = stored->paper.questions[std::size_t(i)];
        QCOMPARE(got.text, want.text);
        QCOMPARE(got.form, want.form);
        QCOMPARE(got.boxCount, want.boxCount);
        QCOMPARE(got.type, want.type);
        // Only the boxes the question uses are compared; what the array holds past boxCount isn't
        // part of the check.
        for (int k = 0; k < want.boxCount; ++k)
            QCOMPARE(got.answer[std::size_t(k)], want.answer[std::size_t(k)]);
    }
    const StoredHandIn& h1 = stored->handIns[0];
    QCOMPARE(h1.number, 1);
    QCOMPARE(h1.typed, first.typed);
    QCOMPARE(h1.boxRight, first.marking.boxRight);
    QVERIFY(h1.timeLimitOn);
    QCOMPARE(h1.timeLimitMinutes, 10);
    QVERIFY(!h1.afterCorrections);
    QCOMPARE(stored->handIns[1].number, 2);
    QVERIFY(stored->handIns[1].afterCorrections);
    QCOMPARE(stored->handIns[1].score, 100);
}

// Looks at the file from outside once the store has closed it. Write-ahead logging is a setting
// SQLite keeps in the file itself, so a plain connection that never asked for it still reports
// "wal".
void TestHistory::opensNewFilesAtTheLatestLayout()
{
    const QString path = fresh(QStringLiteral("layout.sqlite"));
    {
        HistoryStore store;
        QVERIFY(store.Open(path));
    }
    OtherConnection other(path);
    QSqlQuery q(QSqlDatabase::database(other.name));
    QVERIFY(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
    QCOMPARE(q.value(0).toInt(), kHistorySchemaVersion);
    QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
}

// Builds a file of the first layout from a saved SQL script, then lets Open upgrade it and checks
// old papers, the mistake book and new records in turn.
void TestHistory::migratesTheFirstLayout()
{
    const QString path = fresh(QStringLiteral("v1.sqlite"));
    {
        OtherConnection fixture(path);
        const QString sql =
            QString::fromUtf8(readFile(QStringLiteral(QUORVALE_FIXTURES "/history_v1.sql")));
        // A fixture that couldn't be read would leave an empty database, and the failure would
        // then show up far from its cause.
        QVERIFY(!sql.isEmpty());
        // The script is run line by line, one statement to a query, so each statement in the
        // fixture must fit on a single line, and a comment must begin at the line's first
        // character.
        for (const QString& line : sql.split(u'\n')) {
            if (!line.trimmed().isEmpty() && !line.startsWith(QStringLiteral("--")))
                QVERIFY2(fixture.exec(line), qPrintable(line));
        }
    }
    HistoryStore store;
    QVERIFY(store.Open(path));
    const std::vector<PaperRow> rows = store.PaperRows(QStringLiteral("小明"));
    QCOMPARE(rows.size(), 2u);
    QCOMPARE(rows[0].firstScore, 95);
    QCOMPARE(rows[0].correctedScore, std::optional<int>(100));
    QCOMPARE(rows[1].kind, int(ExamType::Currency));
    QVERIFY(!rows[1].correctedScore);
    // Each question took its paper's kind; the question missed at a first hand-in is in
    // the book, and nothing else.
    const std::optional<StoredPaper> money = store.LoadPaper(2);
    QVERIFY(money);
    QCOMPARE(money->paper.questions[0].type, ExamType::Currency);
    QCOMPARE(money->paper.questions[0].boxCount, 3);
    QCOMPARE(money->paper.questions[0].answer[2], 4.0);
    const std::vector<BookEntry> book = store.Book(QStringLiteral("小明"));
    QCOMPARE(book.size(), 1u);
    QCOMPARE(book[0].question.text, QStringLiteral("5千米=?米"));
    QCOMPARE(book[0].question.type, ExamType::Length);
    QCOMPARE(store.BookSizes(QStringLiteral("小明")).size(), 1u);
    QCOMPARE(store.BookCount(QStringLiteral("小明")), 1);
    // And it takes new records.
    qint64 id = 0;
    QVERIFY(store.Record(MadeHandIn(SeededPaper(ExamType::Area, 3), {}, Day(5)), &id));
    QCOMPARE(store.PaperRows(QStringLiteral("小明")).size(), 3u);
    // Ids of the papers kept before the upgrade are never handed out again.
    QVERIFY(store.DeletePupil(QStringLiteral("小明")));
    // An ordinary SQLite rowid is the largest one left plus one, so emptying the table would hand
    // old numbers out again. The deleted paper's id is kept here to show that the next one lies
    // beyond it.
    const qint64 last = id;
    QVERIFY(store.Record(MadeHandIn(SeededPaper(ExamType::Area, 4), {}, Day(6)), &id));
    QVERIFY2(id > last, qPrintable(QString::number(id)));
}

// The rows fall into two groups. When the contents are beyond reading, the file is set aside and
// the hand-in is written to a new one; when the file merely can't be written, it is left alone and
// the hand-in waits.
void TestHistory::faultsNeverLoseAPaperOrARecord_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason"); // in the box
    QTest::addColumn<bool>("setAside");  // the file is renamed and a new one started
    QTest::newRow("locked by another connection")
        << QStringLiteral("locked") << QStringLiteral("占用") << false;
    QTest::newRow("read-only file")
        << QStringLiteral("readonly") << QStringLiteral("只读") << false;
    QTest::newRow("corrupt bytes") << QStringLiteral("corrupt") << QStringLiteral("损坏") << true;
    QTest::newRow("not a database") << QStringLiteral("notadb") << QStringLiteral("损坏") << true;
    QTest::newRow("full disk") << QStringLiteral("full") << QStringLiteral("磁盘已满") << false;
    QTest::newRow("a folder in its place")
        << QStringLiteral("folder") << QStringLiteral("文件夹") << false;
}

// Stores one paper, brings on the fault, then gives a recorder a first hand-in and its correction.
// It checks the return value, the single box, how many hand-ins wait and the bytes on disk, and
// last whether the earlier paper survived.
void TestHistory::faultsNeverLoseAPaperOrARecord()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    QFETCH(bool, setAside);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quorvale/history.sqlite"));
    QDir().mkpath(dir.filePath(QStringLiteral("quorvale")));
    // A history of one paper, as the pupil left it yesterday.
    {
        HistoryStore store;
        QVERIFY(store.Open(path));
        qint64 id = 0;
        QVERIFY(store.Record(MadeHandIn(SeededPaper(ExamType::Length, 1), {0}, Day(1)), &id));
    }
    HistoryStore::Options options;
    // The lock is held for the whole attempt, so a longer wait would only slow the test.
    options.busyTimeoutMs = 20;
    std::unique_ptr<OtherConnection> other;
    bool immutable = false;
    if (fault == u"locked") {
        other = std::make_unique<OtherConnection>(path);
        // The transaction stays open as long as this connection does, up to the ROLLBACK further
        // down, so the recorder's writes meet the lock every time.
        QVERIFY(other->exec(QStringLiteral("BEGIN EXCLUSIVE")));
    } else if (fault == u"readonly") {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        // The owner's bits do not stop root; an immutable file does, where the file
        // system has the flag, else the read-only connection stands in.
        if (geteuid() == 0)
            immutable =
                QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
        options.readOnly = geteuid() == 0 && !immutable;
    } else if (fault == u"corrupt") {
        QFile file(path);
        // Opened for reading as well as writing, because Qt empties a file opened for writing
        // alone.
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Makes sure there is something behind the first 4096 bytes to spoil. Those are left as
        // they are, so the file still starts with SQLite's header, unlike the next case, where the
        // header itself is wrong.
        QVERIFY(file.size() > 8192);
        file.seek(4096); // the pages after the first, where the tables are
        file.write(QByteArray(int(file.size() - 4096), '\xAB'));
    } else if (fault == u"notadb") {
        QFile::remove(path);
        // The text must not be empty: SQLite takes a file of no bytes for a new database. 20 bytes
        // repeated 300 times give 6000, well past the header it looks for.
        writeFile(path, QByteArray("scores: 95, 100, 80\n").repeated(300));
    } else if (fault == u"full") {
        OtherConnection probe(path);
        QSqlQuery q(QSqlDatabase::database(probe.name));
        QVERIFY(q.exec(QStringLiteral("PRAGMA page_count")) && q.next());
        // SQLite's page limit belongs to a connection and isn't stored in the file, so setting it
        // on the probe would do nothing for the recorder; it travels in the options instead.
        options.maxPageCount = q.value(0).toLongLong(); // not one page more
    } else if (fault == u"folder") {
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
    }
    // Taken after the fault was brought on, so for the damaged files the later comparisons are
    // with the damaged bytes, not with yesterday's good ones. A folder has no bytes to read.
    const QByteArray before = fault == u"folder" ? QByteArray() : readFile(path);

    RecordedBoxes boxes;
    {
        HistoryRecorder recorder(path, options);
        const Paper paper = SeededPaper(ExamType::Weight, 2);
        HandIn handIn = MadeHandIn(paper, {1}, Day(2));
        if (fault == u"full") // more than the pages left hold
            handIn.typed[1][0] = QString(3000, u'9');
        const bool written = recorder.Record(handIn);
        // Record is true only when the hand-in reached a file, which here happens just in the rows
        // where a new file was started.
        QCOMPARE(written, setAside);
        QCOMPARE(boxes.texts.size(), 1u);
        QVERIFY2(boxes.texts[0].contains(reason), qPrintable(boxes.texts[0]));
        // Once per run: the next hand-in says nothing more.
        recorder.Record(MadeHandIn(paper, {}, Day(2, 11), 2));
        QCOMPARE(boxes.texts.size(), 1u);

        if (setAside) {
            // The damaged file kept as it was, and the history goes on in a new one.
            const QStringList kept = QDir(dir.filePath(QStringLiteral("quorvale")))
                                         .entryList({QStringLiteral("history.sqlite.corrupt-*")});
            // One file, although two hand-ins were recorded: the second went to the new history
            // and set nothing aside again.
            QCOMPARE(kept.size(), 1);
            QVERIFY(kept[0].contains(QRegularExpression(QStringLiteral("corrupt-\\d{8}-\\d{6}$"))));
            QCOMPARE(readFile(dir.filePath(QStringLiteral("quorvale/") + kept[0])), before);
            QCOMPARE(recorder.pendingCount(), 0u);
        } else {
            QCOMPARE(recorder.pendingCount(), 2u); // waiting, not lost
            if (fault != u"folder")
                QCOMPARE(readFile(path), before);
        }

        // The fault goes away: what waited is written with the next hand-in.
        if (fault == u"locked") {
            QVERIFY(other->exec(QStringLiteral("ROLLBACK")));
            QVERIFY(recorder.Record(MadeHandIn(SeededPaper(ExamType::Area, 3), {}, Day(3))));
            QCOMPARE(recorder.pendingCount(), 0u);
            HistoryStore* store = recorder.Store();
            const std::vector<PaperRow> rows = store->PaperRows(QStringLiteral("小明"));
            // Four hand-ins make three papers: yesterday's, the one that waited, and today's. The
            // 100 in the middle row shows that the waiting correction found its own paper once
            // both were written.
            QCOMPARE(rows.size(), 3u);
            QCOMPARE(rows[1].correctedScore, std::optional<int>(100));
        }
    }
    // The flag has to come off before the temporary folder is removed, since an immutable file
    // can't be deleted. The recorder's block has ended by now.
    if (immutable)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    // Only these two faults leave yesterday's file in place and unexamined: the lock row has
    // already counted its papers, and the others replaced or spoiled the file. Without root the
    // file is still read-only here, so Open has to manage with that.
    if (fault == u"readonly" || fault == u"full")
        QCOMPARE(CountRows(path), 1); // yesterday's paper is still there
}

// The rules in rows: a question enters by a miss at a first hand-in, and leaves after being right
// at the first hand-in of two practice papers. Corrections and ordinary papers count neither way.
void TestHistory::bookEntryAndExit_data()
{
    QTest::addColumn<std::vector<Step>>("steps");
    QTest::addColumn<bool>("inBook");
    const Step missed{false, 1, true};
    QTest::newRow("wrong at a first hand-in") << std::vector<Step>{missed} << true;
    QTest::newRow("wrong only in a correction")
        << std::vector<Step>{{false, 1, false}, {false, 2, true}} << false;
    QTest::newRow("right once in a practice paper")
        << std::vector<Step>{missed, {true, 1, false}} << true;
    QTest::newRow("right in two practice papers")
        << std::vector<Step>{missed, {true, 1, false}, {true, 1, false}} << false;
    // The last step is number 2, a correction of the same practice paper, so only one of the two
    // right answers needed has been given and the question stays.
    QTest::newRow("right twice on one practice paper (its correction)")
        << std::vector<Step>{missed, {true, 1, false}, {true, 2, false}} << true;
    QTest::newRow("right on ordinary papers does not count")
        << std::vector<Step>{missed, {false, 1, false}, {false, 1, false}} << true;
    QTest::newRow("wrong again on practice, then right twice")
        << std::vector<Step>{missed, {true, 1, true}, {true, 1, false}, {true, 1, false}} << false;
    // Leaving is not for good: the final miss puts the question back.
    QTest::newRow("missed again after leaving")
        << std::vector<Step>{missed, {true, 1, false}, {true, 1, false}, missed} << true;
}

// Plays the steps in turn on one store, then looks for the watched question in the book.
void TestHistory::bookEntryAndExit()
{
    QFETCH(std::vector<Step>, steps);
    QFETCH(bool, inBook);
    HistoryStore store;
    // The row's name is part of the file name, so no row starts with another's book.
    QVERIFY(store.Open(
        fresh(QStringLiteral("book-%1.sqlite").arg(QString::fromUtf8(QTest::currentDataTag())))));
    const Paper ordinary = SeededPaper(ExamType::Volume, 11);
    const Question watched = ordinary.questions[0];
    CrtRandom random(12);
    // Lives outside the loop so that a step with number 2 corrects the paper recorded just before
    // it.
    qint64 paperId = 0;
    int day = 1;
    for (const Step& step : steps) {
        Paper paper = step.practice ? BuildPracticePaper({watched}, random)
                                    : SeededPaper(ExamType::Volume, 11);
        const std::set<int> wrong = step.wrong ? std::set<int>{0} : std::set<int>{};
        // Slot 0 alone is named as answered, since the watched question is there in both kinds of
        // paper. Each step gets a later day, so the store sees them in order.
        QVERIFY(store.Record(AnsweredOnly(MadeHandIn(paper, wrong, Day(day++), step.number), {0}),
                             &paperId));
    }
    const std::vector<BookEntry> book = store.Book(QStringLiteral("小明"));
    const bool found = std::any_of(book.begin(), book.end(), [&](const BookEntry& e) {
        return e.question.text == watched.text && e.question.answer == watched.answer;
    });
    QCOMPARE(found, inBook);
    // The same question is in the book once, whatever happened to it.
    QVERIFY(std::count_if(book.begin(), book.end(), [&](const BookEntry& e) {
                // Compares the text alone, which is looser than the search above, so a second
                // entry with the same text but another answer would be caught too.
                return e.question.text == watched.text;
            }) <= 1);
    const std::vector<BookSize> sizes = store.BookSizes(QStringLiteral("小明"));
    // The curve's last point must agree with the book as it stands; a curve without points counts
    // as size 0.
    QCOMPARE(sizes.empty() ? 0 : sizes.back().size, int(book.size()));
}

void TestHistory::practicePaperHoldsTheBookMostRecentFirst_data()
{
    QTest::addColumn<int>("missed"); // questions missed, one a day, one per paper
    QTest::newRow("more than a paper holds") << 25;
    QTest::newRow("exactly twenty") << 20;
    QTest::newRow("three: the rest of the same forms") << 3;
    QTest::newRow("one") << 1;
}

// Fills the book with one miss per paper, then checks that the practice paper opens with the
// book's questions, latest first, and is topped up with new ones modelled on them.
void TestHistory::practicePaperHoldsTheBookMostRecentFirst()
{
    QFETCH(int, missed);
    HistoryStore store;
    QVERIFY(store.Open(fresh(QStringLiteral("practice-%1.sqlite").arg(missed))));
    // Question i of the kind i % 5, missed on day i; the money papers give their
    // three-box question where they have one.
    std::vector<Question> expected;
    for (int i = 0; i < missed; ++i) {
        const Paper paper = SeededPaper(ExamType(i % kExamTypeCount), unsigned(100 + i));
        // Slot 0 is used unless a three-box question turns up; with several, the last one wins.
        int slot = 0;
        for (int s = 0; s < kQuestionsPerPaper; ++s) {
            if (paper.questions[std::size_t(s)].boxCount == 3)
                slot = s;
        }
        qint64 id = 0;
        // Days climb with i as long as a row misses at most 28 questions, which the expected order
        // relies on: i = 24, the largest here, gives Day(25, 8).
        QVERIFY(store.Record(
            AnsweredOnly(MadeHandIn(paper, {slot}, Day(1 + i % 28, 8 + i / 28)), {slot}), &id));
        // Put in at the front, so the list ends up latest first, as the book is expected to be.
        expected.insert(expected.begin(), paper.questions[std::size_t(slot)]);
    }
    std::vector<Question> book;
    // The limit cuts from the old end: of 25 misses the latest 20 come back and the first five
    // days' are left out.
    for (const BookEntry& e : store.Book(QStringLiteral("小明"), kQuestionsPerPaper))
        book.push_back(e.question);
    CrtRandom random(5);
    const Paper practice = BuildPracticePaper(book, random);
    QCOMPARE(practice.title(), QStringLiteral("错题练习"));
    const int fromBook = std::min(missed, kQuestionsPerPaper);
    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        const Question& got = practice.questions[std::size_t(i)];
        // Past the book's questions the models repeat in turn. With three missed, slots 0 to 2 are
        // the book's own, slot 3 follows model 0, slot 4 model 1, and slot 19 model (19 - 3) % 3 =
        // 1.
        const Question& model = expected[std::size_t(i < fromBook ? i : (i - fromBook) % fromBook)];
        QCOMPARE(got.type, model.type);
        QCOMPARE(got.form, model.form);
        QCOMPARE(got.boxCount, model.boxCount);
        // Text and answer must match only for the book's own questions. The filler shares type,
        // form and number of boxes with its model, and its text is merely required not to be
        // empty.
        if (i < fromBook) {
            QCOMPARE(got.text, model.text);
            QCOMPARE(got.answer, model.answer);
        }
        QVERIFY(!got.text.isEmpty());
    }
}

void TestHistory::aPapersMissesComeBackInItsOrder()
{
    // A question already in the book, missed again on a later paper, takes its place
    // among that paper's misses, not ahead of them.
    HistoryStore store;
    QVERIFY(store.Open(fresh(QStringLiteral("order.sqlite"))));
    const Paper first = SeededPaper(ExamType::Length, 40);
    Paper second = SeededPaper(ExamType::Length, 41);
    // Plants the question missed on day 1 at slot 3 of the later paper. After day 2 the book must
    // read slots 1, 3, 5: three entries, with the old one moved rather than repeated.
    second.questions[3] = first.questions[0];
    qint64 id = 0;
    QVERIFY(store.Record(MadeHandIn(first, {0}, Day(1)), &id));
    QVERIFY(store.Record(MadeHandIn(second, {1, 3, 5}, Day(2)), &id));
    QStringList texts;
    for (const BookEntry& e : store.Book(QStringLiteral("小明")))
        texts << e.question.text;
    QCOMPARE(texts, QStringList({second.questions[1].text, second.questions[3].text,
                                 second.questions[5].text}));
}

// Gives two pupils a paper with one miss each and deletes one of them; the other's paper and book
// entry must both remain.
void TestHistory::deletesOnePupilOnly()
{
    HistoryStore store;
    QVERIFY(store.Open(fresh(QStringLiteral("delete.sqlite"))));
    qint64 id = 0;
    QVERIFY(store.Record(MadeHandIn(SeededPaper(ExamType::Area, 1), {1}, Day(1)), &id));
    QVERIFY(store.Record(
        MadeHandIn(SeededPaper(ExamType::Area, 2), {1}, Day(2), 1, QStringLiteral("小红")), &id));
    QCOMPARE(store.Pupils(), QStringList({QStringLiteral("小明"), QStringLiteral("小红")}));
    QVERIFY(store.DeletePupil(QStringLiteral("小明")));
    QCOMPARE(store.Pupils(), QStringList{QStringLiteral("小红")});
    QCOMPARE(store.BookCount(QStringLiteral("小明")), 0);
    QCOMPARE(store.BookCount(QStringLiteral("小红")), 1);
    QCOMPARE(store.PaperRows(QStringLiteral("小红")).size(), 1u);
}

// Writes garbage over the first page of a table, as a bad sector would.
static void DamageTable(const QString& path, const QString& table)
{
    // A QVERIFY that fails in this helper returns from the helper only; the test is marked as
    // failed but its own lines go on.
    qint64 page = 0, pageSize = 0;
    {
        // The probe must be closed before the bytes are overwritten. The last connection to close
        // folds the write-ahead log into the file, so no newer copy of the page is left to hide
        // the damage.
        OtherConnection probe(path);
        QSqlQuery q(QSqlDatabase::database(probe.name));
        QVERIFY(q.exec(QStringLiteral("PRAGMA page_size")) && q.next());
        pageSize = q.value(0).toLongLong();
        QVERIFY(q.exec(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'")
                           .arg(table)) &&
                q.next());
        page = q.value(0).toLongLong();
        q.finish();
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // SQLite numbers pages from 1, so page 5 at 4096 bytes a page starts at byte 16384. Exactly
    // one page is overwritten and the file keeps its length.
    QVERIFY(file.seek((page - 1) * pageSize));
    file.write(QByteArray(int(pageSize), '\xAB'));
}

void TestHistory::noHandInIsLostOrMisfiled_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("kept");     // 小明's papers in the file at the end
    QTest::addColumn<QString>("told"); // in the one box shown; empty: none
    // The first paper was deleted, so its correction has nowhere to go and is dropped; the three
    // kept are the new papers.
    QTest::newRow("a deleted paper's correction, then three hand-ins")
        << QStringLiteral("deleted") << 3 << QStringLiteral("删除");
    QTest::newRow("a second copy deletes, then deals a paper of its own")
        << QStringLiteral("second copy") << 3 << QStringLiteral("删除");
    QTest::newRow("a lock through three hand-ins, then released")
        << QStringLiteral("lock released") << 3 << QStringLiteral("占用");
    QTest::newRow("a lock through three hand-ins and the close")
        << QStringLiteral("lock at close") << 3 << QStringLiteral("下次启动");
    // Two means that the paper from before the damage is still there beside the new one.
    QTest::newRow("a damaged page read, then a hand-in")
        << QStringLiteral("damaged read") << 2 << QString();
    QTest::newRow("the file deleted while open")
        << QStringLiteral("vanished") << 3 << QStringLiteral("不见了");
}

// Brings on one fault, then hands in a correction of the first paper, where there was one, and new
// papers after it. Once the recorder is closed, a plain store counts what reached the file and
// whether anything was filed under the wrong paper.
void TestHistory::noHandInIsLostOrMisfiled()
{
    QFETCH(QString, fault);
    QFETCH(int, kept);
    QFETCH(QString, told);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    const QString ming = QStringLiteral("小明");
    const Paper paper = SeededPaper(ExamType::Length, 1);
    if (fault == u"damaged read") {
        HistoryStore store; // a paper with a miss: the book's curve has a page of its own
        QVERIFY(store.Open(path));
        qint64 id = 0;
        QVERIFY(store.Record(MadeHandIn(paper, {0}, Day(1)), &id));
        // Closed by hand, since the store would otherwise still have the file open while its page
        // is overwritten.
        store.Close();
        DamageTable(path, QStringLiteral("book_sizes"));
    }
    HistoryStore::Options options;
    options.busyTimeoutMs = 20;
    RecordedBoxes boxes;
    // Held by pointer so that it can be destroyed partway through, before the next start is played
    // and the file is read.
    auto recorder = std::make_unique<HistoryRecorder>(path, options);
    std::unique_ptr<OtherConnection> other;
    qint64 firstId = 0;
    // Only these rows need a paper from before the fault. firstId stays 0 in the others, and that
    // later tells them to skip the correction.
    if (fault == u"deleted" || fault == u"second copy" || fault == u"vanished") {
        QVERIFY(recorder->Record(MadeHandIn(paper, {0}, Day(1))));
        firstId = recorder->Store()->PaperRows(ming).at(0).paperId;
    }
    if (fault == u"deleted") {
        QVERIFY(recorder->Store()->DeletePupil(ming)); // as "删除记录" does
    } else if (fault == u"second copy") {
        // A second recorder on the same file while the first is still open. It is gone at the end
        // of this branch, so the first goes on without having been told of the deletion.
        HistoryRecorder copy(path, options);
        QVERIFY(copy.Store()->DeletePupil(ming));
        QVERIFY(copy.Record(
            MadeHandIn(SeededPaper(ExamType::Area, 5), {}, Day(1, 12), 1, QStringLiteral("小红"))));
        const std::vector<PaperRow> hers = copy.Store()->PaperRows(QStringLiteral("小红"));
        QCOMPARE(hers.size(), 1u);
        // If the id were given out again, the first copy's correction, still aimed at that id,
        // would be written to 小红's paper.
        QVERIFY(hers[0].paperId > firstId); // never the id of a paper removed
    } else if (fault == u"vanished") {
        // On Unix a file removed while open can still be written through the old handle, and those
        // writes vanish when it closes. The recorder has to notice that the name is gone.
        QVERIFY(QFile::remove(path));
    } else if (fault.startsWith(u"lock")) {
        other = std::make_unique<OtherConnection>(path);
        QVERIFY(other->exec(QStringLiteral("BEGIN EXCLUSIVE")));
    } else if (fault == u"damaged read") {
        HistoryStore* store = recorder->Store(false);
        QVERIFY(store != nullptr);
        // The result doesn't matter; the call is there to run into the damage and leave the fault
        // set before the next hand-in.
        store->BookSizes(ming); // fails on the damaged page
        QCOMPARE(store->fault(), HistoryFault::Damaged);
    }

    if (firstId > 0) // a correction of the first paper, after the fault
        recorder->Record(MadeHandIn(paper, {}, Day(1, 11), 2));
    const int newPapers = fault == u"damaged read" ? 1 : 3;
    for (int i = 0; i < newPapers; ++i)
        recorder->Record(MadeHandIn(SeededPaper(ExamType::Weight, 10 + i), {}, Day(3 + i)));

    if (fault == u"lock released") { // the retry timer's next try writes them all
        QCOMPARE(recorder->pendingCount(), 3u);
        QVERIFY(QFile::exists(HistoryRecorder::SparePath(path))); // a crash loses none
        QVERIFY(other->exec(QStringLiteral("ROLLBACK")));
        // Called directly, so the test needn't wait for the timer. The spare file exists while
        // hand-ins wait and is gone once the queue is empty.
        QVERIFY(recorder->Retry());
        QCOMPARE(recorder->pendingCount(), 0u);
        QVERIFY(!QFile::exists(HistoryRecorder::SparePath(path)));
    }
    // In the "lock at close" row the lock is still held here, so the three hand-ins can only go to
    // the spare file. Destroying the recorder as well makes sure the next one has nothing but the
    // disk to work from.
    recorder->Close(true, 0);
    recorder.reset();
    if (fault == u"lock at close") {
        QVERIFY(QFile::exists(HistoryRecorder::SparePath(path)));
        QVERIFY(other->exec(QStringLiteral("ROLLBACK")));
        // The next start writes what waited, before anything else.
        HistoryRecorder next(path, options);
        QVERIFY(next.Store(false) != nullptr);
        QCOMPARE(next.pendingCount(), 0u);
        QVERIFY(!QFile::exists(HistoryRecorder::SparePath(path)));
    }
    other.reset();

    HistoryStore store;
    QVERIFY(store.Open(path));
    const std::vector<PaperRow> rows = store.PaperRows(ming);
    QCOMPARE(int(rows.size()), kept);
    // Rows come oldest first, so the last is the latest hand-in: Day(5) after three new papers,
    // Day(3) after one.
    QCOMPARE(rows.back().firstAt, Day(3 + newPapers - 1));
    for (const PaperRow& row : rows)
        QVERIFY(!row.correctedScore); // the dropped correction landed nowhere
    if (fault == u"second copy") {
        const std::vector<PaperRow> hers = store.PaperRows(QStringLiteral("小红"));
        QCOMPARE(hers.size(), 1u);
        QVERIFY(!hers[0].correctedScore); // never another pupil's paper
    }
    QStringList shown;
    for (const QString& text : boxes.texts)
        shown << text;
    if (told.isEmpty()) {
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'|')));
    } else {
        QVERIFY2(shown.size() >= 1 && shown.join(u'|').contains(told),
                 qPrintable(shown.join(u'|')));
        // Nothing was lost, so no box says so.
        if (fault != u"lock released" && fault != u"lock at close")
            QVERIFY2(!shown.join(u'|').contains(QStringLiteral("无法保存")),
                     qPrintable(shown.join(u'|')));
    }
}

void TestHistory::aReadOnlyFolderStillShowsTheHistory()
{
    // An immutable folder stops root too; without the flag there is nothing to test.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("quorvale"));
    const QString path = folder + QStringLiteral("/history.sqlite");
    {
        HistoryStore store;
        QVERIFY(store.Open(path));
        qint64 id = 0;
        QVERIFY(store.Record(MadeHandIn(SeededPaper(ExamType::Area, 1), {2}, Day(1)), &id));
    }
    // The flag stops files from being made in the folder, SQLite's log and shared-memory files
    // beside the history among them, while the history itself can still be read.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) != 0)
        QSKIP("the file system has no immutable flag");
    // Clears the flag on every way out, a failed check included. Being declared after the
    // temporary folder, it is destroyed first, so the folder can then be removed.
    struct Unlock
    {
        QString folder;
        ~Unlock() { QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder}); }
    } unlock{folder};
    RecordedBoxes boxes;
    {
        HistoryRecorder recorder(path);
        HistoryStore* store = recorder.Store();
        QVERIFY(store != nullptr);
        QVERIFY(store->readOnlyFolder());
        QCOMPARE(store->PaperRows(QStringLiteral("小明")).size(), 1u);
        QCOMPARE(store->BookCount(QStringLiteral("小明")), 1);
        QCOMPARE(boxes.texts.size(), 1u);
        QVERIFY2(boxes.texts[0].contains(QStringLiteral("文件夹是只读的")),
                 qPrintable(boxes.texts[0]));
        // Reading works but writing doesn't: the hand-in is refused and kept waiting instead of
        // being dropped.
        QVERIFY(!recorder.Record(MadeHandIn(SeededPaper(ExamType::Area, 2), {}, Day(2))));
        QCOMPARE(recorder.pendingCount(), 1u);
    }
}

// A drill is a row of the pupil's table with its score, shown again as it was handed in;
// it never reaches the mistake book, the skills or the outbox, and goes whole with its row.
void TestHistory::keepsADrillApartFromThePapers()
{
    const QString path = fresh(QStringLiteral("drill.sqlite"));
    const QString ming = QStringLiteral("小明");
    HistoryStore store;
    QVERIFY(store.Open(path));
    // Switched on before the first Record, so that the paper is queued and the drills have the
    // chance to be queued wrongly.
    store.SetOutboxEnabled(true);
    qint64 paperId = 0, drillId = 0, blankId = 0;
    QVERIFY(store.Record(MadeHandIn(SeededPaper(ExamType::Area, 2), {3}, Day(1)), &paperId));
    // Twenty questions at 5 points each: two wrong and one blank cost 15, leaving 85.
    const DrillHandIn drill = MadeDrillHandIn(20, {2, 19}, {5}, Day(2));
    QCOMPARE(drill.score, 85);
    QVERIFY(store.RecordDrill(drill, &drillId));
    std::set<int> all;
    for (int i = 0; i < 20; ++i)
        all.insert(i);
    QVERIFY(store.RecordDrill(MadeDrillHandIn(20, {}, all, Day(3)), &blankId));

    const std::vector<PaperRow> rows = store.PaperRows(ming);
    QCOMPARE(rows.size(), 3u);
    QCOMPARE(rows[1].kind, kDrillKind);
    QCOMPARE(rows[1].firstScore, 85);
    QCOMPARE(rows[1].secondsUsed, 75);
    QVERIFY(!rows[1].blank);
    QVERIFY(rows[2].blank); // handed in untouched: no score on the chart
    QCOMPARE(PaperKindName(kDrillKind), QStringLiteral("口算练习"));
    const std::vector<ScorePoint> points = store.ScorePoints(ming);
    // Three rows but two points: the untouched drill is listed in the table and left off the
    // chart.
    QCOMPARE(points.size(), 2u);
    QCOMPARE(points[1].kind, kDrillKind);

    QCOMPARE(store.LoadDrill(drillId), std::optional(drill));
    // Papers and drills draw on the same ids, so each loader must turn down an id of the other
    // kind.
    QVERIFY(!store.LoadPaper(drillId));
    QVERIFY(!store.LoadDrill(paperId));
    // The paper's one miss is the book; the skills are the paper's alone.
    QCOMPARE(store.BookCount(ming), 1);
    int answered = 0;
    for (const SkillAnswer& answer : store.SkillAnswers(ming)) {
        QCOMPARE(SkillList()[std::size_t(answer.skill)].forms.front().first, ExamType::Area);
        ++answered;
    }
    // The two drills hold 40 questions between them; a total of exactly one paper's questions
    // shows that none of those were counted.
    QCOMPARE(answered, kQuestionsPerPaper);
    int summed = 0;
    for (const SkillMastery& skill : store.Mastery(ming))
        summed += skill.answered;
    QCOMPARE(summed, kQuestionsPerPaper);
    QCOMPARE(store.OutboxCount(), 1); // the school's server takes conversions only

    QVERIFY(store.DeletePaper(drillId));
    QVERIFY(!store.LoadDrill(drillId));
    // The store already answers that the drill is gone, but rows left behind in its tables would
    // be invisible that way, so they are counted directly.
    OtherConnection other(path);
    QSqlQuery q(QSqlDatabase::database(other.name));
    // One arg call fills both %1 places. The two counts are added, so 0 means that both tables are
    // clear of this drill.
    QVERIFY(
        q.exec(QStringLiteral("SELECT (SELECT count(*) FROM drill_questions WHERE paper_id = %1)"
                              " + (SELECT count(*) FROM drills WHERE paper_id = %1)")
                   .arg(drillId)) &&
        q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    QCOMPARE(store.PaperRows(ming).size(), 2u);
}

// A drill handed in while the history is locked waits with the papers, in the spare file
// at the close, and the next start writes it whole, in its place in line.
void TestHistory::aDrillWaitsInLineAndComesBackWhole()
{
    const QString path = fresh(QStringLiteral("drill-waits.sqlite"));
    HistoryStore::Options options;
    options.busyTimeoutMs = 20;
    {
        HistoryStore store; // the file exists before the lock is taken
        QVERIFY(store.Open(path));
    }
    RecordedBoxes boxes;
    const DrillHandIn drill = MadeDrillHandIn(50, {7}, {}, Day(2));
    {
        OtherConnection other(path);
        QVERIFY(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        HistoryRecorder recorder(path, options);
        QVERIFY(!recorder.Record(MadeHandIn(SeededPaper(ExamType::Length, 1), {}, Day(1))));
        QVERIFY(!recorder.RecordDrill(drill));
        QCOMPARE(recorder.pendingCount(), 2u);
        // Closed while the lock is still held, so the spare file is the only place left for the
        // two hand-ins; the ROLLBACK comes after it for that reason.
        recorder.Close(true, 0);
        QVERIFY(QFile::exists(HistoryRecorder::SparePath(path)));
        QVERIFY(other.exec(QStringLiteral("ROLLBACK")));
    }
    HistoryRecorder next(path, options);
    HistoryStore* store = next.Store(false);
    QVERIFY(store != nullptr);
    QCOMPARE(next.pendingCount(), 0u);
    const std::vector<PaperRow> rows = store->PaperRows(QStringLiteral("小明"));
    QCOMPARE(rows.size(), 2u);
    QCOMPARE(rows[0].kind, int(ExamType::Length));
    QCOMPARE(rows[1].kind, kDrillKind);
    // Fifty questions at 2 points each with one wrong: 98.
    QCOMPARE(rows[1].firstScore, 98);
    QCOMPARE(store->LoadDrill(rows[1].paperId), std::optional(drill));
}

// A file of the outbox's layout takes the drill's tables and keeps what it had.
void TestHistory::migratesTheOutboxLayout()
{
    const QString path = fresh(QStringLiteral("v8.sqlite"));
    {
        OtherConnection old(path);
        // Builds the old file by running the first eight migration steps themselves, so it has the
        // layout they leave, without a saved script.
        for (int step = 1; step <= 8; ++step)
            for (const QString& statement : HistoryMigrationStep(step))
                QVERIFY2(old.exec(statement), qPrintable(statement));
        // The hand-in and outbox rows name no columns, so their values must follow the column
        // order as of step 8. The version is set by hand because the steps were run outside the
        // store, and Open needs it to know which are done.
        for (const QString& statement :
             {QStringLiteral("INSERT INTO papers(id, pupil, kind, uid) VALUES(4, '小明', 1, 'p4')"),
              QStringLiteral("INSERT INTO handins VALUES(9, 4, 1, 1700000000000, 70, 60, 0, 0, 0)"),
              QStringLiteral("INSERT INTO outbox VALUES('h9', 9, 'p4', 1700000000000)"),
              QStringLiteral("PRAGMA user_version = 8")})
            QVERIFY2(old.exec(statement), qPrintable(statement));
    }
    HistoryStore store;
    QVERIFY(store.Open(path));
    std::vector<PaperRow> rows = store.PaperRows(QStringLiteral("小明"));
    QCOMPARE(rows.size(), 1u);
    QCOMPARE(rows[0].firstScore, 70);
    QCOMPARE(store.OutboxCount(), 1);
    qint64 id = 0;
    const DrillHandIn drill = MadeDrillHandIn(20, {}, {}, Day(4));
    QVERIFY(store.RecordDrill(drill, &id));
    // The old paper has id 4, so the drill's must come after it.
    QVERIFY(id > 4);
    QCOMPARE(store.LoadDrill(id), std::optional(drill));
    OtherConnection other(path);
    QSqlQuery q(QSqlDatabase::database(other.name));
    QVERIFY(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
    QCOMPARE(q.value(0).toInt(), kHistorySchemaVersion);
}

QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"

// What keeping a hand-in in the history costs against the size of the mistake book, and
// what opening the history window over a hundred thousand papers costs, to its first
// paint, in time and memory; the window's "掌握情况" over 10,000 papers, a "智能练习"
// paper dealt over them and one of them deleted.
// Run: QT_QPA_PLATFORM=offscreen ./bench_history --benchmark_repetitions=5
//      --benchmark_report_aggregates_only=true

#include "dialogs/CHistoryWindow.h"
#include "dialogs/MasteryView.h"
#include "history/AdaptivePaper.h"
#include "history/HistoryRecorder.h"
#include "history/HistorySchema.h"
#include "history/HistoryStore.h"
#include "platform/CrtRandom.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {
QTemporaryDir* g_dir = nullptr;
const QString kPupil = QStringLiteral("小明");

HandIn MakeHandIn(int i)
{
    HandIn h;
    h.pupil = kPupil;
    h.when = QDateTime::fromMSecsSinceEpoch(1700000000000LL + qint64(i) * 3600000, Qt::UTC);
    h.paper = DealPaper(ExamType(i % kExamTypeCount), ProgramRandom());
    h.typed = RightAnswers(h.paper);
    h.typed[std::size_t(i % kQuestionsPerPaper)][0] = QStringLiteral("7"); // one miss
    h.marking = MarkPaper(h.paper, h.typed);
    h.secondsUsed = 300;
    return h;
}

// Statements run straight on the file, to fill it fast.
void Fill(const QString& path, const QStringList& statements)
{
    const QString name = QStringLiteral("bench-fill");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("BEGIN"));
        for (const QString& statement : statements)
            q.exec(statement);
        q.exec(QStringLiteral("COMMIT"));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

qint64 ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// A first hand-in of a whole paper with one miss, written and committed, with a book of
// state.range(0) entries already kept.
void BM_RecordHandIn(benchmark::State& state)
{
    const auto entries = state.range(0);
    const QString path = g_dir->filePath(QStringLiteral("record-%1.sqlite").arg(entries));
    {
        HistoryStore store;
        store.Open(path);
    }
    // The book filled as many hand-ins would have filled it.
    Fill(path, {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                               " WHERE i < %1) INSERT INTO mistakes(pupil, kind, form, box_count,"
                               " text, right1, right2, right3, missed_at) SELECT '小明', 0, 0, 1,"
                               " 'q' || i, i, 0, 0, i FROM n")
                    .arg(entries),
                QStringLiteral("INSERT INTO book_counts(pupil, size) SELECT pupil, count(*) FROM"
                               " mistakes WHERE in_book GROUP BY pupil")});
    HistoryStore store;
    store.Open(path);
    ProgramRandom().Seed(1);
    std::vector<HandIn> handIns;
    for (int i = 0; i < 64; ++i)
        handIns.push_back(MakeHandIn(i));
    std::size_t next = 0;
    for (auto _ : state) {
        qint64 id = 0;
        if (!store.Record(handIns[next++ % handIns.size()], &id))
            state.SkipWithError("not written");
    }
    state.counters["book"] = double(store.BookCount(kPupil));
}
BENCHMARK(BM_RecordHandIn)->Arg(0)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The window over a history of 100,000 papers: built, shown and painted once.
void BM_OpenHistoryWindow100k(benchmark::State& state)
{
    const QString path = g_dir->filePath(QStringLiteral("big.sqlite"));
    {
        HistoryStore store;
        store.Open(path);
    }
    // Papers and their first hand-ins, a correction on every tenth: what the window reads.
    Fill(path,
         {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                         " WHERE i < 100000) INSERT INTO papers(id, pupil, kind)"
                         " SELECT i, '小明', i % 5 FROM n"),
          QStringLiteral("INSERT INTO handins(paper_id, number, at, score, seconds_used,"
                         " time_limit_on, time_limit_minutes, after_corrections)"
                         " SELECT id, 1, 1700000000000 + id * 3600000, 60 + id % 41, 300, 0, 0, 0"
                         " FROM papers"),
          QStringLiteral("INSERT INTO handins(paper_id, number, at, score, seconds_used,"
                         " time_limit_on, time_limit_minutes, after_corrections)"
                         " SELECT id, 2, 1700000000000 + id * 3600000 + 600000, 100, 400, 0, 0, 1"
                         " FROM papers WHERE id % 10 = 0")});
    HistoryStore store;
    store.Open(path);
    qint64 grown = 0;
    for (auto _ : state) {
        const qint64 before = ResidentBytes();
        CHistoryWindow window(store, kPupil);
        window.show();
        window.grab(); // lays out and paints the charts and the table
        grown = std::max(grown, ResidentBytes() - before);
        benchmark::DoNotOptimize(window.rowCount());
    }
    state.counters["rss_MB"] = double(grown) / (1024.0 * 1024.0);
}
BENCHMARK(BM_OpenHistoryWindow100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// A history of 10,000 whole papers (20 questions, every box typed, one in seven wrong)
// and a book of 500 questions, written straight into the file.
QString TenThousandPapers()
{
    const QString path = g_dir->filePath(QStringLiteral("mastery.sqlite"));
    if (QFile::exists(path))
        return path;
    {
        HistoryStore store;
        store.Open(path);
    }
    Fill(path,
         {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                         " WHERE i < 10000) INSERT INTO papers(id, pupil, kind)"
                         " SELECT i, '小明', i % 5 FROM n"),
          QStringLiteral("INSERT INTO handins(id, paper_id, number, at, score, seconds_used,"
                         " time_limit_on, time_limit_minutes, after_corrections)"
                         " SELECT id, id, 1, 1700000000000 + id * 3600000, 85, 300, 0, 0, 0"
                         " FROM papers"),
          QStringLiteral("WITH RECURSIVE s(slot) AS (SELECT 0 UNION ALL SELECT slot + 1 FROM s"
                         " WHERE slot < 19) INSERT INTO questions(paper_id, slot, kind, form,"
                         " box_count, text, right1, right2, right3) SELECT p.id, s.slot, p.kind,"
                         " s.slot % 2, 1, 'q' || p.id || '-' || s.slot, 1, 0, 0"
                         " FROM papers p, s"),
          QStringLiteral("INSERT INTO answers(handin_id, slot, box, typed, right)"
                         " SELECT paper_id, slot, 0, '1', (paper_id + slot) % 7 <> 0"
                         " FROM questions"),
          QStringLiteral("INSERT INTO mistakes(pupil, kind, form, box_count, text, right1,"
                         " right2, right3, missed_at, missed_slot) SELECT '小明', kind, form, 1,"
                         " text, 1, 0, 0, 1700000000000 + paper_id * 3600000, slot"
                         " FROM questions WHERE (paper_id + slot) % 7 = 0 AND paper_id > 9800"),
          QStringLiteral("INSERT INTO book_counts(pupil, size) SELECT pupil, count(*) FROM"
                         " mistakes WHERE in_book GROUP BY pupil")});
    // The sums the hand-ins would have kept, made as an upgrade makes them.
    Fill(path, SkillSummaryFill(QString()));
    return path;
}

// The window opened on its "掌握情况" tab over 10,000 papers: built, shown and painted.
void BM_OpenMasteryTab10k(benchmark::State& state)
{
    HistoryStore store;
    store.Open(TenThousandPapers());
    for (auto _ : state) {
        CHistoryWindow window(store, kPupil);
        window.tabs()->setCurrentWidget(window.masteryView());
        window.show();
        window.grab();
        benchmark::DoNotOptimize(window.masteryView()->mastery().size());
    }
    int answered = 0;
    for (const SkillMastery& row : store.Mastery(kPupil))
        answered += row.answered;
    state.counters["answers"] = answered; // all 200,000 of them summed
}
BENCHMARK(BM_OpenMasteryTab10k)->Unit(benchmark::kMillisecond)->Iterations(5);

// A "智能练习" paper dealt over the same history: the book, the mastery, the paper.
void BM_DealAdaptive10k(benchmark::State& state)
{
    HistoryStore store;
    store.Open(TenThousandPapers());
    for (auto _ : state) {
        std::vector<Question> book;
        for (const BookEntry& entry : store.Book(kPupil, 2 * kQuestionsPerPaper))
            book.push_back(entry.question);
        const Paper paper = BuildAdaptivePaper(book, store.Mastery(kPupil), ProgramRandom());
        benchmark::DoNotOptimize(paper.questions[0].text);
    }
}
BENCHMARK(BM_DealAdaptive10k)->Unit(benchmark::kMillisecond)->Iterations(10);

// One record deleted from the same history, the latest first: the sums of every kind
// and form it answered are counted again. On a copy, so the other cases keep theirs.
void BM_DeleteLatestRecord10k(benchmark::State& state)
{
    const QString path = g_dir->filePath(QStringLiteral("delete.sqlite"));
    QFile::remove(path);
    QFile::copy(TenThousandPapers(), path);
    HistoryStore store;
    store.Open(path);
    qint64 paperId = 10000;
    for (auto _ : state) {
        if (!store.DeletePaper(paperId--))
            state.SkipWithError("not deleted");
    }
}
BENCHMARK(BM_DeleteLatestRecord10k)->Unit(benchmark::kMillisecond)->Iterations(10);

// One of several programs writing to one history at once (run as --writer PATH COUNT
// SEED): prints the hand-ins that had to wait, the boxes shown and what was left
// waiting after the close.
int RunWriter(const QString& path, int count, unsigned seed)
{
    int boxes = 0;
    SetMessageBoxHandler([&boxes](const MessageBoxRequest&) { ++boxes; });
    HistoryRecorder recorder(path);
    ProgramRandom().Seed(seed);
    int waited = 0;
    for (int i = 0; i < count; ++i)
        waited += recorder.Record(MakeHandIn(i)) ? 0 : 1;
    recorder.Close(false);
    printf("%d %d %zu\n", waited, boxes, recorder.pendingCount());
    return 0;
}

// Three programs writing 2,000 hand-ins each to one file, as fast as they can.
void BM_ThreeWriters(benchmark::State& state)
{
    const QString path = g_dir->filePath(QStringLiteral("shared.sqlite"));
    int waited = 0, boxes = 0, left = 0;
    for (auto _ : state) {
        QFile::remove(path);
        std::vector<std::unique_ptr<QProcess>> writers;
        for (int w = 0; w < 3; ++w) {
            writers.push_back(std::make_unique<QProcess>());
            writers.back()->start(
                QCoreApplication::applicationFilePath(),
                {QStringLiteral("--writer"), path, QStringLiteral("2000"), QString::number(w + 1)});
        }
        for (auto& writer : writers) {
            writer->waitForFinished(-1);
            const QList<QByteArray> counts = writer->readAllStandardOutput().trimmed().split(' ');
            if (counts.size() == 3) {
                waited += counts[0].toInt();
                boxes += counts[1].toInt();
                left += counts[2].toInt();
            }
        }
    }
    HistoryStore store;
    store.Open(path);
    state.counters["kept"] = double(store.PaperCount(kPupil));
    state.counters["waited"] = waited;
    state.counters["boxes"] = boxes;
    state.counters["left"] = left;
}
BENCHMARK(BM_ThreeWriters)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--writer") == 0)
        return RunWriter(QString::fromLocal8Bit(argv[2]), atoi(argv[3]),
                         static_cast<unsigned>(atoi(argv[4])));
    QTemporaryDir dir;
    g_dir = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

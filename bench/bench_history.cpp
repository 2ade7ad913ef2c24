// What keeping a hand-in in the history costs, and what opening the history window
// over ten thousand papers costs, to its first paint.
// Run: QT_QPA_PLATFORM=offscreen ./bench_history --benchmark_repetitions=5
//      --benchmark_report_aggregates_only=true

#include "dialogs/CHistoryWindow.h"
#include "history/HistoryStore.h"
#include "platform/CrtRandom.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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

// A first hand-in of a whole paper, written and committed.
void BM_RecordHandIn(benchmark::State& state)
{
    HistoryStore store;
    store.Open(g_dir->filePath(QStringLiteral("record.sqlite")));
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
}
BENCHMARK(BM_RecordHandIn)->Unit(benchmark::kMillisecond);

// The window over a history of 10,000 papers: built, shown and painted once.
void BM_OpenHistoryWindow10k(benchmark::State& state)
{
    const QString path = g_dir->filePath(QStringLiteral("big.sqlite"));
    {
        HistoryStore store;
        store.Open(path);
        if (store.PaperRows(kPupil).size() < 10000) {
            ProgramRandom().Seed(2);
            for (int i = 0; i < 10000; ++i) {
                qint64 id = 0;
                store.Record(MakeHandIn(i), &id);
            }
        }
    }
    HistoryStore store;
    store.Open(path);
    for (auto _ : state) {
        CHistoryWindow window(store, kPupil);
        window.show();
        window.grab(); // lays out and paints the charts and the table
        benchmark::DoNotOptimize(window.rows().size());
    }
}
BENCHMARK(BM_OpenHistoryWindow10k)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

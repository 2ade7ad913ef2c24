// A week of mental-arithmetic cards as a parent makes them for a first-grader: seven
// cards of a hundred questions within 20, every kind, with the answers, dealt and
// written as a PDF and as an OpenDocument text.
#include "app/DrillCommands.h"
#include "paper/ExamFonts.h"
#include "platform/CrtRandom.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
QTemporaryDir* g_dir = nullptr;

void WriteWeek(benchmark::State& state, const QString& name)
{
    DrillKindSet kinds;
    kinds.fill(true);
    const DrillDocumentOptions options{QStringLiteral("口算题卡"), 20, true};
    const QString path = g_dir->filePath(name);
    unsigned int seed = 1;
    for (auto _ : state) {
        CrtRandom random(seed++);
        const DrillCards cards = DealDrillCards(random, 20, kinds, 7, 100);
        if (!DrillCommands::WriteCards(path, cards, options))
            state.SkipWithError("the file was not written");
    }
    state.counters["file_kB"] = double(QFileInfo(path).size()) / 1024.0;
}

void BM_DealWeek(benchmark::State& state)
{
    DrillKindSet kinds;
    kinds.fill(true);
    unsigned int seed = 1;
    for (auto _ : state) {
        CrtRandom random(seed++);
        benchmark::DoNotOptimize(DealDrillCards(random, 20, kinds, 7, 100));
    }
}
BENCHMARK(BM_DealWeek)->Unit(benchmark::kMillisecond);

void BM_WeekAsPdf(benchmark::State& state)
{
    WriteWeek(state, QStringLiteral("week.pdf"));
}
BENCHMARK(BM_WeekAsPdf)->Unit(benchmark::kMillisecond);

void BM_WeekAsOdt(benchmark::State& state)
{
    WriteWeek(state, QStringLiteral("week.odt"));
}
BENCHMARK(BM_WeekAsOdt)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    RegisterFontSubstitutions();
    QTemporaryDir dir;
    g_dir = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

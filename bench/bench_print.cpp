// Writing PDFs: one paper with its key, and a class set of fifty papers with keys.
#include "app/PrintCommands.h"
#include "dialogs/PaperPrinting.h"
#include "paper/ExamFonts.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
QTemporaryDir* g_dir = nullptr;

void ExportSet(benchmark::State& state, const std::array<int, kExamTypeCount>& counts)
{
    const std::vector<PrintedPaper> papers = PrintCommands::DealSet(counts, 2026);
    const QString path = g_dir->filePath(QStringLiteral("set.pdf"));
    for (auto _ : state) {
        if (!WritePapersPdf(path, papers, {true, false, QDate(2026, 12, 16)}))
            state.SkipWithError("the PDF was not written");
    }
    state.counters["pdf_kB"] = double(QFileInfo(path).size()) / 1024.0;
    state.counters["pages"] = double(PrintedPageCount(papers.size(), {true, false, {}}));
}

void BM_ExportOnePaperWithKey(benchmark::State& state)
{
    ExportSet(state, {1, 0, 0, 0, 0});
}
BENCHMARK(BM_ExportOnePaperWithKey)->Unit(benchmark::kMillisecond);

void BM_ExportFiftyPapersWithKeys(benchmark::State& state)
{
    ExportSet(state, {10, 10, 10, 10, 10});
}
BENCHMARK(BM_ExportFiftyPapersWithKeys)->Unit(benchmark::kMillisecond);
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

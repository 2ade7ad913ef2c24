// Writing PDFs: one paper with its key, a class set of fifty papers with keys, and a class
// set of fifty named papers with a compact key.
#include "app/PrintCommands.h"
#include "dialogs/PaperPrinting.h"
#include "paper/ExamFonts.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
QTemporaryDir* g_dir = nullptr;

void ExportPapers(benchmark::State& state, const std::vector<PrintedPaper>& papers,
                  const PrintOptions& options)
{
    const QString path = g_dir->filePath(QStringLiteral("set.pdf"));
    for (auto _ : state) {
        if (!WritePapersPdf(path, papers, options))
            state.SkipWithError("the PDF was not written");
    }
    state.counters["pdf_kB"] = double(QFileInfo(path).size()) / 1024.0;
    state.counters["pages"] = double(PrintedPageCount(papers, options));
}

void ExportSet(benchmark::State& state, const std::array<int, kExamTypeCount>& counts)
{
    ExportPapers(state, PrintCommands::DealSet(counts, 2026), {true, false, QDate(2026, 12, 16)});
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

// A class of fifty, each pupil's name on a paper of their own, the keys six a page.
void BM_ExportFiftyNamedPapersCompactKey(benchmark::State& state)
{
    ClassSetRequest request;
    request.counts = {10, 10, 10, 10, 10};
    for (int i = 1; i <= 50; ++i)
        request.names << QStringLiteral("学生%1").arg(i);
    PrintOptions options{true, false, QDate(2026, 12, 16)};
    options.keyLayout = KeyLayout::Compact;
    options.className = QStringLiteral("三年级二班");
    ExportPapers(state, PrintCommands::DealClassSet(request, 2026), options);
}
BENCHMARK(BM_ExportFiftyNamedPapersCompactKey)->Unit(benchmark::kMillisecond);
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

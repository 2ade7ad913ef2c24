// What one paint of the paper costs, against painting the background alone.
// Run: QT_QPA_PLATFORM=offscreen ./bench_paint --benchmark_repetitions=15
//      --benchmark_report_aggregates_only=true

#include "AppDirectory.h"
#include "AppSettings.h"
#include "CVemoraView.h"
#include "ExamFonts.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
const QSize kClient(1024, 768);

void AnswerHalf(CVemoraView& view)
{
    for (int i = 0; i < kQuestionsPerPaper; i += 2) {
        const QuestionSlot& s = view.slot(i);
        for (int k = 0; k < s.answerCount; ++k)
            s.answerBox[std::size_t(k)]->setText(QString::number(s.answer[std::size_t(k)]));
    }
}

// Deal a money paper (the one with the most boxes), hand it in untouched, so every
// question is marked, and paint it.
void BM_DealAndPaintMarkedPaper(benchmark::State& state)
{
    CVemoraView view;
    view.OnCreate();
    view.OnInitialUpdate();
    view.resize(kClient);
    QImage image(kClient, QImage::Format_RGB32);
    for (auto _ : state) {
        view.OnExamCurrency();
        view.HandIn();
        QPainter painter(&image);
        view.RenderPaper(painter, QRect(QPoint(0, 0), kClient));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DealAndPaintMarkedPaper)->Unit(benchmark::kMicrosecond);

void BM_PaintBackgroundOnly(benchmark::State& state)
{
    QImage image(kClient, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        PaintPlainBackground(painter, QRect(QPoint(0, 0), kClient));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PaintBackgroundOnly)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterFontSubstitutions();
    QTemporaryDir folder;
    OverrideAppDirectory(folder.path());
    AppSettings = AppSettingsValues{};

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
namespace {
void BM_PaintOnly(benchmark::State& state)
{
    CVemoraView view;
    view.OnCreate();
    view.OnInitialUpdate();
    view.resize(kClient);
    view.OnExamCurrency();
    AnswerHalf(view);
    view.HandIn();
    QImage image(kClient, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        view.RenderPaper(painter, QRect(QPoint(0, 0), kClient));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PaintOnly)->Unit(benchmark::kMicrosecond);
}

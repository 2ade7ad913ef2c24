// What one paint of the paper costs, against painting the background alone.
// Run: QT_QPA_PLATFORM=offscreen ./bench_paint --benchmark_repetitions=15
//      --benchmark_report_aggregates_only=true

#include "AppDirectory.h"
#include "AppSettings.h"
#include "CVemoraView.h"
#include "ExamFonts.h"

#include <QApplication>
#include <QCoreApplication>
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

namespace {
// A paper on show in a window, as the pupil sees it: the countdown running and half
// the answers typed.
struct ShownPaper
{
    CVemoraView view;

    ShownPaper()
    {
        AppSettings.isTimer = 1;
        AppSettings.timerMinutes = 100000; // never runs out while measured
        view.OnCreate();
        view.OnInitialUpdate();
        view.resize(kClient);
        view.show();
        view.activateWindow();
        view.OnExamCurrency();
        AnswerHalf(view);
        QCoreApplication::processEvents();
    }
};

// One countdown tick: the new value and the paint of its rectangle.
void BM_TickPaint(benchmark::State& state)
{
    ShownPaper paper;
    for (auto _ : state) {
        paper.view.OnTimer(CVemoraView::IDT_COUNTDOWN);
        paper.view.repaint(CVemoraView::kCountdownRect);
    }
}
BENCHMARK(BM_TickPaint)->Unit(benchmark::kMicrosecond);

// One blink of the caret in a focused box; the whole box is repainted, a little more
// than the caret's own rectangle.
void BM_CaretBlinkPaint(benchmark::State& state)
{
    ShownPaper paper;
    CMyEdit& edit = *paper.view.slot(0).answerBox[0];
    edit.setFocus();
    QCoreApplication::processEvents();
    for (auto _ : state)
        edit.repaint();
}
BENCHMARK(BM_CaretBlinkPaint)->Unit(benchmark::kMicrosecond);

// A whole-paper change as the view paints it: render into the kept image and copy.
void BM_WholePaperPaint(benchmark::State& state)
{
    ShownPaper paper;
    for (auto _ : state) {
        paper.view.RepaintPaper();
        paper.view.repaint();
    }
}
BENCHMARK(BM_WholePaperPaint)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterFontSubstitutions();
    QTemporaryDir folder;
    OverrideAppDirectory(folder.path());
    // Fonts and glyph caches are filled once, as in a program that has shown a paper.
    {
        ShownPaper warm;
        warm.view.HandIn();
        warm.view.repaint();
    }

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

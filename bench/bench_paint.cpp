// What one paint of the paper costs, against painting the background alone, on the
// plain background and over one of the program's own pictures; and what loading one
// picture costs.
// Run: QT_QPA_PLATFORM=offscreen ./bench_paint --benchmark_repetitions=15
//      --benchmark_report_aggregates_only=true

#include "exam/CVemoraView.h"
#include "paper/Backdrop.h"
#include "paper/CPicture.h"
#include "paper/ExamFonts.h"
#include "platform/AppDirectory.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
AppSettings g_settings;
const QSize kClient(1024, 768);
// The program's folder for each case: one whose pictures are empty files (no picture,
// the plain background), and one with the pictures the build drew.
QString g_plainFolder;
QString g_pictureFolder;

QString PicturePath(const QString& folder, int index)
{
    return folder + QStringLiteral("/background/") + QString::number(index) +
           QStringLiteral(".jpg");
}

// The view over one fixed picture: what every paint costs once the picture is loaded.
class PictureSettings
{
public:
    PictureSettings()
    {
        OverrideAppDirectory(g_pictureFolder);
        g_settings.autoSet = 0;
        g_settings.picIndex = 3;
    }
    ~PictureSettings()
    {
        g_settings = AppSettings{};
        OverrideAppDirectory(g_plainFolder);
    }
    PictureSettings(const PictureSettings&) = delete;
    PictureSettings& operator=(const PictureSettings&) = delete;
};

// Deals a money paper (the one with the most boxes), hands it in untouched so every
// question is marked, and renders it whole: once per iteration.
void DealMarkAndRender(benchmark::State& state, CVemoraView& view)
{
    QImage image(kClient, QImage::Format_RGB32);
    for (auto _ : state) {
        view.DealExam(ExamType::Currency);
        view.HandIn();
        QPainter painter(&image);
        view.RenderPaper(painter, QRect(QPoint(0, 0), kClient));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_DealAndPaintMarkedPaperOverPicture(benchmark::State& state)
{
    PictureSettings settings;
    CVemoraView view{g_settings};
    view.OnCreate();
    view.OnInitialUpdate();
    view.resize(kClient);
    if (!view.picture().HasPicture()) {
        state.SkipWithError("no picture 3.jpg");
        return;
    }
    DealMarkAndRender(state, view);
}
BENCHMARK(BM_DealAndPaintMarkedPaperOverPicture)->Unit(benchmark::kMicrosecond);

// The picture over the client area: a plain copy of the kept scaled picture. The
// argument is the client's width; the height follows at 4:3.
void BM_PaintPictureBackgroundOnly(benchmark::State& state)
{
    CPicture picture;
    if (!picture.LoadFromFile(PicturePath(g_pictureFolder, 3))) {
        state.SkipWithError("no picture 3.jpg");
        return;
    }
    const QSize client(int(state.range(0)), int(state.range(0)) * 3 / 4);
    QImage image(client, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        PaintBackground(painter, &picture, QRect(QPoint(0, 0), client));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PaintPictureBackgroundOnly)->Arg(1024)->Arg(1920)->Unit(benchmark::kMicrosecond);

// What the kept copy saves: every draw at a new size scales the picture again.
void BM_DrawPictureAtChangingSize(benchmark::State& state)
{
    CPicture picture;
    if (!picture.LoadFromFile(PicturePath(g_pictureFolder, 3))) {
        state.SkipWithError("no picture 3.jpg");
        return;
    }
    QImage image(QSize(1920, 1440), QImage::Format_RGB32);
    int width = 1900;
    for (auto _ : state) {
        width = width == 1900 ? 1910 : 1900;
        QPainter painter(&image);
        picture.Draw(&painter, QRect(0, 0, width, width * 3 / 4));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DrawPictureAtChangingSize)->Unit(benchmark::kMicrosecond);

// Reading and decoding one 1024 by 768 picture, as each new paper does while the
// pictures rotate.
void BM_LoadPicture(benchmark::State& state)
{
    CPicture picture;
    const QString path = PicturePath(g_pictureFolder, 3);
    for (auto _ : state) {
        if (!picture.LoadFromFile(path)) {
            state.SkipWithError("no picture 3.jpg");
            return;
        }
    }
}
BENCHMARK(BM_LoadPicture)->Unit(benchmark::kMicrosecond);

void AnswerHalf(CVemoraView& view)
{
    for (int i = 0; i < kQuestionsPerPaper; i += 2) {
        const Question& q = view.session().paper().questions[std::size_t(i)];
        for (int k = 0; k < q.boxCount; ++k)
            view.answerBox(i, k)->setText(QString::number(q.answer[std::size_t(k)]));
    }
}

// The same on the plain background.
void BM_DealAndPaintMarkedPaper(benchmark::State& state)
{
    CVemoraView view{g_settings};
    view.OnCreate();
    view.OnInitialUpdate();
    view.resize(kClient);
    DealMarkAndRender(state, view);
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
    CVemoraView view{g_settings};

    ShownPaper()
    {
        g_settings.isTimer = 1;
        g_settings.timerMinutes = 100000; // never runs out while measured
        view.OnCreate();
        view.OnInitialUpdate();
        view.resize(kClient);
        view.show();
        view.activateWindow();
        view.DealExam(ExamType::Currency);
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
    CMyEdit& edit = *paper.view.answerBox(0, 0);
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
    QTemporaryDir plain;
    QTemporaryDir pictures;
    g_plainFolder = plain.path();
    g_pictureFolder = pictures.path();
    QDir(g_plainFolder).mkdir(QStringLiteral("background"));
    QDir(g_pictureFolder).mkdir(QStringLiteral("background"));
    for (int i = 0; i < 10; ++i) {
        QFile(PicturePath(g_plainFolder, i)).open(QIODevice::WriteOnly);
        QFile::copy(QStringLiteral(QUORVALE_BACKGROUND_DIR "/%1.jpg").arg(i),
                    PicturePath(g_pictureFolder, i));
    }
    QFile(g_plainFolder + QStringLiteral("/background/main.jpg")).open(QIODevice::WriteOnly);
    QFile::copy(QStringLiteral(QUORVALE_BACKGROUND_DIR "/main.jpg"),
                g_pictureFolder + QStringLiteral("/background/main.jpg"));
    OverrideAppDirectory(g_plainFolder);
    // Fonts and glyph caches are filled once, as in a program that has shown a paper.
    {
        ShownPaper warm;
        warm.view.HandIn();
        warm.view.repaint();
    }

    g_settings = AppSettings{};

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
namespace {
void BM_PaintOnly(benchmark::State& state)
{
    CVemoraView view{g_settings};
    view.OnCreate();
    view.OnInitialUpdate();
    view.resize(kClient);
    view.DealExam(ExamType::Currency);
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
} // namespace

/*
 * Renders the exam paper of a view into an image and checks its pixels, either against fixed
 * colours and positions or against the same text drawn by a plain QPainter in the same font. Tests
 * of a whole paper build an ExamEnvironment, then a view on its settings, call SetUpView, deal a
 * paper and only then render. The later tests follow one view through typing, ticks, hand-in and
 * resizing, and compare the image it keeps, or the pixels left on the screen, with a whole render
 * of the same state. A few tests skip the view and call the layout and text functions directly.
 */
#include "ExamTestSupport.h"
#include "paper/PaperLayout.h"
#include "platform/CrtRandom.h"

#include <QApplication>
#include <QCoreApplication>
#include <QScreen>

namespace {
constexpr QRgb kRed = qRgb(255, 0, 0);
// Also used as the exact pen when the expected sentence is drawn, so a slightly different green on
// the paper fails the comparison.
constexpr QRgb kSentenceGreen = qRgb(0, 128, 0);
// Darker than kRed. It is matched with a tolerance in one test and used as the exact pen in
// another.
constexpr QRgb kCountdownRed = qRgb(200, 0, 0);

// Left-most column and top-most row of dark (text) pixels in an area.
QPoint FirstInk(const QImage& image, const QRect& area)
{
    // Larger than any coordinate, so the first dark pixel replaces both values. An area without
    // ink returns this point unchanged, which then fails the upper bounds the caller checks.
    QPoint first(INT_MAX, INT_MAX);
    // QRect's bottom() and right() are the last row and column inside the area, hence <= in both
    // loops. The area must lie within the image, as pixel() needs valid coordinates.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Paler pixels, such as the soft edges of smoothed glyphs, do not count as ink.
            if (qGray(image.pixel(x, y)) < 100) {
                // The two minima are taken apart, so the result need not be a dark pixel itself:
                // ink at (5, 9) and (8, 2) gives (5, 2).
                first.setX(std::min(first.x(), x));
                first.setY(std::min(first.y(), y));
            }
        }
    }
    return first;
}
} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills a table, and
// the slot of the same name without it runs once for each row, reading its columns with QFETCH.
class TestPainting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plainBackgroundWithBlackFrame();
    void questionLinesStartAtTheirCells_data();
    void questionLinesStartAtTheirCells();
    void wrongQuestionsAreRedAfterHandInOnly();
    void sentenceByScore_data();
    void sentenceByScore();
    void countdownText_data();
    void countdownText();
    void countdownDrawnOnlyWithTheLimitOn();
    void countdownLooksLikePlainText_data();
    void countdownLooksLikePlainText();
    void blanksAndBoxes_data();
    void blanksAndBoxes();
    void boundBoxesSitOnTheirBlanks();
    void pictureTargetNeverBelowTheWindowSize_data();
    void pictureTargetNeverBelowTheWindowSize();
    void questionLinesLookLikePlainText_data();
    void questionLinesLookLikePlainText();
    void paperOnShowMatchesAFreshDrawingThroughoutAnExam_data();
    void paperOnShowMatchesAFreshDrawingThroughoutAnExam();
    void clippedRenderDrawsTheSamePixels_data();
    void clippedRenderDrawsTheSamePixels();
    void typingTicksAndHandInRepaintWithoutANewImage();
    void ticksRepaintOnlyTheDigitsAsAFullPaintDraws_data();
    void ticksRepaintOnlyTheDigitsAsAFullPaintDraws();
};

void TestPainting::plainBackgroundWithBlackFrame()
{
    ExamEnvironment env;
    env.settings.isTimer = 0;
    CVemoraView view{env.settings};
    SetUpView(view);
    view.DealExam(ExamType::Length);
    const QImage image = RenderedPaper(view);
    const int w = image.width();
    const int h = image.height();
    // The four corners and the middle of each side. The view is rendered at its own size, so the
    // frame must lie on the outermost pixels.
    for (const QPoint p :
         {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1), QPoint(w / 2, 0),
          QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, h - 1)})
        QCOMPARE(image.pixel(p), qRgb(0, 0, 0));
    // The first two points lie diagonally just inside the corners and must already be background,
    // which holds the frame to a width of one pixel there.
    for (const QPoint p : {QPoint(1, 1), QPoint(w - 2, h - 2), QPoint(50, 300), QPoint(950, 700)})
        QCOMPARE(image.pixel(p), kPlainBackground);
}

// Two columns of ten lines, with the first and last slot of each. Lines are 40 pixels apart: slot
// 9 is at 140 + 9 * 40 = 500, and slot 10 starts again at the top, 400 pixels to the right.
void TestPainting::questionLinesStartAtTheirCells_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QPoint>("cell");
    QTest::newRow("slot 0") << 0 << QPoint(180, 140);
    QTest::newRow("slot 9") << 9 << QPoint(180, 500);
    QTest::newRow("slot 10") << 10 << QPoint(580, 140);
    QTest::newRow("slot 19") << 19 << QPoint(580, 500);
}

void TestPainting::questionLinesStartAtTheirCells()
{
    QFETCH(int, slot);
    QFETCH(QPoint, cell);
    ExamEnvironment env;
    CVemoraView view{env.settings};
    SetUpView(view);
    view.DealExam(ExamType::Weight); // short lines: the left column never reaches the right one
    const QImage image = RenderedPaper(view);

    // Nothing dark just left of or above the cell; the text begins right at it.
    const QRect around(cell.x() - 12, cell.y() - 8, 140, 36);
    // The search starts 12 pixels left of the cell and 8 above it, so a line drawn too early gives
    // a smaller coordinate and fails the lower bounds below.
    const QPoint ink = FirstInk(image, around);
    const QString where = QStringLiteral("slot %1 ink at %2,%3 (%4)")
                              .arg(slot)
                              .arg(ink.x())
                              .arg(ink.y())
                              .arg(QuestionOf(view, slot).text);
    // A glyph rarely fills its cell to the edge: up to 6 pixels of side space are allowed here,
    // and up to 10 above the ink in the next check.
    QVERIFY2(ink.x() >= cell.x() && ink.x() <= cell.x() + 6, qPrintable(where));
    QVERIFY2(ink.y() >= cell.y() && ink.y() <= cell.y() + 10, qPrintable(where));
}

void TestPainting::wrongQuestionsAreRedAfterHandInOnly()
{
    ExamEnvironment env;
    CVemoraView view{env.settings};
    SetUpView(view);
    view.DealExam(ExamType::Area);
    for (int i = 0; i < kQuestionsPerPaper; i += 2)
        AnswerSlot(view, i); // even slots right, odd slots empty and so wrong

    // Rendered with the answers in but the paper not handed in: neither the questions nor the
    // score area may show red yet, although half the slots are wrong.
    const QImage before = RenderedPaper(view);
    QCOMPARE(CountPixelsNear(before, QRect(150, 120, 850, 440), kRed, 30), 0);
    QCOMPARE(CountPixelsNear(before, QRect(700, 50, 250, 80), kRed, 30), 0);

    view.HandIn();
    // Ten of the twenty slots are right, at five points each.
    QCOMPARE(view.session().score(), 50);
    const QImage after = RenderedPaper(view);
    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        // The counts are thresholds, not exact values, because the number of red pixels depends on
        // the text of the question and on the smoothing of its glyphs.
        const int red = CountPixelsNear(after, SlotBand(i), kRed, 30);
        if (i % 2 == 0)
            QVERIFY2(red == 0, qPrintable(QStringLiteral("slot %1").arg(i)));
        else
            QVERIFY2(red > 20, qPrintable(QStringLiteral("slot %1").arg(i)));
    }
    QVERIFY(CountPixelsNear(after, QRect(780, 60, 150, 60), kRed, 30) > 50);         // score
    QVERIFY(CountPixelsNear(after, QRect(720, 80, 60, 30), qRgb(0, 0, 0), 60) > 20); // "分数"
    QVERIFY(CountPixelsNear(after, QRect(360, 620, 450, 40), kSentenceGreen, 40) > 50);
}

// The rows stand on both sides of each change of sentence, in steps of five as a score can only be
// a multiple of five. 55 and 60 differ, as do 75 and 80, and 85 and 90; 90 has a sentence of its
// own, and 95 shares one with 100.
void TestPainting::sentenceByScore_data()
{
    QTest::addColumn<int>("score");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("0") << 0 << QStringLiteral("加油，再来一次！");
    QTest::newRow("55") << 55 << QStringLiteral("加油，再来一次！");
    QTest::newRow("60") << 60 << QStringLiteral("继续努力哦！");
    QTest::newRow("75") << 75 << QStringLiteral("继续努力哦！");
    QTest::newRow("80") << 80 << QStringLiteral("真不错，你还可以更棒哦！");
    QTest::newRow("85") << 85 << QStringLiteral("真不错，你还可以更棒哦！");
    QTest::newRow("90") << 90 << QStringLiteral("太棒了，向100进发！");
    QTest::newRow("95") << 95 << QStringLiteral("鲜花，掌声，送给你！");
    QTest::newRow("100") << 100 << QStringLiteral("鲜花，掌声，送给你！");
}

void TestPainting::sentenceByScore()
{
    QFETCH(int, score);
    QFETCH(QString, sentence);
    // The choice of sentence is checked by itself first, so a failure here is told apart from one
    // in the drawing.
    QCOMPARE(EncouragementFor(score), sentence);

    // The sentence on the paper is the one for the score handed in.
    ExamEnvironment env;
    CVemoraView view{env.settings};
    SetUpView(view);
    view.DealExam(ExamType::Weight);
    // Each right answer is worth five points, so 95 answers slots 0 to 18 and leaves the last one
    // empty. A score of 0 answers none.
    for (int i = 0; i < score / 5; ++i)
        AnswerSlot(view, i);
    view.HandIn();
    QCOMPARE(view.session().score(), score);

    const QImage image = RenderedPaper(view);
    // The top left of this strip is where the sentence's cell begins. The comparison covers the
    // whole strip, so anything else drawn into it fails the test as well.
    const QRect line(360, 620, 620, 50);
    QImage drawn(line.size(), QImage::Format_RGB32);
    drawn.fill(kPlainBackground);
    {
        QPainter painter(&drawn);
        painter.setFont(MakeFont(kFaceLishu, 36));
        painter.setPen(QColor(kSentenceGreen));
        // drawText takes the baseline, so the ascent is added to put the top of the text at the
        // top of the strip.
        painter.drawText(0, painter.fontMetrics().ascent(), sentence);
    }
    QCOMPARE(image.copy(line), drawn);
}

// Minutes and seconds are written without leading zeros: 61 seconds reads 1分1秒, and a value of
// zero is still written out.
void TestPainting::countdownText_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("600") << 600 << QStringLiteral("10分0秒");
    QTest::newRow("59") << 59 << QStringLiteral("0分59秒");
    QTest::newRow("0") << 0 << QStringLiteral("0分0秒");
    QTest::newRow("1800") << 1800 << QStringLiteral("30分0秒");
    QTest::newRow("61") << 61 << QStringLiteral("1分1秒");
}

void TestPainting::countdownText()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(CountdownText(seconds), text);
}

void TestPainting::countdownDrawnOnlyWithTheLimitOn()
{
    ExamEnvironment env;
    CVemoraView view{env.settings};
    SetUpView(view);
    view.DealExam(ExamType::Currency);
    const QRect countdownArea(5, 5, 200, 40);

    // The setting is changed after the view was made and the paper dealt; the next render must
    // already follow it, without a new deal.
    env.settings.isTimer = 1;
    QVERIFY(CountPixelsNear(RenderedPaper(view), countdownArea, kCountdownRed, 50) > 20);
    view.HandIn(); // frozen, still shown
    QVERIFY(CountPixelsNear(RenderedPaper(view), countdownArea, kCountdownRed, 50) > 20);

    env.settings.isTimer = 0;
    // With the limit off the count must be exactly zero, even though the same handed-in paper
    // showed the countdown a moment before.
    QCOMPARE(CountPixelsNear(RenderedPaper(view), countdownArea, kCountdownRed, 50), 0);
}

void TestPainting::countdownLooksLikePlainText_data()
{
    QTest::addColumn<QString>("family"); // the system font; empty: Qt's default
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("ticks");
    // The clock in a row's name is the minutes less the ticks: 10 minutes and 9 ticks leave 591
    // seconds, 9:51, and 60 minutes and 13 ticks leave 3587 seconds, 59:47.
    QTest::newRow("default font, 10:00") << QString() << 10 << 0;
    QTest::newRow("default font, 9:51") << QString() << 10 << 9;
    QTest::newRow("default font, 0:59") << QString() << 1 << 1;
    QTest::newRow("Micro Hei, 10:00") << QStringLiteral("WenQuanYi Micro Hei") << 10 << 0;
    QTest::newRow("Micro Hei, 59:47") << QStringLiteral("WenQuanYi Micro Hei") << 60 << 13;
    QTest::newRow("Micro Hei, 0:58") << QStringLiteral("WenQuanYi Micro Hei") << 1 << 2;
}

void TestPainting::countdownLooksLikePlainText()
{
    // The countdown reads pixel for pixel as its two texts drawn in the system font.
    QFETCH(QString, family);
    QFETCH(int, minutes);
    QFETCH(int, ticks);
    // The application font is shared by the whole process, so it is kept here to be put back. The
    // replacement is set before the view is made.
    const QFont systemFont = QApplication::font();
    if (!family.isEmpty()) {
        QFont font(family);
        font.setPointSize(9);
        QApplication::setFont(font);
    }
    ExamEnvironment env;
    env.settings.isTimer = 1;
    env.settings.timerMinutes = minutes;
    CVemoraView view{env.settings};
    SetUpView(view);
    view.DealExam(ExamType::Length);
    // Calls the timer's handler directly, so seconds pass without any waiting.
    for (int i = 0; i < ticks; ++i)
        view.OnTimer(CVemoraView::IDT_COUNTDOWN);
    const QImage image = RenderedPaper(view);

    const QRect area(2, 2, 300, 60);
    // Copied for its size and pixel format, which must agree for the two images to compare equal;
    // the fill then removes what the paper drew.
    QImage expected = image.copy(area);
    expected.fill(kPlainBackground);
    {
        QPainter painter(&expected);
        painter.setFont(QApplication::font());
        painter.setPen(QColor(kCountdownRed));
        // The text's cell starts at y 10 on the paper, and the area starts at 2, so the top is at
        // 8 here and the baseline lies one ascent lower. The same shift puts the label at x 8 and
        // the digits at x 98.
        const int baseline = 10 - area.top() + painter.fontMetrics().ascent();
        painter.drawText(10 - area.left(), baseline, QStringLiteral("剩余倒计时 "));
        painter.drawText(100 - area.left(), baseline, CountdownText(view.session().secondsLeft()));
    }
    // Put back before the comparison: a failing QCOMPARE returns at once and would leave the
    // changed font to the tests that follow.
    QApplication::setFont(systemFont);
    QCOMPARE(image.copy(area), expected);
}

void TestPainting::blanksAndBoxes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("answerCount");
    QTest::addColumn<QString>("drawn");
    QTest::addColumn<int>("boxes");
    // Each question mark becomes a blank with a box over it. The blank is seven spaces wide for a
    // single answer and five when there are several; a text without a mark gets no box, whatever
    // its answer count.
    QTest::newRow("one box, seven spaces")
        << QStringLiteral("5元=?角") << 1 << QStringLiteral("5元=       角") << 1;
    QTest::newRow("three boxes, five spaces")
        << QStringLiteral("3.25元=?元?角?分") << 3 << QStringLiteral("3.25元=     元     角     分")
        << 3;
    QTest::newRow("no mark") << QStringLiteral("1千米=1000米") << 1
                             << QStringLiteral("1千米=1000米") << 0;
    QTest::newRow("empty") << QString() << 1 << QString() << 0;
}

void TestPainting::blanksAndBoxes()
{
    QFETCH(QString, text);
    QFETCH(int, answerCount);
    QFETCH(QString, drawn);
    QFETCH(int, boxes);
    RegisterFontSubstitutions();
    const QFont font = MakeFont(kFaceSong, 26);
    const QFontMetrics metrics(font);
    const QPoint origin(180, 220);

    const PaperLine line(text, answerCount, font, origin);

    QCOMPARE(line.drawn(), drawn);
    QCOMPARE(int(line.boxes().size()), boxes);
    // A box is as wide as the spaces it covers, measured in the same font, so it changes with the
    // font rather than being a fixed number of pixels.
    const int blankWidth =
        metrics.horizontalAdvance(QString(answerCount == 1 ? 7 : 5, QLatin1Char(' ')));
    // Starts at the line's left edge, so the first box too must begin to the right of it. Each box
    // then has to start beyond the right edge of the one before.
    int previousRight = origin.x();
    for (const QRect& box : line.boxes()) {
        QCOMPARE(box.top(), origin.y() + 1);
        QCOMPARE(box.height(), 26);
        QCOMPARE(box.width(), blankWidth);
        QVERIFY(box.left() > previousRight); // left to right, after the text before it
        previousRight = box.right();
    }
    // Lines without a mark have no first box to look at.
    if (boxes > 0) {
        const QString before = text.left(text.indexOf(QLatin1Char('?')));
        // The first box starts 4 pixels after the text before the first mark. That text is the
        // same in the question and in the drawn line, as nothing ahead of the mark is replaced.
        QCOMPARE(line.boxes()[0].left(), origin.x() + metrics.horizontalAdvance(before) + 4);
    }
}

void TestPainting::boundBoxesSitOnTheirBlanks()
{
    ExamEnvironment env;
    CVemoraView view{env.settings};
    SetUpView(view);
    // isVisible() is true only for a child whose parents are shown too, so the view must be on
    // show before the boxes are checked.
    view.show();
    // Seeded once the view is set up, as the view seeds the generator with the clock itself; a
    // seed set earlier would be lost and the questions would differ from run to run.
    ProgramRandom().Seed(3);
    view.DealExam(ExamType::Currency);
    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        const QPoint cell = SlotOrigin(i);
        int previousLeft = cell.x();
        for (int k = 0; k < QuestionOf(view, i).boxCount; ++k) {
            const CMyEdit* edit = view.answerBox(i, k);
            QVERIFY(edit->isVisible());
            // The same offset and height that blanksAndBoxes asks of a line's boxes, here for the
            // real edit widgets once they are bound to the questions.
            QCOMPARE(edit->y(), cell.y() + 1);
            QCOMPARE(edit->height(), 26);
            // A question with several boxes must have them in order from left to right, box k
            // matching the k-th blank.
            QVERIFY(edit->x() > previousLeft);
            previousLeft = edit->x();
        }
    }
}

// Width and height are raised separately to at least 1024 and 768: 1280x600 keeps its width but
// becomes 768 high. The 1000x743 client gets a target 24 pixels wider and 25 higher than itself,
// so the picture's far edges fall outside it.
void TestPainting::pictureTargetNeverBelowTheWindowSize_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("target");
    QTest::newRow("800x600") << QSize(800, 600) << QRect(0, 0, 1024, 768);
    QTest::newRow("1280x1024") << QSize(1280, 1024) << QRect(0, 0, 1280, 1024);
    QTest::newRow("1280x600") << QSize(1280, 600) << QRect(0, 0, 1280, 768);
    QTest::newRow("window client") << QSize(1000, 743) << QRect(0, 0, 1024, 768);
}

void TestPainting::pictureTargetNeverBelowTheWindowSize()
{
    QFETCH(QSize, client);
    QFETCH(QRect, target);
    QCOMPARE(PictureTarget(QRect(QPoint(0, 0), client)), target);
}

void TestPainting::questionLinesLookLikePlainText_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<uint>("seed");
    QTest::newRow("currency") << int(ExamType::Currency) << 1u;
    QTest::newRow("length") << int(ExamType::Length) << 2u;
    QTest::newRow("area") << int(ExamType::Area) << 3u;
    QTest::newRow("volume") << int(ExamType::Volume) << 4u;
    QTest::newRow("weight") << int(ExamType::Weight) << 5u;
    QTest::newRow("currency again") << int(ExamType::Currency) << 77u;
}

void TestPainting::questionLinesLookLikePlainText()
{
    // However the paper lays its lines out, each reads pixel for pixel as the text
    // with its blanks drawn in the question font at the line's cell.
    QFETCH(int, paper);
    QFETCH(uint, seed);
    ExamEnvironment env;
    env.settings.isTimer = 0;
    CVemoraView view{env.settings};
    SetUpView(view);
    ProgramRandom().Seed(seed);
    // The exam is picked by a posted message, which does nothing until the event loop delivers it;
    // processEvents must therefore come before the render.
    PostWindowMessage(&view, WM_EXAM_PICK, paper);
    QCoreApplication::processEvents();
    const QImage image = RenderedPaper(view);

    const QFont font = MakeFont(kFaceSong, 26);
    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        const Question& q = QuestionOf(view, i);
        QString text = q.text;
        // Builds the drawn line independently of PaperLine: "5元=?角" with one box gets seven spaces
        // in place of the mark.
        text.replace(QLatin1Char('?'), QString(q.boxCount == 1 ? 7 : 5, QLatin1Char(' ')));
        const QRect band = SlotBand(i);
        QImage expected(band.size(), QImage::Format_RGB32);
        expected.fill(kPlainBackground);
        {
            QPainter painter(&expected);
            painter.setFont(font);
            painter.setPen(Qt::black);
            // The band is an image of its own, so the cell is moved by the band's corner to draw
            // the text at the same place within it.
            const QPoint cell = SlotOrigin(i) - band.topLeft();
            painter.drawText(cell.x(), cell.y() + painter.fontMetrics().ascent(), text);
        }
        // The whole band is compared, so stray pixels around the text count as well. QVERIFY2
        // names the question that differs.
        QVERIFY2(image.copy(band) == expected, qPrintable(q.text));
    }
}

namespace {
// Lets the view handle what is pending, as the event loop would between two changes;
// true when every change has reached the kept image.
bool Settled(const CVemoraView& view)
{
    QCoreApplication::processEvents();
    return !view.keptPaper().isStale();
}

// A picture with detail everywhere, smaller than the window so it is stretched.
void WriteBackgrounds(const ExamEnvironment& env)
{
    QImage picture(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    // One file for each index from 0 to 9, so a picture is found whichever of these the view
    // chooses. JPEG changes pixel values slightly, so tests compare two renders of the file, not a
    // render with the formula above.
    for (int i = 0; i < 10; ++i)
        QVERIFY(picture.save(env.backgroundPath(QString::number(i)), "JPG"));
}

// The paper on screen is the kept image with the countdown over it; after any change
// it must be what a whole render of the same state draws.
bool KeptMatchesFresh(const CVemoraView& view)
{
    return view.PaperOnShow() == RenderedPaper(view);
}
} // namespace

void TestPainting::paperOnShowMatchesAFreshDrawingThroughoutAnExam_data()
{
    QTest::addColumn<int>("timer"); // the limit shown or not
    QTest::addColumn<int>("paper");
    QTest::addColumn<bool>("picture");
    QTest::newRow("countdown, money") << 1 << int(ExamType::Currency) << false;
    QTest::newRow("countdown, volume") << 1 << int(ExamType::Volume) << false;
    QTest::newRow("no countdown, length") << 0 << int(ExamType::Length) << false;
    QTest::newRow("countdown, money, picture") << 1 << int(ExamType::Currency) << true;
    QTest::newRow("no countdown, weight, picture") << 0 << int(ExamType::Weight) << true;
}

void TestPainting::paperOnShowMatchesAFreshDrawingThroughoutAnExam()
{
    QFETCH(int, timer);
    QFETCH(int, paper);
    QFETCH(bool, picture);
    ExamEnvironment env;
    // Written before the view is set up, because that already loads a picture for the paper.
    if (picture)
        WriteBackgrounds(env);
    env.settings.isTimer = timer;
    env.settings.timerMinutes = 10;
    CVemoraView view{env.settings};
    SetUpView(view);
    view.show();
    ProgramRandom().Seed(5);

    PostWindowMessage(&view, WM_EXAM_PICK, paper);
    // Pending messages and changes must be handled before each comparison: until then the kept
    // image may be behind the state that a fresh render draws.
    QVERIFY(Settled(view));
    QCOMPARE(view.picture().Shows(), picture);
    QVERIFY(KeptMatchesFresh(view));

    // Typing into a box: the paper beneath it is copied, never drawn anew.
    CMyEdit& first = *view.answerBox(0, 0);
    first.setFocus();
    QTest::keyClicks(&first, QStringLiteral("12.5"));
    // Moves the focus away, so that the first box's loss of focus is also handled before the
    // images are compared.
    view.answerBox(1, 0)->setFocus();
    QVERIFY(Settled(view));
    QVERIFY(KeptMatchesFresh(view));

    // Ticks repaint only the countdown's rectangle, across a change of minute too.
    for (int i = 0; i < 3; ++i) {
        view.OnTimer(CVemoraView::IDT_COUNTDOWN);
        QVERIFY(Settled(view));
        QVERIFY2(KeptMatchesFresh(view), qPrintable(QStringLiteral("tick %1").arg(i)));
    }

    view.HandIn();
    QVERIFY(Settled(view));
    QVERIFY(KeptMatchesFresh(view));
    // A tick that arrives after the hand-in must not make the kept image differ from a fresh
    // render either.
    view.OnTimer(CVemoraView::IDT_COUNTDOWN);
    QVERIFY(Settled(view));
    QVERIFY(KeptMatchesFresh(view));

    view.resize(1100, 760);
    QVERIFY(Settled(view));
    QCOMPARE(view.keptPaper().image().size(), QSize(1100, 760));
    QVERIFY(KeptMatchesFresh(view));

    // A paint of any small area is a copy of the same pixels.
    const QRect corner(90, 5, 130, 45);
    // A grab may come in another pixel format, so it is converted before the two are compared.
    QCOMPARE(view.grab(corner).toImage().convertToFormat(QImage::Format_RGB32),
             view.PaperOnShow().copy(corner));
}

void TestPainting::clippedRenderDrawsTheSamePixels_data()
{
    QTest::addColumn<QRect>("area");
    QTest::newRow("countdown") << CVemoraView::kCountdownRect;
    QTest::newRow("title") << QRect(300, 20, 200, 50);
    QTest::newRow("score and label") << QRect(700, 50, 200, 80);
    QTest::newRow("sentence edge") << QRect(350, 610, 30, 60);
    QTest::newRow("across both columns") << QRect(150, 300, 700, 90);
    QTest::newRow("one pixel of a line") << QRect(200, 150, 1, 1);
    // Ends at x 1000 and y 743, the far corner of a client of 1000x743.
    QTest::newRow("frame corner") << QRect(990, 735, 10, 8);
}

void TestPainting::clippedRenderDrawsTheSamePixels()
{
    QFETCH(QRect, area);
    ExamEnvironment env;
    CVemoraView view{env.settings};
    SetUpView(view);
    ProgramRandom().Seed(9);
    view.DealExam(ExamType::Currency);
    // Seven slots, 0, 3 and so on up to 18, are right. After the hand-in the paper has black
    // lines, red lines, a score of 35 and a sentence, so each kind of drawing meets the clip.
    for (int i = 0; i < kQuestionsPerPaper; i += 3)
        AnswerSlot(view, i);
    view.HandIn();

    const QImage whole = RenderedPaper(view);
    QImage clipped(view.size(), QImage::Format_RGB32);
    clipped.fill(Qt::blue); // anything the clipped render leaves alone shows up
    {
        QPainter painter(&clipped);
        // The clip is set on the painter alone, while RenderPaper is still given the whole
        // rectangle, so the layout stays that of the full paper and only the drawing is limited.
        painter.setClipRect(area);
        view.RenderPaper(painter, view.rect());
    }
    QCOMPARE(clipped.copy(area), whole.copy(area));
    // The pixel diagonally outside the area's top left corner must still be blue, which shows that
    // the clip was kept. A new row needs an area starting at 1, 1 or later for this pixel to
    // exist.
    QCOMPARE(clipped.pixel(area.left() - 1, area.top() - 1), qRgb(0, 0, 255));
}

void TestPainting::typingTicksAndHandInRepaintWithoutANewImage()
{
    ExamEnvironment env;
    env.settings.isTimer = 1;
    CVemoraView view{env.settings};
    SetUpView(view);
    view.show();
    view.DealExam(ExamType::Area);
    QVERIFY(Settled(view));
    // Only the address is held, not a copy of the image. A QImage copy would share the pixels, and
    // the next painting on the kept image would then move it to new memory and change the address.
    const uchar* const bits = view.keptPaper().image().constBits();
    QVERIFY(bits != nullptr);

    CMyEdit& edit = *view.answerBox(0, 0);
    edit.setFocus();
    QTest::keyClicks(&edit, QStringLiteral("3"));
    view.OnTimer(CVemoraView::IDT_COUNTDOWN);
    // repaint() paints at once instead of waiting for the event loop, so each step really reaches
    // the screen before the next change.
    view.repaint(CVemoraView::kCountdownRect);
    view.handInButton()->click();
    view.repaint();
    view.DealExam(ExamType::Area);
    QVERIFY(Settled(view));
    // The same address after typing, a tick, the hand-in and a new paper means that all of them
    // drew into the one image.
    QCOMPARE(view.keptPaper().image().constBits(), bits);

    view.resize(1024, 700); // only a new size makes a new image
    QVERIFY(Settled(view));
    QCOMPARE(view.keptPaper().image().size(), QSize(1024, 700));
}

void TestPainting::ticksRepaintOnlyTheDigitsAsAFullPaintDraws_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("glyphs"); // the program's system font, else one lacking "分秒"
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("plainFrom"); // the tick after which the picture goes; -1: never
    QTest::newRow("plain, 10分0秒 to 9分59秒") << false << true << 10 << 1 << -1;
    // 61 ticks from 600 seconds leave 539, which is 8分59秒, so this row crosses two changes of
    // minute.
    QTest::newRow("plain, 10分0秒 to 8分59秒") << false << true << 10 << 61 << -1;
    QTest::newRow("picture, 10分0秒 to 9分50秒") << true << true << 10 << 10 << -1;
    QTest::newRow("picture, 2分0秒 to 0分0秒") << true << true << 2 << 120 << -1;
    QTest::newRow("picture, then plain beneath the same digits") << true << true << 3 << 80 << 30;
    QTest::newRow("as text, 2分0秒 to 0分50秒") << true << false << 2 << 70 << -1;
}

void TestPainting::ticksRepaintOnlyTheDigitsAsAFullPaintDraws()
{
    // Each tick draws again only the glyphs that change, and those they touch; after
    // every tick the countdown is what a render of all of it draws, across the digits'
    // narrowing (10分0秒, 9分59秒), every change of minute and 0分10秒 to 0分9秒.
    QFETCH(bool, picture);
    QFETCH(bool, glyphs);
    QFETCH(int, minutes);
    QFETCH(int, ticks);
    QFETCH(int, plainFrom);
    const QFont systemFont = QApplication::font();
    // Runs on every way out of the function, including the early return of a failed check. The
    // font it refers to is declared before it and so outlives it.
    const auto restoreFont = qScopeGuard([&systemFont] { QApplication::setFont(systemFont); });
    QApplication::setFont(glyphs ? ChromeFont() : QFont(QStringLiteral("DejaVu Sans"), 10));
    ExamEnvironment env;
    if (picture)
        WriteBackgrounds(env);
    env.settings.isTimer = 1;
    env.settings.timerMinutes = minutes;
    CVemoraView view{env.settings};
    SetUpView(view);
    view.show();
    view.DealExam(ExamType::Volume);
    view.setFocus(); // no caret blinks in a box
    QVERIFY(Settled(view));

    const QRect countdown = CVemoraView::kCountdownRect;
    // Watching starts only after the first paper has settled, so the paints of showing and dealing
    // are not counted.
    PaintRecorder recorder;
    recorder.WatchAll(view);
    // Starts as the whole countdown and can only get narrower. The final width check leaves out
    // rows of a single tick: from 10分0秒 to 9分59秒 several glyphs change at once, so little is saved
    // there.
    QRegion narrowest = countdown;
    for (int i = 0; i < ticks; ++i) {
        if (i == plainFrom) {
            // The paper beneath changes; the digits that come back are drawn over it.
            env.settings.autoSet = 0;
            // With rotation off and a negative index no picture is shown, so the paper falls back
            // to the plain background.
            env.settings.picIndex = -1;
            view.ApplyBackground();
            QCOMPARE(view.picture().Shows(), false);
            QVERIFY(Settled(view));
        }
        // Cleared before each tick, so the region holds what this one tick painted.
        recorder.painted = QRegion();
        view.OnTimer(CVemoraView::IDT_COUNTDOWN);
        QVERIFY(Settled(view));
        // The last second hands the paper in, which paints it all.
        if (view.session().countdownRunning())
            QVERIFY2((recorder.painted - countdown).isEmpty(), qPrintable(QString::number(i)));
        // A tick that painted nothing has an empty region of width 0, which would otherwise count
        // as the narrowest.
        if (recorder.painted.rectCount() > 0 &&
            recorder.painted.boundingRect().width() < narrowest.boundingRect().width())
            narrowest = recorder.painted;
        // What the paints left on the screen, against a render of it all.
        const QImage onScreen = view.screen()
                                    ->grabWindow(view.winId(), countdown.x(), countdown.y(),
                                                 countdown.width(), countdown.height())
                                    .toImage()
                                    .convertToFormat(QImage::Format_RGB32);
        // Not filled first, since only the countdown's rectangle is drawn and only that part is
        // compared.
        QImage fresh(view.size(), QImage::Format_RGB32);
        {
            QPainter painter(&fresh);
            painter.setClipRect(countdown);
            view.RenderPaper(painter, view.rect());
        }
        QVERIFY2(onScreen == fresh.copy(countdown),
                 qPrintable(QStringLiteral("%1 s left").arg(view.session().secondsLeft())));
    }
    recorder.StopWatching();
    // Each tick took exactly one second: 2 minutes less 120 ticks ends at 0, where the paper has
    // been handed in.
    QCOMPARE(view.session().secondsLeft(), minutes * 60 - ticks);
    // Most ticks change one digit: far less than the countdown is painted. As text,
    // every tick paints it all.
    if (!glyphs)
        QCOMPARE(narrowest, QRegion(countdown));
    else if (ticks > 1)
        QVERIFY(narrowest.boundingRect().width() < countdown.width() / 3);

    // The whole widget, boxes and all, as a paint of everything anew draws it.
    const QImage ticked = view.grab().toImage();
    view.RepaintPaper();
    QVERIFY(Settled(view));
    QCOMPARE(ticked, view.grab().toImage());
}

// Supplies main() with a QApplication, which widgets and fonts need. The class is declared in a
// source file, so the moc output included after it is what provides its meta-object code.
QTEST_MAIN(TestPainting)
#include "tst_painting.moc"

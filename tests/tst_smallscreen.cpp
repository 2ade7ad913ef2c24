// The main window on a screen too small for its 1024x768 frame (run on a 1024x600
// offscreen screen): the view is drawn smaller, and everything the pupil does with it
// reaches it through the scaling host.

#include "FrameTestSupport.h"
#include "app/ScaledViewHost.h"
#include "app/WidgetMessageBox.h"
#include "dialogs/CHelpWindow.h"
#include "paper/PaperStyle.h"
#include "platform/CrtRandom.h"

#include <QGraphicsProxyWidget>
#include <QScreen>

namespace {
// A point of the view (its own coordinates) where it shows on the host's viewport.
QPoint OnViewport(const ScaledViewHost& host, QPoint inView)
{
    return host.mapFromScene(QPointF(inView) + QPointF(0.5, 0.5));
}

QRect OnViewport(const ScaledViewHost& host, const QRect& inView)
{
    return host.mapFromScene(QRectF(inView)).boundingRect();
}

void ClickInView(ScaledViewHost& host, QPoint inView)
{
    const QPoint at = OnViewport(host, inView);
    QTest::mouseMove(host.viewport(), at);
    QTest::mouseClick(host.viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents(); // the menu screen posts its pick
}

QPoint LabelCentre(CVemoraView& view, int item)
{
    return view.menuScreen().items().at(std::size_t(item)).rect.center();
}

// The widget with the keyboard focus inside the view: the application's focus stays
// on the host, which hands the keys on.
QWidget* FocusInView(CVemoraView& view)
{
    return view.focusWidget();
}
} // namespace

class TestSmallScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frameFits_data();
    void frameFits();
    void scaledClientGeometry_data();
    void scaledClientGeometry();
    void wholeWindowOnTheScreen();
    void clicksReachTheView_data();
    void clicksReachTheView();
    void hoverColoursALabel();
    void keysWalkAndFillTheBoxes();
    void paperIsPaintedSmaller();
    void countdownIsDrawnSmallerWithoutASeam();
    void messageBoxesBelongToTheFrame();
    void helpWindowFitsTheScreen();
};

void TestSmallScreen::frameFits_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<bool>("fits");
    QTest::newRow("1920x1080") << QSize(1920, 1080) << true;
    QTest::newRow("1366x768") << QSize(1366, 768) << true;
    QTest::newRow("1024x768, exactly") << QSize(1024, 768) << true;
    QTest::newRow("one row short") << QSize(1366, 767) << false;
    QTest::newRow("one column short") << QSize(1023, 1080) << false;
    QTest::newRow("1024x600") << QSize(1024, 600) << false;
}

void TestSmallScreen::frameFits()
{
    QFETCH(QSize, available);
    QFETCH(bool, fits);
    QCOMPARE(CMainFrame::FrameFits(available), fits);
}

void TestSmallScreen::scaledClientGeometry_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<int>("menuBar");
    QTest::addColumn<QRect>("client");

    const QMargins openbox(1, 21, 1, 5);
    // 579 rows below the menu bar: the form at 193/250, 772x579, centred across.
    QTest::newRow("1024x600, no window manager")
        << QRect(0, 0, 1024, 600) << QMargins() << 21 << QRect(126, 0, 772, 600);
    // 553 rows: 184/250, 736x552; the outer window 738x599 from 143,0.
    QTest::newRow("1024x600, openbox")
        << QRect(0, 0, 1024, 600) << openbox << 21 << QRect(144, 21, 736, 573);
    // A panel above: the window starts below it.
    QTest::newRow("1366x768 less a 30-pixel panel")
        << QRect(0, 30, 1366, 738) << QMargins() << 21 << QRect(205, 30, 956, 738);
    // The width decides: 160/250, 640x480, centred down.
    QTest::newRow("640x600, narrow")
        << QRect(0, 0, 640, 600) << QMargins() << 21 << QRect(0, 49, 640, 501);
    QTest::newRow("second screen to the right")
        << QRect(1920, 0, 1024, 600) << QMargins() << 21 << QRect(2046, 0, 772, 600);
}

void TestSmallScreen::scaledClientGeometry()
{
    QFETCH(QRect, available);
    QFETCH(QMargins, frame);
    QFETCH(int, menuBar);
    QFETCH(QRect, client);
    const QRect got = CMainFrame::ScaledClientGeometry(available, frame, menuBar);
    QCOMPARE(got, client);
    // The form keeps its shape and the outer window stays on the available area.
    QCOMPARE((got.height() - menuBar) * 4, got.width() * 3);
    QVERIFY(available.contains(got.marginsAdded(frame)));
}

void TestSmallScreen::wholeWindowOnTheScreen()
{
    FrameFixture f;
    QVERIFY(f.active());
    const QRect available = f.frame.screen()->availableGeometry();
    QCOMPARE(available.size(), QSize(1024, 600)); // the screen this program runs on
    ScaledViewHost* host = f.frame.scaledHost();
    QVERIFY(host != nullptr);
    QCOMPARE(f.frame.centralWidget(), host);

    // The outer window (the offscreen platform draws a frame of its own) is on the screen.
    QVERIFY2(available.contains(f.frame.frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(f.frame.frameGeometry().x())
                            .arg(f.frame.frameGeometry().y())
                            .arg(f.frame.frameGeometry().width())
                            .arg(f.frame.frameGeometry().height())));
    // The view keeps its own size and is shown whole, at the host's scale.
    CVemoraView& view = f.view();
    QCOMPARE(view.graphicsProxyWidget(), host->proxy());
    QCOMPARE(view.size(), CVemoraView::kFormSize);
    QVERIFY(host->contentScale() > 0.7 && host->contentScale() < 0.8);
    const double scale = host->contentScale();
    QCOMPARE(OnViewport(*host, QPoint(0, 0)), QPoint(0, 0));
    QCOMPARE(QSize(qRound(1000 * scale), qRound(750 * scale)), host->viewport()->size());
}

void TestSmallScreen::clicksReachTheView_data()
{
    QTest::addColumn<QString>("button"); // empty: a label of the menu screen
    QTest::addColumn<bool>("menuScreen");
    QTest::addColumn<bool>("answering");
    QTest::newRow("label 长度单位换算 deals its paper") << QString() << false << true;
    QTest::newRow("交卷 hands in") << QStringLiteral("交卷") << false << false;
    QTest::newRow("发卷 deals another") << QStringLiteral("发卷") << false << true;
    QTest::newRow("返回主界面 shows the menu screen")
        << QStringLiteral("返回主界面") << true << true;
}

void TestSmallScreen::clicksReachTheView()
{
    QFETCH(QString, button);
    QFETCH(bool, menuScreen);
    QFETCH(bool, answering);
    FrameFixture f;
    QVERIFY(f.active());
    ScaledViewHost& host = *f.frame.scaledHost();
    CVemoraView& view = f.view();

    ClickInView(host, LabelCentre(view, 1));
    QCOMPARE(view.session().title(), QStringLiteral("长度单位换算评测题"));
    QVERIFY(!view.menuScreen().isVisible());
    if (button.isEmpty())
        return;

    view.box(0).setText(QStringLiteral("7"));
    for (QPushButton* b : {view.dealButton(), view.handInButton(), view.backButton()}) {
        if (b->text() == button)
            ClickInView(host, b->geometry().center());
    }
    QCOMPARE(view.menuScreen().isVisible(), menuScreen);
    QCOMPARE(view.session().answering(), answering);
    const bool dealtAgain = button == QStringLiteral("发卷");
    QCOMPARE(view.box(0).text().isEmpty(), dealtAgain || menuScreen);
}

void TestSmallScreen::hoverColoursALabel()
{
    FrameFixture f;
    QVERIFY(f.active());
    ScaledViewHost& host = *f.frame.scaledHost();
    CVemoraView& view = f.view();
    for (int item = 0; item < 5; ++item) {
        QTest::mouseMove(host.viewport(), OnViewport(host, LabelCentre(view, item)));
        for (int other = 0; other < 5; ++other)
            QCOMPARE(view.menuScreen().items().at(std::size_t(other)).hovered, other == item);
    }
}

void TestSmallScreen::keysWalkAndFillTheBoxes()
{
    FrameFixture f;
    QVERIFY(f.active());
    CVemoraView& view = f.view();
    ProgramRandom().Seed(3);
    f.examItem(QStringLiteral("货币单位换算"))->trigger();
    const QList<QWidget*> boxes = BoxesInQuestionOrder(view);
    QCOMPARE(FocusInView(view), boxes.front());

    // The keys go where the window sends them, to the host, which hands them on.
    QWidget* keys = QApplication::focusWidget();
    QCOMPARE(keys, f.frame.scaledHost());
    QTest::keyClicks(keys, QStringLiteral("12"));
    QCOMPARE(qobject_cast<CMyEdit*>(boxes.front())->text(), QStringLiteral("12"));
    QTest::keyClick(keys, Qt::Key_Return);
    QCOMPARE(FocusInView(view), boxes.at(1));
    QTest::keyClick(keys, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(FocusInView(view), boxes.front());

    // Tab makes the whole round: the boxes, the three buttons, the first box again.
    QList<QWidget*> expected = boxes.mid(1);
    expected << view.handInButton() << view.backButton() << view.dealButton() << boxes.front();
    QList<QWidget*> visited;
    for (qsizetype step = 0; step < expected.size(); ++step) {
        QTest::keyClick(keys, Qt::Key_Tab);
        visited << FocusInView(view);
    }
    QCOMPARE(visited, expected);
    // And back the other way, from the first box to "发卷".
    QTest::keyClick(keys, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(FocusInView(view), view.dealButton());
    QVERIFY(view.session().answering()); // passing the buttons pressed none of them
}

void TestSmallScreen::paperIsPaintedSmaller()
{
    FrameFixture f;
    QVERIFY(f.active());
    ScaledViewHost& host = *f.frame.scaledHost();
    CVemoraView& view = f.view();
    f.examItem(QStringLiteral("长度单位换算"))->trigger();
    view.HandIn(); // nothing typed: every question red, a red score

    const QImage shown = host.viewport()->grab().toImage();
    const QImage full = view.grab().toImage();
    QCOMPARE(shown.size(), host.viewport()->size());
    // The marks as the full-size view shows them, in proportion: the first question's
    // band, where nothing but the paper is drawn.
    const QRect band(0, view.box(0).geometry().top() - 4, 500, 30);
    const int fullRed = CountPixelsNear(full, band, kMarkColour, 60);
    const int shownRed = CountPixelsNear(shown, OnViewport(host, band), kMarkColour, 60);
    QVERIFY2(fullRed > 100, qPrintable(QString::number(fullRed)));
    const double area = host.contentScale() * host.contentScale();
    QVERIFY2(shownRed > fullRed * area * 0.4 && shownRed < fullRed * area * 1.6,
             qPrintable(QStringLiteral("%1 red pixels drawn smaller, %2 at full size")
                            .arg(shownRed)
                            .arg(fullRed)));
    // The buttons are drawn there too, at their smaller place: the same grey beside
    // the caption.
    const QPoint inButton = view.handInButton()->geometry().topLeft() + QPoint(10, 10);
    const int shownGrey = qGray(shown.pixel(OnViewport(host, inButton)));
    const int fullGrey = qGray(full.pixel(inButton));
    QVERIFY2(std::abs(shownGrey - fullGrey) < 16,
             qPrintable(QStringLiteral("grey %1, at full size %2").arg(shownGrey).arg(fullGrey)));
}

void TestSmallScreen::countdownIsDrawnSmallerWithoutASeam()
{
    // The countdown ticks on the smaller paper, and its rectangle's edges leave no line
    // on the plain paper round it.
    FrameFixture f;
    QVERIFY(f.active());
    ScaledViewHost& host = *f.frame.scaledHost();
    CVemoraView& view = f.view();
    f.env.settings.isTimer = 1;
    f.env.settings.timerMinutes = 10;
    view.DealExam(ExamType::Currency);
    view.setFocus();
    view.OnTimer(CVemoraView::IDT_COUNTDOWN);
    QCoreApplication::processEvents();

    const QImage shown = host.viewport()->grab().toImage();
    const QRect countdown = OnViewport(host, CVemoraView::kCountdownRect);
    QVERIFY(CountPixelsNear(shown, countdown, qRgb(200, 0, 0), 60) > 10); // the digits
    // Round the rectangle, clear of the label on its left and of the digits' ink: a
    // band over its top edge and one over its bottom edge, each the plain paper's one
    // colour.
    const double scale = host.contentScale();
    const auto y = [scale](double inView) { return int(inView * scale); };
    const int left = int(95 * scale);
    const int right = int(215 * scale);
    const QRgb paper = shown.pixel(left, y(6));
    for (const auto& [from, to] : {std::pair{y(6), y(10)}, std::pair{y(40) - 1, y(46)}}) {
        for (int row = from; row <= to; ++row) {
            for (int x = left; x <= right; ++x)
                QVERIFY2(shown.pixel(x, row) == paper,
                         qPrintable(QStringLiteral("%1,%2: %3 on paper %4")
                                        .arg(x)
                                        .arg(row)
                                        .arg(shown.pixel(x, row), 0, 16)
                                        .arg(paper, 0, 16)));
        }
    }
}

void TestSmallScreen::messageBoxesBelongToTheFrame()
{
    // The view is a window of the scene now; a box must still be centred over the frame.
    FrameFixture f;
    QVERIFY(f.active());
    QCOMPARE(MessageBoxOwner(), &f.frame);
    QVERIFY(f.view().isWindow());
}

void TestSmallScreen::helpWindowFitsTheScreen()
{
    // The built-in help is larger than this screen's free area: it is made to fit, its
    // title bar on the screen.
    FrameFixture f;
    QVERIFY(f.active());
    f.frame.ShowHelp(); // no help file beside the program: the built-in help
    QTRY_VERIFY(f.frame.helpWindow() != nullptr);
    CHelpWindow* help = f.frame.helpWindow();
    QTRY_VERIFY(help->isVisible());
    const QRect available = f.frame.screen()->availableGeometry();
    QVERIFY2(available.contains(help->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(help->frameGeometry().x())
                            .arg(help->frameGeometry().y())
                            .arg(help->frameGeometry().width())
                            .arg(help->frameGeometry().height())));
}

QTEST_MAIN(TestSmallScreen)
#include "tst_smallscreen.moc"

#include "FrameTestSupport.h"
#include "app/ScaledViewHost.h"

#include <QGraphicsProxyWidget>
#include <QScreen>

// The whole form drawn larger for a projector: the zoom commands and a maximised window
// draw it through the scaled host, evenly and centred; back at the original size the
// window is exactly as it was.

namespace {
QRect Available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

void Press(CMainFrame& frame, int key)
{
    QTest::keyClick(&frame, Qt::Key(key), Qt::ControlModifier);
}
} // namespace

class TestZoom : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void zoomStepsGrowTheFormEvenlyAndCentred_data();
    void zoomStepsGrowTheFormEvenlyAndCentred();
    void originalSizeIsExactlyAsBefore();
    void maximisedDrawsTheWholeFormCentred();
};

void TestZoom::zoomStepsGrowTheFormEvenlyAndCentred_data()
{
    QTest::addColumn<bool>("byKeys");
    QTest::newRow("menu commands") << false;
    QTest::newRow("Ctrl+= and Ctrl+-") << true;
}

void TestZoom::zoomStepsGrowTheFormEvenlyAndCentred()
{
    QFETCH(bool, byKeys);
    FrameFixture f;
    QVERIFY(f.active());
    const int menuBar = f.frame.menuBar()->height();
    const auto zoomIn = [&] { byKeys ? Press(f.frame, Qt::Key_Equal) : f.frame.ZoomIn(); };
    const auto zoomOut = [&] { byKeys ? Press(f.frame, Qt::Key_Minus) : f.frame.ZoomOut(); };

    QList<int> zooms;
    for (int step = 0; step < 20; ++step) {
        zoomIn();
        if (!zooms.isEmpty() && zooms.back() == f.frame.zoom())
            break;
        zooms << f.frame.zoom();
        // The form at n/250 in whole pixels, under the menu bar, the window centred.
        const int n = f.frame.zoom();
        ScaledViewHost* host = f.frame.scaledHost();
        QVERIFY(host != nullptr);
        QCOMPARE(f.frame.size(), QSize(4 * n, menuBar + 3 * n));
        QTRY_COMPARE(host->contentScale(), n / 250.0); // once the window has its size
        // The whole form fills the area under the menu bar, nothing cut off.
        QCOMPARE(host->viewport()->size(), QSize(4 * n, 3 * n));
        QCOMPARE(host->mapFromScene(host->proxy()->mapToScene(QPointF(0, 0))), QPoint(0, 0));
        QCOMPARE(host->mapFromScene(QPointF(1000, 750)), QPoint(4 * n, 3 * n));
        QVERIFY(qAbs(f.frame.geometry().center().x() - Available().center().x()) <= 1);
        QVERIFY(qAbs(f.frame.geometry().center().y() - Available().center().y()) <= 1);
        QVERIFY(Available().contains(f.frame.frameGeometry()));
    }
    // A tenth a step, the last one as large as the screen lets it.
    QVERIFY(zooms.size() >= 2);
    QCOMPARE(zooms.front(), 275);
    QCOMPARE(zooms[1], 300);
    const int n = zooms.back();
    const QSize border = f.frame.frameGeometry().size() - f.frame.geometry().size();
    QVERIFY(Available().contains(f.frame.frameGeometry()));
    QVERIFY(border.height() + menuBar + 3 * (n + 1) > Available().height() ||
            border.width() + 4 * (n + 1) > Available().width());

    while (f.frame.zoom() != CMainFrame::kOriginalZoom) {
        const int before = f.frame.zoom();
        zoomOut();
        QVERIFY(f.frame.zoom() < before);
    }
    zoomOut(); // never smaller than the original
    QCOMPARE(f.frame.zoom(), CMainFrame::kOriginalZoom);
    QVERIFY(f.frame.scaledHost() == nullptr);
}

void TestZoom::originalSizeIsExactlyAsBefore()
{
    FrameFixture f;
    QVERIFY(f.active());
    CVemoraView& view = f.view();
    view.DealExam(ExamType::Length);
    view.answerBox(1, 0)->setFocus();
    QTest::keyClicks(view.answerBox(1, 0), QStringLiteral("4.5"));
    f.frame.setFocus(); // no caret in the shot
    view.setFocus();
    const QRect geometry = f.frame.geometry();
    const QImage before = f.frame.grab().toImage();

    f.frame.ZoomIn();
    f.frame.ZoomIn();
    QVERIFY(f.frame.scaledHost() != nullptr);
    QCOMPARE(view.answerBox(1, 0)->text(), QStringLiteral("4.5")); // the paper goes along
    Press(f.frame, Qt::Key_0);

    QCOMPARE(f.frame.zoom(), CMainFrame::kOriginalZoom);
    QVERIFY(f.frame.scaledHost() == nullptr);
    QCOMPARE(f.frame.centralWidget(), static_cast<QWidget*>(&view));
    QCOMPARE(f.frame.geometry(), geometry);
    QCOMPARE(view.session().typed()[1][0], QStringLiteral("4.5"));
    QCOMPARE(f.frame.grab().toImage(), before);
}

void TestZoom::maximisedDrawsTheWholeFormCentred()
{
    FrameFixture f;
    QVERIFY(f.active());
    f.frame.showMaximized();
    QTRY_VERIFY(f.frame.isMaximized());
    ScaledViewHost* host = f.frame.scaledHost();
    QVERIFY(host != nullptr);
    QTRY_VERIFY(host->viewport()->height() > 750); // laid out at the maximised size
    const QSize area = host->viewport()->size();
    QCOMPARE(host->contentScale(), std::min(area.width() / 1000.0, area.height() / 750.0));
    QVERIFY(host->contentScale() > 1.0);
    // Centred: as much room left as right, above as below (to a pixel).
    const QRect drawn = host->mapFromScene(host->sceneRect()).boundingRect();
    QVERIFY2(
        qAbs(drawn.left() - (area.width() - 1 - drawn.right())) <= 2,
        qPrintable(
            QStringLiteral("%1-%2 of %3").arg(drawn.left()).arg(drawn.right()).arg(area.width())));
    QVERIFY(qAbs(drawn.top() - (area.height() - 1 - drawn.bottom())) <= 2);

    f.frame.showNormal();
    QTRY_VERIFY(!f.frame.isMaximized());
    QVERIFY(f.frame.scaledHost() == nullptr);
}

QTEST_MAIN(TestZoom)
#include "tst_zoom.moc"

/*
 * Drives the exam menu with synthetic mouse and key events and checks the pick messages its parent
 * receives, the hover state and the painted pixels. Most tests build a fresh MenuFixture, so no
 * hover or message carries over between them; one reaches the menu through a whole view instead.
 * Picks are read after the event loop has turned, colours from a grabbed image. The last test
 * holds partial repaints against a full rendering.
 */
#include "ExamTestSupport.h"
#include "exam/WindowMessages.h"

#include <QCoreApplication>
#include <QPaintEvent>

namespace {
// Members are built top to bottom and destroyed in reverse, so the environment exists before
// either widget, and the menu goes before the parent it was created with.
struct MenuFixture
{
    ExamEnvironment env;
    MessageRecorder parent{WM_EXAM_PICK, kPlainBackground};
    CDialogBack menu;

    MenuFixture()
    {
        parent.resize(1000, 743);
        menu.Create(&parent);
        menu.setGeometry(parent.rect());
        menu.show();
        parent.show();
    }

    // Takes the release point first, the press point second. The exchange empties the recorder, so
    // a second call on the same fixture returns only its own picks.
    std::vector<qintptr> Release(QPoint at, QPoint pressAt)
    {
        QTest::mousePress(&menu, Qt::LeftButton, {}, pressAt);
        QTest::mouseRelease(&menu, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        return std::exchange(parent.received, {});
    }
};

// Scans row by row for the first pixel that matches a label colour exactly, so blended edge pixels
// are passed over. If none matches, the invalid QColor equals neither colour and the caller's
// comparison fails.
QColor LabelPixelColour(CDialogBack& menu, int item)
{
    // Any pixel of the label's text tells its colour; the background is light green.
    const QImage image = menu.grab().toImage();
    const QRect area = menu.items()[std::size_t(item)].rect;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == CDialogBack::LabelColour(true) || c == CDialogBack::LabelColour(false))
                return c;
        }
    }
    return QColor();
}
} // namespace

class TestMenuScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void releaseOverALabelPicksItsPaper_data();
    void releaseOverALabelPicksItsPaper();
    void onlyTheReleaseCounts();
    void hoverColoursFollowMouseMovesOnly();
    void enterAndEscapeDoNotHideIt();
    void plainBackgroundWithFrame();
    void clickOnTheViewsMenuScreenStartsThePaper();
    void hoverRepaintsOnlyItsLabel_data();
    void hoverRepaintsOnlyItsLabel();
};

void TestMenuScreen::releaseOverALabelPicksItsPaper_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("paper"); // -1: nothing starts
    // The rows pin the exact edges: in the first label y 200 picks and y 248 does not; x 699 still
    // picks, x 700 no longer does.
    QTest::newRow("currency top-left corner") << QPoint(300, 200) << 0;
    QTest::newRow("right edge is outside") << QPoint(700, 220) << -1;
    QTest::newRow("bottom edge is outside") << QPoint(300, 248) << -1;
    QTest::newRow("gap between labels") << QPoint(350, 250) << -1;
    QTest::newRow("length") << QPoint(500, 280) << 1;
    QTest::newRow("area") << QPoint(400, 367) << 2;
    QTest::newRow("volume") << QPoint(650, 380) << 3;
    QTest::newRow("weight bottom-right pixel") << QPoint(699, 487) << 4;
    QTest::newRow("left of the labels") << QPoint(299, 300) << -1;
}

void TestMenuScreen::releaseOverALabelPicksItsPaper()
{
    QFETCH(QPoint, at);
    QFETCH(int, paper);
    MenuFixture f;
    const std::vector<qintptr> picks = f.Release(at, at);
    if (paper < 0) {
        QVERIFY(picks.empty());
    } else {
        // The count is checked first: it catches a doubled pick and keeps picks[0] from reading an
        // empty vector.
        QCOMPARE(picks.size(), std::size_t(1));
        QCOMPARE(picks[0], qintptr(paper));
    }
}

void TestMenuScreen::onlyTheReleaseCounts()
{
    MenuFixture f;
    // Pressed at (100, 100), off the labels, and let go on label 2: this still picks 2. The next
    // line swaps the points and must pick nothing.
    QCOMPARE(f.Release(QPoint(500, 340), QPoint(100, 100)), std::vector<qintptr>{2});
    QVERIFY(f.Release(QPoint(100, 100), QPoint(500, 340)).empty());
    // A right-button release is no pick.
    QTest::mouseRelease(&f.menu, Qt::RightButton, {}, QPoint(500, 220));
    QCoreApplication::processEvents();
    QVERIFY(f.parent.received.empty());
}

void TestMenuScreen::hoverColoursFollowMouseMovesOnly()
{
    MenuFixture f;
    const QColor red = CDialogBack::LabelColour(true);
    const QColor green = CDialogBack::LabelColour(false);
    QCOMPARE(red, QColor(200, 0, 0));
    QCOMPARE(green, QColor(64, 178, 52));
    QCOMPARE(LabelPixelColour(f.menu, 0), green);

    QTest::mouseMove(&f.menu, QPoint(400, 220));
    QCOMPARE(f.menu.items()[0].hovered, 1);
    QCOMPARE(LabelPixelColour(f.menu, 0), red);
    QCOMPARE(LabelPixelColour(f.menu, 1), green);

    QTest::mouseMove(&f.menu, QPoint(400, 252)); // the gap
    QCOMPARE(f.menu.items()[0].hovered, 0);
    QCOMPARE(f.menu.items()[1].hovered, 0);

    QTest::mouseMove(&f.menu, QPoint(400, 270));
    QCOMPARE(f.menu.items()[1].hovered, 1);
    QCOMPARE(LabelPixelColour(f.menu, 1), red);
    // A change repaints every pixel of the label's ink, also what reaches below its
    // rectangle, so no speck of the other colour is left behind.
    const QImage hovered = f.menu.grab().toImage();
    // Uniting one-pixel rectangles grows this to the bounding box of the matching pixels, so a
    // single one outside LabelArea fails the containment check.
    QRect redInk;
    for (int y = 0; y < hovered.height(); ++y)
        for (int x = 0; x < hovered.width(); ++x)
            if (CountPixelsNear(hovered, QRect(x, y, 1, 1), qRgb(200, 0, 0), 60) == 1)
                redInk |= QRect(x, y, 1, 1);
    QVERIFY(!redInk.isEmpty());
    QVERIFY(f.menu.LabelArea(f.menu.items()[1]).contains(redInk));

    // Hidden and shown again without a move: the label keeps its colour.
    f.menu.hide();
    f.menu.show();
    QCOMPARE(f.menu.items()[1].hovered, 1);
    QCOMPARE(LabelPixelColour(f.menu, 1), red);
}

void TestMenuScreen::enterAndEscapeDoNotHideIt()
{
    MenuFixture f;
    QTest::keyClick(&f.menu, Qt::Key_Return);
    QTest::keyClick(&f.menu, Qt::Key_Escape);
    QCoreApplication::processEvents();
    QVERIFY(f.menu.isVisible());
}

void TestMenuScreen::plainBackgroundWithFrame()
{
    MenuFixture f;
    const QImage image = f.menu.grab().toImage();
    QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(image.width() - 1, image.height() - 1), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(100, 100), kPlainBackground);
    QCOMPARE(image.pixel(900, 600), kPlainBackground);
}

void TestMenuScreen::clickOnTheViewsMenuScreenStartsThePaper()
{
    ExamEnvironment env;
    CVemoraView view{env.settings};
    SetUpView(view);
    view.show();
    // The same pixel picks paper 4 in the fixture tests, so the view has to lay out its menu at
    // the same coordinates.
    QTest::mouseClick(&view.menuScreen(), Qt::LeftButton, {}, QPoint(699, 487));
    QCoreApplication::processEvents();
    QCOMPARE(view.session().paper().type, ExamType::Weight);
    QVERIFY(!view.menuScreen().isVisible());
    QVERIFY(view.handInButton()->isVisible());

    QTest::mouseClick(view.backButton(), Qt::LeftButton);
    QVERIFY(view.menuScreen().isVisible());
}

void TestMenuScreen::hoverRepaintsOnlyItsLabel_data()
{
    QTest::addColumn<bool>("picture");
    QTest::newRow("plain") << false;
    QTest::newRow("picture") << true;
}

void TestMenuScreen::hoverRepaintsOnlyItsLabel()
{
    QFETCH(bool, picture);
    MenuFixture f;
    if (picture) {
        // Red changes by 7 per column and green by 5 per row, so background restored from a wrong
        // offset shows up in the comparison.
        QImage stripes(500, 400, QImage::Format_RGB32);
        for (int y = 0; y < stripes.height(); ++y)
            for (int x = 0; x < stripes.width(); ++x)
                stripes.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, 128));
        QVERIFY(stripes.save(f.env.backgroundPath(QStringLiteral("main")), "JPG"));
        QCoreApplication::processEvents(); // painted once without it
        f.menu.Create(&f.parent);          // loads the picture afresh
        f.menu.show();
        QVERIFY(f.menu.picture().HasPicture());
    }
    // Paints still pending from the setup are delivered before the recorder is installed, so they
    // do not count as hover repaints.
    QCoreApplication::processEvents();
    PaintRecorder recorder;
    f.menu.installEventFilter(&recorder);
    // The reference image starts uninitialised, so the comparison relies on Render covering every
    // pixel.
    const auto fresh = [&f] {
        QImage image(f.menu.size(), QImage::Format_RGB32);
        QPainter painter(&image);
        f.menu.Render(painter, f.menu.rect());
        return image;
    };

    // Across labels, through the gaps, out of all of them.
    for (const QPoint at : {QPoint(400, 220), QPoint(400, 252), QPoint(400, 270), QPoint(650, 300),
                            QPoint(500, 460), QPoint(100, 100)}) {
        // Worked out before the move, while hovered holds the old state. From (400, 220) to (400,
        // 252), label 0 has hovered 1 but no longer contains the point, so its area is expected; a
        // move that flips no label expects no painting.
        QRegion changed;
        for (const auto& item : f.menu.items())
            if (item.hovered != item.rect.contains(at))
                changed += f.menu.LabelArea(item);
        recorder.painted = QRegion();
        QTest::mouseMove(&f.menu, at);
        QCoreApplication::processEvents();
        const QString where = QStringLiteral("after a move to %1,%2").arg(at.x()).arg(at.y());
        QVERIFY2(!recorder.painted.isEmpty() || changed.isEmpty(), qPrintable(where));
        QVERIFY2(recorder.painted.subtracted(changed).isEmpty(), qPrintable(where));
        QVERIFY2(changed.subtracted(recorder.painted).isEmpty(), qPrintable(where));
        // Comes after the region checks because grab() makes the widget paint again, through its
        // event filters too; the reset at the top of the loop discards that. QImage equality
        // includes the format, hence the conversion.
        QVERIFY2(f.menu.grab().toImage().convertToFormat(QImage::Format_RGB32) == fresh(),
                 qPrintable(where));
    }
}

QTEST_MAIN(TestMenuScreen)
#include "tst_menuscreen.moc"

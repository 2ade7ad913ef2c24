#include "ExamTestSupport.h"
#include "TestFiles.h"
#include "app/WidgetMessageBox.h"
#include "exam/CDialogBack.h"
#include "paper/Backdrop.h"
#include "paper/CPicture.h"
#include "platform/CrtRandom.h"

#include <QApplication>
#include <QBuffer>
#include <QImageWriter>
#include <QMainWindow>

#include <set>

#include <sys/stat.h>

namespace {
QByteArray Encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // High quality keeps the loss of JPEG encoding small enough for the colour tolerances used
    // below.
    writer.setQuality(95);
    writer.write(image);
    return bytes;
}

// Four flat quadrants: red top left, green top right, blue bottom left, yellow bottom right.
QImage Quadrants(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // The right and lower parts take what is left after halving, so an odd size is still covered
    // to its last column and row.
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    QPainter p(&image);
    p.fillRect(0, 0, w, h, QColor(255, 0, 0));
    p.fillRect(w, 0, size.width() - w, h, QColor(0, 255, 0));
    p.fillRect(0, h, w, size.height() - h, QColor(0, 0, 255));
    p.fillRect(w, h, size.width() - w, size.height() - h, QColor(255, 255, 0));
    return image;
}

// A picture whose every pixel tells where it lies and which picture it belongs to.
QImage Numbered(int number)
{
    // Red and green spread the position over the channel's range: 1023 / 4 and 767 / 3 both give
    // 255. Blue is the same all over a picture and runs from 20 for number 0 to 227 for number 9.
    QImage image(1024, 768, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x / 4, y / 3, 20 + 23 * number));
    }
    return image;
}

// Which numbered picture a pixel came from; -1 when none is near enough.
int NumberOf(QRgb pixel)
{
    // Neighbouring numbers are 23 apart in blue and a match allows 6 either way, so the ranges
    // never overlap: number 2 takes 60 to 72 and number 3 takes 83 to 95. White, with 255, matches
    // none.
    for (int number = 0; number < 10; ++number) {
        if (qAbs(qBlue(pixel) - (20 + 23 * number)) <= 6)
            return number;
    }
    return -1;
}

bool Near(QRgb a, QRgb b, int tolerance = 24)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// A JPEG whose header declares 30000 by 30000 pixels.
QByteArray HugeHeader()
{
    QByteArray bytes = Encode(Quadrants(QSize(16, 16)), "JPEG");
    // FF C0 marks the frame header of a baseline JPEG. Two bytes of length and one of precision
    // follow the marker, which puts the height at offset 5 and the width at offset 7.
    const qsizetype frame = bytes.indexOf(QByteArray("\xff\xc0", 2));
    if (frame < 0)
        return {};
    for (qsizetype at : {frame + 5, frame + 7}) {
        // JPEG stores these numbers with the high byte first: 30000 becomes 117 and 48, since 117
        // * 256 + 48 = 30000. The image data still belongs to a 16 by 16 picture.
        bytes[at] = char(30000 >> 8);
        bytes[at + 1] = char(30000 & 0xff);
    }
    return bytes;
}

// Points of the paper where nothing is drawn over the background.
const QPoint kBackgroundSpots[] = {{20, 300}, {150, 700}, {990, 600}, {600, 720}, {900, 20}};

// The number in a file's name is also the one coded in its blue, so NumberOf applied to a drawn
// pixel leads back to the file.
void WriteNumberedPictures(const ExamEnvironment& env)
{
    for (int i = 0; i < 10; ++i)
        writeFile(env.backgroundPath(QString::number(i)), Encode(Numbered(i), "JPEG"));
}
} // namespace

class TestPicture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadResultsAndBoxes_data();
    void loadResultsAndBoxes();
    void aLoadReplacesWhatIsHeld();
    void drawNeedsAnActivePainter();
    void drawStretchesTheWholePicture_data();
    void drawStretchesTheWholePicture();
    void boxOwner();
    void fixedPictureShowsOnThePaper();
    void rotationNeverShowsTheSamePictureTwice();
    void noPictureWithANegativeIndex();
    void missingFolderShowsBoxesAndGoesOn();
    void menuScreenShowsMainPicture();
    void menuPictureLetGoWhileAPaperIsOnShow();
    void paperPictureLetGoOnceDrawnWhileAnswering();
};

enum class FileKind
{
    Missing,
    Empty,
    Text,
    Png,
    Directory,
    Fifo,
    HugeHeader,
    Oversized,
    Truncated,
    Good
};
// Qt Test passes table values through QVariant, which has to know the enum as a metatype.
Q_DECLARE_METATYPE(FileKind)

void TestPicture::loadResultsAndBoxes_data()
{
    QTest::addColumn<FileKind>("kind");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("reason"); // empty: no box

    // Two kinds of failure are told apart. A file that is missing, not a regular file or too large
    // brings a box with its reason, while one whose content cannot be used as a JPEG fails
    // quietly. A JPEG cut short still counts as loaded.
    QTest::newRow("missing") << FileKind::Missing << false << QStringLiteral("文件不存在");
    QTest::newRow("empty") << FileKind::Empty << false << QString();
    QTest::newRow("text named .jpg") << FileKind::Text << false << QString();
    QTest::newRow("PNG named .jpg") << FileKind::Png << false << QString();
    QTest::newRow("directory") << FileKind::Directory << false << QStringLiteral("文件夹");
    QTest::newRow("FIFO") << FileKind::Fifo << false << QStringLiteral("不是一个普通文件");
    QTest::newRow("30000x30000 header") << FileKind::HugeHeader << false << QString();
    QTest::newRow("over 32 MB") << FileKind::Oversized << false << QStringLiteral("文件太大");
    QTest::newRow("truncated") << FileKind::Truncated << true << QString();
    QTest::newRow("good") << FileKind::Good << true << QString();
}

void TestPicture::loadResultsAndBoxes()
{
    QFETCH(FileKind, kind);
    QFETCH(bool, loads);
    QFETCH(QString, reason);

    ExamEnvironment env;
    const QString path = env.folder() + QStringLiteral("/picture.jpg");
    const QByteArray good = Encode(Numbered(5), "JPEG");
    switch (kind) {
    case FileKind::Missing:
        break;
    case FileKind::Empty:
        writeFile(path, QByteArray());
        break;
    case FileKind::Text:
        writeFile(path, "This is not a picture.\n");
        break;
    case FileKind::Png:
        // The name ends in .jpg but the content is a valid PNG, so a loader that went by the
        // content's own format would accept it; the row expects a refusal.
        writeFile(path, Encode(Numbered(5), "PNG"));
        break;
    case FileKind::Directory:
        QVERIFY(QDir(env.folder()).mkdir(QStringLiteral("picture.jpg")));
        break;
    case FileKind::Fifo:
        // A plain open of a FIFO for reading waits for a writer, and there is none here, so a load
        // that opened it that way would hang the test.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case FileKind::HugeHeader:
        writeFile(path, HugeHeader());
        break;
    case FileKind::Oversized: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A valid JPEG stands at the front, so the size, one byte over the limit, is the only
        // thing that can make this file fail.
        file.write(good);
        QVERIFY(file.resize(CPicture::kMaxFileSize + 1)); // sparse: nothing is really written
        break;
    }
    case FileKind::Truncated:
        writeFile(path, good.left(good.size() * 2 / 3));
        break;
    case FileKind::Good:
        writeFile(path, good);
        break;
    }

    CPicture picture;
    // A silent load comes to the same result without a word.
    QCOMPARE(picture.LoadFromFile(path, CPicture::Failures::Silent), loads);
    QCOMPARE(env.messages.size(), std::size_t(0));
    // The same file is loaded again with failures reported. The silent load comes first, so a box
    // counted from here on belongs to this call.
    QCOMPARE(picture.LoadFromFile(path), loads);
    QCOMPARE(picture.HasPicture(), loads);
    if (reason.isEmpty()) {
        QCOMPARE(env.messages.size(), std::size_t(0));
    } else {
        QCOMPARE(env.messages.size(), std::size_t(1));
        const MessageBoxRequest& box = env.messages.front();
        QCOMPARE(box.caption, QStringLiteral("CPicture Error"));
        QCOMPARE(box.icon, MessageIcon::Critical);
        QCOMPARE(box.buttonText, QStringLiteral("OK"));
        QVERIFY2(box.text.contains(path), qPrintable(box.text));
        QVERIFY2(box.text.contains(reason), qPrintable(box.text));
    }

    // Drawing says whether a picture is held, and never shows a box.
    QImage target(64, 48, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    QCOMPARE(picture.Draw(&painter, target.rect()), loads);
    painter.end();
    // Row by row the target is a sixteenth of the 1024 by 768 picture, so its centre 32, 24 shows
    // the picture's point 512, 384. The truncated file is left out, as its lower part is missing.
    if (kind == FileKind::Good)
        QVERIFY(Near(target.pixel(32, 24), Numbered(5).pixel(512, 384)));
    QCOMPARE(env.messages.size(), std::size_t(reason.isEmpty() ? 0 : 1));
}

void TestPicture::aLoadReplacesWhatIsHeld()
{
    ExamEnvironment env;
    WriteNumberedPictures(env);
    CPicture picture;
    // Gives the number of the picture held, read from the pixels it draws, or -1 when Draw reports
    // that there is nothing to draw.
    const auto shown = [&picture] {
        QImage target(64, 48, QImage::Format_RGB32);
        target.fill(Qt::white);
        QPainter painter(&target);
        return picture.Draw(&painter, target.rect()) ? NumberOf(target.pixel(32, 24)) : -1;
    };

    QVERIFY(picture.LoadFromFile(env.backgroundPath(QStringLiteral("2"))));
    QCOMPARE(shown(), 2);
    QVERIFY(picture.LoadFromFile(env.backgroundPath(QStringLiteral("7"))));
    QCOMPARE(shown(), 7);

    // A failed load does not fall back on the picture held before: number 7 is gone afterwards,
    // and this failure accounts for the single message.
    QVERIFY(!picture.LoadFromFile(env.backgroundPath(QStringLiteral("missing"))));
    QVERIFY(!picture.HasPicture());
    QCOMPARE(shown(), -1);
    QCOMPARE(env.messages.size(), std::size_t(1));

    QVERIFY(picture.LoadFromFile(env.backgroundPath(QStringLiteral("4"))));
    picture.Free();
    QVERIFY(!picture.HasPicture());
    picture.Free(); // freeing an empty picture does nothing
    QVERIFY(!picture.HasPicture());
}

void TestPicture::drawNeedsAnActivePainter()
{
    ExamEnvironment env;
    WriteNumberedPictures(env);
    CPicture picture;
    QVERIFY(picture.LoadFromFile(env.backgroundPath(QStringLiteral("1"))));
    QVERIFY(!picture.Draw(nullptr, QRect(0, 0, 10, 10)));
    // This painter was never begun on a device. Draw has to refuse it just like a null pointer,
    // without a box and without dropping the picture.
    QPainter inactive;
    QVERIFY(!picture.Draw(&inactive, QRect(0, 0, 10, 10)));
    QVERIFY(picture.HasPicture()); // a failed draw keeps the picture
    QVERIFY(env.messages.empty());
}

// None of the targets has the picture's 4:3 shape, so a drawing that kept the proportions would
// leave part of the target empty or cut the picture off.
void TestPicture::drawStretchesTheWholePicture_data()
{
    QTest::addColumn<QRect>("target");
    QTest::addColumn<QSize>("canvas");

    QTest::newRow("squeezed to 225x100") << QRect(10, 20, 225, 100) << QSize(300, 200);
    QTest::newRow("stretched to 1280x1024") << QRect(0, 0, 1280, 1024) << QSize(1280, 1024);
    QTest::newRow("tall and narrow") << QRect(40, 5, 60, 300) << QSize(200, 320);
}

void TestPicture::drawStretchesTheWholePicture()
{
    QFETCH(QRect, target);
    QFETCH(QSize, canvas);

    ExamEnvironment env;
    const QString path = env.folder() + QStringLiteral("/quadrants.jpg");
    writeFile(path, Encode(Quadrants(QSize(1024, 768)), "JPEG"));
    CPicture picture;
    QVERIFY(picture.LoadFromFile(path));

    QImage image(canvas, QImage::Format_RGB32);
    {
        // A first draw at another size, so the one that counts must not reuse its copy.
        QPainter painter(&image);
        QVERIFY(picture.Draw(&painter, QRect(0, 0, 50, 50)));
    }
    // Wipes out the first draw, so that any colour found later comes from the second.
    image.fill(Qt::white);
    QPainter painter(&image);
    QVERIFY(picture.Draw(&painter, target));
    painter.end();

    // Sample each quadrant a little inside its corner of the target, and outside it.
    const int dx = std::max(2, target.width() / 8);
    // An eighth of the side keeps the samples well within a quadrant. For the 225 by 100 target
    // that is 28 and 12 pixels, so the top left sample lies at 38, 32.
    const int dy = std::max(2, target.height() / 8);
    QVERIFY(Near(image.pixel(target.left() + dx, target.top() + dy), qRgb(255, 0, 0)));
    QVERIFY(Near(image.pixel(target.right() - dx, target.top() + dy), qRgb(0, 255, 0)));
    QVERIFY(Near(image.pixel(target.left() + dx, target.bottom() - dy), qRgb(0, 0, 255)));
    QVERIFY(Near(image.pixel(target.right() - dx, target.bottom() - dy), qRgb(255, 255, 0)));
    // The very corners are covered: nothing is cropped or left undrawn.
    QVERIFY(Near(image.pixel(target.topLeft()), qRgb(255, 0, 0), 40));
    QVERIFY(Near(image.pixel(target.bottomRight()), qRgb(255, 255, 0), 40));
    // And nothing outside the target is touched.
    if (target.left() > 0)
        QCOMPARE(image.pixel(target.left() - 1, target.center().y()), qRgb(255, 255, 255));
    // The 1280 by 1024 target fills its canvas and has no pixel outside, hence the bounds checks
    // before reading.
    if (target.bottom() + 1 < canvas.height())
        QCOMPARE(image.pixel(target.center().x(), target.bottom() + 1), qRgb(255, 255, 255));
}

// Follows the choice of owner as windows appear: none without a window, then the active dialog,
// and finally the main window once it is visible.
void TestPicture::boxOwner()
{
    QCOMPARE(MessageBoxOwner(), nullptr);

    QWidget dialog;
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(MessageBoxOwner(), &dialog);

    QMainWindow frame;
    QCOMPARE(MessageBoxOwner(), &dialog); // a main window still being built owns nothing
    frame.show();
    // Activating the dialog again shows that the visible main window is chosen although it is not
    // the active one.
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(MessageBoxOwner(), &frame);
}

void TestPicture::fixedPictureShowsOnThePaper()
{
    ExamEnvironment env;
    WriteNumberedPictures(env);
    env.settings.autoSet = 0;
    env.settings.picIndex = 3;
    CVemoraView view{env.settings};
    SetUpView(view);
    view.DealExam(ExamType::Area);

    // The reference is the same file decoded by Qt directly, so the loss from encoding is on both
    // sides and the pixels can be compared exactly.
    const QImage file(env.backgroundPath(QStringLiteral("3")), "JPEG");
    QCOMPARE(file.size(), QSize(1024, 768));
    // The second round looks at the paper dealt at the end of the first. With autoSet off, the
    // picture must still be number 3.
    for (int paper = 0; paper < 2; ++paper) {
        const QImage shown = RenderedPaper(view);
        for (const QPoint& at : kBackgroundSpots)
            QCOMPARE(shown.pixel(at), file.pixel(at)); // drawn at its own size: a plain copy
        view.DealExam(ExamType::Volume);
    }
    QCOMPARE(env.settings.picIndex, 3);
    QVERIFY(env.messages.empty());
}

void TestPicture::rotationNeverShowsTheSamePictureTwice()
{
    ExamEnvironment env;
    WriteNumberedPictures(env);
    env.settings.autoSet = 1;
    CVemoraView view{env.settings};
    SetUpView(view);
    // The view seeds with the clock; a fixed seed makes the run the same every time, and
    // enough papers reach all ten pictures whatever the seed.
    ProgramRandom().Seed(1);

    // No picture has the number -1, so the first paper cannot count as a repeat.
    int previous = -1;
    std::set<int> seen;
    for (int paper = 0; paper < 200; ++paper) {
        view.DealPaper();
        const int shown = NumberOf(RenderedPaper(view).pixel(kBackgroundSpots[0]));
        // The picture is recognised by its pixels and then compared with the setting, so a changed
        // index without a newly loaded picture fails, and so does the reverse.
        QCOMPARE(shown, env.settings.picIndex);
        QVERIFY(shown != previous);
        seen.insert(shown);
        previous = shown;
    }
    QCOMPARE(seen.size(), std::size_t(10));
    QVERIFY(env.messages.empty());
}

// All ten files are there, so the missing picture is due to the index alone. It means a plain
// background and is not an error, hence no message.
void TestPicture::noPictureWithANegativeIndex()
{
    ExamEnvironment env;
    WriteNumberedPictures(env);
    env.settings.autoSet = 0;
    env.settings.picIndex = -1;
    CVemoraView view{env.settings};
    SetUpView(view);
    view.DealExam(ExamType::Length);
    QVERIFY(!view.picture().HasPicture());
    QCOMPARE(RenderedPaper(view).pixel(kBackgroundSpots[0]), kPlainBackground);
    QVERIFY(env.messages.empty());
}

void TestPicture::missingFolderShowsBoxesAndGoesOn()
{
    ExamEnvironment env;
    QVERIFY(QDir(env.folder() + QStringLiteral("/background")).removeRecursively());
    // With rotation on, the deal below chooses a picture again, so its message has to name the
    // index as it stands after that deal.
    env.settings.autoSet = 1;
    CVemoraView view{env.settings};
    SetUpView(view); // the menu's picture, then the first paper picture

    QCOMPARE(env.messages.size(), std::size_t(2));
    QVERIFY(env.messages[0].text.contains(QStringLiteral("/background/main.jpg")));
    QVERIFY(env.messages[1].text.contains(
        QStringLiteral("/background/%1.jpg").arg(env.settings.picIndex)));

    view.DealExam(ExamType::Currency);
    QCOMPARE(env.messages.size(), std::size_t(3));
    QVERIFY(env.messages[2].text.contains(
        QStringLiteral("/background/%1.jpg").arg(env.settings.picIndex)));
    for (const MessageBoxRequest& box : env.messages)
        QCOMPARE(box.caption, QStringLiteral("CPicture Error"));
    // The paper is there, on the plain background.
    QVERIFY(view.menuScreen().isHidden());
    const QImage shown = RenderedPaper(view);
    QCOMPARE(shown.pixel(kBackgroundSpots[0]), kPlainBackground);
    // Dark pixels in slot 0's band prove that the question was drawn although its background could
    // not be loaded.
    QVERIFY(CountPixelsNear(shown, SlotBand(0), qRgb(0, 0, 0), 60) > 20);
}

void TestPicture::menuScreenShowsMainPicture()
{
    ExamEnvironment env;
    writeFile(env.backgroundPath(QStringLiteral("main")), Encode(Numbered(8), "JPEG"));
    CDialogBack menu;
    menu.Create(nullptr);
    // The client is smaller than the picture. The exact comparison below holds only if the picture
    // is drawn at its own 1024 by 768 and cut off at the edge, not shrunk to fit.
    menu.resize(1000, 743);
    QVERIFY(menu.picture().HasPicture());

    QImage image(menu.size(), QImage::Format_RGB32);
    {
        QPainter painter(&image);
        menu.Render(painter, menu.rect());
    }
    const QImage file(env.backgroundPath(QStringLiteral("main")), "JPEG");
    for (const QPoint& at : kBackgroundSpots)
        QCOMPARE(image.pixel(at), file.pixel(at));
    QVERIFY(env.messages.empty());
}

// The menu picture's pixels are not held under a paper; back on the menu screen it is
// decoded again from the bytes kept, not read again: the file is gone by then.
void TestPicture::menuPictureLetGoWhileAPaperIsOnShow()
{
    ExamEnvironment env;
    WriteNumberedPictures(env);
    writeFile(env.backgroundPath(QStringLiteral("main")), Encode(Numbered(8), "JPEG"));
    CVemoraView view{env.settings};
    SetUpView(view);
    view.show();
    const CPicture& menuPicture = view.menuScreen().picture();
    QVERIFY(menuPicture.HasPicture());
    const auto menuShot = [&view] {
        QImage image(view.size(), QImage::Format_RGB32);
        QPainter painter(&image);
        view.menuScreen().Render(painter, view.rect());
        return image;
    };
    const QImage before = menuShot();

    for (int round = 0; round < 2; ++round) {
        view.DealExam(ExamType::Area);
        QVERIFY(view.paperOnShow());
        QVERIFY(!menuPicture.HasPicture());
        QVERIFY(view.picture().HasPicture()); // the paper's own backdrop stays
        QVERIFY(QFile::remove(env.backgroundPath(QStringLiteral("main"))) == (round == 0));
        view.BackToMenu();
        QVERIFY(menuPicture.HasPicture());
        QCOMPARE(menuShot(), before);
    }
    QCOMPARE(menuPicture.DecodeCount(), 3);
    QVERIFY(env.messages.empty());
}

// While a paper is answered its backdrop's pixels are held only in the screen's kept
// image; whatever draws the paper again (a new size, the hand-in, a new paper) decodes
// them from the kept bytes (the file is gone by then) and draws what it drew before.
void TestPicture::paperPictureLetGoOnceDrawnWhileAnswering()
{
    ExamEnvironment env;
    WriteNumberedPictures(env);
    env.settings.autoSet = 0;
    env.settings.picIndex = 3;
    env.settings.isTimer = 1;
    CVemoraView view{env.settings};
    SetUpView(view);
    view.show();
    // Painted, and the first tick a second later: the paper has stayed.
    const auto paintAndTick = [&view] {
        QCoreApplication::processEvents();
        view.OnTimer(CVemoraView::IDT_COUNTDOWN);
        QCoreApplication::processEvents();
    };
    view.DealExam(ExamType::Area);
    QCoreApplication::processEvents();
    const CPicture& picture = view.picture();
    QVERIFY(picture.HasPicture()); // not before the paper has stayed a moment
    paintAndTick();
    QVERIFY(!view.keptPaper().isStale());
    QVERIFY(!picture.HasPicture());
    QVERIFY(picture.Shows());
    const int decodes = picture.DecodeCount();
    QVERIFY(QFile::remove(env.backgroundPath(QStringLiteral("3"))));
    const auto showsThePicture = [&view] {
        const QImage shown = view.PaperOnShow();
        return std::all_of(std::begin(kBackgroundSpots), std::end(kBackgroundSpots),
                           [&](const QPoint& at) { return NumberOf(shown.pixel(at)) == 3; }) &&
               shown == RenderedPaper(view);
    };

    view.resize(1100, 800); // drawn again at the new size, and let go again
    paintAndTick();
    QCOMPARE(view.keptPaper().image().size(), QSize(1100, 800));
    QCOMPARE(picture.DecodeCount(), decodes + 1);
    QVERIFY(!picture.HasPicture());
    QVERIFY(showsThePicture());

    view.HandIn(); // the corrections' card redraws parts of it at any time: it stays
    paintAndTick();
    QVERIFY(picture.HasPicture());
    QVERIFY(showsThePicture());

    view.DealExam(ExamType::Volume);
    paintAndTick();
    QVERIFY(!picture.HasPicture());
    QVERIFY(showsThePicture());
    QVERIFY(env.messages.empty());
}

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"

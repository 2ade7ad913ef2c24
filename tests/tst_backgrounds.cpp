// The program's own background pictures, as the build writes them beside the program:
// JPEG files of 1024 by 768, and light wherever text is drawn over them.

#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTest>

#include <array>
#include <cmath>

namespace {
const QString kFolder = QStringLiteral(QUORVALE_BACKGROUND_DIR);

// Detection is off and the format fixed, so a PNG that merely carries the name .jpg is not read. A
// failed read gives a null image, whose size the size test then finds wrong. RGB32 gives the pixel
// loops one format for all pictures.
QImage ReadJpeg(const QString& name)
{
    QImageReader reader(kFolder + QLatin1Char('/') + name, QByteArrayLiteral("jpeg"));
    reader.setAutoDetectImageFormat(false);
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

// Relative luminance of an sRGB pixel, as WCAG defines it.
double Luminance(QRgb pixel)
{
    // Built once on the first call and then looked up, as the tests ask for millions of pixels.
    // White comes out as 1, black as 0 and pure red as 0.2126.
    static const std::array<double, 256> linear = [] {
        std::array<double, 256> table{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            table[std::size_t(i)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return table;
    }();
    return 0.2126 * linear[std::size_t(qRed(pixel))] + 0.7152 * linear[std::size_t(qGreen(pixel))] +
           0.0722 * linear[std::size_t(qBlue(pixel))];
}

// right() and bottom() are the last pixels inside a QRect, hence the <= in both loops. The area
// must lie inside the picture and hold at least one pixel, as its size is the divisor. The result
// runs from 0 to 1.
double ShareAtLeast(const QImage& image, const QRect& area, double luminance)
{
    int light = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            light += Luminance(image.pixel(x, y)) >= luminance ? 1 : 0;
    }
    return double(light) / (area.width() * area.height());
}

// Where a paper draws text over its picture.
struct TextArea
{
    const char* name;
    QRect rect;
};
// Four numbers give left, top, width and height; two points give inclusive corners, so the
// questions' area is 811 by 401 pixels.
const TextArea kPaperText[] = {
    {"countdown", QRect(10, 10, 170, 20)},
    {"title", QRect(320, 30, 330, 44)},
    {"score label", QRect(720, 80, 56, 30)},
    {"score", QRect(780, 60, 120, 56)},
    {"questions", QRect(QPoint(180, 140), QPoint(990, 540))},
    {"sentence", QRect(360, 620, 440, 44)},
};
const QRect kMenuLabels(QPoint(300, 200), QPoint(700, 490));

QString PaperName(int i)
{
    return QString::number(i) + QStringLiteral(".jpg");
}
} // namespace

class TestBackgrounds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachFileIsAJpegOf1024By768_data();
    void eachFileIsAJpegOf1024By768();
    void paperTextStaysReadable_data();
    void paperTextStaysReadable();
    void menuLabelsStandOnALightPanel();
    void paperPicturesAreColourfulAtTheEdges_data();
    void paperPicturesAreColourfulAtTheEdges();
    void paperPicturesDifferFromEachOther();
};

void TestBackgrounds::eachFileIsAJpegOf1024By768_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("main.jpg") << QStringLiteral("main.jpg");
    for (int i = 0; i < 10; ++i)
        QTest::newRow(qPrintable(PaperName(i))) << PaperName(i);
}

// The first bytes are checked apart from the decoding, so a missing file, another file type and a
// wrong size fail at steps of their own.
void TestBackgrounds::eachFileIsAJpegOf1024By768()
{
    QFETCH(QString, name);
    QFile file(kFolder + QLatin1Char('/') + name);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QVERIFY(file.read(3) == QByteArray("\xff\xd8\xff", 3)); // the JPEG start marker
    QCOMPARE(ReadJpeg(name).size(), QSize(1024, 768));
}

// Ten pictures by six areas make 60 rows, named like "3.jpg title".
void TestBackgrounds::paperTextStaysReadable_data()
{
    QTest::addColumn<int>("picture");
    QTest::addColumn<QRect>("area");
    for (int i = 0; i < 10; ++i) {
        for (const TextArea& text : kPaperText)
            QTest::addRow("%d.jpg %s", i, text.name) << i << text.rect;
    }
}

// The red marks decide the threshold: red has a luminance of 0.2126, and (0.74 + 0.05) / (0.2126 +
// 0.05) is about 3.01. One pixel in twenty may be darker, which leaves room for small details.
void TestBackgrounds::paperTextStaysReadable()
{
    QFETCH(int, picture);
    QFETCH(QRect, area);
    // 0.74 lets black text reach 7:1 and the red marks RGB(255,0,0) 3:1.
    const double share = ShareAtLeast(ReadJpeg(PaperName(picture)), area, 0.74);
    QVERIFY2(share >= 0.95,
             qPrintable(QStringLiteral("only %1% light").arg(share * 100, 0, 'f', 1)));
}

void TestBackgrounds::menuLabelsStandOnALightPanel()
{
    const double share = ShareAtLeast(ReadJpeg(QStringLiteral("main.jpg")), kMenuLabels, 0.9);
    QVERIFY2(share >= 0.95,
             qPrintable(QStringLiteral("only %1% light").arg(share * 100, 0, 'f', 1)));
}

void TestBackgrounds::paperPicturesAreColourfulAtTheEdges_data()
{
    QTest::addColumn<int>("picture");
    for (int i = 0; i < 10; ++i)
        QTest::newRow(qPrintable(PaperName(i))) << i;
}

// Both strips go into one total: 166 by 683 and 834 by 63 pixels make 165920, of which a tenth
// must be colourful. The first ends at x = 165 and the second begins at 166, so no pixel counts
// twice.
void TestBackgrounds::paperPicturesAreColourfulAtTheEdges()
{
    // The left margin and the bottom strip, as far as a 1000 by 743 window shows them.
    QFETCH(int, picture);
    const QImage image = ReadJpeg(PaperName(picture));
    int colourful = 0;
    int total = 0;
    const auto count = [&](const QRect& area) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = QColor::fromRgb(image.pixel(x, y));
                // Saturation alone would let near-black pixels pass, and brightness alone would
                // let white and grey pass; both scales run from 0 to 255.
                colourful += c.hsvSaturation() >= 90 && c.value() >= 90 ? 1 : 0;
                ++total;
            }
        }
    };
    count(QRect(QPoint(0, 60), QPoint(165, 742)));
    count(QRect(QPoint(166, 680), QPoint(999, 742)));
    QVERIFY2(
        colourful * 10 >= total,
        qPrintable(QStringLiteral("%1 of %2 edge pixels colourful").arg(colourful).arg(total)));
}

// Compares the 45 pairs once each. Shrinking to an eighth smooths out fine grain, so that the
// pictures themselves are compared. The sum is averaged over pixels and three channels into levels
// of 0 to 255; two copies of one picture would give 0.
void TestBackgrounds::paperPicturesDifferFromEachOther()
{
    std::array<QImage, 10> small;
    for (int i = 0; i < 10; ++i)
        small[std::size_t(i)] =
            ReadJpeg(PaperName(i)).scaled(128, 96, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int a = 0; a < 10; ++a) {
        for (int b = a + 1; b < 10; ++b) {
            double difference = 0;
            for (int y = 0; y < 96; ++y) {
                for (int x = 0; x < 128; ++x) {
                    const QRgb p = small[std::size_t(a)].pixel(x, y);
                    const QRgb q = small[std::size_t(b)].pixel(x, y);
                    difference += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) +
                                  qAbs(qBlue(p) - qBlue(q));
                }
            }
            difference /= 128.0 * 96.0 * 3.0;
            QVERIFY2(difference >= 3.0,
                     qPrintable(QStringLiteral("%1.jpg and %2.jpg differ by %3 levels")
                                    .arg(a)
                                    .arg(b)
                                    .arg(difference, 0, 'f', 2)));
        }
    }
}

QTEST_GUILESS_MAIN(TestBackgrounds)
#include "tst_backgrounds.moc"

#include "paper/ExamFonts.h"
#include "paper/PaperLayout.h"
#include "platform/CrtRandom.h"
#include "questions/Explain.h"
#include "questions/Paper.h"
#include "questions/Question.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <fontconfig/fontconfig.h>

namespace {

// Whether fontconfig would have a face drawn smoothed at a small size.
bool SmoothingFor(const char* family)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, 12);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcBool smooth = FcTrue;
    if (match != nullptr)
        FcPatternGetBool(match, FC_ANTIALIAS, 0, &smooth);
    FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return smooth != FcFalse;
}

// How many grey levels a text leaves, black on white: two for a bitmap glyph or an
// unsmoothed outline, many for a smoothed outline.
int GreyLevels(const QFont& font, const QString& text)
{
    QImage image(240, 40, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(4, 30, text);
    }
    QSet<int> levels;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            levels.insert(qGray(image.pixel(x, y)));
    }
    return int(levels.size());
}

} // namespace

// The fonts run under a desktop that has switched smoothing off for every font, as
// some do for crisp Chinese at small sizes: that is when FreeType draws AR PL UMing's
// embedded bitmaps.
class TestFonts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void smallSongTextIsSmooth_data();
    void smallSongTextIsSmooth();
    void kaiFaceHasEveryCharacterItDraws_data();
    void kaiFaceHasEveryCharacterItDraws();
    void chromeFaceIsTheClearSans();
    void songFaceHasEveryCharacterThePaperDraws_data();
    void songFaceHasEveryCharacterThePaperDraws();
};

void TestFonts::initTestCase()
{
    QVERIFY(!SmoothingFor("AR PL UMing CN")); // the desktop's setting is in force
    RegisterFontSubstitutions();
    QVERIFY(SmoothingFor("AR PL UMing CN"));
}

void TestFonts::smallSongTextIsSmooth_data()
{
    QTest::addColumn<int>("pixels");
    // AR PL UMing carries bitmaps for 11 to 16 pixels; 12 is the 9-point dialogs' size,
    // 16 the paper's buttons.
    for (int pixels = 11; pixels <= 16; ++pixels)
        QTest::addRow("%d px", pixels) << pixels;
}

void TestFonts::smallSongTextIsSmooth()
{
    QFETCH(int, pixels);
    const QString text = QStringLiteral("答题时间到了背景设置");
    QCOMPARE(QFontInfo(MakeFont(kFaceSong, pixels)).family(), QStringLiteral("AR PL UMing CN"));
    QVERIFY(GreyLevels(MakeFont(kFaceSong, pixels), text) > 8);
    QVERIFY(GreyLevels(MakeFont(kFaceNewSong, pixels), text) > 8);
}

void TestFonts::kaiFaceHasEveryCharacterItDraws_data()
{
    QTest::addColumn<QString>("text");
    for (int type = 0; type < kExamTypeCount; ++type) {
        const QString title = PaperTitle(ExamType(type));
        QTest::newRow(qPrintable(title)) << title;
    }
    for (const QString& title :
         {PracticePaperTitle(), AdaptivePaperTitle(), ChosenPaperTitle(), QStringLiteral("错题本")})
        QTest::newRow(qPrintable(title)) << title;
    for (const int score : {0, 60, 80, 90, 95}) {
        const QString sentence = EncouragementFor(score);
        QTest::newRow(qPrintable(sentence)) << sentence;
    }
}

// "隶书" draws the titles, the menu screen's labels (the titles' first six characters)
// and the sentences. Every character must come from the Kai face with mainland forms:
// one drawn by a fallback face would stand out, and AR PL UKai draws 真 as 眞.
void TestFonts::kaiFaceHasEveryCharacterItDraws()
{
    QFETCH(QString, text);
    const QFont font = MakeFont(kFaceLishu, 36);
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("AR PL KaitiM GB"));
    const QRawFont raw = QRawFont::fromFont(font);
    for (const QChar c : text)
        QVERIFY2(raw.supportsCharacter(c), qPrintable(QString(c)));
}

void TestFonts::chromeFaceIsTheClearSans()
{
    const QFont font = ChromeFont();
    QCOMPARE(QFontInfo(font).family(), kFaceChrome);
    const QRawFont raw = QRawFont::fromFont(font);
    for (const QChar c :
         QStringLiteral("考试参数设置帮助剩余倒计时分秒确定撤消全选答题时间到了！Quorvale"))
        QVERIFY2(raw.supportsCharacter(c), qPrintable(QString(c)));
    QVERIFY(GreyLevels(font, QStringLiteral("考试(V) 参数设置(S) 帮助(H)")) > 8);
}

void TestFonts::songFaceHasEveryCharacterThePaperDraws_data()
{
    QTest::addColumn<QString>("text");
    // The questions and their explanations of many papers of each kind.
    CrtRandom random(7);
    for (int type = 0; type < kExamTypeCount; ++type) {
        QString text;
        for (int n = 0; n < 40; ++n) {
            const Paper paper = DealPaper(ExamType(type), random);
            for (const Question& q : paper.questions)
                text += q.text + ExplainQuestion(q).text();
        }
        QTest::newRow(qPrintable(PaperTitle(ExamType(type)))) << text;
    }
    QTest::newRow("buttons, marks, card")
        << QStringLiteral("发卷交卷返回主界面分数订正后第题0123456789");
}

// The paper's Song faces draw without other faces merged in: a character they lacked
// would show as an empty box.
void TestFonts::songFaceHasEveryCharacterThePaperDraws()
{
    QFETCH(QString, text);
    const QRawFont raw = QRawFont::fromFont(WholeFace(MakeFont(kFaceSong, 26)));
    QCOMPARE(raw.familyName(), QStringLiteral("AR PL UMing CN"));
    for (const QChar c : text)
        QVERIFY2(raw.supportsCharacter(c), qPrintable(QString(c)));
}

int main(int argc, char* argv[])
{
    // Smoothing off for every font, after the system's own rules.
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("fonts.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="no">/etc/fonts/fonts.conf</include>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>false</bool></edit>
  </match>
</fontconfig>
)");
    file.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(config));

    QApplication app(argc, argv);
    TestFonts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fonts.moc"

/*
 * Prints exam papers, answer keys and mistake books to real PDF files and reads them back with
 * poppler's tools: pdftotext for the words, pdfinfo for the page count and pdftoppm for the ink on
 * the page. Tests deal papers from fixed seeds, write them through Export into a folder shared by
 * the whole run, and compare the extracted text with heads and right values taken from the same
 * Paper. Others make exports fail on purpose, match the numbers of a class set with its keys, read
 * class lists in several encodings, and check that the print dialog keeps its choices in set.ini.
 */
#include "ExamTestSupport.h"
#include "FullDisk.h"
#include "HistoryTestSupport.h"
#include "TestFiles.h"
#include "app/PrintCommands.h"
#include "dialogs/CDialogPrintSet.h"
#include "dialogs/CHistoryWindow.h"
#include "dialogs/ClassList.h"
#include "dialogs/PaperPrinting.h"
#include "history/PupilName.h"
#include "paper/ExamFonts.h"
#include "paper/PaperLayout.h"
#include "paper/PrintedPaper.h"
#include "platform/AppDirectory.h"
#include "platform/CrtRandom.h"
#include "platform/MessageBox.h"
#include "questions/Explain.h"
#include "questions/Paper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(ExamType)
Q_DECLARE_METATYPE(KeyLayout)

namespace {
// The exports that failedExportKeepsTheEarlierFile crosses with each Failure; a new kind needs a
// row there and a case in its write lambda.
enum class ExportKind
{
    ScoresCsv,
    BookCsv,
    PaperPdf,
    ClassSetPdf,
    BookPdf
};

// How an export is made to fail: the first two values choose the limit given to FullDisk, the last
// marks the earlier file immutable with chattr.
enum class Failure
{
    DiskFull,
    CutShort, // the disk fills up half-way through the file
    ReadOnlyFile
};
} // namespace

// The macro has to stand at global scope, so the unnamed namespace is closed after the enums and
// opened again below. It lets these types serve as columns of test data.
Q_DECLARE_METATYPE(ExportKind)
Q_DECLARE_METATYPE(Failure)

namespace {
// Records the boxes shown while it lives.
struct BoxRecorder
{
    // Declared before previous, so the list already exists when the handler that appends to it is
    // installed. That handler holds this object's address, so a recorder must stay where it was
    // made.
    std::vector<MessageBoxRequest> shown;
    MessageBoxHandler previous =
        SetMessageBoxHandler([this](const MessageBoxRequest& r) { shown.push_back(r); });
    // Puts back whatever handler was there before, also when a failed check leaves the test early.
    ~BoxRecorder() { SetMessageBoxHandler(previous); }
};

// The text of one page in the order it was drawn.
QString PageText(const QString& pdf, int page)
{
    // Giving the same number to -f and -l limits the output to one page, counted from 1, and the
    // closing "-" sends the text to standard output instead of a file.
    return ToolOutput(QStringLiteral("pdftotext"),
                      {QStringLiteral("-raw"), QStringLiteral("-f"), QString::number(page),
                       QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
}

// Every page's text at once, in drawing order (pdftotext ends each page with a form feed).
QStringList AllPages(const QString& pdf)
{
    QStringList pages =
        ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")})
            .split(QLatin1Char('\f'));
    // Splitting "a\fb\f" gives "a", "b" and an empty piece, which is dropped so that the list's
    // size is the page count. Only one piece goes, so a blank last page still counts.
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The number labels on a page, "第 7 份 · A3F2" or "第 1-40 份 · A3F2": each number's code.
QMap<int, QString> NumberLabels(const QString& page)
{
    static const QRegularExpression label(
        QStringLiteral("第 (\\d+)(?:-(\\d+))? 份 · ([0-9A-F]{4})"));
    QMap<int, QString> codes;
    for (auto it = label.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // A single label leaves the second capture empty, so its range is one number long. "第 1-40
        // 份 · A3F2" gives forty entries, 1 to 40, all with the code A3F2.
        const int first = m.captured(1).toInt();
        const int last = m.captured(2).isEmpty() ? first : m.captured(2).toInt();
        for (int n = first; n <= last; ++n)
            codes.insert(n, m.captured(3));
    }
    return codes;
}

// Told by the word on the pupil's name line. Callers sorting pages ask this before IsKeyPage, and
// a page with neither word, such as a blank back, falls through both.
bool IsPaperPage(const QString& page)
{
    return page.contains(QStringLiteral("姓名"));
}

bool IsKeyPage(const QString& page)
{
    return page.contains(QStringLiteral("答案"));
}

// "王小明" … : sixty different names of two or three characters.
QStringList SixtyNames()
{
    const QString surnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗");
    const QString given = QStringLiteral("小明红华伟芳娜静");
    QStringList names;
    for (int i = 0; i < 60; ++i) {
        // The pair of i % 20 and i / 20 differs for each i below 60, which keeps the names apart.
        // Every third name gets one more character: i = 21 takes surname 1, given 1 and given 26 %
        // 8 = 2, which makes 李明红.
        QString name = surnames[i % 20] + given[i / 20];
        if (i % 3 == 0)
            name += given[(i + 5) % given.size()];
        names << name;
    }
    return names;
}

int PageCount(const QString& pdf)
{
    // Looks for the line starting with "Pages:" and reads the number after those six characters.
    // Without such a line the result is -1, which matches no expected count.
    const QString info = ToolOutput(QStringLiteral("pdfinfo"), {pdf});
    for (const QString& line : info.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// Whether each needle occurs in the text after the one before it.
bool InOrder(const QString& text, const QStringList& needles, QString* missing)
{
    // Each search starts where the last match ended, so other text may stand between the needles,
    // but two equal needles need two occurrences. In "ab1ab2" the needles "ab", "ab" match at 0
    // and then, searching from 2, at 3. An empty needle matches at once. The missing pointer is
    // written only on failure and must not be null.
    qsizetype from = 0;
    for (const QString& needle : needles) {
        const qsizetype at = text.indexOf(needle, from);
        if (at < 0) {
            *missing = needle;
            return false;
        }
        from = at + needle.size();
    }
    return true;
}

// What a question prints before its first blank, e.g. "3.5千米=".
QStringList QuestionHeads(const Paper& paper)
{
    // One head for each question, at the same index. For a text without "?", indexOf gives -1 and
    // left(-1) returns the whole text; a blank question gives an empty head.
    QStringList heads;
    for (const Question& q : paper.questions)
        heads << q.text.left(q.text.indexOf(QLatin1Char('?')));
    return heads;
}

// Flattens the right answers into one list in question order. A question with three boxes adds
// three neighbouring entries, so an index here is not a question's index.
QStringList RightValues(const Paper& paper)
{
    QStringList values;
    const TypedAnswers right = RightAnswers(paper);
    for (std::size_t i = 0; i < paper.questions.size(); ++i) {
        for (int k = 0; k < paper.questions[i].boxCount; ++k)
            values << right[i][static_cast<std::size_t>(k)];
    }
    return values;
}

// Uses a generator of its own, seeded afresh on each call, so a test's paper does not hang on what
// earlier tests have drawn.
Paper Dealt(ExamType type, unsigned int seed)
{
    CrtRandom random(seed);
    return DealPaper(type, random);
}

// Shared by the data functions of the tests that run once for each kind of exam. The column's name
// has to match the QFETCH in those tests.
void AddKinds()
{
    QTest::addColumn<ExamType>("type");
    QTest::newRow("currency") << ExamType::Currency;
    QTest::newRow("length") << ExamType::Length;
    QTest::newRow("area") << ExamType::Area;
    QTest::newRow("volume") << ExamType::Volume;
    QTest::newRow("weight") << ExamType::Weight;
}
} // namespace

class TestPrinting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void paperAndKeyAsText_data() { AddKinds(); }
    void paperAndKeyAsText();
    void handedInPaperCarriesItsMarks();
    void keyWaitsForTheHandIn();
    void pageStaysInsideMarginsAndLinesApart_data() { AddKinds(); }
    void pageStaysInsideMarginsAndLinesApart();
    void classSetKeysMatchTheirPapers_data();
    void classSetKeysMatchTheirPapers();
    void classSetLeavesThePupilsSequenceAlone();
    void shortListPrintsOnlyItsQuestions();
    void bookPdfPrintsTheLatestMissesFirst();
    void unwritablePdfIsReported();
    void keyExplains_data();
    void keyExplains();
    void failedExportKeepsTheEarlierFile_data();
    void failedExportKeepsTheEarlierFile();
    void setNumbersMatchTheirKeys_data();
    void setNumbersMatchTheirKeys();
    void onePaperForAllPrintsTheSameQuestions();
    void compactKeyHoldsEachPapersRightValues();
    void classListsAreRead_data();
    void classListsAreRead();
    void printSetDialogRemembersItsChoices();

private:
    // Writes the papers into the shared folder and returns the PDF's path, or an empty string when
    // WritePapersPdf reports failure.
    QString Export(const std::vector<PrintedPaper>& papers, const PrintOptions& options,
                   const QString& name);
    // One folder for the whole run, so two exports under the same name would overwrite each other.
    // Tests with several rows therefore put the type, flag or row name into the file name.
    QTemporaryDir m_dir;
};

// Runs once before the tests; when a check here fails, Qt Test runs none of them. The font
// substitutions are registered here so that they are in place before the first paper is drawn.
void TestPrinting::initTestCase()
{
    RegisterFontSubstitutions();
    QVERIFY(m_dir.isValid());
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
             "pdftotext (poppler-utils) is needed");
}

QString TestPrinting::Export(const std::vector<PrintedPaper>& papers, const PrintOptions& options,
                             const QString& name)
{
    const QString path = m_dir.filePath(name);
    if (!WritePapersPdf(path, papers, options))
        return {};
    // Kept for a look after the run.
    const QString kept = QStringLiteral(QUORVALE_PRINT_ARTEFACTS "/") + name;
    // QFile::copy does not overwrite, so the copy of an earlier run has to go first. Whether the
    // copy succeeds has no bearing on the test.
    QFile::remove(kept);
    QFile::copy(path, kept);
    return path;
}

void TestPrinting::paperAndKeyAsText()
{
    QFETCH(ExamType, type);
    const Paper paper = Dealt(type, 1234);
    // The inner braces mean no typed answers and no marking, which is a fresh paper. The options
    // ask for a key, placed after its paper and not at the end, and give the date to print.
    const QString pdf = Export({{paper, {}, std::nullopt}}, {true, false, QDate(2026, 12, 16)},
                               QStringLiteral("paper-%1.pdf").arg(int(type)));
    QVERIFY(!pdf.isEmpty());
    QCOMPARE(PageCount(pdf), 2);

    QString missing;
    const QString sheet = PageText(pdf, 1);
    QVERIFY2(sheet.contains(paper.title()), qPrintable(sheet));
    QVERIFY(sheet.contains(QStringLiteral("姓名")) && sheet.contains(QStringLiteral("得分")));
    QVERIFY2(InOrder(sheet, QuestionHeads(paper), &missing), qPrintable(missing + sheet));
    QVERIFY(sheet.contains(QStringLiteral("2026年12月16日")));
    // A fresh paper shows no marks.
    QVERIFY(!sheet.contains(QStringLiteral("×")));

    const QString key = PageText(pdf, 2);
    QVERIFY(key.contains(QStringLiteral("答案")));
    QVERIFY2(InOrder(key, QuestionHeads(paper), &missing), qPrintable(missing));
    // Every right value, in question order, exactly as the papers write numbers.
    QStringList heads = QuestionHeads(paper);
    // Head, value, head, value: a right value printed under another question breaks this order.
    // Only the first box of each question is taken here; the check with RightValues covers the
    // remaining boxes.
    QStringList interleaved;
    const TypedAnswers right = RightAnswers(paper);
    for (std::size_t i = 0; i < paper.questions.size(); ++i) {
        interleaved << heads[qsizetype(i)] << right[i][0];
    }
    QVERIFY2(InOrder(key, interleaved, &missing), qPrintable(missing + key));
    QVERIFY2(InOrder(key, RightValues(paper), &missing), qPrintable(missing));
}

void TestPrinting::keyWaitsForTheHandIn()
{
    // The paper on show, as the menu prints, previews and exports it: during the test
    // no key page, after the hand-in the key follows the paper.
    ExamEnvironment env;
    CVemoraView view(env.settings);
    SetUpView(view);
    view.DealExam(ExamType::Weight);
    view.answerBox(0, 0)->setText(QStringLiteral("7"));
    PrintCommands commands(&view, &view);
    // Asks for the papers and the options anew at each call, so the second export sees the view as
    // it is after the hand-in.
    const auto exportOnShow = [&](const QString& name) {
        return Export(commands.PaperOnShow(), commands.PaperOnShowOptions(), name);
    };

    QString missing;
    const QString during = exportOnShow(QStringLiteral("during-test.pdf"));
    QCOMPARE(PageCount(during), 1);
    QVERIFY(PageText(during, 1).contains(view.session().paper().title()));
    QVERIFY(!PageText(during, 1).contains(QStringLiteral("答案")));

    // The pupil's name, once set, on the 姓名 line of the paper, not on its key.
    StorePupilName(QStringLiteral("王小明"));
    QCOMPARE(commands.PaperOnShowOptions().pupil, QStringLiteral("王小明"));
    view.HandIn();
    const QString after = exportOnShow(QStringLiteral("after-hand-in.pdf"));
    // Cleared before the pages are checked, because a failing check returns at once and the stored
    // name would then reach later tests.
    StorePupilName(QString());
    QVERIFY2(PageText(after, 1).contains(QStringLiteral("王小明")), qPrintable(PageText(after, 1)));
    QVERIFY(!PageText(after, 2).contains(QStringLiteral("王小明")));
    QCOMPARE(PageCount(after), 2);
    const QString key = PageText(after, 2);
    QVERIFY(key.contains(QStringLiteral("答案")));
    QVERIFY2(InOrder(key, RightValues(view.session().paper()), &missing), qPrintable(missing));
}

void TestPrinting::handedInPaperCarriesItsMarks()
{
    const Paper paper = Dealt(ExamType::Length, 99);
    // Starts from a full set of right answers and spoils three boxes in different ways: another
    // number, an empty box, and text that is not a number.
    TypedAnswers typed = RightAnswers(paper);
    typed[0][0] = QStringLiteral("12345"); // three wrong: 85 points
    typed[4][0] = QString();
    typed[9][0] = QStringLiteral("0.5x");
    const Marking marking = MarkPaper(paper, typed);
    QCOMPARE(marking.score, 85);

    const QString pdf = Export({{paper, typed, marking}}, {false, false, QDate(2026, 12, 16)},
                               QStringLiteral("handed-in.pdf"));
    QCOMPARE(PageCount(pdf), 1);
    const QString text = PageText(pdf, 1);
    QVERIFY2(text.contains(QStringLiteral("85")), qPrintable(text));
    QVERIFY(text.contains(EncouragementFor(85)));
    // Each question carries one mark: 3 crosses and 17 ticks for the 20 questions. The 15 points
    // lost on three questions are 5 for each.
    QCOMPARE(text.count(QStringLiteral("×")), 3);
    QCOMPARE(text.count(QStringLiteral("√")), 17);
    // What the pupil typed is on its line, the wrong answers too.
    QVERIFY(text.contains(QStringLiteral("12345")));
    QVERIFY(text.contains(typed[1][0]));

    // Red marks stay visible in a black-and-white print: ink of the marking red exists.
    const QString png = m_dir.filePath(QStringLiteral("handed-in"));
    // With -singlefile pdftoppm adds only ".png" to the name it is given, without a page number,
    // so the image's path is known beforehand.
    ToolOutput(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                QStringLiteral("-singlefile"), pdf, png});
    const QImage page(png + QStringLiteral(".png"));
    QVERIFY(!page.isNull());
    int red = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            // Adds 1 for a pixel that is clearly red. Black, white and grey have three nearly
            // equal channels and so never pass both the lower limit on red and the upper limits on
            // green and blue.
            red += qRed(p) > 180 && qGreen(p) < 110 && qBlue(p) < 110;
        }
    }
    // A few stray pixels are not enough; the marks must leave a visible amount of red even at 40
    // dots an inch.
    QVERIFY(red > 20);
}

void TestPrinting::pageStaysInsideMarginsAndLinesApart()
{
    QFETCH(ExamType, type);
    const Paper paper = Dealt(type, 4321);
    const TypedAnswers typed = RightAnswers(paper); // the fullest lines a paper can have
    const QString pdf = Export({{paper, typed, std::nullopt}}, {false, false, QDate(2026, 12, 16)},
                               QStringLiteral("lines-%1.pdf").arg(int(type)));
    const QString png = m_dir.filePath(QStringLiteral("lines"));
    constexpr int kDpi = 50;
    ToolOutput(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-png"),
                QStringLiteral("-singlefile"), QStringLiteral("-gray"), pdf, png});
    const QImage page =
        QImage(png + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
    QVERIFY(!page.isNull());
    // Millimetres to pixels, rounded down: 15 mm at 50 dots an inch is 29.5, so 29, and 3 mm is
    // 5.9, so 5.
    const auto px = [](double mm) { return int(mm * kDpi / 25.4); };
    // Paper white is 255. The limit of 200 lets the palest edge pixels of anti-aliased strokes
    // pass as white.
    const auto inked = [&page](int x, int y) { return qGray(page.pixel(x, y)) < 200; };

    // Nothing within the 15 mm margins (a pixel's slack for anti-aliasing).
    const int margin = px(15) - 1;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const bool inMargin = x < margin || y < margin || x >= page.width() - margin ||
                                  y >= page.height() - margin;
            QVERIFY2(!(inMargin && inked(x, y)),
                     qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
        }
    }

    // Ten question rows in both columns, each 3 mm or more of white apart from the next
    // (a row's text and its blanks' underline are closer than that); and the gutter
    // between the columns stays clear.
    const int contentLeft = px(15);
    // The middle of the page. Each column is scanned from its outer margin to 3 mm short of this
    // line, so the two are judged apart and rows need not line up across them.
    const int half = (page.width()) / 2;
    for (const auto& [left, right] :
         {std::pair{contentLeft, half - px(3)}, std::pair{half + px(3), page.width() - px(15)}}) {
        // Scans a column from top to bottom and counts the white bands between rows. The band
        // below 40 mm from the top and above 45 mm from the bottom is where the question rows are
        // expected.
        int gaps = 0;
        int white = 0;
        bool seenInk = false;
        for (int y = px(40); y < page.height() - px(45); ++y) {
            bool any = false;
            // The loop stops at the first inked pixel, as one is enough to call the pixel row
            // inked.
            for (int x = left; x < right && !any; ++x)
                any = inked(x, y);
            if (any) {
                // A white run counts once ink follows it, and only if ink came before it and it is
                // at least 5 pixel rows high. The space above the first question and below the
                // last is thus left out.
                gaps += seenInk && white >= px(3);
                seenInk = true;
                white = 0;
            } else {
                ++white;
            }
        }
        // Ten rows have nine gaps between them. Two rows that touch or come too close give fewer,
        // and a row split by a wide white band gives more.
        QCOMPARE(gaps, 9);
    }
    for (int y = px(45); y < page.height() - px(40); ++y) {
        // Covers 2 mm to either side of the middle, which is 3 pixels each way and 7 columns of
        // pixels in all.
        for (int x = half - px(2); x <= half + px(2); ++x)
            QVERIFY2(!inked(x, y), qPrintable(QStringLiteral("gutter ink at %1,%2").arg(x).arg(y)));
    }
}

void TestPrinting::classSetKeysMatchTheirPapers_data()
{
    QTest::addColumn<bool>("keysAtEnd");
    QTest::newRow("each key after its paper") << false;
    QTest::newRow("keys at the end") << true;
}

void TestPrinting::classSetKeysMatchTheirPapers()
{
    QFETCH(bool, keysAtEnd);
    // The counts stand in the order of the kinds, currency first and weight last, and 77 is the
    // seed. The set therefore holds three currency papers at 0 to 2 and two volume papers at 3 and
    // 4.
    const std::vector<PrintedPaper> set = PrintCommands::DealSet({3, 0, 0, 2, 0}, 77);
    QCOMPARE(set.size(), std::size_t(5));
    QCOMPARE(set[2].paper.type, ExamType::Currency);
    QCOMPARE(set[3].paper.type, ExamType::Volume);
    // Two papers of one kind must be separate draws. One question might come out the same by
    // chance, so it is enough that either of the first two differs.
    QVERIFY(set[0].paper.questions[0].text != set[1].paper.questions[0].text ||
            set[0].paper.questions[1].text != set[1].paper.questions[1].text);

    const QString pdf = Export(set, {true, keysAtEnd, QDate(2026, 12, 16)},
                               QStringLiteral("set-%1.pdf").arg(keysAtEnd));
    QCOMPARE(PageCount(pdf), 10);
    for (int n = 0; n < 5; ++n) {
        // Pages count from 1 and n from 0. For n = 2 the paper is on page 3 and its key on page 8
        // with keys at the end, or on pages 5 and 6 when each key follows its paper.
        const int sheetPage = keysAtEnd ? n + 1 : 2 * n + 1;
        const int keyPage = keysAtEnd ? 6 + n : 2 * n + 2;
        QString missing;
        const Paper& paper = set[std::size_t(n)].paper;
        QVERIFY2(InOrder(PageText(pdf, sheetPage), QuestionHeads(paper), &missing),
                 qPrintable(missing));
        const QString key = PageText(pdf, keyPage);
        QVERIFY(key.contains(QStringLiteral("答案")));
        QVERIFY2(InOrder(key, QuestionHeads(paper), &missing), qPrintable(missing));
        QVERIFY2(InOrder(key, RightValues(paper), &missing), qPrintable(missing));
    }
}

void TestPrinting::classSetLeavesThePupilsSequenceAlone()
{
    // Notes the first draw after seeding with 5, seeds the same way again, and deals a set in
    // between. If DealSet drew from the program's generator, the next draw would come from further
    // along the sequence and differ.
    ProgramRandom().Seed(5);
    const int expected = ProgramRandom().Next();
    ProgramRandom().Seed(5);
    PrintCommands::DealSet({1, 1, 1, 1, 1}, 77);
    QCOMPARE(ProgramRandom().Next(), expected);
}

void TestPrinting::shortListPrintsOnlyItsQuestions()
{
    // The mistake book's last page: seven questions, the other lines left empty.
    const Paper full = Dealt(ExamType::Weight, 8);
    Paper shortList = full;
    shortList.customTitle = QStringLiteral("错题本");
    // The questions from the eighth on are blanked, not removed, so the paper keeps its full
    // length.
    for (std::size_t i = 7; i < shortList.questions.size(); ++i)
        shortList.questions[i] = Question{};
    const QString pdf = Export({{shortList, {}, std::nullopt}}, {true, false, QDate(2026, 12, 16)},
                               QStringLiteral("short.pdf"));
    QCOMPARE(PageCount(pdf), 2);
    for (int page = 1; page <= 2; ++page) {
        const QString text = PageText(pdf, page);
        QVERIFY(text.contains(QStringLiteral("错题本")));
        QString missing;
        // Only the first seven heads are asked for; those of the blank questions are empty and
        // would match anything.
        QVERIFY2(InOrder(text, QuestionHeads(shortList).mid(0, 7), &missing), qPrintable(missing));
        // Numbered lines 1 to 7 and no further.
        const auto numbered = [&text](int n) {
            // The multiline option lets ^ match at the start of every line, so "8. " has to open a
            // line and the end of "18. " does not count.
            return text.contains(QRegularExpression(QStringLiteral("^%1\\. ").arg(n),
                                                    QRegularExpression::MultilineOption));
        };
        QVERIFY2(numbered(7), qPrintable(text));
        QVERIFY2(!numbered(8), qPrintable(text));
    }
}

void TestPrinting::bookPdfPrintsTheLatestMissesFirst()
{
    QTemporaryDir dir;
    HistoryStore store;
    QVERIFY(store.Open(dir.filePath(QStringLiteral("history.sqlite"))));
    // Every question of a length paper missed on day 1, three of a volume paper on day 2.
    const Paper length = SeededPaper(ExamType::Length, 5);
    const Paper volume = SeededPaper(ExamType::Volume, 6);
    const std::set<int> all = EveryQuestion();
    qint64 id = 0;
    // The hand-ins go in from oldest to newest, so a book printed in the order of recording would
    // put the length questions first and fail.
    QVERIFY(store.Record(MadeHandIn(length, all, Day(1)), &id));
    QVERIFY(store.Record(MadeHandIn(volume, {2, 4, 6}, Day(2)), &id));
    CHistoryWindow window(store, QStringLiteral("小明"));
    const std::optional<std::vector<PrintedPaper>> book = window.BookPapersToPrint();
    QVERIFY(book.has_value());

    const QString pdf =
        Export(*book, {true, false, QDate(2026, 12, 16)}, QStringLiteral("book.pdf"));
    // The 3 volume and 20 length misses make 23 questions. The first sheet takes 20 of them, the 3
    // volume ones and length questions 0 to 16, and the last 3 go on the second.
    QCOMPARE(PageCount(pdf), 4); // two worksheets, each with its key
    const QStringList heads = QuestionHeads(length);
    QString missing;
    // The sheet: the volume questions first, then the length questions from the first.
    const QString sheet = PageText(pdf, 1);
    QVERIFY(sheet.contains(QStringLiteral("错题本")));
    QVERIFY2(InOrder(sheet,
                     QuestionHeads(volume).mid(2, 1) + QuestionHeads(volume).mid(4, 1) +
                         QuestionHeads(volume).mid(6, 1) + heads.mid(0, 17),
                     &missing),
             qPrintable(missing));
    const QString key = PageText(pdf, 2);
    QVERIFY(key.contains(QStringLiteral("答案")));
    // The second worksheet is page 3 because the first one's key comes between them. It continues
    // with length questions 17 to 19.
    QVERIFY2(InOrder(PageText(pdf, 3), heads.mid(17), &missing), qPrintable(missing));
}

void TestPrinting::keyExplains_data()
{
    QTest::addColumn<bool>("handedIn");
    QTest::addColumn<bool>("explain");
    QTest::newRow("handed in: its wrong questions") << true << true;
    QTest::newRow("handed in, unticked") << true << false;
    QTest::newRow("fresh paper: every question") << false << true;
    QTest::newRow("fresh paper, unticked") << false << false;
}

// The key explains the wrong questions of a handed-in paper and every question of a
// fresh one, each with its rate written "1平方米=10000平方厘米", only when asked.
void TestPrinting::keyExplains()
{
    QFETCH(bool, handedIn);
    QFETCH(bool, explain);
    const Paper paper = Dealt(ExamType::Area, 2754);
    TypedAnswers typed = RightAnswers(paper);
    // Questions 3 and 18 are the wrong ones, by a wrong value and by an empty box; the loop below
    // names them by their indexes, 2 and 17.
    typed[2][0] = QStringLiteral("275.41");
    typed[17][0] = QString();
    std::optional<Marking> marking;
    if (handedIn)
        marking = MarkPaper(paper, typed);
    PrintOptions options{true, false, QDate(2026, 12, 16)};
    options.explainKeys = explain;
    const QString pdf =
        Export({{paper, handedIn ? typed : TypedAnswers{}, marking}}, options,
               QStringLiteral("explained-%1-%2.pdf").arg(int(handedIn)).arg(int(explain)));
    QCOMPARE(PageCount(pdf), 2);
    QVERIFY(!PageText(pdf, 1).contains(QStringLiteral("讲解")));
    // Text extraction may break a long line where the PDF placed its glyphs apart.
    QString key = PageText(pdf, 2);
    // Since every space and line break is taken out, the needles below are written without them
    // too, such as "3." with nothing before the rate.
    key.remove(QLatin1Char(' ')).remove(QLatin1Char('\n'));
    QCOMPARE(key.contains(QStringLiteral("讲解")), explain);
    QStringList explained;
    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        const bool wanted = explain && (!handedIn || i == 2 || i == 17);
        const Explanation e = ExplainQuestion(paper.questions[std::size_t(i)]);
        // Checks both ways: a wanted explanation has to be there, and one not wanted must be
        // absent.
        QVERIFY2(key.contains(e.step) == wanted, qPrintable(e.step));
        if (wanted)
            explained << QStringLiteral("%1.").arg(i + 1) + e.rate + QStringLiteral("，") + e.step;
    }
    QString missing;
    // With nothing wanted the list is empty and this passes, as the loop has already shown that no
    // step was printed.
    QVERIFY2(InOrder(key, explained, &missing), qPrintable(missing + key));
}

void TestPrinting::unwritablePdfIsReported()
{
    std::vector<MessageBoxRequest> shown;
    const MessageBoxHandler previous =
        SetMessageBoxHandler([&shown](const MessageBoxRequest& r) { shown.push_back(r); });
    // Nothing creates the folder "none" inside the shared one, so there is no place to write the
    // file.
    const bool written = WritePapersPdf(m_dir.filePath(QStringLiteral("none/x.pdf")),
                                        {{Dealt(ExamType::Area, 1), {}, std::nullopt}},
                                        {true, false, QDate(2026, 12, 16)});
    // Put back before the checks, which return on failure, since the handler refers to the local
    // list.
    SetMessageBoxHandler(previous);
    QVERIFY(!written);
    QCOMPARE(shown.size(), std::size_t(1));
    QVERIFY(shown[0].text.contains(QStringLiteral("none/x.pdf")));
    QVERIFY2(shown[0].text.contains(QStringLiteral("文件夹不存在")), qPrintable(shown[0].text));
    // There was no earlier file to keep: the box does not speak of one.
    QVERIFY2(!shown[0].text.contains(QStringLiteral("原来的文件")), qPrintable(shown[0].text));
}

void TestPrinting::failedExportKeepsTheEarlierFile_data()
{
    QTest::addColumn<ExportKind>("what");
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("reason");
    const std::pair<const char*, ExportKind> exports[] = {
        {"scores CSV", ExportKind::ScoresCsv},
        {"book CSV", ExportKind::BookCsv},
        {"paper PDF", ExportKind::PaperPdf},
        {"class-set PDF", ExportKind::ClassSetPdf},
        {"book PDF", ExportKind::BookPdf}};
    const std::tuple<const char*, Failure, QString> failures[] = {
        {"full disk", Failure::DiskFull, QStringLiteral("磁盘已满")},
        {"disk fills half-way", Failure::CutShort, QStringLiteral("磁盘已满")},
        {"read-only earlier file", Failure::ReadOnlyFile, QStringLiteral("没有写入权限")}};
    // Five exports by three failures make 15 rows, with names such as "paper PDF, full disk". The
    // reason is the text the message box has to contain.
    for (const auto& [exportName, what] : exports) {
        for (const auto& [failureName, failure, reason] : failures)
            QTest::addRow("%s, %s", exportName, failureName) << what << failure << reason;
    }
}

void TestPrinting::failedExportKeepsTheEarlierFile()
{
    QFETCH(ExportKind, what);
    QFETCH(Failure, failure);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    HistoryStore store;
    QVERIFY(store.Open(dir.filePath(QStringLiteral("history.sqlite"))));
    qint64 id = 0;
    QVERIFY(store.Record(MadeHandIn(SeededPaper(ExamType::Currency, 1), {0, 1}, Day(1)), &id));
    QVERIFY(store.Record(MadeHandIn(SeededPaper(ExamType::Length, 2), {3}, Day(2)), &id));
    CHistoryWindow window(store, QStringLiteral("小明"));
    const Paper paper = Dealt(ExamType::Area, 4);
    const TypedAnswers typed = RightAnswers(paper);
    const QDate date(2026, 12, 16);
    // Runs the export of this row to the given path and says whether it was written. It is called
    // for the probe, under the failure and once more afterwards, and with the same papers, window
    // and date each time the sizes can be compared.
    const auto write = [&](const QString& path) {
        switch (what) {
        case ExportKind::ScoresCsv:
            return window.ExportScores(path);
        case ExportKind::BookCsv:
            return window.ExportBook(path);
        case ExportKind::PaperPdf:
            return WritePapersPdf(path, {{paper, typed, MarkPaper(paper, typed)}},
                                  {true, false, date});
        case ExportKind::ClassSetPdf:
            return WritePapersPdf(path, PrintCommands::DealSet({2, 0, 0, 1, 0}, 77),
                                  {true, true, date});
        case ExportKind::BookPdf:
            return WritePapersPdf(path, window.BookPapers(1), {true, false, date});
        }
        // No enumerator gets here; the line gives the lambda a result on every path.
        return false;
    };
    const bool csv = what == ExportKind::ScoresCsv || what == ExportKind::BookCsv;
    const QString suffix = csv ? QStringLiteral(".csv") : QStringLiteral(".pdf");

    // The whole file, written where nothing stops it: the size a cut-short one misses.
    const QString probe = dir.filePath(QStringLiteral("probe") + suffix);
    QVERIFY(write(probe));
    // Serves twice: half of it is the limit for the cut-short case, and the final export has to
    // reach it in full.
    const qint64 size = QFileInfo(probe).size();
    QVERIFY(size > 0);

    // A folder of its own keeps the database and the probe out of the snapshots, so any difference
    // between them comes from the export.
    const QString folder = dir.filePath(QStringLiteral("exports"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/小明") + suffix;
    const QByteArray earlier("the export of last week, which the teacher keeps\n");
    writeFile(path, earlier);
    const QMap<QString, QByteArray> before = snapshot(folder);

    // Created after the probe, so it records only the boxes from the failing export onwards.
    BoxRecorder boxes;
    bool written = true;
    if (failure == Failure::ReadOnlyFile) {
        // Immutable: the owner's bits would not stop root.
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) != 0)
            QSKIP("chattr +i is not available on this file system");
        written = write(path);
        // The flag comes off before any check can return; left on, it would stop the later export
        // and the removal of the temporary folder.
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    } else {
        // The limit is 0 bytes for the full disk or half the probe's size for the cut-short file,
        // 1500 for a probe of 3000. The object lives only to the end of this block, so it is gone
        // before the snapshot and the second export.
        const FullDisk full(failure == Failure::DiskFull ? 0 : rlim_t(size / 2));
        written = write(path);
    }
    QVERIFY(!written);
    QCOMPARE(snapshot(folder), before); // the earlier file whole, nothing left beside it
    QCOMPARE(boxes.shown.size(), std::size_t(1));
    const QString& text = boxes.shown[0].text;
    QVERIFY2(text.contains(path) && text.contains(reason) &&
                 text.contains(QStringLiteral("原来的文件没有改动")),
             qPrintable(text));

    // With room again the same export takes the earlier file's place, without a box.
    QVERIFY(write(path));
    // The same size as the probe shows that the file is complete and not the cut-short one; the
    // box count on the next line stays at one.
    QCOMPARE(QFileInfo(path).size(), size);
    QCOMPARE(boxes.shown.size(), std::size_t(1));
}

void TestPrinting::setNumbersMatchTheirKeys_data()
{
    // Each row is one way to hand out seven papers. The test reads keys and numbers back from the
    // PDF and never assumes a page order beyond the front and back rule.
    QTest::addColumn<bool>("oneForAll");
    QTest::addColumn<KeyLayout>("layout");
    QTest::addColumn<bool>("keysAtEnd");
    QTest::addColumn<bool>("doubleSided");
    QTest::addColumn<bool>("named");
    QTest::newRow("full keys after each")
        << false << KeyLayout::FullPage << false << false << false;
    QTest::newRow("full keys at the end") << false << KeyLayout::FullPage << true << false << true;
    QTest::newRow("compact") << false << KeyLayout::Compact << false << false << false;
    QTest::newRow("compact, named") << false << KeyLayout::Compact << false << false << true;
    QTest::newRow("compact, double-sided") << false << KeyLayout::Compact << false << true << true;
    QTest::newRow("after each, double-sided")
        << false << KeyLayout::FullPage << false << true << false;
    QTest::newRow("one paper, named") << true << KeyLayout::FullPage << true << false << true;
    QTest::newRow("one paper, double-sided")
        << true << KeyLayout::FullPage << false << true << true;
}

// Each paper's number and code is on its key; with names, the key names its pupil beside
// the number. Double-sided: papers on front pages, and the back of a paper holds no key.
void TestPrinting::setNumbersMatchTheirKeys()
{
    QFETCH(bool, oneForAll);
    QFETCH(KeyLayout, layout);
    QFETCH(bool, keysAtEnd);
    QFETCH(bool, doubleSided);
    QFETCH(bool, named);
    ClassSetRequest request;
    request.counts = {3, 0, 2, 0, 2}; // seven papers: two pages of compact keys
    // Both ways lead to seven papers: 3 + 2 + 2 of three kinds, or seven copies of one area paper.
    if (oneForAll) {
        request.source = int(ExamType::Area);
        request.copies = 7;
    }
    if (named)
        request.names = SixtyNames().mid(0, 7);
    const std::vector<PrintedPaper> set = PrintCommands::DealClassSet(request, 31);
    QCOMPARE(set.size(), std::size_t(7));
    PrintOptions options{true, keysAtEnd, QDate(2026, 12, 16)};
    options.keyLayout = layout;
    options.doubleSided = doubleSided;
    options.className = QStringLiteral("三年级二班");
    // The row's name goes into the file name, with spaces made into underscores and commas
    // dropped: "compact, double-sided" becomes numbers-compact_double-sided.pdf.
    const QString pdf = Export(set, options,
                               QStringLiteral("numbers-%1.pdf")
                                   .arg(QString::fromUtf8(QTest::currentDataTag()))
                                   .replace(QLatin1Char(' '), QLatin1Char('_'))
                                   .remove(QLatin1Char(',')));
    const QStringList pages = AllPages(pdf);
    // The page count worked out beforehand has to agree with the pages really in the PDF, blank
    // backs included.
    QCOMPARE(pages.size(), PrintedPageCount(set, options));

    QMap<int, QString> onPapers;
    QMap<int, QString> onKeys;
    for (qsizetype at = 0; at < pages.size(); ++at) {
        const QString& page = pages[at];
        const QMap<int, QString> labels = NumberLabels(page);
        if (IsPaperPage(page)) {
            // A paper carries exactly one label for one number, which is then safe to take as its
            // number below.
            QCOMPARE(labels.size(), 1);
            const int n = labels.firstKey();
            QVERIFY2(!onPapers.contains(n), qPrintable(page));
            onPapers.insert(n, labels.first());
            if (named) {
                // Paper numbers start at 1 and the names at 0, so paper 3 belongs to names[2].
                QVERIFY2(page.contains(request.names[n - 1]), qPrintable(page));
                QVERIFY(page.contains(options.className));
            }
            if (doubleSided) {
                // The index starts at 0, so even indexes are the odd-numbered pages, the fronts of
                // the sheets.
                QVERIFY2(at % 2 == 0,
                         qPrintable(QStringLiteral("paper %1 on page %2").arg(n).arg(at + 1)));
                // The next page is the back of this paper. The last page of the PDF may have none,
                // hence the test of the size first.
                QVERIFY2(at + 1 == pages.size() || !IsKeyPage(pages[at + 1]),
                         qPrintable(pages[at + 1]));
            }
        } else if (IsKeyPage(page)) {
            // One key page may answer for several papers, by several labels when compact or by a
            // range for copies of one paper. Each number may be claimed by only one key.
            for (auto it = labels.begin(); it != labels.end(); ++it) {
                QVERIFY2(!onKeys.contains(it.key()), qPrintable(page));
                onKeys.insert(it.key(), it.value());
            }
        }
    }
    QCOMPARE(onPapers.size(), 7);
    // Compares numbers and codes together, so a paper without a key, a key without a paper or a
    // differing code all fail.
    QCOMPARE(onKeys, onPapers);
    for (int n = 1; n <= 7; ++n)
        QCOMPARE(onPapers[n], PaperCode(set[std::size_t(n - 1)].paper));

    // The key names each pupil beside the paper's number: on the key itself, or on the
    // roll of names that follows the one key of copies of one paper.
    if (named) {
        // Gathers the key pages and the name rolls, joined by line breaks so that the pattern
        // below cannot run on from one page into the next.
        const QString keys = pages.filter(QStringLiteral("答案")).join(QLatin1Char('\n')) +
                             pages.filter(QStringLiteral("名单")).join(QLatin1Char('\n'));
        for (int n = 1; n <= 7; ++n) {
            // Number and name have to share a line, as [^\n]* stops at its end. A range label such
            // as "第 1-7 份" does not match "第 1 份", so for copies of one paper the match has to
            // come from a line with the single number.
            const QRegularExpression line(
                QStringLiteral("第 %1 份[^\\n]*%2").arg(n).arg(request.names[n - 1]));
            QVERIFY2(keys.contains(line), qPrintable(request.names[n - 1] + keys));
        }
    }
}

void TestPrinting::onePaperForAllPrintsTheSameQuestions()
{
    ClassSetRequest request;
    request.source = int(ExamType::Currency);
    request.copies = 5;
    const std::vector<PrintedPaper> set = PrintCommands::DealClassSet(request, 8);
    const QString pdf = Export(set, {true, true, QDate(2026, 12, 16)}, QStringLiteral("same.pdf"));
    const QStringList pages = AllPages(pdf);
    // Five copies and one key.
    QCOMPARE(pages.size(), 6);
    QCOMPARE(pages.filter(QStringLiteral("答案")).size(), 1);
    // Only the number on the paper and the page number in its footer differ.
    const auto questions = [](QString page) {
        // Takes out "第 3 份" and "第 3 页" alike. The paper's code stays in the text and is compared
        // too, as copies must share it.
        return page.remove(QRegularExpression(QStringLiteral("第 \\d+ (份|页)")));
    };
    QString missing;
    QVERIFY2(InOrder(pages[0], QuestionHeads(set[0].paper), &missing), qPrintable(missing));
    for (int n = 1; n < 5; ++n)
        QCOMPARE(questions(pages[n]), questions(pages[0]));
    // With the keys at the end the single key is the sixth page, and its label spans all the
    // copies.
    QVERIFY(pages[5].contains(QStringLiteral("第 1-5 份 · ") + PaperCode(set[0].paper)));
}

void TestPrinting::compactKeyHoldsEachPapersRightValues()
{
    const std::vector<PrintedPaper> set = PrintCommands::DealSet({2, 2, 2, 2, 2}, 2026);
    PrintOptions options{true, false, QDate(2026, 12, 16)};
    options.keyLayout = KeyLayout::Compact;
    const QString pdf = Export(set, options, QStringLiteral("compact.pdf"));
    const QStringList pages = AllPages(pdf);
    // At six to a page, ten keys need two pages, the second with four on it.
    QCOMPARE(pages.size(), 10 + 2); // ten papers, then six keys a page
    const QString keys = pages[10] + pages[11];
    // Each paper's number and code, then its twenty right values in question order, each
    // after its question's number ("7. 2500米"; the money question's three in a row).
    QStringList needles;
    // Builds one long list over all papers. As InOrder runs through both key pages joined, the
    // keys must also follow the order of the papers.
    for (std::size_t p = 0; p < set.size(); ++p) {
        const Paper& paper = set[p].paper;
        needles << PaperNumberLabel(int(p) + 1, int(p) + 1, PaperCode(paper));
        const TypedAnswers right = RightAnswers(paper);
        for (std::size_t i = 0; i < paper.questions.size(); ++i) {
            needles << QStringLiteral("%1. %2").arg(i + 1).arg(right[i][0]);
            // The further boxes of a question have no number of their own, so only their values
            // are added.
            for (int k = 1; k < paper.questions[i].boxCount; ++k)
                needles << right[i][std::size_t(k)];
        }
    }
    QString missing;
    QVERIFY2(InOrder(keys, needles, &missing), qPrintable(missing + keys));
}

void TestPrinting::classListsAreRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("names");
    const QStringList sixty = SixtyNames();
    // Blank lines here and there, and lines ending as Windows ends them.
    QString lines;
    // Every seventh name, from the first, is followed by an empty line and one of two spaces;
    // neither may turn into a name.
    for (qsizetype i = 0; i < sixty.size(); ++i)
        lines +=
            sixty[i] + (i % 7 == 0 ? QStringLiteral("\r\n\r\n  \r\n") : QStringLiteral("\r\n"));
    // Begins with a heading row, which must not be read as a pupil. Every second name is in
    // quotes, and the number in the second column has to be left out.
    QString csv = QStringLiteral("姓名,学号\n");
    for (qsizetype i = 0; i < sixty.size(); ++i)
        csv += (i % 2 ? QStringLiteral("\"%1\",%2\n") : QStringLiteral("%1,%2\n"))
                   .arg(sixty[i])
                   .arg(i + 1);
    QStringEncoder gbk("GBK");
    // GBK is not among the encodings built into Qt, so this shows whether the present Qt can
    // supply it.
    QVERIFY(gbk.isValid());
    // encode returns a lazy object and the conversion takes place on assignment to QByteArray, so
    // hasError has an answer only after this line.
    const QByteArray gbkLines = gbk.encode(lines);
    QVERIFY(!gbk.hasError());
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF") + lines.toUtf8() << sixty;
    QTest::newRow("UTF-8") << lines.toUtf8() << sixty;
    QTest::newRow("GBK") << gbkLines << sixty;
    QTest::newRow("GBK with the GB18030 mark")
        << QByteArray("\x84\x31\x95\x33") + gbkLines << sixty;
    // The encoder writes no byte order mark unless asked to, so the two bytes are put in front by
    // hand.
    QTest::newRow("UTF-16 with its mark")
        << QByteArray("\xFF\xFE") +
               QByteArray(QStringEncoder(QStringConverter::Utf16LE).encode(lines))
        << sixty;
    // The conversion to QByteArray is spelled out because the row would otherwise receive the
    // encoder's lazy object, whose type does not match the column.
    QTest::newRow("CSV in GBK: the first column") << QByteArray(gbk.encode(csv)) << sixty;
    QTest::newRow("CSV in UTF-8 with its mark")
        << QByteArray("\xEF\xBB\xBF") + csv.toUtf8() << sixty;
}

// A list from any spreadsheet or editor of a Chinese desktop reads as the same names; and
// each name goes on its own paper.
void TestPrinting::classListsAreRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, names);
    const QString path = m_dir.filePath(
        QStringLiteral("class-%1.txt").arg(QString::fromUtf8(QTest::currentDataTag())));
    writeFile(path, bytes);
    CDialogPrintSet dialog({QStringLiteral("货币单位换算")});
    QVERIFY(dialog.LoadClassList(path));
    QCOMPARE(dialog.names(), names);
    // Decoding and splitting the same bytes directly must agree with what the dialog loaded.
    QCOMPARE(ClassListNames(DecodeClassList(bytes)), names);

    // Copies of one paper: one per name, each with its name.
    dialog.oneForAllButton()->setChecked(true);
    // With one paper for all, the total follows the sixty names just loaded.
    QCOMPARE(dialog.total(), 60);
    QVERIFY(dialog.pdfButton()->isEnabled());
    ClassSetRequest request;
    request.source = 0;
    request.names = dialog.names();
    const std::vector<PrintedPaper> set = PrintCommands::DealClassSet(request, 5);
    QCOMPARE(set.size(), std::size_t(60));
    // The last paper has the last name, so the names were dealt out in order with none skipped.
    QCOMPARE(set[59].pupil, names[59]);
    // Different papers fewer than the names: nothing to print until there are enough.
    dialog.setChoices(PrintSetChoices());
    QVERIFY(!dialog.pdfButton()->isEnabled());
}

// The dialog opens as it was last left, from set.ini's own section; every other key of
// the file stays as it was.
void TestPrinting::printSetDialogRemembersItsChoices()
{
    QTemporaryDir folder;
    // Points the program at the temporary folder, so the choices are loaded from and saved to the
    // set.ini written below.
    OverrideAppDirectory(folder.path());
    const QString ini = folder.filePath(QStringLiteral("set.ini"));
    const QByteArray earlier =
        QByteArrayLiteral("[PicSet]\r\nautoset=0\r\npicindex=3\r\n[Music]\r\nvalues=0\r\n");
    writeFile(ini, earlier);

    const QStringList sources{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")};
    {
        // This dialog is destroyed at the end of the block. Its choices can reach the second
        // dialog only through the saved file.
        CDialogPrintSet dialog(sources);
        PrintSetChoices first;
        first.Load();
        QCOMPARE(first, PrintSetChoices()); // nothing kept yet: the defaults
        // Applied before the controls are changed, as it would otherwise overwrite the new values
        // with the defaults.
        dialog.setChoices(first);
        QCOMPARE(dialog.choices(), first);
        dialog.countBox(ExamType::Area)->setValue(12);
        dialog.oneForAllButton()->setChecked(true);
        dialog.sourceBox()->setCurrentIndex(2);
        // No names are loaded in this test, so the total checked later is this number of copies.
        dialog.copiesBox()->setValue(41);
        dialog.keysAtEndButton()->setChecked(true);
        dialog.explainKeysBox()->setChecked(true);
        dialog.doubleSidedBox()->setChecked(true);
        dialog.classBox()->setText(QStringLiteral("四年级（3）班"));
        QVERIFY(dialog.choices().Save());
    }
    PrintSetChoices kept;
    kept.Load();
    CDialogPrintSet again(sources);
    again.setChoices(kept);
    // Dropped before the final checks, since a failing one returns at once and would leave the
    // override pointing at a removed folder.
    OverrideAppDirectory(QString());
    QCOMPARE(again.count(ExamType::Area), 12);
    QVERIFY(again.oneForAll());
    QCOMPARE(again.source(), 2);
    QCOMPARE(again.total(), 41);
    QVERIFY(again.keysAtEnd() && !again.compactKeys() && again.explainKeys());
    QVERIFY(again.doubleSided());
    QCOMPARE(again.className(), QStringLiteral("四年级（3）班"));
    // The earlier keys, byte for byte, with the new section after them.
    const QByteArray file = readFile(ini);
    // The comparison is on raw bytes, so rewriting the CRLF line ends or reordering the old
    // sections would fail it as well.
    QVERIFY2(file.startsWith(earlier) && file.contains("[PrintSet]"), file.constData());
}

// Creates an application object with widget support, which the dialogs, the history window and the
// exam view need.
QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"

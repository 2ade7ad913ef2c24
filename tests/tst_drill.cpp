/*
 * Tests arithmetic drills from dealing to keeping: cards are dealt from a seeded generator,
 * checked against a separate working of each question, written to PDF and ODT, then answered and
 * marked both in a bare session and through the page. The helpers in the unnamed namespace carry
 * the shared work: Fault works a question again, TypeQuestion types into a page as a pupil would,
 * and AnsweredQuestions stands in for the yes/no boxes. Tests that touch settings or history run
 * on an ExamEnvironment folder. Expected scores are worked out by hand in the data rows, so the
 * drill code is not measured against itself.
 */
#include "DialogTestSupport.h"
#include "ExamTestSupport.h"
#include "TestFiles.h"
#include "app/CMainFrame.h"
#include "app/DrillCommands.h"
#include "app/HistoryCommands.h"
#include "dialogs/CDialogDrillCards.h"
#include "dialogs/CDialogDrillKinds.h"
#include "dialogs/CDrillPage.h"
#include "dialogs/CHistoryWindow.h"
#include "drill/DrillCard.h"
#include "drill/DrillDocument.h"
#include "drill/DrillSession.h"
#include "paper/PaperLayout.h"
#include "paper/PaperStyle.h"
#include "platform/CrtRandom.h"

#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>

#include <functional>

// The data tables hand kinds and questions to the tests as meta-type values, through addColumn and
// QFETCH.
Q_DECLARE_METATYPE(DrillKind)
Q_DECLARE_METATYPE(DrillQuestion)

namespace {

// The columns of a and b, units first, padded with zeros to the longer.
std::vector<std::pair<int, int>> Columns(int a, int b)
{
    // Both numbers must be zero or more: a minus sign would be read as a digit of -1. For 38 and
    // 45 the result is (8, 5), (3, 4); for 100 and 7 it is (0, 7), (0, 0), (1, 0).
    std::vector<std::pair<int, int>> columns;
    const QString x = QString::number(a);
    const QString y = QString::number(b);
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        // Index i counts from the units, so it is taken from the end of the string; past the front
        // of the shorter number the digit is 0.
        const auto digit = [i](const QString& s) {
            return i < s.size() ? s[s.size() - 1 - i].digitValue() : 0;
        };
        columns.emplace_back(digit(x), digit(y));
    }
    return columns;
}

bool AnyColumn(int a, int b, const std::function<bool(int, int)>& test)
{
    // The test gets the digit of a first and that of b second. The order matters for borrowing,
    // where the two are not interchangeable.
    const auto columns = Columns(a, b);
    return std::any_of(columns.begin(), columns.end(),
                       [&](const auto& c) { return test(c.first, c.second); });
}

bool InTable(int n)
{
    // Zero is outside the table, so a factor, divisor or quotient of 0 fails the kinds that use
    // this.
    return n >= 1 && n <= 9;
}

// What is wrong with the question for its kind and range; empty when nothing is.
QString Fault(const DrillQuestion& q, int range)
{
    // Checks run from general to particular: shape, each step, each number, the stated answer,
    // then the rule of the kind. The first failure is returned, so later checks can rely on the
    // earlier ones.
    const auto& n = q.numbers;
    if (n.size() != q.ops.size() + 1 || n.size() < 2 || n.size() > 3)
        return QStringLiteral("shape");
    // Worked step by step, left to right: every step and number within the range.
    int value = n[0];
    // Only a division sets the remainder, and a later step leaves it alone, so a remainder from
    // the first step of a two-step question would still be seen at the end.
    int remainder = 0;
    // The shape check above guarantees one number more than there are operations, so n[i + 1]
    // exists in every round.
    for (std::size_t i = 0; i < q.ops.size(); ++i) {
        switch (q.ops[i]) {
        case DrillOp::Add:
            value += n[i + 1];
            break;
        case DrillOp::Subtract:
            value -= n[i + 1];
            break;
        case DrillOp::Multiply:
            value *= n[i + 1];
            break;
        case DrillOp::Divide:
            if (n[i + 1] == 0)
                return QStringLiteral("divides by zero");
            // The remainder has to be taken before value is overwritten by the quotient: 17 ÷ 5
            // gives remainder 2 here and value 3 on the next line.
            remainder = value % n[i + 1];
            value /= n[i + 1];
            break;
        }
        // Tested after each step, so a result that leaves the range midway is caught even if the
        // next step brings it back: 15 + 9 - 8 within 20 fails at 24, though it ends at 16.
        if (value < 0 || value > range)
            return QStringLiteral("step %1 gives %2").arg(i).arg(value);
    }
    // The steps alone do not cover the numbers themselves: 30 - 15 within 20 gives a fitting 15,
    // but 30 is too large. Negative numbers also stop here, before their digits are looked at.
    for (int number : n) {
        if (number < 0 || number > range)
            return QStringLiteral("number %1 out of range").arg(number);
    }
    if (value != q.answer || remainder != q.remainder)
        return QStringLiteral("answer %1……%2, worked %3……%4")
            .arg(q.answer)
            .arg(q.remainder)
            .arg(value)
            .arg(remainder);

    using enum DrillOp;
    // The whole list is compared, length included, so a match also settles how many numbers the
    // question has.
    const auto ops = [&q](std::initializer_list<DrillOp> wanted) {
        return q.ops == std::vector<DrillOp>(wanted);
    };
    // Carried-in ones can be ignored, because the first carry of a sum must come from a column
    // whose own digits reach 10. 38 + 45 carries by 8 + 5 = 13; 32 + 45 does not, with 7 in both
    // columns.
    const auto carries = [](int a, int b) {
        return AnyColumn(a, b, [](int x, int y) { return x + y >= 10; });
    };
    // The same holds for borrowing: the first borrow comes from a column whose upper digit is
    // itself the smaller. 52 - 38 borrows because 2 < 8. The larger number must be passed first.
    const auto borrows = [](int a, int b) {
        return AnyColumn(a, b, [](int x, int y) { return x < y; });
    };
    // Starts false, so a kind with no case below is reported as not of its kind instead of
    // passing.
    bool holds = false;
    switch (q.kind) {
    case DrillKind::AddNoCarry:
        holds = ops({Add}) && !carries(n[0], n[1]);
        break;
    case DrillKind::AddCarry:
        holds = ops({Add}) && carries(n[0], n[1]);
        break;
    case DrillKind::SubtractNoBorrow:
        holds = ops({Subtract}) && !borrows(n[0], n[1]);
        break;
    case DrillKind::SubtractBorrow:
        holds = ops({Subtract}) && borrows(n[0], n[1]);
        break;
    case DrillKind::AddThree:
        // For three numbers only the operations are fixed; carrying is allowed but not required,
        // and likewise borrowing in the next case.
        holds = ops({Add, Add});
        break;
    case DrillKind::SubtractThree:
        holds = ops({Subtract, Subtract});
        break;
    case DrillKind::AddSubtractMixed:
        holds = ops({Add, Subtract}) || ops({Subtract, Add});
        break;
    case DrillKind::TimesTable:
        holds = ops({Multiply}) && InTable(n[0]) && InTable(n[1]);
        break;
    case DrillKind::DivideExact:
        // After the loop value is the quotient, so both divisor and quotient must lie in the
        // table: 15 ÷ 5 = 3 passes, while 60 ÷ 5 = 12 does not.
        holds = ops({Divide}) && remainder == 0 && InTable(n[1]) && InTable(value);
        break;
    case DrillKind::DivideRemainder:
        // Only the divisor is held to the table here. The quotient is bounded by the range alone,
        // so 87 ÷ 5 = 17 remainder 2 counts as this kind within 100.
        holds = ops({Divide}) && remainder > 0 && remainder < n[1] && InTable(n[1]);
        break;
    case DrillKind::MultiplyAddSubtract:
        // The table rule covers the product's two factors; the number added or taken away is
        // limited only by the range checks above.
        holds =
            (ops({Multiply, Add}) || ops({Multiply, Subtract})) && InTable(n[0]) && InTable(n[1]);
        break;
    case DrillKind::DivideAddSubtract:
        // The modulo cannot divide by zero: the operations are tested first, and the loop has
        // already returned for a divisor of 0. The quotient is worked out again because value now
        // holds the result after the second step.
        holds = (ops({Divide, Add}) || ops({Divide, Subtract})) && n[0] % n[1] == 0 &&
                InTable(n[1]) && InTable(n[0] / n[1]);
        break;
    case DrillKind::MultiplyOneDigit:
        // The larger factor must come first. The smallest such question is 10 × 2 = 20.
        holds = ops({Multiply}) && n[0] >= 10 && n[1] >= 2 && n[1] <= 9;
        break;
    }
    // Reached only when the stated remainder equals the worked one, so this rejects a question
    // that truly leaves a remainder but belongs to another kind.
    if (q.kind != DrillKind::DivideRemainder && q.remainder != 0)
        return QStringLiteral("a remainder where none belongs");
    return holds ? QString() : QStringLiteral("not of its kind");
}

DrillKindSet Only(DrillKind kind)
{
    // The braces start every switch as off; the kind's numeric value is its place in the set.
    DrillKindSet set{};
    set[static_cast<std::size_t>(kind)] = true;
    return set;
}

DrillKindSet All()
{
    // Left without initial values because fill sets every element on the next line.
    DrillKindSet set;
    set.fill(true);
    return set;
}

QString Squeezed(QString text)
{
    // Applied to both sides of a comparison, so line breaks and spacing brought in by the layout
    // or by text extraction do not count as differences.
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// Awkward on purpose: a comment line, foreign sections, a key with blanks around it, t5 ahead of
// t0, and a second "values" key under [Music]. A writer that reformats the file, sorts it or hits
// the wrong section changes bytes the test compares.
const QByteArray kSettingsFile = QByteArrayLiteral("; kept by hand\n"
                                                   "[PicSet]\nautoset=0\npicindex=3\n"
                                                   "[TimeSet]\nistimer=1\ntimers=25\n"
                                                   "[Other]\nname=value\n"
                                                   "[TKind]\n t5 = 0 \nvalues=1000\n"
                                                   "t0=1\nt1=1\nt2=1\nt3=1\nt4=1\n"
                                                   "t6=1\nt7=1\nt8=1\nt9=1\nt10=1\nt11=1\nt12=0\n"
                                                   "[Music]\nvalues=1\n");

// What a pupil types for the question: right, one too large (the remainder, where there
// is one), or nothing.
enum class Typing
{
    Right,
    Wrong,
    Empty
};

// Types the question's boxes on the page as a pupil does, Enter after each box; the last
// Enter left out when asked (the page then still shows the question).
void TypeQuestion(CDrillPage& page, Typing typing, bool lastEnter = true)
{
    // The question is taken from the page's current position, so the page must be in its answering
    // stage, showing the question to be typed.
    const DrillQuestion& q = page.session().question(page.current());
    // Where a remainder is asked, only the remainder is made wrong: for 17 ÷ 5 a wrong pupil types
    // 3 and then 3 in place of 2. For 38 + 45 the single box gets 84.
    const bool wrong = typing == Typing::Wrong;
    if (typing != Typing::Empty)
        QTest::keyClicks(page.answerBox(),
                         QString::number(q.answer + (wrong && !q.asksRemainder() ? 1 : 0)));
    if (q.asksRemainder()) {
        // Sent even when nothing is typed and even when lastEnter is false: it ends the first box,
        // not the question.
        QTest::keyClick(page.answerBox(), Qt::Key_Return);
        if (typing != Typing::Empty)
            QTest::keyClicks(page.remainderBox(), QString::number(q.remainder + (wrong ? 1 : 0)));
    }
    // The closing Enter goes to whichever box is last for this question, the remainder box if
    // there is one.
    if (lastEnter)
        QTest::keyClick(q.asksRemainder() ? page.remainderBox() : page.answerBox(), Qt::Key_Return);
}

DrillKindSet Kinds(std::initializer_list<DrillKind> kinds)
{
    DrillKindSet set{};
    for (DrillKind kind : kinds)
        set[static_cast<std::size_t>(kind)] = true;
    return set;
}

// Question boxes answered in turn from a list (then 否), their texts kept.
struct AnsweredQuestions
{
    QStringList asked;
    // Used up from the front. A box beyond the list is still recorded in asked, so comparing that
    // list exactly also catches a question that should not have come up.
    QList<bool> answers;
    QuestionBoxHandler previous;
    explicit AnsweredQuestions(QList<bool> given) : answers(std::move(given))
    {
        // The handler holds this, so the object must stay where it is while installed. The earlier
        // handler is put back by the destructor; nested objects therefore have to end in reverse
        // order, which block scope gives.
        previous = SetQuestionBoxHandler([this](const MessageBoxRequest& request) {
            asked << request.text;
            return answers.isEmpty() ? false : answers.takeFirst();
        });
    }
    ~AnsweredQuestions() { SetQuestionBoxHandler(previous); }
};

} // namespace

// Qt Test treats each private slot as a test, except initTestCase and those ending in _data. A
// _data slot runs before its namesake, which is then called once for each row.
class TestDrill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once ahead of all tests, so the font substitutions are in place before a page or
    // document is laid out.
    void initTestCase() { RegisterFontSubstitutions(); }
    void everyKindKeepsItsRule_data();
    void everyKindKeepsItsRule();
    void mixedCardHasEveryKind();
    void kindsDialogSavesOnlyItsKeys_data();
    void kindsDialogSavesOnlyItsKeys();
    void fileForFilter_data();
    void fileForFilter();
    void documentsHoldEveryQuestion_data();
    void documentsHoldEveryQuestion();
    void marksEachBox_data();
    void marksEachBox();
    void sessionScoresAndTimeUp_data();
    void sessionScoresAndTimeUp();
    void choicesShowTheWholeKindsLine();
    void pageAsksOneByOneAndMarks_data();
    void pageAsksOneByOneAndMarks();
    void closingMidwayAsksFirst_data();
    void closingMidwayAsksFirst();
    void handInIsKeptAsItsOwnKind();
};

void TestDrill::everyKindKeepsItsRule_data()
{
    QTest::addColumn<DrillKind>("kind");
    QTest::addColumn<int>("range");
    // One row for each pair of kind and range, so a failure names both. The UTF-8 temporary lives
    // until addRow has formatted the row's name.
    for (const DrillKindRow& row : DrillKinds()) {
        for (int range : kDrillRanges)
            QTest::addRow("%s %d", QString::fromUtf16(row.name).toUtf8().constData(), range)
                << row.kind << range;
    }
}

// Over many seeds: every question within the range, never negative, of its kind, once on
// its card; and a kind with few questions in the range gives all of them on every card,
// not fewer when the draws run unlucky.
void TestDrill::everyKindKeepsItsRule()
{
    QFETCH(DrillKind, kind);
    QFETCH(int, range);
    // Empty until the first seed has been dealt; from then on each card must be as long as the one
    // before, which makes all 40 equal.
    std::optional<std::size_t> size;
    for (unsigned int seed = 1; seed <= 40; ++seed) {
        // Fixed seeds make a failure repeatable with the same card.
        CrtRandom random(seed * 7919u);
        const auto card = DealDrillCard(random, range, Only(kind), 100);
        QSet<QString> seen;
        for (const DrillQuestion& q : card) {
            QCOMPARE(q.kind, kind);
            const QString fault = Fault(q, range);
            QVERIFY2(fault.isEmpty(), qPrintable(q.withAnswer() + QStringLiteral(": ") + fault));
            // Repeats are judged by the question's text, so 3 + 4 and 4 + 3 count as two
            // questions.
            QVERIFY2(!seen.contains(q.text()), qPrintable(q.text()));
            seen.insert(q.text());
        }
        if (size)
            QCOMPARE(card.size(), *size);
        size = card.size();
    }
    // Only a multi-digit factor has no room within 10.
    QCOMPARE(*size == 0, kind == DrillKind::MultiplyOneDigit && range == 10);
    // The times table has at most 9 × 9 = 81 different questions, and exact division, fixed by its
    // divisor and quotient, has no more, so neither can fill a card of 100. Division with a
    // remainder is not held to the full count either.
    if (range >= 100 && kind != DrillKind::TimesTable && kind != DrillKind::DivideExact &&
        kind != DrillKind::DivideRemainder)
        QCOMPARE(*size, std::size_t(100));
}

void TestDrill::mixedCardHasEveryKind()
{
    for (unsigned int seed = 1; seed <= 20; ++seed) {
        CrtRandom random(seed);
        // Three cards come from one generator, so later cards depend on the draws made for earlier
        // ones. Repeats are checked within a card, not between cards.
        const auto cards = DealDrillCards(random, 100, All(), 3, 100);
        for (const auto& card : cards) {
            QCOMPARE(card.size(), std::size_t(100));
            QSet<int> kinds;
            QSet<QString> texts;
            for (const DrillQuestion& q : card) {
                QVERIFY2(Fault(q, 100).isEmpty(), qPrintable(q.withAnswer()));
                kinds.insert(static_cast<int>(q.kind));
                texts.insert(q.text());
            }
            QCOMPARE(kinds.size(), kDrillKindCount);
            QCOMPARE(texts.size(), 100);
        }
        // The same seed deals the same cards.
        CrtRandom again(seed);
        // A fresh generator is needed because the first one has moved on with its draws. The
        // comparison covers all three cards and their order.
        QVERIFY(DealDrillCards(again, 100, All(), 3, 100) == cards);
    }
}

void TestDrill::kindsDialogSavesOnlyItsKeys_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("rangeIndex"); // -1: as opened
    QTest::addColumn<QList<int>>("toggled");
    QTest::addColumn<QByteArray>("expected");
    // The expected file is the original with exactly three lines replaced. The pattern
    // "values=1000\n" cannot match the "values=1" under [Music], and the changed t5 line loses its
    // blanks.
    QByteArray changed = kSettingsFile;
    changed.replace("values=1000\n", "values=20\n");
    changed.replace("t3=1\n", "t3=0\n");
    changed.replace(" t5 = 0 \n", "t5=1\n");
    QTest::newRow("range and two kinds") << true << 1 << QList<int>{3, 5} << changed;
    // With nothing changed, confirming must give back the same bytes, including the blanks around
    // t5: a key whose value is unchanged is not rewritten.
    QTest::newRow("confirmed as opened") << true << -1 << QList<int>{} << kSettingsFile;
    // Changes are made before the dialog is dismissed, so the row shows that they are dropped.
    QTest::newRow("cancelled") << false << 0 << QList<int>{0, 1, 2} << kSettingsFile;
}

// Through the main window's menu command: the dialog shows the file's values, and
// confirming writes the range and switches into their own keys, every other line as it was.
void TestDrill::kindsDialogSavesOnlyItsKeys()
{
    QFETCH(bool, confirm);
    QFETCH(int, rangeIndex);
    QFETCH(QList<int>, toggled);
    QFETCH(QByteArray, expected);

    ExamEnvironment env;
    const QString path = env.folder() + QStringLiteral("/set.ini");
    writeFile(path, kSettingsFile);
    // Loaded only after the file has been written, so the dialog opens with these values.
    env.settings.Load();
    CMainFrame frame{env.settings};
    bool opened = false;
    // Set up before the menu command, because the dialog is opened and finished inside that call.
    answerNextDialog<CDialogDrillKinds>([&](CDialogDrillKinds& dialog) {
        opened = true;
        // A failed QCOMPARE leaves only this lambda, not the test. The guard closes the dialog on
        // every way out, so the menu command can return; in the cancelled row it is also what
        // dismisses the dialog.
        const auto close = qScopeGuard([&] { dialog.reject(); });
        QCOMPARE(dialog.rangeBox()->currentData().toInt(), 1000);
        for (const DrillKindRow& row : DrillKinds()) {
            // The two kinds that are 0 in the file: t5 is SubtractThree, t12 is MultiplyOneDigit.
            const bool off =
                row.kind == DrillKind::SubtractThree || row.kind == DrillKind::MultiplyOneDigit;
            QCOMPARE(dialog.kindBox(row.kind)->isChecked(), !off);
        }
        if (rangeIndex >= 0)
            dialog.rangeBox()->setCurrentIndex(rangeIndex);
        for (int i : toggled)
            QTest::mouseClick(dialog.kindBox(static_cast<DrillKind>(i)), Qt::LeftButton);
        if (confirm)
            QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    });
    frame.SetDrillKinds();
    // Without this, a dialog that never appeared would pass the two rows that expect an unchanged
    // file.
    QVERIFY(opened);
    QCOMPARE(readFile(path), expected);
    QVERIFY(env.messages.empty());
}

void TestDrill::fileForFilter_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("odt");
    QTest::addColumn<QString>("expected");
    QTest::newRow("pdf kept") << "/d/a.pdf" << false << "/d/a.pdf";
    QTest::newRow("offered pdf, odt chosen") << "/d/a.pdf" << true << "/d/a.odt";
    // The suffix is recognised regardless of case, and the name is kept as the user wrote it.
    QTest::newRow("odt in capitals") << "/d/a.ODT" << true << "/d/a.ODT";
    QTest::newRow("no suffix") << "/d/口算 题卡" << true << "/d/口算 题卡.odt";
    // ".1" is not one of the two document suffixes, so it is treated as part of the name and the
    // real suffix is added after it.
    QTest::newRow("other suffix kept") << "/d/week.1" << false << "/d/week.1.pdf";
}

void TestDrill::fileForFilter()
{
    QFETCH(QString, path);
    QFETCH(bool, odt);
    QFETCH(QString, expected);
    QCOMPARE(CDialogDrillCards::FileForFilter(path, odt), expected);
}

void TestDrill::documentsHoldEveryQuestion_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("withAnswers");
    QTest::addColumn<int>("range");
    QTest::newRow("pdf, answers, within 20") << "pdf" << true << 20;
    QTest::newRow("pdf, no answers, within 1000") << "pdf" << false << 1000;
    QTest::newRow("odt, answers, within 100") << "odt" << true << 100;
    QTest::newRow("odt, no answers, within 20") << "odt" << false << 20;
}

// A week of cards as the parent gets them: every question on its own card's page, every
// answer (when asked) only after all the cards.
void TestDrill::documentsHoldEveryQuestion()
{
    QFETCH(QString, suffix);
    QFETCH(bool, withAnswers);
    QFETCH(int, range);
    // A missing tool fails the test instead of skipping it, so the documents cannot go unchecked
    // unnoticed.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
                 !QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty(),
             "pdftotext (poppler-utils) and unzip are needed");

    ExamEnvironment env;
    CrtRandom random(42);
    const DrillCards cards = DealDrillCards(random, range, All(), 7, 100);
    const DrillDocumentOptions options{QStringLiteral("一年级口算"), range, withAnswers};
    const QString path = env.folder() + QStringLiteral("/week.") + suffix;
    QVERIFY(DrillCommands::WriteCards(path, cards, options));
    QVERIFY(env.messages.empty());

    // What each card shows and what the answers show, in the order they are written.
    const auto joined = [](const std::vector<DrillQuestion>& card, bool answers) {
        QString text;
        // Card text or answer text, run together without separators, so both the order and the
        // completeness of the questions are compared in one go.
        for (const DrillQuestion& q : card)
            text += Squeezed(answers ? q.withAnswer() : q.text());
        return text;
    };
    if (suffix == QStringLiteral("odt")) {
        QCOMPARE(ToolOutput(QStringLiteral("unzip"),
                            {QStringLiteral("-p"), path, QStringLiteral("mimetype")}),
                 QStringLiteral("application/vnd.oasis.opendocument.text"));
        const QString content = ToolOutput(
            QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("content.xml")});
        QVERIFY(!content.isEmpty());
        // The paragraphs' text, tags and spaces left out.
        QStringList paragraphs;
        // The back reference ties each closing tag to its own opening kind, p or h, and the lazy
        // match stops at the first one, so neighbouring paragraphs are not merged.
        static const QRegularExpression paragraph(
            QStringLiteral("<text:(p|h)\\b[^>]*>(.*?)</text:\\1>"));
        static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
        for (const auto& match : paragraph.globalMatch(content)) {
            const QString text = Squeezed(match.captured(2).remove(tag));
            if (!text.isEmpty())
                paragraphs.push_back(text);
        }
        // Builds the whole expected text: for each card its title, its heading line and its
        // questions, then the answer part if asked for. A bar goes before each question to mark
        // where its cell begins.
        QString body;
        for (std::size_t i = 0; i < cards.size(); ++i) {
            body +=
                QStringLiteral("一年级口算（第%1张）").arg(i + 1) +
                Squeezed(
                    QStringLiteral(
                        "%1以内  共100题    姓名________  日期________  用时________  对了____题")
                        .arg(range));
            for (const DrillQuestion& q : cards[i])
                body += QLatin1Char('|') + Squeezed(q.text());
        }
        if (withAnswers) {
            body += QStringLiteral("一年级口算答案");
            for (std::size_t i = 0; i < cards.size(); ++i) {
                body += QStringLiteral("一年级口算（第%1张）答案").arg(i + 1);
                for (const DrillQuestion& q : cards[i])
                    body += QLatin1Char('|') + Squeezed(q.withAnswer());
            }
        }
        // Every question its own table cell, in order; nothing else in the document.
        QString written;
        // A bar is put before each paragraph that contains an equals sign, which only questions
        // do. Two questions sharing a paragraph would get one bar instead of two and fail the
        // comparison.
        for (const QString& text : paragraphs)
            written += (text.endsWith(QLatin1Char('=')) || text.contains(QLatin1Char('='))
                            ? QStringLiteral("|")
                            : QString()) +
                       text;
        QCOMPARE(written, body);
        return;
    }

    // Takes the text between "Pages:" and the end of that line. If the line is absent, toInt
    // yields 0 and the page count check fails. Seven cards of answers at two to a page need four
    // pages, the last holding one card.
    const int pages = ToolOutput(QStringLiteral("pdfinfo"), {path})
                          .section(QStringLiteral("Pages:"), 1)
                          .section(QLatin1Char('\n'), 0, 0)
                          .trimmed()
                          .toInt();
    // A hundred questions to a card's page; the answers, two cards to a page.
    QCOMPARE(pages, withAnswers ? 7 + 4 : 7);
    // Stays empty when no answers were asked for, as there is then no page after the seventh. The
    // check at the end then requires that no card's answers are found.
    QString answers;
    // Each page is extracted by itself, which is what ties a card to its own page.
    for (int page = 1; page <= pages; ++page) {
        const QString text = Squeezed(
            ToolOutput(QStringLiteral("pdftotext"),
                       {QStringLiteral("-raw"), QStringLiteral("-f"), QString::number(page),
                        QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")}));
        if (page <= 7) {
            // The card's questions close its page, in order, with no answer among them.
            const auto& card = cards[static_cast<std::size_t>(page - 1)];
            QVERIFY2(text.startsWith(QStringLiteral("一年级口算（第%1张）").arg(page)),
                     qPrintable(text.left(40)));
            // Comparing the end of the page rules out anything after the last question, and an
            // answer between two questions would break the run.
            QVERIFY2(text.endsWith(joined(card, false)), qPrintable(text.right(80)));
        } else {
            // Gathered over the answer pages before searching, so a card's answers are found
            // wherever the page breaks fall between cards.
            answers += text;
        }
    }
    // Each card's answers together, in the card's order.
    for (const auto& card : cards)
        QCOMPARE(answers.contains(joined(card, true)), withAnswers);
}

void TestDrill::marksEachBox_data()
{
    using enum DrillOp;
    // Worked by hand: 38 + 45 = 83, 17 ÷ 5 = 3 remainder 2, and 15 ÷ 5 = 3 with nothing left over.
    const DrillQuestion sum{DrillKind::AddCarry, {38, 45}, {Add}, 83, 0};
    const DrillQuestion division{DrillKind::DivideRemainder, {17, 5}, {Divide}, 3, 2};
    const DrillQuestion exact{DrillKind::DivideExact, {15, 5}, {Divide}, 3, 0};
    QTest::addColumn<DrillQuestion>("question");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("remainder");
    QTest::addColumn<bool>("answerRight");
    // False wherever no remainder is asked, even when the question as a whole is right; the two
    // flags cannot simply be combined to get the verdict.
    QTest::addColumn<bool>("remainderRight");
    QTest::addColumn<bool>("right");
    QTest::newRow("right") << sum << "83"
                           << "" << true << false << true;
    QTest::newRow("one too large") << sum << "84"
                                   << "" << false << false << false;
    QTest::newRow("empty") << sum << ""
                           << "" << false << false << false;
    // The first blank is a full-width one. An answer of blanks alone is wrong, as an empty one is,
    // while blanks around the digits are ignored.
    QTest::newRow("blanks only") << sum << QStringLiteral("　 ") << "" << false << false << false;
    QTest::newRow("blanks around") << sum << " 83 "
                                   << "" << true << false << true;
    QTest::newRow("full-width digits")
        << sum << QStringLiteral("８３") << "" << true << false << true;
    QTest::newRow("leading zero") << sum << "083"
                                  << "" << true << false << true;
    // The text must be a number as a whole: the digits are not picked out from around the letter
    // to make 83.
    QTest::newRow("a letter among the digits") << sum << "8a3"
                                               << "" << false << false << false;
    QTest::newRow("in words") << sum << QStringLiteral("八十三") << "" << false << false << false;
    QTest::newRow("a sign") << sum << "+83"
                            << "" << false << false << false;
    QTest::newRow("quotient and remainder") << division << "3"
                                            << "2" << true << true << true;
    QTest::newRow("remainder wrong") << division << "3"
                                     << "1" << true << false << false;
    QTest::newRow("remainder left empty") << division << "3"
                                          << "" << true << false << false;
    // The boxes are marked separately, so the right remainder keeps its mark beside a wrong
    // quotient; the question still counts as wrong.
    QTest::newRow("quotient wrong") << division << "4"
                                    << "2" << false << true << false;
    // A stray 5 in the second box does no harm, because exact division asks for no remainder.
    QTest::newRow("no remainder asked: none read") << exact << "3"
                                                   << "5" << true << false << true;
}

void TestDrill::marksEachBox()
{
    QFETCH(DrillQuestion, question);
    QFETCH(QString, typed);
    QFETCH(QString, remainder);
    QFETCH(bool, answerRight);
    QFETCH(bool, remainderRight);
    QFETCH(bool, right);
    const DrillAnswer a = MarkDrillQuestion(question, typed, remainder);
    QCOMPARE(a.answerRight, answerRight);
    QCOMPARE(a.remainderRight, remainderRight);
    QCOMPARE(a.right(), right);
    QCOMPARE(a.question, question.text());
    QCOMPARE(a.answerText(), question.answerText());
    // The text is kept just as typed, so " 83 " keeps its blanks although it was marked as 83.
    QCOMPARE(a.typed, typed);
    QCOMPARE(a.kind, static_cast<int>(question.kind));
}

void TestDrill::sessionScoresAndTimeUp_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("wrong");
    QTest::addColumn<QList<int>>("empty");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("ticks"); // 0: handed in by the pupil
    QTest::addColumn<int>("score"); // -1: still answering
    // Question indexes 10 to 19: the last ten of a card of 20, but merely ten in the middle of a
    // card of 100.
    QList<int> lastTen;
    for (int i = 10; i < 20; ++i)
        lastTen << i;
    QTest::newRow("all right") << 20 << QList<int>{} << QList<int>{} << 0 << 0 << 100;
    // 20 - 3 - 2 = 15 right out of 20, which is 75. Empty questions cost as much as wrong ones.
    QTest::newRow("three wrong, two empty")
        << 20 << QList<int>{0, 7, 19} << QList<int>{3, 4} << 0 << 0 << 75;
    QTest::newRow("fifty, one wrong") << 50 << QList<int>{49} << QList<int>{} << 0 << 0 << 98;
    QTest::newRow("a hundred, none typed") << 100 << QList<int>{} << lastTen << 10 << 0 << 90;
    // 8 of 9 is 88.9, rounded to 89; cutting off the fraction would give 88.
    QTest::newRow("nine, one wrong: rounded") << 9 << QList<int>{2} << QList<int>{} << 0 << 0 << 89;
    // One wrong and ten empty leave 9 right out of 20, which is 45. One minute takes 60 ticks, so
    // the row below stops with one second left.
    QTest::newRow("time up: what is typed counts")
        << 20 << QList<int>{1} << lastTen << 1 << 60 << 45;
    QTest::newRow("a second before time up") << 20 << QList<int>{} << QList<int>{} << 1 << 59 << -1;
}

// The score out of 100 from the questions right, a box at a time; the countdown's last
// second hands in what is typed, and nothing is written after a hand-in.
void TestDrill::sessionScoresAndTimeUp()
{
    QFETCH(int, count);
    QFETCH(QList<int>, wrong);
    QFETCH(QList<int>, empty);
    QFETCH(int, minutes);
    QFETCH(int, ticks);
    QFETCH(int, score);
    CrtRandom random(5);
    std::vector<DrillQuestion> questions = DealDrillCard(random, 100, All(), count);
    // Nine questions are fewer than the kinds ticked, and the mixed card must still have exactly
    // the length asked for.
    QCOMPARE(int(questions.size()), count);
    DrillSession session;
    session.Begin(questions, 100, minutes);
    QCOMPARE(session.countdownRunning(), minutes > 0);
    for (int i = 0; i < count; ++i) {
        if (empty.contains(i))
            continue;
        const DrillQuestion& q = questions[std::size_t(i)];
        // The error goes into the remainder where one is asked, otherwise into the answer. The
        // raised remainder is passed for the other questions too, where it is not read.
        const int off = wrong.contains(i) ? 1 : 0;
        session.SetTyped(i, QString::number(q.answer + (q.asksRemainder() ? 0 : off)),
                         QString::number(q.remainder + off));
    }
    QCOMPARE(session.unansweredCount(), int(empty.size()));
    std::optional<DrillHandIn> handIn;
    for (int t = 0; t < ticks; ++t) {
        // Checked before each tick, so an early hand-in fails here instead of being overwritten by
        // the next result.
        QVERIFY(!handIn); // only the last second hands in
        handIn = session.Tick();
    }
    if (ticks == 0)
        handIn = session.HandIn();
    if (score < 0) {
        QVERIFY(!handIn);
        QVERIFY(session.answering());
        QCOMPARE(session.secondsLeft(), 1);
        return;
    }
    QVERIFY(handIn);
    QCOMPARE(handIn->score, score);
    QCOMPARE(int(handIn->answers.size()), count);
    for (int i = 0; i < count; ++i)
        QCOMPARE(handIn->answers[std::size_t(i)].right(), !wrong.contains(i) && !empty.contains(i));
    QCOMPARE(session.timeUp(), ticks > 0);
    // When time runs out the whole limit has been used: 1 minute is reported as 60 seconds.
    if (ticks > 0)
        QCOMPARE(handIn->secondsUsed, qint64(60 * minutes));
    QCOMPARE(handIn->timeLimitOn, minutes > 0);
    QCOMPARE(handIn->timeLimitMinutes, minutes);
    QCOMPARE(handIn->range, 100);
    QVERIFY(!session.answering());
    QVERIFY(!session.countdownRunning());
    // After the hand-in a tick gives no second result and typing is ignored. 999 cannot have been
    // typed earlier, since answers within 100 reach at most 101 even when raised by one.
    QVERIFY(!session.Tick());
    session.SetTyped(0, QStringLiteral("999"));
    QCOMPARE(session.result(), handIn);
    QVERIFY(session.typed(0) != QStringLiteral("999"));
}

// Every kind ticked makes the longest line of kinds: it wraps, and every wrapped line is
// on show, none cut off at the top or bottom.
void TestDrill::choicesShowTheWholeKindsLine()
{
    ExamEnvironment env;
    DrillKindSet all;
    all.fill(true);
    const QString summary = DrillCommands::Summary(1000, all);
    CDrillPage page(1000, all, summary, 0, 1);
    page.show();
    // The label gets its real width, and so its line breaks, only once the window has been laid
    // out and shown.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QLabel* kinds = nullptr;
    // The label is found by its text, so the summary must appear on the page unaltered.
    for (QLabel* label : page.findChildren<QLabel*>())
        if (label->text() == summary)
            kinds = label;
    QVERIFY(kinds != nullptr);
    QVERIFY(kinds->height() > 2 * kinds->fontMetrics().height()); // wrapped
    // heightForWidth gives the height the wrapped text needs at the present width; a smaller label
    // would cut lines off.
    QVERIFY(kinds->height() >= kinds->heightForWidth(kinds->width()));
}

void TestDrill::pageAsksOneByOneAndMarks_data()
{
    QTest::addColumn<QString>("route");
    QTest::newRow("Enter after the last question") << QStringLiteral("enter");
    QTest::newRow("交卷, first kept answering") << QStringLiteral("button");
    QTest::newRow("the time runs out") << QStringLiteral("time");
}

// Typed in as a pupil does, one question at a time, with a look back on the way; marked
// at the end with the score, the papers' word of encouragement and the wrong ones in red.
void TestDrill::pageAsksOneByOneAndMarks()
{
    QFETCH(QString, route);
    ExamEnvironment env;
    // The button route refuses once and then agrees. On the time route the answer must go unused,
    // as running out of time asks nothing.
    AnsweredQuestions questions(route == u"button" ? QList<bool>{false, true} : QList<bool>{true});
    CDrillPage page(
        100, Kinds({DrillKind::AddCarry, DrillKind::SubtractBorrow, DrillKind::DivideRemainder}),
        QStringLiteral("100以内"), 0, 11);
    QSignalSpy handedIn(&page, &CDrillPage::handedIn);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(page.stage(), CDrillPage::Stage::Choose);
    QCOMPARE(page.countBox()->currentData().toInt(), 20);
    // Two minutes, matched by the 120 ticks further down.
    if (route == u"time")
        page.minutesBox()->setCurrentIndex(page.minutesBox()->findData(2));
    QTest::mouseClick(page.startButton(), Qt::LeftButton);
    QCOMPARE(page.stage(), CDrillPage::Stage::Answer);
    QCOMPARE(page.session().count(), 20);
    QCOMPARE(page.timeLabel()->isVisible(), route == u"time");

    // One wrong, one left empty, one remainder wrong; the rest right.
    int remainderWrong = -1;
    // Looks for the first remainder question other than 1 and 4, so the three faults fall on
    // different questions and 17 of 20 stay right.
    for (int i = 0; i < 20 && remainderWrong < 0; ++i)
        if (i != 1 && i != 4 && page.session().question(i).asksRemainder())
            remainderWrong = i;
    QVERIFY(remainderWrong >= 0);
    const std::set<int> wrong{1, 4, remainderWrong};
    for (int i = 0; i < 20; ++i) {
        QCOMPARE(page.current(), i);
        QCOMPARE(page.progressLabel()->text(), QStringLiteral("第 %1 题 / 共 20 题").arg(i + 1));
        QCOMPARE(page.questionLabel()->text(), page.session().question(i).text());
        QCOMPARE(page.remainderBox()->isVisible(), page.session().question(i).asksRemainder());
        const Typing typing = i == 1 || i == remainderWrong ? Typing::Wrong
                              : i == 4                      ? Typing::Empty
                                                            : Typing::Right;
        // On the button and time routes the last question is typed but not entered. It must still
        // count: the box asks about 1 question left undone, not 2, and the score stays 85.
        TypeQuestion(page, typing, i < 19 || route == u"enter");
        if (i == 2) { // back to the one just answered: it shows what was typed
            QTest::mouseClick(page.previousButton(), Qt::LeftButton);
            QCOMPARE(page.current(), 2);
            // Holds even if question 2 is the one with the wrong remainder, because there the
            // answer box was still filled correctly.
            QCOMPARE(page.answerBox()->text(), QString::number(page.session().question(2).answer));
            // Goes forward again to question 3, where the next round expects the page to be.
            QTest::mouseClick(page.nextButton(), Qt::LeftButton);
        }
    }
    if (route == u"button") {
        QTest::mouseClick(page.handInButton(), Qt::LeftButton); // 否: answering goes on
        QCOMPARE(page.stage(), CDrillPage::Stage::Answer);
        QCOMPARE(handedIn.count(), 0);
        QTest::mouseClick(page.handInButton(), Qt::LeftButton);
    } else if (route == u"time") {
        // Ticks are driven by hand, so two minutes of countdown pass without waiting.
        for (int second = 0; second < 120; ++second)
            page.Tick();
    }
    const QStringList asked =
        route == u"time" ? QStringList()
        : route == u"button" ? QStringList(2, QStringLiteral("还有 1 道题没有做，确定交卷吗？"))
                             : QStringList{QStringLiteral("还有 1 道题没有做，确定交卷吗？")};
    QCOMPARE(questions.asked, asked);

    QCOMPARE(handedIn.count(), 1);
    const auto handIn = handedIn.at(0).at(0).value<DrillHandIn>();
    QCOMPARE(handIn, page.marked());
    QCOMPARE(page.stage(), CDrillPage::Stage::Marked);
    // 17 right out of 20 is 85 on all three routes.
    QCOMPARE(handIn.score, 85);
    QCOMPARE(page.scoreLabel()->text(), QStringLiteral("85 分"));
    QCOMPARE(page.encouragementLabel()->text(), EncouragementFor(85));
    QCOMPARE(page.resultLine()->text().contains(QStringLiteral("时间到")), route == u"time");
    QCOMPARE(page.resultList()->count(), 20);
    for (int i = 0; i < 20; ++i) {
        const QListWidgetItem* item = page.resultList()->item(i);
        const DrillQuestion& q = page.session().question(i);
        const bool isWrong = wrong.count(i) > 0;
        // Compared in both directions: wrong and empty questions carry the marking colour, and
        // right ones must not.
        QCOMPARE(item->foreground().color() == QColor(kMarkColour), isWrong);
        QVERIFY2(item->text().startsWith(QStringLiteral("%1. %2").arg(i + 1).arg(q.text())),
                 qPrintable(item->text()));
        QVERIFY2(item->text().endsWith(isWrong ? QStringLiteral("应为 ") + q.answerText()
                                               : QStringLiteral("✓")),
                 qPrintable(item->text()));
    }
    QVERIFY(page.resultList()->item(4)->text().contains(QStringLiteral("没做")));
}

void TestDrill::closingMidwayAsksFirst_data()
{
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("handIn");
    QTest::addColumn<bool>("letGo"); // the pupil's answer, when asked
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("open"); // still open after the close
    // The columns typed and handIn choose how the page is left before closing; asked and open are
    // what must follow. The answer letGo matters only in the rows where the page asks.
    QTest::newRow("nothing typed") << false << false << false << false << false;
    QTest::newRow("typed, kept") << true << false << false << true << true;
    QTest::newRow("typed, let go") << true << false << true << true << false;
    // The prepared answer is a refusal, so a page that asked by mistake would stay open and fail
    // both checks.
    QTest::newRow("handed in") << true << true << false << false << false;
}

// Typed answers go only when the pupil says so; a marked page closes at once.
void TestDrill::closingMidwayAsksFirst()
{
    QFETCH(bool, typed);
    QFETCH(bool, handIn);
    QFETCH(bool, letGo);
    QFETCH(bool, asked);
    QFETCH(bool, open);
    ExamEnvironment env;
    CDrillPage page(20, All(), QString(), 0, 3);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(page.Start());
    // Typed but not yet gone on: the box on show counts.
    if (typed)
        QTest::keyClicks(page.answerBox(), QStringLiteral("7"));
    if (handIn) {
        // Lives only in this block, so its handler is gone before the one for closing is installed
        // and the hand-in question is not counted among those asked on closing.
        AnsweredQuestions yes({true});
        QVERIFY(page.AskHandIn());
    }
    AnsweredQuestions questions({letGo});
    page.close();
    QCOMPARE(questions.asked,
             asked ? QStringList{QStringLiteral("试卷还没有交，确定要放弃已经写的答案吗？")}
                   : QStringList());
    QCOMPARE(page.isVisible(), open);
}

// Through the frame's menu command: the hand-in is a row of its own kind in the history
// window, opens there as marked, and leaves the book and the skills as they were.
void TestDrill::handInIsKeptAsItsOwnKind()
{
    ExamEnvironment env;
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", dataHome); });
    // Redirected before the frame is built, so the history is kept in this test's folder; the
    // guard above puts the variable back even when a check fails.
    qputenv("XDG_DATA_HOME", (env.folder() + QStringLiteral("/data")).toUtf8());
    CMainFrame frame{env.settings};
    AnsweredQuestions yes({true});
    CDrillPage* page = frame.drill()->Practise();
    QVERIFY(page != nullptr);
    QVERIFY(page->isModal());
    QTest::mouseClick(page->startButton(), Qt::LeftButton);
    const int count = page->session().count();
    QCOMPARE(count, 20);
    // One left empty on the way, the last two never reached.
    for (int i = 0; i < count - 2; ++i)
        TypeQuestion(*page, i == 6 ? Typing::Empty : Typing::Right);
    QTest::mouseClick(page->handInButton(), Qt::LeftButton);
    QCOMPARE(yes.asked, QStringList{QStringLiteral("还有 3 道题没有做，确定交卷吗？")});
    QCOMPARE(page->stage(), CDrillPage::Stage::Marked);
    QCOMPARE(page->marked().score, 85);

    HistoryCommands& history = *frame.history();
    HistoryStore* store = history.recorder().Store(false);
    QVERIFY(store != nullptr);
    const std::vector<PaperRow> rows = store->PaperRows(history.pupil());
    QCOMPARE(rows.size(), 1u);
    QCOMPARE(rows[0].kind, kDrillKind);
    QCOMPARE(rows[0].firstScore, 85);
    // The three undone questions must not enter the book, and no skill may count a drill question
    // as answered.
    QCOMPARE(store->BookCount(history.pupil()), 0);
    for (const SkillMastery& skill : store->Mastery(history.pupil()))
        QCOMPARE(skill.answered, 0);

    CHistoryWindow* window = history.ShowRecords();
    QVERIFY(window != nullptr);
    QCOMPARE(window->table()->model()->index(0, 1).data().toString(), QStringLiteral("口算练习"));
    QCOMPARE(window->table()->model()->index(0, 2).data().toString(), QStringLiteral("85"));
    QStringList lines;
    // The chart must hold one line and no more, so drill scores are not drawn under another kind
    // as well.
    for (QAbstractSeries* series : window->scoreChart()->series())
        lines << series->name();
    QCOMPARE(lines, QStringList{QStringLiteral("口算练习")});
    auto* opened = qobject_cast<CDrillPage*>(window->OpenPaper(0));
    QVERIFY(opened != nullptr);
    QCOMPARE(opened->stage(), CDrillPage::Stage::Marked);
    // The kept hand-in carries the pupil, so the copy from the page is given the same one before
    // the two are compared whole.
    DrillHandIn kept = page->marked();
    kept.pupil = history.pupil();
    QCOMPARE(opened->marked(), kept);
    QCOMPARE(opened->resultList()->count(), count);
    // The question skipped on the way and the two never reached are shown as wrong alike.
    for (const int empty : {6, count - 2, count - 1})
        QCOMPARE(opened->resultList()->item(empty)->foreground().color(), QColor(kMarkColour));
    QCOMPARE(opened->againButton(), nullptr); // a kept hand-in is only looked at
    opened->close();
    window->close();
    page->close();
}

// Supplies main with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDrill)
#include "tst_drill.moc"

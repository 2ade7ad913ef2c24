/*
 * Checks drill questions at three levels: the dealt cards themselves, the settings dialog that
 * chooses kinds and range, and the PDF or ODT file written from the cards. Dealt questions go
 * through one independent checker, which works each sum again and tests it against the rule of its
 * kind, so the generator is not judged by its own arithmetic. The dialog test drives the main
 * window's command against a settings file and compares that file byte for byte. The document
 * tests deal from a fixed seed, write the cards out, read the text back with command line tools
 * and compare it with the questions in dealt order.
 */
#include "DialogTestSupport.h"
#include "ExamTestSupport.h"
#include "TestFiles.h"
#include "app/CMainFrame.h"
#include "app/DrillCommands.h"
#include "dialogs/CDialogDrillCards.h"
#include "dialogs/CDialogDrillKinds.h"
#include "drill/DrillCard.h"
#include "drill/DrillDocument.h"
#include "platform/CrtRandom.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>

#include <functional>

// Lets a data column carry the enum to QFETCH. It stands outside the unnamed namespace because the
// macro has to be used at global scope.
Q_DECLARE_METATYPE(DrillKind)

namespace {

// The columns of a and b, units first, padded with zeros to the longer.
std::vector<std::pair<int, int>> Columns(int a, int b)
{
    std::vector<std::pair<int, int>> columns;
    const QString x = QString::number(a);
    const QString y = QString::number(b);
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        const auto digit = [i](const QString& s) {
            return i < s.size() ? s[s.size() - 1 - i].digitValue() : 0;
        };
        columns.emplace_back(digit(x), digit(y));
    }
    return columns;
}

// True when at least one column passes the test. Columns are judged singly, without a carry or
// borrow coming in from the right, and that is enough: the first carry or borrow of a sum has to
// start in a column that causes it alone.
bool AnyColumn(int a, int b, const std::function<bool(int, int)>& test)
{
    const auto columns = Columns(a, b);
    return std::any_of(columns.begin(), columns.end(),
                       [&](const auto& c) { return test(c.first, c.second); });
}

// The factors, divisors and quotients of the one-digit tables; 0 and 10 are outside.
bool InTable(int n)
{
    return n >= 1 && n <= 9;
}

// What is wrong with the question for its kind and range; empty when nothing is.
QString Fault(const DrillQuestion& q, int range)
{
    const auto& n = q.numbers;
    // One more number than operators keeps n[i + 1] valid for each operator, and the kinds here
    // have one or two operators.
    if (n.size() != q.ops.size() + 1 || n.size() < 2 || n.size() > 3)
        return QStringLiteral("shape");
    // Worked step by step, left to right: every step and number within the range.
    int value = n[0];
    // Only a division sets this, and a later addition or subtraction leaves it alone, so it still
    // holds the division's remainder at the end.
    int remainder = 0;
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
            // Tested before the division, since dividing an int by zero is undefined; the rules
            // further down also divide by n[1] and rely on this.
            if (n[i + 1] == 0)
                return QStringLiteral("divides by zero");
            remainder = value % n[i + 1];
            value /= n[i + 1];
            break;
        }
        // Checked after each step and not just at the end: 30 + 80 - 20 ends at 90, within 100,
        // but its first step gives 110 and is rejected.
        if (value < 0 || value > range)
            return QStringLiteral("step %1 gives %2").arg(i).arg(value);
    }
    // The steps alone would miss this: 5 + (-3) gives a valid 2. It also guarantees non-negative
    // numbers for the column tests below.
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
    // Compares the whole operator sequence, so order and length both count. When it matches, the
    // number of entries in n is known too, which is why it stands first in each condition.
    const auto ops = [&q](std::initializer_list<DrillOp> wanted) {
        return q.ops == std::vector<DrillOp>(wanted);
    };
    // 47 + 25 carries because 7 + 5 is 12; 95 + 4 does not, as its columns give 9 and 9.
    const auto carries = [](int a, int b) {
        return AnyColumn(a, b, [](int x, int y) { return x + y >= 10; });
    };
    // 52 - 38 borrows because 2 is less than 8; 58 - 32 does not in either column.
    const auto borrows = [](int a, int b) {
        return AnyColumn(a, b, [](int x, int y) { return x < y; });
    };
    // Starts false, so a kind that has no case below is reported and not passed.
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
        // The quotient has to be in the table as well as the divisor, so 0 ÷ 5 is refused, and the
        // largest dividend is 81.
        holds = ops({Divide}) && remainder == 0 && InTable(n[1]) && InTable(value);
        break;
    case DrillKind::DivideRemainder:
        holds = ops({Divide}) && remainder > 0 && remainder < n[1] && InTable(n[1]);
        break;
    case DrillKind::MultiplyAddSubtract:
        // Only the two factors are held to the table; the third number is bound just by the range,
        // as in 7 × 8 + 30 = 86.
        holds =
            (ops({Multiply, Add}) || ops({Multiply, Subtract})) && InTable(n[0]) && InTable(n[1]);
        break;
    case DrillKind::DivideAddSubtract:
        // The quotient is worked again from n because value already includes the third number: in
        // 24 ÷ 6 + 50 value is 54, while the table rule concerns the 4.
        holds = (ops({Divide, Add}) || ops({Divide, Subtract})) && n[0] % n[1] == 0 &&
                InTable(n[1]) && InTable(n[0] / n[1]);
        break;
    case DrillKind::MultiplyOneDigit:
        holds = ops({Multiply}) && n[0] >= 10 && n[1] >= 2 && n[1] <= 9;
        break;
    }
    // Comes before the general verdict to give a clearer message: 17 ÷ 5 dealt as an exact
    // division is reported for its remainder, not just as being of the wrong kind.
    if (q.kind != DrillKind::DivideRemainder && q.remainder != 0)
        return QStringLiteral("a remainder where none belongs");
    return holds ? QString() : QStringLiteral("not of its kind");
}

// The set is indexed by the enum's numeric value; the empty braces start every other kind as off.
DrillKindSet Only(DrillKind kind)
{
    DrillKindSet set{};
    set[static_cast<std::size_t>(kind)] = true;
    return set;
}

DrillKindSet All()
{
    DrillKindSet set;
    set.fill(true);
    return set;
}

// Applied to both the expected and the extracted text, because spacing and line breaks depend on
// the page layout and not on the questions.
QString Squeezed(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// Built to catch careless rewriting: a comment line, foreign sections, keys out of order, spaces
// around t5, and a "values" key in both [TKind] and [Music]. Only t5 and t12 are off, which the
// dialog test relies on.
const QByteArray kSettingsFile = QByteArrayLiteral("; kept by hand\n"
                                                   "[PicSet]\nautoset=0\npicindex=3\n"
                                                   "[TimeSet]\nistimer=1\ntimers=25\n"
                                                   "[Other]\nname=value\n"
                                                   "[TKind]\n t5 = 0 \nvalues=1000\n"
                                                   "t0=1\nt1=1\nt2=1\nt3=1\nt4=1\n"
                                                   "t6=1\nt7=1\nt8=1\nt9=1\nt10=1\nt11=1\nt12=0\n"
                                                   "[Music]\nvalues=1\n");

} // namespace

// Qt Test runs the private slots in turn, initTestCase before the rest, and calls a slot ending in
// _data first to supply the rows for the test of the same name.
class TestDrill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
};

void TestDrill::everyKindKeepsItsRule_data()
{
    QTest::addColumn<DrillKind>("kind");
    QTest::addColumn<int>("range");
    // One row for each pairing of kind and range, named after both, so a failure shows which
    // pairing broke.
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
    // Empty until the first seed has dealt; from then on each card must have the same number of
    // questions as the one before.
    std::optional<std::size_t> size;
    for (unsigned int seed = 1; seed <= 40; ++seed) {
        CrtRandom random(seed * 7919u);
        const auto card = DealDrillCard(random, range, Only(kind), 100);
        QSet<QString> seen;
        for (const DrillQuestion& q : card) {
            QCOMPARE(q.kind, kind);
            const QString fault = Fault(q, range);
            QVERIFY2(fault.isEmpty(), qPrintable(q.withAnswer() + QStringLiteral(": ") + fault));
            // Questions are told apart by their printed text, so two that would look the same on
            // paper count as a repeat.
            QVERIFY2(!seen.contains(q.text()), qPrintable(q.text()));
            seen.insert(q.text());
        }
        if (size)
            QCOMPARE(card.size(), *size);
        size = card.size();
    }
    // Only a multi-digit factor has no room within 10.
    QCOMPARE(*size == 0, kind == DrillKind::MultiplyOneDigit && range == 10);
    // The times table has only 9 × 9 = 81 questions, and exact division likewise 81, so they
    // cannot fill a card of 100. For these kinds and for division with remainder, only the equal
    // count across seeds is checked.
    if (range >= 100 && kind != DrillKind::TimesTable && kind != DrillKind::DivideExact &&
        kind != DrillKind::DivideRemainder)
        QCOMPARE(*size, std::size_t(100));
}

void TestDrill::mixedCardHasEveryKind()
{
    for (unsigned int seed = 1; seed <= 20; ++seed) {
        CrtRandom random(seed);
        const auto cards = DealDrillCards(random, 100, All(), 3, 100);
        for (const auto& card : cards) {
            QCOMPARE(card.size(), std::size_t(100));
            // Sets drop repeats, so their sizes count the distinct kinds and texts on one card.
            // The same question on two different cards is not an error here.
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
        QVERIFY(DealDrillCards(again, 100, All(), 3, 100) == cards);
    }
}

void TestDrill::kindsDialogSavesOnlyItsKeys_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("rangeIndex"); // -1: as opened
    QTest::addColumn<QList<int>>("toggled");
    QTest::addColumn<QByteArray>("expected");
    // Each pattern matches one line only: "values=1000" leaves the "values=1" under [Music] alone.
    // Switch 3 goes from on to off and switch 5 from off to on, and a line that is rewritten loses
    // its spaces.
    QByteArray changed = kSettingsFile;
    changed.replace("values=1000\n", "values=20\n");
    changed.replace("t3=1\n", "t3=0\n");
    changed.replace(" t5 = 0 \n", "t5=1\n");
    QTest::newRow("range and two kinds") << true << 1 << QList<int>{3, 5} << changed;
    // Confirming without a change must leave even the odd spacing of " t5 = 0 " as it was.
    QTest::newRow("confirmed as opened") << true << -1 << QList<int>{} << kSettingsFile;
    // Makes changes before cancelling, to show that none of them reaches the file.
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
    // The file has to exist before Load reads it, and the settings have to be loaded before the
    // window and its dialog use them.
    writeFile(path, kSettingsFile);
    env.settings.Load();
    CMainFrame frame{env.settings};
    bool opened = false;
    // Set up before the menu command, because the dialog opens inside that call and is answered
    // from this handler.
    answerNextDialog<CDialogDrillKinds>([&](CDialogDrillKinds& dialog) {
        opened = true;
        // A failed QCOMPARE returns from this lambda only. The guard then still ends the dialog,
        // so the test does not hang in it.
        const auto close = qScopeGuard([&] { dialog.reject(); });
        QCOMPARE(dialog.rangeBox()->currentData().toInt(), 1000);
        for (const DrillKindRow& row : DrillKinds()) {
            // These two match t5=0 and t12=0 in the file, so the check also shows that the spaced
            // line is read properly.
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
    // Without this, the rows that expect an unchanged file would pass even if no dialog had
    // appeared.
    QVERIFY(opened);
    QCOMPARE(readFile(path), expected);
    QVERIFY(env.messages.empty());
}

void TestDrill::fileForFilter_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("odt");
    QTest::addColumn<QString>("expected");
    // The chosen filter decides the type: a matching suffix is kept whatever its case, the other
    // document suffix is replaced, and anything else has the suffix added. The ".1" of "week.1" is
    // therefore treated as part of the name.
    QTest::newRow("pdf kept") << "/d/a.pdf" << false << "/d/a.pdf";
    QTest::newRow("offered pdf, odt chosen") << "/d/a.pdf" << true << "/d/a.odt";
    QTest::newRow("odt in capitals") << "/d/a.ODT" << true << "/d/a.ODT";
    QTest::newRow("no suffix") << "/d/口算 题卡" << true << "/d/口算 题卡.odt";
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
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
                 !QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty(),
             "pdftotext (poppler-utils) and unzip are needed");

    ExamEnvironment env;
    // A fixed seed makes each run write the same cards, so a failure can be repeated.
    CrtRandom random(42);
    const DrillCards cards = DealDrillCards(random, range, All(), 7, 100);
    const DrillDocumentOptions options{QStringLiteral("一年级口算"), range, withAnswers};
    const QString path = env.folder() + QStringLiteral("/week.") + suffix;
    QVERIFY(DrillCommands::WriteCards(path, cards, options));
    QVERIFY(env.messages.empty());

    // What each card shows and what the answers show, in the order they are written.
    const auto joined = [](const std::vector<DrillQuestion>& card, bool answers) {
        QString text;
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
        // The back reference makes a paragraph end at its own kind of tag, and the lazy match
        // stops at the first such end, so neighbouring paragraphs stay apart.
        static const QRegularExpression paragraph(
            QStringLiteral("<text:(p|h)\\b[^>]*>(.*?)</text:\\1>"));
        static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
        for (const auto& match : paragraph.globalMatch(content)) {
            const QString text = Squeezed(match.captured(2).remove(tag));
            if (!text.isEmpty())
                paragraphs.push_back(text);
        }
        // The expected text of the whole document, with a bar before each question to mark where
        // its paragraph must begin.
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
        // Without answers nothing is added here, so any answer found in the file makes the
        // comparison fail.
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
        // An equals sign marks a paragraph as a question. Two questions run together in one
        // paragraph would get one bar where the expected text has two.
        for (const QString& text : paragraphs)
            written += (text.endsWith(QLatin1Char('=')) || text.contains(QLatin1Char('='))
                            ? QStringLiteral("|")
                            : QString()) +
                       text;
        QCOMPARE(written, body);
        return;
    }

    // Takes what follows "Pages:" up to the end of that line. If the label is missing the result
    // is 0, which fails the comparison below.
    const int pages = ToolOutput(QStringLiteral("pdfinfo"), {path})
                          .section(QStringLiteral("Pages:"), 1)
                          .section(QLatin1Char('\n'), 0, 0)
                          .trimmed()
                          .toInt();
    // A hundred questions to a card's page; the answers, two cards to a page.
    QCOMPARE(pages, withAnswers ? 7 + 4 : 7);
    QString answers;
    for (int page = 1; page <= pages; ++page) {
        // Asks for one page at a time in raw mode, which keeps the order of the content and does
        // not rebuild the layout. Squeezing also removes the form feed that ends a page and would
        // defeat the endsWith test.
        const QString text = Squeezed(
            ToolOutput(QStringLiteral("pdftotext"),
                       {QStringLiteral("-raw"), QStringLiteral("-f"), QString::number(page),
                        QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")}));
        if (page <= 7) {
            // The card's questions close its page, in order, with no answer among them.
            const auto& card = cards[static_cast<std::size_t>(page - 1)];
            QVERIFY2(text.startsWith(QStringLiteral("一年级口算（第%1张）").arg(page)),
                     qPrintable(text.left(40)));
            QVERIFY2(text.endsWith(joined(card, false)), qPrintable(text.right(80)));
        } else {
            // The answer pages are gathered into one string, so the search below does not depend
            // on where a page ends.
            answers += text;
        }
    }
    // Each card's answers together, in the card's order.
    for (const auto& card : cards)
        QCOMPARE(answers.contains(joined(card, true)), withAnswers);
}

QTEST_MAIN(TestDrill)
#include "tst_drill.moc"

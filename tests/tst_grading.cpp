/*
 * Checks how typed answers are read and how a paper is marked, from single strings up to whole
 * papers dealt in a CVemoraView. The string tests call AnswerMatches and TypedValue directly with
 * rows of input. The paper tests build an ExamEnvironment and a view on its settings, call
 * SetUpView, deal, fill in boxes, hand in, and then read score, marks and countdown from the
 * session. Dealing draws on the shared ProgramRandom, so tests that depend on what a paper holds
 * seed it before they deal. Countdown tests call OnTimer themselves, one call for each second.
 */
#include "ExamTestSupport.h"
#include "platform/CrtRandom.h"
#include "questions/Grading.h"

#include <clocale>
#include <limits>

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to fill its rows. The tests share no members: each one that needs a view makes its own, so
// their order does not matter.
class TestGrading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typedAnswer_data();
    void typedAnswer();
    void typedAnswerUnderCommaLocale();
    void typedValueFoldsOnlyFullWidth_data();
    void typedValueFoldsOnlyFullWidth();
    void fullMarksAndOneWrongAnswer();
    void threeBoxQuestionNeedsAllThreeAndGivesFive();
    void handingInAgainGradesAfresh();
    void emptyPaperScoresOnlyAllZeroQuestions();
    void boxesAndButtonsStayUsableAfterHandIn();
    void countdownHandsInOnceAtZero();
    void handInStopsTheCountdownWhereItStood();
    void countdownNeverOverflows_data();
    void countdownNeverOverflows();
};

// Each row gives the text in the box, the stored answer and whether the two should match. The rows
// put the tolerance between 0.000005, which 0.700005 is off by and passes, and 0.00002, which
// 0.70002 is off by and fails.
void TestGrading::typedAnswer_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("right");
    QTest::newRow("plain") << QStringLiteral("0.7") << 0.7 << true;
    QTest::newRow("blanks around") << QStringLiteral(" 0.7 ") << 0.7 << true;
    QTest::newRow("no leading zero") << QStringLiteral(".7") << 0.7 << true;
    QTest::newRow("exponent") << QStringLiteral("7e-1") << 0.7 << true;
    QTest::newRow("inside tolerance") << QStringLiteral("0.700005") << 0.7 << true;
    QTest::newRow("outside tolerance") << QStringLiteral("0.70002") << 0.7 << false;
    QTest::newRow("below, outside tolerance") << QStringLiteral("0.69998") << 0.7 << false;
    QTest::newRow("trailing letters read the number") << QStringLiteral("12abc") << 12.0 << true;
    // An empty box counts as the number 0, so it is right where the answer is 0 and wrong
    // elsewhere. The paper tests below reckon with this when they hand in empty boxes.
    QTest::newRow("empty reads 0") << QString() << 0.0 << true;
    QTest::newRow("empty is wrong for non-zero") << QString() << 0.7 << false;
    // Reading stops at the x, which leaves the leading 0. The C library's strtod would read 5
    // here, and would also accept the inf and nan of the next rows.
    QTest::newRow("hexadecimal reads 0") << QStringLiteral("0x5") << 0.0 << true;
    QTest::newRow("inf reads 0") << QStringLiteral("inf") << 0.0 << true;
    QTest::newRow("nan reads 0") << QStringLiteral("nan") << 0.0 << true;
    QTest::newRow("comma ends the number") << QStringLiteral("0,7") << 0.7 << false;
    // The answer is computed as 123 * 0.0001, not written as 0.0123, so the row also covers the
    // rounding error of the product. The row after it leaves off the last decimal and is 0.0003
    // away, which must be too far.
    QTest::newRow("finest step of any paper") << QStringLiteral("0.0123") << 123 * 0.0001 << true;
    QTest::newRow("missing last decimal") << QStringLiteral("0.012") << 123 * 0.0001 << false;
    QTest::newRow("money in yuan") << QStringLiteral("0.07") << 7 * 0.01 << true;
    QTest::newRow("d exponent") << QStringLiteral("7d-1") << 0.7 << true;
    // An input method in full-width mode types the compatibility forms.
    QTest::newRow("full-width digits and point")
        << QStringLiteral("\uFF19\uFF0E\uFF14\uFF17\uFF19") << 9.479 << true;
    QTest::newRow("full-width spaces around") << QStringLiteral("\u30000.7\u3000") << 0.7 << true;
    QTest::newRow("full-width space before full-width digits")
        << QStringLiteral("\u3000\uFF10\uFF0E\uFF17") << 0.7 << true;
    QTest::newRow("mixed widths") << QStringLiteral("0\uFF0E7") << 0.7 << true;
    // A Chinese input method types its full stop for the point.
    QTest::newRow("ideographic full stop") << QStringLiteral("6\u300283") << 6.83 << true;
    QTest::newRow("ideographic full stop, full-width digits")
        << QStringLiteral("\uFF16\u3002\uFF18\uFF13") << 6.83 << true;
    // The first full stop serves as the decimal point and the second ends the number, so 6.8 is
    // read and misses 6.83 by 0.03.
    QTest::newRow("two full stops end the number")
        << QStringLiteral("6\u30028\u30023") << 6.83 << false;
    QTest::newRow("full-width signs") << QStringLiteral("\uFF0D\uFF12") << -2.0 << true;
    QTest::newRow("full-width plus") << QStringLiteral("\uFF0B\uFF13") << 3.0 << true;
    QTest::newRow("full-width exponent")
        << QStringLiteral("\uFF17\uFF45\uFF0D\uFF11") << 0.7 << true;
    QTest::newRow("full-width digits then letters")
        << QStringLiteral("\uFF11\uFF12abc") << 12.0 << true;
    // The text reads as 9.5. The expected 9.0 would match only if reading stopped at the full
    // stop, hence false.
    QTest::newRow("ideographic full stop no longer ends the number")
        << QStringLiteral("9\u30025") << 9.0 << false;
    QTest::newRow("full-width comma ends the number")
        << QStringLiteral("\uFF10\uFF0C\uFF17") << 0.7 << false;
}

void TestGrading::typedAnswer()
{
    QFETCH(QString, typed);
    QFETCH(double, expected);
    QFETCH(bool, right);
    QCOMPARE(AnswerMatches(typed, expected), right);
}

// With a German locale the C library's number functions take a comma as the decimal point. Reading
// an answer must not follow it: 0.7 stays right and 0,7 still ends at the comma.
void TestGrading::typedAnswerUnderCommaLocale()
{
    QVERIFY2(std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr,
             "locale de_DE.UTF-8 is missing; scripts/install-deps.sh test generates it");
    // Both results are stored first and checked only after the locale is back to C. A failing
    // QVERIFY returns at once and would otherwise leave the German locale in force for the tests
    // that follow.
    const bool right = AnswerMatches(QStringLiteral("0.7"), 0.7);
    const bool commaRight = AnswerMatches(QStringLiteral("0,7"), 0.7);
    std::setlocale(LC_ALL, "C");
    QVERIFY(right);
    QVERIFY(!commaRight);
}

// These rows look at the number itself rather than at a match. The first group must be folded to
// plain characters before reading; the second holds look-alikes that must stay unfolded, so that
// they end the number or, standing first, give 0.
void TestGrading::typedValueFoldsOnlyFullWidth_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::newRow("full-width digits and point") << QStringLiteral("１２．５") << 12.5;
    QTest::newRow("ideographic space before") << QStringLiteral("\u3000\u30007") << 7.0;
    QTest::newRow("ideographic space inside ends") << QStringLiteral("1\u30002") << 1.0;
    QTest::newRow("full-width minus") << QStringLiteral("－３．５") << -3.5;
    QTest::newRow("full-width plus") << QStringLiteral("＋４") << 4.0;
    QTest::newRow("full-width e exponent") << QStringLiteral("２Ｅ２") << 200.0;
    // What atof reads of these, unfolded.
    QTest::newRow("superscript two ends the number") << QStringLiteral("5²") << 5.0;
    QTest::newRow("superscript alone") << QStringLiteral("²") << 0.0;
    QTest::newRow("circled digit") << QStringLiteral("①") << 0.0;
    QTest::newRow("vulgar fraction") << QStringLiteral("½") << 0.0;
    QTest::newRow("digit then fraction") << QStringLiteral("1½") << 1.0;
    QTest::newRow("no-break space is no blank") << QStringLiteral("\u00A03") << 0.0;
    QTest::newRow("minus sign U+2212 is no sign") << QStringLiteral("\u22123") << 0.0;
    QTest::newRow("small full stop U+FE52 is no point") << QStringLiteral("1\uFE525") << 1.0;
}

void TestGrading::typedValueFoldsOnlyFullWidth()
{
    QFETCH(QString, typed);
    QFETCH(double, value);
    // QCOMPARE on doubles allows a relative error, scaled by the smaller value. For the rows
    // expecting 0 that allowance is nil, so they pass on exactly 0 alone.
    QCOMPARE(TypedValue(typed), value);
}

namespace {
// Gives the first slot whose question has three boxes, or -1 when the paper has none, which tells
// the caller to deal another.
int FirstThreeBoxSlot(const CVemoraView& view)
{
    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        if (QuestionOf(view, i).boxCount == 3)
            return i;
    }
    return -1;
}

void AnswerAll(CVemoraView& view)
{
    for (int i = 0; i < kQuestionsPerPaper; ++i)
        AnswerSlot(view, i);
}
} // namespace

void TestGrading::fullMarksAndOneWrongAnswer()
{
    ExamEnvironment env;
    CVemoraView view{env.settings};
    SetUpView(view);
    // One view serves all kinds in turn, so each deal must also clear what the previous round left
    // behind: its wrong mark on slot 4 and its finished state.
    for (const PaperKindRow& kind : PaperKinds()) {
        view.DealExam(kind.type);
        AnswerAll(view);
        view.HandIn();
        QCOMPARE(view.session().score(), 100);
        QVERIFY(!view.session().answering());

        // Spoiling one box after the hand-in and handing in again costs one question out of
        // twenty, 100 / 20 = 5 points. Slot 5 is checked as well, to show that the mark lands on
        // the spoilt question and not on its neighbour.
        view.answerBox(4, 0)->setText(QStringLiteral("99999"));
        view.HandIn();
        QCOMPARE(view.session().score(), 95);
        QVERIFY(MarkedWrong(view, 4));
        QVERIFY(!MarkedWrong(view, 5));
    }
}

void TestGrading::threeBoxQuestionNeedsAllThreeAndGivesFive()
{
    ExamEnvironment env;
    CVemoraView view{env.settings};
    SetUpView(view);
    ProgramRandom().Seed(1);
    int slot = -1;
    // A paper need not hold a three-box question, so up to twenty are dealt from the fixed seed.
    // The loop stops as soon as slot is set, which keeps the paper that slot refers to on the
    // view.
    for (int attempt = 0; attempt < 20 && slot < 0; ++attempt) {
        view.DealExam(ExamType::Currency);
        slot = FirstThreeBoxSlot(view);
    }
    QVERIFY(slot >= 0);
    AnswerAll(view);
    // Each box in turn is made wrong while the other two stay right. The score must drop by the
    // full 5 every time, since a question earns no part marks, and the right text goes back before
    // the next box is tried.
    for (int k = 0; k < 3; ++k) {
        CMyEdit* edit = view.answerBox(slot, k);
        const QString right = edit->text();
        edit->setText(QStringLiteral("9.5"));
        view.HandIn();
        QCOMPARE(view.session().score(), 95);
        QVERIFY(MarkedWrong(view, slot));
        edit->setText(right);
    }
    view.HandIn();
    QCOMPARE(view.session().score(), 100);
}

void TestGrading::handingInAgainGradesAfresh()
{
    ExamEnvironment env;
    CVemoraView view{env.settings};
    SetUpView(view);
    ProgramRandom().Seed(4);
    view.DealExam(ExamType::Area);
    for (int i = 0; i < 10; ++i)
        AnswerSlot(view, i);
    view.HandIn();
    const int first = view.session().score();
    // Ten right answers; of the ten empty slots only a question whose answer is 0 would
    // count, and this paper has none.
    for (int i = 10; i < kQuestionsPerPaper; ++i)
        QVERIFY(QuestionOf(view, i).answer[0] != 0.0);
    QCOMPARE(first, 50);
    view.HandIn();
    QCOMPARE(view.session().score(), first);

    // Looks for a marked question among the empty slots, starting at the first of them. The
    // non-zero answers checked above make sure there is one, so the search ends within the paper.
    int wrong = 10;
    while (!MarkedWrong(view, wrong))
        ++wrong;
    AnswerSlot(view, wrong);
    view.HandIn();
    // Answering one more question lifts the score from 50 to 55 and must take its mark away.
    // Points added on top of the earlier result would give more.
    QCOMPARE(view.session().score(), first + 5);
    QVERIFY(!MarkedWrong(view, wrong));
}

void TestGrading::emptyPaperScoresOnlyAllZeroQuestions()
{
    ExamEnvironment env;
    CVemoraView view{env.settings};
    SetUpView(view);
    // Thirty seeds give a spread of papers, with and without questions answered by 0.
    for (unsigned seed = 1; seed <= 30; ++seed) {
        ProgramRandom().Seed(seed);
        view.DealExam(ExamType::Currency);
        int allZero = 0;
        for (int i = 0; i < kQuestionsPerPaper; ++i) {
            const Question& q = QuestionOf(view, i);
            bool zero = true;
            // A question counts when the answers of all its boxes are 0; one non-zero box loses
            // it. Boxes past boxCount are left out because the question does not use them. Two
            // such questions on an empty paper make 10 points.
            for (int k = 0; k < q.boxCount; ++k)
                zero = zero && q.answer[std::size_t(k)] == 0.0;
            allZero += zero ? 1 : 0;
        }
        view.HandIn();
        QCOMPARE(view.session().score(), 5 * allZero);
    }
}

void TestGrading::boxesAndButtonsStayUsableAfterHandIn()
{
    ExamEnvironment env;
    CVemoraView view{env.settings};
    SetUpView(view);
    // Qt reports a child widget as visible only while its parents are shown, so the isVisible
    // checks below need the view on screen.
    view.show();
    view.DealExam(ExamType::Length);
    view.HandIn();
    QVERIFY(view.box(0).isVisible());
    QVERIFY(view.box(0).isEnabled() && !view.box(0).isReadOnly());
    QVERIFY(view.handInButton()->isVisible());
    QVERIFY(view.dealButton()->isVisible());
    QVERIFY(view.backButton()->isVisible());
}

void TestGrading::countdownHandsInOnceAtZero()
{
    ExamEnvironment env;
    env.settings.timerMinutes = 10;
    CVemoraView view{env.settings};
    SetUpView(view);
    ProgramRandom().Seed(6);
    view.DealExam(ExamType::Weight);
    AnswerSlot(view, 0);

    // Ten minutes are 600 seconds, so 599 ticks leave exactly one. Up to here nothing may be
    // handed in and no message shown; the next tick does both.
    for (int tick = 0; tick < 599; ++tick)
        view.OnTimer(CVemoraView::IDT_COUNTDOWN);
    QVERIFY(view.session().answering());
    QCOMPARE(view.session().secondsLeft(), 1);
    QVERIFY(env.messages.empty());

    view.OnTimer(CVemoraView::IDT_COUNTDOWN);

    QVERIFY(!view.session().answering());
    QVERIFY(!view.session().countdownRunning());
    QCOMPARE(view.session().secondsLeft(), 0);
    // The one answer typed is marked; the empty boxes are wrong, none of their answers
    // being 0 on this paper.
    for (int i = 1; i < kQuestionsPerPaper; ++i)
        QVERIFY(QuestionOf(view, i).answer[0] != 0.0);
    QCOMPARE(view.session().score(), 5);
    QCOMPARE(env.messages.size(), std::size_t(1));
    QCOMPARE(env.messages[0].text, QStringLiteral("答题时间到了！"));
    QCOMPARE(env.messages[0].caption, QStringLiteral("Quorvale"));

    view.OnTimer(4711); // some other timer: nothing of the countdown's
    QCOMPARE(view.session().secondsLeft(), 0);
    QCOMPARE(env.messages.size(), std::size_t(1));
}

void TestGrading::handInStopsTheCountdownWhereItStood()
{
    ExamEnvironment env;
    CVemoraView view{env.settings};
    SetUpView(view);
    view.DealExam(ExamType::Length);
    for (int tick = 0; tick < 61; ++tick)
        view.OnTimer(CVemoraView::IDT_COUNTDOWN);
    view.HandIn();
    QVERIFY(!view.session().countdownRunning());
    // The fresh environment starts at 600 seconds, and 600 - 61 = 539. Handing in must keep this
    // rest, not set it to 0.
    QCOMPARE(view.session().secondsLeft(), 539);
    view.HandIn(); // a second hand-in does not restart it
    QVERIFY(!view.session().countdownRunning());
    QVERIFY(env.messages.empty());
}

// The rows sit on both sides of the largest int, 2147483647. 35791394 minutes make 2147483640
// seconds and fit; one minute more would make 2147483700, so the count has to stop at the largest
// int.
void TestGrading::countdownNeverOverflows_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");

    constexpr int largest = std::numeric_limits<int>::max();
    QTest::newRow("largest limit that fits") << 35791394 << 35791394 * 60;
    QTest::newRow("first limit beyond") << 35791395 << largest;
    QTest::newRow("largest int") << largest << largest;
}

// A hand-edited set.ini may hold any number of minutes. The paper must still count
// down from the largest count it can show instead of handing in after one second
// (or aborting under the sanitizer).
void TestGrading::countdownNeverOverflows()
{
    QFETCH(int, minutes);
    QFETCH(int, seconds);

    ExamEnvironment env;
    env.settings.timerMinutes = minutes;
    CVemoraView view{env.settings};
    SetUpView(view);
    view.DealExam(ExamType::Volume);
    QCOMPARE(view.session().secondsLeft(), seconds);
    QVERIFY(view.session().countdownRunning());

    // One tick must take away one second and leave the paper open. A count that had wrapped to a
    // negative number would count as run out here and hand the paper in.
    view.OnTimer(CVemoraView::IDT_COUNTDOWN);
    QCOMPARE(view.session().secondsLeft(), seconds - 1);
    QVERIFY(view.session().answering());
    QVERIFY(env.messages.empty());
}

// Creates the QApplication that the views need and runs the slots. The .moc file is included after
// it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestGrading)
#include "tst_grading.moc"

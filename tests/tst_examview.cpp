/*
 * Drives a whole CVemoraView, from the menu screen through dealing, handing in and going back, and
 * checks its widgets, its session and the settings it was given. Papers are dealt by direct calls,
 * by a posted WM_EXAM_PICK or by a click on the deal button, and the countdown is advanced by
 * calling OnTimer, so no test waits for real seconds. Each test has its own environment and view,
 * but ProgramRandom() is shared by the program, so a test that relies on certain draws seeds it
 * first.
 */
#include "ExamTestSupport.h"
#include "exam/WindowMessages.h"
#include "platform/CrtRandom.h"

#include <QCoreApplication>

#include <set>

class TestExamView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsOnTheMenuScreen();
    void repeatedInitialUpdateMakesNoSecondSetOfBoxes();
    void theFirstPaperMakesTheSixtyBoxesOnce();
    void backgroundPickNeverRepeatsThePreviousIndex();
    void fixedBackgroundStaysPut();
    void backToMenuEmptiesHidesAndUnbindsBoxes();
    void countdownStart_data();
    void countdownStart();
    void leavingOrReplacingThePaperStopsTheCountdown();
    void examPickDealsThatPaper_data();
    void examPickDealsThatPaper();
    void examPickOutOfRangeChangesNothing();
    void dealPaperRepeatsTheCurrentType();
    void aPaperTakesFortyDrawsWithFixedBackground();
    void boxesAreBoundInOrderWithoutGaps();
    void menuScreenStaysAsLargeAsTheView();
};

void TestExamView::startsOnTheMenuScreen()
{
    // The environment is declared before the view, so it is destroyed after it; the view works on
    // these settings, and a deal can change picIndex in them.
    ExamEnvironment env;
    CVemoraView view{env.settings};
    SetUpView(view);
    // Children of a window not yet shown report isVisible() as false, so without this the checks
    // on the menu screen would fail and those on the buttons would prove nothing.
    view.show();

    QVERIFY(view.menuScreen().isVisible());
    QCOMPARE(view.menuScreen().geometry(), view.rect());
    QVERIFY(!view.dealButton()->isVisible());
    QVERIFY(!view.handInButton()->isVisible());
    QVERIFY(!view.backButton()->isVisible());
    // No answer box exists before the first paper, so none can show.
    QVERIFY(!view.boxesCreated());
    QVERIFY(view.findChildren<CMyEdit*>().isEmpty());
    // A session counts as answering even before its first paper, so answering() alone doesn't tell
    // that a paper is there.
    QVERIFY(view.session().answering());
    QCOMPARE(view.session().secondsLeft(), 0);
}

void TestExamView::repeatedInitialUpdateMakesNoSecondSetOfBoxes()
{
    ExamEnvironment env;
    CVemoraView view{env.settings};
    SetUpView(view);
    view.DealExam(ExamType::Length);
    view.box(0).setText(QStringLiteral("12"));

    // Called with the boxes already made and bound: it must neither add new ones nor lose the
    // typed text or the binding of question 0.
    view.OnInitialUpdate();

    QCOMPARE(view.findChildren<CMyEdit*>().size(), CVemoraView::kBoxCount);
    QCOMPARE(view.box(0).text(), QStringLiteral("12"));
    QCOMPARE(view.answerBox(0, 0), &view.box(0));
}

void TestExamView::theFirstPaperMakesTheSixtyBoxesOnce()
{
    ExamEnvironment env;
    CVemoraView view{env.settings};
    SetUpView(view);
    view.show();
    QVERIFY(!view.boxesCreated()); // start-up does not wait for them
    QVERIFY(view.findChildren<CMyEdit*>().isEmpty());
    view.BackToMenu(); // nothing to reset yet

    view.DealExam(ExamType::Volume);
    const QList<CMyEdit*> made = view.findChildren<CMyEdit*>();
    QCOMPARE(made.size(), CVemoraView::kBoxCount);
    view.DealExam(ExamType::Currency);
    view.OnInitialUpdate();
    // Compares pointers in order, so replacing the boxes with an equal number of new ones would
    // fail too.
    QCOMPARE(view.findChildren<CMyEdit*>(), made);
    for (int i = 0; i < CVemoraView::kBoxCount; ++i)
        QCOMPARE(view.box(i).m_index, i);
    // Box 0 must lie under the menu screen's area, or the hit test below would look at a spot the
    // menu screen never covers.
    QVERIFY(view.menuScreen().geometry().contains(view.box(0).geometry()));
    view.BackToMenu(); // the boxes stay under the menu screen
    // childAt() gives the topmost visible child at that point, which must be the menu screen
    // although the boxes were created later.
    QCOMPARE(view.childAt(view.box(0).geometry().center()), &view.menuScreen());
}

void TestExamView::backgroundPickNeverRepeatsThePreviousIndex()
{
    ExamEnvironment env;
    // With autoSet on, each deal picks a new background and writes it to the settings.
    env.settings.autoSet = 1;
    CVemoraView view{env.settings};
    SetUpView(view);
    std::set<int> seen;
    // Two hundred deals leave ample room for each index to turn up, which the size check after the
    // loop needs.
    for (int round = 0; round < 200; ++round) {
        const int before = env.settings.picIndex;
        view.DealExam(ExamType::Weight);
        QVERIFY(env.settings.picIndex != before);
        QVERIFY(env.settings.picIndex >= 0 && env.settings.picIndex <= 9);
        seen.insert(env.settings.picIndex);
    }
    // The loop has already held each index to 0 to 9, so ten different values mean that all were
    // reached.
    QCOMPARE(seen.size(), std::size_t(10));
}

void TestExamView::fixedBackgroundStaysPut()
{
    ExamEnvironment env;
    // With autoSet off, dealing must leave the chosen index 3 alone, also on a second paper of the
    // same kind.
    env.settings.autoSet = 0;
    env.settings.picIndex = 3;
    CVemoraView view{env.settings};
    SetUpView(view);
    view.DealExam(ExamType::Area);
    view.DealExam(ExamType::Area);
    QCOMPARE(env.settings.picIndex, 3);
}

void TestExamView::backToMenuEmptiesHidesAndUnbindsBoxes()
{
    ExamEnvironment env;
    CVemoraView view{env.settings};
    SetUpView(view);
    view.show();
    // Makes the currency paper, and so its number of bound boxes, the same on every run.
    ProgramRandom().Seed(7);
    view.DealExam(ExamType::Currency);
    // Fills all the boxes, including those no question uses, so the emptiness check below covers
    // them too.
    for (int i = 0; i < CVemoraView::kBoxCount; ++i)
        view.box(i).setText(QStringLiteral("1"));
    // Gives the session a marking, so that its absence after BackToMenu shows it was cleared.
    view.HandIn();
    const QString firstText = QuestionOf(view, 0).text;

    view.BackToMenu();

    for (int i = 0; i < CVemoraView::kBoxCount; ++i) {
        QVERIFY(view.box(i).text().isEmpty());
        // isHidden() asks about the box itself, whereas isVisible() would also be false because of
        // a hidden parent.
        QVERIFY(view.box(i).isHidden());
    }
    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        // Three is the most boxes a question can have; an unbound place gives nullptr.
        for (int k = 0; k < 3; ++k)
            QCOMPARE(view.answerBox(i, k), nullptr);
    }
    QVERIFY(!view.session().marking());
    QCOMPARE(QuestionOf(view, 0).text, firstText); // the paper stays until a generator replaces it
    QVERIFY(view.menuScreen().isVisible());
    QVERIFY(!view.handInButton()->isVisible());
    QVERIFY(!view.dealButton()->isVisible());
    QVERIFY(!view.backButton()->isVisible());

    // DealPaper takes the kind from the paper still in the session, which is why leaving for the
    // menu must not discard it.
    view.DealPaper(); // the same kind again, over the menu screen
    QVERIFY(!view.menuScreen().isVisible());
    QVERIFY(view.handInButton()->isVisible());
}

void TestExamView::countdownStart_data()
{
    QTest::addColumn<int>("isTimer");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<int>("seconds");
    // Seconds are minutes times 60, so 10 gives 600. The countdown runs only when isTimer is not
    // zero and the minutes are above zero; otherwise the seconds are 0, never negative.
    QTest::newRow("on, 10 minutes") << 1 << 10 << true << 600;
    QTest::newRow("on, 1 minute") << 1 << 1 << true << 60;
    QTest::newRow("hand-edited 2 counts as on") << 2 << 30 << true << 1800;
    QTest::newRow("on, 0 minutes") << 1 << 0 << false << 0;
    QTest::newRow("on, negative minutes") << 1 << -5 << false << 0;
    QTest::newRow("off") << 0 << 10 << false << 0;
}

void TestExamView::countdownStart()
{
    QFETCH(int, isTimer);
    QFETCH(int, minutes);
    QFETCH(bool, runs);
    QFETCH(int, seconds);
    ExamEnvironment env;
    // The settings are in place before the deal, which is what starts the countdown.
    env.settings.isTimer = isTimer;
    env.settings.timerMinutes = minutes;
    CVemoraView view{env.settings};
    SetUpView(view);

    view.DealExam(ExamType::Volume);

    QCOMPARE(view.session().countdownRunning(), runs);
    QCOMPARE(view.session().secondsLeft(), seconds);
    QVERIFY(view.session().answering());
}

void TestExamView::leavingOrReplacingThePaperStopsTheCountdown()
{
    ExamEnvironment env;
    CVemoraView view{env.settings};
    SetUpView(view);

    view.DealExam(ExamType::Length);
    // The environment's own settings have a ten-minute limit on, so each deal here starts at 600.
    QVERIFY(view.session().countdownRunning());
    // Stands for one second passing: 600 becomes 599.
    view.OnTimer(CVemoraView::IDT_COUNTDOWN);
    view.BackToMenu();
    QVERIFY(!view.session().countdownRunning());
    QCOMPARE(view.session().secondsLeft(), 599); // stays where it stopped

    view.DealExam(ExamType::Length);
    view.OnTimer(CVemoraView::IDT_COUNTDOWN);
    QCOMPARE(view.session().secondsLeft(), 599);
    // Dealt while the old countdown still stands at 599 and runs, so it must restart at 600 and
    // not go on from there.
    view.DealExam(ExamType::Area); // a new paper starts a fresh countdown
    QVERIFY(view.session().countdownRunning());
    QCOMPARE(view.session().secondsLeft(), 600);
}

void TestExamView::examPickDealsThatPaper_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("title");
    // The numbers are the ExamType values and travel as the message's parameter; the order of the
    // kinds must not change without these rows.
    QTest::newRow("currency") << 0 << QStringLiteral("货币单位换算评测题");
    QTest::newRow("length") << 1 << QStringLiteral("长度单位换算评测题");
    QTest::newRow("area") << 2 << QStringLiteral("面积单位换算评测题");
    QTest::newRow("volume") << 3 << QStringLiteral("体积单位换算评测题");
    QTest::newRow("weight") << 4 << QStringLiteral("重量单位换算评测题");
}

void TestExamView::examPickDealsThatPaper()
{
    QFETCH(int, type);
    QFETCH(QString, title);
    ExamEnvironment env;
    CVemoraView view{env.settings};
    SetUpView(view);
    view.show();

    PostWindowMessage(&view, WM_EXAM_PICK, type);
    QCOMPARE(view.session().title(), QString()); // posted: nothing happens before the loop runs
    // Delivers the posted message, and only then is the paper dealt.
    QCoreApplication::processEvents();

    QCOMPARE(int(view.session().paper().type), type);
    QCOMPARE(view.session().title(), title);
    QVERIFY(!view.menuScreen().isVisible());
    QVERIFY(view.box(0).isVisible());
    for (int i = 0; i < kQuestionsPerPaper; ++i)
        QVERIFY(!QuestionOf(view, i).text.isEmpty());
}

void TestExamView::examPickOutOfRangeChangesNothing()
{
    ExamEnvironment env;
    CVemoraView view{env.settings};
    SetUpView(view);
    view.show();
    ProgramRandom().Seed(11);
    // Finds the first draw after seed 11, then seeds again so the generator stands before that
    // draw. A pick that dealt a paper would move it on, and the last check would see another
    // number.
    const int nextDraw = [] {
        ProgramRandom().Seed(11);
        const int draw = ProgramRandom().Next();
        ProgramRandom().Seed(11);
        return draw;
    }();

    // The kinds run from 0 to 4, so 5 is the first number past the end and -1 the first below.
    for (const int wParam : {5, -1, 1000}) {
        PostWindowMessage(&view, WM_EXAM_PICK, wParam);
        // Runs the loop after each post, so every bad number has been handled before the state is
        // checked.
        QCoreApplication::processEvents();
    }

    QVERIFY(view.menuScreen().isVisible());
    QVERIFY(view.session().title().isEmpty());
    QVERIFY(!view.session().countdownRunning());
    QCOMPARE(ProgramRandom().Next(), nextDraw); // no draw was taken
}

void TestExamView::dealPaperRepeatsTheCurrentType()
{
    ExamEnvironment env;
    CVemoraView view{env.settings};
    SetUpView(view);
    view.show();
    view.DealExam(ExamType::Volume);
    // Three texts are joined so that one question happening to come up again doesn't make the
    // papers look the same.
    const QString firstPaper =
        QuestionOf(view, 0).text + QuestionOf(view, 1).text + QuestionOf(view, 2).text;
    view.box(0).setText(QStringLiteral("7"));

    // Goes through the button, so its connection to the dealing is tested as well.
    QTest::mouseClick(view.dealButton(), Qt::LeftButton);

    QCOMPARE(view.session().paper().type, ExamType::Volume);
    QCOMPARE(view.session().title(), QStringLiteral("体积单位换算评测题"));
    QVERIFY(view.box(0).text().isEmpty());
    QVERIFY(QuestionOf(view, 0).text + QuestionOf(view, 1).text + QuestionOf(view, 2).text !=
            firstPaper);
}

void TestExamView::aPaperTakesFortyDrawsWithFixedBackground()
{
    ExamEnvironment env;
    // A background pick would be a further use of the generator; with it off, only the questions
    // draw.
    env.settings.autoSet = 0;
    CVemoraView view{env.settings};
    SetUpView(view);
    for (const PaperKindRow& kind : PaperKinds()) {
        // Skips 40 draws to learn the 41st, then seeds again and deals. The next draw must be that
        // 41st number: a deal taking 39 or 41 would leave the generator elsewhere, and later
        // papers from the same seed would differ.
        ProgramRandom().Seed(2024);
        for (int i = 0; i < 40; ++i)
            ProgramRandom().Next();
        const int expectedNext = ProgramRandom().Next();

        ProgramRandom().Seed(2024);
        view.DealExam(kind.type);
        QCOMPARE(ProgramRandom().Next(), expectedNext);
    }
}

void TestExamView::boxesAreBoundInOrderWithoutGaps()
{
    ExamEnvironment env;
    CVemoraView view{env.settings};
    SetUpView(view);
    int threeBoxQuestions = 0;
    // Many seeds are tried because the number of boxes in a currency question varies with the
    // draws.
    for (unsigned seed = 1; seed <= 50; ++seed) {
        ProgramRandom().Seed(seed);
        view.DealExam(ExamType::Currency);
        int expectedFirst = 0;
        for (int i = 0; i < kQuestionsPerPaper; ++i) {
            // Each question mark in the text stands for one box, so the text gives the count
            // independently of boxCount.
            const int marks = int(QuestionOf(view, i).text.count(QLatin1Char('?')));
            QCOMPARE(QuestionOf(view, i).boxCount, marks);
            for (int k = 0; k < 3; ++k) {
                // Boxes are handed out in a row: if question 0 has 3 marks it gets boxes 0 to 2,
                // and question 1 starts at box 3. Places past the marks stay unbound.
                CMyEdit* expected = k < marks ? &view.box(expectedFirst + k) : nullptr;
                QCOMPARE(view.answerBox(i, k), expected);
            }
            threeBoxQuestions += marks == 3 ? 1 : 0;
            expectedFirst += marks;
        }
        // Boxes left over after the last question must be hidden. isHidden() works here though the
        // view itself is never shown.
        for (int b = expectedFirst; b < CVemoraView::kBoxCount; ++b)
            QVERIFY(view.box(b).isHidden());
    }
    // Guards the test itself: without a three-box question in the fifty papers, the widest case
    // would have gone unchecked.
    QVERIFY(threeBoxQuestions > 0);

    // Weight questions start with one box each, so box i belongs to question i, with nothing left
    // of the currency binding.
    view.DealExam(ExamType::Weight);
    for (int i = 0; i < kQuestionsPerPaper; ++i)
        QCOMPARE(view.answerBox(i, 0), &view.box(i));
}

void TestExamView::menuScreenStaysAsLargeAsTheView()
{
    ExamEnvironment env;
    CVemoraView view{env.settings};
    SetUpView(view);
    view.show();
    // Grows and shrinks the view, since the menu screen must follow both ways.
    for (const QSize size : {QSize(1280, 1000), QSize(640, 480), QSize(1000, 743)}) {
        view.resize(size);
        QCOMPARE(view.menuScreen().geometry(), QRect(QPoint(0, 0), size));
    }
    view.DealExam(ExamType::Area);
    // Resized while the paper hides the menu screen; on return it must have the new size, not the
    // one it had when it was hidden.
    view.resize(1100, 800);
    view.BackToMenu();
    QCOMPARE(view.menuScreen().geometry(), view.rect());
}

// Widgets need a full QApplication, unlike the session's own tests.
QTEST_MAIN(TestExamView)
#include "tst_examview.moc"

/*
 * Sends mouse and key events to the exam view and checks where the focus lands, which button a key
 * presses and which names assistive tools are given. A test builds its own FrameFixture, so no
 * paper or focus carries over to the next one. Tests that depend on focus first require an active
 * window, then send their keys to whichever widget holds the focus at that moment, so the keys
 * follow the focus as a user's would.
 */
#include "FrameTestSupport.h"
#include "platform/CrtRandom.h"

#include <QAccessible>

namespace {
// The order matters: the focus test compares with >= DealButtonClicked to pick the ways that need
// a paper already dealt.
enum class Deal
{
    MenuScreenLabel,
    MenuBarItem,
    DealButtonClicked,
    DealButtonSpace,
    DealButtonEnter
};

// Deals currency papers from fixed seeds until one holds a three-box question.
void DealPaperWithMoneyQuestion(CVemoraView& view)
{
    for (unsigned seed = 1;; ++seed) {
        ProgramRandom().Seed(seed);
        view.DealExam(ExamType::Currency);
        // MoneySlot is negative when the paper has no such question, so callers may use its result
        // as a slot after this returns.
        if (MoneySlot(view) >= 0)
            return;
    }
}

QWidget* Focused()
{
    return QApplication::focusWidget();
}

QString NameOf(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    // A widget without an accessible interface gives an empty name, which fails the comparison
    // instead of crashing the test.
    return face != nullptr ? face->text(QAccessible::Name) : QString();
}
} // namespace

// Qt Test calls the slot with the _data suffix first and runs its partner once per row. QFETCH
// finds values by column name, so its variable names must match the addColumn strings.
class TestKeyboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstBoxHasTheFocusAfterEachWayOfDealing_data();
    void firstBoxHasTheFocusAfterEachWayOfDealing();
    void keysWalkTheBoxesThenTheButtons_data();
    void keysWalkTheBoxesThenTheButtons();
    void enterOrSpacePressesAFocusedButton_data();
    void enterOrSpacePressesAFocusedButton();
    void aHeldEnterPressesNoButton();
    void boxesAndButtonsHaveTheirOwnNames();
};

void TestKeyboard::firstBoxHasTheFocusAfterEachWayOfDealing_data()
{
    QTest::addColumn<Deal>("way");
    QTest::newRow("label of the menu screen") << Deal::MenuScreenLabel;
    QTest::newRow("item of the menu bar") << Deal::MenuBarItem;
    QTest::newRow("发卷 clicked") << Deal::DealButtonClicked;
    QTest::newRow("发卷 with Space") << Deal::DealButtonSpace;
    QTest::newRow("发卷 with Enter") << Deal::DealButtonEnter;
}

void TestKeyboard::firstBoxHasTheFocusAfterEachWayOfDealing()
{
    QFETCH(Deal, way);
    FrameFixture f;
    QVERIFY(f.active());
    CVemoraView& view = f.view();
    if (way >= Deal::DealButtonClicked) {
        view.DealExam(ExamType::Weight); // a paper to deal again, with the focus elsewhere
        view.box(19).setFocus();
        // The typed 5 marks the old paper, so an empty box(19) later shows that a new one was
        // dealt.
        QTest::keyClicks(Focused(), QStringLiteral("5"));
    }

    switch (way) {
    case Deal::MenuScreenLabel:
        QTest::mouseClick(&view.menuScreen(), Qt::LeftButton, {}, QPoint(350, 280));
        QCoreApplication::processEvents(); // the pick is posted
        break;
    case Deal::MenuBarItem:
        // trigger() fires the action directly, without opening the menu.
        f.examItem(QStringLiteral("长度单位换算"))->trigger();
        break;
    case Deal::DealButtonClicked:
        QTest::mouseClick(view.dealButton(), Qt::LeftButton);
        break;
    case Deal::DealButtonSpace:
        view.dealButton()->setFocus();
        QTest::keyClick(Focused(), Qt::Key_Space);
        break;
    case Deal::DealButtonEnter:
        view.dealButton()->setFocus();
        QTest::keyClick(Focused(), Qt::Key_Return);
        break;
    }

    QVERIFY(!view.menuScreen().isVisible());
    QVERIFY(view.box(19).text().isEmpty()); // a fresh paper
    QCOMPARE(Focused(), view.answerBox(0, 0));
    // Typing goes to the focused widget, not to the box by name, so the text arrives only if the
    // focus is really there.
    QTest::keyClicks(Focused(), QStringLiteral("12"));
    QCOMPARE(view.answerBox(0, 0)->text(), QStringLiteral("12"));
}

void TestKeyboard::keysWalkTheBoxesThenTheButtons_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<bool>("wholeRound"); // Enter stops on "交卷", which it would press
    QTest::newRow("Tab") << int(Qt::Key_Tab) << Qt::KeyboardModifiers() << true << true;
    // Qt reports Shift+Tab as Key_Backtab with Shift still set, not as Key_Tab.
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                               << false << true;
    QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true << false;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << true << false;
}

void TestKeyboard::keysWalkTheBoxesThenTheButtons()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, forward);
    QFETCH(bool, wholeRound);
    FrameFixture f;
    QVERIFY(f.active());
    CVemoraView& view = f.view();
    DealPaperWithMoneyQuestion(view);

    // The round the focus makes from the first box, back to it.
    QList<QWidget*> round = BoxesInQuestionOrder(view);
    round << view.handInButton() << view.backButton() << view.dealButton();
    QList<QWidget*> expected;
    // Both directions leave out the start and end on it. With two boxes, forward gives second box,
    // 交卷, 返回主界面, 发卷, first box; backward gives 发卷, 返回主界面, 交卷, second box, first box.
    if (forward)
        expected = round.mid(1) << round.front();
    else
        std::reverse_copy(round.begin(), round.end(), std::back_inserter(expected));
    // Cuts the walk just after 交卷; with two boxes, that leaves the second box and 交卷.
    if (!wholeRound)
        expected = expected.mid(0, expected.indexOf(view.handInButton()) + 1);

    QCOMPARE(Focused(), round.front());
    QList<QWidget*> visited;
    for (qsizetype step = 0; step < expected.size(); ++step) {
        QTest::keyClick(Focused(), Qt::Key(key), modifiers);
        visited << Focused();
    }
    QCOMPARE(visited, expected);
    QVERIFY(view.session().answering()); // passing the buttons pressed none of them
    QVERIFY(!view.menuScreen().isVisible());
    QCOMPARE(view.session().title(), QStringLiteral("货币单位换算评测题"));
}

void TestKeyboard::enterOrSpacePressesAFocusedButton_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("key");
    QTest::newRow("交卷, Enter") << QStringLiteral("交卷") << int(Qt::Key_Return);
    QTest::newRow("交卷, Space") << QStringLiteral("交卷") << int(Qt::Key_Space);
    QTest::newRow("返回主界面, Enter") << QStringLiteral("返回主界面") << int(Qt::Key_Return);
    QTest::newRow("返回主界面, Space") << QStringLiteral("返回主界面") << int(Qt::Key_Space);
    QTest::newRow("发卷, Enter") << QStringLiteral("发卷") << int(Qt::Key_Return);
    QTest::newRow("发卷, Space") << QStringLiteral("发卷") << int(Qt::Key_Space);
}

// Each row checks all three outcomes against the button's identity, so the key must have that
// button's effect and neither of the others.
void TestKeyboard::enterOrSpacePressesAFocusedButton()
{
    QFETCH(QString, caption);
    QFETCH(int, key);
    FrameFixture f;
    QVERIFY(f.active());
    CVemoraView& view = f.view();
    view.DealExam(ExamType::Area);
    // This answer serves two checks: box 0 turning empty reveals a new deal, and handing in scores
    // exactly 5.
    AnswerSlot(view, 0);
    QPushButton* button = nullptr;
    // Finds the button by its visible caption; if none matches, button stays null and the next
    // check stops the test.
    for (QPushButton* candidate : {view.handInButton(), view.backButton(), view.dealButton()})
        button = candidate->text() == caption ? candidate : button;
    QVERIFY(button != nullptr);
    button->setFocus();

    QTest::keyClick(Focused(), Qt::Key(key));

    const bool handedIn = !view.session().answering();
    const bool backAtTheMenu = view.menuScreen().isVisible();
    // An empty box counts as a new deal only while the menu is hidden, so going back is not
    // mistaken for one.
    const bool dealtAgain = view.box(0).text().isEmpty() && !backAtTheMenu;
    QCOMPARE(handedIn, button == view.handInButton());
    QCOMPARE(backAtTheMenu, button == view.backButton());
    QCOMPARE(dealtAgain, button == view.dealButton());
    if (handedIn)
        QCOMPARE(view.session().score(), 5);
}

void TestKeyboard::aHeldEnterPressesNoButton()
{
    // Holding Enter runs through the boxes and stops on "交卷" without handing in.
    FrameFixture f;
    QVERIFY(f.active());
    CVemoraView& view = f.view();
    view.DealExam(ExamType::Length);
    view.handInButton()->setFocus();

    // The final true marks the press as auto-repeat. The event is built by hand because
    // QTest::keyClick sends an ordinary press and release.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(view.handInButton(), &repeat);

    QVERIFY(view.session().answering());
    QCOMPARE(Focused(), view.handInButton());
}

void TestKeyboard::boxesAndButtonsHaveTheirOwnNames()
{
    FrameFixture f;
    CVemoraView& view = f.view();
    // A three-box question is needed for the 第3空 check below.
    DealPaperWithMoneyQuestion(view);

    QStringList names;
    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        for (int k = 0; k < QuestionOf(view, i).boxCount; ++k) {
            const QString name = NameOf(view.answerBox(i, k));
            // Names count from 1: i = 0 and k = 2 give 第1题 第3空.
            QCOMPARE(name, QStringLiteral("第%1题 第%2空").arg(i + 1).arg(k + 1));
            names << name;
        }
    }
    names.removeDuplicates();
    // Two boxes sharing a name would make the list shorter than the number of boxes.
    QCOMPARE(names.size(), BoxesInQuestionOrder(view).size());
    QVERIFY(names.contains(QStringLiteral("第%1题 第3空").arg(MoneySlot(view) + 1)));

    QCOMPARE(NameOf(view.dealButton()), QStringLiteral("发卷"));
    QCOMPARE(NameOf(view.handInButton()), QStringLiteral("交卷"));
    QCOMPARE(NameOf(view.backButton()), QStringLiteral("返回主界面"));
}

// The test class is declared in a .cpp file, so its generated meta-object code has to be included
// after it.
QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"

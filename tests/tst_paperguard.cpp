/*
 * Checks when the program asks before typed work is dropped or a paper with empty boxes is handed
 * in. A FrameFixture provides the main window, records the questions asked in its questions list
 * and replies to them with its answer flag, so that flag has to be set before the action under
 * test. Both tests run a table of ways to trigger the action, compare the list of questions and
 * then look at the session to see whether the action went through.
 */
#include "FrameTestSupport.h"

#include <QCloseEvent>

// Typed work is never lost by a stray click, nor a paper handed in half empty by a
// second Enter, without the pupil being asked.

namespace {
const QString kDropQuestion = QStringLiteral("试卷还没有交，确定要放弃已经写的答案吗？");

enum class Action
{
    DealButton,
    BackButton,
    MenuPick,
    Close
};

// The state of the paper when it is about to be dropped. Only Typed holds work that could be lost,
// so it alone should lead to a question.
enum class State
{
    NothingTyped,
    Typed,
    HandedIn
};

enum class Way
{
    Button,
    Enter,
    TimeUp
};

void TypeAnswer(CVemoraView& view)
{
    view.answerBox(0, 0)->setFocus();
    QTest::keyClicks(view.answerBox(0, 0), QStringLiteral("3.5"));
}
} // namespace

class TestPaperGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void droppingAPaperAsksOnlyForTypedWork_data();
    void droppingAPaperAsksOnlyForTypedWork();
    void handingInEmptyBoxesAsks_data();
    void handingInEmptyBoxesAsks();
};

// Each of the four actions gets four rows. The reply matters just for typed work; in the other two
// states it is false, so a question asked there by mistake would be refused as well as recorded.
void TestPaperGuard::droppingAPaperAsksOnlyForTypedWork_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<State>("state");
    QTest::addColumn<bool>("answer");
    const std::pair<const char*, Action> actions[] = {{"发卷", Action::DealButton},
                                                      {"返回主界面", Action::BackButton},
                                                      {"menu pick", Action::MenuPick},
                                                      {"close", Action::Close}};
    for (const auto& [name, action] : actions) {
        QTest::addRow("%s, nothing typed", name) << action << State::NothingTyped << false;
        QTest::addRow("%s, typed, 否", name) << action << State::Typed << false;
        QTest::addRow("%s, typed, 是", name) << action << State::Typed << true;
        QTest::addRow("%s, handed in", name) << action << State::HandedIn << false;
    }
}

void TestPaperGuard::droppingAPaperAsksOnlyForTypedWork()
{
    QFETCH(Action, action);
    QFETCH(State, state);
    QFETCH(bool, answer);
    FrameFixture f;
    QVERIFY(f.active());
    CVemoraView& view = f.view();
    view.DealExam(ExamType::Length);
    // A copy of the paper is taken, so that its first question can still be compared after the
    // action may have dealt another.
    const Paper before = view.session().paper();
    if (state != State::NothingTyped)
        TypeAnswer(view);
    if (state == State::HandedIn) {
        f.answer = true; // the empty boxes' question
        QTest::mouseClick(view.handInButton(), Qt::LeftButton);
        QVERIFY(!view.session().answering());
        // Handing in has asked about the empty boxes. That question is removed so that the
        // comparison below sees only what the action itself asks.
        f.questions.clear();
    }
    f.answer = answer;

    switch (action) {
    case Action::DealButton:
        QTest::mouseClick(view.dealButton(), Qt::LeftButton);
        break;
    case Action::BackButton:
        QTest::mouseClick(view.backButton(), Qt::LeftButton);
        break;
    case Action::MenuPick:
        f.examItem(QStringLiteral("面积单位换算"))->trigger();
        break;
    case Action::Close:
        f.frame.close();
        break;
    }

    const bool asks = state == State::Typed;
    QCOMPARE(f.questions, asks ? std::vector<QString>{kDropQuestion} : std::vector<QString>{});
    // The old paper stays in one case alone: the question was asked and the reply was no. Without
    // a question the action goes ahead whatever the reply is set to.
    const bool kept = asks && !answer;
    if (kept) {
        // Nothing changed: the same paper, its answer, its focus gone nowhere else.
        QVERIFY(f.frame.isVisible());
        QVERIFY(view.paperOnShow());
        QVERIFY(view.session().answering());
        QCOMPARE(view.session().paper().questions[0].text, before.questions[0].text);
        QCOMPARE(view.answerBox(0, 0)->text(), QStringLiteral("3.5"));
        // The text is checked both in the widget and in the session, since clearing either of them
        // would lose the answer.
        QCOMPARE(view.session().typed()[0][0], QStringLiteral("3.5"));
        return;
    }
    switch (action) {
    case Action::DealButton:
    case Action::MenuPick:
        QVERIFY(view.paperOnShow());
        QVERIFY(view.session().answering());
        QVERIFY(!view.session().anythingTyped());
        QVERIFY(view.answerBox(0, 0)->text().isEmpty());
        // The deal button gives a new paper of the type already on show, Length, while the menu
        // item switches to Area.
        QCOMPARE(view.session().paper().type,
                 action == Action::MenuPick ? ExamType::Area : ExamType::Length);
        break;
    case Action::BackButton:
        QVERIFY(view.menuScreen().isVisible());
        break;
    case Action::Close:
        QVERIFY(!f.frame.isVisible());
        break;
    }
}

void TestPaperGuard::handingInEmptyBoxesAsks_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<bool>("allFilled");
    QTest::addColumn<bool>("answer");
    const std::pair<const char*, Way> ways[] = {
        {"button", Way::Button}, {"Enter", Way::Enter}, {"time up", Way::TimeUp}};
    for (const auto& [name, way] : ways) {
        QTest::addRow("%s, every box filled", name) << way << true << false;
        QTest::addRow("%s, empty boxes, 否", name) << way << false << false;
        QTest::addRow("%s, empty boxes, 是", name) << way << false << true;
    }
}

void TestPaperGuard::handingInEmptyBoxesAsks()
{
    QFETCH(Way, way);
    QFETCH(bool, allFilled);
    QFETCH(bool, answer);
    FrameFixture f;
    // The limit is switched on for the time-up rows alone. With one minute set, the sixty ticks
    // sent below bring it exactly to its end.
    f.env.settings.isTimer = way == Way::TimeUp ? 1 : 0;
    f.env.settings.timerMinutes = 1;
    QVERIFY(f.active());
    CVemoraView& view = f.view();
    view.DealExam(ExamType::Volume);
    int handIns = 0;
    // Counting the signal shows a paper handed in twice as well as one not handed in at all.
    connect(&view, &CVemoraView::handedIn, &view, [&handIns] { ++handIns; });
    // Two answered slots leave most of the paper empty. The number of empty boxes depends on the
    // questions dealt, so it is read from the session below and not written out.
    for (int slot = 0; slot < (allFilled ? kQuestionsPerPaper : 2); ++slot)
        AnswerSlot(view, slot);
    const int empty = view.session().emptyBoxes();
    QCOMPARE(empty == 0, allFilled);
    f.answer = answer;

    switch (way) {
    case Way::Button:
        QTest::mouseClick(view.handInButton(), Qt::LeftButton);
        break;
    case Way::Enter:
        view.handInButton()->setFocus();
        QTest::keyClick(view.handInButton(), Qt::Key_Return);
        break;
    case Way::TimeUp:
        for (int second = 0; second < 60; ++second)
            view.OnTimer(CVemoraView::IDT_COUNTDOWN);
        break;
    }

    // When the time is up the paper goes in without a question even with boxes empty, and a full
    // paper needs none whichever way is used.
    const bool asks = way != Way::TimeUp && !allFilled;
    QCOMPARE(
        f.questions,
        asks ? std::vector<QString>{QStringLiteral("还有 %1 个空没有填，确定交卷吗？").arg(empty)}
             : std::vector<QString>{});
    const bool handedIn = !asks || answer;
    QCOMPARE(handIns, handedIn ? 1 : 0);
    QCOMPARE(view.session().answering(), !handedIn);
    if (!handedIn) // the typed answers stay as they were
        QCOMPARE(view.session().emptyBoxes(), empty);
}

QTEST_MAIN(TestPaperGuard)
#include "tst_paperguard.moc"

/*
 * Drives an ExamSession with no window: a paper is begun, text is typed into its boxes, and the
 * paper is handed in by a call or by the countdown. The papers come from a fixed seed and the
 * right values from RightAnswers, so the expected scores don't depend on which questions were
 * dealt. Each test builds its own session and calls Begin before typing or handing in, because the
 * typed text, the hand-in count and the corrections belong to the paper then in the session.
 */
#include "questions/ExamSession.h"

#include <QTest>

namespace {
// A paper the same on every run.
Paper FixedPaper(ExamType type)
{
    CrtRandom random(20240901);
    return DealPaper(type, random);
}

// Types the right value into every box of the paper, a wrong one into question wrong's.
void AnswerAllBut(ExamSession& session, int wrong)
{
    // Worked out from the session's own paper, so Begin must come first.
    const TypedAnswers right = RightAnswers(session.paper());
    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        // Stops at boxCount, so question wrong gets 99999 in each box it has and none of its boxes
        // is right by accident of being skipped.
        for (int k = 0; k < session.paper().questions[std::size_t(i)].boxCount; ++k)
            session.SetTyped(
                i, k, i == wrong ? QStringLiteral("99999") : right[std::size_t(i)][std::size_t(k)]);
    }
}
} // namespace

class TestExamSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void handInRecordsTheSession_data();
    void handInRecordsTheSession();
    void countdownReachingZeroHandsInOnce();
    void correctionsShownOnlyAfterAHandIn();
    void typedTextBelongsToItsPaper();
};

void TestExamSession::handInRecordsTheSession_data()
{
    QTest::addColumn<int>("limitMinutes");
    QTest::addColumn<bool>("limitOn");
    QTest::newRow("ten minutes") << 10 << true;
    QTest::newRow("no limit") << 0 << false;
    // A negative limit must be recorded as 0 minutes, not as -5.
    QTest::newRow("negative: no limit") << -5 << false;
}

void TestExamSession::handInRecordsTheSession()
{
    QFETCH(int, limitMinutes);
    QFETCH(bool, limitOn);
    ExamSession session;
    const Paper paper = FixedPaper(ExamType::Area);
    session.Begin(paper, limitMinutes);
    QCOMPARE(session.countdownRunning(), limitOn);
    AnswerAllBut(session, 4);

    const HandIn first = session.HandIn();
    QCOMPARE(first.paper.questions[7].text, paper.questions[7].text);
    QCOMPARE(first.typed, session.typed());
    QCOMPARE(first.typed[4][0], QStringLiteral("99999"));
    // One wrong question out of the paper costs 5 points: 100 - 5 = 95, however many boxes it has.
    QCOMPARE(first.marking.score, 95);
    QVERIFY(first.marking.questionWrong[4]);
    QCOMPARE(first.timeLimitOn, limitOn);
    QCOMPARE(first.timeLimitMinutes, limitOn ? limitMinutes : 0);
    QVERIFY(!first.afterCorrections);
    QCOMPARE(first.handInNumber, 1);
    QVERIFY(!session.answering());
    QVERIFY(!session.countdownRunning());
    QCOMPARE(session.score(), 95);

    // Typing still works after a hand-in, though answering() is false by then. Mending question 4
    // lifts the second score from 95 to 100, and the count goes on to 2.
    session.SetTyped(4, 0, RightAnswers(paper)[4][0]);
    const HandIn second = session.HandIn();
    QCOMPARE(second.handInNumber, 2);
    QCOMPARE(second.marking.score, 100);
    QCOMPARE(session.handIns(), 2);

    session.Begin(FixedPaper(ExamType::Length), limitMinutes); // a new paper counts anew
    QVERIFY(session.answering());
    // Begin also drops the old marking, so a fresh paper can't show the last score.
    QVERIFY(!session.marking());
    QCOMPARE(session.HandIn().handInNumber, 1);
}

void TestExamSession::countdownReachingZeroHandsInOnce()
{
    ExamSession session;
    session.Begin(FixedPaper(ExamType::Weight), 1);
    QCOMPARE(session.secondsLeft(), 60);
    // One minute is 60 ticks. The first 59 return nothing and leave 1 second; the 60th does the
    // hand-in itself and returns its record.
    for (int s = 0; s < 59; ++s)
        QVERIFY(!session.Tick());
    QVERIFY(session.answering());
    QCOMPARE(session.secondsLeft(), 1);

    const std::optional<HandIn> record = session.Tick();
    QVERIFY(record);
    QCOMPARE(record->handInNumber, 1);
    QVERIFY(record->timeLimitOn);
    QCOMPARE(session.secondsLeft(), 0);
    QVERIFY(!session.answering());
    QVERIFY(!session.countdownRunning());

    QVERIFY(!session.Tick()); // stopped: no second hand-in, the seconds stay
    QCOMPARE(session.secondsLeft(), 0);
    QCOMPARE(session.handIns(), 1);
}

void TestExamSession::correctionsShownOnlyAfterAHandIn()
{
    ExamSession session;
    session.Begin(FixedPaper(ExamType::Volume), 0);
    QVERIFY(!session.ShowCorrections(true)); // nothing handed in yet
    QVERIFY(!session.correctionsAvailable());

    AnswerAllBut(session, 2);
    session.HandIn();
    QVERIFY(session.correctionsAvailable());
    QVERIFY(!session.correctionsShown()); // only on request
    // Question 2 is wrong in every box and the others are right, so there is one correction for
    // each of its boxes.
    QCOMPARE(int(session.corrections().size()), session.paper().questions[2].boxCount);
    QVERIFY(session.ShowCorrections(true));
    QVERIFY(session.correctionsShown());

    const HandIn again = session.HandIn();
    // The record tells that corrections were on show before this hand-in, even though the same
    // hand-in then hides them.
    QVERIFY(again.afterCorrections);
    QVERIFY(!session.correctionsShown()); // a new hand-in hides them
    QVERIFY(session.correctionsAvailable());

    session.PutAway();
    QVERIFY(!session.correctionsAvailable());
    QVERIFY(session.corrections().empty());
    session.Begin(FixedPaper(ExamType::Volume), 0);
    // The mark doesn't carry over to the next paper, even one with the same questions.
    QVERIFY(!session.HandIn().afterCorrections);
}

void TestExamSession::typedTextBelongsToItsPaper()
{
    ExamSession session;
    Paper paper = FixedPaper(ExamType::Currency);
    // Box counts are set by hand, so the test knows which boxes exist whatever was dealt.
    paper.questions[0].boxCount = 3;
    paper.questions[1].boxCount = 1;
    session.Begin(paper, 0);
    // A box the question has holds an empty text, one it lacks none at all.
    QVERIFY(!session.typed()[0][2].isNull());
    // isEmpty() is true for a null string too; only the isNull() checks tell an existing box from
    // a lacking one.
    QVERIFY(session.typed()[0][2].isEmpty());
    QVERIFY(session.typed()[1][1].isNull());

    session.SetTyped(0, 2, QStringLiteral("7"));
    session.SetTyped(kQuestionsPerPaper, 0, QStringLiteral("8")); // no such question
    session.SetTyped(0, 3, QStringLiteral("9"));                  // no such box
    QCOMPARE(session.typed()[0][2], QStringLiteral("7"));

    session.PutAway();
    QVERIFY(session.typed()[0][2].isEmpty());
    QVERIFY(session.hasPaper()); // kept, so the next deal knows its kind
    session.Begin(paper, 0);
    QVERIFY(session.typed()[0][2].isEmpty());
}

// The session needs no widgets, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestExamSession)
#include "tst_examsession.moc"

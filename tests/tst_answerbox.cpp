/*
 * Tests the answer box CMyEdit in a shown window: the message its parent gets when the focus
 * leaves it, how it paints at rest and while edited, and which shortcut keys it ignores. All tests
 * but the last build a BoxFixture, three boxes on a parent that records the indices it receives,
 * and the painting is judged from pixels grabbed from that parent. Leave messages are posted, so
 * the event loop must run before a test can see them. Tests that type or move the focus first wait
 * for the window to become active.
 */
#include "ExamTestSupport.h"
#include "exam/WindowMessages.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QPointer>

namespace {
constexpr QRgb kPaper = qRgb(255, 0, 255); // a colour no box would ever draw itself

struct BoxFixture
{
    ExamEnvironment env;
    MessageRecorder paper{WM_ANSWER_LEAVE, kPaper};
    // Declared after the parent so the boxes are destroyed first; a parent widget going first
    // would delete its children, and these are not on the heap.
    std::array<CMyEdit, 3> boxes;

    BoxFixture()
    {
        paper.resize(400, 200);
        for (int i = 0; i < 3; ++i) {
            // Left edges fall at 20, 140 and 260, so the 100-wide boxes neither overlap nor leave
            // the 400-wide parent.
            boxes[std::size_t(i)].Create(QRect(20 + 120 * i, 40, 100, 26), &paper, 801200);
            // Indices 7 to 9 differ from the array positions 0 to 2, so a message carrying the
            // position instead would fail the test.
            boxes[std::size_t(i)].m_index = 7 + i;
            boxes[std::size_t(i)].show();
        }
        paper.show();
        paper.activateWindow();
    }

    // Takes the box's own index, 7 to 9; any other value reads outside the array.
    CMyEdit& box(int index) { return boxes[std::size_t(index - 7)]; }

    // Grabs the parent rather than the box, so wherever the box paints nothing the parent's colour
    // shows through.
    QImage Look(const CMyEdit& edit) { return paper.grab(edit.geometry()).toImage(); }
};

// The rows and columns of ink, ignoring the underline on the last row.
QRect TextInk(const QImage& image, int maxX)
{
    QRect ink;
    for (int y = 0; y < image.height() - 1; ++y) {
        for (int x = 0; x < std::min(maxX, image.width()); ++x) {
            // The paper colour has a gray value of 127, so the threshold of 90 takes dark text as
            // ink and leaves the background out.
            if (qGray(image.pixel(x, y)) < 90)
                ink |= QRect(x, y, 1, 1);
        }
    }
    // The bounding rectangle of the ink, with inclusive right and bottom edges; empty when no
    // pixel was dark enough.
    return ink;
}
} // namespace

class TestAnswerBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leavingABoxPostsItsIndexOnce();
    void emptyBoxAtRestShowsOnlyItsUnderline();
    void longTextAtRestShowsItWhole();
    void textDoesNotJumpWhenTheFocusLeaves();
    void ampersandMarksTheNextCharacter();
    void acceleratorKeysChangeNothing();
    void parentGoingAwayWithALeavePendingIsSafe();
};

void TestAnswerBox::leavingABoxPostsItsIndexOnce()
{
    BoxFixture f;
    QVERIFY(QTest::qWaitForWindowActive(&f.paper));
    f.box(7).setFocus();
    QCoreApplication::processEvents();
    QVERIFY(f.paper.received.empty());

    f.box(8).setFocus();
    QVERIFY(f.paper.received.empty()); // posted, not sent
    QCoreApplication::processEvents();
    QCOMPARE(f.paper.received, std::vector<qintptr>{7});

    f.paper.setFocus(); // a click on the paper takes the focus too
    QCoreApplication::processEvents();
    QCOMPARE(f.paper.received, (std::vector<qintptr>{7, 8}));
}

void TestAnswerBox::emptyBoxAtRestShowsOnlyItsUnderline()
{
    BoxFixture f;
    const QImage look = f.Look(f.box(9));
    const int last = look.height() - 1;
    for (int y = 0; y < look.height(); ++y) {
        for (int x = 0; x < look.width(); ++x) {
            const QRgb p = look.pixel(x, y);
            // On a box 100 wide the line runs from x = 2 to x = 97, leaving two blank columns at
            // each end.
            const bool underline = y == last && x >= 2 && x <= look.width() - 3;
            QVERIFY2(p == (underline ? qRgb(0, 0, 0) : kPaper),
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
}

void TestAnswerBox::longTextAtRestShowsItWhole()
{
    BoxFixture f;
    QVERIFY(QTest::qWaitForWindowActive(&f.paper));
    f.box(7).setText(QStringLiteral("12"));
    // The yardstick for the long text: its ink height and baseline are compared with this look
    // further down.
    const QImage shortLook = f.Look(f.box(7));

    // Typed with the focus, so the editor has scrolled to the end of the text.
    const QString typed = QStringLiteral("3.1415926");
    f.box(8).setFocus();
    QTest::keyClicks(&f.box(8), typed);
    // Moving on to the third box puts the second at rest, which is the state to be grabbed.
    f.box(9).setFocus();
    QCoreApplication::processEvents();
    const QImage longLook = f.Look(f.box(8));

    // Smaller, every character there, each its own column of ink, inside the box's
    // margins and on the short text's baseline.
    const QRect shortInk = TextInk(shortLook, shortLook.width());
    const QRect longInk = TextInk(longLook, longLook.width());
    QVERIFY(!shortInk.isEmpty());
    QVERIFY2(longInk.right() <= longLook.width() - 3, qPrintable(QString::number(longInk.right())));
    QVERIFY(longInk.height() < shortInk.height());
    QVERIFY(qAbs(longInk.bottom() - shortInk.bottom()) <= 1);
    int runs = 0;
    bool inRun = false;
    for (int x = 0; x < longLook.width(); ++x) {
        bool ink = false;
        for (int y = 0; y < longLook.height() - 1 && !ink; ++y)
            ink = qGray(longLook.pixel(x, y)) < 90;
        // Counts each change from a blank column to an inked one. The nine characters typed must
        // give nine runs; touching or missing characters would give fewer.
        runs += ink && !inRun ? 1 : 0;
        inRun = ink;
    }
    QCOMPARE(runs, typed.size());
}

void TestAnswerBox::textDoesNotJumpWhenTheFocusLeaves()
{
    BoxFixture f;
    QVERIFY(QTest::qWaitForWindowActive(&f.paper));
    CMyEdit& edit = f.box(7);
    edit.setFocus();
    QTest::keyClicks(&edit, QStringLiteral("3.5"));
    edit.setCursorPosition(0); // keep the caret out of the text's right end
    const QImage focused = f.Look(edit);
    f.box(8).setFocus();
    QCoreApplication::processEvents();
    const QImage atRest = f.Look(edit);

    // Compare the text's ink right of the caret's column.
    const QRect restInk = TextInk(atRest, atRest.width());
    QRect focusedInk;
    for (int y = 0; y < focused.height() - 1; ++y)
        for (int x = restInk.left() + 2; x < focused.width(); ++x)
            if (qGray(focused.pixel(x, y)) < 90)
                focusedInk |= QRect(x, y, 1, 1);
    QRect restRight;
    for (int y = 0; y < atRest.height() - 1; ++y)
        for (int x = restInk.left() + 2; x < atRest.width(); ++x)
            if (qGray(atRest.pixel(x, y)) < 90)
                restRight |= QRect(x, y, 1, 1);
    QVERIFY(!restRight.isEmpty());
    QVERIFY2(qAbs(focusedInk.top() - restRight.top()) <= 1 &&
                 qAbs(focusedInk.right() - restRight.right()) <= 1 &&
                 qAbs(focusedInk.bottom() - restRight.bottom()) <= 1,
             qPrintable(QStringLiteral("focused %1,%2-%3,%4 at rest %5,%6-%7,%8")
                            .arg(focusedInk.left())
                            .arg(focusedInk.top())
                            .arg(focusedInk.right())
                            .arg(focusedInk.bottom())
                            .arg(restRight.left())
                            .arg(restRight.top())
                            .arg(restRight.right())
                            .arg(restRight.bottom())));
    // The field stays transparent while typing, too.
    QCOMPARE(focused.pixel(focused.width() - 4, 3), kPaper);
}

void TestAnswerBox::ampersandMarksTheNextCharacter()
{
    BoxFixture f;
    f.box(7).setText(QStringLiteral("1&&2"));
    f.box(8).setText(QStringLiteral("1&2"));
    f.box(9).setText(QStringLiteral("1&"));
    const QImage doubled = f.Look(f.box(7));
    const QImage single = f.Look(f.box(8));
    // "&&" shows one ampersand, "&2" shows no ampersand but an underlined 2.
    QVERIFY(doubled != single);
    // Three characters are drawn for the doubled form and two for the single one, so the ink must
    // be wider.
    QVERIFY(TextInk(doubled, doubled.width()).width() > TextInk(single, single.width()).width());
    QCOMPARE(f.box(7).text(), QStringLiteral("1&&2")); // what was typed is graded unchanged
}

void TestAnswerBox::acceleratorKeysChangeNothing()
{
    BoxFixture f;
    QVERIFY(QTest::qWaitForWindowActive(&f.paper));
    CMyEdit& edit = f.box(7);
    edit.setFocus();
    QTest::keyClicks(&edit, QStringLiteral("12"));
    // Gives the paste keys something to insert; with an empty clipboard they would pass without
    // proving anything.
    QApplication::clipboard()->setText(QStringLiteral("99"));
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert),
          QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)}) {
        QTest::keySequence(&edit, keys);
        QCOMPARE(edit.text(), QStringLiteral("12"));
    }
    // Cutting needs a selection, otherwise the text would stay the same whether or not the keys
    // were blocked.
    edit.selectAll();
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)}) {
        QTest::keySequence(&edit, keys);
        QCOMPARE(edit.text(), QStringLiteral("12"));
    }
    // The selection is still in place, so the typed 3 replaces the whole 12 instead of being added
    // to it.
    QTest::keyClick(&edit, Qt::Key_3); // ordinary typing still works
    QCOMPARE(edit.text(), QStringLiteral("3"));
}

void TestAnswerBox::parentGoingAwayWithALeavePendingIsSafe()
{
    ExamEnvironment env;
    auto paper = std::make_unique<MessageRecorder>(WM_ANSWER_LEAVE, kPaper);
    // Allocated with new because the parent deletes it; the QPointer turns null at that moment,
    // which the test checks below.
    QPointer<CMyEdit> edit = new CMyEdit;
    edit->Create(QRect(0, 0, 80, 26), paper.get(), 801200);
    edit->show();
    paper->show();
    paper->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(paper.get()));
    edit->setFocus();
    QCoreApplication::processEvents();
    edit->clearFocus(); // posts a leave message to the parent
    paper.reset();      // the parent goes before its message is handled
    QVERIFY(edit.isNull());
    QCoreApplication::processEvents(); // and the pending message goes with it
}

QTEST_MAIN(TestAnswerBox)
#include "tst_answerbox.moc"

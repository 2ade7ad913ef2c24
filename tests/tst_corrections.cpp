#include "FrameTestSupport.h"
#include "paper/PaperLayout.h"
#include "platform/CrtRandom.h"
#include "questions/Explain.h"

#include <QPaintEngine>

#include <map>
#include <set>

namespace {
constexpr QRgb kGreen = qRgb(0, 128, 0);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr int kCellHeight = 28; // a question line's text cell
constexpr int kLinePitch = 40;

using BoxKey = std::pair<int, int>; // slot, position

// A currency paper from a fixed seed with a three-box question whose three values are
// all above 0 (an empty box is then wrong in each of them).
void DealMoneyPaper(CVemoraView& view)
{
    for (unsigned seed = 1;; ++seed) {
        ProgramRandom().Seed(seed);
        view.DealExam(ExamType::Currency);
        const int money = MoneySlot(view);
        if (money >= 0 && QuestionOf(view, money).answer[0] > 0 &&
            QuestionOf(view, money).answer[1] > 0 && QuestionOf(view, money).answer[2] > 0)
            return;
    }
}

int OneBoxSlot(const CVemoraView& view)
{
    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        if (QuestionOf(view, i).boxCount == 1)
            return i;
    }
    return -1;
}

// Types into a slot's boxes: R the right value, W a wrong one, E nothing.
void Answer(CVemoraView& view, int slot, const QString& pattern)
{
    for (int k = 0; k < pattern.size(); ++k) {
        const double right = QuestionOf(view, slot).answer[std::size_t(k)];
        const QChar how = pattern[k];
        view.answerBox(slot, k)->setText(how == u'R'   ? DecimalText(right)
                                         : how == u'W' ? DecimalText(right + 1)
                                                       : QString());
    }
}

QRect BoxRect(const CVemoraView& view, const BoxKey& key)
{
    return view.answerBox(key.first, key.second)->geometry();
}

// Under a box, between its line's text cell and the next line's.
QRect GapUnder(const QRect& box)
{
    const int lineTop = box.top() - 1;
    return QRect(box.left(), lineTop + kCellHeight, box.width(), kLinePitch - kCellHeight);
}

QString Where(int x, int y)
{
    return QStringLiteral("at %1,%2").arg(x).arg(y);
}

// A paint device that keeps the text drawn on it and the font each piece was drawn in:
// what the view paints, read as text.
class TextRecorder final : public QPaintDevice
{
public:
    struct Piece
    {
        QString text;
        int pixelSize;
    };

    QPaintEngine* paintEngine() const override { return &m_engine; }
    const std::vector<Piece>& pieces() const { return m_engine.pieces; }
    bool Drew(const QString& text) const
    {
        return std::any_of(pieces().begin(), pieces().end(),
                           [&text](const Piece& piece) { return piece.text == text; });
    }
    int PixelSizeOf(const QString& text) const
    {
        for (const Piece& piece : pieces()) {
            if (piece.text == text)
                return piece.pixelSize;
        }
        return 0;
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return CVemoraView::kFormSize.width();
        case PdmHeight:
            return CVemoraView::kFormSize.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    class Engine final : public QPaintEngine
    {
    public:
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        // Shapes are of no interest, and the defaults of these two call each other.
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override
        {
            pieces.push_back({item.text(), item.font().pixelSize()});
        }
        Type type() const override { return QPaintEngine::User; }
        std::vector<Piece> pieces;
    };
    mutable Engine m_engine;
};

std::unique_ptr<TextRecorder> RecordedText(const CVemoraView& view)
{
    auto recorder = std::make_unique<TextRecorder>();
    QPainter painter(recorder.get());
    view.RenderPaper(painter, view.rect());
    return recorder;
}
} // namespace

class TestCorrections : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exactlyTheWrongBoxesShowTheirRightValues_data();
    void exactlyTheWrongBoxesShowTheirRightValues();
    void shownOnlyOnAHandedInPaperUntilItChanges_data();
    void shownOnlyOnAHandedInPaperUntilItChanges();
    void theirKeyIsNoOtherCommandsKey();
    void eachWrongQuestionIsExplained();
};

void TestCorrections::exactlyTheWrongBoxesShowTheirRightValues_data()
{
    QTest::addColumn<QString>("money"); // 元, 角, 分
    QTest::addColumn<QString>("single");
    QTest::newRow("one of three money boxes wrong") << QStringLiteral("RWR") << QStringLiteral("R");
    QTest::newRow("all three wrong") << QStringLiteral("WWW") << QStringLiteral("R");
    QTest::newRow("none wrong") << QStringLiteral("RRR") << QStringLiteral("R");
    QTest::newRow("a money box left empty") << QStringLiteral("RRE") << QStringLiteral("R");
    QTest::newRow("a one-box question wrong") << QStringLiteral("RRR") << QStringLiteral("W");
    QTest::newRow("empty and wrong") << QStringLiteral("WRR") << QStringLiteral("E");
}

void TestCorrections::exactlyTheWrongBoxesShowTheirRightValues()
{
    QFETCH(QString, money);
    QFETCH(QString, single);
    FrameFixture f;
    QVERIFY(f.active());
    CVemoraView& view = f.view();
    DealMoneyPaper(view);
    const int moneySlot = MoneySlot(view);
    const int singleSlot = OneBoxSlot(view);
    QVERIFY(singleSlot >= 0);
    for (int i = 0; i < kQuestionsPerPaper; ++i)
        AnswerSlot(view, i);
    Answer(view, moneySlot, money);
    Answer(view, singleSlot, single);
    std::map<BoxKey, QString> wrong;
    for (int k = 0; k < 3; ++k) {
        if (money[k] != u'R')
            wrong[{moneySlot, k}] = DecimalText(QuestionOf(view, moneySlot).answer[std::size_t(k)]);
    }
    if (single != u'R')
        wrong[{singleSlot, 0}] = DecimalText(QuestionOf(view, singleSlot).answer[0]);

    view.handInButton()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    std::set<int> wrongSlots;
    for (const auto& entry : wrong)
        wrongSlots.insert(entry.first.first);
    QCOMPARE(view.session().score(), 100 - 5 * int(wrongSlots.size()));
    const QImage screenBefore = view.grab().toImage();
    const QImage paperBefore = RenderedPaper(view);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);

    QVERIFY(view.session().correctionsShown());
    std::map<BoxKey, QString> listed;
    for (const Correction& c : view.session().corrections())
        listed[{c.slot, c.position}] = c.rightValue;
    QCOMPARE(listed, wrong);

    const QImage screen = view.grab().toImage();
    const QImage paper = RenderedPaper(view);
    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        for (int k = 0; k < QuestionOf(view, i).boxCount; ++k) {
            const BoxKey key{i, k};
            const bool marked = wrong.count(key) != 0;
            QCOMPARE(view.answerBox(i, k)->isMarkedWrong(), marked);
            // The box's underline, red when it is marked and black otherwise.
            const QRect box = BoxRect(view, key);
            const QRect underline(box.left() + 2, box.bottom(), box.width() - 4, 1);
            const QRgb colour = marked ? kRed : qRgb(0, 0, 0);
            QCOMPARE(CountPixelsNear(screen, underline, colour, 0), underline.width());
            // Its right value in green in the gap below it, digits at least 9 px tall
            // (those of a font of 12 px or more); nothing under a right box.
            const QRect gap = GapUnder(box);
            QRect ink;
            for (int y = gap.top(); y <= gap.bottom(); ++y) {
                for (int x = gap.left(); x <= gap.right(); ++x) {
                    if (CountPixelsNear(paper, QRect(x, y, 1, 1), kGreen, 60) != 0)
                        ink |= QRect(x, y, 1, 1);
                }
            }
            if (marked) {
                QVERIFY2(ink.height() >= 9, qPrintable(Where(box.x(), box.y())));
                QVERIFY(ink.left() - box.left() <= 4); // starts under the box
            } else {
                QVERIFY2(ink.isEmpty(), qPrintable(Where(box.x(), box.y())));
            }
        }
    }

    // Nothing drawn over any question's text or typed answer (question text lies 2 to
    // 25 px below its line's top): only the wrong boxes' underlines and the gaps under
    // them change.
    int changed = 0;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            if (screen.pixel(x, y) == screenBefore.pixel(x, y))
                continue;
            ++changed;
            bool allowed = false;
            for (const auto& entry : wrong) {
                const QRect box = BoxRect(view, entry.first);
                allowed = allowed || GapUnder(box).contains(x, y) ||
                          (y == box.bottom() && x >= box.left() && x <= box.right()) ||
                          view.renderer().CrossRect(entry.first.first).contains(x, y);
            }
            // The card of the first wrong question, where the sentence stood.
            allowed = allowed || (!wrong.empty() && PaperRenderer::kExplanationCard.contains(x, y));
            QVERIFY2(allowed, qPrintable(Where(x, y)));
        }
    }
    QCOMPARE(changed > 0, !wrong.empty());

    // Hidden again, the screen is exactly as it was before they were shown.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QVERIFY(!view.session().correctionsShown());
    QCOMPARE(RenderedPaper(view), paperBefore);
    QCOMPARE(view.grab().toImage(), screenBefore);
}

void TestCorrections::shownOnlyOnAHandedInPaperUntilItChanges_data()
{
    QTest::addColumn<QString>("then");
    QTest::addColumn<bool>("stillAvailable");
    QTest::newRow("F5 again") << QStringLiteral("F5") << true;
    QTest::newRow("the item again") << QStringLiteral("item") << true;
    QTest::newRow("handed in again") << QStringLiteral("hand in") << true;
    QTest::newRow("a paper from the menu bar") << QStringLiteral("menu bar") << false;
    QTest::newRow("发卷") << QStringLiteral("deal") << false;
    QTest::newRow("返回主界面") << QStringLiteral("back") << false;
}

void TestCorrections::shownOnlyOnAHandedInPaperUntilItChanges()
{
    QFETCH(QString, then);
    QFETCH(bool, stillAvailable);
    FrameFixture f;
    QVERIFY(f.active());
    CVemoraView& view = f.view();
    QAction* item = f.examItem(QStringLiteral("显示订正(&D)"));
    QVERIFY(item != nullptr);
    QCOMPARE(item->shortcut(), QKeySequence(Qt::Key_F5));
    const auto pressF5 = [&f] { QTest::keyClick(&f.frame, Qt::Key_F5); };

    // Neither on the menu screen nor on a paper being answered.
    QVERIFY(!item->isEnabled());
    pressF5();
    QVERIFY(!view.session().correctionsShown());
    view.DealExam(ExamType::Length);
    QVERIFY(!item->isEnabled());
    pressF5();
    QVERIFY(!view.session().correctionsShown());
    QVERIFY(view.session().corrections().empty());

    view.HandIn(); // every box empty: every box wrong
    QVERIFY(item->isEnabled());
    QVERIFY(!item->isChecked());
    QVERIFY(!view.session().correctionsShown()); // only on request
    QCOMPARE(int(view.session().corrections().size()), kQuestionsPerPaper);
    pressF5();
    QVERIFY(view.session().correctionsShown());
    QVERIFY(item->isChecked());
    QVERIFY(view.box(0).isMarkedWrong());

    if (then == QStringLiteral("F5"))
        pressF5();
    else if (then == QStringLiteral("item"))
        item->trigger();
    else if (then == QStringLiteral("hand in"))
        QTest::mouseClick(view.handInButton(), Qt::LeftButton);
    else if (then == QStringLiteral("menu bar"))
        f.examItem(QStringLiteral("重量单位换算"))->trigger();
    else if (then == QStringLiteral("deal"))
        QTest::mouseClick(view.dealButton(), Qt::LeftButton);
    else
        QTest::mouseClick(view.backButton(), Qt::LeftButton);

    QVERIFY(!view.session().correctionsShown());
    QVERIFY(!item->isChecked());
    QCOMPARE(item->isEnabled(), stillAvailable);
    QCOMPARE(view.session().correctionsAvailable(), stillAvailable);
    for (int i = 0; i < CVemoraView::kBoxCount; ++i)
        QVERIFY(!view.box(i).isMarkedWrong());
}

void TestCorrections::theirKeyIsNoOtherCommandsKey()
{
    FrameFixture f;
    std::map<QKeySequence, int> uses;
    for (const QAction* action : f.frame.findChildren<QAction*>()) {
        for (const QKeySequence& keys : action->shortcuts())
            ++uses[keys];
    }
    QCOMPARE(uses[QKeySequence(Qt::Key_F5)], 1);
    for (const auto& [keys, count] : uses)
        QVERIFY2(count == 1, qPrintable(keys.toString()));
}

// Two wrong questions among eighteen right ones: with the corrections shown, each wrong
// question's explanation is on the paper, in the questions' size, when its box has the
// focus or the mouse is over it; no right question's ever is, and none without the
// corrections. The card and the crosses cover no question and no button.
void TestCorrections::eachWrongQuestionIsExplained()
{
    FrameFixture f;
    QVERIFY(f.active());
    CVemoraView& view = f.view();
    ProgramRandom().Seed(7);
    view.DealExam(ExamType::Area);
    for (int i = 0; i < kQuestionsPerPaper; ++i)
        AnswerSlot(view, i);
    const std::array<int, 2> wrongSlots{3, 14};
    for (int slot : wrongSlots)
        Answer(view, slot, QStringLiteral("W"));
    view.HandIn();
    const auto steps = [&view] {
        std::vector<Explanation> all;
        for (int i = 0; i < kQuestionsPerPaper; ++i)
            all.push_back(ExplainQuestion(QuestionOf(view, i)));
        return all;
    }();
    const auto noStepBut = [&](const TextRecorder& drawn, int shown) {
        for (int i = 0; i < kQuestionsPerPaper; ++i) {
            if (i != shown && drawn.Drew(steps[std::size_t(i)].step))
                return false;
        }
        return true;
    };
    QVERIFY(noStepBut(*RecordedText(view), -1));

    QTest::keyClick(&f.frame, Qt::Key_F5);
    QVERIFY(view.session().correctionsShown());
    const int questionSize = view.renderer().boxFont().pixelSize();
    for (int slot : wrongSlots) {
        view.answerBox(slot, 0)->setFocus(Qt::TabFocusReason);
        QCOMPARE(view.explainedQuestion(), slot);
        const auto drawn = RecordedText(view);
        const Explanation& explanation = steps[std::size_t(slot)];
        QVERIFY2(drawn->Drew(explanation.rate), qPrintable(explanation.rate));
        QVERIFY2(drawn->Drew(explanation.step), qPrintable(explanation.step));
        QVERIFY(drawn->PixelSizeOf(explanation.step) >= questionSize);
        QVERIFY(noStepBut(*drawn, slot));
    }
    // The focus on a right question's box, then the mouse over it, change nothing.
    view.answerBox(0, 0)->setFocus(Qt::TabFocusReason);
    QTest::mouseMove(&view, SlotOrigin(1) + QPoint(20, 14));
    QCOMPARE(view.explainedQuestion(), wrongSlots[1]);
    // The mouse over the other wrong question's line.
    QTest::mouseMove(&view, SlotOrigin(wrongSlots[0]) + QPoint(20, 14));
    QCOMPARE(view.explainedQuestion(), wrongSlots[0]);
    QVERIFY(RecordedText(view)->Drew(steps[std::size_t(wrongSlots[0])].step));

    // Nothing of it covers a question's line or a button.
    const QRect card = PaperRenderer::kExplanationCard;
    for (const QPushButton* button : {view.dealButton(), view.handInButton(), view.backButton()})
        QVERIFY(!card.intersects(button->geometry()));
    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        const QRect cell(SlotOrigin(i),
                         QSize(view.renderer().LineBounds(i).width() - questionSize, kCellHeight));
        QVERIFY(!card.intersects(cell));
        for (int slot : wrongSlots)
            QVERIFY2(!view.renderer().CrossRect(slot).intersects(cell), qPrintable(Where(i, slot)));
    }

    QTest::keyClick(&f.frame, Qt::Key_F5);
    QVERIFY(noStepBut(*RecordedText(view), -1));
}

QTEST_MAIN(TestCorrections)
#include "tst_corrections.moc"

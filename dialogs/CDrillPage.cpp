/*
 * Runs a round of mental arithmetic in one dialog by swapping three pages in a stack: choose,
 * answer, marked. Start deals questions into m_session, which keeps the typed answers, while one
 * pair of boxes is refilled for the question at m_current. KeepTyped copies the boxes back, so it
 * must run before the question changes, before empty answers are counted and before a hand-in. The
 * pupil's hand-in and the countdown's both end in FinishHandIn, which stops the timer, shows the
 * marking and emits handedIn. A stored hand-in gets the marked page alone.
 */
#include "dialogs/CDrillPage.h"

#include "history/HistoryCsv.h"
#include "paper/PaperLayout.h"
#include "paper/PaperStyle.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kQuestionPx = 56;
constexpr int kAnswerDigits = 4; // every answer lies within 1000

// Works on a copy of the widget's font, so the family follows the page and the page itself stays
// as it was.
QFont Sized(const QWidget* widget, int pixels, bool bold = false)
{
    QFont font = widget->font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QPushButton* Button(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // Enter belongs to the answer boxes: no button takes it.
    button->setAutoDefault(false);
    return button;
}

// The quotient and the remainder share this box. The length limit and the validator both come from
// kAnswerDigits, so a longer answer range needs that one constant changed.
QLineEdit* AnswerBox(QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setFont(Sized(parent, kQuestionPx));
    box->setAlignment(Qt::AlignCenter);
    box->setMaxLength(kAnswerDigits);
    // Digits only, the full-width ones an input method gives too.
    box->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9０-９]{0,%1}").arg(kAnswerDigits)), box));
    box->setInputMethodHints(Qt::ImhDigitsOnly);
    // Measured in the box's own large font, so four digits fit whatever font the desktop uses; the
    // 40 pixels leave room for the frame and the cursor.
    box->setFixedWidth(QFontMetrics(box->font()).horizontalAdvance(QStringLiteral("0000")) + 40);
    return box;
}
} // namespace

// Builds all three pages at once and deals nothing yet: the questions wait for Start, and so does
// the timer, which gets its one-second interval here but is not started.
CDrillPage::CDrillPage(int range, const DrillKindSet& kinds, const QString& summary,
                       int defaultMinutes, unsigned int seed, QWidget* parent)
    : QDialog(parent), m_range(range), m_kinds(kinds), m_random(seed)
{
    setWindowTitle(DrillPaperTitle());
    m_stages = new QStackedWidget(this);
    m_choosePage = BuildChoose(summary, defaultMinutes);
    m_answerPage = BuildAnswer();
    m_markedPage = BuildMarked(true);
    // A stacked widget shows the first page it is given, so the choose page has to lead this list.
    for (QWidget* page : {m_choosePage, m_answerPage, m_markedPage})
        m_stages->addWidget(page);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_stages);
    FitSize();
    m_countdown.setInterval(1000);
    connect(&m_countdown, &QTimer::timeout, this, &CDrillPage::Tick);
    m_start->setFocus();
}

// The choose and answer pages stay null here, as do their boxes and m_again. That is enough
// because stage() then finds neither page current and answers Marked, and no session is begun.
CDrillPage::CDrillPage(const DrillHandIn& stored, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(
        QStringLiteral("%1 %2 %3").arg(stored.pupil, DrillPaperTitle(), DateText(stored.when)));
    m_stages = new QStackedWidget(this);
    m_markedPage = BuildMarked(false);
    m_stages->addWidget(m_markedPage);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_stages);
    FitSize();
    ShowMarked(stored, false);
}

void CDrillPage::FitSize()
{
    // Three columns of marked questions across; a netbook's screen gets what it holds.
    QSize size(940, 600);
    // Nine tenths of the free screen caps both sides separately: on a free area of 1000 by 600 the
    // window becomes 900 by 540.
    if (const QScreen* shown = screen())
        size = size.boundedTo(shown->availableSize() * 9 / 10);
    resize(size);
}

// Read from the page on show rather than kept in a field, so switching m_stages is all it takes to
// change the stage.
CDrillPage::Stage CDrillPage::stage() const
{
    if (m_stages->currentWidget() == m_choosePage)
        return Stage::Choose;
    return m_stages->currentWidget() == m_answerPage ? Stage::Answer : Stage::Marked;
}

QWidget* CDrillPage::BuildChoose(const QString& summary, int defaultMinutes)
{
    auto* page = new QWidget(this);
    auto* kinds = new QLabel(summary, page);
    kinds->setWordWrap(true);
    m_count = new QComboBox(page);
    // The number rides along as the item's data; Start reads that and not the translated text.
    for (int n : kQuestionCounts)
        m_count->addItem(QStringLiteral("%1 题").arg(n), n);
    m_minutes = new QComboBox(page);
    std::vector<int> offered(kMinutesOffered.begin(), kMinutesOffered.end());
    // The papers' own limit is offered first whatever it is.
    defaultMinutes = std::max(0, defaultMinutes);
    // Keeps the list ascending and free of duplicates: a default of 8 goes in between 5 and 10,
    // while 10 is found already there and adds nothing. A negative default has become 0 by now,
    // which is the entry for no limit.
    if (std::find(offered.begin(), offered.end(), defaultMinutes) == offered.end())
        offered.insert(std::upper_bound(offered.begin(), offered.end(), defaultMinutes),
                       defaultMinutes);
    for (int minutes : offered)
        m_minutes->addItem(minutes == 0 ? QStringLiteral("不限时")
                                        : QStringLiteral("%1 分钟").arg(minutes),
                           minutes);
    // The default is certain to be in the list after the step above, so findData gives a real row.
    m_minutes->setCurrentIndex(m_minutes->findData(defaultMinutes));
    m_start = Button(QStringLiteral("开始(&S)"), page);
    m_start->setDefault(true); // Enter starts: the boxes are not on show yet
    connect(m_start, &QPushButton::clicked, this, &CDrillPage::Start);
    auto* close = Button(QStringLiteral("关闭"), page);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    for (QComboBox* box : {m_count, m_minutes}) {
        box->setMinimumWidth(160);
        box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    auto* hint = new QLabel(QStringLiteral("一题一题地做：写好答案按回车键，就到下一题；"
                                           "有余数的除法先写商，回车后再写余数。"
                                           "做完了按“交卷”，时间到了会自动交卷。"),
                            page);
    hint->setWordWrap(true);

    auto* form = new QFormLayout;
    // The kinds' line takes the row's width, so its height follows its wrapped lines;
    // the lists keep their own size.
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(QStringLiteral("题型："), kinds);
    form->addRow(QStringLiteral("题数(&N)："), m_count);
    form->addRow(QStringLiteral("时间(&T)："), m_minutes);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_start);
    buttons->addWidget(close);
    // The choices together in the middle of the page, as on a card's head.
    auto* middle = new QWidget(page);
    middle->setMaximumWidth(600);
    auto* column = new QVBoxLayout(middle);
    auto* heading = new QLabel(DrillPaperTitle(), middle);
    heading->setFont(Sized(page, 28, true));
    column->addWidget(heading);
    column->addSpacing(12);
    column->addLayout(form);
    column->addSpacing(12);
    column->addWidget(hint);
    column->addSpacing(12);
    column->addLayout(buttons);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(middle, 3);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(2);
    return page;
}

// Lays out one question's worth of widgets, used again for every question of the round. The texts,
// the remainder's visibility and the state of the two step buttons are left to ShowQuestion.
QWidget* CDrillPage::BuildAnswer()
{
    auto* page = new QWidget(this);
    m_progress = new QLabel(page);
    m_progress->setFont(Sized(page, 20));
    m_time = new QLabel(page);
    m_time->setFont(Sized(page, 20));
    m_question = new QLabel(page);
    m_question->setFont(Sized(page, kQuestionPx));
    m_answer = AnswerBox(page);
    m_answer->setAccessibleName(QStringLiteral("答案"));
    m_dots = new QLabel(QStringLiteral("……"), page);
    m_dots->setFont(Sized(page, kQuestionPx));
    m_remainder = AnswerBox(page);
    m_remainder->setAccessibleName(QStringLiteral("余数"));
    m_previous = Button(QStringLiteral("上一题(&B)"), page);
    m_next = Button(QStringLiteral("下一题(&N)"), page);
    m_handIn = Button(QStringLiteral("交卷(&H)"), page);
    // No bounds are checked here or in the shortcuts below: ShowQuestion ignores an index past
    // either end.
    connect(m_previous, &QPushButton::clicked, this, [this] { ShowQuestion(m_current - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { ShowQuestion(m_current + 1); });
    connect(m_handIn, &QPushButton::clicked, this, &CDrillPage::AskHandIn);
    // Enter: from the quotient to the remainder, then to the next question.
    connect(m_answer, &QLineEdit::returnPressed, this, [this] {
        if (m_session.answering() && m_session.question(m_current).asksRemainder())
            m_remainder->setFocus();
        else
            Next();
    });
    connect(m_remainder, &QLineEdit::returnPressed, this, &CDrillPage::Next);
    // Page Up and Page Down step without leaving the answer box. Unlike Enter on the last
    // question, Page Down there does nothing and does not offer the hand-in.
    for (auto [key, step] : {std::pair{Qt::Key_PageUp, -1}, {Qt::Key_PageDown, 1}}) {
        auto* shortcut = new QShortcut(QKeySequence(key), page);
        connect(shortcut, &QShortcut::activated, this,
                [this, step] { ShowQuestion(m_current + step); });
    }

    auto* top = new QHBoxLayout;
    top->addWidget(m_progress);
    top->addStretch(1);
    top->addWidget(m_time);
    auto* line = new QHBoxLayout;
    line->addStretch(1);
    line->addWidget(m_question);
    line->addSpacing(16);
    line->addWidget(m_answer);
    line->addWidget(m_dots);
    line->addWidget(m_remainder);
    line->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_previous);
    buttons->addWidget(m_next);
    buttons->addStretch(1);
    buttons->addWidget(m_handIn);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addStretch(1);
    layout->addLayout(line);
    layout->addStretch(2);
    layout->addLayout(buttons);
    return page;
}

// Both constructors use this page. Without withAgain the button is not made and m_again stays
// null, since a stored hand-in has no choose page to go back to; ShowMarked tests for that.
QWidget* CDrillPage::BuildMarked(bool withAgain)
{
    auto* page = new QWidget(this);
    m_score = new QLabel(page);
    m_score->setFont(Sized(page, 48, true));
    QPalette red = m_score->palette();
    red.setColor(QPalette::WindowText, QColor(kMarkColour));
    m_score->setPalette(red);
    m_encouragement = new QLabel(page);
    m_encouragement->setFont(Sized(page, 24));
    m_resultLine = new QLabel(page);
    m_resultLine->setFont(Sized(page, 16));
    m_results = new QListWidget(page);
    // Row after row across, like the questions of a card.
    m_results->setFlow(QListView::LeftToRight);
    m_results->setWrapping(true);
    m_results->setResizeMode(QListView::Adjust);
    m_results->setSelectionMode(QAbstractItemView::NoSelection);
    m_results->setFont(Sized(page, 18));
    m_results->setTextElideMode(Qt::ElideNone);
    m_results->setFocusPolicy(Qt::NoFocus); // a list to read: the buttons keep the keys
    auto* close = Button(QStringLiteral("关闭"), page);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    if (withAgain) {
        m_again = Button(QStringLiteral("再练一次(&A)"), page);
        // Just goes back to the choices. The finished round stays in m_session and m_marked until
        // another one replaces it.
        connect(m_again, &QPushButton::clicked, this, [this] {
            m_stages->setCurrentWidget(m_choosePage);
            m_start->setFocus(); // Enter starts again with the same choices
        });
        buttons->addWidget(m_again);
    }
    buttons->addWidget(close);
    auto* head = new QHBoxLayout;
    head->addWidget(m_score);
    head->addSpacing(24);
    head->addWidget(m_encouragement, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(head);
    layout->addWidget(m_resultLine);
    layout->addWidget(m_results, 1);
    layout->addLayout(buttons);
    return page;
}

bool CDrillPage::Start()
{
    const int wanted = m_count->currentData().toInt();
    // Dealt before anything else changes, so when the kinds give no question the pupil stays on
    // the choices with the session untouched.
    std::vector<DrillQuestion> questions = DealDrillCard(m_random, m_range, m_kinds, wanted);
    if (questions.empty()) {
        AfxMessageBox(QStringLiteral("所选的题型在%1以内出不了题。\n请在“参数设置”→“口算题型”中"
                                     "另选题型或更大的范围。")
                          .arg(m_range));
        return false;
    }
    // The limit is passed on in minutes, 0 meaning none; the session then says through
    // countdownRunning whether the time label and the timer are needed.
    m_session.Begin(std::move(questions), m_range, m_minutes->currentData().toInt());
    m_time->setVisible(m_session.countdownRunning());
    ShowTime();
    if (m_session.countdownRunning())
        m_countdown.start();
    m_stages->setCurrentWidget(m_answerPage);
    // After an earlier round the boxes still hold its last answer. With a valid index here,
    // ShowQuestion would first store that text in the new session; -1 makes KeepTyped skip it.
    m_current = -1; // nothing on show to keep
    ShowQuestion(0);
    return true;
}

// The way from the boxes to the session. Text typed since the last call is known to the boxes
// alone, so whatever reads or marks the session calls this first.
void CDrillPage::KeepTyped()
{
    if (m_current >= 0 && m_current < m_session.count())
        m_session.SetTyped(m_current, m_answer->text(), m_remainder->text());
}

// Does nothing outside a round or for an index out of range, which lets the buttons and shortcuts
// ask for any neighbour.
void CDrillPage::ShowQuestion(int index)
{
    if (!m_session.answering() || index < 0 || index >= m_session.count())
        return;
    // Has to come before m_current moves, or the text would be stored under the question about to
    // be shown.
    KeepTyped();
    m_current = index;
    const DrillQuestion& q = m_session.question(index);
    m_progress->setText(
        QStringLiteral("第 %1 题 / 共 %2 题").arg(index + 1).arg(m_session.count()));
    m_question->setText(q.text());
    m_answer->setText(m_session.typed(index));
    // Set for questions without a remainder too: the hidden box must not carry the last question's
    // text into KeepTyped.
    m_remainder->setText(m_session.typedRemainder(index));
    m_dots->setVisible(q.asksRemainder());
    m_remainder->setVisible(q.asksRemainder());
    m_previous->setEnabled(index > 0);
    m_next->setEnabled(index + 1 < m_session.count());
    // Selecting the old answer lets a pupil who comes back type straight over it.
    m_answer->setFocus();
    m_answer->selectAll();
}

void CDrillPage::Next()
{
    if (m_current + 1 < m_session.count())
        ShowQuestion(m_current + 1);
    else
        AskHandIn();
}

// Asks only when something is empty; a complete round is handed in at once. Answering no leaves
// the round going, with the typed text already kept.
bool CDrillPage::AskHandIn()
{
    if (!m_session.answering())
        return false;
    // Without this the answer still in the boxes would be counted as not done.
    KeepTyped();
    const int empty = m_session.unansweredCount();
    if (empty > 0 && !AfxQuestionBox(QStringLiteral("还有 %1 道题没有做，确定交卷吗？").arg(empty)))
        return false;
    FinishHandIn(m_session.HandIn());
    return true;
}

// The guard makes a tick that arrives when no round is under way harmless.
void CDrillPage::Tick()
{
    if (!m_session.answering())
        return;
    KeepTyped(); // the box on show counts at the last second too
    // The session gives a hand-in when the time has run out, and nothing while seconds remain. At
    // the end the marking takes over and the time label needs no more updating.
    if (std::optional<DrillHandIn> handIn = m_session.Tick()) {
        FinishHandIn(*handIn);
        return;
    }
    ShowTime();
}

void CDrillPage::ShowTime()
{
    m_time->setText(CountdownLabel() + CountdownText(m_session.secondsLeft()));
}

// The one end of a round for both ways of handing in. The marking is on show and marked() is up to
// date before the signal goes out, so a receiver can rely on both.
void CDrillPage::FinishHandIn(const DrillHandIn& handIn)
{
    m_countdown.stop();
    ShowMarked(handIn, m_session.timeUp());
    Q_EMIT handedIn(handIn);
}

// Typed text is shown trimmed. For a remainder question with 3 typed and the second box empty the
// line reads "3……", so the pupil sees which half was missing; the words for not done appear only
// when both are blank.
QString CDrillPage::ResultText(int number, const DrillAnswer& answer)
{
    QString typed = answer.typed.trimmed();
    if (answer.remainder)
        typed += QStringLiteral("……") + answer.typedRemainder.trimmed();
    if (answer.typed.trimmed().isEmpty() && answer.typedRemainder.trimmed().isEmpty())
        typed = QStringLiteral("（没做）");
    // The question and the typed text go in together, so a percent sign with a digit in one of
    // them is not taken for a place to fill.
    const QString line = QStringLiteral("%1. %2 %3").arg(number).arg(answer.question, typed);
    if (answer.right())
        return line + QStringLiteral(" ✓");
    return line + QStringLiteral("  应为 ") + answer.answerText();
}

// Shows a fresh hand-in and a stored one alike. A stored one comes with timeUp false, so its line
// does not mention the time running out.
void CDrillPage::ShowMarked(const DrillHandIn& handIn, bool timeUp)
{
    m_marked = handIn;
    m_score->setText(QStringLiteral("%1 分").arg(handIn.score));
    m_encouragement->setText(EncouragementFor(handIn.score));
    const auto right = std::count_if(handIn.answers.begin(), handIn.answers.end(),
                                     [](const DrillAnswer& a) { return a.right(); });
    QString line = QStringLiteral("%1以内，共 %2 题，对了 %3 题，用时 %4")
                       .arg(handIn.range)
                       .arg(handIn.answers.size())
                       .arg(right)
                       .arg(DurationText(handIn.secondsUsed));
    if (timeUp)
        line += QStringLiteral("。时间到，已自动交卷");
    m_resultLine->setText(line);
    m_results->clear();
    int widest = 0;
    const QFontMetrics metrics(m_results->font());
    for (std::size_t i = 0; i < handIn.answers.size(); ++i) {
        const DrillAnswer& a = handIn.answers[i];
        // The list is the item's parent, which both appends the item and owns it; clear() above
        // deletes the items of the round before.
        auto* item = new QListWidgetItem(ResultText(static_cast<int>(i) + 1, a), m_results);
        widest = std::max(widest, metrics.horizontalAdvance(item->text()));
        if (!a.right())
            item->setForeground(QColor(kMarkColour));
    }
    // Columns as wide as the longest line: none is ever cut short.
    m_results->setGridSize(QSize(widest + 24, metrics.height() + 12));
    m_stages->setCurrentWidget(m_markedPage);
    // Enter then leads back to the choices; the page of a stored hand-in has no such button.
    if (m_again != nullptr)
        m_again->setFocus();
}

// QDialog sends Esc, the close buttons and the window's close box through here, so returning early
// keeps the dialog open in each case. A round with nothing typed closes without a question, and an
// abandoned one emits no handedIn.
void CDrillPage::reject()
{
    // Typed work goes only when the pupil says so, as on a paper.
    if (m_session.answering() && stage() == Stage::Answer) {
        KeepTyped();
        if (m_session.anythingTyped() &&
            !AfxQuestionBox(QStringLiteral("试卷还没有交，确定要放弃已经写的答案吗？")))
            return;
        // A hidden dialog's timer would go on ticking and could still hand in the abandoned round.
        m_countdown.stop();
    }
    QDialog::reject();
}

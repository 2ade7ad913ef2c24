#include "CVemoraView.h"

#include "AppDirectory.h"
#include "AppSettings.h"
#include "CDialogBei.h"
#include "CDialogTimeSet.h"
#include "CrtRandom.h"
#include "ExamFonts.h"
#include "Grading.h"
#include "KeyboardFlow.h"
#include "MessageBox.h"
#include "PaperLayout.h"
#include "ShellOpen.h"
#include "WindowMessages.h"

#include <QLayout>
#include <QMainWindow>
#include <QResizeEvent>
#include <QTimerEvent>

#include <algorithm>
#include <ctime>
#include <limits>

namespace {
// The form's buttons are laid out in dialog units of its 12-point "宋体"
// (8 x 16 px base units: 2 px per unit in both directions).
QRect DialogUnitsToPixels(int x, int y, int cx, int cy)
{
    return QRect(x * 2, y * 2, cx * 2, cy * 2);
}

QString BackgroundPath(int index)
{
    return AppFilePath(QStringLiteral("background/") + QString::number(index) +
                       QStringLiteral(".jpg"));
}
} // namespace

CVemoraView::CVemoraView(QWidget* parent) : QWidget(parent)
{
    // The paper covers every pixel; a click on it takes the focus from a box.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::ClickFocus);

    const QFont buttonFont = MakeFont(kFaceSong, 16);
    const auto makeButton = [this, &buttonFont](const QString& caption, QRect where,
                                                void (CVemoraView::*command)()) {
        auto* button = new QPushButton(caption, this);
        button->setFont(buttonFont);
        button->setGeometry(where);
        button->hide();
        button->setAccessibleName(caption);
        PressWithEnter(button);
        connect(button, &QPushButton::clicked, this, command);
        return button;
    };
    m_dealButton = makeButton(QStringLiteral("发卷"), DialogUnitsToPixels(141, 284, 57, 22),
                              &CVemoraView::DealPaper);
    m_handInButton = makeButton(QStringLiteral("交卷"), DialogUnitsToPixels(286, 284, 57, 22),
                                &CVemoraView::HandIn);
    m_backButton = makeButton(QStringLiteral("返回主界面"), DialogUnitsToPixels(215, 284, 57, 22),
                              &CVemoraView::BackToMenu);
    resize(kFormSize);
}

CVemoraView::~CVemoraView()
{
    m_countdown.stop();
}

void CVemoraView::OnCreate()
{
    m_titleFont = MakeFont(kFaceLishu, 36);
    m_labelFont = MakeFont(kFaceSong, 26);
    m_scoreFont = MakeFont(kFaceSong, 48, QFont::Bold, true, true);
    m_questionFont = MakeFont(kFaceSong, 26);
    // Digits, signs and Chinese units need no shaping in these faces: laid out without
    // it, each paper's lines draw the same pixels in well under half the time.
    for (QFont* font : {&m_titleFont, &m_labelFont, &m_scoreFont, &m_questionFont})
        font->setStyleStrategy(QFont::PreferNoShaping);

    if (m_menuScreen.Create(this)) {
        m_menuScreen.setGeometry(rect());
        m_menuScreen.show();
    }
}

void CVemoraView::OnInitialUpdate()
{
    // Fit the frame to the form where it is larger; it never grows.
    if (auto* frame = qobject_cast<QMainWindow*>(window())) {
        if (frame->layout() != nullptr)
            frame->layout()->activate(); // the view's size is known only once laid out
        const int extraWidth = std::max(0, width() - kFormSize.width());
        const int extraHeight = std::max(0, height() - kFormSize.height());
        if (extraWidth > 0 || extraHeight > 0)
            frame->resize(frame->width() - extraWidth, frame->height() - extraHeight);
    }

    // A new document runs this again; the seed and the first background belong to
    // the first run only. The sixty boxes are made once, by the first paper.
    if (!m_seeded) {
        CrtSrand(static_cast<unsigned int>(std::time(nullptr)));
        m_seeded = true;
        if (AppSettings.autoSet == 1)
            PickRandomBackground();
        LoadBackground();
    }
}

void CVemoraView::CreateBoxes()
{
    if (m_boxes != nullptr)
        return;
    m_boxes = std::make_unique<std::array<CMyEdit, kBoxCount>>();
    for (int i = 0; i < kBoxCount; ++i) {
        CMyEdit& edit = (*m_boxes)[static_cast<std::size_t>(i)];
        edit.Create(QRect(QPoint(11, 11), QPoint(57, 25)), this, IDC_ANSWER_BOX);
        edit.m_index = i;
    }
    // Tab walks the boxes in question order, then the buttons, "发卷" last.
    QList<QWidget*> tabOrder;
    for (CMyEdit& edit : *m_boxes)
        tabOrder << &edit;
    tabOrder << m_handInButton << m_backButton << m_dealButton;
    ChainTabOrder(tabOrder);
    // Boxes are created after the buttons but must not cover the menu screen.
    m_menuScreen.raise();
}

bool CVemoraView::event(QEvent* e)
{
    if (e->type() == WM_EXAM_PICK) {
        RunGenerator(static_cast<WindowMessageEvent*>(e)->wParam());
        return true;
    }
    if (e->type() == WM_ANSWER_LEAVE) {
        const qintptr index = static_cast<WindowMessageEvent*>(e)->wParam();
        if (index >= 0 && index < kBoxCount)
            update(box(static_cast<int>(index)).geometry());
        return true;
    }
    return QWidget::event(e);
}

void CVemoraView::RunGenerator(qintptr type)
{
    switch (type) {
    case Currency: OnExamCurrency(); break;
    case Length: OnExamLength(); break;
    case Area: OnExamArea(); break;
    case Volume: OnExamVolume(); break;
    case Weight: OnExamWeight(); break;
    default: break; // not a paper: nothing changes
    }
}

void CVemoraView::DealExam(ExamType type)
{
    m_examType = type;
    ResetPaper(true);
    m_title = PaperTitle(type);

    int cursor = 0; // next unbound box; twenty questions of at most three never pass 60
    for (QuestionSlot& slot : m_slots) {
        const Question question = DrawQuestion(type);
        for (int k = 0; k < question.boxCount; ++k) {
            slot.answerBox[static_cast<std::size_t>(k)] = &box(cursor++);
            slot.answer[static_cast<std::size_t>(k)] = question.answer[static_cast<std::size_t>(k)];
        }
        if (question.boxCount == 3)
            slot.answerCount = 3;
        slot.text = question.text;
    }
    NameBoxes();
    FinishDeal();
    FocusFirstBox();
}

void CVemoraView::ResetPaper(bool showPaper)
{
    m_countdown.stop();
    m_menuScreen.setVisible(!showPaper);
    m_dealButton->setVisible(showPaper);
    m_handInButton->setVisible(showPaper);
    m_backButton->setVisible(showPaper);
    if (m_boxes != nullptr) {
        for (CMyEdit& edit : *m_boxes) {
            if (!edit.text().isEmpty()) // clearing an empty editor still lays it out again
                edit.clear();
            edit.hide();
        }
    }
    for (QuestionSlot& slot : m_slots) {
        slot.answerBox = {};
        slot.isWrong = 0;
        slot.answerCount = 1;
    }
    ForgetCorrections();
}

void CVemoraView::FinishDeal()
{
    if (AppSettings.autoSet == 1) {
        PickRandomBackground();
        LoadBackground();
    }
    m_answering = 1;
    if (AppSettings.isTimer != 0 && AppSettings.timerMinutes > 0) {
        m_countdown.start(1000, this);
        // A hand-edited limit must not overflow the seconds: capped at the largest count.
        m_secondsLeft = static_cast<int>(std::min<qint64>(qint64{AppSettings.timerMinutes} * 60,
                                                          std::numeric_limits<int>::max()));
    }
    LayOutPaper();
    RepaintPaper();
}

void CVemoraView::NameBoxes()
{
    // A screen reader tells the boxes apart by question and place: "第3题 第1空".
    for (CMyEdit& edit : *m_boxes)
        edit.setAccessibleName(QString());
    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        const QuestionSlot& s = m_slots[static_cast<std::size_t>(i)];
        for (std::size_t k = 0; k < s.answerBox.size(); ++k) {
            if (s.answerBox[k] != nullptr)
                s.answerBox[k]->setAccessibleName(
                    QStringLiteral("第%1题 第%2空").arg(i + 1).arg(k + 1));
        }
    }
}

void CVemoraView::FocusFirstBox()
{
    // The pupil can type at once, without reaching for the mouse.
    if (CMyEdit* first = m_slots.front().answerBox.front())
        first->setFocus(Qt::OtherFocusReason);
}

void CVemoraView::PickRandomBackground()
{
    int index = AppSettings.picIndex;
    while (index == AppSettings.picIndex)
        index = CrtRand() % 10;
    AppSettings.picIndex = index;
}

void CVemoraView::LoadBackground()
{
    const QString path = AppSettings.picIndex < 0 ? QString() : BackgroundPath(AppSettings.picIndex);
    if (path.isEmpty())
        m_picture.Free();
    else
        m_picture.LoadFromFile(path);
}

void CVemoraView::LayOutPaper()
{
    // Each line is shaped once per paper; each bound box goes over the blank that
    // replaces its "?".
    m_titleLine = std::make_unique<PaperLine>(m_title, 1, m_titleFont, QPoint(320, 30));
    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        const QuestionSlot& s = m_slots[static_cast<std::size_t>(i)];
        auto& line = m_lines[static_cast<std::size_t>(i)];
        line = std::make_unique<PaperLine>(s.text, s.answerCount, m_questionFont, SlotOrigin(i));
        for (std::size_t k = 0; k < line->boxes().size() && k < s.answerBox.size(); ++k) {
            if (CMyEdit* edit = s.answerBox[k]) {
                edit->setGeometry(line->boxes()[k]);
                edit->show();
            }
        }
    }
}

void CVemoraView::LayOutMarks()
{
    m_markLines[0] =
        std::make_unique<PaperLine>(EncouragementFor(m_score), 1, m_titleFont, QPoint(360, 620));
    m_markLines[1] =
        std::make_unique<PaperLine>(QStringLiteral("分数"), 1, m_labelFont, QPoint(720, 80));
    m_markLines[2] =
        std::make_unique<PaperLine>(QString::number(m_score), 1, m_scoreFont, QPoint(780, 60));
}

void CVemoraView::DealPaper()
{
    RunGenerator(m_examType);
}

void CVemoraView::HandIn()
{
    m_answering = 0;
    m_countdown.stop();
    m_score = 0;
    for (QuestionSlot& slot : m_slots) {
        bool allRight = true;
        for (std::size_t j = 0; j < slot.answerBox.size(); ++j) {
            if (slot.answerBox[j] == nullptr)
                continue;
            if (!AnswerMatches(slot.answerBox[j]->text(), slot.answer[j]))
                allRight = false; // every box is still looked at
        }
        slot.isWrong = allRight ? 0 : 1;
        if (allRight)
            m_score += 5;
    }
    RecordCorrections();
    LayOutMarks();
    RepaintPaper();
}

void CVemoraView::OnTimer(int id)
{
    if (id != IDT_COUNTDOWN)
        return;
    --m_secondsLeft;
    if (m_secondsLeft <= 0) {
        m_countdown.stop();
        m_answering = 0;
        HandIn();
        AfxMessageBox(QStringLiteral("答题时间到了！"));
    }
    m_paper.Invalidate(kCountdownRect);
    update(kCountdownRect);
}

void CVemoraView::timerEvent(QTimerEvent* e)
{
    if (e->timerId() == m_countdown.timerId())
        OnTimer(IDT_COUNTDOWN);
    else
        QWidget::timerEvent(e);
}

void CVemoraView::BackToMenu()
{
    ResetPaper(false);
}

void CVemoraView::ShowHelp()
{
    const QString helpFile = AppFilePath(QStringLiteral("help.chm"));
    if (!helpFile.isEmpty() && DesktopCanOpen(helpFile) && ShellOpenFile(helpFile))
        return;
    // No viewer for CHM files on this desktop, or no help file: the same pages, built in.
    if (m_helpWindow == nullptr)
        m_helpWindow = new CHelpWindow(window());
    m_helpWindow->ShowContents();
}

void CVemoraView::SetTimeLimit()
{
    // A countdown already running keeps its time; the new limit starts with the next paper.
    CDialogTimeSet dialog(window());
    dialog.exec();
    RepaintPaper();
}

void CVemoraView::SetBackground()
{
    // Whatever the answer: a fixed choice shows at once, a rotating one from the next paper.
    CDialogBei dialog(window());
    dialog.exec();
    if (AppSettings.autoSet != 1)
        LoadBackground();
    RepaintPaper();
}

void CVemoraView::RepaintPaper()
{
    m_paper.InvalidateAll();
    update();
}

void CVemoraView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_paper.Resize(size());
    OnSize();
}

void CVemoraView::OnSize()
{
    m_menuScreen.setGeometry(0, 0, width(), height());
    m_menuScreen.update();
}

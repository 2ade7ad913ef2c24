#include "exam/CVemoraView.h"

#include "exam/KeyboardFlow.h"
#include "exam/WindowMessages.h"
#include "paper/ExamFonts.h"
#include "paper/PaperStyle.h"
#include "platform/MessageBox.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimerEvent>

#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

// The countdown's rectangle of the paper, a child of its own: a tick repaints it
// without Qt looking over the sixty boxes for any it might touch. It paints what the
// view would paint there, the countdown's digits included; clicks go to the view.
class CVemoraView::CountdownArea final : public QWidget
{
public:
    explicit CountdownArea(CVemoraView& view) : QWidget(&view), m_view(view)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(kCountdownRect);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        m_view.PaintArea(*this, e->region().translated(pos()), true);
    }

private:
    CVemoraView& m_view;
};

CVemoraView::CVemoraView(AppSettings& settings, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_random(ProgramRandom())
{
    m_placeOf.fill(-1);
    // The paper covers every pixel; a click on it takes the focus from a box.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::ClickFocus);
    // Among the corrections the card follows the mouse over a wrong question.
    setMouseTracking(true);

    const QFont buttonFont = WholeFace(MakeFont(kFaceSong, 16));
    const auto makeButton = [this, &buttonFont](const QString& caption, QRect where,
                                                void (CVemoraView::*command)(),
                                                void (CVemoraView::*wanted)(bool*)) {
        auto* button = new QPushButton(caption, this);
        button->setFont(buttonFont);
        button->setGeometry(where);
        button->hide();
        button->setAccessibleName(caption);
        PressWithEnter(button);
        connect(button, &QPushButton::clicked, this, [this, command, wanted] {
            if (Allowed(wanted))
                (this->*command)();
        });
        return button;
    };
    m_dealButton =
        makeButton(QStringLiteral("发卷"), DialogUnitsToPixels(kFormUnits, 141, 284, 57, 22),
                   &CVemoraView::DealPaper, &CVemoraView::dropWanted);
    m_handInButton =
        makeButton(QStringLiteral("交卷"), DialogUnitsToPixels(kFormUnits, 286, 284, 57, 22),
                   &CVemoraView::HandIn, &CVemoraView::handInWanted);
    m_backButton =
        makeButton(QStringLiteral("返回主界面"), DialogUnitsToPixels(kFormUnits, 215, 284, 57, 22),
                   &CVemoraView::BackToMenu, &CVemoraView::dropWanted);
    m_countdownArea = new CountdownArea(*this);
    resize(kFormSize);
}

CVemoraView::~CVemoraView()
{
    m_countdown.stop();
}

void CVemoraView::OnCreate()
{
    if (m_menuScreen.Create(this)) {
        m_menuScreen.setGeometry(rect());
        m_menuScreen.show();
        m_countdownArea->stackUnder(&m_menuScreen);
    }
}

void CVemoraView::OnInitialUpdate()
{
    // A new document runs this again; the seed and the first background belong to
    // the first run only. The sixty boxes are made once, by the first paper.
    if (m_seeded)
        return;
    m_random.Seed(CrtStartSeed());
    m_seeded = true;
    if (m_settings.autoSet == 1)
        PickRandomBackground();
    // The file is checked now, as it always was, so a missing picture is reported at
    // start-up; it is decoded by the first deal, and a rotating background's first deal
    // picks and decodes another anyway.
    const QString path = BackgroundPath();
    if (path.isEmpty())
        m_picture.Free();
    else
        m_picture.PrepareFile(path);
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
        // Among the corrections the card follows the focus (also in the scaled host, where
        // the application's focus stays on the host).
        edit.installEventFilter(this);
        connect(&edit, &QLineEdit::textChanged, this,
                [this, i](const QString& text) { OnBoxTextChanged(i, text); });
    }
    // Tab walks the boxes in question order, then the buttons, "发卷" last.
    QList<QWidget*> tabOrder;
    for (CMyEdit& edit : *m_boxes)
        tabOrder << &edit;
    tabOrder << m_handInButton << m_backButton << m_dealButton;
    ChainTabOrder(tabOrder);
    // Boxes are created after the buttons but must not cover the menu screen; the
    // countdown's area stands right beneath it, where a tick's paint looks past no box.
    m_menuScreen.raise();
    m_countdownArea->stackUnder(&m_menuScreen);
}

bool CVemoraView::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn && watched->isWidgetType())
        OnFocusChanged(static_cast<QWidget*>(watched));
    return QWidget::eventFilter(watched, e);
}

bool CVemoraView::Allowed(void (CVemoraView::*wanted)(bool*))
{
    bool go = true;
    Q_EMIT(this->*wanted)(&go);
    return go;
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
            UpdatePaper(box(static_cast<int>(index)).geometry());
        return true;
    }
    return QWidget::event(e);
}

void CVemoraView::RunGenerator(qintptr type)
{
    ExamType exam{};
    if (ExamTypeFromInt(type, &exam))
        DealExam(exam); // anything else is not a paper: nothing changes
}

void CVemoraView::DealExam(ExamType type)
{
    m_paperFromElsewhere = false;
    ResetPaper(true);
    BeginPaper(::DealPaper(type, m_random));
}

void CVemoraView::ShowPaper(const Paper& paper)
{
    ResetPaper(true);
    m_paperFromElsewhere = true;
    BeginPaper(paper);
}

void CVemoraView::BeginPaper(const Paper& paper)
{
    m_session.Begin(paper, m_settings.isTimer != 0 ? m_settings.timerMinutes : 0);
    int cursor = 0; // next unbound box; twenty questions of at most three never pass 60
    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        const Question& question = paper.questions[static_cast<std::size_t>(i)];
        for (int k = 0; k < question.boxCount; ++k) {
            const int index = cursor++;
            m_bound[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] = &box(index);
            m_placeOf[static_cast<std::size_t>(index)] = i * 3 + k;
        }
    }
    NameBoxes();
    FinishDeal();
    FocusFirstBox();
    Q_EMIT paperDealt();
}

void CVemoraView::OnBoxTextChanged(int index, const QString& text)
{
    const int place = m_placeOf[static_cast<std::size_t>(index)];
    if (place >= 0)
        m_session.SetTyped(place / 3, place % 3, text);
}

void CVemoraView::ResetPaper(bool showPaper)
{
    m_countdown.stop();
    m_menuScreen.setVisible(!showPaper);
    m_dealButton->setVisible(showPaper);
    m_handInButton->setVisible(showPaper);
    m_backButton->setVisible(showPaper);
    // Unbound first, so emptying the boxes writes nothing into the session.
    m_bound = {};
    m_placeOf.fill(-1);
    if (m_boxes != nullptr) {
        for (CMyEdit& edit : *m_boxes) {
            if (!edit.text().isEmpty()) // clearing an empty editor still lays it out again
                edit.clear();
            edit.hide();
        }
    }
    const bool correctionsWereShown = m_session.correctionsShown();
    m_session.PutAway();
    if (correctionsWereShown)
        UnmarkBoxes();
    Q_EMIT correctionsChanged();
}

void CVemoraView::FinishDeal()
{
    if (m_settings.autoSet == 1) {
        PickRandomBackground();
        LoadBackground();
    } else if (m_picture.HasPrepared()) {
        m_picture.DecodePrepared();
    }
    if (m_session.countdownRunning())
        m_countdown.start(1000, this);
    LayOutPaper();
    RepaintPaper();
}

void CVemoraView::NameBoxes()
{
    // A screen reader tells the boxes apart by question and place: "第3题 第1空". The
    // sixty names are made once; a box whose name stays is not touched.
    static const auto names = [] {
        std::array<std::array<QString, 3>, kQuestionsPerPaper> made;
        for (int i = 0; i < kQuestionsPerPaper; ++i)
            for (int k = 0; k < 3; ++k)
                made[std::size_t(i)][std::size_t(k)] =
                    QStringLiteral("第%1题 第%2空").arg(i + 1).arg(k + 1);
        return made;
    }();
    std::array<const QString*, kBoxCount> wanted{};
    for (std::size_t i = 0; i < m_bound.size(); ++i) {
        for (std::size_t k = 0; k < m_bound[i].size(); ++k) {
            if (m_bound[i][k] != nullptr)
                wanted[std::size_t(m_bound[i][k]->m_index)] = &names[i][k];
        }
    }
    static const QString unnamed;
    for (CMyEdit& edit : *m_boxes) {
        const QString* name = wanted[std::size_t(edit.m_index)];
        const QString& want = name != nullptr ? *name : unnamed;
        if (edit.accessibleName() != want)
            edit.setAccessibleName(want);
    }
}

void CVemoraView::FocusFirstBox()
{
    // The pupil can type at once, without reaching for the mouse.
    if (CMyEdit* first = m_bound.front().front())
        first->setFocus(Qt::OtherFocusReason);
}

void CVemoraView::PickRandomBackground()
{
    int index = m_settings.picIndex;
    while (index == m_settings.picIndex)
        index = m_random.Next() % 10;
    m_settings.picIndex = index;
}

QString CVemoraView::BackgroundPath() const
{
    return m_settings.picIndex < 0 ? QString() : BackgroundPicturePath(m_settings.picIndex);
}

void CVemoraView::LoadBackground()
{
    const QString path = BackgroundPath();
    if (path.isEmpty())
        m_picture.Free();
    else
        m_picture.LoadFromFile(path);
}

void CVemoraView::LayOutPaper()
{
    // Each line is shaped once per paper; each bound box goes over the blank that
    // replaces its "?".
    m_renderer.SetPaper(m_session.paper());
    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        for (int k = 0; k < 3; ++k) {
            CMyEdit* edit = answerBox(i, k);
            const QRect where = m_renderer.BoxRect(i, k);
            if (edit != nullptr && !where.isEmpty()) {
                edit->setGeometry(where);
                edit->show();
            }
        }
    }
}

void CVemoraView::DealPaper()
{
    // A paper dealt elsewhere (a practice paper) is dealt anew there.
    if (m_paperFromElsewhere) {
        Q_EMIT anotherPaperWanted();
        return;
    }
    DealExam(m_session.paper().type);
}

void CVemoraView::HandIn()
{
    const bool correctionsWereShown = m_session.correctionsShown();
    ShowHandIn(m_session.HandIn(), correctionsWereShown);
}

void CVemoraView::ShowHandIn(const ::HandIn& record, bool correctionsWereShown)
{
    m_countdown.stop();
    if (correctionsWereShown)
        UnmarkBoxes();
    Q_EMIT correctionsChanged();
    m_renderer.SetScore(record.marking.score, record.afterCorrections);
    RepaintPaper();
    Q_EMIT handedIn(record);
}

void CVemoraView::OnTimer(int id)
{
    if (id != IDT_COUNTDOWN)
        return;
    const bool correctionsWereShown = m_session.correctionsShown();
    const bool shownBefore = ShowsCountdown();
    const int secondsBefore = m_session.secondsLeft();
    if (const std::optional<::HandIn> record = m_session.Tick()) {
        ShowHandIn(*record, correctionsWereShown);
        AfxMessageBox(QStringLiteral("答题时间到了！"));
    }
    // Only the digits that change are painted again, over the paper kept beneath them.
    if (shownBefore && ShowsCountdown()) {
        const QRect changed =
            m_renderer.CountdownChange(m_kept.image(), secondsBefore, m_session.secondsLeft());
        if (!changed.isEmpty())
            UpdatePaper(changed);
    }
    // A second after the deal, or after a new size, the paper has stayed.
    if (m_letGo.isActive())
        LetGo();
}

void CVemoraView::timerEvent(QTimerEvent* e)
{
    if (e->timerId() == m_countdown.timerId())
        OnTimer(IDT_COUNTDOWN);
    else if (e->timerId() == m_letGo.timerId())
        LetGo();
    else
        QWidget::timerEvent(e);
}

void CVemoraView::BackToMenu()
{
    ResetPaper(false);
    Q_EMIT menuScreenShown();
}

void CVemoraView::ApplyBackground()
{
    if (m_settings.autoSet != 1)
        LoadBackground();
    RepaintPaper();
}

void CVemoraView::ShowCorrections(bool show)
{
    const bool wereShown = m_session.correctionsShown();
    const bool shown = m_session.ShowCorrections(show);
    if (shown && !wereShown) {
        for (const Correction& c : m_session.corrections())
            answerBox(c.slot, c.position)->SetMarkedWrong(true);
        m_explained = m_session.corrections().empty() ? -1 : m_session.corrections().front().slot;
        OnFocusChanged(focusWidget());
        RepaintPaper();
    } else if (!shown && wereShown) {
        UnmarkBoxes();
    }
    Q_EMIT correctionsChanged(); // also sets right a menu item that asked for the impossible
}

void CVemoraView::Explain(int slot)
{
    if (slot == m_explained || !m_session.correctionsShown() || !m_session.marking() ||
        !m_session.marking()->questionWrong[static_cast<std::size_t>(slot)])
        return;
    m_explained = slot;
    m_kept.Invalidate(PaperRenderer::kExplanationCard);
    UpdatePaper(PaperRenderer::kExplanationCard);
}

void CVemoraView::OnFocusChanged(QWidget* now)
{
    if (now == nullptr || !m_session.correctionsShown())
        return;
    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        for (const CMyEdit* bound : m_bound[static_cast<std::size_t>(i)]) {
            if (bound != nullptr && bound == now) {
                Explain(i);
                return;
            }
        }
    }
}

void CVemoraView::mouseMoveEvent(QMouseEvent* e)
{
    if (m_session.correctionsShown()) {
        for (int i = 0; i < kQuestionsPerPaper; ++i) {
            // The line's row, from its column's start to the next column's.
            const QRect row(SlotOrigin(i), QSize(400, 40));
            if (row.contains(e->position().toPoint())) {
                Explain(i);
                break;
            }
        }
    }
    QWidget::mouseMoveEvent(e);
}

void CVemoraView::UnmarkBoxes()
{
    if (m_boxes != nullptr) {
        for (CMyEdit& edit : *m_boxes) // also after a reset has unbound them
            edit.SetMarkedWrong(false);
    }
    RepaintPaper();
}

void CVemoraView::RepaintPaper()
{
    m_kept.InvalidateAll();
    UpdatePaper(rect());
}

void CVemoraView::UpdatePaper(const QRect& area)
{
    // An opaque child is not painted again with its parent, and the countdown's shows
    // the paper: its part goes to it, and an area all its own to it alone.
    if (!m_countdownArea->isHidden()) {
        const QRect own = m_countdownArea->geometry();
        if (area.intersects(own))
            m_countdownArea->update((area & own).translated(-own.topLeft()));
        if (own.contains(area))
            return;
    }
    update(area);
}

void CVemoraView::SetDrawnScaled(bool scaled)
{
    m_countdownArea->setVisible(!scaled);
    RepaintPaper();
}

void CVemoraView::paintEvent(QPaintEvent* e)
{
    OnPaint(e->region());
}

void CVemoraView::OnPaint(const QRegion& exposed)
{
    // The countdown's own child draws its digits, where nothing else of the view is
    // painted again each second.
    PaintArea(*this, exposed, m_countdownArea->isHidden());
}

void CVemoraView::PaintArea(QWidget& target, const QRegion& exposed, bool withCountdown)
{
    // The menu screen covers the view: nothing of the paper is drawn.
    if (m_menuScreen.isVisible())
        return;
    m_kept.Resize(size()); // nothing to do unless a resize went unseen
    const KeptImage::Renderer render = [this](QPainter& painter, const QRect& rc) {
        PaperRenderer::Show show = CurrentShow();
        show.countdownDigits = false; // the overlay
        m_renderer.Render(painter, rc, show);
    };
    const QPoint origin = &target == this ? QPoint() : target.pos();
    if (withCountdown) {
        m_kept.Paint(target, origin, exposed, render,
                     [this](QPainter& painter, const QImage& kept, const QRect& area) {
                         DrawCountdown(painter, kept, area);
                     });
    } else {
        m_kept.Paint(target, origin, exposed, render);
    }
    // A paper rendered anew while it is answered: what it no longer needs goes once it
    // has stayed so a moment (a window being resized renders again and again).
    if (m_kept.generation() != m_letGoFor && m_session.answering() && !m_kept.isStale()) {
        m_letGoFor = m_kept.generation();
        m_letGo.start(kLetGoAfterMs, this);
    }
}

void CVemoraView::LetGo()
{
    m_letGo.stop();
    if (!m_session.answering() || m_kept.isStale())
        return;
    // While the paper is answered (minutes, and nothing but the countdown changes) the
    // kept image holds all of the backdrop that is seen: its decoded pixels go, and a
    // render that needs them (a new size, the hand-in) decodes them again.
    m_picture.Release();
#ifdef __GLIBC__
    // The backdrop's megabytes lie amid the heap, where free() keeps them.
    malloc_trim(0);
#endif
}

void CVemoraView::DrawCountdown(QPainter& painter, const QImage& kept, const QRect& area) const
{
    const OverlayPieces& pieces = CountdownPieces();
    const auto draw = [this, &pieces, &area](QPainter& on) {
        m_renderer.DrawCountdownPieces(on, m_kept.image(), pieces, area);
    };
    // A tick's few glyphs: composed once over the paper, copied when they come back.
    if (kCountdownRect.contains(area) && !pieces.isEmpty()) {
        painter.drawImage(area.topLeft(), m_countdownTiles.Compose(m_kept, area, pieces, draw));
    } else {
        painter.drawImage(area.topLeft(), kept, area);
        draw(painter);
    }
}

QImage CVemoraView::PaperOnShow() const
{
    QImage shown = m_kept.image();
    if (!shown.isNull()) {
        QPainter painter(&shown);
        DrawCountdown(painter, m_kept.image(), shown.rect());
    }
    return shown;
}

bool CVemoraView::ShowsCountdown() const
{
    return m_settings.isTimer != 0 && !m_kept.image().isNull();
}

const OverlayPieces& CVemoraView::CountdownPieces() const
{
    static const OverlayPieces none;
    if (!ShowsCountdown())
        return none;
    return m_renderer.CountdownPieces(m_kept.image(), m_session.secondsLeft());
}

void CVemoraView::RenderPaper(QPainter& painter, const QRect& rc) const
{
    m_renderer.Render(painter, rc, CurrentShow());
}

PaperRenderer::Show CVemoraView::CurrentShow() const
{
    PaperRenderer::Show show;
    show.picture = &m_picture;
    if (!m_session.answering() && m_session.marking())
        show.marking = &*m_session.marking();
    show.corrections = m_session.correctionsShown();
    show.explained = m_explained;
    if (m_settings.isTimer != 0)
        show.secondsLeft = m_session.secondsLeft();
    return show;
}

void CVemoraView::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_kept.Resize(size());
    OnSize();
}

void CVemoraView::OnSize()
{
    m_menuScreen.setGeometry(0, 0, width(), height());
    m_menuScreen.update();
}

#pragma once

#include "exam/CDialogBack.h"
#include "exam/CMyEdit.h"
#include "paper/Backdrop.h"
#include "paper/CPicture.h"
#include "paper/PaperRenderer.h"
#include "questions/HandIn.h"
#include "questions/Paper.h"
#include "settings/AppSettings.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

// One question of the paper on show, bound to its answer boxes.
struct QuestionSlot
{
    QString text;                        // one "?" per bound box
    std::array<CMyEdit*, 3> answerBox{}; // bound boxes, a prefix of the three
    std::array<double, 3> answer{};      // expected value of each bound box
    bool isWrong = false;
    int answerCount = 1;
};

// The exam screen: the menu screen, the paper with its answer boxes, hand-in,
// marking and the answer-time countdown. It shows the paper and says what happened;
// the frame owns the commands around it.
class CVemoraView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kBoxCount = 60;
    static constexpr int IDC_ANSWER_BOX = 801200;
    static constexpr int IDT_COUNTDOWN = 1000;
    // The form is 500 x 375 dialog units of a 12-point "宋体".
    static constexpr QSize kFormSize{1000, 750};
    static constexpr QRect kCountdownRect = PaperRenderer::kCountdownRect;

    // The settings are read, and the rotating background's pick is kept in picIndex.
    explicit CVemoraView(AppSettings& settings, QWidget* parent = nullptr);
    ~CVemoraView() override;

    // Window creation: the menu screen, shown.
    void OnCreate();
    // Seeds the random source and picks the first background; run again by a new
    // document, it does nothing more.
    void OnInitialUpdate();

    // The five paper generators.
    void OnExamCurrency() { DealExam(ExamType::Currency); }
    void OnExamLength() { DealExam(ExamType::Length); }
    void OnExamArea() { DealExam(ExamType::Area); }
    void OnExamVolume() { DealExam(ExamType::Volume); }
    void OnExamWeight() { DealExam(ExamType::Weight); }
    // Shows a paper dealt elsewhere (a practice paper) exactly as a dealt one.
    void ShowPaper(const Paper& paper);

    void ResetPaper(bool showPaper);
    void FinishDeal();

    // Commands of the buttons.
    void DealPaper();
    void HandIn();
    void BackToMenu();

    // The background setting changed: a fixed choice shows at once, a rotating one from
    // the next paper.
    void ApplyBackground();
    // Draws the whole paper anew.
    void RepaintPaper();

    // The countdown's tick, once a second while it runs.
    void OnTimer(int id);

    // The whole paper as OnPaint draws it, rc being the client rectangle.
    void RenderPaper(QPainter& painter, const QRect& rc) const;

    // The corrections of the last hand-in: each wrong box underlined in red with its
    // right value in green below it. Available from a hand-in until the next deal or
    // the menu screen; a new hand-in hides them again.
    void ShowCorrections(bool show);
    bool correctionsAvailable() const { return m_correctionsAvailable; }
    bool correctionsShown() const { return m_correctionsShown; }
    const std::vector<Correction>& corrections() const;

    // The paper as last rendered, kept between paints.
    const KeptImage& keptPaper() const { return m_kept; }

    // The paper on show, what is typed in its boxes, and its last marking.
    bool paperOnShow() const { return m_paperDealt && !m_menuScreen.isVisible(); }
    const Paper& paper() const { return m_paper; }
    TypedAnswers typedAnswers() const;
    const std::optional<Marking>& marking() const { return m_marking; }
    const PaperRenderer& renderer() const { return m_renderer; }

    // State that the painting, the marking and the tests read.
    ExamType examType() const { return m_paper.type; }
    QString title() const { return m_paperDealt ? m_paper.title() : QString(); }
    int score() const { return m_marking ? m_marking->score : 0; }
    bool answering() const { return m_answering; }
    int secondsLeft() const { return m_secondsLeft; }
    bool isCountdownRunning() const { return m_countdown.isActive(); }
    const QuestionSlot& slot(int i) const { return m_slots.at(static_cast<std::size_t>(i)); }
    // The sixty boxes are made once, when a box is first asked for (the first paper
    // dealt), so start-up does not wait for them.
    CMyEdit& box(int i)
    {
        CreateBoxes();
        return m_boxes->at(static_cast<std::size_t>(i));
    }
    bool boxesCreated() const { return m_boxes != nullptr; }
    CDialogBack& menuScreen() { return m_menuScreen; }
    const CPicture& picture() const { return m_picture; }
    QPushButton* dealButton() const { return m_dealButton; }
    QPushButton* handInButton() const { return m_handInButton; }
    QPushButton* backButton() const { return m_backButton; }

Q_SIGNALS:
    // Whether the corrections are available or shown has (perhaps) changed.
    void correctionsChanged();
    // A paper was dealt and is on show.
    void paperDealt();
    // The menu screen covers the paper again.
    void menuScreenShown();
    // A paper was handed in and marked: once per hand-in, after the marks show.
    void handedIn(const ::HandIn& record);
    // "发卷" on a paper shown with ShowPaper: whoever dealt it deals the next one.
    void anotherPaperWanted();

protected:
    bool event(QEvent* e) override; // plays the part of the window procedure
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    void CreateBoxes();
    void DealExam(ExamType type);
    void RunGenerator(qintptr type);
    void BindPaper();
    void PickRandomBackground();
    QString BackgroundPath() const;
    void LoadBackground();
    void LayOutPaper();
    void OnPaint(const QRegion& exposed);
    void OnSize();
    void NameBoxes();
    void FocusFirstBox();
    void ForgetCorrections();
    void HideCorrections();
    CMyEdit* BoxOf(const Correction& c) const;

    AppSettings& m_settings;
    std::unique_ptr<std::array<CMyEdit, kBoxCount>> m_boxes;
    std::array<QuestionSlot, kQuestionsPerPaper> m_slots;
    Paper m_paper;
    bool m_paperDealt = false;
    bool m_paperFromElsewhere = false; // shown with ShowPaper
    std::optional<Marking> m_marking;
    PaperRenderer m_renderer;
    int m_secondsLeft = 0;
    bool m_answering = true;
    CDialogBack m_menuScreen;
    CPicture m_picture;
    KeptImage m_kept;

    QPushButton* m_dealButton = nullptr;
    QPushButton* m_handInButton = nullptr;
    QPushButton* m_backButton = nullptr;
    QBasicTimer m_countdown;
    bool m_seeded = false;
    bool m_correctionsAvailable = false;
    bool m_correctionsShown = false;
    // For the record of each hand-in.
    QElapsedTimer m_sinceDeal;
    bool m_countdownOnThisPaper = false;
    bool m_correctionsSeenOnThisPaper = false;
    int m_handInsOfThisPaper = 0;
};

#pragma once

#include "exam/CDialogBack.h"
#include "exam/CMyEdit.h"
#include "paper/Backdrop.h"
#include "paper/CPicture.h"
#include "paper/PaperRenderer.h"
#include "questions/ExamSession.h"
#include "settings/AppSettings.h"

#include <QBasicTimer>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

// The exam screen: the menu screen, and the paper of an exam session with its answer
// boxes. It shows the session, writes what is typed into it and says what happened;
// hand-in, marking, countdown and corrections are the session's, the commands around
// them the frame's.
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
    // Seeds the program's random source and picks the first background; run again by a
    // new document, it does nothing more.
    void OnInitialUpdate();

    // Deals a paper of the kind from the program's random source and shows it.
    void DealExam(ExamType type);
    // Shows a paper dealt elsewhere (a practice paper) exactly as a dealt one.
    void ShowPaper(const Paper& paper);

    // Commands of the buttons.
    void DealPaper();
    void HandIn();
    void BackToMenu();

    // The background setting changed: a fixed choice shows at once, a rotating one from
    // the next paper.
    void ApplyBackground();
    // Draws the whole paper anew.
    void RepaintPaper();
    // Drawn through a scaled host (a graphics view): the countdown is then drawn with
    // the rest of the paper, since a child's edges, scaled apart from its parent's,
    // would show a seam.
    void SetDrawnScaled(bool scaled);

    // The countdown's tick, once a second while it runs.
    void OnTimer(int id);

    // The whole paper as OnPaint draws it, rc being the client rectangle.
    void RenderPaper(QPainter& painter, const QRect& rc) const;

    // Shows or hides the corrections of the last hand-in: each wrong box underlined in
    // red with its right value in green below it.
    void ShowCorrections(bool show);

    // The paper being answered, what is typed, its marking and countdown.
    const ExamSession& session() const { return m_session; }
    // The wrong question whose explanation shows while the corrections are shown: the
    // first, then the one whose box has the focus or whose line is under the mouse.
    int explainedQuestion() const { return m_session.correctionsShown() ? m_explained : -1; }
    // Whether the session's paper is on show (not covered by the menu screen).
    bool paperOnShow() const { return m_session.hasPaper() && !m_menuScreen.isVisible(); }

    // The paper as last rendered, kept between paints.
    const KeptImage& keptPaper() const { return m_kept; }
    // The paper as it is on show, without the child windows: the kept image with the
    // countdown's digits over it.
    QImage PaperOnShow() const;
    const PaperRenderer& renderer() const { return m_renderer; }

    // The box bound to a question's box (0 to 2), or none.
    CMyEdit* answerBox(int question, int box) const
    {
        return m_bound[static_cast<std::size_t>(question)][static_cast<std::size_t>(box)];
    }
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
    // A button is about to put the paper away ("发卷", "返回主界面") or hand it in:
    // whoever owns the commands may ask first, and clears *go to keep the paper as it
    // is. With nobody listening the button goes ahead.
    void dropWanted(bool* go);
    void handInWanted(bool* go);

protected:
    bool event(QEvent* e) override; // plays the part of the window procedure
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    void CreateBoxes();
    bool Allowed(void (CVemoraView::*wanted)(bool*));
    void RunGenerator(qintptr type);
    void ResetPaper(bool showPaper);
    void BeginPaper(const Paper& paper);
    void FinishDeal();
    void ShowHandIn(const ::HandIn& record, bool correctionsWereShown);
    void OnBoxTextChanged(int index, const QString& text);
    void PickRandomBackground();
    QString BackgroundPath() const;
    void LoadBackground();
    void LayOutPaper();
    // Paints again what the view shows of the paper in the area, on itself and on the
    // countdown's child.
    void UpdatePaper(const QRect& area);
    void OnPaint(const QRegion& exposed);
    // What the view shows of the exposed area (in its coordinates) on itself or on a
    // child, the countdown's digits over it or not.
    void PaintArea(QWidget& target, const QRegion& exposed, bool withCountdown);
    PaperRenderer::Show CurrentShow() const;
    // The countdown's glyphs over the kept paper; none without the time limit.
    bool ShowsCountdown() const;
    const OverlayPieces& CountdownPieces() const;
    // The area of the kept image with the countdown's digits over it.
    void DrawCountdown(QPainter& painter, const QImage& kept, const QRect& area) const;
    // What a paper on show no longer needs goes from the process.
    void LetGo();
    void OnSize();
    void NameBoxes();
    void FocusFirstBox();
    void UnmarkBoxes();
    void Explain(int slot);
    void OnFocusChanged(QWidget* now);

    AppSettings& m_settings;
    CrtRandom& m_random; // the program's one source: papers and backgrounds in turn
    ExamSession m_session;
    std::unique_ptr<std::array<CMyEdit, kBoxCount>> m_boxes;
    // The boxes bound to each question's "?" marks, and each box's place (question × 3
    // + box, or -1 while unbound).
    std::array<std::array<CMyEdit*, 3>, kQuestionsPerPaper> m_bound{};
    std::array<int, kBoxCount> m_placeOf{};
    bool m_paperFromElsewhere = false; // shown with ShowPaper
    PaperRenderer m_renderer;
    CDialogBack m_menuScreen;
    CPicture m_picture;
    KeptImage m_kept;
    mutable OverlayTiles m_countdownTiles;
    class CountdownArea;
    CountdownArea* m_countdownArea = nullptr; // a child, the view's for its life

    QPushButton* m_dealButton = nullptr;
    QPushButton* m_handInButton = nullptr;
    QPushButton* m_backButton = nullptr;
    QBasicTimer m_countdown;
    bool m_seeded = false;
    int m_explained = -1; // the wrong question the corrections' card explains
    // Started by a render while the paper is answered; LetGo when it fires or at the
    // next tick, whichever comes first.
    QBasicTimer m_letGo;
    static constexpr int kLetGoAfterMs = 2000;
    quint64 m_letGoFor = 0; // the kept image's generation it was started for
};

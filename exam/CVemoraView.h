#pragma once

#include "Backdrop.h"
#include "CDialogBack.h"
#include "CHelpWindow.h"
#include "CMyEdit.h"
#include "CPicture.h"
#include "Corrections.h"
#include "PaperLayout.h"
#include "Question.h"

#include <QBasicTimer>
#include <QFont>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

// One question of the paper on show.
struct QuestionSlot
{
    QString text;                           // one "?" per bound box
    std::array<CMyEdit*, 3> answerBox{};    // bound boxes, a prefix of the three
    std::array<double, 3> answer{};         // expected value of each bound box
    int isWrong = 0;
    int answerCount = 1;
};

// The exam screen: the menu screen, the paper with its answer boxes, hand-in,
// marking and the answer-time countdown.
class CVemoraView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kBoxCount = 60;
    static constexpr int IDC_ANSWER_BOX = 801200;
    static constexpr int IDT_COUNTDOWN = 1000;
    // The form is 500 x 375 dialog units of a 12-point "宋体" (2 px per unit).
    static constexpr QSize kFormSize{1000, 750};
    // The countdown's text; a tick repaints this and nothing else.
    static constexpr QRect kCountdownRect{QPoint(100, 10), QPoint(199, 39)};

    explicit CVemoraView(QWidget* parent = nullptr);
    ~CVemoraView() override;

    // Window creation: fonts and the menu screen, shown.
    void OnCreate();
    // Fits the frame, seeds the random source and picks the first background; run
    // again by a new document, it does only the fitting.
    void OnInitialUpdate();

    // The five paper generators.
    void OnExamCurrency() { DealExam(Currency); }
    void OnExamLength() { DealExam(Length); }
    void OnExamArea() { DealExam(Area); }
    void OnExamVolume() { DealExam(Volume); }
    void OnExamWeight() { DealExam(Weight); }

    void ResetPaper(bool showPaper);
    void FinishDeal();

    // Commands of the buttons and the menus.
    void DealPaper();
    void HandIn();
    void BackToMenu();
    void ShowHelp();
    void SetTimeLimit();
    void SetBackground();

    // The countdown's tick, once a second while it runs.
    void OnTimer(int id);

    // The whole paper as OnPaint draws it, rc being the client rectangle. When the
    // painter is clipped, parts that lie wholly outside the clip are skipped.
    void RenderPaper(QPainter& painter, const QRect& rc) const;

    // Every change that touches more than the countdown's corner ends here, so the whole
    // paper is drawn anew.
    void RepaintPaper();

    // The corrections of the last hand-in: each wrong box underlined in red with its
    // right value in green below it. Available from a hand-in until the next deal or
    // the menu screen; a new hand-in hides them again.
    void ShowCorrections(bool show);
    bool correctionsAvailable() const { return m_correctionsAvailable; }
    bool correctionsShown() const { return m_correctionsShown; }
    const std::vector<Correction>& corrections() const { return m_corrections; }

    // The paper as last rendered, kept between paints.
    const KeptImage& keptPaper() const { return m_paper; }

    // State that the painting, the marking and the tests read.
    int examType() const { return m_examType; }
    const QString& title() const { return m_title; }
    int score() const { return m_score; }
    bool answering() const { return m_answering != 0; }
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
    CHelpWindow* helpWindow() const { return m_helpWindow; } // the built-in help, while open

Q_SIGNALS:
    // Whether the corrections are available or shown has (perhaps) changed.
    void correctionsChanged();

protected:
    bool event(QEvent* e) override; // plays the part of the window procedure
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    void CreateBoxes();
    void DealExam(ExamType type);
    void RunGenerator(qintptr type);
    void PickRandomBackground();
    void LoadBackground();
    void LayOutPaper();
    void LayOutMarks();
    void OnPaint(const QRegion& exposed);
    const QRect& CountdownLabelBounds(const QFont& font) const;
    void OnSize();
    void NameBoxes();
    void FocusFirstBox();
    void RecordCorrections();
    void ForgetCorrections();
    void HideCorrections();
    CMyEdit* BoxOf(const Correction& c) const;
    void RenderCorrections(QPainter& painter) const;

    std::unique_ptr<std::array<CMyEdit, kBoxCount>> m_boxes;
    std::array<QuestionSlot, kQuestionsPerPaper> m_slots;
    std::array<std::unique_ptr<PaperLine>, kQuestionsPerPaper> m_lines; // laid out per paper
    std::unique_ptr<PaperLine> m_titleLine;
    std::array<std::unique_ptr<PaperLine>, 3> m_markLines; // sentence, label, score
    int m_examType = Currency;
    int m_score = 0;
    int m_secondsLeft = 0;
    int m_answering = 1;
    QFont m_titleFont;
    QFont m_labelFont;
    QFont m_scoreFont;
    QFont m_questionFont;
    QString m_title;
    CDialogBack m_menuScreen;
    CPicture m_picture;
    KeptImage m_paper;
    // Where the countdown's label inks with the font last used: measured once, so a
    // tick can leave the label alone without shaping it.
    struct MeasuredLabel
    {
        QFont font;
        QRect bounds;
        bool measured = false;
    };
    mutable MeasuredLabel m_countdownLabel;

    QPushButton* m_dealButton = nullptr;
    QPushButton* m_handInButton = nullptr;
    QPushButton* m_backButton = nullptr;
    QBasicTimer m_countdown;
    bool m_seeded = false;
    std::vector<Correction> m_corrections;
    bool m_correctionsAvailable = false;
    bool m_correctionsShown = false;
    QPointer<CHelpWindow> m_helpWindow;
};

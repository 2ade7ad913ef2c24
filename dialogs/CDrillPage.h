#pragma once

#include "drill/DrillKinds.h"
#include "drill/DrillSession.h"
#include "platform/CrtRandom.h"

#include <QDialog>
#include <QTimer>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

// "口算练习": mental arithmetic on screen. The pupil picks how many questions and how long,
// answers them one at a time (Enter goes on, "上一题" back), and hands in, or the time
// runs out; the page marks them like a paper: the score, a word of encouragement, every
// question with the wrong ones in red beside their right answers. Closing it mid-way asks
// before the typed answers go. A hand-in from the history opens on its marking alone.
class CDrillPage final : public QDialog
{
    Q_OBJECT

public:
    static constexpr std::array<int, 3> kQuestionCounts{20, 50, 100};
    static constexpr std::array<int, 7> kMinutesOffered{0, 2, 3, 5, 10, 15, 20}; // 0: none

    // The questions come from the range and kinds (summary names them) through a random
    // sequence of the drill's own; the limit first offered is defaultMinutes (0: none).
    CDrillPage(int range, const DrillKindSet& kinds, const QString& summary, int defaultMinutes,
               unsigned int seed, QWidget* parent = nullptr);
    // A kept hand-in, shown marked, nothing to answer.
    CDrillPage(const DrillHandIn& stored, QWidget* parent = nullptr);

    enum class Stage
    {
        Choose,
        Answer,
        Marked
    };
    Stage stage() const;

    // Deals the questions chosen and shows the first; false, after a box saying why,
    // when the kinds give none within the range.
    bool Start();
    // The question on show (its boxes kept first), 0 to count - 1.
    void ShowQuestion(int index);
    int current() const { return m_current; }
    // What Enter in the last box of a question does: the next question, or at the last
    // one the hand-in.
    void Next();
    // Hands in after asking about questions still empty (no to keep answering); true once
    // handed in.
    bool AskHandIn();
    // One second of the countdown; its timer calls it.
    void Tick();

    const DrillSession& session() const { return m_session; }
    // The marking on show: the last hand-in, or the one kept.
    const DrillHandIn& marked() const { return m_marked; }

    QComboBox* countBox() const { return m_count; }
    QComboBox* minutesBox() const { return m_minutes; }
    QPushButton* startButton() const { return m_start; }
    QLabel* progressLabel() const { return m_progress; }
    QLabel* timeLabel() const { return m_time; }
    QLabel* questionLabel() const { return m_question; }
    QLineEdit* answerBox() const { return m_answer; }
    QLineEdit* remainderBox() const { return m_remainder; }
    QPushButton* previousButton() const { return m_previous; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* handInButton() const { return m_handIn; }
    QLabel* scoreLabel() const { return m_score; }
    QLabel* encouragementLabel() const { return m_encouragement; }
    QLabel* resultLine() const { return m_resultLine; }
    // Every question as marked, in order; a wrong one in red with its right answer.
    QListWidget* resultList() const { return m_results; }
    QPushButton* againButton() const { return m_again; }

    // The text of a marked question's line: "3. 17 ÷ 5 = 3……2 ✓", or with "应为" and the
    // right answer for a wrong one.
    static QString ResultText(int number, const DrillAnswer& answer);

Q_SIGNALS:
    // A hand-in, by the pupil or the countdown, marked; for the history to keep.
    void handedIn(const DrillHandIn& handIn);

protected:
    void reject() override;

private:
    void FitSize();
    QWidget* BuildChoose(const QString& summary, int defaultMinutes);
    QWidget* BuildAnswer();
    QWidget* BuildMarked(bool withAgain);
    void KeepTyped();
    void ShowTime();
    void FinishHandIn(const DrillHandIn& handIn);
    void ShowMarked(const DrillHandIn& handIn, bool timeUp);

    int m_range = 20;
    DrillKindSet m_kinds{};
    CrtRandom m_random;
    DrillSession m_session;
    DrillHandIn m_marked;
    int m_current = 0;
    QTimer m_countdown;

    QStackedWidget* m_stages = nullptr;
    QWidget* m_choosePage = nullptr;
    QWidget* m_answerPage = nullptr;
    QWidget* m_markedPage = nullptr;
    QComboBox* m_count = nullptr;
    QComboBox* m_minutes = nullptr;
    QPushButton* m_start = nullptr;
    QLabel* m_progress = nullptr;
    QLabel* m_time = nullptr;
    QLabel* m_question = nullptr;
    QLineEdit* m_answer = nullptr;
    QLabel* m_dots = nullptr;
    QLineEdit* m_remainder = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_handIn = nullptr;
    QLabel* m_score = nullptr;
    QLabel* m_encouragement = nullptr;
    QLabel* m_resultLine = nullptr;
    QListWidget* m_results = nullptr;
    QPushButton* m_again = nullptr;
};

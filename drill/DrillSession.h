#pragma once

#include "drill/DrillCard.h"
#include "questions/DrillHandIn.h"

#include <QElapsedTimer>
#include <QString>

#include <optional>
#include <vector>

// What a box holds as a whole number: blanks around it left out, full-width digits read
// as digits (an input method may type them); none for an empty box or anything else.
std::optional<int> DrillNumberOf(const QString& typed);

// One question marked against its boxes: a box is right when it holds the right number.
DrillAnswer MarkDrillQuestion(const DrillQuestion& question, const QString& typed,
                              const QString& typedRemainder);

// Right questions out of count as a score out of 100, rounded: 5 a question of 20.
int DrillScore(int right, int count);

// A "口算练习" being answered: its questions, what is typed for each, the countdown, and
// the marking once handed in. The page writes the typed text into it and shows it; the
// history keeps the hand-in it returns.
class DrillSession
{
public:
    // Answering starts: nothing typed, nothing marked. A limit of more minutes than zero
    // starts a countdown from it.
    void Begin(std::vector<DrillQuestion> questions, int range, int timeLimitMinutes);

    int count() const { return static_cast<int>(m_questions.size()); }
    const DrillQuestion& question(int index) const;
    // The boxes of question index (the remainder's only where one is asked). Nothing is
    // written once handed in.
    void SetTyped(int index, const QString& answer, const QString& remainder = QString());
    const QString& typed(int index) const;
    const QString& typedRemainder(int index) const;
    // Whether every box of the question holds more than blanks.
    bool answered(int index) const;
    int unansweredCount() const;
    bool anythingTyped() const;

    bool answering() const { return m_answering; }
    // Marks every question, stops the countdown, and returns the record of the hand-in.
    DrillHandIn HandIn();
    // The marked hand-in, once there is one.
    const std::optional<DrillHandIn>& result() const { return m_result; }

    // One second of the countdown. The second that reaches zero hands in and returns that
    // record; any other tick returns nothing.
    std::optional<DrillHandIn> Tick();
    bool countdownRunning() const { return m_countdownRunning; }
    int secondsLeft() const { return m_secondsLeft; }
    int timeLimitMinutes() const { return m_timeLimitMinutes; }
    // The hand-in came from the countdown reaching zero.
    bool timeUp() const { return m_timeUp; }

private:
    std::vector<DrillQuestion> m_questions;
    std::vector<QString> m_typed;
    std::vector<QString> m_typedRemainder;
    int m_range = 20;
    bool m_answering = false;
    std::optional<DrillHandIn> m_result;
    bool m_countdownRunning = false;
    bool m_timeUp = false;
    int m_timeLimitMinutes = 0;
    int m_secondsLeft = 0;
    QElapsedTimer m_sinceBegin;
};

#pragma once

#include "questions/HandIn.h"
#include "questions/Paper.h"

#include <QElapsedTimer>
#include <QString>

#include <optional>
#include <vector>

// A paper being answered: the paper, what is typed in each of its boxes, its marking
// once handed in, the countdown, how often it was handed in and whether its
// corrections were shown. Whoever shows it writes the typed text into it; printing,
// the history and the corrections read it from here.
class ExamSession
{
public:
    // Answering starts on a new paper: nothing typed, no marking, the corrections
    // forgotten, the hand-ins counted from one. A limit of more minutes than zero starts
    // a countdown from it; otherwise none runs and the seconds left stay as they were.
    void Begin(const Paper& paper, int timeLimitMinutes);
    // The paper is put away (the menu screen): nothing typed, no marking, no corrections,
    // no countdown.
    // The paper itself is kept, so "发卷" deals the same kind again.
    void PutAway();

    bool hasPaper() const { return m_hasPaper; }
    const Paper& paper() const { return m_paper; }
    QString title() const { return m_hasPaper ? m_paper.title() : QString(); }

    // The text of a box: question 0 to 19, box 0 to 2 in the order of its "?" marks.
    void SetTyped(int question, int box, const QString& text);
    const TypedAnswers& typed() const { return m_typed; }
    // Whether any box of the paper holds more than blanks.
    bool anythingTyped() const;
    // The paper's boxes that hold nothing but blanks.
    int emptyBoxes() const;

    // Marks what is typed, stops the countdown and hides the corrections, and returns the
    // record of this hand-in.
    ::HandIn HandIn();
    bool answering() const { return m_answering; }
    // The marking of the last hand-in of this paper.
    const std::optional<Marking>& marking() const { return m_marking; }
    int score() const { return m_marking ? m_marking->score : 0; }
    int handIns() const { return m_handIns; }

    // One second of the countdown. The second that reaches zero hands the paper in and
    // returns that hand-in's record; any other tick returns nothing.
    std::optional<::HandIn> Tick();
    bool countdownRunning() const { return m_countdownRunning; }
    int secondsLeft() const { return m_secondsLeft; }

    // The corrections of the last hand-in: available from a hand-in until the next paper
    // or the menu screen; shown only on request, and a new hand-in hides them again.
    // Returns whether they are shown now.
    bool ShowCorrections(bool show);
    bool correctionsAvailable() const { return m_marking.has_value(); }
    bool correctionsShown() const { return m_correctionsShown; }
    const std::vector<Correction>& corrections() const;

private:
    Paper m_paper;
    bool m_hasPaper = false;
    TypedAnswers m_typed;
    std::optional<Marking> m_marking;
    bool m_answering = true;
    int m_handIns = 0;
    bool m_correctionsShown = false;
    bool m_correctionsSeen = false; // on this paper, for the record of each hand-in
    bool m_countdownRunning = false;
    bool m_countdownOnThisPaper = false;
    int m_timeLimitMinutes = 0;
    int m_secondsLeft = 0;
    QElapsedTimer m_sinceBegin;
};

#pragma once

#include "questions/Paper.h"

#include <QDateTime>
#include <QString>

// One hand-in, from the keyboard to the history: the paper, what was typed, its marking
// and how it was answered. The same record is shown, kept and printed.
struct HandIn
{
    QString pupil; // set by whoever keeps it
    QDateTime when;
    Paper paper;
    TypedAnswers typed;
    Marking marking;
    qint64 secondsUsed = 0;   // from the deal to this hand-in
    bool timeLimitOn = false; // the countdown ran on this paper
    int timeLimitMinutes = 0;
    bool afterCorrections = false; // the corrections had been shown on this paper
    int handInNumber = 1;          // 1: the paper's score; later ones are corrections of it
};

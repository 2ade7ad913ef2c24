#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// One question of a "口算练习" as it was answered: plain values, so the history keeps and
// shows it without knowing how the drill's questions are made.
struct DrillAnswer
{
    int kind = 0;                 // the drill's kind, in the order of the settings' switches
    QString question;             // "17 ÷ 5 ="
    int answer = 0;               // the quotient, for a division with remainder
    std::optional<int> remainder; // only a division with remainder asks for one
    QString typed;                // the answer box as the pupil left it
    QString typedRemainder;       // the remainder box
    bool answerRight = false;
    bool remainderRight = false; // false where no remainder is asked

    // Every box the question asks for is right.
    bool right() const { return answerRight && (!remainder || remainderRight); }
    // "3……2", or "83".
    QString answerText() const
    {
        return remainder
                   ? QString::number(answer) + QStringLiteral("……") + QString::number(*remainder)
                   : QString::number(answer);
    }

    friend bool operator==(const DrillAnswer&, const DrillAnswer&) = default;
};

// One hand-in of a "口算练习", from the page to the history: the same record is shown
// marked, kept, and shown again from the history.
struct DrillHandIn
{
    QString pupil; // set by whoever keeps it
    QDateTime when;
    int range = 20; // every number within it
    std::vector<DrillAnswer> answers;
    int score = 0; // out of 100
    qint64 secondsUsed = 0;
    bool timeLimitOn = false;
    int timeLimitMinutes = 0;

    friend bool operator==(const DrillHandIn&, const DrillHandIn&) = default;
};

// The title the history names these hand-ins by.
inline QString DrillPaperTitle()
{
    return QStringLiteral("口算练习");
}

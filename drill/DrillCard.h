#pragma once

#include "drill/DrillKinds.h"

#include <QString>

#include <vector>

class CrtRandom;

enum class DrillOp : char16_t
{
    Add = u'+',
    Subtract = u'−',
    Multiply = u'×',
    Divide = u'÷'
};

// One mental-arithmetic question: two or three numbers and the operations between them,
// worked from left to right (a two-step question always multiplies or divides first).
struct DrillQuestion
{
    DrillKind kind = DrillKind::AddNoCarry;
    std::vector<int> numbers;
    std::vector<DrillOp> ops; // one fewer than numbers
    int answer = 0;
    int remainder = 0; // only a division with remainder has one

    // Whether the answer is a quotient and a remainder: two boxes on screen.
    bool asksRemainder() const { return kind == DrillKind::DivideRemainder; }

    QString text() const;       // "38 + 45 ="
    QString answerText() const; // "83", or "4……2" for a division with remainder
    QString withAnswer() const; // "38 + 45 = 83"

    friend bool operator==(const DrillQuestion&, const DrillQuestion&) = default;
};

// One card's questions from the kinds switched on, each kind equally often while it has
// new questions; every number, the answer and a two-step question's middle result
// included, from 0 to range; no question twice. A kind with no new question left within
// the range drops out, so the card is shorter than count when the kinds on hold fewer.
std::vector<DrillQuestion> DealDrillCard(CrtRandom& random, int range, const DrillKindSet& kinds,
                                         int count);

// Several cards from one sequence, each without a repeat of its own.
std::vector<std::vector<DrillQuestion>>
DealDrillCards(CrtRandom& random, int range, const DrillKindSet& kinds, int cards, int count);

// Whether adding a and b carries in some column; whether a - b borrows in some column.
bool AdditionCarries(int a, int b);
bool SubtractionBorrows(int a, int b);

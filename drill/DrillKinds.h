#pragma once

#include <array>

// The thirteen kinds of mental-arithmetic question, in the order of the settings'
// switches t0 .. t12, and the number ranges a card is drawn within.

constexpr int kDrillKindCount = 13;

enum class DrillKind : int
{
    AddNoCarry = 0,           // 不进位加法: no column sums to ten or more
    AddCarry = 1,             // 进位加法: at least one column carries
    SubtractNoBorrow = 2,     // 不退位减法
    SubtractBorrow = 3,       // 退位减法: at least one column borrows
    AddThree = 4,             // 连加
    SubtractThree = 5,        // 连减
    AddSubtractMixed = 6,     // 加减混合
    TimesTable = 7,           // 表内乘法: both factors 1 to 9
    DivideExact = 8,          // 表内除法: divisor 2 to 9, quotient 1 to 9, no remainder
    DivideRemainder = 9,      // 有余数的除法: divisor 2 to 9, quotient 1 to 9
    MultiplyAddSubtract = 10, // 乘加、乘减
    DivideAddSubtract = 11,   // 除加、除减
    MultiplyOneDigit = 12     // 多位数乘一位数
};

struct DrillKindRow
{
    DrillKind kind;
    const char16_t* name;    // the dialog's switch and the help's list
    const char16_t* example; // one question of the kind, within 100
};

const std::array<DrillKindRow, kDrillKindCount>& DrillKinds();

// The ranges offered: every number on a card, the answer included, lies within it.
constexpr std::array<int, 4> kDrillRanges{10, 20, 100, 1000};

// The range a stored value stands for: held within the smallest and largest offered.
int DrillRangeOf(int stored);

// Which kinds the settings switch on: a switch is on when it holds 1.
using DrillKindSet = std::array<bool, kDrillKindCount>;
DrillKindSet DrillKindsOn(const std::array<int, kDrillKindCount>& switches);

/*
 * Keeps the table of question kinds and turns stored settings into a range and a set of flags.
 * Table row, enum value and switch position share one index, so their orders must change together.
 */
#include "drill/DrillKinds.h"

#include <algorithm>

const std::array<DrillKindRow, kDrillKindCount>& DrillKinds()
{
    static const std::array<DrillKindRow, kDrillKindCount> kinds{{
        {DrillKind::AddNoCarry, u"不进位加法", u"32 + 45"},
        {DrillKind::AddCarry, u"进位加法", u"38 + 45"},
        {DrillKind::SubtractNoBorrow, u"不退位减法", u"76 − 34"},
        {DrillKind::SubtractBorrow, u"退位减法", u"72 − 38"},
        {DrillKind::AddThree, u"连加", u"12 + 25 + 30"},
        {DrillKind::SubtractThree, u"连减", u"90 − 25 − 18"},
        {DrillKind::AddSubtractMixed, u"加减混合", u"45 + 28 − 30"},
        {DrillKind::TimesTable, u"表内乘法", u"7 × 8"},
        {DrillKind::DivideExact, u"表内除法", u"56 ÷ 7"},
        {DrillKind::DivideRemainder, u"有余数的除法", u"30 ÷ 7"},
        {DrillKind::MultiplyAddSubtract, u"乘加、乘减", u"6 × 7 + 9"},
        {DrillKind::DivideAddSubtract, u"除加、除减", u"42 ÷ 6 − 5"},
        {DrillKind::MultiplyOneDigit, u"多位数乘一位数", u"23 × 4"},
    }};
    return kinds;
}

int DrillRangeOf(int stored)
{
    // A value between two offered ranges passes unchanged: 50 stays 50, while 0 becomes 10 and
    // 5000 becomes 1000. The limits hold only while kDrillRanges is ascending.
    return std::clamp(stored, kDrillRanges.front(), kDrillRanges.back());
}

DrillKindSet DrillKindsOn(const std::array<int, kDrillKindCount>& switches)
{
    DrillKindSet on{};
    for (std::size_t i = 0; i < on.size(); ++i)
        on[i] = switches[i] == 1;
    return on;
}

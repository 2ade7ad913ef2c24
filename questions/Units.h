#pragma once

#include <QString>

#include <span>

// The families of units the papers convert within.
enum class UnitFamily : int
{
    Money,
    Length,
    Area,
    Volume,
    Weight
};

// Every unit a question names. The table in Units.cpp gives each its family and its
// size; nothing else writes a rate.
enum class Unit : int
{
    Yuan,
    Jiao,
    Fen,
    Kilometre,
    Metre,
    Decimetre,
    Centimetre,
    SquareKilometre,
    Hectare,
    SquareMetre,
    SquareDecimetre,
    SquareCentimetre,
    CubicMetre,
    CubicDecimetre,
    Litre,
    CubicCentimetre,
    Millilitre,
    Tonne,
    Kilogram,
    Gram
};

struct UnitRow
{
    Unit unit;
    UnitFamily family;
    const char16_t* name; // as the papers print it: "平方千米"
    qint64 size;          // how many of its family's smallest unit make one of it
};

// Every unit, in Unit order: each family from its largest unit down.
std::span<const UnitRow> UnitTable();
const UnitRow& UnitOf(Unit unit);
QString UnitName(Unit unit);
// "长度单位" and so on.
QString FamilyName(UnitFamily family);

// How many of the smaller unit make one of the larger, whichever is named first; the
// two must be of one family.
qint64 Rate(Unit a, Unit b);

// "1千米=1000米": one of the larger unit in the smaller.
QString RateText(Unit a, Unit b);

// What a question form practises: which unit it converts into which, the rate between
// them and the way the number goes.
struct Skill
{
    UnitFamily family = UnitFamily::Money;
    Unit from = Unit::Yuan;
    Unit to = Unit::Yuan;
    qint64 rate = 1;
    // A larger unit into a smaller multiplies by the rate; a smaller into a larger
    // divides.
    bool multiplies = true;
    // Money's three-box form: an amount in 元 split into 元, 角 and 分 (to is 分).
    bool moneySplit = false;
};

Skill MakeSkill(Unit from, Unit to, bool moneySplit = false);

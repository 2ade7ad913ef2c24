/*
 * Holds the unit table and answers questions from it: a unit's name, its family, the rate between
 * two units and the Skill record a question form carries. Rate, RateText and MakeSkill work from
 * the sizes in kUnits, so a changed size reaches every one of them. Sizes compare only inside one
 * family, which is why Rate insists on a shared one.
 */
#include "questions/Units.h"

#include "questions/EnumTable.h"

#include <array>

namespace {

// The one place a rate is written: each unit's size in its family's smallest unit.
constexpr std::array<UnitRow, 20> kUnits{{
    {Unit::Yuan, UnitFamily::Money, u"元", 100},
    {Unit::Jiao, UnitFamily::Money, u"角", 10},
    {Unit::Fen, UnitFamily::Money, u"分", 1},
    {Unit::Kilometre, UnitFamily::Length, u"千米", 100000},
    {Unit::Metre, UnitFamily::Length, u"米", 100},
    {Unit::Decimetre, UnitFamily::Length, u"分米", 10},
    {Unit::Centimetre, UnitFamily::Length, u"厘米", 1},
    {Unit::SquareKilometre, UnitFamily::Area, u"平方千米", 10000000000},
    {Unit::Hectare, UnitFamily::Area, u"公顷", 100000000},
    {Unit::SquareMetre, UnitFamily::Area, u"平方米", 10000},
    {Unit::SquareDecimetre, UnitFamily::Area, u"平方分米", 100},
    {Unit::SquareCentimetre, UnitFamily::Area, u"平方厘米", 1},
    {Unit::CubicMetre, UnitFamily::Volume, u"立方米", 1000000},
    {Unit::CubicDecimetre, UnitFamily::Volume, u"立方分米", 1000},
    {Unit::Litre, UnitFamily::Volume, u"升", 1000},
    {Unit::CubicCentimetre, UnitFamily::Volume, u"立方厘米", 1},
    {Unit::Millilitre, UnitFamily::Volume, u"毫升", 1},
    {Unit::Tonne, UnitFamily::Weight, u"吨", 1000000},
    {Unit::Kilogram, UnitFamily::Weight, u"千克", 1000},
    {Unit::Gram, UnitFamily::Weight, u"克", 1},
}};

// A row inserted out of enum order stops the build here, before UnitOf could return the wrong row.
static_assert(RowsInKeyOrder(kUnits, &UnitRow::unit), "UnitOf looks a unit up by its Unit value");

} // namespace

std::span<const UnitRow> UnitTable()
{
    return kUnits;
}

const UnitRow& UnitOf(Unit unit)
{
    return RowOf(kUnits, unit);
}

QString UnitName(Unit unit)
{
    return QString::fromUtf16(UnitOf(unit).name);
}

QString FamilyName(UnitFamily family)
{
    switch (family) {
    case UnitFamily::Money:
        return QStringLiteral("货币单位");
    case UnitFamily::Length:
        return QStringLiteral("长度单位");
    case UnitFamily::Area:
        return QStringLiteral("面积单位");
    case UnitFamily::Volume:
        return QStringLiteral("体积和容积单位");
    case UnitFamily::Weight:
        // Weight leaves the switch for the return below it, so the function still ends in a return
        // for a value outside the enum.
        break;
    }
    return QStringLiteral("重量单位");
}

qint64 Rate(Unit a, Unit b)
{
    Q_ASSERT(UnitOf(a).family == UnitOf(b).family);
    const qint64 sizeA = UnitOf(a).size;
    const qint64 sizeB = UnitOf(b).size;
    // Dividing larger by smaller makes the order of arguments irrelevant. Within a family each
    // size divides the larger ones exactly, so nothing is lost: 公顷 and 平方米 give 100000000 / 10000
    // = 10000.
    return sizeA >= sizeB ? sizeA / sizeB : sizeB / sizeA;
}

QString RateText(Unit a, Unit b)
{
    // On equal sizes a stays in front, so 升 with 立方分米 reads "1升=1立方分米".
    const bool aLarger = UnitOf(a).size >= UnitOf(b).size;
    return QStringLiteral("1%1=%2%3")
        .arg(UnitName(aLarger ? a : b))
        .arg(Rate(a, b))
        .arg(UnitName(aLarger ? b : a));
}

Skill MakeSkill(Unit from, Unit to, bool moneySplit)
{
    Skill skill;
    skill.family = UnitOf(from).family;
    skill.from = from;
    skill.to = to;
    skill.rate = Rate(from, to);
    // Equal sizes count as multiplying, with a rate of 1.
    skill.multiplies = UnitOf(from).size >= UnitOf(to).size;
    skill.moneySplit = moneySplit;
    return skill;
}

#include "questions/Question.h"

#include "questions/EnumTable.h"

#include <QStringView>

#include <array>
#include <span>

namespace {

// A form's number: offset + draw mod modulus. Uneven draws are not rejected, and a
// modulus above 32768 therefore caps the number at offset + 32767.
struct NumberRule
{
    int offset;
    int modulus;

    constexpr int From(int draw) const { return offset + draw % modulus; }
};

constexpr NumberRule Mod(int offset, int modulus)
{
    return {offset, modulus};
}

// What RandomBetween(high, low) makes of the same draw.
constexpr NumberRule Between(int high, int low)
{
    return {low, high - low + 1};
}

} // namespace

// How a form prints its number and fills its boxes.
enum class FormShape
{
    Table,  // "%s" prints DecimalText(n ÷ rate) of a larger unit, "%d" n of a smaller one
    Tenths, // money: n tenths of the larger unit, "%d" when whole, else "%.1f"
    Amount  // money: n div 10 分 in 元 with two decimals, asked in 元, 角 and 分
};

// One question form: its text, its number and the units it converts between. The
// rate comes from the units table; the box expects n, or n ÷ rate in the larger unit.
// 1.0 ÷ rate is the double nearest 0.1, 0.01, ...: the grading tolerance absorbs the
// products' error, and DecimalText's six decimals show each printed product as its
// exact decimal.
struct QuestionForm
{
    const char16_t* format;
    NumberRule number;
    Unit from;
    Unit to;
    FormShape shape = FormShape::Table;
    const char16_t* tenthsFormat = nullptr; // FormShape::Tenths, when not whole
};

namespace {

constexpr std::array<QuestionForm, 8> kLengthForms{{
    {u"%s千米=?米", Mod(1, 100000), Unit::Kilometre, Unit::Metre},
    {u"%d米=?千米", Mod(100, 9901), Unit::Metre, Unit::Kilometre},
    {u"%s米=?分米", Mod(1, 1000), Unit::Metre, Unit::Decimetre},
    {u"%s分米=?厘米", Mod(1, 1000), Unit::Decimetre, Unit::Centimetre},
    {u"%s米=?厘米", Mod(1, 10000), Unit::Metre, Unit::Centimetre},
    {u"%d分米=?米", Mod(10, 191), Unit::Decimetre, Unit::Metre},
    {u"%d厘米=?米", Mod(10, 191), Unit::Centimetre, Unit::Metre},
    {u"%d厘米=?分米", Between(200, 10), Unit::Centimetre, Unit::Decimetre},
}};

constexpr std::array<QuestionForm, 10> kAreaForms{{
    {u"%s平方米=?平方分米", Mod(1, 10000), Unit::SquareMetre, Unit::SquareDecimetre},
    {u"%s平方米=?平方厘米", Mod(1, 1000000), Unit::SquareMetre, Unit::SquareCentimetre},
    {u"%s平方分米=?平方厘米", Mod(1, 10000), Unit::SquareDecimetre, Unit::SquareCentimetre},
    {u"%s平方千米=?公顷", Mod(1, 10000), Unit::SquareKilometre, Unit::Hectare},
    {u"%d平方分米=?平方米", Mod(100, 9901), Unit::SquareDecimetre, Unit::SquareMetre},
    {u"%d平方厘米=?平方米", Mod(100, 9901), Unit::SquareCentimetre, Unit::SquareMetre},
    {u"%d平方厘米=?平方分米", Mod(100, 9901), Unit::SquareCentimetre, Unit::SquareDecimetre},
    {u"%d公顷=?平方千米", Between(10000, 100), Unit::Hectare, Unit::SquareKilometre},
    {u"%s公顷=?平方米", Between(200000, 1), Unit::Hectare, Unit::SquareMetre},
    {u"%d平方米=?公顷", Between(100000, 1000), Unit::SquareMetre, Unit::Hectare},
}};

constexpr std::array<QuestionForm, 10> kVolumeForms{{
    {u"%s立方米=?立方分米", Mod(1, 100000), Unit::CubicMetre, Unit::CubicDecimetre},
    {u"%s立方米=?升", Mod(1, 100000), Unit::CubicMetre, Unit::Litre},
    {u"%s立方分米=?立方厘米", Mod(1, 100000), Unit::CubicDecimetre, Unit::CubicCentimetre},
    {u"%s立方分米=?毫升", Mod(1, 100000), Unit::CubicDecimetre, Unit::Millilitre},
    {u"%s升=?毫升", Mod(1, 100000), Unit::Litre, Unit::Millilitre},
    {u"%s升=?立方厘米", Mod(1, 100000), Unit::Litre, Unit::CubicCentimetre},
    {u"%d立方分米=?立方米", Mod(100, 9901), Unit::CubicDecimetre, Unit::CubicMetre},
    {u"%d立方厘米=?立方分米", Between(10000, 100), Unit::CubicCentimetre, Unit::CubicDecimetre},
    {u"%d毫升=?立方分米", Between(10000, 100), Unit::Millilitre, Unit::CubicDecimetre},
    {u"%s立方米=?立方厘米", Between(10000000, 1), Unit::CubicMetre, Unit::CubicCentimetre},
}};

constexpr std::array<QuestionForm, 4> kWeightForms{{
    {u"%s吨=?千克", Mod(1, 50000), Unit::Tonne, Unit::Kilogram},
    {u"%s千克=?克", Mod(1, 50000), Unit::Kilogram, Unit::Gram},
    {u"%d克=?千克", Mod(100, 9901), Unit::Gram, Unit::Kilogram},
    {u"%d千克=?吨", Mod(100, 9901), Unit::Kilogram, Unit::Tonne},
}};

constexpr std::array<QuestionForm, 5> kCurrencyForms{{
    {u"%d元=?角", Mod(1, 100), Unit::Yuan, Unit::Jiao, FormShape::Tenths, u"%.1f元=?角"},
    {u"%d角=?分", Mod(1, 100), Unit::Jiao, Unit::Fen, FormShape::Tenths, u"%.1f角=?分"},
    {u"%d角=?元", Mod(1, 200), Unit::Jiao, Unit::Yuan},
    {u"%d分=?元", Mod(1, 500), Unit::Fen, Unit::Yuan},
    {u"%.2f元=?元?角?分", Mod(1, 20000), Unit::Yuan, Unit::Fen, FormShape::Amount},
}};

template <std::size_t N> constexpr int Count(const std::array<QuestionForm, N>&)
{
    return static_cast<int>(N);
}

constexpr std::array<PaperKindRow, kExamTypeCount> kKinds{{
    {ExamType::Currency, u"货币单位换算评测题", u"货币单位换算", u"货币单位换算", 0,
     kCurrencyForms.data(), Count(kCurrencyForms)},
    {ExamType::Length, u"长度单位换算评测题", u"长度单位换算", u"长度单位换算", 1,
     kLengthForms.data(), Count(kLengthForms)},
    {ExamType::Area, u"面积单位换算评测题", u"面积单位换算", u"面积单位换算", 2, kAreaForms.data(),
     Count(kAreaForms)},
    {ExamType::Volume, u"体积单位换算评测题", u"体积单位换算", u"体积单位换算", 3,
     kVolumeForms.data(), Count(kVolumeForms)},
    {ExamType::Weight, u"重量单位换算评测题", u"重量单位换算", u"重量单位换算", 4,
     kWeightForms.data(), Count(kWeightForms)},
}};

static_assert(RowsInKeyOrder(kKinds, &PaperKindRow::type),
              "KindOf looks a kind up by its ExamType value");

// The format with its one printf conversion ("%d", "%s", "%.1f", "%.2f") replaced
// by the number, printed beforehand in the C locale's way.
QString Fill(QStringView format, const QString& number)
{
    const qsizetype start = format.indexOf(u'%');
    qsizetype end = start + 1;
    while (!format[end].isLetter())
        ++end;
    QString text;
    text.append(format.left(start)).append(number).append(format.mid(end + 1));
    return text;
}

Skill FormSkill(const QuestionForm& form)
{
    return MakeSkill(form.from, form.to, form.shape == FormShape::Amount);
}

Question TableQuestion(const QuestionForm& form, int n)
{
    const Skill skill = FormSkill(form);
    const double inLarger = n * (1.0 / static_cast<double>(skill.rate));
    Question question;
    question.text =
        Fill(form.format, skill.multiplies ? DecimalText(inLarger) : QString::number(n));
    question.answer[0] = skill.multiplies ? n : inLarger;
    return question;
}

// e tenths of the larger unit, shown without decimals when whole.
Question TenthsQuestion(const QuestionForm& form, int e)
{
    const qint64 rate = FormSkill(form).rate;
    Question question;
    question.text = e % rate == 0
                        ? Fill(form.format, QString::number(e / rate))
                        : Fill(form.tenthsFormat,
                               QString::number(e * (1.0 / static_cast<double>(rate)), 'f', 1));
    question.answer[0] = e;
    return question;
}

// An amount of v 分 asked for in 元, 角 and 分 at once.
Question AmountQuestion(const QuestionForm& form, int v)
{
    const qint64 perYuan = Rate(Unit::Yuan, Unit::Fen);
    const qint64 perJiao = Rate(Unit::Jiao, Unit::Fen);
    Question question;
    question.text =
        Fill(form.format, QString::number(v * (1.0 / static_cast<double>(perYuan)), 'f', 2));
    question.boxCount = 3;
    question.answer = {static_cast<double>(v / perYuan), static_cast<double>(v % perYuan / perJiao),
                       static_cast<double>(v % perJiao)};
    return question;
}

Question FormQuestion(const QuestionForm& form, int draw)
{
    const int n = form.number.From(draw);
    switch (form.shape) {
    case FormShape::Tenths:
        return TenthsQuestion(form, n);
    case FormShape::Amount:
        return AmountQuestion(form, n / 10);
    case FormShape::Table:
        break;
    }
    return TableQuestion(form, n);
}

} // namespace

std::span<const PaperKindRow> PaperKinds()
{
    return kKinds;
}

const PaperKindRow& KindOf(ExamType type)
{
    return RowOf(kKinds, type);
}

bool KindWithStorageKey(qint64 key, ExamType* type)
{
    for (const PaperKindRow& kind : kKinds) {
        if (kind.storageKey == key) {
            *type = kind.type;
            return true;
        }
    }
    return false;
}

QString PaperTitle(ExamType type)
{
    return QString::fromUtf16(KindOf(type).title);
}

int FormCount(ExamType type)
{
    return KindOf(type).formCount;
}

Skill SkillOf(ExamType type, int form)
{
    Q_ASSERT(form >= 0 && form < FormCount(type));
    return FormSkill(KindOf(type).forms[form]);
}

Question BuildQuestion(ExamType type, int form, int numberDraw)
{
    Q_ASSERT(form >= 0 && form < FormCount(type));
    Question question = FormQuestion(KindOf(type).forms[form], numberDraw);
    question.type = type;
    question.form = form;
    return question;
}

std::vector<int> FormDrawsWithin(ExamType type, int form, bool wholeOnly, qint64 largest)
{
    Q_ASSERT(form >= 0 && form < FormCount(type));
    const QuestionForm& f = KindOf(type).forms[form];
    const qint64 rate = FormSkill(f).rate;
    std::vector<int> draws;
    qint64 lastAmount = -1;
    // Below the modulus every draw gives its own number; a larger draw repeats one.
    for (int draw = 0; draw <= kCrtRandMax && draw < f.number.modulus; ++draw) {
        const qint64 n = f.number.From(draw);
        bool within = false;
        switch (f.shape) {
        case FormShape::Amount:
            // n div 10 分, printed in 元 with two decimals (never whole); its 角 and 分
            // are below 10, under any largest offered.
            if (n / 10 == lastAmount)
                continue;
            lastAmount = n / 10;
            within = !wholeOnly && (largest <= 0 || n / 10 <= largest * Rate(f.from, f.to));
            break;
        case FormShape::Table:
        case FormShape::Tenths:
            // n in the smaller unit, n ÷ rate in the larger: the larger number is n.
            within = (!wholeOnly || n % rate == 0) && (largest <= 0 || n <= largest);
            break;
        }
        if (within)
            draws.push_back(draw);
    }
    return draws;
}

Question DrawQuestion(ExamType type, CrtRandom& random)
{
    // Two statements: the form's draw must come before the number's.
    const int form = random.Next() % FormCount(type);
    const int numberDraw = random.Next();
    return BuildQuestion(type, form, numberDraw);
}

int RandomBetween(int high, int low, CrtRandom& random)
{
    return Between(high, low).From(random.Next());
}

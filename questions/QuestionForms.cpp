#include "questions/Question.h"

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

// The factor of a number used as it is: printed with "%d", or expected as a whole.
constexpr double kWhole = 1.0;

} // namespace

// One question form. "%d" prints n itself; "%s" prints DecimalText(n × shown). The
// box expects n × expected. The factors are the doubles nearest 0.1, 0.01, ...:
// the grading tolerance absorbs the products' error, and DecimalText's six
// decimals show each printed product as its exact decimal.
struct QuestionForm
{
    const char16_t* format;
    NumberRule number;
    double shown;
    double expected;
};

namespace {

constexpr std::array<QuestionForm, 8> kLengthForms{{
    {u"%s千米=?米", Mod(1, 100000), 0.001, kWhole},
    {u"%d米=?千米", Mod(100, 9901), kWhole, 0.001},
    {u"%s米=?分米", Mod(1, 1000), 0.1, kWhole},
    {u"%s分米=?厘米", Mod(1, 1000), 0.1, kWhole},
    {u"%s米=?厘米", Mod(1, 10000), 0.01, kWhole},
    {u"%d分米=?米", Mod(10, 191), kWhole, 0.1},
    {u"%d厘米=?米", Mod(10, 191), kWhole, 0.01},
    {u"%d厘米=?分米", Between(200, 10), kWhole, 0.1},
}};

constexpr std::array<QuestionForm, 10> kAreaForms{{
    {u"%s平方米=?平方分米", Mod(1, 10000), 0.01, kWhole},
    {u"%s平方米=?平方厘米", Mod(1, 1000000), 0.0001, kWhole},
    {u"%s平方分米=?平方厘米", Mod(1, 10000), 0.01, kWhole},
    {u"%s平方千米=?公顷", Mod(1, 10000), 0.01, kWhole},
    {u"%d平方分米=?平方米", Mod(100, 9901), kWhole, 0.01},
    {u"%d平方厘米=?平方米", Mod(100, 9901), kWhole, 0.0001},
    {u"%d平方厘米=?平方分米", Mod(100, 9901), kWhole, 0.01},
    {u"%d公顷=?平方千米", Between(10000, 100), kWhole, 0.01},
    {u"%s公顷=?平方米", Between(200000, 1), 0.0001, kWhole},
    {u"%d平方米=?公顷", Between(100000, 1000), kWhole, 0.0001},
}};

constexpr std::array<QuestionForm, 10> kVolumeForms{{
    {u"%s立方米=?立方分米", Mod(1, 100000), 0.001, kWhole},
    {u"%s立方米=?升", Mod(1, 100000), 0.001, kWhole},
    {u"%s立方分米=?立方厘米", Mod(1, 100000), 0.001, kWhole},
    {u"%s立方分米=?毫升", Mod(1, 100000), 0.001, kWhole},
    {u"%s升=?毫升", Mod(1, 100000), 0.001, kWhole},
    {u"%s升=?立方厘米", Mod(1, 100000), 0.001, kWhole},
    {u"%d立方分米=?立方米", Mod(100, 9901), kWhole, 0.001},
    {u"%d立方厘米=?立方分米", Between(10000, 100), kWhole, 0.001},
    {u"%d毫升=?立方分米", Between(10000, 100), kWhole, 0.001},
    {u"%s立方米=?立方厘米", Between(10000000, 1), 0.000001, kWhole},
}};

constexpr std::array<QuestionForm, 4> kWeightForms{{
    {u"%s吨=?千克", Mod(1, 50000), 0.001, kWhole},
    {u"%s千克=?克", Mod(1, 50000), 0.001, kWhole},
    {u"%d克=?千克", Mod(100, 9901), kWhole, 0.001},
    {u"%d千克=?吨", Mod(100, 9901), kWhole, 0.001},
}};

// The money paper's five picks do not fit the table (two texts per pick, three
// boxes in one), so they are written out in CurrencyQuestion.
constexpr int kCurrencyPicks = 5;

template <std::size_t N> constexpr int Count(const std::array<QuestionForm, N>&)
{
    return static_cast<int>(N);
}

constexpr std::array<PaperKindRow, kExamTypeCount> kKinds{{
    {ExamType::Currency, u"货币单位换算评测题", u"货币单位换算", u"货币单位换算", 0, nullptr,
     kCurrencyPicks},
    {ExamType::Length, u"长度单位换算评测题", u"长度单位换算", u"长度单位换算", 1,
     kLengthForms.data(), Count(kLengthForms)},
    {ExamType::Area, u"面积单位换算评测题", u"面积单位换算", u"面积单位换算", 2, kAreaForms.data(),
     Count(kAreaForms)},
    {ExamType::Volume, u"体积单位换算评测题", u"体积单位换算", u"体积单位换算", 3,
     kVolumeForms.data(), Count(kVolumeForms)},
    {ExamType::Weight, u"重量单位换算评测题", u"重量单位换算", u"重量单位换算", 4,
     kWeightForms.data(), Count(kWeightForms)},
}};

constexpr bool InExamTypeOrder()
{
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        if (static_cast<std::size_t>(kKinds[i].type) != i)
            return false;
    }
    return true;
}
static_assert(InExamTypeOrder(), "KindOf looks a kind up by its ExamType value");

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

Question TableQuestion(const QuestionForm& form, int draw)
{
    const int n = form.number.From(draw);
    Question question;
    question.text =
        Fill(form.format, form.shown == kWhole ? QString::number(n) : DecimalText(n * form.shown));
    question.answer[0] = n * form.expected;
    return question;
}

// Picks 0 and 1: e tenths of the larger unit, shown without decimals when whole.
Question TenthsQuestion(const char16_t* wholeFormat, const char16_t* tenthsFormat, int e)
{
    Question question;
    question.text = e % 10 == 0 ? Fill(wholeFormat, QString::number(e / 10))
                                : Fill(tenthsFormat, QString::number(e * 0.1, 'f', 1));
    question.answer[0] = e;
    return question;
}

// Pick 4: an amount of v 分 asked for in 元, 角 and 分 at once.
Question AmountQuestion(int draw)
{
    const int v = Mod(1, 20000).From(draw) / 10;
    Question question;
    question.text = Fill(u"%.2f元=?元?角?分", QString::number(v * 0.01, 'f', 2));
    question.boxCount = 3;
    question.answer = {static_cast<double>(v / 100), static_cast<double>(v % 100 / 10),
                       static_cast<double>(v % 10)};
    return question;
}

Question CurrencyQuestion(int pick, int draw)
{
    switch (pick) {
    case 0:
        return TenthsQuestion(u"%d元=?角", u"%.1f元=?角", Mod(1, 100).From(draw));
    case 1:
        return TenthsQuestion(u"%d角=?分", u"%.1f角=?分", Mod(1, 100).From(draw));
    case 2:
        return TableQuestion({u"%d角=?元", Mod(1, 200), kWhole, 0.1}, draw);
    case 3:
        return TableQuestion({u"%d分=?元", Mod(1, 500), kWhole, 0.01}, draw);
    default:
        return AmountQuestion(draw);
    }
}

} // namespace

std::span<const PaperKindRow> PaperKinds()
{
    return kKinds;
}

const PaperKindRow& KindOf(ExamType type)
{
    const auto index = static_cast<std::size_t>(type);
    Q_ASSERT(index < kKinds.size());
    return kKinds[index];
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

Question BuildQuestion(ExamType type, int form, int numberDraw)
{
    Q_ASSERT(form >= 0 && form < FormCount(type));
    Question question = type == ExamType::Currency
                            ? CurrencyQuestion(form, numberDraw)
                            : TableQuestion(KindOf(type).forms[form], numberDraw);
    question.type = type;
    question.form = form;
    return question;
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

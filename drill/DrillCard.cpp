#include "drill/DrillCard.h"

#include "platform/CrtRandom.h"

#include <QSet>

#include <optional>
#include <utility>

namespace {

// A draw from lo to hi; none when the span is empty.
std::optional<int> Draw(CrtRandom& random, int lo, int hi)
{
    if (hi < lo)
        return std::nullopt;
    return lo + random.Next() % (hi - lo + 1);
}

DrillQuestion Make(DrillKind kind, std::vector<int> numbers, std::vector<DrillOp> ops)
{
    DrillQuestion q{kind, std::move(numbers), std::move(ops)};
    int value = q.numbers.front();
    for (std::size_t i = 0; i < q.ops.size(); ++i) {
        const int n = q.numbers[i + 1];
        switch (q.ops[i]) {
        case DrillOp::Add:
            value += n;
            break;
        case DrillOp::Subtract:
            value -= n;
            break;
        case DrillOp::Multiply:
            value *= n;
            break;
        case DrillOp::Divide:
            q.remainder = value % n;
            value /= n;
            break;
        }
    }
    q.answer = value;
    return q;
}

// One try at a question of the kind; none when the numbers drawn do not fit its rule.
std::optional<DrillQuestion> TryKind(CrtRandom& random, DrillKind kind, int range)
{
    using enum DrillOp;
    const auto pick = [&random](int lo, int hi) { return Draw(random, lo, hi); };
    switch (kind) {
    case DrillKind::AddNoCarry:
    case DrillKind::AddCarry: {
        const auto a = pick(1, range - 1);
        const auto b = a ? pick(1, range - *a) : std::nullopt;
        if (!b || AdditionCarries(*a, *b) != (kind == DrillKind::AddCarry))
            return std::nullopt;
        return Make(kind, {*a, *b}, {Add});
    }
    case DrillKind::SubtractNoBorrow:
    case DrillKind::SubtractBorrow: {
        const auto a = pick(2, range);
        const auto b = a ? pick(1, *a) : std::nullopt;
        if (!b || SubtractionBorrows(*a, *b) != (kind == DrillKind::SubtractBorrow))
            return std::nullopt;
        return Make(kind, {*a, *b}, {Subtract});
    }
    case DrillKind::AddThree: {
        const auto a = pick(1, range - 2);
        const auto b = a ? pick(1, range - *a - 1) : std::nullopt;
        const auto c = b ? pick(1, range - *a - *b) : std::nullopt;
        if (!c)
            return std::nullopt;
        return Make(kind, {*a, *b, *c}, {Add, Add});
    }
    case DrillKind::SubtractThree: {
        const auto a = pick(2, range);
        const auto b = a ? pick(1, *a - 1) : std::nullopt;
        const auto c = b ? pick(1, *a - *b) : std::nullopt;
        if (!c)
            return std::nullopt;
        return Make(kind, {*a, *b, *c}, {Subtract, Subtract});
    }
    case DrillKind::AddSubtractMixed: {
        if (random.Next() % 2 == 0) { // a + b - c
            const auto a = pick(1, range - 1);
            const auto b = a ? pick(1, range - *a) : std::nullopt;
            const auto c = b ? pick(1, *a + *b) : std::nullopt;
            if (!c)
                return std::nullopt;
            return Make(kind, {*a, *b, *c}, {Add, Subtract});
        }
        const auto a = pick(2, range); // a - b + c
        const auto b = a ? pick(1, *a) : std::nullopt;
        const auto c = b ? pick(1, range - (*a - *b)) : std::nullopt;
        if (!c)
            return std::nullopt;
        return Make(kind, {*a, *b, *c}, {Subtract, Add});
    }
    case DrillKind::TimesTable: {
        const int a = *pick(1, 9);
        const int b = *pick(1, 9);
        if (a * b > range)
            return std::nullopt;
        return Make(kind, {a, b}, {Multiply});
    }
    case DrillKind::DivideExact:
    case DrillKind::DivideRemainder: {
        const int divisor = *pick(2, 9);
        const int quotient = *pick(1, 9);
        const int remainder = kind == DrillKind::DivideRemainder ? *pick(1, divisor - 1) : 0;
        const int dividend = divisor * quotient + remainder;
        if (dividend > range)
            return std::nullopt;
        return Make(kind, {dividend, divisor}, {Divide});
    }
    case DrillKind::MultiplyAddSubtract:
    case DrillKind::DivideAddSubtract: {
        const int a = *pick(2, 9);
        const int b = *pick(2, 9);
        const bool multiply = kind == DrillKind::MultiplyAddSubtract;
        // a × b, or (a × b) ÷ b: the first step's result is a table's product or quotient.
        const int first = multiply ? a * b : a;
        if (a * b > range)
            return std::nullopt;
        const bool add = random.Next() % 2 == 0;
        const auto c = add ? pick(1, range - first) : pick(1, first);
        if (!c)
            return std::nullopt;
        return Make(kind, {multiply ? a : a * b, b, *c},
                    {multiply ? Multiply : Divide, add ? Add : Subtract});
    }
    case DrillKind::MultiplyOneDigit: {
        const int b = *pick(2, 9);
        const auto a = pick(10, range / b);
        if (!a)
            return std::nullopt;
        return Make(kind, {*a, b}, {Multiply});
    }
    }
    return std::nullopt;
}

// The question as a number, equal for equal questions: cheaper to compare than its text
// on the many tries that find a small range's last question.
quint64 Key(const DrillQuestion& q)
{
    quint64 key = 0;
    for (int n : q.numbers)
        key = (key << 11) | static_cast<quint64>(n);
    for (DrillOp op : q.ops)
        key = (key << 2) | (op == DrillOp::Add        ? 0u
                            : op == DrillOp::Subtract ? 1u
                            : op == DrillOp::Multiply ? 2u
                                                      : 3u);
    return (key << 2) | q.numbers.size();
}

// Tries in a row, for one kind, before it is taken to have no new question left in the
// range. The smallest pools (carrying within 10: nine questions) are found empty long
// before; the largest never come near it on a card of a hundred.
constexpr int kTriesBeforeEmpty = 20000;

} // namespace

bool AdditionCarries(int a, int b)
{
    for (; a > 0 || b > 0; a /= 10, b /= 10) {
        if (a % 10 + b % 10 >= 10)
            return true;
    }
    return false;
}

bool SubtractionBorrows(int a, int b)
{
    // The first column that borrows is one whose digit is smaller than the one under it.
    for (; a > 0 || b > 0; a /= 10, b /= 10) {
        if (a % 10 < b % 10)
            return true;
    }
    return false;
}

QString DrillQuestion::text() const
{
    QString text = QString::number(numbers.front());
    for (std::size_t i = 0; i < ops.size(); ++i)
        text += QLatin1Char(' ') + QChar(static_cast<char16_t>(ops[i])) + QLatin1Char(' ') +
                QString::number(numbers[i + 1]);
    return text + QStringLiteral(" =");
}

QString DrillQuestion::answerText() const
{
    if (asksRemainder())
        return QString::number(answer) + QStringLiteral("……") + QString::number(remainder);
    return QString::number(answer);
}

QString DrillQuestion::withAnswer() const
{
    return text() + QLatin1Char(' ') + answerText();
}

std::vector<DrillQuestion> DealDrillCard(CrtRandom& random, int range, const DrillKindSet& kinds,
                                         int count)
{
    range = DrillRangeOf(range);
    std::vector<DrillKind> live;
    for (const DrillKindRow& row : DrillKinds()) {
        if (kinds[static_cast<std::size_t>(row.kind)])
            live.push_back(row.kind);
    }
    std::vector<DrillQuestion> card;
    QSet<quint64> seen;
    // Round after round, every kind still live gives one question, in an order shuffled
    // anew each round: each kind comes equally often and the kinds are mixed.
    while (static_cast<int>(card.size()) < count && !live.empty()) {
        for (std::size_t i = live.size(); i > 1; --i)
            std::swap(live[i - 1], live[static_cast<std::size_t>(random.Next()) % i]);
        std::vector<DrillKind> next;
        for (DrillKind kind : live) {
            if (static_cast<int>(card.size()) == count)
                break;
            std::optional<DrillQuestion> q;
            for (int tries = 0; tries < kTriesBeforeEmpty && !q; ++tries) {
                q = TryKind(random, kind, range);
                if (q && seen.contains(Key(*q)))
                    q.reset();
            }
            if (!q)
                continue; // no new question of this kind left in the range
            seen.insert(Key(*q));
            card.push_back(std::move(*q));
            next.push_back(kind);
        }
        if (static_cast<int>(card.size()) < count)
            live = std::move(next);
    }
    return card;
}

std::vector<std::vector<DrillQuestion>>
DealDrillCards(CrtRandom& random, int range, const DrillKindSet& kinds, int cards, int count)
{
    std::vector<std::vector<DrillQuestion>> all;
    for (int i = 0; i < cards; ++i)
        all.push_back(DealDrillCard(random, range, kinds, count));
    return all;
}

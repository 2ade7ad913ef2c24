/*
 * Keeps a card's questions and the raw text typed for them in parallel vectors that share one
 * index, and turns them into a marked record. Begin sizes the vectors and opens answering,
 * SetTyped fills them, and HandIn marks every question and totals the score. Text is parsed only
 * at marking, so until then a box may hold anything. Tick ends in the same HandIn when the
 * countdown runs out, so both routes close the session alike.
 */
#include "drill/DrillSession.h"

#include "questions/Paper.h"

#include <algorithm>
#include <limits>

namespace {
// More digits than any answer within the range has: a longer number is no answer.
constexpr qsizetype kMostDigits = 6;
} // namespace

std::optional<int> DrillNumberOf(const QString& typed)
{
    const QString text = typed.trimmed();
    // The limit also keeps the sum below within an int: six digits reach 999999 at most. Leading
    // zeros count towards it, so "007" reads as 7 but "0000007" is refused.
    if (text.isEmpty() || text.size() > kMostDigits)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        // Only 0-9 and their full-width forms: other scripts' digits are no typing slip.
        const bool ascii = c >= u'0' && c <= u'9';
        const bool fullWidth = c >= u'０' && c <= u'９';
        if (!ascii && !fullWidth)
            return std::nullopt;
        // Each form is measured from its own zero, so the two may mix: "4２" goes from 0 to 4 to
        // 42.
        value = value * 10 + (ascii ? c.unicode() - u'0' : c.unicode() - u'０');
    }
    return value;
}

DrillAnswer MarkDrillQuestion(const DrillQuestion& question, const QString& typed,
                              const QString& typedRemainder)
{
    DrillAnswer a;
    a.kind = static_cast<int>(question.kind);
    a.question = question.text();
    a.answer = question.answer;
    a.typed = typed;
    // An empty optional equals no number, so a blank box is wrong even where the answer is 0.
    a.answerRight = DrillNumberOf(typed) == question.answer;
    if (question.asksRemainder()) {
        a.remainder = question.remainder;
        a.typedRemainder = typedRemainder;
        a.remainderRight = DrillNumberOf(typedRemainder) == question.remainder;
    }
    return a;
}

int DrillScore(int right, int count)
{
    if (count <= 0)
        return 0;
    // Adding count, half the divisor, rounds halves up in whole numbers: 1 of 8 gives 208 / 16 =
    // 13, for 12.5.
    return (200 * std::clamp(right, 0, count) + count) / (2 * count);
}

void DrillSession::Begin(std::vector<DrillQuestion> questions, int range, int timeLimitMinutes)
{
    m_questions = std::move(questions);
    m_typed.assign(m_questions.size(), QString());
    m_typedRemainder.assign(m_questions.size(), QString());
    m_range = range;
    m_answering = true;
    m_result.reset();
    m_timeUp = false;
    m_timeLimitMinutes = std::max(0, timeLimitMinutes);
    m_countdownRunning = m_timeLimitMinutes > 0;
    // Multiplied in 64 bits and capped, since a huge limit in minutes would overflow an int of
    // seconds.
    m_secondsLeft = static_cast<int>(
        std::min<qint64>(qint64{m_timeLimitMinutes} * 60, std::numeric_limits<int>::max()));
    m_sinceBegin.start();
}

const DrillQuestion& DrillSession::question(int index) const
{
    return m_questions.at(static_cast<std::size_t>(index));
}

void DrillSession::SetTyped(int index, const QString& answer, const QString& remainder)
{
    if (!m_answering || index < 0 || index >= count())
        return;
    const auto i = static_cast<std::size_t>(index);
    m_typed[i] = answer;
    // Remainder text for a question that asks none is dropped, so anythingTyped never counts it.
    m_typedRemainder[i] = m_questions[i].asksRemainder() ? remainder : QString();
}

const QString& DrillSession::typed(int index) const
{
    return m_typed.at(static_cast<std::size_t>(index));
}

const QString& DrillSession::typedRemainder(int index) const
{
    return m_typedRemainder.at(static_cast<std::size_t>(index));
}

bool DrillSession::answered(int index) const
{
    const auto i = static_cast<std::size_t>(index);
    return !BoxLeftEmpty(m_typed.at(i)) &&
           (!m_questions.at(i).asksRemainder() || !BoxLeftEmpty(m_typedRemainder.at(i)));
}

int DrillSession::unansweredCount() const
{
    int left = 0;
    for (int i = 0; i < count(); ++i)
        left += answered(i) ? 0 : 1;
    return left;
}

bool DrillSession::anythingTyped() const
{
    const auto typedSome = [](const QString& text) { return !BoxLeftEmpty(text); };
    return std::any_of(m_typed.begin(), m_typed.end(), typedSome) ||
           std::any_of(m_typedRemainder.begin(), m_typedRemainder.end(), typedSome);
}

DrillHandIn DrillSession::HandIn()
{
    DrillHandIn h;
    h.when = QDateTime::currentDateTimeUtc();
    h.range = m_range;
    int right = 0;
    for (int i = 0; i < count(); ++i) {
        const auto at = static_cast<std::size_t>(i);
        h.answers.push_back(MarkDrillQuestion(m_questions[at], m_typed[at], m_typedRemainder[at]));
        right += h.answers.back().right() ? 1 : 0;
    }
    h.score = DrillScore(right, count());
    // Time up: the whole limit was used, whatever the clock says of the last second.
    h.secondsUsed = m_timeUp                 ? qint64{m_timeLimitMinutes} * 60
                    : m_sinceBegin.isValid() ? m_sinceBegin.elapsed() / 1000
                                             : 0;
    h.timeLimitOn = m_timeLimitMinutes > 0;
    h.timeLimitMinutes = m_timeLimitMinutes;
    // From here SetTyped and Tick change nothing.
    m_answering = false;
    m_countdownRunning = false;
    m_result = h;
    return h;
}

std::optional<DrillHandIn> DrillSession::Tick()
{
    if (!m_countdownRunning || !m_answering)
        return std::nullopt;
    // A limit of one minute starts at 60: 59 ticks return here and the 60th hands in.
    if (--m_secondsLeft > 0)
        return std::nullopt;
    m_secondsLeft = 0;
    // Must be set before HandIn, which reads it to record the full limit as the time used.
    m_timeUp = true;
    return HandIn();
}

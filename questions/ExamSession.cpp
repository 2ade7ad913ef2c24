/*
 * Carries one paper from Begin() through any number of hand-ins until PutAway() or the next
 * Begin(). SetTyped() fills the boxes, HandIn() marks them, and the corrections are read out of
 * that marking, so they go when it goes. Tick() relies on its caller for the pace and, when the
 * seconds run out, ends in the same HandIn().
 */
#include "questions/ExamSession.h"

#include <algorithm>
#include <limits>
#include <utility>

void ExamSession::Begin(const Paper& paper, int timeLimitMinutes)
{
    // Must come before the boxes are filled below, since it resets every one of them to a null
    // string.
    PutAway();
    m_paper = paper;
    m_hasPaper = true;
    // Every box of the paper holds a text from the start, an empty one: the record tells a
    // box left empty from one the question does not have.
    for (std::size_t i = 0; i < m_paper.questions.size(); ++i) {
        for (int k = 0; k < m_paper.questions[i].boxCount; ++k)
            m_typed[i][static_cast<std::size_t>(k)] = QStringLiteral("");
    }
    m_answering = true;
    m_handIns = 0;
    m_correctionsSeen = false;
    m_countdownOnThisPaper = timeLimitMinutes > 0;
    m_timeLimitMinutes = m_countdownOnThisPaper ? timeLimitMinutes : 0;
    if (m_countdownOnThisPaper) {
        m_countdownRunning = true;
        // A hand-edited limit must not overflow the seconds: capped at the largest count.
        m_secondsLeft = static_cast<int>(
            std::min<qint64>(qint64{timeLimitMinutes} * 60, std::numeric_limits<int>::max()));
    }
    m_sinceBegin.start();
}

void ExamSession::PutAway()
{
    m_countdownRunning = false;
    m_typed = {};
    m_marking.reset();
    m_correctionsShown = false;
}

void ExamSession::SetTyped(int question, int box, const QString& text)
{
    // An index outside the paper is dropped silently; a box the question does not bind is still
    // stored, but neither counted nor marked.
    if (question < 0 || question >= kQuestionsPerPaper || box < 0 || box >= 3)
        return;
    m_typed[static_cast<std::size_t>(question)][static_cast<std::size_t>(box)] = text;
}

namespace {
// The paper's boxes: how many there are and how many were left empty.
std::pair<int, int> CountBoxes(const Paper& paper, const TypedAnswers& typed)
{
    int all = 0;
    int empty = 0;
    for (std::size_t i = 0; i < paper.questions.size(); ++i) {
        for (int k = 0; k < paper.questions[i].boxCount; ++k) {
            ++all;
            if (BoxLeftEmpty(typed[i][static_cast<std::size_t>(k)]))
                ++empty;
        }
    }
    return {all, empty};
}
} // namespace

bool ExamSession::anythingTyped() const
{
    if (!m_hasPaper)
        return false;
    const auto [all, empty] = CountBoxes(m_paper, m_typed);
    return empty < all;
}

int ExamSession::emptyBoxes() const
{
    return m_hasPaper ? CountBoxes(m_paper, m_typed).second : 0;
}

::HandIn ExamSession::HandIn()
{
    m_answering = false;
    m_countdownRunning = false;
    m_correctionsShown = false;
    m_marking = MarkPaper(m_paper, m_typed);
    // The count is raised before it is copied, so the first hand-in after Begin() is number 1.
    return {QString(),
            QDateTime::currentDateTimeUtc(),
            m_paper,
            m_typed,
            *m_marking,
            m_sinceBegin.isValid() ? m_sinceBegin.elapsed() / 1000 : 0,
            m_countdownOnThisPaper,
            m_timeLimitMinutes,
            m_correctionsSeen,
            ++m_handIns};
}

std::optional<::HandIn> ExamSession::Tick()
{
    if (!m_countdownRunning)
        return std::nullopt;
    // A limit of one minute starts at 60: 59 ticks return nothing and the 60th hands in. That
    // stops the countdown, so later ticks end at the check above.
    --m_secondsLeft;
    if (m_secondsLeft > 0)
        return std::nullopt;
    return HandIn();
}

bool ExamSession::ShowCorrections(bool show)
{
    // Hiding the corrections leaves the seen flag set, so every later hand-in of this paper is
    // recorded as made after them.
    m_correctionsShown = show && correctionsAvailable();
    if (m_correctionsShown)
        m_correctionsSeen = true;
    return m_correctionsShown;
}

const std::vector<Correction>& ExamSession::corrections() const
{
    // Static, so the returned reference stays valid when there is no marking.
    static const std::vector<Correction> none;
    return m_marking ? m_marking->corrections : none;
}

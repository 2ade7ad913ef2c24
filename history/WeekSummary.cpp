/*
 * Turns scored papers and skill mastery into one line of text. Each score is sorted by its time
 * and kind into one of three tallies (this week's papers, last week's papers, this week's drills)
 * or dropped. The paper sentence is chosen by which tallies are filled, then the drill part and
 * the skill part are appended in that order.
 */
#include "history/WeekSummary.h"

#include <algorithm>
#include <vector>

namespace {
constexpr std::size_t kSkillsNamed = 3;

struct WeekScores
{
    int papers = 0;
    qint64 total = 0;
    // Rounded, so the difference told is the difference of the two numbers shown.
    int Average() const
    {
        // Rounds half up without floating point, for totals that are not negative: 2 papers
        // totalling 171 give (342 + 2) / 4 = 86 for a true mean of 85.5.
        return papers == 0 ? 0 : static_cast<int>((2 * total + papers) / (2 * papers));
    }
};

QString PractiseText(std::span<const SkillMastery> mastery)
{
    std::vector<SkillMastery> wrong;
    bool anyPractising = false, anyMastered = false;
    for (const SkillMastery& skill : mastery) {
        anyPractising = anyPractising || skill.state == MasteryState::Practising;
        anyMastered = anyMastered || skill.state == MasteryState::Mastered;
        if (skill.state == MasteryState::Practising && skill.lastWrong > 0)
            wrong.push_back(skill);
    }
    if (!wrong.empty()) {
        // Skills last missed at the same moment keep the order they have in mastery, so the names
        // cut off after the third do not vary between calls.
        std::stable_sort(
            wrong.begin(), wrong.end(),
            [](const SkillMastery& a, const SkillMastery& b) { return a.lastWrong > b.lastWrong; });
        QStringList names;
        for (std::size_t i = 0; i < std::min(wrong.size(), kSkillsNamed); ++i)
            names << SkillList()[static_cast<std::size_t>(wrong[i].skill)].name;
        return QStringLiteral("；要多练：") + names.join(QStringLiteral("、"));
    }
    // Also reached when skills are being practised but none has a wrong answer on record; those
    // block the praise, and the result is empty.
    if (anyMastered && !anyPractising)
        return QStringLiteral("；练过的都已掌握");
    return {};
}
} // namespace

QString WeekSummary(std::span<const ScorePoint> papers, std::span<const SkillMastery> mastery,
                    const QDateTime& now)
{
    QDateTime weekStart = now;
    weekStart.setTime(QTime(0, 0));
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so a Wednesday goes back 2 days and a
    // Sunday 6.
    weekStart.setDate(now.date().addDays(1 - now.date().dayOfWeek()));
    const qint64 thisWeek = weekStart.toMSecsSinceEpoch();
    // Stepping by calendar days keeps the bounds at local midnight even when a clock change makes
    // a week longer or shorter than 168 hours.
    const qint64 lastWeek = weekStart.addDays(-7).toMSecsSinceEpoch();
    const qint64 nextWeek = weekStart.addDays(7).toMSecsSinceEpoch();

    WeekScores current, previous, drills;
    for (const ScorePoint& paper : papers) {
        const bool inThisWeek = paper.at >= thisWeek && paper.at < nextWeek;
        // Mental arithmetic is marked on another scale: told apart, never averaged in.
        WeekScores* week = paper.kind == kDrillKind ? (inThisWeek ? &drills : nullptr)
                           : inThisWeek             ? &current
                           : paper.at >= lastWeek && paper.at < thisWeek ? &previous
                                                                         : nullptr;
        if (week != nullptr) {
            ++week->papers;
            week->total += paper.score;
        }
    }

    QString text;
    if (current.papers > 0) {
        text = QStringLiteral("本周 %1 份，平均 %2 分").arg(current.papers).arg(current.Average());
        if (previous.papers > 0) {
            const int change = current.Average() - previous.Average();
            if (change > 0)
                text += QStringLiteral("，比上周高 %1 分").arg(change);
            else if (change < 0)
                text += QStringLiteral("，比上周低 %1 分").arg(-change);
            else
                text += QStringLiteral("，和上周一样");
        }
    } else if (previous.papers > 0) {
        text = QStringLiteral("本周还没有做试卷，上周 %1 份，平均 %2 分")
                   .arg(previous.papers)
                   .arg(previous.Average());
    } else {
        text = QStringLiteral("本周还没有做试卷");
    }
    if (drills.papers > 0)
        text +=
            QStringLiteral("；口算练习 %1 次，平均 %2 分").arg(drills.papers).arg(drills.Average());
    return text + PractiseText(mastery);
}

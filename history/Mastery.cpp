/*
 * Reduces the paper kinds' forms to a table of distinct skills and judges each skill from a
 * pupil's answers. The table is built on first use and then shared; a skill's place in it is the
 * index that SkillIndexOf returns and that answers and rows carry. ComputeMastery makes one pass
 * over the answers to gather totals and the latest few per skill, then JudgeMastery turns those
 * few into a state.
 */
#include "history/Mastery.h"

#include <algorithm>
#include <deque>

QString MasteryStateName(MasteryState state)
{
    switch (state) {
    case MasteryState::Unpractised:
        return QStringLiteral("未练习");
    case MasteryState::Practising:
        return QStringLiteral("练习中");
    case MasteryState::Mastered:
        return QStringLiteral("已掌握");
    }
    return {};
}

MasteryState JudgeMastery(std::span<const bool> answers)
{
    if (answers.empty())
        return MasteryState::Unpractised;
    // last() needs a count no larger than the span, so a short history is judged whole.
    const std::size_t window = std::min<std::size_t>(answers.size(), kMasteryWindow);
    const auto recent = answers.last(window);
    const auto right = std::count(recent.begin(), recent.end(), true);
    // Wrong then four right is Mastered; four right then wrong also has four right but stays
    // Practising because the latest is wrong. Three answers, all right, are still too few.
    return right >= kMasteryNeeded && recent.back() ? MasteryState::Mastered
                                                    : MasteryState::Practising;
}

namespace {
QString SkillName(const Skill& skill)
{
    if (skill.moneySplit)
        return UnitName(skill.from) + QStringLiteral("→元角分");
    return UnitName(skill.from) + QStringLiteral("→") + UnitName(skill.to);
}

struct SkillTable
{
    std::vector<SkillInfo> skills;
    std::vector<std::vector<int>> indexOfForm; // by ExamType, then form
};

const SkillTable& Table()
{
    static const SkillTable table = [] {
        SkillTable t;
        // Family by family: a kind's forms keep their order, other kinds' forms of the
        // same family (none today) join the skills they share.
        for (const PaperKindRow& kind : PaperKinds()) {
            // One row is added per kind in PaperKinds() order, while SkillIndexOf picks the row by
            // the ExamType value, so the two orders must agree.
            auto& forms = t.indexOfForm.emplace_back();
            for (int form = 0; form < kind.formCount; ++form) {
                const Skill skill = SkillOf(kind.type, form);
                const auto same =
                    std::find_if(t.skills.begin(), t.skills.end(), [&](const SkillInfo& s) {
                        return s.skill.from == skill.from && s.skill.to == skill.to &&
                               s.skill.moneySplit == skill.moneySplit;
                    });
                if (same == t.skills.end()) {
                    t.skills.push_back({skill, SkillName(skill), {}});
                    forms.push_back(static_cast<int>(t.skills.size()) - 1);
                } else {
                    forms.push_back(static_cast<int>(same - t.skills.begin()));
                }
                t.skills[static_cast<std::size_t>(forms.back())].forms.emplace_back(kind.type,
                                                                                    form);
            }
        }
        std::vector<int> order(t.skills.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        // Stable, so skills of one family keep the order in which their forms first named them.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return t.skills[static_cast<std::size_t>(a)].skill.family <
                   t.skills[static_cast<std::size_t>(b)].skill.family;
        });
        // The inverse of order: old index to new. With families 1, 0, 1 the order is 1, 0, 2, so
        // old skill 0 moves to 1 and old skill 1 to 0. The form rows still hold old indices and
        // are rewritten through it below.
        std::vector<int> newIndex(order.size());
        std::vector<SkillInfo> sorted;
        for (std::size_t i = 0; i < order.size(); ++i) {
            newIndex[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
            sorted.push_back(t.skills[static_cast<std::size_t>(order[i])]);
        }
        t.skills = std::move(sorted);
        for (auto& forms : t.indexOfForm)
            for (int& index : forms)
                index = newIndex[static_cast<std::size_t>(index)];
        return t;
    }();
    return table;
}
} // namespace

const std::vector<SkillInfo>& SkillList()
{
    return Table().skills;
}

int SkillIndexOf(ExamType type, int form)
{
    // Only the form is range checked, so the type must have a row. A form out of range gives 0,
    // which is also the first skill's index.
    const auto& forms = Table().indexOfForm[static_cast<std::size_t>(type)];
    return form >= 0 && form < static_cast<int>(forms.size())
               ? forms[static_cast<std::size_t>(form)]
               : 0;
}

std::vector<SkillMastery> ComputeMastery(std::span<const SkillAnswer> answers)
{
    const std::size_t count = SkillList().size();
    std::vector<SkillMastery> rows(count);
    std::vector<std::deque<bool>> recent(count);
    for (std::size_t i = 0; i < count; ++i)
        rows[i].skill = static_cast<int>(i);
    for (const SkillAnswer& answer : answers) {
        if (answer.skill < 0 || static_cast<std::size_t>(answer.skill) >= count)
            continue;
        const auto i = static_cast<std::size_t>(answer.skill);
        SkillMastery& row = rows[i];
        ++row.answered;
        row.right += answer.right ? 1 : 0;
        // The maximum holds in whatever order answers come, but the window below relies on time
        // order.
        row.lastSeen = std::max(row.lastSeen, answer.at);
        if (!answer.right)
            row.lastWrong = std::max(row.lastWrong, answer.at);
        recent[i].push_back(answer.right);
        if (recent[i].size() > kMasteryWindow)
            recent[i].pop_front();
    }
    for (std::size_t i = 0; i < count; ++i) {
        // std::vector<bool> packs its bits and cannot back a span of bool, hence the copy into a
        // plain array.
        const std::vector<bool> last(recent[i].begin(), recent[i].end());
        bool window[kMasteryWindow] = {};
        std::copy(last.begin(), last.end(), window);
        // The span covers only the answers given, so the array's unused false entries don't count
        // as wrong, and a skill without answers is Unpractised.
        rows[i].state = JudgeMastery(std::span<const bool>(window, last.size()));
    }
    return rows;
}

/*
 * Fills a paper in stages that share one write position and one count of questions per skill.
 * Questions from the book go first, then fresh ones for skills still being learnt, then a few for
 * mastered skills, and finally whatever is needed to fill the remaining lines. FreshOrder ranks
 * the skills and the round-robin step deals them in turn. The random sequence is consumed in
 * dealing order, so reordering the steps changes the paper.
 */
#include "history/AdaptivePaper.h"

#include <algorithm>

namespace {
Question FreshQuestion(int skill, CrtRandom& random)
{
    // The first draw picks the form and the second the numbers; swapping them would give other
    // questions for the same sequence.
    const auto& forms = SkillList()[static_cast<std::size_t>(skill)].forms;
    const auto& [type, form] = forms[static_cast<std::size_t>(random.Next()) % forms.size()];
    return BuildQuestion(type, form, random.Next());
}

struct FreshSkills
{
    std::vector<int> learning; // practising, most recently wrong first; then never practised
    std::vector<int> mastered; // longest unseen first
};

FreshSkills FreshOrder(const std::vector<SkillMastery>& mastery)
{
    std::vector<const SkillMastery*> practising, unpractised, mastered;
    for (const SkillMastery& row : mastery) {
        switch (row.state) {
        case MasteryState::Practising:
            practising.push_back(&row);
            break;
        case MasteryState::Unpractised:
            unpractised.push_back(&row);
            break;
        case MasteryState::Mastered:
            mastered.push_back(&row);
            break;
        }
    }
    // Stable sorting keeps skills with equal times in the order of the mastery list.
    std::stable_sort(practising.begin(), practising.end(),
                     [](const auto* a, const auto* b) { return a->lastWrong > b->lastWrong; });
    std::stable_sort(mastered.begin(), mastered.end(),
                     [](const auto* a, const auto* b) { return a->lastSeen < b->lastSeen; });
    FreshSkills skills;
    for (const auto* row : practising)
        skills.learning.push_back(row->skill);
    for (const auto* row : unpractised)
        skills.learning.push_back(row->skill);
    for (const auto* row : mastered)
        skills.mastered.push_back(row->skill);
    return skills;
}
} // namespace

Paper BuildAdaptivePaper(const std::vector<Question>& book,
                         const std::vector<SkillMastery>& mastery, CrtRandom& random)
{
    Paper paper;
    paper.customTitle = AdaptivePaperTitle();
    // Questions dealt so far for each skill, starting at 0. Book questions count too, so they use
    // up their skill's share.
    std::vector<int> dealt(SkillList().size());
    std::size_t next = 0;
    const auto add = [&](const Question& question) {
        paper.questions[next++] = question;
        ++dealt[static_cast<std::size_t>(SkillIndexOf(question))];
    };
    for (const Question& question : book) {
        if (next >= kAdaptiveFromBook)
            break;
        // A skill already at 4 is passed over, leaving room for later book entries of other
        // skills.
        if (dealt[static_cast<std::size_t>(SkillIndexOf(question))] < kAdaptiveSkillShare)
            add(question);
    }
    // One question a skill in turn, up to `end`, none past `share`.
    const auto roundRobin = [&](const std::vector<int>& skills, std::size_t end, int share) {
        // A full round that adds nothing means every listed skill has reached the share, which
        // ends the loop before the paper is full.
        for (bool added = true; added && next < end;) {
            added = false;
            for (int skill : skills) {
                if (next >= end)
                    break;
                if (dealt[static_cast<std::size_t>(skill)] >= share)
                    continue;
                add(FreshQuestion(skill, random));
                added = true;
            }
        }
    };
    const FreshSkills skills = FreshOrder(mastery);
    const std::size_t review = std::min<std::size_t>(kAdaptiveReviewSkills, skills.mastered.size());
    // Lines are held back for review: with 3 mastered skills, learning stops at 17 of 20.
    roundRobin(skills.learning, kQuestionsPerPaper - review, kAdaptiveSkillShare);
    for (std::size_t i = 0; i < review && next < kQuestionsPerPaper; ++i)
        add(FreshQuestion(skills.mastered[i], random));
    // Few skills left to learn: the other mastered skills, then larger shares, keep the
    // paper full.
    std::vector<int> all = skills.learning;
    all.insert(all.end(), skills.mastered.begin(), skills.mastered.end());
    // The share grows by one a pass until the paper is full. With two skills and no book
    // questions, shares of 4 fill 8 lines and the share rises to 10 to reach 20. No skills at all
    // would loop for ever, hence the empty test.
    for (int share = kAdaptiveSkillShare; next < kQuestionsPerPaper && !all.empty(); ++share)
        roundRobin(all, kQuestionsPerPaper, share);
    paper.type = paper.questions[0].type;
    return paper;
}

#pragma once

#include "history/Mastery.h"
#include "questions/Paper.h"

#include <vector>

// "智能练习": twenty questions chosen for the pupil. The book's questions first (most
// recently missed first, at most kAdaptiveFromBook), then fresh questions of the skills
// being practised (the most recently wrong first), then of skills never practised, then
// a few mastered skills for review (the longest unseen first), one question a skill in
// turn; no skill takes more than kAdaptiveSkillShare questions while another can. Fresh
// questions come from the skill's forms with new numbers from the given sequence.
constexpr int kAdaptiveFromBook = 8;
constexpr int kAdaptiveReviewSkills = 3;
constexpr int kAdaptiveSkillShare = 4;

Paper BuildAdaptivePaper(const std::vector<Question>& book,
                         const std::vector<SkillMastery>& mastery, CrtRandom& random);

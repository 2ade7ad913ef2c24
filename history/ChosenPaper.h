#pragma once

#include "history/Mastery.h"
#include "questions/Paper.h"

#include <QString>

#include <optional>
#include <span>
#include <vector>

// "自选练习": the skills and numbers a parent or teacher chose for a pupil. Every question
// still comes from the forms' table, so its grading, explanation and skill are theirs.
struct ChosenPractice
{
    std::vector<int> skills; // indices in SkillList(), ascending, each once
    bool wholeOnly = false;  // "只出整数": no number on a question with a decimal point
    int largest = 0;         // no number on a question above it; 0: as the forms allow

    friend bool operator==(const ChosenPractice&, const ChosenPractice&) = default;
};

// The largest numbers offered, "as the forms allow" (0) last.
std::span<const int> ChosenLargestChoices();

// The ready levels, in the order the dialog offers them.
enum class ChosenLevel
{
    Basic,    // "基础": conversions between adjacent units, whole numbers
    Advanced, // "提高": every conversion that can be asked in whole numbers, whole numbers
    Complete  // "综合": every conversion, decimals too, as the five papers are
};
constexpr int kChosenLevelCount = 3;
QString ChosenLevelName(ChosenLevel level);
ChosenPractice ChosenLevelPractice(ChosenLevel level);

// Whether the skill converts between adjacent units: no unit of its family is in size
// between them (升 and 立方分米, of one size, are both next to 立方米).
bool AdjacentSkill(const Skill& skill);

// Whether every number the question prints or expects keeps to the choice: none above
// largest (0: any), none with a decimal point when wholeOnly.
bool QuestionWithin(const Question& question, bool wholeOnly, int largest);

// The chosen skills none of whose questions keep to the choice's numbers.
std::vector<int> SkillsOutOfReach(const ChosenPractice& choice);

// Twenty different questions of the chosen skills within the chosen numbers, spread
// over the skills in turn (no skill more than one question ahead of another while it has
// questions left), from the forms with numbers from the given sequence. nullopt when the
// skills have fewer than twenty different questions within the numbers (or none is
// chosen). A form's number is drawn a few times, then taken from the form's draws
// within the numbers (FormDrawsWithin), so dealing never loops.
std::optional<Paper> BuildChosenPaper(const ChosenPractice& choice, CrtRandom& random);

// The skills as the history keeps them: their names ("平方米→平方厘米"), not their places
// in SkillList(), which another form may shift. A name no skill has is passed over.
QString ChosenSkillsText(const std::vector<int>& skills);
std::vector<int> ChosenSkillsFromText(const QString& text);

#pragma once

#include "platform/CrtRandom.h"
#include "questions/Units.h"

#include <QString>

#include <array>
#include <span>
#include <vector>

// Which paper is on show.
enum class ExamType : int
{
    Currency = 0,
    Length = 1,
    Area = 2,
    Volume = 3,
    Weight = 4
};

// The paper kind a number names (a posted message's wParam, a stored record); false
// when it names none.
constexpr bool ExamTypeFromInt(qint64 value, ExamType* type)
{
    if (value < 0 || value > 4)
        return false;
    *type = static_cast<ExamType>(value);
    return true;
}

constexpr int kExamTypeCount = 5;
constexpr int kQuestionsPerPaper = 20;

struct QuestionForm; // one form a kind's questions are built from (QuestionForms.cpp)

// One kind of paper: every name it goes by and what its questions are made of. Whatever
// names a kind reads it here, so another kind is another row (and ExamType value).
struct PaperKindRow
{
    ExamType type;
    const char16_t* title;     // the paper's heading, "货币单位换算评测题"
    const char16_t* shortName; // the history's lists and the names of printed files
    const char16_t* menuLabel; // the menu screen, the exam menu, the class-set dialog
    int storageKey;            // what the history's files keep: never renumbered
    const QuestionForm* forms;
    int formCount;
};

// Every kind, in ExamType order.
std::span<const PaperKindRow> PaperKinds();
const PaperKindRow& KindOf(ExamType type);
// The kind a stored key names; false when it names none.
bool KindWithStorageKey(qint64 key, ExamType* type);

// One generated question: its text with one "?" per answer box, how many boxes it
// binds (1, or 3 for the money question in 元, 角 and 分) and the expected value of
// each box in the order of the "?" marks.
struct Question
{
    QString text;
    ExamType type = ExamType::Currency; // the kind of paper its form belongs to
    int form = 0;                       // which of that paper's forms it was built from
    int boxCount = 1;
    std::array<double, 3> answer{};
};

// What the given form of the paper practises: its units, their rate and direction.
Skill SkillOf(ExamType type, int form);
inline Skill SkillOf(const Question& question)
{
    return SkillOf(question.type, question.form);
}

// "货币单位换算评测题" and so on.
QString PaperTitle(ExamType type);

// How many forms the paper draws its questions from (draw mod this picks the form).
int FormCount(ExamType type);

// The question of the given form whose number comes from the given 15-bit draw
// (0 to 32767). Pure: same inputs, same question.
Question BuildQuestion(ExamType type, int form, int numberDraw);

// The number draws (0 to 32767) whose questions of the form print and expect only whole
// numbers (when wholeOnly) and none above largest (0: any), one draw for each different
// question, smallest first. Worked out from the form's number rule, not by building
// every question.
std::vector<int> FormDrawsWithin(ExamType type, int form, bool wholeOnly, qint64 largest);

// One question from the given sequence: exactly two draws, the form first, then the
// number.
Question DrawQuestion(ExamType type, CrtRandom& random);

// low + draw mod (high - low + 1), one draw. The upper bound comes first.
int RandomBetween(int high, int low, CrtRandom& random);

// The value printed with six decimals, then trailing zeros and a trailing point
// removed: 1.0 gives "1", 0.5 gives "0.5", 0.0000004 gives "0". Always with a
// decimal point, whatever the user's locale.
QString DecimalText(double value);

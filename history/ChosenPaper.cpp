/*
 * Builds a practice paper from chosen skills under limits on the numbers. BuildChosenPaper deals
 * in shuffled rounds, and FreshQuestion supplies each question or reports that the skill has run
 * out. The texts already on the paper are passed along, so no question appears twice. The same
 * limit test serves the questions dealt, while SkillReachable uses the list of possible draws to
 * tell which skills can be offered at all. Skills travel as indexes into SkillList, and are turned
 * into names for text and back.
 */
#include "history/ChosenPaper.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <array>

namespace {

// The closing 0 means no limit, as NumberWithin reads it.
constexpr std::array<int, 5> kLargestChoices{10, 100, 1000, 10000, 0};

// Random draws of a form's number before its draws within the numbers are listed.
constexpr int kTries = 64;

// The number a question converts: its text up to the unit (every form starts with it).
QStringView GivenNumber(const QString& text)
{
    // Stops at the first character that is neither digit nor point. The result is a view into the
    // text, which must outlive it.
    qsizetype end = 0;
    while (end < text.size() && (text[end].isDigit() || text[end] == u'.'))
        ++end;
    return QStringView(text).left(end);
}

bool NumberWithin(QStringView printed, bool wholeOnly, int largest)
{
    // Judged by the printed form: a point rules the number out whatever follows it.
    if (wholeOnly && printed.contains(u'.'))
        return false;
    return largest <= 0 || printed.toDouble() <= largest;
}

struct FormDraw
{
    ExamType type;
    int form;
    int draw;
};

// index mod count, with a second draw when count is past one draw's range.
std::size_t PickIndex(std::size_t count, CrtRandom& random)
{
    // The first draw becomes the high part and the second the low part, so indexes beyond a single
    // draw's range can be reached.
    auto pick = static_cast<std::size_t>(random.Next());
    if (count > static_cast<std::size_t>(kCrtRandMax) + 1)
        pick = pick * (static_cast<std::size_t>(kCrtRandMax) + 1) +
               static_cast<std::size_t>(random.Next());
    return pick % count;
}

// A question of the skill within the numbers and not yet on the paper; nullopt when the
// skill has none left.
std::optional<Question> FreshQuestion(const SkillInfo& info, const ChosenPractice& choice,
                                      const QSet<QString>& onPaper, CrtRandom& random)
{
    // Two questions are the same when their texts are equal, whichever form or skill they came
    // from.
    const auto fits = [&](const Question& question) {
        return QuestionWithin(question, choice.wholeOnly, choice.largest) &&
               !onPaper.contains(question.text);
    };
    // Random tries come first because they are cheap when many draws fit; listing every draw is
    // left for tight limits or a nearly used-up skill.
    for (int i = 0; i < kTries; ++i) {
        const auto& [type, form] = info.forms[PickIndex(info.forms.size(), random)];
        const Question question = BuildQuestion(type, form, random.Next());
        if (fits(question))
            return question;
    }
    // Each draw is rebuilt to learn its text, since the paper records texts and not draws. The
    // pick below is then among unused questions only.
    std::vector<FormDraw> left;
    for (const auto& [type, form] : info.forms)
        for (int draw : FormDrawsWithin(type, form, choice.wholeOnly, choice.largest))
            if (!onPaper.contains(BuildQuestion(type, form, draw).text))
                left.push_back({type, form, draw});
    if (left.empty())
        return std::nullopt;
    const FormDraw& pick = left[PickIndex(left.size(), random)];
    return BuildQuestion(pick.type, pick.form, pick.draw);
}

// One form with one draw inside the limits is enough. Questions already used on a paper play no
// part here.
bool SkillReachable(const SkillInfo& info, bool wholeOnly, int largest)
{
    return std::any_of(info.forms.begin(), info.forms.end(), [&](const auto& form) {
        return !FormDrawsWithin(form.first, form.second, wholeOnly, largest).empty();
    });
}

bool ValidSkill(int skill)
{
    return skill >= 0 && static_cast<std::size_t>(skill) < SkillList().size();
}

template <typename T> void Shuffle(std::vector<T>& items, CrtRandom& random)
{
    // Each place from the last down swaps with a place at or before it, possibly itself; the first
    // needs no draw.
    for (std::size_t i = items.size(); i > 1; --i)
        std::swap(items[i - 1], items[PickIndex(i, random)]);
}

} // namespace

std::span<const int> ChosenLargestChoices()
{
    return kLargestChoices;
}

QString ChosenLevelName(ChosenLevel level)
{
    switch (level) {
    case ChosenLevel::Basic:
        return QStringLiteral("基础");
    case ChosenLevel::Advanced:
        return QStringLiteral("提高");
    case ChosenLevel::Complete:
        // Leaves the switch for the return below, which also answers for a value outside the enum.
        break;
    }
    return QStringLiteral("综合");
}

ChosenPractice ChosenLevelPractice(ChosenLevel level)
{
    ChosenPractice choice;
    choice.wholeOnly = level != ChosenLevel::Complete;
    for (std::size_t i = 0; i < SkillList().size(); ++i) {
        const SkillInfo& info = SkillList()[i];
        // Basic goes by neighbouring units alone, Complete takes every skill, and Advanced takes
        // those with a question within the limits.
        const bool ticked = level == ChosenLevel::Basic
                                ? AdjacentSkill(info.skill)
                                : level == ChosenLevel::Complete ||
                                      SkillReachable(info, choice.wholeOnly, choice.largest);
        if (ticked)
            choice.skills.push_back(static_cast<int>(i));
    }
    return choice;
}

bool AdjacentSkill(const Skill& skill)
{
    const qint64 from = UnitOf(skill.from).size;
    const qint64 to = UnitOf(skill.to).size;
    const qint64 larger = std::max(from, to);
    const qint64 smaller = std::min(from, to);
    // Strict on both sides, so the two units themselves don't count. With sizes 1, 10 and 100 in a
    // family, 1 and 10 are adjacent but 1 and 100 are not, in either direction.
    return std::none_of(UnitTable().begin(), UnitTable().end(), [&](const UnitRow& row) {
        return row.family == skill.family && row.size > smaller && row.size < larger;
    });
}

bool QuestionWithin(const Question& question, bool wholeOnly, int largest)
{
    // The given number and every answer must fit: with a largest of 100, a question giving 5 is
    // refused if its answer is 500.
    if (!NumberWithin(GivenNumber(question.text), wholeOnly, largest))
        return false;
    for (int k = 0; k < question.boxCount; ++k)
        if (!NumberWithin(DecimalText(question.answer[static_cast<std::size_t>(k)]), wholeOnly,
                          largest))
            return false;
    return true;
}

std::vector<int> SkillsOutOfReach(const ChosenPractice& choice)
{
    std::vector<int> out;
    for (int skill : choice.skills)
        if (ValidSkill(skill) && !SkillReachable(SkillList()[static_cast<std::size_t>(skill)],
                                                 choice.wholeOnly, choice.largest))
            out.push_back(skill);
    return out;
}

std::optional<Paper> BuildChosenPaper(const ChosenPractice& choice, CrtRandom& random)
{
    std::vector<int> live;
    for (int skill : choice.skills)
        if (ValidSkill(skill) && std::find(live.begin(), live.end(), skill) == live.end())
            live.push_back(skill);
    Paper paper;
    paper.customTitle = ChosenPaperTitle();
    QSet<QString> onPaper;
    std::size_t next = 0;
    // Round by round every skill with questions left gives one, in an order shuffled
    // each round: the paper is mixed, and an uneven share's extra questions fall to
    // different skills.
    while (next < kQuestionsPerPaper && !live.empty()) {
        Shuffle(live, random);
        for (auto it = live.begin(); it != live.end() && next < kQuestionsPerPaper;) {
            const std::optional<Question> question =
                FreshQuestion(SkillList()[static_cast<std::size_t>(*it)], choice, onPaper, random);
            if (!question) {
                // Dropping it for good is right because the set of used texts only grows. erase
                // returns the next skill, so the round carries on without skipping one.
                it = live.erase(it);
                continue;
            }
            // Recorded before the next draw, so another skill can't repeat this text in the same
            // round.
            onPaper.insert(question->text);
            paper.questions[next++] = *question;
            ++it;
        }
    }
    // The skills ran out first: the caller gets no paper, not a partly filled one.
    if (next < kQuestionsPerPaper)
        return std::nullopt;
    paper.type = paper.questions[0].type;
    return paper;
}

QString ChosenSkillsText(const std::vector<int>& skills)
{
    QStringList names;
    for (int skill : skills)
        if (ValidSkill(skill))
            names << SkillList()[static_cast<std::size_t>(skill)].name;
    // The comma is the separator ChosenSkillsFromText splits on, so a name containing one would
    // not be read back.
    return names.join(u',');
}

std::vector<int> ChosenSkillsFromText(const QString& text)
{
    const QStringList names = text.split(u',', Qt::SkipEmptyParts);
    std::vector<int> skills;
    // Walking SkillList gives the indexes in list order without repeats, whatever order the text
    // has; unknown names are dropped.
    for (std::size_t i = 0; i < SkillList().size(); ++i)
        if (names.contains(SkillList()[i].name))
            skills.push_back(static_cast<int>(i));
    return skills;
}

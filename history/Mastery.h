#pragma once

#include "questions/Question.h"

#include <QDateTime>
#include <QString>

#include <span>
#include <vector>

// How far a pupil has come with one skill, judged from the first hand-ins only (a
// correction is answered with the key in view).
enum class MasteryState
{
    Unpractised, // "未练习": never answered
    Practising,  // "练习中"
    Mastered     // "已掌握"
};

// The rule, as the help states it: of the last kMasteryWindow answers of a skill at
// least kMasteryNeeded right, and the latest right. An empty box is no answer.
constexpr int kMasteryWindow = 5;
constexpr int kMasteryNeeded = 4;

QString MasteryStateName(MasteryState state);

// answers: the skill's answers, oldest first, true when right.
MasteryState JudgeMastery(std::span<const bool> answers);

// One distinct skill of the forms' table: its place in SkillList().
struct SkillInfo
{
    Skill skill;
    QString name; // "平方米→平方厘米", or "元→元角分"
    // The forms that practise it, every kind's.
    std::vector<std::pair<ExamType, int>> forms;
};

// Every skill of every paper kind, each once, family by family in the forms' order.
const std::vector<SkillInfo>& SkillList();
// The index in SkillList() of the skill a form practises.
int SkillIndexOf(ExamType type, int form);
inline int SkillIndexOf(const Question& question)
{
    return SkillIndexOf(question.type, question.form);
}

// One first-hand-in answer of a question, as the history keeps it.
struct SkillAnswer
{
    int skill = 0; // index in SkillList()
    qint64 at = 0; // ms since the epoch
    bool right = false;
};

struct SkillMastery
{
    int skill = 0;
    MasteryState state = MasteryState::Unpractised;
    int answered = 0;
    int right = 0;
    qint64 lastSeen = 0;  // ms; 0: never
    qint64 lastWrong = 0; // ms; 0: never wrong
};

// One row for every skill in SkillList() order; answers in time order.
std::vector<SkillMastery> ComputeMastery(std::span<const SkillAnswer> answers);

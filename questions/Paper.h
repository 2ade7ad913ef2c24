#pragma once

#include "questions/Question.h"

#include <QString>

#include <array>
#include <vector>

// One paper as dealt: its kind and its twenty questions. Everything a screen, a
// printer or a record needs to show the paper again.
struct Paper
{
    ExamType type = ExamType::Currency;
    std::array<Question, kQuestionsPerPaper> questions{};
    // A paper made of questions of several kinds ("错题练习") has a title of its own;
    // empty: the title of its kind.
    QString customTitle;

    QString title() const { return customTitle.isEmpty() ? PaperTitle(type) : customTitle; }
};

// The title of a practice paper of the questions a pupil got wrong.
inline QString PracticePaperTitle()
{
    return QStringLiteral("错题练习");
}
inline bool IsPracticePaper(const Paper& paper)
{
    return paper.customTitle == PracticePaperTitle();
}
// The title of a paper chosen for the pupil from the history ("智能练习").
inline QString AdaptivePaperTitle()
{
    return QStringLiteral("智能练习");
}
inline bool IsAdaptivePaper(const Paper& paper)
{
    return paper.customTitle == AdaptivePaperTitle();
}
// The title of a paper of the skills and numbers a parent or teacher chose ("自选练习").
inline QString ChosenPaperTitle()
{
    return QStringLiteral("自选练习");
}
inline bool IsChosenPaper(const Paper& paper)
{
    return paper.customTitle == ChosenPaperTitle();
}
// The paper's name in the names of files: its kind's short name, or its own title.
inline QString PaperShortName(const Paper& paper)
{
    return paper.customTitle.isEmpty() ? QString::fromUtf16(KindOf(paper.type).shortName)
                                       : paper.customTitle;
}

// Twenty questions of the kind from the given sequence, two draws each, in question
// order.
Paper DealPaper(ExamType type, CrtRandom& random);

// What the pupil typed: up to three boxes per question, in the order of its "?" marks.
// Boxes a question does not bind are ignored.
using TypedAnswers = std::array<std::array<QString, 3>, kQuestionsPerPaper>;

// A box holding nothing but blanks (the ideographic space too) was left empty: a space
// typed by mistake is no answer.
inline bool BoxLeftEmpty(const QString& typed)
{
    return typed.trimmed().isEmpty();
}

// A wrong box and the value it should have held, as the papers print numbers.
struct Correction
{
    int slot = 0;     // the question, 0 to 19
    int position = 0; // which of its boxes, 0 to 2
    QString rightValue;

    friend bool operator==(const Correction&, const Correction&) = default;
};

// The verdict on a handed-in paper.
struct Marking
{
    std::array<std::array<bool, 3>, kQuestionsPerPaper> boxRight{}; // unbound boxes: false
    std::array<bool, kQuestionsPerPaper> questionWrong{};
    int score = 0; // 5 for each question whose every box is right
    std::vector<Correction> corrections;
};

// Marks every bound box of the paper against what was typed in it. Pure.
Marking MarkPaper(const Paper& paper, const TypedAnswers& typed);

// The paper's right values, every bound box filled in, as DecimalText writes them.
TypedAnswers RightAnswers(const Paper& paper);

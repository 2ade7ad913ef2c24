/*
 * Deals a paper, marks typed answers against it and writes out its right ones. Marking and right
 * answers both walk just the boxes a question binds and print values through DecimalText, so a
 * correction shows the same text as that box in RightAnswers().
 */
#include "questions/Paper.h"

#include "questions/Grading.h"

Paper DealPaper(ExamType type, CrtRandom& random)
{
    Paper paper;
    paper.type = type;
    // Filled in question order from one sequence, so the same starting state deals the same paper.
    for (Question& question : paper.questions)
        question = DrawQuestion(type, random);
    return paper;
}

Marking MarkPaper(const Paper& paper, const TypedAnswers& typed)
{
    Marking marking;
    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        const Question& question = paper.questions[slot];
        bool allRight = true;
        for (int k = 0; k < question.boxCount; ++k) {
            const auto box = static_cast<std::size_t>(k);
            // Every box is looked at, also after a wrong one.
            const bool right = AnswerMatches(typed[slot][box], question.answer[box]);
            marking.boxRight[slot][box] = right;
            if (!right) {
                allRight = false;
                marking.corrections.push_back({i, k, DecimalText(question.answer[box])});
            }
        }
        // One wrong box costs the whole question: a money amount with two of three boxes right
        // scores 0, not a share of the 5.
        marking.questionWrong[slot] = !allRight;
        if (allRight)
            marking.score += 5;
    }
    return marking;
}

TypedAnswers RightAnswers(const Paper& paper)
{
    TypedAnswers answers;
    for (std::size_t i = 0; i < paper.questions.size(); ++i) {
        const Question& question = paper.questions[i];
        for (int k = 0; k < question.boxCount; ++k)
            answers[i][static_cast<std::size_t>(k)] =
                DecimalText(question.answer[static_cast<std::size_t>(k)]);
    }
    return answers;
}

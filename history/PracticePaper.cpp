/*
 * Fills a paper from the book's questions, then tops it up with newly built ones.
 */
#include "history/PracticePaper.h"

#include <algorithm>

Paper BuildPracticePaper(const std::vector<Question>& book, CrtRandom& random)
{
    Paper paper;
    if (book.empty())
        return paper;
    paper.customTitle = PracticePaperTitle();
    paper.type = book.front().type;
    const std::size_t kept = std::min<std::size_t>(book.size(), kQuestionsPerPaper);
    std::copy_n(book.begin(), kept, paper.questions.begin());
    for (std::size_t i = kept; i < paper.questions.size(); ++i) {
        // Cycles through the kept questions: with three kept, slots 3, 4, 5 and 6 follow questions
        // 0, 1, 2 and 0.
        const Question& model = book[(i - kept) % kept];
        paper.questions[i] = BuildQuestion(model.type, model.form, random.Next());
    }
    return paper;
}

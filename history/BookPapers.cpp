/*
 * Cuts the mistake book into papers in book order, starting a new one whenever the line number
 * returns to 0.
 */
#include "history/BookPapers.h"

#include <algorithm>

std::size_t BookPaperCount(std::size_t questions)
{
    // Rounds up: 20 questions make 1 paper, 21 make 2, none make 0.
    return (questions + kQuestionsPerPaper - 1) / kQuestionsPerPaper;
}

std::vector<Paper> BookPapers(const std::vector<BookEntry>& book, std::size_t count)
{
    std::vector<Paper> papers;
    // Testing count first keeps a huge "all of them" value out of the multiplication.
    const std::size_t questions =
        count >= book.size() ? book.size() : std::min(book.size(), count * kQuestionsPerPaper);
    papers.reserve(BookPaperCount(questions));
    for (std::size_t i = 0; i < questions; ++i) {
        const std::size_t line = i % kQuestionsPerPaper;
        if (line == 0) {
            Paper paper;
            paper.type = book[i].question.type;
            paper.customTitle = BookPaperTitle();
            papers.push_back(paper);
        }
        papers.back().questions[line] = book[i].question;
    }
    return papers;
}

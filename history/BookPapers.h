#pragma once

#include "history/HistoryStore.h"

#include <QString>

#include <cstddef>
#include <vector>

// The mistake book as worksheets to print: twenty questions to a paper in the book's
// order (the latest misses first), each titled "错题本"; the last paper's lines past the
// book's end stay empty.

inline QString BookPaperTitle()
{
    return QStringLiteral("错题本");
}

// How many papers a book of this many questions makes.
std::size_t BookPaperCount(std::size_t questions);

// The first `count` papers of the book (all of them when it makes fewer). Only these are
// built: a teacher printing a few pages of a huge book waits for those alone.
std::vector<Paper> BookPapers(const std::vector<BookEntry>& book, std::size_t count);

#pragma once

#include "questions/Paper.h"

#include <vector>

// A practice paper ("错题练习"): the book's questions in the order given (most recently
// missed first), at most twenty; when there are fewer, fresh questions of the same
// forms in turn (new numbers from the given sequence, one draw each), so
// the paper is always full. Its kind is that of its first question. An empty book
// gives an empty-titled ordinary paper of no questions: callers check first.
Paper BuildPracticePaper(const std::vector<Question>& book, CrtRandom& random);

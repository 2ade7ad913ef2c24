#pragma once

#include "questions/Paper.h"

#include <QDate>

#include <optional>
#include <vector>

class QPagedPaintDevice;

// A paper as it goes on paper: A4 portrait, black on white, real text, large enough to
// write on by hand. The same for a printer, its preview and a PDF file.
struct PrintedPaper
{
    Paper paper;                    // questions without text leave their lines empty
    TypedAnswers typed;             // what the pupil typed; empty boxes print as blanks
    std::optional<Marking> marking; // a handed-in paper prints its marks in colour
};

struct PrintOptions
{
    bool withKeys = true;   // an answer key on its own page for each paper
    bool keysAtEnd = false; // all keys after all papers, else each after its paper
    QDate date;             // in every page's footer
    // Each key explains, under its questions: a handed-in paper's wrong questions, any
    // other paper's every question.
    bool explainKeys = false;
    QString pupil = {}; // on the 姓名 line of each paper (not of a key); empty: a blank
};

// Sets the device to A4 portrait with margins a printer can reach.
void SetUpPrintedPage(QPagedPaintDevice& device);

// Draws the papers (and their keys) page by page onto the device, from its current page;
// the number of pages drawn, 0 when the device cannot be painted on or finished.
int PrintPapers(QPagedPaintDevice& device, const std::vector<PrintedPaper>& papers,
                const PrintOptions& options);

// How many pages PrintPapers draws for these papers.
int PrintedPageCount(std::size_t paperCount, const PrintOptions& options);

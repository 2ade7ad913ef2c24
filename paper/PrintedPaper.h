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
    QString pupil = {}; // this paper's pupil (from a class list); empty: PrintOptions::pupil
};

// How the keys of a set go on paper: a page each, or the answers of six papers a page.
enum class KeyLayout
{
    FullPage,
    Compact // always after all the papers
};

struct PrintOptions
{
    bool withKeys = true;   // an answer key on its own page for each paper
    bool keysAtEnd = false; // all keys after all papers, else each after its paper
    QDate date;             // in every page's footer
    // Each key explains, under its questions: a handed-in paper's wrong questions, any
    // other paper's every question.
    bool explainKeys = false;
    QString pupil = {};     // on the 姓名 line of each paper (not of a key); empty: a blank
    QString className = {}; // on the 班级 line of each paper; empty: a blank
    KeyLayout keyLayout = KeyLayout::FullPage;
    // Every paper starts on a front page and no key is on the back of one: a paper's
    // back stays blank.
    bool doubleSided = false;
};

// A short code drawn from the paper's questions ("A3F2"): a paper and its key carry the
// same one, and copies of one paper share it.
QString PaperCode(const Paper& paper);

// "第 7 份 · A3F2": what a printed paper carries beside its title, and its key too; the
// key of copies last - first + 1 of one paper reads "第 1-40 份 · A3F2". Numbers count
// from 1.
QString PaperNumberLabel(int first, int last, const QString& code);

// Sets the device to A4 portrait with margins a printer can reach.
void SetUpPrintedPage(QPagedPaintDevice& device);

// Draws the papers (and their keys) page by page onto the device, from its current page;
// the number of pages drawn, 0 when the device cannot be painted on or finished.
int PrintPapers(QPagedPaintDevice& device, const std::vector<PrintedPaper>& papers,
                const PrintOptions& options);

// How many pages PrintPapers draws for these papers.
int PrintedPageCount(const std::vector<PrintedPaper>& papers, const PrintOptions& options);
// The same for that many different papers.
int PrintedPageCount(std::size_t paperCount, const PrintOptions& options);

#pragma once

#include "paper/PrintedPaper.h"

#include <QDateTime>
#include <QString>

#include <vector>

class QWidget;

// Papers to paper, through Qt's printing support (CUPS underneath) and QPdfWriter: the
// print dialog, the preview and the PDF file, shared by every window that prints.

// The system's print dialog, then the pages. Without a printer it says so and offers
// the PDF instead (pdfStem names the file).
void PrintPapersWithDialog(QWidget* parent, const std::vector<PrintedPaper>& papers,
                           const PrintOptions& options, const QString& pdfStem);

void PreviewPapers(QWidget* parent, const std::vector<PrintedPaper>& papers,
                   const PrintOptions& options);

// Asks for a file name (offering DefaultPdfPath(stem, now)) and writes the PDF there.
void ExportPapersPdf(QWidget* parent, const std::vector<PrintedPaper>& papers,
                     const PrintOptions& options, const QString& stem);

// Writes the papers into one PDF file, whole or not at all; false, after a box saying
// why and that an earlier file is kept, when it fails.
bool WritePapersPdf(const QString& path, const std::vector<PrintedPaper>& papers,
                    const PrintOptions& options);

// "货币单位换算-2026-12-16-1030.pdf" in the user's documents folder (else home).
// See SuggestedSavePath.
QString DefaultPdfPath(const QString& stem, const QDateTime& when);

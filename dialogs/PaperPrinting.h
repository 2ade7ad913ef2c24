#pragma once

#include "paper/PrintedPaper.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

class QPagedPaintDevice;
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

// Any document's pages, drawn onto a device set up as an A4 page (SetUpPrintedPage):
// the number of pages drawn, 0 when drawing failed.
using PageDrawing = std::function<int(QPagedPaintDevice&)>;

// The pages into one PDF file, whole or not at all; false, after a box saying why and
// that an earlier file is kept, when it fails.
bool WritePagesPdf(const QString& path, const QString& title, const PageDrawing& draw);

// The system's print dialog (titled dialogTitle), then the pages (docName names the job).
// False, doing nothing, when the computer has no printer: the caller offers a file instead.
bool PrintPagesWithDialog(QWidget* parent, const QString& dialogTitle, const QString& docName,
                          const PageDrawing& draw);

// "货币单位换算-2026-12-16-1030.pdf" in the user's documents folder (else home).
// See SuggestedSavePath.
QString DefaultPdfPath(const QString& stem, const QDateTime& when);

#pragma once

#include "PrintedPaper.h"

#include <QDateTime>
#include <QObject>

#include <array>
#include <vector>

class CVemoraView;
class QWidget;

// The menu's printing: the paper on show (with what is typed and its marks), its
// preview and its PDF, and a class set of fresh papers for a teacher. Printing goes
// through Qt's printing support (CUPS underneath); a PDF through QPdfWriter.
class PrintCommands final : public QObject
{
public:
    PrintCommands(QWidget* window, CVemoraView* view);

    // Whether there is a paper on show to print.
    bool CanPrintPaper() const;

    void PrintPaper();
    void PreviewPaper();
    void ExportPaperPdf();
    void PrintSet();

    // The paper on show as it goes on paper, with its key.
    std::vector<PrintedPaper> PaperOnShow() const;
    // Fresh papers, counts[kind] of each kind in kind order, dealt from a sequence of
    // their own: the pupil's papers come out as they would have without them.
    static std::vector<PrintedPaper> DealSet(const std::array<int, kExamTypeCount>& counts,
                                             unsigned int seed);
    // Writes the papers into one PDF file; false, after a box saying why, when it fails.
    static bool WritePdf(const QString& path, const std::vector<PrintedPaper>& papers,
                         const PrintOptions& options);
    // "货币单位换算-2026-12-16-1030.pdf" in the user's documents folder.
    static QString DefaultPdfPath(const QString& stem, const QDateTime& when);

private:
    void Print(const std::vector<PrintedPaper>& papers, const PrintOptions& options,
               const QString& pdfStem);
    void Preview(const std::vector<PrintedPaper>& papers, const PrintOptions& options);
    void ExportPdf(const std::vector<PrintedPaper>& papers, const PrintOptions& options,
                   const QString& stem);
    QString PaperStem() const;

    QWidget* m_window;
    CVemoraView* m_view;
};

/*
 * Sends papers, or any pages given as a PageDrawing, to a printer, a preview or a PDF file. PDFs
 * from the export and from the print dialog both go through WritePagesPdf(), which shows its own
 * failure message, so its callers here add none. PrintPapersWithDialog() tries the printer first
 * and turns to ExportPapersPdf() when there is none. Each device is set up by SetUpPrintedPage()
 * before its pages are drawn.
 */
#include "dialogs/PaperPrinting.h"

#include "platform/MessageBox.h"
#include "platform/SafeFileWriter.h"
#include "platform/SuggestedPath.h"

#include <QDir>
#include <QFileDialog>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

QString DefaultPdfPath(const QString& stem, const QDateTime& when)
{
    return SuggestedSavePath({stem, when.toString(QStringLiteral("yyyy-MM-dd-HHmm"))},
                             QStringLiteral("pdf"));
}

bool WritePagesPdf(const QString& path, const QString& title, const PageDrawing& draw)
{
    // Through a save file: a disk that fills up half-way leaves an earlier PDF whole.
    SafeFileWriter file(path);
    if (file.open(QIODevice::WriteOnly)) {
        // The writer lives only inside this block, so it is finished with the file before commit()
        // is called.
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Quorvale"));
        writer.setTitle(title);
        writer.setResolution(300);
        SetUpPrintedPage(writer);
        // No pages drawn means the drawing failed, and the file is given up.
        if (draw(writer) == 0)
            file.cancel(QStringLiteral("页面没有画完"));
    }
    // Reached after a failed open and a cancelled write too; commit() alone decides the result.
    if (file.commit())
        return true;
    AfxMessageBox(file.failureText());
    return false;
}

bool WritePapersPdf(const QString& path, const std::vector<PrintedPaper>& papers,
                    const PrintOptions& options)
{
    // front() may not be called on an empty vector, so no papers means an empty title.
    return WritePagesPdf(
        path, papers.empty() ? QString() : papers.front().paper.title(),
        [&](QPagedPaintDevice& device) { return PrintPapers(device, papers, options); });
}

void ExportPapersPdf(QWidget* parent, const std::vector<PrintedPaper>& papers,
                     const PrintOptions& options, const QString& stem)
{
    const QString path = QFileDialog::getSaveFileName(
        parent, QStringLiteral("导出PDF"), DefaultPdfPath(stem, QDateTime::currentDateTime()),
        QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    // The suffix is added only where it is missing, in capitals or not: "a.PDF" stays, "a" becomes
    // "a.pdf".
    WritePapersPdf(path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)
                       ? path
                       : path + QStringLiteral(".pdf"),
                   papers, options);
}

bool PrintPagesWithDialog(QWidget* parent, const QString& dialogTitle, const QString& docName,
                          const PageDrawing& draw)
{
    if (QPrinterInfo::availablePrinters().isEmpty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrintedPage(printer);
    printer.setDocName(docName);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(dialogTitle);
    // Cancelling gives true as well: false is kept for a computer without a printer, and would
    // make PrintPapersWithDialog() offer the PDF.
    if (dialog.exec() != QDialog::Accepted)
        return true;
    // "Print to file" writes the same PDF as the export, and says so when it fails.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        WritePagesPdf(printer.outputFileName(), docName, draw);
    else if (draw(printer) == 0)
        AfxMessageBox(QStringLiteral("打印没有完成：无法把页面送到打印机。"));
    return true;
}

void PrintPapersWithDialog(QWidget* parent, const std::vector<PrintedPaper>& papers,
                           const PrintOptions& options, const QString& pdfStem)
{
    if (papers.empty())
        return;
    // Without a printer the print dialog could only write a file: say so and offer
    // the PDF straight away.
    if (!PrintPagesWithDialog(
            parent, QStringLiteral("打印试卷"), papers.front().paper.title(),
            [&](QPagedPaintDevice& device) { return PrintPapers(device, papers, options); })) {
        AfxMessageBox(QStringLiteral("这台电脑没有安装打印机。\n请把试卷导出为PDF文件，"
                                     "再拿到有打印机的电脑上打印。"));
        ExportPapersPdf(parent, papers, options, pdfStem);
    }
}

void PreviewPapers(QWidget* parent, const std::vector<PrintedPaper>& papers,
                   const PrintOptions& options)
{
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrintedPage(printer);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(QStringLiteral("打印预览"));
    // The preview signals this whenever it needs the pages again, so they may be drawn several
    // times. Capturing by reference holds because exec() returns only once the preview is closed.
    QObject::connect(
        &preview, &QPrintPreviewDialog::paintRequested, &preview,
        [&papers, &options](QPrinter* target) { PrintPapers(*target, papers, options); });
    preview.resize(900, 700);
    preview.exec();
}

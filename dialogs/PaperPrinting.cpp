#include "dialogs/PaperPrinting.h"

#include "platform/MessageBox.h"

#include <QDir>
#include <QFileDialog>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

QString DefaultPdfPath(const QString& stem, const QDateTime& when)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return folder + QLatin1Char('/') + stem + QLatin1Char('-') +
           when.toString(QStringLiteral("yyyy-MM-dd-HHmm")) + QStringLiteral(".pdf");
}

bool WritePapersPdf(const QString& path, const std::vector<PrintedPaper>& papers,
                    const PrintOptions& options)
{
    {
        QPdfWriter writer(path);
        writer.setCreator(QStringLiteral("Quorvale"));
        writer.setTitle(papers.empty() ? QString() : papers.front().paper.title());
        writer.setResolution(300);
        SetUpPrintedPage(writer);
        if (PrintPapers(writer, papers, options) > 0)
            return true;
    }
    AfxMessageBox(QStringLiteral("无法写入PDF文件“%1”。请换一个文件夹或文件名再试。")
                      .arg(QDir::toNativeSeparators(path)));
    return false;
}

void ExportPapersPdf(QWidget* parent, const std::vector<PrintedPaper>& papers,
                     const PrintOptions& options, const QString& stem)
{
    const QString path = QFileDialog::getSaveFileName(
        parent, QStringLiteral("导出PDF"), DefaultPdfPath(stem, QDateTime::currentDateTime()),
        QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    WritePapersPdf(path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)
                       ? path
                       : path + QStringLiteral(".pdf"),
                   papers, options);
}

void PrintPapersWithDialog(QWidget* parent, const std::vector<PrintedPaper>& papers,
                           const PrintOptions& options, const QString& pdfStem)
{
    if (papers.empty())
        return;
    // Without a printer the print dialog could only write a file: say so and offer
    // the PDF straight away.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        AfxMessageBox(QStringLiteral("这台电脑没有安装打印机。\n请把试卷导出为PDF文件，"
                                     "再拿到有打印机的电脑上打印。"));
        ExportPapersPdf(parent, papers, options, pdfStem);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrintedPage(printer);
    printer.setDocName(papers.front().paper.title());
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印试卷"));
    if (dialog.exec() == QDialog::Accepted)
        PrintPapers(printer, papers, options);
}

void PreviewPapers(QWidget* parent, const std::vector<PrintedPaper>& papers,
                   const PrintOptions& options)
{
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrintedPage(printer);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(QStringLiteral("打印预览"));
    QObject::connect(
        &preview, &QPrintPreviewDialog::paintRequested, &preview,
        [&papers, &options](QPrinter* target) { PrintPapers(*target, papers, options); });
    preview.resize(900, 700);
    preview.exec();
}

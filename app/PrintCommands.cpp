#include "PrintCommands.h"

#include "CDialogPrintSet.h"
#include "CVemoraView.h"
#include "CrtRandom.h"
#include "MessageBox.h"

#include <QDir>
#include <QFileDialog>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace {
PrintOptions Options(bool withKeys, bool keysAtEnd)
{
    return {withKeys, keysAtEnd, QDate::currentDate()};
}
} // namespace

PrintCommands::PrintCommands(QWidget* window, CVemoraView* view)
    : QObject(window), m_window(window), m_view(view)
{
}

bool PrintCommands::CanPrintPaper() const
{
    return m_view->paperOnShow();
}

std::vector<PrintedPaper> PrintCommands::PaperOnShow() const
{
    PrintedPaper printed{m_view->paper(), m_view->typedAnswers(), std::nullopt};
    if (!m_view->answering() && m_view->marking())
        printed.marking = *m_view->marking();
    return {printed};
}

std::vector<PrintedPaper> PrintCommands::DealSet(const std::array<int, kExamTypeCount>& counts,
                                                 unsigned int seed)
{
    const CrtRandomScope ownSequence(seed);
    std::vector<PrintedPaper> papers;
    for (std::size_t kind = 0; kind < counts.size(); ++kind) {
        for (int n = 0; n < counts[kind]; ++n)
            papers.push_back({DealPaper(static_cast<ExamType>(kind)), {}, std::nullopt});
    }
    return papers;
}

QString PrintCommands::DefaultPdfPath(const QString& stem, const QDateTime& when)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return folder + QLatin1Char('/') + stem + QLatin1Char('-') +
           when.toString(QStringLiteral("yyyy-MM-dd-HHmm")) + QStringLiteral(".pdf");
}

QString PrintCommands::PaperStem() const
{
    QString title = m_view->paper().title();
    if (title.endsWith(QStringLiteral("评测题")))
        title.chop(3);
    return title;
}

bool PrintCommands::WritePdf(const QString& path, const std::vector<PrintedPaper>& papers,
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

void PrintCommands::ExportPdf(const std::vector<PrintedPaper>& papers, const PrintOptions& options,
                              const QString& stem)
{
    const QString path = QFileDialog::getSaveFileName(
        m_window, QStringLiteral("导出PDF"), DefaultPdfPath(stem, QDateTime::currentDateTime()),
        QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    WritePdf(path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)
                 ? path
                 : path + QStringLiteral(".pdf"),
             papers, options);
}

void PrintCommands::Print(const std::vector<PrintedPaper>& papers, const PrintOptions& options,
                          const QString& pdfStem)
{
    // Without a printer the print dialog could only write a file: say so and offer
    // the PDF straight away.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        AfxMessageBox(QStringLiteral("这台电脑没有安装打印机。\n请把试卷导出为PDF文件，"
                                     "再拿到有打印机的电脑上打印。"));
        ExportPdf(papers, options, pdfStem);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrintedPage(printer);
    printer.setDocName(papers.front().paper.title());
    QPrintDialog dialog(&printer, m_window);
    dialog.setWindowTitle(QStringLiteral("打印试卷"));
    if (dialog.exec() == QDialog::Accepted)
        PrintPapers(printer, papers, options);
}

void PrintCommands::Preview(const std::vector<PrintedPaper>& papers, const PrintOptions& options)
{
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrintedPage(printer);
    QPrintPreviewDialog preview(&printer, m_window);
    preview.setWindowTitle(QStringLiteral("打印预览"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
            [&papers, &options](QPrinter* target) { PrintPapers(*target, papers, options); });
    preview.resize(900, 700);
    preview.exec();
}

void PrintCommands::PrintPaper()
{
    if (CanPrintPaper())
        Print(PaperOnShow(), Options(true, false), PaperStem());
}

void PrintCommands::PreviewPaper()
{
    if (CanPrintPaper())
        Preview(PaperOnShow(), Options(true, false));
}

void PrintCommands::ExportPaperPdf()
{
    if (CanPrintPaper())
        ExportPdf(PaperOnShow(), Options(true, false), PaperStem());
}

void PrintCommands::PrintSet()
{
    CDialogPrintSet dialog(m_window);
    if (dialog.exec() != QDialog::Accepted || dialog.total() == 0)
        return;
    std::array<int, kExamTypeCount> counts{};
    for (std::size_t kind = 0; kind < counts.size(); ++kind)
        counts[kind] = dialog.count(static_cast<ExamType>(kind));
    const auto seed = static_cast<unsigned int>(QDateTime::currentMSecsSinceEpoch());
    const std::vector<PrintedPaper> papers = DealSet(counts, seed);
    const PrintOptions options = Options(dialog.withKeys(), dialog.keysAtEnd());
    if (dialog.action() == CDialogPrintSet::Action::Print)
        Print(papers, options, QStringLiteral("试卷"));
    else
        ExportPdf(papers, options, QStringLiteral("试卷"));
}

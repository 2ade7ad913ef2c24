// "口算题卡" prints: in the windows module (app/WindowCommands.h), beside the paper's
// printing.

#include "app/DrillCommands.h"
#include "dialogs/CDialogDrillCards.h"
#include "dialogs/PaperPrinting.h"
#include "platform/CrtRandom.h"
#include "platform/MessageBox.h"
#include "platform/SuggestedPath.h"
#include "settings/AppSettings.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>

bool DrillCommands::WriteCards(const QString& path, const DrillCards& cards,
                               const DrillDocumentOptions& options)
{
    // Only the last suffix counts and its case does not: "cards.ODT" becomes an OpenDocument text,
    // while "cards" or "cards.txt" is written as a PDF.
    if (QFileInfo(path).suffix().compare(QStringLiteral("odt"), Qt::CaseInsensitive) == 0) {
        QString failure;
        if (WriteDrillOdt(path, cards, options, &failure))
            return true;
        AfxMessageBox(failure);
        return false;
    }
    return WritePagesPdf(path, options.title, [&](QPagedPaintDevice& device) {
        return DrawDrillCards(device, cards, options);
    });
}

// Asks where to save and passes the same dealt cards on to WriteCards. The suggested name is built
// from the title and today's date.
void DrillCommands::ExportCards(const DrillCards& cards, const DrillDocumentOptions& options)
{
    QString filter;
    const QString path = QFileDialog::getSaveFileName(
        m_window, QStringLiteral("保存口算题卡"),
        SuggestedSavePath({options.title, QDate::currentDate().toString(Qt::ISODate)},
                          QStringLiteral("pdf")),
        CDialogDrillCards::Filters(), &filter);
    // An empty path means the dialog was cancelled, so nothing is written.
    if (path.isEmpty())
        return;
    // The filter picked in the dialog is worked into the file name first, because WriteCards goes
    // by the suffix alone.
    WriteCards(CDialogDrillCards::FileForFilter(path, CDialogDrillCards::IsOdtFilter(filter)),
               cards, options);
}

// Deals the cards once, after the dialog is accepted, and then exports or prints that one deal.
// The dialog's summary and the dealing share the range and kinds read here, so the cards match
// what the dialog said.
void DrillCommands::MakeCards()
{
    const int range = DrillRangeOf(m_settings.drillRange);
    const DrillKindSet kinds = DrillKindsOn(m_settings.drillKinds);
    CDialogDrillCards dialog(Summary(range, kinds), m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;

    CrtRandom ownSequence(static_cast<unsigned int>(QDateTime::currentMSecsSinceEpoch()));
    const DrillCards cards =
        DealDrillCards(ownSequence, range, kinds, dialog.cards(), dialog.questions());
    // A card may come out shorter than asked, so the shortest one decides which message follows:
    // cards of 20, 20 and 12 questions give 12. The iterator is dereferenced at once, so there
    // must be at least one card.
    const std::size_t shortest =
        std::min_element(cards.begin(), cards.end(), [](const auto& a, const auto& b) {
            return a.size() < b.size();
        })->size();
    // Zero is checked first because it is also below the number asked for, and would otherwise
    // lead to the milder message and to empty cards.
    if (shortest == 0) {
        AfxMessageBox(QStringLiteral("所选的题型在%1以内出不了题。\n请在“参数设置”→“口算题型”中"
                                     "另选题型或更大的范围。")
                          .arg(range));
        return;
    }
    if (shortest < static_cast<std::size_t>(dialog.questions()))
        AfxMessageBox(QStringLiteral("所选的题型在%1以内只有%2道不同的题，每张题卡就出这些题。")
                          .arg(range)
                          .arg(shortest));

    const DrillDocumentOptions options{dialog.title(), range, dialog.withAnswers()};
    if (dialog.action() == CDialogDrillCards::Action::Export) {
        ExportCards(cards, options);
        return;
    }
    // A false result is taken to mean that there is no printer; the cards already dealt then go to
    // the export instead of being lost.
    if (!PrintPagesWithDialog(
            m_window, QStringLiteral("打印口算题卡"), options.title,
            [&](QPagedPaintDevice& device) { return DrawDrillCards(device, cards, options); })) {
        AfxMessageBox(QStringLiteral("这台电脑没有安装打印机。\n请把题卡保存为PDF或文档，"
                                     "再拿到有打印机的电脑上打印。"));
        ExportCards(cards, options);
    }
}

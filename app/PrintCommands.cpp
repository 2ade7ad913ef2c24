#include "app/PrintCommands.h"

#include "dialogs/CDialogPrintSet.h"
#include "dialogs/PaperPrinting.h"
#include "exam/CVemoraView.h"
#include "history/PupilName.h"

namespace {
PrintOptions Options(bool withKeys, bool keysAtEnd, bool explainKeys)
{
    return {withKeys, keysAtEnd, QDate::currentDate(), explainKeys};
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
    const ExamSession& session = m_view->session();
    PrintedPaper printed{session.paper(), session.typed(), std::nullopt};
    if (!session.answering())
        printed.marking = session.marking();
    return {printed};
}

std::vector<PrintedPaper> PrintCommands::DealSet(const std::array<int, kExamTypeCount>& counts,
                                                 unsigned int seed)
{
    CrtRandom ownSequence(seed); // the program's sequence is not touched
    std::vector<PrintedPaper> papers;
    for (const PaperKindRow& kind : PaperKinds()) {
        for (int n = 0; n < counts[static_cast<std::size_t>(kind.type)]; ++n)
            papers.push_back({DealPaper(kind.type, ownSequence), {}, std::nullopt});
    }
    return papers;
}

PrintOptions PrintCommands::PaperOnShowOptions() const
{
    // A paper still being answered goes out without its key, so a test's answers are
    // never one click away; once handed in the key comes with it.
    PrintOptions options = Options(!m_view->session().answering(), false, m_explainKeys);
    options.pupil = StoredPupilName(); // the pupil's own paper carries their name, once set
    return options;
}

QString PrintCommands::PaperStem() const
{
    return PaperShortName(m_view->session().paper());
}

void PrintCommands::PrintPaper()
{
    if (CanPrintPaper())
        PrintPapersWithDialog(m_window, PaperOnShow(), PaperOnShowOptions(), PaperStem());
}

void PrintCommands::PreviewPaper()
{
    if (CanPrintPaper())
        PreviewPapers(m_window, PaperOnShow(), PaperOnShowOptions());
}

void PrintCommands::ExportPaperPdf()
{
    if (CanPrintPaper())
        ExportPapersPdf(m_window, PaperOnShow(), PaperOnShowOptions(), PaperStem());
}

void PrintCommands::PrintSet()
{
    CDialogPrintSet dialog(m_window);
    if (dialog.exec() != QDialog::Accepted || dialog.total() == 0)
        return;
    std::array<int, kExamTypeCount> counts{};
    for (const PaperKindRow& kind : PaperKinds())
        counts[static_cast<std::size_t>(kind.type)] = dialog.count(kind.type);
    const auto seed = static_cast<unsigned int>(QDateTime::currentMSecsSinceEpoch());
    const std::vector<PrintedPaper> papers = DealSet(counts, seed);
    const PrintOptions options =
        Options(dialog.withKeys(), dialog.keysAtEnd(), dialog.explainKeys());
    if (dialog.action() == CDialogPrintSet::Action::Print)
        PrintPapersWithDialog(m_window, papers, options, QStringLiteral("试卷"));
    else
        ExportPapersPdf(m_window, papers, options, QStringLiteral("试卷"));
}

/*
 * Gathers papers with their print options and passes them to the printing, preview or PDF
 * functions. The three commands for the paper on show check CanPrintPaper, then take a snapshot of
 * the view's session through PaperOnShow and PaperOnShowOptions. PrintSet instead turns its dialog
 * into a ClassSetRequest, from which DealClassSet deals fresh papers with a random sequence of its
 * own, leaving the view's paper alone.
 */
#include "app/PrintCommands.h"

#include "dialogs/CDialogPrintSet.h"
#include "dialogs/PaperPrinting.h"
#include "exam/CVemoraView.h"
#include "history/PupilName.h"

namespace {
// The values are matched to the fields of PrintOptions by position, so a change of order there
// must be followed here; swapped bools would still compile.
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
    // Marking stays nullopt while the pupil is answering, so only a paper handed in carries its
    // marks.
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
        // A count of zero or less deals nothing. Counts of 2 and 1 for the first two kinds give
        // three papers in that order, all drawn in turn from the one sequence.
        for (int n = 0; n < counts[static_cast<std::size_t>(kind.type)]; ++n)
            papers.push_back({DealPaper(kind.type, ownSequence), {}, std::nullopt});
    }
    return papers;
}

std::vector<PaperSource> PrintCommands::ClassSetSources()
{
    std::vector<PaperSource> sources;
    for (const PaperKindRow& kind : PaperKinds()) {
        const ExamType type = kind.type;
        // The type is captured by value because the function is called after this loop has ended.
        sources.push_back({QString::fromUtf16(kind.menuLabel),
                           [type](CrtRandom& random) { return DealPaper(type, random); }});
    }
    return sources;
}

std::vector<PrintedPaper> PrintCommands::DealClassSet(const ClassSetRequest& request,
                                                      unsigned int seed)
{
    std::vector<PrintedPaper> papers;
    const std::vector<PaperSource> sources = ClassSetSources();
    // A source outside the list, such as the default -1, means different papers by counts.
    if (request.source >= 0 && request.source < static_cast<int>(sources.size())) {
        CrtRandom ownSequence(seed);
        const Paper paper = sources[static_cast<std::size_t>(request.source)].deal(ownSequence);
        // Names outrank the number of copies: 30 copies with 28 names make 28 papers, all with the
        // questions of the single deal above.
        const qsizetype copies = request.names.isEmpty() ? request.copies : request.names.size();
        // A negative number is raised to 0 before the cast, which would otherwise turn it into a
        // huge size.
        papers.assign(static_cast<std::size_t>(std::max<qsizetype>(copies, 0)),
                      PrintedPaper{paper, {}, std::nullopt});
    } else {
        papers = DealSet(request.counts, seed);
    }
    // Stops at the shorter list: with 5 papers and 3 names the last two stay unnamed, and names
    // beyond the last paper are ignored.
    for (std::size_t i = 0; i < papers.size() && i < std::size_t(request.names.size()); ++i)
        papers[i].pupil = request.names[qsizetype(i)];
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
    QStringList sourceNames;
    // The order matters: the dialog's source is later used as an index into a newly built
    // ClassSetSources list.
    for (const PaperSource& source : ClassSetSources())
        sourceNames << source.name;
    CDialogPrintSet dialog(sourceNames, m_window);
    PrintSetChoices remembered;
    remembered.Load();
    dialog.setChoices(remembered);
    if (dialog.exec() != QDialog::Accepted || dialog.total() == 0)
        return;
    // Only a convenience: a settings file that cannot take them never stops the printing.
    dialog.choices().Save();

    ClassSetRequest request;
    for (const PaperKindRow& kind : PaperKinds())
        request.counts[static_cast<std::size_t>(kind.type)] = dialog.count(kind.type);
    // Otherwise source keeps its -1 and DealClassSet goes by the counts.
    if (dialog.oneForAll()) {
        request.source = dialog.source();
        request.copies = dialog.total();
    }
    request.names = dialog.names();
    const auto seed = static_cast<unsigned int>(QDateTime::currentMSecsSinceEpoch());
    const std::vector<PrintedPaper> papers = DealClassSet(request, seed);
    // With compact keys, three different papers get KeyLayout::Compact and keep the dialog's
    // keysAtEnd; a single paper, or copies of one, gets keysAtEnd set even if the dialog left it
    // off.
    PrintOptions options = Options(dialog.withKeys(), dialog.keysAtEnd(), dialog.explainKeys());
    // One paper's key fills its own page; several papers' keys share pages.
    if (dialog.compactKeys() && !dialog.oneForAll() && papers.size() > 1)
        options.keyLayout = KeyLayout::Compact;
    else if (dialog.compactKeys())
        options.keysAtEnd = true;
    options.doubleSided = dialog.doubleSided();
    options.className = dialog.className();
    if (dialog.action() == CDialogPrintSet::Action::Print)
        PrintPapersWithDialog(m_window, papers, options, QStringLiteral("试卷"));
    else
        ExportPapersPdf(m_window, papers, options, QStringLiteral("试卷"));
}

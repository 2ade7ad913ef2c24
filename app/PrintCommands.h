#pragma once

#include "app/FrameCommands.h"
#include "paper/PrintedPaper.h"

#include <QDateTime>
#include <QObject>

#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class CVemoraView;
class QWidget;

// A paper a whole class can be given copies of: its name in the class-set dialog and how
// one is dealt. Another kind of paper joins the class sets by joining this list.
struct PaperSource
{
    QString name;
    std::function<Paper(CrtRandom&)> deal;
};

// What a class set holds: different papers of each kind, or copies of one paper; and the
// names on a class list, one on each paper in order.
struct ClassSetRequest
{
    std::array<int, kExamTypeCount> counts{}; // used when source < 0
    int source = -1;                          // copies of one paper of this source
    int copies = 0;                           // without names; with names, one each
    QStringList names;
};

// The menu's printing: the paper on show (with what is typed and its marks), its
// preview and its PDF, and a class set of fresh papers for a teacher.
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
    // Whether the paper on show prints its key with its wrong questions explained.
    bool explainKeys() const { return m_explainKeys; }
    void SetExplainKeys(bool explain) { m_explainKeys = explain; }

    // The paper on show as it goes on paper, and how: with its key once handed in.
    std::vector<PrintedPaper> PaperOnShow() const;
    PrintOptions PaperOnShowOptions() const;
    // Fresh papers, counts[kind] of each kind in kind order, dealt from a sequence of
    // their own: the pupil's papers come out as they would have without them.
    static std::vector<PrintedPaper> DealSet(const std::array<int, kExamTypeCount>& counts,
                                             unsigned int seed);
    // The papers a class can be given copies of: one per kind, in kind order.
    static std::vector<PaperSource> ClassSetSources();
    // The request's papers, dealt from a sequence of their own, each named from the list.
    static std::vector<PrintedPaper> DealClassSet(const ClassSetRequest& request,
                                                  unsigned int seed);

private:
    QString PaperStem() const;

    QWidget* m_window;
    CVemoraView* m_view;
    bool m_explainKeys = kExplainKeysAtStart;
};

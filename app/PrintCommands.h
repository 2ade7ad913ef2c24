#pragma once

#include "paper/PrintedPaper.h"

#include <QDateTime>
#include <QObject>

#include <array>
#include <vector>

class CVemoraView;
class QWidget;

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

private:
    QString PaperStem() const;

    QWidget* m_window;
    CVemoraView* m_view;
    bool m_explainKeys = true;
};

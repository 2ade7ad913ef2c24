#pragma once

#include "history/HistoryStore.h"
#include "paper/PaperRenderer.h"

#include <QWidget>

class QComboBox;

// A paper from the history, read-only: drawn as it was handed in, marked, with the
// right values of its wrong boxes. A paper handed in again after its corrections
// offers each hand-in in turn.
class CPaperWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit CPaperWindow(StoredPaper paper, QWidget* parent = nullptr);

    // Which hand-in is on show (0: the first).
    void ShowHandIn(int index);
    int handInShown() const { return m_shown; }
    const Marking& marking() const { return m_marking; }
    QWidget* page() const { return m_page; }

private:
    class Page;
    StoredPaper m_paper;
    PaperRenderer m_renderer;
    Marking m_marking;
    int m_shown = 0;
    QComboBox* m_handIns = nullptr;
    QWidget* m_page = nullptr;
};

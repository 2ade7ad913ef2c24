/*
 * Shows one stored paper in a window of its own, drawn by a child page widget through the shared
 * renderer. ShowHandIn is the one place that switches hand-ins: it marks the typed answers again,
 * gives the renderer the score and asks the page to repaint. The page keeps no copy and reads the
 * window's marking and answers at each paint.
 */
#include "dialogs/CPaperWindow.h"

#include "paper/PaperStyle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

// The paper itself, at the size the exam screen draws it.
class CPaperWindow::Page final : public QWidget
{
public:
    explicit Page(CPaperWindow& owner) : QWidget(&owner), m_owner(owner)
    {
        setFixedSize(1000, 750);
        // Qt no longer clears the background first, so Render has to cover the whole rectangle.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        PaperRenderer::Show show;
        show.marking = &m_owner.m_marking;
        show.corrections = true;
        const auto index = static_cast<std::size_t>(m_owner.m_shown);
        // A paper without hand-ins is drawn with null here, as index 0 is then already out of
        // range.
        show.typed = index < m_owner.m_paper.handIns.size() ? &m_owner.m_paper.handIns[index].typed
                                                            : nullptr;
        m_owner.m_renderer.Render(painter, rect(), show);
    }

private:
    CPaperWindow& m_owner;
};

CPaperWindow::CPaperWindow(StoredPaper paper, QWidget* parent)
    : QWidget(parent, Qt::Window), m_paper(std::move(paper))
{
    // Closing deletes the window, so it must be created with new and its pointer not used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    const QString when =
        m_paper.handIns.empty()
            ? QString()
            : m_paper.handIns.front().at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    setWindowTitle(
        QStringLiteral("%1 %2 %3").arg(m_paper.pupil, PaperKindName(m_paper.kind), when));
    m_renderer.SetPaper(m_paper.paper);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_paper.handIns.size() > 1) {
        m_handIns = new QComboBox(this);
        for (const StoredHandIn& h : m_paper.handIns)
            m_handIns->addItem(h.number == 1 ? QStringLiteral("第1次交卷（成绩）")
                                             : QStringLiteral("第%1次交卷（订正）").arg(h.number));
        auto* bar = new QHBoxLayout;
        bar->setContentsMargins(8, 4, 8, 4);
        bar->addWidget(new QLabel(QStringLiteral("交卷："), this));
        bar->addWidget(m_handIns);
        bar->addStretch(1);
        layout->addLayout(bar);
        // Connected only after the box is filled: the first addItem changes the index from -1 to
        // 0, which would call ShowHandIn while m_page is still null.
        connect(m_handIns, &QComboBox::currentIndexChanged, this, &CPaperWindow::ShowHandIn);
    }
    m_page = new Page(*this);
    layout->addWidget(m_page);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ShowHandIn(0);
}

void CPaperWindow::ShowHandIn(int index)
{
    // Also stops the constructor's ShowHandIn(0) when there are no hand-ins.
    if (index < 0 || static_cast<std::size_t>(index) >= m_paper.handIns.size())
        return;
    m_shown = index;
    const StoredHandIn& h = m_paper.handIns[static_cast<std::size_t>(index)];
    // Marked again from what was typed: the same verdicts, and the corrections to show.
    m_marking = MarkPaper(m_paper.paper, h.typed);
    m_renderer.SetScore(h.score, h.afterCorrections);
    // Setting the box calls ShowHandIn once more; by then the indexes match, so it goes no deeper.
    if (m_handIns != nullptr && m_handIns->currentIndex() != index)
        m_handIns->setCurrentIndex(index);
    m_page->update();
}

/*
 * Paints the paper from back to front. The exposed region goes from paintEvent through OnPaint to
 * m_paper, which is given RenderPaper as its drawing callback. RenderPaper lays down the
 * background, title, marks, question lines, countdown and corrections in that order, so later
 * layers lie over earlier ones. Text lines whose bounds miss the area are skipped, and m_answering
 * at 0 switches on the marked look.
 */
#include "AppSettings.h"
#include "Backdrop.h"
#include "CVemoraView.h"
#include "PaperLayout.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {
constexpr QRgb kSentenceColour = qRgb(0, 128, 0);
constexpr QRgb kMarkColour = qRgb(255, 0, 0);
constexpr QRgb kCountdownColour = qRgb(200, 0, 0);

// Text placed by the top-left of its cell, as the paper's coordinates are given.
void DrawTextAt(QPainter& painter, int x, int y, const QString& text)
{
    // drawText takes the baseline, not the top, so the ascent is added: a cell at y 10 with an
    // ascent of 12 is drawn on baseline 22.
    painter.drawText(x, y + painter.fontMetrics().ascent(), text);
}

void DrawLineIn(QPainter& painter, const QRect& area, const std::unique_ptr<PaperLine>& line)
{
    // A null line is accepted, so callers need not check before a title or mark exists.
    if (line != nullptr && line->bounds().intersects(area))
        line->Draw(painter);
}
} // namespace

void CVemoraView::paintEvent(QPaintEvent* e)
{
    OnPaint(e->region());
}

void CVemoraView::OnPaint(const QRegion& exposed)
{
    // The menu screen covers the view: nothing of the paper is drawn.
    if (m_menuScreen.isVisible())
        return;
    m_paper.Paint(*this, exposed,
                  [this](QPainter& painter, const QRect& rc) { RenderPaper(painter, rc); });
}

void CVemoraView::RenderPaper(QPainter& painter, const QRect& rc) const
{
    const QRect area = RenderArea(painter, rc);
    PaintBackground(painter, m_picture, rc);

    painter.setFont(m_titleFont);
    painter.setPen(Qt::black);
    DrawLineIn(painter, area, m_titleLine);

    if (m_answering == 0) {
        painter.setPen(QColor(kSentenceColour));
        DrawLineIn(painter, area, m_markLines[0]);
        painter.setPen(Qt::black);
        DrawLineIn(painter, area, m_markLines[1]);
        painter.setPen(QColor(kMarkColour));
        DrawLineIn(painter, area, m_markLines[2]);
    }

    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        const auto& line = m_lines[static_cast<std::size_t>(i)];
        if (line == nullptr || !line->bounds().intersects(area))
            continue; // no paper dealt yet, or not in the area
        // While m_answering is not 0, isWrong has no effect and the line stays black.
        const bool marked = m_answering == 0 && m_slots[static_cast<std::size_t>(i)].isWrong != 0;
        painter.setPen(marked ? QColor(kMarkColour) : QColor(Qt::black));
        line->Draw(painter);
    }

    if (AppSettings.isTimer != 0) {
        // The system font; its digits, signs and Chinese need no shaping, which
        // keeps the tick cheap.
        QFont font = QApplication::font();
        font.setStyleStrategy(QFont::PreferNoShaping);
        painter.setFont(font);
        painter.setPen(QColor(kCountdownColour));
        if (CountdownLabelBounds(font).intersects(area))
            DrawTextAt(painter, 10, 10, CountdownLabel());
        // The changing text is drawn on each pass; only the fixed label is tested against the
        // area.
        DrawTextAt(painter, 100, 10, CountdownText(m_secondsLeft));
    }

    RenderCorrections(painter);
}

// Measures once and reuses the result until the font changes. The reference is to the member, so a
// later call with another font overwrites what it refers to.
const QRect& CVemoraView::CountdownLabelBounds(const QFont& font) const
{
    if (!m_countdownLabel.measured || m_countdownLabel.font != font) {
        const QFontMetrics metrics(font);
        // Half the height, but at least 4: height 17 gives 8, height 6 gives 4.
        const int margin = std::max(4, metrics.height() / 2);
        const QRect cell(10, 10, metrics.horizontalAdvance(CountdownLabel()), metrics.height());
        // boundingRect is relative to the baseline, so it is moved down by the ascent before being
        // united with the cell; glyphs may reach outside their advance width.
        const QRect ink =
            metrics.boundingRect(CountdownLabel()).translated(10, 10 + metrics.ascent());
        m_countdownLabel = {font, cell.united(ink).adjusted(-margin, -margin, margin, margin),
                            true};
    }
    return m_countdownLabel.bounds;
}

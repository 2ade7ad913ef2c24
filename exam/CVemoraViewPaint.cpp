#include "AppSettings.h"
#include "Backdrop.h"
#include "CVemoraView.h"
#include "PaperLayout.h"

#include <QApplication>
#include <QPainter>

namespace {
constexpr QRgb kSentenceColour = qRgb(0, 128, 0);
constexpr QRgb kMarkColour = qRgb(255, 0, 0);
constexpr QRgb kCountdownColour = qRgb(200, 0, 0);

// Text placed by the top-left of its cell, as the paper's coordinates are given.
void DrawTextAt(QPainter& painter, int x, int y, const QString& text)
{
    painter.drawText(x, y + painter.fontMetrics().ascent(), text);
}
} // namespace

void CVemoraView::paintEvent(QPaintEvent*)
{
    OnPaint();
}

void CVemoraView::OnPaint()
{
    // The menu screen covers the view: nothing of the paper is drawn.
    if (m_menuScreen.isVisible())
        return;
    PaintBuffered(*this, [this](QPainter& painter) { RenderPaper(painter, rect()); });
}

void CVemoraView::RenderPaper(QPainter& painter, const QRect& rc) const
{
    PaintBackground(painter, m_picture, rc);

    painter.setFont(m_titleFont);
    painter.setPen(Qt::black);
    if (m_titleLine != nullptr)
        m_titleLine->Draw(painter);

    if (m_answering == 0) {
        painter.setPen(QColor(kSentenceColour));
        DrawTextAt(painter, 360, 620, EncouragementFor(m_score));
        painter.setPen(Qt::black);
        painter.setFont(m_labelFont);
        DrawTextAt(painter, 720, 80, QStringLiteral("分数"));
        painter.setPen(QColor(kMarkColour));
        painter.setFont(m_scoreFont);
        DrawTextAt(painter, 780, 60, QString::number(m_score));
    }

    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        const auto& line = m_lines[static_cast<std::size_t>(i)];
        if (line == nullptr)
            continue; // no paper dealt yet
        const bool marked = m_answering == 0 && m_slots[static_cast<std::size_t>(i)].isWrong != 0;
        painter.setPen(marked ? QColor(kMarkColour) : QColor(Qt::black));
        line->Draw(painter);
    }

    if (AppSettings.isTimer != 0) {
        painter.setFont(QApplication::font());
        painter.setPen(QColor(kCountdownColour));
        DrawTextAt(painter, 10, 10, QStringLiteral("剩余倒计时 "));
        DrawTextAt(painter, 100, 10, CountdownText(m_secondsLeft));
    }

    RenderCorrections(painter);
}

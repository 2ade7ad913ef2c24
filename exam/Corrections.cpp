#include "Corrections.h"

#include "CVemoraView.h"
#include "Grading.h"

#include <QPainter>
#include <QWidget>

namespace {
// A question line's text cell is 28 px high and the lines are 40 px apart; a box
// starts 1 px below its line's top, and its text and underline 2 px right of its left.
constexpr int kCellHeight = 28;
constexpr int kLinePitch = 40;
constexpr int kBoxTextMargin = 2;

constexpr QRgb kCorrectionColour = qRgb(0, 128, 0); // the green of the encouraging sentence

// A clear sans, 15 px: readable beside the 26 px questions, and its digits (10 px high)
// fit the gap between two question lines.
QFont CorrectionFont()
{
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(15);
    return font;
}

int LineTop(const QRect& box)
{
    return box.top() - 1;
}

// The 12 rows between a box's question line and the next line; a right value is drawn
// inside them and nowhere else.
QRect CorrectionBand(const QRect& box)
{
    return QRect(0, LineTop(box) + kCellHeight, QWIDGETSIZE_MAX, kLinePitch - kCellHeight);
}

// Where a box's right value starts, on the band's last row: under the box's underline,
// from where the box's own text starts, its digits clear of the underline above them.
QPoint CorrectionBaseline(const QRect& box)
{
    return QPoint(box.left() + kBoxTextMargin, LineTop(box) + kLinePitch - 1);
}
} // namespace

void CVemoraView::RecordCorrections()
{
    HideCorrections();
    m_corrections.clear();
    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        const QuestionSlot& s = m_slots[static_cast<std::size_t>(i)];
        for (std::size_t k = 0; k < s.answerBox.size(); ++k) {
            if (s.answerBox[k] != nullptr && !AnswerMatches(s.answerBox[k]->text(), s.answer[k]))
                m_corrections.push_back({i, static_cast<int>(k), DecimalText(s.answer[k])});
        }
    }
    m_correctionsAvailable = true;
    Q_EMIT correctionsChanged();
}

void CVemoraView::ForgetCorrections()
{
    HideCorrections();
    m_corrections.clear();
    m_correctionsAvailable = false;
    Q_EMIT correctionsChanged();
}

void CVemoraView::ShowCorrections(bool show)
{
    if (show && m_correctionsAvailable && !m_correctionsShown) {
        m_correctionsShown = true;
        for (const Correction& c : m_corrections)
            BoxOf(c)->SetMarkedWrong(true);
        RepaintPaper();
    } else if (!show) {
        HideCorrections();
    }
    Q_EMIT correctionsChanged(); // also sets right a menu item that asked for the impossible
}

void CVemoraView::HideCorrections()
{
    if (!m_correctionsShown)
        return;
    m_correctionsShown = false;
    if (m_boxes != nullptr) {
        for (CMyEdit& edit : *m_boxes) // also after a reset has unbound them
            edit.SetMarkedWrong(false);
    }
    RepaintPaper();
}

CMyEdit* CVemoraView::BoxOf(const Correction& c) const
{
    return m_slots[static_cast<std::size_t>(c.slot)]
        .answerBox[static_cast<std::size_t>(c.position)];
}

void CVemoraView::RenderCorrections(QPainter& painter) const
{
    if (!m_correctionsShown)
        return;
    painter.save();
    painter.setFont(CorrectionFont());
    painter.setPen(QColor(kCorrectionColour));
    for (const Correction& c : m_corrections) {
        const auto& line = m_lines[static_cast<std::size_t>(c.slot)];
        if (line == nullptr || static_cast<std::size_t>(c.position) >= line->boxes().size())
            continue;
        const QRect box = line->boxes()[static_cast<std::size_t>(c.position)];
        // Whatever the font's metrics, nothing reaches into a question's text.
        painter.setClipRect(CorrectionBand(box));
        painter.drawText(CorrectionBaseline(box), c.rightValue);
    }
    painter.restore();
}

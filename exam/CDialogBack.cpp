#include "exam/CDialogBack.h"

#include "exam/WindowMessages.h"
#include "paper/Backdrop.h"
#include "paper/ExamFonts.h"
#include "paper/PaperStyle.h"
#include "questions/Question.h"

#include <QHideEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>

CDialogBack::CDialogBack() : m_itemFont(WholeFace(Unshaped(MakeFont(kFaceLishu, 48))))
{
    // The screen paints every pixel itself and follows the mouse for the hover colour.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setMouseTracking(true);
    // One label per kind, 60 pixels apart.
    for (const PaperKindRow& kind : PaperKinds()) {
        const int i = static_cast<int>(kind.type);
        m_items[static_cast<std::size_t>(i)] = {
            kind.type, QRect(QPoint(300, 200 + 60 * i), QPoint(699, 247 + 60 * i)),
            QString::fromUtf16(kind.menuLabel)};
    }
}

bool CDialogBack::Create(QWidget* parent)
{
    setParent(parent);
    hide();
    OnInitDialog();
    update(); // drawn anew over the picture just loaded
    return true;
}

void CDialogBack::OnInitDialog()
{
    const QString path = MenuPicturePath();
    if (!path.isEmpty())
        m_picture.LoadFromFile(path);
}

QRect CDialogBack::LabelArea(const MenuItem& item) const
{
    // The glyphs reach a little beyond the hit rectangle (the font's cell is taller
    // than its nominal height); repaint all of them so no old colour is left behind.
    const QFontMetrics metrics(m_itemFont);
    const QRect ink = metrics.boundingRect(item.label)
                          .translated(item.rect.left(), item.rect.top() + metrics.ascent());
    return item.rect.united(ink.adjusted(-1, -1, 1, 1));
}

QColor CDialogBack::LabelColour(bool hovered)
{
    return QColor(hovered ? kMenuLabelHoverColour : kMenuLabelColour);
}

void CDialogBack::Render(QPainter& painter, const QRect& rc) const
{
    const QRect area = RenderArea(painter, rc);
    PaintBackground(painter, &m_picture, rc);

    painter.setFont(m_itemFont);
    const int ascent = QFontMetrics(m_itemFont).ascent();
    for (const MenuItem& item : m_items) {
        if (area != rc && !LabelArea(item).intersects(area))
            continue;
        painter.setPen(LabelColour(item.hovered));
        painter.drawText(item.rect.left(), item.rect.top() + ascent, item.label);
    }
}

void CDialogBack::paintEvent(QPaintEvent* e)
{
    // Straight onto the window's own buffer: the picture keeps its scaled copy, so a
    // repaint is a copy of that and the labels within the clip, and an image of our own
    // would only double the memory.
    QPainter painter(this);
    painter.setClipRegion(e->region());
    Render(painter, rect());
}

void CDialogBack::showEvent(QShowEvent* e)
{
    m_picture.Restore();
    QWidget::showEvent(e);
}

void CDialogBack::hideEvent(QHideEvent* e)
{
    // Hidden itself (a paper is on show), not with its window: the file's bytes stay
    // and are decoded again when the screen comes back.
    if (isHidden())
        m_picture.Release();
    QWidget::hideEvent(e);
}

void CDialogBack::mouseMoveEvent(QMouseEvent* e)
{
    OnMouseMove(e->position().toPoint());
    QWidget::mouseMoveEvent(e);
}

void CDialogBack::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        OnLButtonUp(e->position().toPoint());
    QWidget::mouseReleaseEvent(e);
}

void CDialogBack::OnMouseMove(QPoint point)
{
    for (MenuItem& item : m_items) {
        const bool inside = item.rect.contains(point);
        if (inside != item.hovered) {
            item.hovered = inside;
            update(LabelArea(item));
        }
    }
}

void CDialogBack::OnLButtonUp(QPoint point)
{
    for (const MenuItem& item : m_items) {
        if (item.rect.contains(point)) {
            PostWindowMessage(parentWidget(), WM_EXAM_PICK, static_cast<qintptr>(item.command));
            return;
        }
    }
}

#include "app/ScaledViewHost.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QResizeEvent>

#include <algorithm>

namespace {
// The content as a window among widgets would have it.
class ContentProxy final : public QGraphicsProxyWidget
{
protected:
    // A press goes to the widget under the mouse, which may well ignore it (the menu
    // screen acts on the release). Among widgets the release still comes back to that
    // widget; a scene sends it only to an item that accepted the press.
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override
    {
        QGraphicsProxyWidget::mousePressEvent(e);
        e->accept();
    }
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* e) override
    {
        QGraphicsProxyWidget::mouseDoubleClickEvent(e);
        e->accept();
    }

    // Tab and Shift+Tab go round the content's focus chain and wrap at its ends, as in
    // a window; a proxy alone would hand the focus to the next item of the scene, and
    // there is none.
    bool focusNextPrevChild(bool next) override
    {
        QWidget* content = widget();
        if (content == nullptr)
            return QGraphicsProxyWidget::focusNextPrevChild(next);
        QWidget* start = content->focusWidget() != nullptr ? content->focusWidget() : content;
        QWidget* candidate = start;
        do {
            candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
            if (candidate != content && candidate->isEnabled() && candidate->isVisibleTo(content) &&
                (candidate->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
                candidate->focusProxy() == nullptr) {
                candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        } while (candidate != start);
        return QGraphicsProxyWidget::focusNextPrevChild(next);
    }
};
} // namespace

ScaledViewHost::ScaledViewHost(QWidget* content, QWidget* parent)
    : QGraphicsView(parent), m_contentSize(content->size())
{
    auto* scene = new QGraphicsScene(this);
    m_proxy = new ContentProxy;
    m_proxy->setWidget(content);
    scene->addItem(m_proxy);
    scene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(m_contentSize)));
    setScene(scene);

    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignCenter);
    setBackgroundBrush(palette().window());
    // Smaller pictures stay smooth, and thin lines (a box's underline) grow faint
    // instead of dropping out.
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                   QPainter::TextAntialiasing);
    // The content's own caret and hover updates stay as small as they are.
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    // Keys, the focus and the mouse belong to the content; this view only carries them.
    setFocusPolicy(Qt::StrongFocus);
}

void ScaledViewHost::resizeEvent(QResizeEvent* e)
{
    QGraphicsView::resizeEvent(e);
    const QSize area = viewport()->size();
    if (m_contentSize.isEmpty() || area.isEmpty())
        return;
    m_scale = std::min(double(area.width()) / m_contentSize.width(),
                       double(area.height()) / m_contentSize.height());
    setTransform(QTransform::fromScale(m_scale, m_scale));
    centerOn(sceneRect().center());
}

#include "ScaledViewHost.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QResizeEvent>

#include <algorithm>

namespace {
// A press goes to the widget under the mouse, which may well ignore it (the menu
// screen acts on the release). Among widgets the release still comes back to that
// widget; a scene sends it only to an item that accepted the press. So the proxy
// accepts every press it passed on.
class ProxyKeepingThePress final : public QGraphicsProxyWidget
{
protected:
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
};
} // namespace

ScaledViewHost::ScaledViewHost(QWidget* content, QWidget* parent)
    : QGraphicsView(parent), m_contentSize(content->size())
{
    auto* scene = new QGraphicsScene(this);
    m_proxy = new ProxyKeepingThePress;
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

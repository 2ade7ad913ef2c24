#pragma once

#include <QGraphicsView>
#include <QSize>

class QGraphicsProxyWidget;

// Shows a widget laid out for a fixed size smaller, uniformly, for a screen too small
// for it: the widget lives in a graphics scene of its own size and this view scales
// the scene to fit itself, centred. Painting, clicks, hovering, typing and the focus
// pass through to the widget and its children, which keep their own coordinates.
class ScaledViewHost final : public QGraphicsView
{
    Q_OBJECT

public:
    // Takes ownership of content, which must have no parent; its size now is the scene's.
    ScaledViewHost(QWidget* content, QWidget* parent = nullptr);

    QGraphicsProxyWidget* proxy() const { return m_proxy; }
    QSize contentSize() const { return m_contentSize; }
    // The factor the content is drawn at: the largest at which all of it fits.
    double contentScale() const { return m_scale; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QGraphicsProxyWidget* m_proxy = nullptr;
    QSize m_contentSize;
    double m_scale = 1.0;
};

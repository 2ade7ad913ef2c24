#include "paper/Backdrop.h"

#include "paper/CPicture.h"
#include "platform/AppDirectory.h"

#include <QPaintDevice>
#include <QPainter>

QRect PictureTarget(const QRect& rc)
{
    QRect target = rc;
    if (rc.width() < 1024) {
        target.setLeft(0);
        target.setWidth(1024);
    }
    if (rc.height() < 768) {
        target.setTop(0);
        target.setHeight(768);
    }
    return target;
}

void PaintPlainBackground(QPainter& painter, const QRect& rc)
{
    painter.fillRect(rc, QColor(kPlainBackground));
    if (rc.adjusted(1, 1, -1, -1).contains(RenderArea(painter, rc)))
        return; // clipped to the inside: the frame along the edges is not touched
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rc.adjusted(0, 0, -1, -1));
}

void PaintBackground(QPainter& painter, const CPicture* picture, const QRect& rc)
{
    if (picture != nullptr && picture->HasPicture())
        picture->Draw(&painter, PictureTarget(rc));
    else
        PaintPlainBackground(painter, rc);
}

QRect RenderArea(const QPainter& painter, const QRect& rc)
{
    return painter.hasClipping() ? painter.clipBoundingRect().toAlignedRect().intersected(rc) : rc;
}

void KeptImage::Resize(QSize size)
{
    if (size == m_image.size())
        return;
    // Left uninitialised: the first paint renders every pixel.
    m_image = size.isEmpty() ? QImage() : QImage(size, QImage::Format_RGB32);
    InvalidateAll();
}

void KeptImage::SetOverlay(const QRect& area)
{
    m_overlay = area;
    m_beneath = QImage();
    InvalidateAll();
}

void KeptImage::Paint(QPaintDevice& target, const QRegion& exposed, const Renderer& render,
                      const OverlayDrawer& drawOverlay)
{
    Resize(QSize(target.width(), target.height())); // nothing to do unless a resize went unseen
    if (m_image.isNull())
        return;
    const QRect overlay = drawOverlay ? m_overlay.intersected(m_image.rect()) : QRect();
    // A render that touches the overlay renders all beneath it, so that is kept whole.
    const bool beneathStale =
        !overlay.isEmpty() &&
        (m_stale.intersects(overlay) || (m_overlayStale && m_beneath.size() != overlay.size()));
    if (beneathStale)
        m_stale += overlay;
    const bool overlayDue = !overlay.isEmpty() && (beneathStale || m_overlayStale);
    if (!m_stale.isEmpty() || overlayDue) {
        QPainter painter(&m_image);
        if (!m_stale.isEmpty()) {
            const QRect whole = m_image.rect();
            painter.save();
            if (m_stale != QRegion(whole))
                painter.setClipRegion(m_stale);
            render(painter, whole);
            painter.restore();
            m_stale = QRegion();
        }
        if (overlayDue) {
            if (beneathStale)
                m_beneath = m_image.copy(overlay);
            else
                painter.drawImage(overlay.topLeft(), m_beneath);
            drawOverlay(painter);
        }
    }
    m_overlayStale = false;
    const QRect area = exposed.boundingRect().intersected(m_image.rect());
    // The widget's painter is already clipped to the exposed region.
    QPainter(&target).drawImage(area.topLeft(), m_image, area);
}

QString BackgroundPicturePath(int index)
{
    return AppFilePath(QStringLiteral("background/") + QString::number(index) +
                       QStringLiteral(".jpg"));
}

QString MenuPicturePath()
{
    return AppFilePath(QStringLiteral("background/main.jpg"));
}

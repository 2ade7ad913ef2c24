#include "paper/Backdrop.h"

#include "paper/CPicture.h"
#include "platform/AppDirectory.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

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
    m_overlayDrawn = false;
    InvalidateAll();
}

namespace {
bool Holds(const OverlayPieces& pieces, const OverlayPiece& piece)
{
    return std::find(pieces.cbegin(), pieces.cend(), piece) != pieces.cend();
}

// The boxes of the pieces that differ between two drawings, grown by the whole box of
// every piece of the new one that touches them, until none touches them in part.
QRegion ChangedArea(const OverlayPieces& drawn, const OverlayPieces& now)
{
    QRegion area;
    for (const OverlayPiece& piece : drawn) {
        if (!Holds(now, piece))
            area += piece.box;
    }
    QVarLengthArray<bool, 16> inside(now.size());
    for (qsizetype i = 0; i < now.size(); ++i) {
        inside[i] = !Holds(drawn, now[i]);
        if (inside[i])
            area += now[i].box;
    }
    for (bool grown = true; grown;) {
        grown = false;
        for (qsizetype i = 0; i < now.size(); ++i) {
            if (!inside[i] && area.intersects(now[i].box)) {
                area += now[i].box;
                inside[i] = grown = true;
            }
        }
    }
    return area;
}
} // namespace

QRegion KeptImage::OverlayChange(const OverlayPieces& now) const
{
    const QRect area = OverlayArea();
    if (!m_overlayDrawn || m_beneath.size() != area.size())
        return area;
    return ChangedArea(m_drawn, now).intersected(area);
}

void KeptImage::Paint(QPaintDevice& target, const QRegion& exposed, const Renderer& render,
                      const Overlay* overlay)
{
    Resize(QSize(target.width(), target.height())); // nothing to do unless a resize went unseen
    if (m_image.isNull())
        return;
    const QRect area = overlay != nullptr ? OverlayArea() : QRect();
    OverlayPieces now;
    QRegion redrawn; // of the overlay
    if (!area.isEmpty()) {
        now = overlay->pieces();
        // A render that touches the overlay renders all beneath it, so that is kept whole.
        if (m_stale.intersects(area) || m_beneath.size() != area.size())
            m_stale += area;
        else
            redrawn = OverlayChange(now);
    }
    const bool beneathRendered = !area.isEmpty() && m_stale.intersects(area);
    if (!m_stale.isEmpty() || !redrawn.isEmpty()) {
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
        if (beneathRendered) {
            m_beneath = m_image.copy(area);
            overlay->draw(painter, now);
        } else if (!redrawn.isEmpty()) {
            for (const QRect& r : redrawn)
                painter.drawImage(r.topLeft(), m_beneath, r.translated(-area.topLeft()));
            OverlayPieces touched;
            for (const OverlayPiece& piece : now) {
                if (redrawn.intersects(piece.box))
                    touched.append(piece);
            }
            overlay->draw(painter, touched);
        }
        if (!area.isEmpty()) {
            m_drawn = now;
            m_overlayDrawn = true;
        }
    }
    const QRect exposedArea = exposed.boundingRect().intersected(m_image.rect());
    // The widget's painter is already clipped to the exposed region.
    QPainter(&target).drawImage(exposedArea.topLeft(), m_image, exposedArea);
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

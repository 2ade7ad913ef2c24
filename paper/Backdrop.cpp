#include "paper/Backdrop.h"

#include "paper/CPicture.h"
#include "platform/AppDirectory.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

QRect PictureTarget(const QRect& rc)
{
    QRect target = rc;
    // Each side is judged alone: an 800 by 900 area gives a target 1024 wide from x 0, still 900
    // high.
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
    // A one-pixel outline reaches one pixel past the rectangle's size, so a width of 100 is passed
    // as 99 to keep the right edge inside rc.
    painter.drawRect(rc.adjusted(0, 0, -1, -1));
}

void PaintBackground(QPainter& painter, const CPicture* picture, const QRect& rc)
{
    if (picture == nullptr || !picture->Shows() || !picture->Draw(&painter, PictureTarget(rc)))
        PaintPlainBackground(painter, rc);
}

QRect RenderArea(const QPainter& painter, const QRect& rc)
{
    // Rounded outward, so a partly covered pixel still counts.
    return painter.hasClipping() ? painter.clipBoundingRect().toAlignedRect().intersected(rc) : rc;
}

void KeptImage::Resize(QSize size)
{
    if (size == m_image.size())
        return;
    // Left uninitialised: the first paint renders every pixel.
    m_image = size.isEmpty() ? QImage() : QImage(size, QImage::Format_RGB32);
    ++m_generation;
    InvalidateAll();
}

QRect ChangedArea(const OverlayPieces& before, const OverlayPieces& after)
{
    // Laid out one after the other, the pieces that stay stand at their own index; any
    // other is drawn again, where it went and where it comes.
    QRect area;
    const qsizetype common = std::min(before.size(), after.size());
    QVarLengthArray<bool, 16> inside(after.size());
    for (qsizetype i = 0; i < after.size(); ++i) {
        inside[i] = i >= common || !(before[i] == after[i]);
        if (inside[i])
            area |= after[i].box;
    }
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (i >= common || inside[i])
            area |= before[i].box;
    }
    for (bool grown = !area.isEmpty(); grown;) {
        grown = false;
        for (qsizetype i = 0; i < after.size(); ++i) {
            if (!inside[i] && area.intersects(after[i].box)) {
                area |= after[i].box;
                inside[i] = grown = true;
            }
        }
    }
    return area;
}

void KeptImage::Paint(QPaintDevice& target, QPoint origin, const QRegion& exposed,
                      const Renderer& render, const Overlay& overlay)
{
    if (m_image.isNull())
        return;
    if (!m_stale.isEmpty()) {
        ++m_generation;
        QPainter painter(&m_image);
        const QRect whole = m_image.rect();
        if (m_stale != QRegion(whole))
            painter.setClipRegion(m_stale);
        render(painter, whole);
        m_stale = QRegion();
    }
    const QRect area = exposed.boundingRect().intersected(m_image.rect());
    if (area.isEmpty())
        return;
    // The widget's painter is already clipped to the exposed region.
    QPainter painter(&target);
    if (!origin.isNull())
        painter.translate(-origin);
    if (!overlay) {
        painter.drawImage(area.topLeft(), m_image, area);
    } else if (painter.deviceTransform().type() <= QTransform::TxTranslate) {
        overlay(painter, m_image, area);
    } else {
        // Scaled (a zoomed view): the overlay is drawn over a copy at the image's size
        // first, so that it is scaled with the rest. The image is sampled only inside
        // the area, so a copy of the area alone scales alike.
        QImage composed(area.size(), m_image.format());
        {
            QPainter over(&composed);
            over.translate(-area.topLeft());
            overlay(over, m_image, area);
        }
        painter.drawImage(area.topLeft(), composed);
    }
}

const QImage& OverlayTiles::Compose(const KeptImage& kept, const QRect& area,
                                    const OverlayPieces& pieces,
                                    const std::function<void(QPainter&)>& draw)
{
    OverlayPieces touching;
    for (const OverlayPiece& piece : pieces) {
        if (piece.box.intersects(area))
            touching.append(piece);
    }
    // From the newest back: the digit that comes back was composed ten ticks ago.
    for (std::size_t back = 1; back <= m_tiles.size(); ++back) {
        const Tile& tile = m_tiles[(m_next + m_tiles.size() - back) % m_tiles.size()];
        if (tile.area == area && tile.generation == kept.generation() && tile.pieces == touching)
            return tile.image;
    }
    Tile& tile = m_tiles[m_next];
    m_next = (m_next + 1) % m_tiles.size();
    tile = {kept.generation(), area, touching, kept.image().copy(area)};
    QPainter painter(&tile.image);
    painter.translate(-area.topLeft());
    draw(painter);
    return tile.image;
}

QString BackgroundPicturePath(int index)
{
    // Index 3 gives background/3.jpg; neither the number's range nor the file's existence is
    // checked here.
    return AppFilePath(QStringLiteral("background/") + QString::number(index) +
                       QStringLiteral(".jpg"));
}

QString MenuPicturePath()
{
    return AppFilePath(QStringLiteral("background/main.jpg"));
}

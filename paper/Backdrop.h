#pragma once

#include "paper/PaperStyle.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QRgb>
#include <QVarLengthArray>

#include <array>
#include <functional>

class CPicture;
class QPainter;
class QPaintDevice;

// What the exam screens share in painting: their background and their off-screen
// image.

// Where a background picture is stretched: the client area, but never less than
// 1024 by 768 (what lies beyond the client area is cut off).
QRect PictureTarget(const QRect& rc);

// Light green inside a one-pixel black frame: the background with no picture.
void PaintPlainBackground(QPainter& painter, const QRect& rc);

// The picture stretched over its target when it shows one, else the plain background.
void PaintBackground(QPainter& painter, const CPicture* picture, const QRect& rc);

// The area a render must draw: the painter's clip when it has one, else rc. Parts
// that lie wholly outside it can be skipped; the clip keeps the rest exact.
QRect RenderArea(const QPainter& painter, const QRect& rc);

// One part of an overlay: a glyph where it is drawn, and every pixel its drawing may
// touch. A part is drawn whole inside its box, unclipped.
struct OverlayPiece
{
    quint32 glyph = 0;
    QPointF at;
    QRect box;
    friend bool operator==(const OverlayPiece& a, const OverlayPiece& b)
    {
        return a.glyph == b.glyph && a.at.x() == b.at.x() && a.at.y() == b.at.y() && a.box == b.box;
    }
};
using OverlayPieces = QVarLengthArray<OverlayPiece, 16>;

// What a change of an overlay's pieces draws again: the boxes of those that differ
// from the piece at the same index, grown to hold whole every piece of the new ones
// they touch (repeated until none touches them in part), so that the pieces drawn
// there are never clipped.
QRect ChangedArea(const OverlayPieces& before, const OverlayPieces& after);

// The image of a widget's client area, kept between paints. A change re-renders
// only its own area into the image; every paint event copies just its rectangle to
// the screen, so the caret's blink or a hover costs a copy, not a render. The image
// is allocated only when the size changes.
//
// An overlay is what changes on its own over the rest (the countdown's digits): the
// image holds the paper beneath it, and each paint draws it over the copy, so a tick
// that changes one digit paints the area of that digit and nothing else.
class KeptImage
{
public:
    using Renderer = std::function<void(QPainter&, const QRect&)>;
    // Draws, in the image's coordinates, the area of the image (the one given) with
    // what of the overlay touches it over it.
    using Overlay = std::function<void(QPainter&, const QImage&, const QRect&)>;

    // Reallocates for a new size; everything is rendered again at the next paint.
    void Resize(QSize size);
    void InvalidateAll() { m_stale = QRegion(m_image.rect()); }
    void Invalidate(const QRect& area) { m_stale += area.intersected(m_image.rect()); }

    // Re-renders what is stale (render gets the whole client rectangle and a painter
    // clipped to the stale area), then copies the exposed area (in the image's
    // coordinates) onto the target, a widget whose top left stands at origin in the
    // image, with the overlay over it.
    void Paint(QPaintDevice& target, QPoint origin, const QRegion& exposed, const Renderer& render,
               const Overlay& overlay = {});

    const QImage& image() const { return m_image; }
    bool isStale() const { return !m_stale.isEmpty(); }
    // Changes whenever the image's pixels do.
    quint64 generation() const { return m_generation; }

private:
    QImage m_image;
    QRegion m_stale;
    quint64 m_generation = 0;
};

// Areas of a kept image with an overlay's pieces drawn over them, kept for the next
// time the same pieces stand there over the same image: the countdown's last digit
// comes back every ten seconds, and a tick then costs a copy.
class OverlayTiles
{
public:
    // The area of the kept image with the pieces that touch it drawn over it by draw
    // (given a painter in the image's coordinates).
    const QImage& Compose(const KeptImage& kept, const QRect& area, const OverlayPieces& pieces,
                          const std::function<void(QPainter&)>& draw);

private:
    struct Tile
    {
        quint64 generation = 0;
        QRect area;
        OverlayPieces pieces;
        QImage image;
    };
    std::array<Tile, 128> m_tiles; // more than a minute of ticks brings
    std::size_t m_next = 0;
};

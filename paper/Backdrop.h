#pragma once

#include "paper/PaperStyle.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QRgb>
#include <QVarLengthArray>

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

// The picture stretched over its target when one is held, else the plain background.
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

// The image of a widget's client area, kept between paints. A change re-renders
// only its own area into the image; every paint event copies just its rectangle to
// the screen, so the caret's blink or a hover costs a copy, not a render. The image
// is allocated only when the size changes.
//
// An overlay is a small area drawn over the rest that changes on its own (the
// countdown's digits), in pieces: renders leave it out, and the image keeps what lies
// beneath it. When the pieces change, only the area of those that changed is copied
// back from beneath, grown until it holds whole every piece it touches, and those
// pieces are drawn again over it: a tick that changes one digit redraws one digit.
class KeptImage
{
public:
    using Renderer = std::function<void(QPainter&, const QRect&)>;
    struct Overlay
    {
        std::function<OverlayPieces()> pieces;                     // what it shows now
        std::function<void(QPainter&, const OverlayPieces&)> draw; // some of them, in order
    };

    // Reallocates for a new size; everything is rendered again at the next paint.
    void Resize(QSize size);
    void InvalidateAll() { m_stale = QRegion(m_image.rect()); }
    void Invalidate(const QRect& area) { m_stale += area.intersected(m_image.rect()); }

    // Where the overlay is drawn; every piece's box lies inside it. Empty: none.
    void SetOverlay(const QRect& area);
    // The area the next paint redraws for the overlay to show these pieces: what to
    // update() after a change of them.
    QRegion OverlayChange(const OverlayPieces& now) const;

    // Re-renders what is stale (render gets the whole client rectangle and a painter
    // clipped to the stale area) and the overlay's pieces over it where either changed,
    // then copies the exposed area onto the target (a widget).
    void Paint(QPaintDevice& target, const QRegion& exposed, const Renderer& render,
               const Overlay* overlay = nullptr);

    const QImage& image() const { return m_image; }
    bool isStale() const { return !m_stale.isEmpty(); }

private:
    QRect OverlayArea() const { return m_overlay.intersected(m_image.rect()); }

    QImage m_image;
    QRegion m_stale;
    QRect m_overlay;
    QImage m_beneath;      // the image under the overlay, as the last render left it
    OverlayPieces m_drawn; // the pieces over it in the image
    bool m_overlayDrawn = false;
};

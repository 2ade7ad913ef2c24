#pragma once

#include "paper/PaperStyle.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QRgb>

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

// The image of a widget's client area, kept between paints. A change re-renders
// only its own area into the image; every paint event copies just its rectangle to
// the screen, so the caret's blink or a hover costs a copy, not a render. The image
// is allocated only when the size changes.
//
// An overlay is a small area drawn over the rest that changes on its own (the
// countdown's digits): renders leave it out, the image keeps what lies beneath it, and
// a change of the overlay alone copies that back and draws the overlay again, all in
// one painter, without a render.
class KeptImage
{
public:
    using Renderer = std::function<void(QPainter&, const QRect&)>;
    using OverlayDrawer = std::function<void(QPainter&)>;

    // Reallocates for a new size; everything is rendered again at the next paint.
    void Resize(QSize size);
    void InvalidateAll() { m_stale = QRegion(m_image.rect()); }
    void Invalidate(const QRect& area) { m_stale += area.intersected(m_image.rect()); }

    // Where the overlay is drawn; the drawer keeps to it (it is not clipped: most
    // drawings stay inside unclipped at no cost). Empty: none.
    void SetOverlay(const QRect& area);
    void InvalidateOverlay() { m_overlayStale = true; }

    // Re-renders what is stale (render gets the whole client rectangle and a painter
    // clipped to the stale area) and the overlay over it when either changed, then
    // copies the exposed area onto the target (a widget).
    void Paint(QPaintDevice& target, const QRegion& exposed, const Renderer& render,
               const OverlayDrawer& drawOverlay = {});

    const QImage& image() const { return m_image; }
    bool isStale() const { return !m_stale.isEmpty() || m_overlayStale; }

private:
    QImage m_image;
    QRegion m_stale;
    QRect m_overlay;
    QImage m_beneath; // the image under the overlay, as the last render left it
    bool m_overlayStale = false;
};

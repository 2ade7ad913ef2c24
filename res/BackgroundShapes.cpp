/*
 * Draws the single motifs that background pictures are composed of, from clouds, trees and animals
 * to toys and fruit, with QPainter vector calls. A motif takes an anchor point and a size,
 * commonly divides the size by ten into a unit u, and layers its parts from back to front, so the
 * order of the draw calls decides what hides what. Small helpers supply faces, star outlines,
 * fills and darker edge colours. Motifs that open a Frame or call save hand the painter back
 * unchanged; UseFill, the face helpers and a few motifs leave their own pen and brush set.
 */
#include "BackgroundShapes.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace {
constexpr qreal kPi = std::numbers::pi;

// The painter's y axis points down, so growing angles turn clockwise on screen: 0 is right, 90 is
// down and -90 is up. For example Polar(10, 90) gives about (0, 10), a point below the origin.
QPointF Polar(qreal radius, qreal degrees)
{
    // std::cos and std::sin take radians, while the angles passed around here are degrees.
    const qreal a = degrees * kPi / 180.0;
    return {radius * std::cos(a), radius * std::sin(a)};
}

// A local frame at centre, turned by angle degrees; undone when it goes out of scope.
class Frame
{
public:
    // The move comes before the turn, so the rotation is about origin itself and shapes can then
    // be drawn around (0, 0). In the other order the origin would swing around the old zero point.
    Frame(QPainter& p, QPointF origin, qreal angle = 0) : m_p(p)
    {
        // save keeps the whole painter state, so pen, brush and clip set inside the frame are
        // undone together with the transform.
        m_p.save();
        m_p.translate(origin);
        if (angle != 0)
            m_p.rotate(angle);
    }
    // Frames must end in the reverse order of their creation, and each save made inside one needs
    // its restore first, because restore pops the newest saved state. Scoped local objects give
    // that order by themselves.
    ~Frame() { m_p.restore(); }
    // A copy would call restore a second time for a single save and pop a state that belongs to
    // the caller.
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

private:
    QPainter& m_p;
};

void Eye(QPainter& p, QPointF centre, qreal radius)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 30, 30));
    p.drawEllipse(centre, radius, radius);
    p.setBrush(Qt::white);
    p.drawEllipse(centre + QPointF(-radius * 0.35, -radius * 0.35), radius * 0.38, radius * 0.38);
}

// The alpha of 130 lets the fur or skin below show through, so a cheek must be drawn after the
// head it lies on. The height is 0.7 of the width.
void Cheek(QPainter& p, QPointF centre, qreal radius)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 140, 150, 130));
    p.drawEllipse(centre, radius, radius * 0.7);
}

// The mouth is the lower part of a circle around centre, so it shows below that point: with width
// 20 its ends lie 5 below centre and its lowest point 10 below.
void Smile(QPainter& p, QPointF centre, qreal width, qreal width2 = 1.8)
{
    p.setPen(QPen(QColor(60, 40, 40), width2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from the right. Starting at
    // -30 and sweeping -120 runs clockwise through the bottom to -150.
    p.drawArc(QRectF(centre.x() - width / 2, centre.y() - width / 2, width, width), -30 * 16,
              -120 * 16);
}

// Walks around the centre and alternates between the outer and inner radius, which gives two
// corners per point. With 5 points that is 10 corners, 36 degrees apart. The path is centred on
// (0, 0), so the caller has to move the painter first.
QPainterPath StarPath(qreal outer, qreal inner, int points, qreal angle)
{
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        // Taking off 90 puts the first tip straight up when angle is 0. The literal 180.0 keeps
        // the step fractional for counts that do not divide 180, such as 7.
        const QPointF at = Polar(i % 2 == 0 ? outer : inner, angle - 90 + i * 180.0 / points);
        if (i == 0)
            path.moveTo(at);
        else
            path.lineTo(at);
    }
    path.closeSubpath();
    return path;
}
} // namespace

// Advances the state and returns a fraction. With a 32-bit state the shift leaves 24 bits, so
// results run from 0 up to 16777215/16777216 and do not reach 1. The same starting state yields
// the same sequence, so a scene built from it can be repeated.
double SceneRandom::Next()
{
    // Numerical Recipes' LCG; only the upper bits are used.
    m_state = m_state * 1664525u + 1013904223u;
    return static_cast<double>(m_state >> 8) / static_cast<double>(1u << 24);
}

// Makes an edge colour that matches its fill: same hue, 40 more saturation up to the limit of 255,
// and 62 percent of the brightness. White, with value 255, becomes a grey of 158. The alpha of
// fill is not carried over, so translucent fills still get an opaque edge.
QColor Ink(const QColor& fill)
{
    QColor c = fill.toHsv();
    return QColor::fromHsv(c.hsvHue(), std::min(255, c.hsvSaturation() + 40),
                           std::max(0, c.value() * 62 / 100));
}

// Sets both brush and pen for the shapes that follow and restores nothing, so one call can serve
// several draws and the next call replaces it.
void UseFill(QPainter& p, const QColor& fill, qreal outline)
{
    p.setBrush(fill);
    // Width 0 needs its own branch because a QPen of width 0 still draws a thin one-pixel line in
    // Qt. NoPen is what leaves the edge out.
    if (outline > 0)
        p.setPen(QPen(Ink(fill), outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    else
        p.setPen(Qt::NoPen);
}

// The gradient runs down the left side of area, so colour changes with y alone. fillRect is given
// its own brush, which leaves the painter's pen and brush as they were.
void FillVertical(QPainter& p, const QRectF& area, const QColor& top, const QColor& bottom)
{
    QLinearGradient g(area.topLeft(), area.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(area, g);
}

// ---------------------------------------------------------------------------------
// Landscape

void Cloud(QPainter& p, QPointF centre, qreal width, const QColor& colour)
{
    // Everything is measured in tenths of width. The puffs reach from -5.4 u to 5.2 u, so the
    // cloud is slightly wider than width, and its top and bottom lie at -3.5 u and 2.2 u.
    const qreal u = width / 10.0;
    QPainterPath path;
    // The puffs overlap. With the default odd-even rule the doubly covered areas would become
    // holes; winding fill keeps them solid.
    path.setFillRule(Qt::WindingFill);
    path.addEllipse(centre + QPointF(-3.2 * u, 0.4 * u), 2.2 * u, 1.8 * u);
    path.addEllipse(centre + QPointF(-0.8 * u, -1.0 * u), 2.7 * u, 2.5 * u);
    path.addEllipse(centre + QPointF(2.0 * u, -0.3 * u), 2.3 * u, 2.1 * u);
    path.addEllipse(centre + QPointF(3.6 * u, 0.8 * u), 1.6 * u, 1.4 * u);
    path.addRoundedRect(QRectF(centre.x() - 4.4 * u, centre.y() + 0.2 * u, 9.4 * u, 2.0 * u), u, u);
    // Merges the puffs into one contour, so the pen follows only the outer edge and draws no lines
    // where the ellipses cross.
    const QPainterPath outline = path.simplified();
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 150, 190, 40));
    // A faint shifted copy serves as the shadow and has to come first, so that the cloud covers
    // all but its lower right rim.
    p.drawPath(outline.translated(0.3 * u, 0.5 * u));
    // The stops match the highest and lowest edge of the puffs, so the full change of colour falls
    // on the cloud.
    QLinearGradient g(centre + QPointF(0, -3.5 * u), centre + QPointF(0, 2.2 * u));
    g.setColorAt(0, colour);
    g.setColorAt(1, colour.darker(108));
    p.setBrush(g);
    p.setPen(QPen(QColor(170, 195, 225), 2));
    p.drawPath(outline);
    p.restore();
}

// Layers a glow, twelve rays, the disc and, if face is set, a face. All of it is drawn around a
// translated origin, with the inner save and restore keeping each ray's turn from adding to the
// next.
void Sun(QPainter& p, QPointF centre, qreal radius, bool face)
{
    p.save();
    p.translate(centre);
    p.setPen(Qt::NoPen);
    QRadialGradient glow(QPointF(0, 0), radius * 2.1);
    glow.setColorAt(0, QColor(255, 240, 150, 150));
    // The glow reaches alpha 0 exactly at the radius of the ellipse that carries it, so no rim is
    // visible.
    glow.setColorAt(1, QColor(255, 240, 150, 0));
    p.setBrush(glow);
    p.drawEllipse(QPointF(0, 0), radius * 2.1, radius * 2.1);
    for (int i = 0; i < 12; ++i) {
        p.save();
        p.rotate(i * 30.0);
        QPainterPath ray;
        ray.moveTo(radius * 1.12, -radius * 0.16);
        // Rays alternate between tips at 1.62 and 1.45 radius. Twelve is even, so long and short
        // still alternate where the circle closes.
        ray.lineTo(radius * (i % 2 == 0 ? 1.62 : 1.45), 0);
        ray.lineTo(radius * 1.12, radius * 0.16);
        ray.closeSubpath();
        UseFill(p, QColor(255, 190, 40), 2);
        p.drawPath(ray);
        p.restore();
    }
    QRadialGradient body(QPointF(-radius * 0.3, -radius * 0.3), radius * 1.3);
    body.setColorAt(0, QColor(255, 246, 150));
    body.setColorAt(1, QColor(255, 196, 40));
    p.setBrush(body);
    p.setPen(QPen(QColor(235, 150, 20), 3));
    p.drawEllipse(QPointF(0, 0), radius, radius);
    if (face) {
        Eye(p, QPointF(-radius * 0.33, -radius * 0.15), radius * 0.1);
        Eye(p, QPointF(radius * 0.33, -radius * 0.15), radius * 0.1);
        Cheek(p, QPointF(-radius * 0.55, radius * 0.2), radius * 0.14);
        Cheek(p, QPointF(radius * 0.55, radius * 0.2), radius * 0.14);
        // The mouth line grows with the sun but keeps at least 2 pixels; the minimum applies up to
        // a radius of about 33.
        Smile(p, QPointF(0, radius * 0.02), radius * 0.75, std::max(2.0, radius * 0.06));
    }
    p.restore();
}

// Fills the ground between a curved ridge and the level bottom. The ridge must hold at least one
// point, since front and back are read unchecked, and its points should run in order along x. Two
// points give a straight slope.
void Hill(QPainter& p, const std::vector<QPointF>& ridge, qreal bottom, const QColor& top,
          const QColor& low)
{
    // A smooth curve through the ridge points (midpoint quadratic spline).
    QPainterPath path;
    path.moveTo(ridge.front().x(), bottom);
    path.lineTo(ridge.front());
    // Inner points are control points that pull the curve, which itself passes through the
    // midpoints between them. With four points the loop makes two curves, ending at the middle of
    // points 1 and 2 and then of points 2 and 3; a line finishes at the last point. Writing i + 1
    // < size avoids an unsigned wrap on short lists.
    for (std::size_t i = 1; i + 1 < ridge.size(); ++i) {
        const QPointF mid = (ridge[i] + ridge[i + 1]) / 2;
        path.quadTo(ridge[i], mid);
    }
    path.lineTo(ridge.back());
    path.lineTo(ridge.back().x(), bottom);
    path.closeSubpath();
    // Finds the smallest y, which is the highest point on screen, so that the top colour starts at
    // the ridge's peak and not at a fixed height.
    qreal highest = bottom;
    for (const QPointF& pt : ridge)
        highest = std::min(highest, pt.y());
    QLinearGradient g(0, highest, 0, bottom);
    g.setColorAt(0, top);
    g.setColorAt(1, low);
    p.save();
    p.setBrush(g);
    p.setPen(QPen(Ink(top).lighter(115), 2.5));
    p.drawPath(path);
    p.restore();
}

// Scatters count tufts over band, each made of three strokes from one foot. Blade sizes are in
// pixels and do not scale with band. The feet are placed within band, so blades near its top rise
// up to 14 pixels above it. Three values are requested from rnd per tuft.
void GrassTufts(QPainter& p, SceneRandom& rnd, const QRectF& band, int count, const QColor& colour)
{
    p.save();
    p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < count; ++i) {
        const QPointF base(rnd.Between(band.left(), band.right()),
                           rnd.Between(band.top(), band.bottom()));
        const qreal h = rnd.Between(7, 14);
        p.drawLine(base, base + QPointF(-4, -h * 0.8));
        p.drawLine(base, base + QPointF(0, -h));
        p.drawLine(base, base + QPointF(4, -h * 0.75));
    }
    p.restore();
}

// Draws seven half rings from the outside in. Their total width is 7 * bandWidth, so outerRadius
// should be larger than that or the inner arcs have no room. centre is the middle of the flat
// base.
void Rainbow(QPainter& p, QPointF centre, qreal outerRadius, qreal bandWidth)
{
    static const QColor bands[] = {
        QColor(240, 80, 80),  QColor(255, 160, 60),  QColor(255, 220, 70), QColor(110, 200, 90),
        QColor(80, 170, 230), QColor(120, 110, 210), QColor(180, 110, 200)};
    p.save();
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its line, so the first arc is pulled in by half a band to make its outer
    // edge land on outerRadius. With 100 and 10 the radii are 95, 85 and so on down to 35.
    qreal r = outerRadius - bandWidth / 2;
    for (const QColor& c : bands) {
        // The extra 0.8 makes neighbouring bands overlap a little and closes hairline gaps between
        // them. Flat caps end the bow exactly on the base line.
        p.setPen(QPen(c, bandWidth + 0.8, Qt::SolidLine, Qt::FlatCap));
        p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 0, 180 * 16);
        r -= bandWidth;
    }
    p.restore();
}

// base is the foot of the trunk and the crown tops out at 9.7 u, so height is close to the real
// height. The trunk is drawn up to 5.5 u, but the crown painted afterwards hides it above roughly
// 3.5 u.
void Tree(QPainter& p, QPointF base, qreal height, bool apples, const QColor& crown)
{
    const qreal u = height / 10.0;
    Frame f(p, base);
    QPainterPath trunk;
    trunk.moveTo(-0.7 * u, 0);
    trunk.cubicTo(-0.5 * u, -2 * u, -0.4 * u, -4 * u, -0.45 * u, -5.5 * u);
    trunk.lineTo(0.45 * u, -5.5 * u);
    trunk.cubicTo(0.4 * u, -4 * u, 0.5 * u, -2 * u, 0.8 * u, 0);
    trunk.closeSubpath();
    UseFill(p, QColor(150, 100, 60));
    p.drawPath(trunk);
    QPainterPath leaves;
    leaves.setFillRule(Qt::WindingFill);
    leaves.addEllipse(QPointF(0, -7.2 * u), 2.6 * u, 2.5 * u);
    leaves.addEllipse(QPointF(-2.0 * u, -5.6 * u), 2.0 * u, 1.8 * u);
    leaves.addEllipse(QPointF(2.0 * u, -5.7 * u), 2.1 * u, 1.8 * u);
    leaves.addEllipse(QPointF(0, -5.0 * u), 2.0 * u, 1.5 * u);
    QRadialGradient g(QPointF(-0.8 * u, -8 * u), 5 * u);
    g.setColorAt(0, crown.lighter(122));
    g.setColorAt(1, crown.darker(118));
    p.setBrush(g);
    p.setPen(QPen(Ink(crown), 2.5));
    // One merged outline serves twice: it is drawn with an edge here and then clips the light and
    // shade patches.
    const QPainterPath outline = leaves.simplified();
    p.drawPath(outline);
    // Soft light patches and leaf marks give the crown some depth.
    p.save();
    // The shade ellipse at the bottom is wider than the crown there and would darken the trunk and
    // the background without the clip. The surrounding save and restore remove the clip again
    // before the leaf marks and apples.
    p.setClipPath(outline);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 45));
    p.drawEllipse(QPointF(-1.0 * u, -8.0 * u), 1.6 * u, 1.0 * u);
    p.drawEllipse(QPointF(-2.6 * u, -6.2 * u), 1.0 * u, 0.7 * u);
    p.drawEllipse(QPointF(1.6 * u, -6.6 * u), 1.1 * u, 0.7 * u);
    p.setBrush(QColor(0, 0, 0, 22));
    p.drawEllipse(QPointF(0, -3.6 * u), 4.4 * u, 1.3 * u);
    p.restore();
    p.setPen(QPen(Ink(crown), 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Marks are stored in units and scaled by u when drawn. Each one is a shallow curve that sags
    // through the bottom of its rectangle, from 200 to 340 degrees.
    const QRectF marks[] = {QRectF(-2.8, -6.6, 1.4, 1.0), QRectF(0.8, -8.4, 1.4, 1.0),
                            QRectF(1.4, -5.6, 1.4, 1.0), QRectF(-1.0, -6.0, 1.4, 1.0)};
    for (const QRectF& m : marks)
        p.drawArc(QRectF(m.x() * u, m.y() * u, m.width() * u, m.height() * u), 200 * 16, 140 * 16);
    // Apples have a radius of 0.042 of the tree's height. Apple adds a leaf only above radius 6,
    // so a tree of 200 gets leaves on its apples (8.4) and a tree of 100 does not (4.2).
    if (apples) {
        const QPointF spots[] = {
            {-1.6, -6.2}, {1.2, -7.8}, {1.9, -5.4}, {-0.4, -5.0}, {-0.9, -8.4}};
        for (const QPointF& s : spots)
            Apple(p, s * u, 0.42 * u);
    }
}

// Stacks three tiers on a short trunk, lowest first, so that each higher tier overlaps the one
// below. base is the foot of the trunk.
void PineTree(QPainter& p, QPointF base, qreal height, bool snow)
{
    const qreal u = height / 10.0;
    Frame f(p, base);
    UseFill(p, QColor(140, 95, 60));
    p.drawRect(QRectF(-0.6 * u, -1.6 * u, 1.2 * u, 1.6 * u));
    for (int tier = 0; tier < 3; ++tier) {
        // Tier bottoms lie at 1.4, 3.9 and 6.4 u above base. Each tier is 3.6 u tall but only 2.5
        // u above the last, so they overlap by 1.1 u, and the top tip lands at exactly 10 u, the
        // full height.
        const qreal bottom = -1.4 * u - tier * 2.5 * u;
        const qreal half = (3.4 - tier * 0.8) * u;
        QPainterPath t;
        t.moveTo(-half, bottom);
        t.quadTo(0, bottom + 0.7 * u, half, bottom);
        t.lineTo(0, bottom - 3.6 * u);
        t.closeSubpath();
        UseFill(p, QColor(60, 150, 90));
        p.drawPath(t);
        if (snow) {
            QPainterPath cap;
            // The cap's corners sit on the sloping sides. At 2.1 u of a 3.6 u tier the remaining
            // half width is 1 - 2.1 / 3.6, about 0.42 of half, so changing either number alone
            // would lift the snow off the edge.
            cap.moveTo(-half * 0.42, bottom - 2.1 * u);
            cap.quadTo(-half * 0.2, bottom - 1.6 * u, 0, bottom - 2.0 * u);
            cap.quadTo(half * 0.2, bottom - 1.6 * u, half * 0.42, bottom - 2.1 * u);
            cap.lineTo(0, bottom - 3.6 * u);
            cap.closeSubpath();
            UseFill(p, QColor(250, 252, 255), 1.5);
            p.drawPath(cap);
        }
    }
}

// Turns the painter once per petal and draws the same ellipse to the right of the centre. Petals
// reach 1.05 radius outwards. The yellow middle comes last to hide where they meet. A petalCount
// of 0 leaves just the middle.
void Flower(QPainter& p, QPointF centre, qreal radius, const QColor& petals, int petalCount)
{
    Frame f(p, centre);
    UseFill(p, petals, 1.8);
    for (int i = 0; i < petalCount; ++i) {
        p.save();
        p.rotate(i * 360.0 / petalCount);
        p.drawEllipse(QPointF(radius * 0.55, 0), radius * 0.5, radius * 0.32);
        p.restore();
    }
    UseFill(p, QColor(255, 205, 60), 1.5);
    p.drawEllipse(QPointF(0, 0), radius * 0.32, radius * 0.32);
}

// ground is the foot of the stem and height the distance from there to the flower's centre, so the
// petals rise about another radius above it.
void StemFlower(QPainter& p, QPointF ground, qreal height, qreal radius, const QColor& petals)
{
    p.save();
    p.setPen(QPen(QColor(70, 150, 60), 3, Qt::SolidLine, Qt::RoundCap));
    QPainterPath stem;
    stem.moveTo(ground);
    // The control point is 6 pixels to the right, which bends the middle of the stem by 3. That
    // offset is fixed and does not grow with height.
    stem.quadTo(ground + QPointF(6, -height / 2), ground + QPointF(0, -height));
    p.setBrush(Qt::NoBrush);
    p.drawPath(stem);
    p.restore();
    Leaf(p, ground + QPointF(6, -height * 0.35), radius * 1.2, -30, QColor(110, 190, 80));
    Flower(p, ground + QPointF(0, -height), radius, petals);
}

// The cup's size comes from height alone: w is 0.22 of it. The bottom of the cup lies 0.4 w below
// the stem's end, so the flower, drawn last, covers the tip of the stem.
void Tulip(QPainter& p, QPointF ground, qreal height, const QColor& colour)
{
    p.save();
    p.setPen(QPen(QColor(70, 150, 60), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(ground, ground + QPointF(0, -height));
    p.restore();
    // At -120 degrees the blade points up and to the left, away from the stem.
    Leaf(p, ground + QPointF(-7, -height * 0.3), height * 0.45, -120, QColor(100, 180, 80));
    const qreal w = height * 0.22;
    Frame f(p, ground + QPointF(0, -height));
    QPainterPath cup;
    // Traces the three-pointed rim from left to right, then returns along the rounded bottom to
    // the starting point. The middle tip is the highest, at 1.5 w against 1.3 w for the outer two.
    cup.moveTo(-w, -w * 1.3);
    cup.lineTo(-w * 0.45, -w * 0.7);
    cup.lineTo(0, -w * 1.5);
    cup.lineTo(w * 0.45, -w * 0.7);
    cup.lineTo(w, -w * 1.3);
    cup.cubicTo(w * 1.1, 0, w * 0.5, w * 0.4, 0, w * 0.4);
    cup.cubicTo(-w * 0.5, w * 0.4, -w * 1.1, 0, -w, -w * 1.3);
    UseFill(p, colour, 2);
    p.drawPath(cup);
}

// centre is the middle of the leaf, not its stalk, and angle 0 lays it flat along x. A quadratic
// curve goes half way to its control point, so the leaf is 0.42 of length across at its widest.
void Leaf(QPainter& p, QPointF centre, qreal length, qreal angle, const QColor& colour)
{
    Frame f(p, centre, angle);
    QPainterPath leaf;
    leaf.moveTo(-length / 2, 0);
    leaf.quadTo(0, -length * 0.42, length / 2, 0);
    leaf.quadTo(0, length * 0.42, -length / 2, 0);
    UseFill(p, colour, 1.8);
    p.drawPath(leaf);
    p.setPen(QPen(Ink(colour), 1.4));
    p.drawLine(QPointF(-length * 0.45, 0), QPointF(length * 0.4, 0));
}

// ground is the middle of the stalk's foot. The cap peaks at about 0.9 size and is painted after
// the stalk, whose upper end it covers.
void Mushroom(QPainter& p, QPointF ground, qreal size, const QColor& cap)
{
    Frame f(p, ground);
    QPainterPath stalk;
    stalk.moveTo(-0.22 * size, 0);
    stalk.quadTo(-0.26 * size, -0.3 * size, -0.18 * size, -0.5 * size);
    stalk.lineTo(0.18 * size, -0.5 * size);
    stalk.quadTo(0.26 * size, -0.3 * size, 0.22 * size, 0);
    stalk.closeSubpath();
    UseFill(p, QColor(250, 240, 220), 2);
    p.drawPath(stalk);
    QPainterPath top;
    top.moveTo(-0.55 * size, -0.45 * size);
    top.cubicTo(-0.55 * size, -1.05 * size, 0.55 * size, -1.05 * size, 0.55 * size, -0.45 * size);
    top.quadTo(0, -0.35 * size, -0.55 * size, -0.45 * size);
    UseFill(p, cap, 2.2);
    p.drawPath(top);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawEllipse(QPointF(-0.25 * size, -0.66 * size), 0.09 * size, 0.07 * size);
    p.drawEllipse(QPointF(0.12 * size, -0.78 * size), 0.1 * size, 0.08 * size);
    p.drawEllipse(QPointF(0.33 * size, -0.55 * size), 0.07 * size, 0.055 * size);
}

// ---------------------------------------------------------------------------------
// Sky and space

void Star(QPainter& p, QPointF centre, qreal radius, const QColor& colour, qreal angle)
{
    // The frame only moves the origin. angle goes to StarPath instead, which turns the corners
    // themselves, with 0 pointing one tip up.
    Frame f(p, centre);
    // The edge grows with the star but stays at 1.2 pixels for a radius of 12 or less, so small
    // stars keep a visible outline.
    UseFill(p, colour, std::max(1.2, radius / 10));
    p.drawPath(StarPath(radius, radius * 0.45, 5, angle));
}

// Each side is a curve with its control point in the centre, so the sides bend deeply inwards:
// halfway along they pass just 0.25 radius from the centre on each axis. No pen is used, as a
// stroke would thicken the fine tips.
void Sparkle(QPainter& p, QPointF centre, qreal radius, const QColor& colour)
{
    Frame f(p, centre);
    QPainterPath s;
    s.moveTo(0, -radius);
    s.quadTo(0, 0, radius, 0);
    s.quadTo(0, 0, 0, radius);
    s.quadTo(0, 0, -radius, 0);
    s.quadTo(0, 0, 0, -radius);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(s);
}

// With a ring the picture needs three passes: upper half of the ring, ball, lower half of the
// ring. That order makes the ring seem to go around the ball. The ring spans 3.5 radius, far
// beyond the ball's 2.
void Planet(QPainter& p, QPointF centre, qreal radius, const QColor& colour, bool ring)
{
    Frame f(p, centre);
    const QRectF ringRect(-radius * 1.75, -radius * 0.45, radius * 3.5, radius * 0.9);
    if (ring) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(240, 200, 120), radius * 0.16));
        p.drawArc(ringRect, 0, 180 * 16); // the far half, behind the ball
    }
    QRadialGradient g(QPointF(-radius * 0.4, -radius * 0.4), radius * 1.5);
    g.setColorAt(0, colour.lighter(135));
    g.setColorAt(1, colour);
    p.setBrush(g);
    p.setPen(QPen(Ink(colour), 2.5));
    p.drawEllipse(QPointF(0, 0), radius, radius);
    p.setPen(QPen(colour.darker(112), radius * 0.12, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(-radius * 0.8, -radius * 0.5, radius * 1.6, radius * 0.6), 200 * 16, 140 * 16);
    p.drawArc(QRectF(-radius * 0.7, 0.05 * radius, radius * 1.4, radius * 0.5), 200 * 16, 140 * 16);
    if (ring) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(240, 200, 120), radius * 0.16));
        // The lower half is painted over the ball and meets the first arc at the left and right
        // ends, so both must use the same rectangle and pen.
        p.drawArc(ringRect, 180 * 16, 180 * 16);
    }
}

// Cuts a circle, moved up and to the right, out of a full disc, which leaves a crescent along the
// lower left. The eye and cheek are placed on that remaining part; moving the bite towards the
// left would put the eye over empty sky.
void Moon(QPainter& p, QPointF centre, qreal radius)
{
    Frame f(p, centre);
    QPainterPath disc;
    disc.addEllipse(QPointF(0, 0), radius, radius);
    QPainterPath bite;
    bite.addEllipse(QPointF(radius * 0.55, -radius * 0.3), radius * 0.85, radius * 0.85);
    UseFill(p, QColor(255, 236, 140), 2.5);
    p.drawPath(disc.subtracted(bite));
    Eye(p, QPointF(-radius * 0.45, -radius * 0.05), radius * 0.09);
    Cheek(p, QPointF(-radius * 0.55, radius * 0.32), radius * 0.13);
}

// Parts are laid down as flame, fins, body, nose and window, so the body hides the inner ends of
// flame and fins. The body runs from -5 u to 3.4 u and the flame ends at 6.6 u, so the whole
// picture is longer than length by 1.6 u.
void Rocket(QPainter& p, QPointF centre, qreal length, qreal angle)
{
    const qreal u = length / 10.0;
    Frame f(p, centre, angle); // drawn pointing up; angle turns it
    // Flame
    QPainterPath flame;
    flame.moveTo(-1.0 * u, 3.4 * u);
    flame.quadTo(-0.9 * u, 5.0 * u, 0, 6.6 * u);
    flame.quadTo(0.9 * u, 5.0 * u, 1.0 * u, 3.4 * u);
    flame.closeSubpath();
    UseFill(p, QColor(255, 150, 40), 2);
    p.drawPath(flame);
    QPainterPath inner;
    inner.moveTo(-0.5 * u, 3.4 * u);
    inner.quadTo(-0.45 * u, 4.4 * u, 0, 5.2 * u);
    inner.quadTo(0.45 * u, 4.4 * u, 0.5 * u, 3.4 * u);
    inner.closeSubpath();
    // An outline of 0 leaves the inner flame without an edge, so it reads as a glow inside the
    // outer one.
    UseFill(p, QColor(255, 230, 90), 0);
    p.drawPath(inner);
    // Fins
    QPainterPath fins;
    fins.moveTo(-1.3 * u, 0.8 * u);
    fins.lineTo(-2.6 * u, 3.6 * u);
    fins.lineTo(-1.2 * u, 3.0 * u);
    fins.closeSubpath();
    fins.moveTo(1.3 * u, 0.8 * u);
    fins.lineTo(2.6 * u, 3.6 * u);
    fins.lineTo(1.2 * u, 3.0 * u);
    fins.closeSubpath();
    UseFill(p, QColor(235, 80, 80));
    p.drawPath(fins);
    // Body
    QPainterPath body;
    body.moveTo(0, -5.0 * u);
    body.cubicTo(1.8 * u, -3.4 * u, 1.6 * u, 1.0 * u, 1.2 * u, 3.4 * u);
    body.lineTo(-1.2 * u, 3.4 * u);
    body.cubicTo(-1.6 * u, 1.0 * u, -1.8 * u, -3.4 * u, 0, -5.0 * u);
    // The gradient runs across the hull from left to right in the frame's own axes, so the shading
    // turns together with the rocket.
    QLinearGradient g(-1.6 * u, 0, 1.6 * u, 0);
    g.setColorAt(0, QColor(250, 250, 255));
    g.setColorAt(1, QColor(205, 215, 235));
    p.setBrush(g);
    p.setPen(QPen(QColor(110, 120, 150), 2.5));
    p.drawPath(body);
    QPainterPath nose;
    nose.moveTo(0, -5.0 * u);
    nose.cubicTo(0.9 * u, -4.2 * u, 1.2 * u, -3.6 * u, 1.35 * u, -3.0 * u);
    nose.quadTo(0, -3.4 * u, -1.35 * u, -3.0 * u);
    nose.cubicTo(-1.2 * u, -3.6 * u, -0.9 * u, -4.2 * u, 0, -5.0 * u);
    UseFill(p, QColor(235, 80, 80), 2);
    p.drawPath(nose);
    UseFill(p, QColor(120, 200, 250), 2.5);
    p.drawEllipse(QPointF(0, -1.2 * u), 0.75 * u, 0.75 * u);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QPointF(-0.25 * u, -1.45 * u), 0.22 * u, 0.22 * u);
}

// Draws one arm with two side twigs pointing up and repeats it every 60 degrees. Lines are radius
// / 7 thick, but at least 1.5 pixels, a minimum that applies up to a radius of 10.5. No brush is
// needed because it consists of lines alone.
void Snowflake(QPainter& p, QPointF centre, qreal radius, const QColor& colour)
{
    Frame f(p, centre);
    p.setPen(QPen(colour, std::max(1.5, radius / 7), Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 6; ++i) {
        p.save();
        p.rotate(i * 60.0);
        p.drawLine(QPointF(0, 0), QPointF(0, -radius));
        p.drawLine(QPointF(0, -radius * 0.55), QPointF(-radius * 0.28, -radius * 0.8));
        p.drawLine(QPointF(0, -radius * 0.55), QPointF(radius * 0.28, -radius * 0.8));
        p.restore();
    }
}

// ---------------------------------------------------------------------------------
// Animals

void Butterfly(QPainter& p, QPointF centre, qreal size, const QColor& wings, qreal angle)
{
    // The body lies along the frame's y axis with the head up, so angle 0 gives an upright
    // butterfly and positive angles lean it clockwise.
    Frame f(p, centre, angle);
    const qreal u = size / 10.0;
    UseFill(p, wings, 2);
    // side mirrors the wings about the middle line. The wings cross that line by 0.1 u and 0.2 u,
    // and the body, half a unit wide on each side and drawn later, covers the overlap.
    for (int side : {-1, 1}) {
        p.drawEllipse(QPointF(side * 2.6 * u, -1.8 * u), 2.7 * u, 2.3 * u);
        p.drawEllipse(QPointF(side * 2.1 * u, 2.0 * u), 1.9 * u, 1.7 * u);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    for (int side : {-1, 1}) {
        p.drawEllipse(QPointF(side * 3.0 * u, -2.0 * u), 1.0 * u, 0.9 * u);
        p.drawEllipse(QPointF(side * 2.3 * u, 2.2 * u), 0.6 * u, 0.6 * u);
    }
    UseFill(p, QColor(90, 60, 70), 0);
    p.drawRoundedRect(QRectF(-0.5 * u, -3.2 * u, 1.0 * u, 6.8 * u), 0.5 * u, 0.5 * u);
    p.setPen(QPen(QColor(90, 60, 70), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(0, -3.0 * u), QPointF(-1.3 * u, -4.8 * u));
    p.drawLine(QPointF(0, -3.0 * u), QPointF(1.3 * u, -4.8 * u));
}

// Drawn facing right, with the eye at the right and a short sting at the left. The wings come
// first, so the body hides their roots.
void Bee(QPainter& p, QPointF centre, qreal size, qreal angle)
{
    Frame f(p, centre, angle);
    const qreal u = size / 10.0;
    UseFill(p, QColor(235, 245, 255, 220), 1.5);
    p.drawEllipse(QPointF(-1.0 * u, -3.0 * u), 1.6 * u, 2.2 * u);
    p.drawEllipse(QPointF(1.3 * u, -2.7 * u), 1.4 * u, 2.0 * u);
    QPainterPath body;
    body.addEllipse(QPointF(0, 0), 4.0 * u, 2.7 * u);
    UseFill(p, QColor(255, 205, 50), 2);
    p.drawPath(body);
    p.save();
    // The stripes are plain rectangles taller than the body; the clip trims them to its curve. The
    // nested save ends the clip before the outline and eye are drawn.
    p.setClipPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 50, 40));
    p.drawRect(QRectF(-1.6 * u, -3 * u, 1.1 * u, 6 * u));
    p.drawRect(QRectF(0.6 * u, -3 * u, 1.1 * u, 6 * u));
    p.restore();
    p.setPen(QPen(QColor(70, 50, 40), 2));
    p.setBrush(Qt::NoBrush);
    // The stripes painted over the inner half of the first outline, so the same ellipse is stroked
    // again on top.
    p.drawEllipse(QPointF(0, 0), 4.0 * u, 2.7 * u);
    Eye(p, QPointF(2.6 * u, -0.5 * u), 0.45 * u);
    p.setPen(QPen(QColor(70, 50, 40), 1.5));
    p.drawLine(QPointF(-4.0 * u, 0), QPointF(-5.0 * u, 0.3 * u));
}

// Seen from above with the head towards negative y, so angle 0 walks up the picture. The head goes
// down first and the shell covers its lower part.
void Ladybird(QPainter& p, QPointF centre, qreal size, qreal angle)
{
    Frame f(p, centre, angle);
    const qreal u = size / 10.0;
    UseFill(p, QColor(50, 40, 40), 0);
    p.drawEllipse(QPointF(0, -3.6 * u), 2.2 * u, 1.8 * u);
    UseFill(p, QColor(230, 50, 50), 2);
    p.drawEllipse(QPointF(0, 0.4 * u), 4.0 * u, 4.2 * u);
    p.setPen(QPen(QColor(50, 40, 40), 1.8));
    // The line runs from just inside the shell's upper edge (-3.8 u) to its lower edge at 4.6 u.
    p.drawLine(QPointF(0, -3.6 * u), QPointF(0, 4.6 * u));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(50, 40, 40));
    const QPointF dots[] = {{-2.0, -1.0}, {2.0, -1.0}, {-2.3, 1.8},
                            {2.3, 1.8},   {-1.0, 3.2}, {1.0, 3.2}};
    for (const QPointF& d : dots)
        p.drawEllipse(d * u, 0.75 * u, 0.75 * u);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(-0.9 * u, -4.0 * u), 0.45 * u, 0.45 * u);
    p.drawEllipse(QPointF(0.9 * u, -4.0 * u), 0.45 * u, 0.45 * u);
}

// A distant bird made of two arcs that meet at centre, with a span equal to size. The stroke is
// size / 9 wide and at least 2 pixels, a minimum that holds up to a size of 18.
void Bird(QPainter& p, QPointF centre, qreal size, const QColor& colour)
{
    p.save();
    p.setPen(QPen(colour, std::max(2.0, size / 9), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath w;
    w.moveTo(centre + QPointF(-size / 2, -size * 0.1));
    w.quadTo(centre + QPointF(-size / 4, -size * 0.35), centre);
    w.quadTo(centre + QPointF(size / 4, -size * 0.35), centre + QPointF(size / 2, -size * 0.1));
    p.drawPath(w);
    p.restore();
}

// Everything is drawn for a fish looking right, from the tail at -5.2 u to the mouth at 4.2 u.
// Tail and top fin come before the body, which hides where they join it.
void Fish(QPainter& p, QPointF centre, qreal length, const QColor& body, const QColor& fins,
          bool facingRight)
{
    p.save();
    p.translate(centre);
    // A negative x scale mirrors the finished drawing about centre, so a single set of coordinates
    // serves both directions. The glint in the eye is mirrored with it.
    if (!facingRight)
        p.scale(-1, 1);
    const qreal u = length / 10.0;
    QPainterPath tail;
    tail.moveTo(-3.2 * u, 0);
    tail.lineTo(-5.2 * u, -2.0 * u);
    tail.quadTo(-4.4 * u, 0, -5.2 * u, 2.0 * u);
    tail.closeSubpath();
    UseFill(p, fins, 2);
    p.drawPath(tail);
    QPainterPath fin;
    fin.moveTo(-1.2 * u, -2.2 * u);
    fin.quadTo(0, -3.8 * u, 1.4 * u, -2.2 * u);
    fin.closeSubpath();
    p.drawPath(fin);
    QPainterPath shape;
    shape.moveTo(4.2 * u, 0);
    shape.cubicTo(3.0 * u, -3.2 * u, -2.0 * u, -3.0 * u, -3.6 * u, 0);
    shape.cubicTo(-2.0 * u, 3.0 * u, 3.0 * u, 3.2 * u, 4.2 * u, 0);
    QLinearGradient g(0, -2.6 * u, 0, 2.6 * u);
    g.setColorAt(0, body.lighter(118));
    g.setColorAt(1, body);
    p.setBrush(g);
    p.setPen(QPen(Ink(body), 2.2));
    p.drawPath(shape);
    p.save();
    // The stripes are thick lines longer than the body is high, cut to its shape by the clip. The
    // body's outline is then drawn again, since the stripes cover its inner half.
    p.setClipPath(shape);
    p.setPen(QPen(fins, 0.7 * u));
    p.drawLine(QPointF(-0.6 * u, -3 * u), QPointF(-0.6 * u, 3 * u));
    p.drawLine(QPointF(-2.2 * u, -3 * u), QPointF(-2.2 * u, 3 * u));
    p.restore();
    p.setPen(QPen(Ink(body), 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    Eye(p, QPointF(2.3 * u, -0.6 * u), 0.55 * u);
    p.setPen(QPen(Ink(body), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(2.8 * u, 0.0, 1.0 * u, 1.0 * u), 200 * 16, 120 * 16);
    p.restore();
}

// The fill has an alpha of 80, so what was drawn before shows through the bubble. Only the small
// highlight at the upper left is nearly opaque.
void Bubble(QPainter& p, QPointF centre, qreal radius)
{
    p.save();
    p.setBrush(QColor(255, 255, 255, 80));
    p.setPen(QPen(QColor(120, 190, 230), 1.8));
    p.drawEllipse(centre, radius, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawEllipse(centre + QPointF(-radius * 0.35, -radius * 0.35), radius * 0.25, radius * 0.2);
    p.restore();
}

// Builds a wavy, tapering ribbon from a centre line of six points, then thickens it to round its
// corners. ground is the middle of the root. The fill is set without a save, so the caller's pen
// and brush change.
void Seaweed(QPainter& p, QPointF ground, qreal height, const QColor& colour, qreal sway)
{
    QPainterPath path;
    const int segments = 5;
    const qreal w = height * 0.07;
    std::vector<QPointF> spine;
    for (int i = 0; i <= segments; ++i) {
        const qreal t = qreal(i) / segments;
        // Multiplying by t fixes the root in place and lets the swing grow towards the tip. With
        // sway 10, the offset is 0 at the root, about 2 at t = 0.2 and about 5.9 at the tip.
        spine.emplace_back(ground.x() + sway * std::sin(t * kPi * 2.2) * t,
                           ground.y() - height * t);
    }
    path.moveTo(spine[0] + QPointF(-w, 0));
    // Goes up the left side and then, in the next loop, down the right, so the points form one
    // closed ribbon. Dividing by segments + 1 keeps the tip from shrinking to nothing: its half
    // width is still w / 6.
    for (int i = 1; i <= segments; ++i)
        path.lineTo(spine[std::size_t(i)] + QPointF(-w * (1.0 - qreal(i) / (segments + 1)), 0));
    for (int i = segments; i >= 0; --i)
        path.lineTo(spine[std::size_t(i)] + QPointF(w * (1.0 - qreal(i) / (segments + 1)), 0));
    path.closeSubpath();
    QPainterPath smooth;
    // Round the corners by stroking a copy with a thick round pen.
    QPainterPathStroker stroker;
    stroker.setWidth(w * 0.9);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    // createStroke returns only the band along the edge, so the ribbon itself has to be united
    // with it to fill the middle. The result is 0.45 w wider on every side.
    smooth = stroker.createStroke(path).united(path);
    UseFill(p, colour, 2);
    p.drawPath(smooth.simplified());
}

// Rounds a five-pointed star by uniting it with a thick stroke of its own edge, which carries the
// arms about 0.125 radius beyond radius. angle turns the arms and their dots but not the frame, so
// the eyes stay level.
void Starfish(QPainter& p, QPointF centre, qreal radius, const QColor& colour, qreal angle)
{
    Frame f(p, centre);
    QPainterPath s = StarPath(radius, radius * 0.5, 5, angle);
    QPainterPathStroker round;
    round.setWidth(radius * 0.25);
    round.setJoinStyle(Qt::RoundJoin);
    UseFill(p, colour, 2.2);
    p.drawPath(round.createStroke(s).united(s).simplified());
    p.setPen(Qt::NoPen);
    p.setBrush(colour.lighter(130));
    for (int i = 0; i < 5; ++i) {
        // Uses the same starting angle as StarPath, with 72 degrees between arms, so that each dot
        // falls on the middle line of an arm.
        const QPointF d = Polar(radius * 0.5, angle - 90 + i * 72);
        p.drawEllipse(d, radius * 0.08, radius * 0.08);
    }
    Eye(p, QPointF(-radius * 0.14, -radius * 0.05), radius * 0.07);
    Eye(p, QPointF(radius * 0.14, -radius * 0.05), radius * 0.07);
}

// A rounded fan with its narrow end down. The five ribs start at one point just above that end and
// spread to 0.4 size on either side.
void Shell(QPainter& p, QPointF centre, qreal size, const QColor& colour)
{
    Frame f(p, centre);
    QPainterPath s;
    s.moveTo(0, size * 0.45);
    s.cubicTo(-size * 0.75, size * 0.1, -size * 0.6, -size * 0.6, 0, -size * 0.55);
    s.cubicTo(size * 0.6, -size * 0.6, size * 0.75, size * 0.1, 0, size * 0.45);
    UseFill(p, colour, 2);
    p.drawPath(s);
    p.setPen(QPen(Ink(colour), 1.5));
    for (int i = -2; i <= 2; ++i)
        p.drawLine(QPointF(0, size * 0.42), QPointF(i * size * 0.2, -size * 0.45));
}

// Legs and arms are stroked first, so the shell painted later hides their inner ends. The width
// across the claws is greater than size, at about 12 u.
void Crab(QPainter& p, QPointF centre, qreal size)
{
    Frame f(p, centre);
    const qreal u = size / 10.0;
    const QColor red(240, 100, 80);
    p.setPen(QPen(Ink(red), 2.2, Qt::SolidLine, Qt::RoundCap));
    for (int side : {-1, 1}) {
        for (int leg = 0; leg < 3; ++leg) {
            // At the shell the legs are 0.7 u apart and at the feet 1.0 u, so the three spread
            // out.
            p.drawLine(QPointF(side * 2.5 * u, 0.8 * u + leg * 0.7 * u),
                       QPointF(side * 5.0 * u, 2.2 * u + leg * 1.0 * u));
        }
        p.drawLine(QPointF(side * 3.0 * u, -1.0 * u), QPointF(side * 4.3 * u, -3.0 * u));
    }
    UseFill(p, red);
    for (int side : {-1, 1}) {
        QPainterPath claw;
        claw.addEllipse(QPointF(side * 4.6 * u, -4.0 * u), 1.5 * u, 1.3 * u);
        QPainterPath notch;
        // The cut-out triangle has its tip at the claw's centre and opens outwards past the rim,
        // which leaves a pair of pincers. Multiplying x by side mirrors it for the left claw.
        notch.moveTo(side * 4.6 * u, -4.0 * u);
        notch.lineTo(side * 6.6 * u, -5.2 * u);
        notch.lineTo(side * 6.6 * u, -3.6 * u);
        notch.closeSubpath();
        p.drawPath(claw.subtracted(notch));
    }
    p.drawEllipse(QPointF(0, 0.5 * u), 4.0 * u, 2.8 * u);
    p.setPen(QPen(Ink(red), 2));
    p.drawLine(QPointF(-1.0 * u, -1.8 * u), QPointF(-1.2 * u, -3.6 * u));
    p.drawLine(QPointF(1.0 * u, -1.8 * u), QPointF(1.2 * u, -3.6 * u));
    UseFill(p, Qt::white, 1.5);
    p.drawEllipse(QPointF(-1.2 * u, -3.9 * u), 0.8 * u, 0.8 * u);
    p.drawEllipse(QPointF(1.2 * u, -3.9 * u), 0.8 * u, 0.8 * u);
    // Both pupils are 0.1 u to the right of the middle of their whites, which gives the crab a
    // slight sideways look.
    Eye(p, QPointF(-1.1 * u, -3.9 * u), 0.4 * u);
    Eye(p, QPointF(1.3 * u, -3.9 * u), 0.4 * u);
    Smile(p, QPointF(0, -0.2 * u), 2.0 * u, 1.8);
}

// ground is the point under the body; the head is to the left at -2 u and the tail to the right.
// The ears reach about 12 u, so the rabbit stands a fifth taller than size.
void Rabbit(QPainter& p, QPointF ground, qreal size)
{
    const qreal u = size / 10.0;
    Frame f(p, ground);
    const QColor fur(250, 250, 250);
    UseFill(p, fur);
    p.drawEllipse(QPointF(3.0 * u, -2.4 * u), 1.3 * u, 1.2 * u);  // tail
    p.drawEllipse(QPointF(0.4 * u, -3.0 * u), 3.0 * u, 2.8 * u);  // body
    p.drawEllipse(QPointF(-1.0 * u, -0.3 * u), 1.7 * u, 0.7 * u); // foot
    // Ears
    for (int side : {-1, 1}) {
        p.save();
        // Each ear gets its own origin near the top of the head and leans outwards by 12 degrees.
        // Ears are drawn before the head, which then covers their lower ends.
        p.translate(-2.0 * u + side * 0.8 * u, -8.5 * u);
        p.rotate(side * 12);
        UseFill(p, fur);
        p.drawEllipse(QPointF(0, -1.0 * u), 0.9 * u, 2.6 * u);
        UseFill(p, QColor(255, 185, 195), 0);
        p.drawEllipse(QPointF(0, -0.9 * u), 0.45 * u, 1.9 * u);
        p.restore();
    }
    UseFill(p, fur);
    p.drawEllipse(QPointF(-2.0 * u, -6.4 * u), 2.4 * u, 2.2 * u); // head
    Eye(p, QPointF(-2.9 * u, -6.7 * u), 0.35 * u);
    Eye(p, QPointF(-1.1 * u, -6.7 * u), 0.35 * u);
    Cheek(p, QPointF(-3.4 * u, -5.7 * u), 0.45 * u);
    Cheek(p, QPointF(-0.6 * u, -5.7 * u), 0.45 * u);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 120, 140));
    p.drawEllipse(QPointF(-2.0 * u, -5.9 * u), 0.3 * u, 0.22 * u);
    Smile(p, QPointF(-2.0 * u, -5.9 * u), 0.9 * u, 1.5);
}

// Drawn looking right with its feet on y = 0 and mirrored by a negative x scale for the other
// direction. The legs start at 1.2 u, just inside the body that is painted over them.
void Chick(QPainter& p, QPointF ground, qreal size, bool facingRight)
{
    const qreal u = size / 10.0;
    p.save();
    p.translate(ground);
    if (!facingRight)
        p.scale(-1, 1);
    const QColor yellow(255, 215, 70);
    p.setPen(QPen(QColor(230, 140, 40), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-1.0 * u, -1.2 * u), QPointF(-1.0 * u, 0));
    p.drawLine(QPointF(1.0 * u, -1.2 * u), QPointF(1.0 * u, 0));
    p.drawLine(QPointF(-1.0 * u, 0), QPointF(-0.2 * u, 0));
    p.drawLine(QPointF(1.0 * u, 0), QPointF(1.8 * u, 0));
    UseFill(p, yellow);
    p.drawEllipse(QPointF(0, -4.0 * u), 3.4 * u, 3.0 * u);
    p.drawEllipse(QPointF(1.4 * u, -7.4 * u), 2.2 * u, 2.1 * u);
    UseFill(p, yellow.darker(108), 1.8);
    // A negative span runs clockwise, so the chord is the lower half of the ellipse: a wing with
    // its flat edge on top.
    p.drawChord(QRectF(-2.6 * u, -5.6 * u, 3.4 * u, 3.0 * u), 0, -180 * 16);
    QPainterPath beak;
    beak.moveTo(3.3 * u, -7.8 * u);
    beak.lineTo(4.7 * u, -7.3 * u);
    beak.lineTo(3.3 * u, -6.7 * u);
    beak.closeSubpath();
    UseFill(p, QColor(250, 140, 40), 1.5);
    p.drawPath(beak);
    Eye(p, QPointF(2.2 * u, -8.0 * u), 0.38 * u);
    Cheek(p, QPointF(1.7 * u, -6.8 * u), 0.45 * u);
    p.restore();
}

// Works from the tail forwards: tail, body, paws, ears, head and face. The ears come before the
// head so that it hides their bases.
void Cat(QPainter& p, QPointF ground, qreal size)
{
    const qreal u = size / 10.0;
    Frame f(p, ground);
    const QColor fur(250, 175, 90);
    p.setBrush(Qt::NoBrush);
    // An open curve has no fill to outline, so the tail is stroked twice. The dark stroke is 2.5
    // pixels wider than the fur-coloured one on top, which leaves a rim of 1.25 on each side.
    p.setPen(QPen(Ink(fur), 1.0 * u + 2.5, Qt::SolidLine, Qt::RoundCap));
    QPainterPath tail;
    tail.moveTo(2.6 * u, -1.2 * u);
    tail.cubicTo(5.5 * u, -1.0 * u, 5.5 * u, -5.0 * u, 4.2 * u, -6.0 * u);
    p.drawPath(tail);
    p.setPen(QPen(fur, 1.0 * u, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(tail);
    UseFill(p, fur);
    p.drawEllipse(QPointF(0, -2.8 * u), 3.0 * u, 2.9 * u);
    UseFill(p, QColor(255, 240, 220), 0);
    p.drawEllipse(QPointF(0, -2.2 * u), 1.6 * u, 1.9 * u);
    UseFill(p, fur);
    p.drawEllipse(QPointF(-1.2 * u, -0.3 * u), 0.9 * u, 0.5 * u);
    p.drawEllipse(QPointF(1.2 * u, -0.3 * u), 0.9 * u, 0.5 * u);
    for (int side : {-1, 1}) {
        QPainterPath ear;
        ear.moveTo(side * 2.6 * u, -7.0 * u);
        ear.lineTo(side * 2.9 * u, -9.9 * u);
        ear.lineTo(side * 0.9 * u, -8.6 * u);
        ear.closeSubpath();
        UseFill(p, fur);
        p.drawPath(ear);
    }
    UseFill(p, fur);
    p.drawEllipse(QPointF(0, -6.8 * u), 3.2 * u, 2.7 * u);
    Eye(p, QPointF(-1.2 * u, -7.1 * u), 0.4 * u);
    Eye(p, QPointF(1.2 * u, -7.1 * u), 0.4 * u);
    Cheek(p, QPointF(-2.0 * u, -6.1 * u), 0.5 * u);
    Cheek(p, QPointF(2.0 * u, -6.1 * u), 0.5 * u);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 110, 120));
    p.drawEllipse(QPointF(0, -6.3 * u), 0.35 * u, 0.25 * u);
    p.setPen(QPen(QColor(120, 80, 50), 1.2));
    for (int side : {-1, 1}) {
        p.drawLine(QPointF(side * 0.9 * u, -6.0 * u), QPointF(side * 3.3 * u, -6.4 * u));
        p.drawLine(QPointF(side * 0.9 * u, -5.8 * u), QPointF(side * 3.3 * u, -5.5 * u));
    }
}

// The head sits left of the middle and is painted over the body. Unlike the cat's, the ears follow
// the head, so they hang in front of it.
void Puppy(QPainter& p, QPointF ground, qreal size)
{
    const qreal u = size / 10.0;
    Frame f(p, ground);
    const QColor fur(235, 205, 160);
    const QColor patch(170, 120, 80);
    UseFill(p, fur);
    p.drawEllipse(QPointF(0.5 * u, -2.8 * u), 3.4 * u, 2.7 * u);
    p.drawEllipse(QPointF(-1.4 * u, -0.4 * u), 0.9 * u, 0.55 * u);
    p.drawEllipse(QPointF(1.8 * u, -0.4 * u), 0.9 * u, 0.55 * u);
    QPainterPath tail;
    tail.moveTo(3.4 * u, -3.2 * u);
    tail.quadTo(4.6 * u, -3.6 * u, 4.9 * u, -5.6 * u);
    tail.quadTo(4.2 * u, -4.4 * u, 3.2 * u, -4.2 * u);
    tail.closeSubpath();
    UseFill(p, fur, 2);
    p.drawPath(tail);
    UseFill(p, fur);
    p.drawEllipse(QPointF(-1.0 * u, -6.6 * u), 2.9 * u, 2.6 * u);
    UseFill(p, patch, 2);
    p.save();
    // The ear hangs from a pivot at the side of the head, and the 20 degree turn swings its lower
    // end outwards. The right ear repeats this with the opposite sign. The brush set before save
    // serves both.
    p.translate(-3.6 * u, -6.6 * u);
    p.rotate(20);
    p.drawEllipse(QPointF(0, 1.0 * u), 0.95 * u, 2.0 * u);
    p.restore();
    p.save();
    p.translate(1.6 * u, -6.6 * u);
    p.rotate(-20);
    p.drawEllipse(QPointF(0, 1.0 * u), 0.95 * u, 2.0 * u);
    p.restore();
    UseFill(p, QColor(250, 235, 210), 0);
    p.drawEllipse(QPointF(-1.0 * u, -5.6 * u), 1.4 * u, 1.0 * u);
    Eye(p, QPointF(-2.1 * u, -7.2 * u), 0.4 * u);
    Eye(p, QPointF(0.1 * u, -7.2 * u), 0.4 * u);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 40, 40));
    p.drawEllipse(QPointF(-1.0 * u, -6.0 * u), 0.45 * u, 0.33 * u);
    Smile(p, QPointF(-1.0 * u, -5.8 * u), 1.2 * u, 1.5);
}

// ground is the bottom of the lowest ball, near enough. The hat ends at 11.4 u, so the figure is
// taller than size. The arms are drawn first and their inner ends vanish behind the middle ball.
void Snowman(QPainter& p, QPointF ground, qreal size)
{
    const qreal u = size / 10.0;
    Frame f(p, ground);
    const QColor snow(252, 253, 255);
    p.setPen(QPen(QColor(130, 95, 70), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-2.2 * u, -5.2 * u), QPointF(-4.6 * u, -7.0 * u));
    p.drawLine(QPointF(-4.0 * u, -6.6 * u), QPointF(-4.6 * u, -5.8 * u));
    p.drawLine(QPointF(2.2 * u, -5.2 * u), QPointF(4.6 * u, -7.0 * u));
    p.drawLine(QPointF(4.0 * u, -6.6 * u), QPointF(4.1 * u, -7.7 * u));
    p.setBrush(snow);
    p.setPen(QPen(QColor(150, 180, 215), 2.5));
    // The balls go from bottom to top, each overlapping the one beneath. The scarf drawn next lies
    // across the joint between the middle ball and the head.
    p.drawEllipse(QPointF(0, -2.4 * u), 3.0 * u, 2.5 * u);
    p.drawEllipse(QPointF(0, -5.6 * u), 2.2 * u, 2.0 * u);
    p.drawEllipse(QPointF(0, -8.4 * u), 1.6 * u, 1.5 * u);
    UseFill(p, QColor(230, 70, 70), 2);
    p.drawRoundedRect(QRectF(-1.9 * u, -7.3 * u, 3.8 * u, 0.7 * u), 0.3 * u, 0.3 * u);
    p.drawRoundedRect(QRectF(0.6 * u, -7.0 * u, 0.7 * u, 2.0 * u), 0.3 * u, 0.3 * u);
    UseFill(p, QColor(70, 90, 150), 2);
    p.drawRect(QRectF(-1.2 * u, -11.4 * u, 2.4 * u, 1.9 * u));
    p.drawRect(QRectF(-1.8 * u, -9.7 * u, 3.6 * u, 0.5 * u));
    Eye(p, QPointF(-0.55 * u, -8.7 * u), 0.22 * u);
    Eye(p, QPointF(0.55 * u, -8.7 * u), 0.22 * u);
    QPainterPath nose;
    nose.moveTo(0, -8.4 * u);
    nose.lineTo(1.4 * u, -8.1 * u);
    nose.lineTo(0, -7.9 * u);
    nose.closeSubpath();
    UseFill(p, QColor(250, 140, 40), 1.2);
    p.drawPath(nose);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 70));
    p.drawEllipse(QPointF(0, -5.4 * u), 0.25 * u, 0.25 * u);
    p.drawEllipse(QPointF(0, -4.6 * u), 0.25 * u, 0.25 * u);
    p.drawEllipse(QPointF(0, -2.8 * u), 0.28 * u, 0.28 * u);
}

// Faces left. A zigzag back is drawn first, and the smooth face then covers the spikes at its left
// end.
void Hedgehog(QPainter& p, QPointF ground, qreal size)
{
    const qreal u = size / 10.0;
    Frame f(p, ground);
    QPainterPath spikes;
    const int n = 13;
    for (int i = 0; i <= n; ++i) {
        // The angles run from 190 to 350 degrees, over the top, because y points down. Steps are
        // 160 / 13, about 12.3 degrees, and each inner corner lies half a step after its outer
        // one.
        const qreal a = 190 + 160.0 * i / n;
        const QPointF outer = QPointF(0.6 * u, -2.4 * u) + Polar(4.4 * u, a);
        const QPointF inner = QPointF(0.6 * u, -2.4 * u) + Polar(3.2 * u, a + 160.0 / n / 2);
        if (i == 0)
            spikes.moveTo(QPointF(-3.4 * u, -0.4 * u));
        spikes.lineTo(outer);
        // The last tip has no inner corner after it, so 14 tips alternate with 13 notches and the
        // outline goes straight on to the lower right.
        if (i < n)
            spikes.lineTo(inner);
    }
    spikes.lineTo(QPointF(4.2 * u, -0.3 * u));
    spikes.closeSubpath();
    UseFill(p, QColor(150, 105, 70), 2);
    p.drawPath(spikes);
    QPainterPath face;
    face.moveTo(-1.2 * u, -4.0 * u);
    face.quadTo(-4.2 * u, -3.2 * u, -5.4 * u, -1.4 * u);
    face.quadTo(-3.6 * u, 0.2 * u, -0.6 * u, -0.2 * u);
    face.closeSubpath();
    UseFill(p, QColor(245, 215, 170), 2);
    p.drawPath(face);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 40, 40));
    p.drawEllipse(QPointF(-5.3 * u, -1.45 * u), 0.4 * u, 0.35 * u);
    Eye(p, QPointF(-2.9 * u, -2.3 * u), 0.35 * u);
    Cheek(p, QPointF(-2.6 * u, -1.2 * u), 0.45 * u);
}

// Faces left, with the curled tail as one closed shape behind the body. The belly and the acorn
// are painted over the body, so the acorn seems to be held in front.
void Squirrel(QPainter& p, QPointF ground, qreal size)
{
    const qreal u = size / 10.0;
    Frame f(p, ground);
    const QColor fur(210, 120, 60);
    QPainterPath tail;
    tail.moveTo(1.5 * u, -0.8 * u);
    tail.cubicTo(6.5 * u, -1.0 * u, 6.0 * u, -8.5 * u, 3.0 * u, -9.0 * u);
    tail.cubicTo(1.0 * u, -9.2 * u, 1.2 * u, -7.0 * u, 2.6 * u, -6.6 * u);
    tail.cubicTo(4.0 * u, -5.6 * u, 3.4 * u, -2.4 * u, 0.5 * u, -2.0 * u);
    tail.closeSubpath();
    UseFill(p, fur.lighter(110));
    p.drawPath(tail);
    UseFill(p, fur);
    p.drawEllipse(QPointF(-0.4 * u, -2.6 * u), 2.2 * u, 2.6 * u);
    UseFill(p, QColor(250, 225, 185), 0);
    p.drawEllipse(QPointF(-1.1 * u, -2.5 * u), 1.0 * u, 1.7 * u);
    UseFill(p, fur);
    p.drawEllipse(QPointF(-1.0 * u, -6.0 * u), 1.9 * u, 1.7 * u);
    p.drawEllipse(QPointF(-0.2 * u, -7.8 * u), 0.5 * u, 0.8 * u);
    Eye(p, QPointF(-1.6 * u, -6.3 * u), 0.33 * u);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 40, 40));
    p.drawEllipse(QPointF(-2.85 * u, -5.8 * u), 0.25 * u, 0.22 * u);
    // An acorn in its paws.
    UseFill(p, QColor(190, 140, 80), 1.5);
    p.drawEllipse(QPointF(-2.3 * u, -3.3 * u), 0.7 * u, 0.85 * u);
    UseFill(p, QColor(130, 90, 50), 1.5);
    // The upper half of an ellipse forms the acorn's cup and covers the top of the nut drawn just
    // before.
    p.drawChord(QRectF(-3.1 * u, -4.6 * u, 1.6 * u, 1.4 * u), 0, 180 * 16);
}

// ---------------------------------------------------------------------------------
// Things

void Balloon(QPainter& p, QPointF centre, qreal radius, const QColor& colour, QPointF stringEnd)
{
    // Works in the caller's coordinates without a frame, because stringEnd is an absolute point,
    // such as one that several balloons share.
    p.save();
    p.setPen(QPen(QColor(130, 130, 140), 1.6));
    p.setBrush(Qt::NoBrush);
    QPainterPath string;
    const QPointF knot = centre + QPointF(0, radius * 1.22);
    string.moveTo(knot);
    const QPointF mid = (knot + stringEnd) / 2;
    // The two control points lie on opposite sides of the string's midpoint by equal amounts, so
    // the string bends into an S that still passes through the middle.
    string.cubicTo(mid + QPointF(radius * 0.4, -radius * 0.4),
                   mid + QPointF(-radius * 0.4, radius * 0.4), stringEnd);
    p.drawPath(string);
    QPainterPath body;
    body.moveTo(centre + QPointF(0, radius * 1.15));
    body.cubicTo(centre + QPointF(-radius * 1.3, radius * 0.55),
                 centre + QPointF(-radius * 1.1, -radius * 1.15),
                 centre + QPointF(0, -radius * 1.05));
    body.cubicTo(centre + QPointF(radius * 1.1, -radius * 1.15),
                 centre + QPointF(radius * 1.3, radius * 0.55), centre + QPointF(0, radius * 1.15));
    QRadialGradient g(centre + QPointF(-radius * 0.35, -radius * 0.4), radius * 1.5);
    g.setColorAt(0, colour.lighter(140));
    g.setColorAt(1, colour);
    p.setBrush(g);
    p.setPen(QPen(Ink(colour), 2.2));
    p.drawPath(body);
    QPainterPath knotShape;
    // The top of the knot is at 1.12 radius, a little inside the body, which ends at 1.15, so no
    // gap shows between them.
    knotShape.moveTo(knot + QPointF(0, -radius * 0.1));
    knotShape.lineTo(knot + QPointF(-radius * 0.14, radius * 0.08));
    knotShape.lineTo(knot + QPointF(radius * 0.14, radius * 0.08));
    knotShape.closeSubpath();
    UseFill(p, colour, 1.5);
    p.drawPath(knotShape);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    p.save();
    p.translate(centre + QPointF(-radius * 0.45, -radius * 0.45));
    p.rotate(-35);
    p.drawEllipse(QPointF(0, 0), radius * 0.16, radius * 0.3);
    p.restore();
    p.restore();
}

// Hangs flags from a sagging cord between two points. colours must not be empty when flags is
// above 0, because the colour is picked with a remainder by its size. With flags 0 only the cord
// is drawn.
void Bunting(QPainter& p, QPointF from, QPointF to, qreal sag, int flags,
             const std::vector<QColor>& colours)
{
    auto along = [&](qreal t) {
        // A quadratic curve reaches half way to its control point, so the point is placed 2 * sag
        // down to make the middle of the cord hang by sag. The cord path below uses the same
        // point, and the two have to match or the flags leave the cord.
        const QPointF control = (from + to) / 2 + QPointF(0, sag * 2);
        return (1 - t) * (1 - t) * from + 2 * (1 - t) * t * control + t * t * to;
    };
    p.save();
    p.setPen(QPen(QColor(140, 110, 90), 2));
    p.setBrush(Qt::NoBrush);
    QPainterPath cord;
    cord.moveTo(from);
    cord.quadTo((from + to) / 2 + QPointF(0, sag * 2), to);
    p.drawPath(cord);
    const qreal length = QLineF(from, to).length();
    const qreal half = length / flags * 0.36;
    for (int i = 0; i < flags; ++i) {
        // Each flag sits in the middle of its own slot and takes 72 percent of it. With 5 flags
        // the first is centred at t = 0.1 and runs from 0.028 to 0.172, and the second starts at
        // 0.228.
        const qreal t = (i + 0.5) / flags;
        const QPointF c = along(t);
        const QPointF a = along(std::max(0.0, t - 0.5 / flags * 0.72));
        const QPointF b = along(std::min(1.0, t + 0.5 / flags * 0.72));
        QPainterPath flag;
        flag.moveTo(a);
        flag.lineTo(b);
        flag.lineTo(c + QPointF(0, half * 2.3));
        flag.closeSubpath();
        UseFill(p, colours[std::size_t(i) % colours.size()], 1.8);
        p.drawPath(flag);
    }
    p.restore();
}

// box is the body alone. The lid and bow rise above it by about 0.43 of its height, so room must
// be left there. Pen and brush stay set to the ribbon's.
void Present(QPainter& p, const QRectF& box, const QColor& paper, const QColor& ribbon)
{
    UseFill(p, paper);
    p.drawRect(box);
    // The lid overhangs by 6 percent on both sides and reaches 3 percent of the height down over
    // the box, which hides the box's top edge.
    const QRectF lid(box.left() - box.width() * 0.06, box.top() - box.height() * 0.22,
                     box.width() * 1.12, box.height() * 0.25);
    p.drawRect(lid);
    UseFill(p, ribbon, 1.6);
    p.drawRect(QRectF(box.center().x() - box.width() * 0.08, lid.top(), box.width() * 0.16,
                      box.bottom() - lid.top()));
    const QPointF knot(box.center().x(), lid.top());
    p.drawEllipse(knot + QPointF(-box.width() * 0.16, -box.height() * 0.1), box.width() * 0.17,
                  box.height() * 0.11);
    p.drawEllipse(knot + QPointF(box.width() * 0.16, -box.height() * 0.1), box.width() * 0.17,
                  box.height() * 0.11);
    p.drawEllipse(knot, box.width() * 0.07, box.width() * 0.07);
}

// Strews count pieces of fixed pixel size over area. colours must hold at least one entry, since
// an index into it is drawn for each piece. Position, colour, kind and turn are all requested
// before the shape is chosen, so every kind uses the same number of calls to rnd.
void Confetti(QPainter& p, SceneRandom& rnd, const QRectF& area, int count,
              const std::vector<QColor>& colours)
{
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const QPointF at(rnd.Between(area.left(), area.right()),
                         rnd.Between(area.top(), area.bottom()));
        p.setBrush(colours[std::size_t(rnd.Index(int(colours.size())))]);
        const int kind = rnd.Index(3);
        p.save();
        p.translate(at);
        p.rotate(rnd.Between(0, 180));
        if (kind == 0)
            p.drawEllipse(QPointF(0, 0), 3.5, 3.5);
        else if (kind == 1)
            p.drawRoundedRect(QRectF(-5, -2, 10, 4), 1.5, 1.5);
        else
            p.drawPath(StarPath(5, 2.4, 5, 0));
        p.restore();
    }
    p.restore();
}

// The parts share the length as 16 percent sharpened wood, 70 percent barrel, 5 percent metal band
// and 9 percent rubber, which adds up to 1. Changing one share means moving the start of those
// after it.
void Pencil(QPainter& p, QPointF tip, qreal length, qreal angle, const QColor& colour)
{
    Frame f(p, tip, angle); // lies along +x from its tip
    const qreal w = length * 0.085;
    QPainterPath wood;
    wood.moveTo(0, 0);
    wood.lineTo(length * 0.16, -w / 2);
    wood.lineTo(length * 0.16, w / 2);
    wood.closeSubpath();
    UseFill(p, QColor(245, 215, 170), 1.8);
    p.drawPath(wood);
    UseFill(p, QColor(70, 60, 60), 0);
    // The lead follows the slope of the wood: at 0.055 of the length the cone's half width is w /
    // 2 * 0.055 / 0.16, about 0.17 w.
    p.drawPolygon(QPolygonF(
        {QPointF(0, 0), QPointF(length * 0.055, -w * 0.17), QPointF(length * 0.055, w * 0.17)}));
    UseFill(p, colour, 1.8);
    p.drawRect(QRectF(length * 0.16, -w / 2, length * 0.7, w));
    p.setPen(QPen(Ink(colour), 1.2));
    p.drawLine(QPointF(length * 0.16, -w / 6), QPointF(length * 0.86, -w / 6));
    p.drawLine(QPointF(length * 0.16, w / 6), QPointF(length * 0.86, w / 6));
    UseFill(p, QColor(200, 200, 210), 1.8);
    p.drawRect(QRectF(length * 0.86, -w / 2, length * 0.05, w));
    UseFill(p, QColor(250, 150, 170), 1.8);
    p.drawRoundedRect(QRectF(length * 0.91, -w / 2, length * 0.09, w), w * 0.3, w * 0.3);
}

// Lies along +x from its tip, like Pencil, but is thicker and has a blunt end 0.3 w across. The
// point takes 18 percent of the length and the stick the other 82.
void Crayon(QPainter& p, QPointF tip, qreal length, qreal angle, const QColor& colour)
{
    Frame f(p, tip, angle);
    const qreal w = length * 0.13;
    UseFill(p, colour, 1.8);
    QPainterPath point;
    point.moveTo(0, -w * 0.15);
    point.lineTo(length * 0.18, -w / 2);
    point.lineTo(length * 0.18, w / 2);
    point.lineTo(0, w * 0.15);
    point.closeSubpath();
    p.drawPath(point);
    p.drawRoundedRect(QRectF(length * 0.18, -w / 2, length * 0.82, w), w * 0.2, w * 0.2);
    UseFill(p, colour.lighter(135), 1.4);
    // The paper sleeve is as wide as the stick and covers it from 35 to 80 percent of the length;
    // the line on it stands in for print.
    p.drawRect(QRectF(length * 0.35, -w / 2, length * 0.45, w));
    p.setPen(QPen(Ink(colour), 1.6));
    p.drawLine(QPointF(length * 0.42, 0), QPointF(length * 0.72, 0));
}

// start is a corner and not the middle: at angle 0 the ruler extends right by length and down by
// w, with the marks on its upper edge.
void Ruler(QPainter& p, QPointF start, qreal length, qreal angle)
{
    Frame f(p, start, angle);
    const qreal w = length * 0.14;
    QLinearGradient g(0, 0, 0, w);
    g.setColorAt(0, QColor(255, 232, 140));
    g.setColorAt(1, QColor(245, 200, 90));
    p.setBrush(g);
    p.setPen(QPen(QColor(170, 120, 40), 2));
    p.drawRoundedRect(QRectF(0, 0, length, w), 4, 4);
    p.setPen(QPen(QColor(150, 100, 40), 1.6));
    const int ticks = 20;
    // Starts at 1 and stops before ticks, so no mark falls on either end. Every fifth one is
    // longer, which puts long marks at a quarter, a half and three quarters.
    for (int i = 1; i < ticks; ++i) {
        const qreal x = length * i / ticks;
        const qreal h = i % 5 == 0 ? w * 0.5 : w * 0.28;
        p.drawLine(QPointF(x, 0), QPointF(x, h));
    }
}

// The page block goes first, moved 4 pixels right, so only a thin strip of it shows beside the
// cover. These offsets and the corner rounding are in pixels, so they look coarser on a small
// book. Pen and brush are left changed.
void Book(QPainter& p, const QRectF& cover, const QColor& colour)
{
    UseFill(p, QColor(255, 252, 240), 1.8);
    p.drawRect(cover.adjusted(4, 4, 4, -2));
    UseFill(p, colour);
    p.drawRoundedRect(cover, 3, 3);
    UseFill(p, colour.darker(115), 1.5);
    p.drawRect(QRectF(cover.left(), cover.top(), cover.width() * 0.14, cover.height()));
    UseFill(p, QColor(255, 250, 230), 1.5);
    p.drawRoundedRect(QRectF(cover.left() + cover.width() * 0.3, cover.top() + cover.height() * 0.2,
                             cover.width() * 0.55, cover.height() * 0.22),
                      2, 2);
}

// The outline is symmetrical about the middle, with a dip at the top where the stalk is set. Edge
// and stalk have minimum widths so that the small apples on a tree stay legible.
void Apple(QPainter& p, QPointF centre, qreal radius)
{
    Frame f(p, centre);
    QPainterPath a;
    a.moveTo(0, -radius * 0.7);
    a.cubicTo(radius * 0.9, -radius * 1.25, radius * 1.45, -radius * 0.1, radius * 0.8,
              radius * 0.75);
    a.cubicTo(radius * 0.45, radius * 1.15, radius * 0.15, radius * 0.9, 0, radius * 0.85);
    a.cubicTo(-radius * 0.15, radius * 0.9, -radius * 0.45, radius * 1.15, -radius * 0.8,
              radius * 0.75);
    a.cubicTo(-radius * 1.45, -radius * 0.1, -radius * 0.9, -radius * 1.25, 0, -radius * 0.7);
    QRadialGradient g(QPointF(-radius * 0.35, -radius * 0.3), radius * 1.4);
    g.setColorAt(0, QColor(255, 120, 110));
    g.setColorAt(1, QColor(220, 40, 40));
    p.setBrush(g);
    p.setPen(QPen(QColor(150, 30, 30), std::max(1.2, radius * 0.12)));
    p.drawPath(a);
    p.setPen(QPen(QColor(120, 80, 40), std::max(1.5, radius * 0.14), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, -radius * 0.65), QPointF(radius * 0.1, -radius * 1.1));
    // Below this size a leaf would be a speck of mostly outline, so it is left out. The test is
    // strict: radius 6 has no leaf.
    if (radius > 6)
        Leaf(p, QPointF(radius * 0.45, -radius * 1.0), radius * 0.7, -20, QColor(110, 190, 80));
}

// Draws a wooden border with five wires and five beads on each. Padding is taken from the width
// for all four sides, so the border is equally thick all round.
void Abacus(QPainter& p, const QRectF& frame)
{
    static const QColor beads[] = {QColor(240, 90, 90), QColor(255, 180, 60), QColor(250, 220, 80),
                                   QColor(110, 195, 100), QColor(90, 160, 230)};
    const qreal pad = frame.width() * 0.08;
    const QRectF inner = frame.adjusted(pad, pad, -pad, -pad);
    UseFill(p, QColor(200, 140, 80), 2.5);
    QPainterPath border;
    border.addRoundedRect(frame, 6, 6);
    QPainterPath hole;
    hole.addRect(inner);
    // Cutting the hole out of the border leaves the inside unpainted, so the background shows
    // between the wires.
    p.drawPath(border.subtracted(hole));
    // beads is indexed by row, so rows must not grow past the number of colours in that array.
    const int rows = 5;
    for (int r = 0; r < rows; ++r) {
        const qreal y = inner.top() + inner.height() * (r + 0.5) / rows;
        p.setPen(QPen(QColor(150, 120, 100), 2));
        p.drawLine(QPointF(inner.left(), y), QPointF(inner.right(), y));
        const qreal bead = inner.height() / rows * 0.42;
        // The number of beads pushed to the right varies by row as 0, 3, 1, 4, 2, so the wires
        // look different without any random input.
        const int shift = (r * 3) % 5;
        for (int b = 0; b < 5; ++b) {
            const qreal x =
                inner.left() + bead * 1.2 + (b + (b >= 5 - shift ? 2.2 : 0)) * bead * 1.9;
            UseFill(p, beads[r], 1.6);
            p.drawEllipse(QPointF(x, y), bead, bead * 0.9);
        }
    }
}

// The post stands upright while beam, cords and pans share a frame turned by 6 degrees around the
// beam's middle. The negative turn lowers the left side, where the apple lies, and raises the
// right.
void Scales(QPainter& p, QPointF base, qreal size)
{
    const qreal u = size / 10.0;
    Frame f(p, base);
    const QColor brass(240, 190, 80);
    UseFill(p, brass);
    p.drawRoundedRect(QRectF(-2.5 * u, -0.8 * u, 5.0 * u, 0.8 * u), 0.3 * u, 0.3 * u);
    p.drawRect(QRectF(-0.3 * u, -7.5 * u, 0.6 * u, 6.8 * u));
    p.save();
    p.translate(0, -7.3 * u);
    p.rotate(-6);
    p.drawRoundedRect(QRectF(-4.6 * u, -0.25 * u, 9.2 * u, 0.5 * u), 0.2 * u, 0.2 * u);
    for (int side : {-1, 1}) {
        const QPointF hook(side * 4.3 * u, 0);
        p.setPen(QPen(Ink(brass), 1.5));
        p.drawLine(hook, hook + QPointF(-1.3 * u, 3.2 * u));
        p.drawLine(hook, hook + QPointF(1.3 * u, 3.2 * u));
        UseFill(p, brass);
        p.drawChord(QRectF(hook.x() - 1.7 * u, hook.y() + 2.4 * u, 3.4 * u, 1.6 * u), 0, -180 * 16);
    }
    // An apple on one pan, a weight on the other.
    p.restore();
    p.save();
    p.translate(0, -7.3 * u);
    // Sets up the same pivot and tilt as the beam did. The two must stay equal, or the apple and
    // the weight drift off their pans.
    p.rotate(-6);
    Apple(p, QPointF(-4.3 * u, 2.6 * u), 0.9 * u);
    UseFill(p, QColor(140, 150, 170), 1.6);
    p.drawRoundedRect(QRectF(3.6 * u, 1.6 * u, 1.4 * u, 1.2 * u), 0.2 * u, 0.2 * u);
    p.restore();
    UseFill(p, brass);
    // The round hub is drawn last to cover the joint of beam and post.
    p.drawEllipse(QPointF(0, -7.5 * u), 0.5 * u, 0.5 * u);
}

// The handle is drawn before the body, and its ends reach 2 percent below the body's top, so they
// are tucked behind it. Nothing is saved, so pen and brush stay changed.
void Satchel(QPainter& p, const QRectF& body, const QColor& colour)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Ink(colour), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(body.center().x() - body.width() * 0.25, body.top() - body.height() * 0.28,
                     body.width() * 0.5, body.height() * 0.6),
              0, 180 * 16);
    UseFill(p, colour);
    p.drawRoundedRect(body, body.width() * 0.18, body.width() * 0.18);
    UseFill(p, colour.lighter(118));
    QPainterPath flap;
    // The flap is inset by 1 or 2 pixels so that its outline stays within the body's. Its lower
    // edge bulges to about 0.515 of the height in the middle, where the clasp, from 0.44 to 0.58,
    // lies across it.
    flap.moveTo(body.left() + 2, body.top() + body.height() * 0.14);
    flap.quadTo(body.left() + 2, body.top() + 1, body.left() + body.width() * 0.2, body.top() + 1);
    flap.lineTo(body.right() - body.width() * 0.2, body.top() + 1);
    flap.quadTo(body.right() - 2, body.top() + 1, body.right() - 2,
                body.top() + body.height() * 0.14);
    flap.lineTo(body.right() - 2, body.top() + body.height() * 0.45);
    flap.quadTo(body.center().x(), body.top() + body.height() * 0.58, body.left() + 2,
                body.top() + body.height() * 0.45);
    flap.closeSubpath();
    p.drawPath(flap);
    UseFill(p, QColor(255, 215, 80), 1.8);
    p.drawRoundedRect(QRectF(body.center().x() - body.width() * 0.08,
                             body.top() + body.height() * 0.44, body.width() * 0.16,
                             body.height() * 0.14),
                      2, 2);
}

// width is that of the walls; the roof overhangs to 11.4 u and the flagpole reaches 11.8 u up. The
// tower is drawn first, so the main roof covers its lower end. ground is the middle of the base
// line.
void SchoolHouse(QPainter& p, QPointF ground, qreal width)
{
    const qreal u = width / 10.0;
    Frame f(p, ground);
    const QColor wall(255, 235, 190);
    const QColor roof(225, 90, 70);
    // Tower with a bell and a flag.
    UseFill(p, wall);
    p.drawRect(QRectF(-1.2 * u, -8.2 * u, 2.4 * u, 3.0 * u));
    UseFill(p, roof);
    p.drawPolygon(QPolygonF(
        {QPointF(-1.7 * u, -8.1 * u), QPointF(0, -10.0 * u), QPointF(1.7 * u, -8.1 * u)}));
    UseFill(p, QColor(250, 200, 60), 1.6);
    p.drawChord(QRectF(-0.6 * u, -7.6 * u, 1.2 * u, 1.6 * u), 0, 180 * 16);
    p.setPen(QPen(QColor(120, 100, 90), 2));
    p.drawLine(QPointF(0, -10.0 * u), QPointF(0, -11.8 * u));
    UseFill(p, QColor(235, 60, 60), 1.5);
    p.drawPolygon(
        QPolygonF({QPointF(0, -11.8 * u), QPointF(1.5 * u, -11.35 * u), QPointF(0, -10.9 * u)}));
    // Main building.
    UseFill(p, wall);
    p.drawRect(QRectF(-5 * u, -5.2 * u, 10 * u, 5.2 * u));
    UseFill(p, roof);
    p.drawPolygon(QPolygonF({QPointF(-5.7 * u, -5.0 * u), QPointF(-4.2 * u, -7.0 * u),
                             QPointF(4.2 * u, -7.0 * u), QPointF(5.7 * u, -5.0 * u)}));
    UseFill(p, QColor(160, 110, 70));
    p.drawRoundedRect(QRectF(-0.9 * u, -2.8 * u, 1.8 * u, 2.8 * u), 0.8 * u, 0.8 * u);
    UseFill(p, QColor(150, 215, 250), 2);
    // The values are left edges of windows 0.9 u wide. They keep clear of the door, which takes up
    // the range from -0.9 u to 0.9 u.
    for (qreal x : {-3.9, -2.3, 1.5, 3.1}) {
        p.drawRect(QRectF(x * u, -4.0 * u, 0.9 * u, 1.1 * u));
        p.drawRect(QRectF(x * u, -2.3 * u, 0.9 * u, 1.1 * u));
    }
    UseFill(p, QColor(250, 200, 60), 1.5);
    p.drawEllipse(QPointF(0, -4.1 * u), 0.55 * u, 0.55 * u);
}

// centre is the middle of the envelope, which spans one radius up and down. The basket hangs to 2
// radius below, so the picture is three radii tall and far from centred on that point.
void HotAirBalloon(QPainter& p, QPointF centre, qreal radius, const QColor& a, const QColor& b)
{
    Frame f(p, centre);
    const qreal r = radius;
    p.setPen(QPen(QColor(130, 100, 80), 1.8));
    p.drawLine(QPointF(-0.5 * r, 0.95 * r), QPointF(-0.32 * r, 1.5 * r));
    p.drawLine(QPointF(0.5 * r, 0.95 * r), QPointF(0.32 * r, 1.5 * r));
    UseFill(p, QColor(200, 150, 90), 2);
    p.drawRoundedRect(QRectF(-0.36 * r, 1.5 * r, 0.72 * r, 0.5 * r), 0.08 * r, 0.08 * r);
    p.setPen(QPen(QColor(160, 110, 60), 1.4));
    p.drawLine(QPointF(-0.36 * r, 1.72 * r), QPointF(0.36 * r, 1.72 * r));
    QPainterPath envelope;
    envelope.moveTo(-0.42 * r, 1.0 * r);
    envelope.cubicTo(-1.25 * r, 0.3 * r, -1.1 * r, -1.0 * r, 0, -1.0 * r);
    envelope.cubicTo(1.1 * r, -1.0 * r, 1.25 * r, 0.3 * r, 0.42 * r, 1.0 * r);
    envelope.closeSubpath();
    p.save();
    // The stripes run past the envelope at top, bottom and sides, and the clip cuts them to its
    // shape. The outline is drawn after the clip has ended, as otherwise the outer half of its
    // stroke would be lost.
    p.setClipPath(envelope);
    p.setPen(Qt::NoPen);
    for (int i = -3; i <= 3; ++i) {
        // Adding 3 makes the count start at 0, so the first and last of the seven stripes both
        // take colour a, the one that also gives the outline.
        p.setBrush((i + 3) % 2 == 0 ? a : b);
        QPainterPath gore;
        gore.moveTo(0, -1.2 * r);
        // A stripe's right edge uses the same numbers as the left edge of the next (i + 0.5
        // against i - 0.5), so neighbours meet without gaps. All of them start at one point above
        // the top.
        gore.cubicTo((i - 0.5) * 0.42 * r, -1.0 * r, (i - 0.5) * 0.42 * r, 0.4 * r,
                     (i - 0.5) * 0.14 * r, 1.1 * r);
        gore.lineTo((i + 0.5) * 0.14 * r, 1.1 * r);
        gore.cubicTo((i + 0.5) * 0.42 * r, 0.4 * r, (i + 0.5) * 0.42 * r, -1.0 * r, 0, -1.2 * r);
        p.drawPath(gore);
    }
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Ink(a), 2.5));
    p.drawPath(envelope);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 120));
    p.drawEllipse(QPointF(-0.45 * r, -0.45 * r), 0.14 * r, 0.28 * r);
}

// Five wavy tentacles hang at steps of 1.1 u and are drawn first, so the bell covers their upper
// ends.
void Jellyfish(QPainter& p, QPointF centre, qreal size, const QColor& colour)
{
    Frame f(p, centre);
    const qreal u = size / 10.0;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour.darker(115), 2.2, Qt::SolidLine, Qt::RoundCap));
    for (int i = -2; i <= 2; ++i) {
        QPainterPath t;
        t.moveTo(i * 1.1 * u, 0);
        t.cubicTo(i * 1.1 * u + 1.2 * u, 2.0 * u, i * 1.1 * u - 1.2 * u, 4.0 * u, i * 1.1 * u,
                  6.0 * u);
        p.drawPath(t);
    }
    QPainterPath bell;
    bell.moveTo(-3.4 * u, 0.4 * u);
    bell.cubicTo(-3.6 * u, -4.6 * u, 3.6 * u, -4.6 * u, 3.4 * u, 0.4 * u);
    // Four equal scallops, each 1.7 u wide, lead from the right edge back to the left and close
    // the bell.
    bell.quadTo(2.6 * u, -0.4 * u, 1.7 * u, 0.4 * u);
    bell.quadTo(0.85 * u, -0.4 * u, 0, 0.4 * u);
    bell.quadTo(-0.85 * u, -0.4 * u, -1.7 * u, 0.4 * u);
    bell.quadTo(-2.6 * u, -0.4 * u, -3.4 * u, 0.4 * u);
    UseFill(p, colour, 2.2);
    p.drawPath(bell);
    Eye(p, QPointF(-1.1 * u, -1.3 * u), 0.35 * u);
    Eye(p, QPointF(1.1 * u, -1.3 * u), 0.35 * u);
    Cheek(p, QPointF(-1.9 * u, -0.6 * u), 0.45 * u);
    Cheek(p, QPointF(1.9 * u, -0.6 * u), 0.45 * u);
    Smile(p, QPointF(0, -1.0 * u), 1.1 * u, 1.5);
}

// Seen from above and heading right, so the flippers are mirrored up and down through side rather
// than left and right. The shell covers their inner ends.
void Turtle(QPainter& p, QPointF centre, qreal size)
{
    Frame f(p, centre);
    const qreal u = size / 10.0;
    const QColor skin(150, 210, 120);
    UseFill(p, skin);
    p.drawEllipse(QPointF(4.6 * u, -0.6 * u), 1.7 * u, 1.4 * u);
    for (int side : {-1, 1}) {
        p.drawEllipse(QPointF(2.2 * u, side * 2.6 * u), 1.5 * u, 0.8 * u);
        p.drawEllipse(QPointF(-2.4 * u, side * 2.4 * u), 1.2 * u, 0.7 * u);
    }
    UseFill(p, QColor(120, 170, 90));
    p.drawEllipse(QPointF(0, 0), 3.8 * u, 2.9 * u);
    UseFill(p, QColor(170, 210, 110), 1.6);
    p.drawEllipse(QPointF(0, 0), 1.3 * u, 1.0 * u);
    p.setPen(QPen(Ink(QColor(120, 170, 90)), 1.6));
    for (int i = 0; i < 6; ++i) {
        const QPointF a = Polar(1.2 * u, i * 60.0 + 30);
        const QPointF b = Polar(3.4 * u, i * 60.0 + 30);
        // The lines are spread on a circle and then flattened by 0.78 to suit the oval shell,
        // whose own ratio is 2.9 / 3.8. They start just within the rim of the middle plate and end
        // short of the shell's edge.
        p.drawLine(QPointF(a.x(), a.y() * 0.78), QPointF(b.x(), b.y() * 0.78));
    }
    Eye(p, QPointF(5.2 * u, -1.0 * u), 0.32 * u);
    Smile(p, QPointF(5.3 * u, -0.7 * u), 0.9 * u, 1.4);
}

// The kite itself is 12 u high, and its tail hangs another 12 u below. With size 100 the tail ends
// 184 below centre, which matters for placement. Pen and brush are left changed.
void Kite(QPainter& p, QPointF centre, qreal size, const QColor& a, const QColor& b)
{
    const qreal u = size / 10.0;
    p.save();
    p.setPen(QPen(QColor(120, 110, 130), 1.6));
    p.setBrush(Qt::NoBrush);
    QPainterPath tail;
    const QPointF end = centre + QPointF(0, 6.4 * u);
    tail.moveTo(end);
    tail.cubicTo(end + QPointF(-3 * u, 4 * u), end + QPointF(3 * u, 7 * u),
                 end + QPointF(-1 * u, 12 * u));
    p.drawPath(tail);
    for (int i = 1; i <= 3; ++i) {
        const qreal t = i / 4.0;
        // Evaluates the tail's cubic curve at a quarter, a half and three quarters to seat the
        // bows on it. The control points repeat those of cubicTo above, so both have to be edited
        // together.
        const QPointF at = (1 - t) * (1 - t) * (1 - t) * end +
                           3 * (1 - t) * (1 - t) * t * (end + QPointF(-3 * u, 4 * u)) +
                           3 * (1 - t) * t * t * (end + QPointF(3 * u, 7 * u)) +
                           t * t * t * (end + QPointF(-1 * u, 12 * u));
        UseFill(p, i % 2 == 0 ? a : b, 1.4);
        p.drawPolygon(
            QPolygonF({at, at + QPointF(-1.2 * u, -0.7 * u), at + QPointF(-1.2 * u, 0.7 * u)}));
        p.drawPolygon(
            QPolygonF({at, at + QPointF(1.2 * u, -0.7 * u), at + QPointF(1.2 * u, 0.7 * u)}));
    }
    p.restore();
    const QPointF top = centre + QPointF(0, -5.6 * u);
    const QPointF left = centre + QPointF(-4.0 * u, -1.2 * u);
    const QPointF right = centre + QPointF(4.0 * u, -1.2 * u);
    // The four panels meet where the spars cross, 1.2 u above centre, and opposite panels share a
    // colour. Frame and spars are stroked afterwards to cover the seams.
    UseFill(p, a);
    p.drawPolygon(QPolygonF({top, right, centre + QPointF(0, -1.2 * u)}));
    p.drawPolygon(QPolygonF({left, end, centre + QPointF(0, -1.2 * u)}));
    UseFill(p, b);
    p.drawPolygon(QPolygonF({top, left, centre + QPointF(0, -1.2 * u)}));
    p.drawPolygon(QPolygonF({right, end, centre + QPointF(0, -1.2 * u)}));
    p.setPen(QPen(Ink(a), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygonF({top, right, end, left}));
    p.drawLine(top, end);
    p.drawLine(left, right);
}

// The fixed tilt of -8 degrees raises the right side. Drawn in the order beam, dome, pilot, hull,
// lights, so the hull hides the flat lower edge of the dome and the pilot's lower half.
void Ufo(QPainter& p, QPointF centre, qreal size)
{
    Frame f(p, centre, -8);
    const qreal u = size / 10.0;
    p.setPen(Qt::NoPen);
    QLinearGradient beam(0, 0, 0, 6 * u);
    beam.setColorAt(0, QColor(255, 240, 150, 160));
    // The beam fades to alpha 0 at 6 u, exactly where its polygon ends, so it has no visible lower
    // edge.
    beam.setColorAt(1, QColor(255, 240, 150, 0));
    p.setBrush(beam);
    p.drawPolygon(QPolygonF({QPointF(-1.6 * u, 0.8 * u), QPointF(1.6 * u, 0.8 * u),
                             QPointF(3.4 * u, 6 * u), QPointF(-3.4 * u, 6 * u)}));
    UseFill(p, QColor(200, 240, 255, 230), 2);
    p.drawChord(QRectF(-2.4 * u, -3.4 * u, 4.8 * u, 5.0 * u), 0, 180 * 16);
    // A small green pilot under the dome.
    UseFill(p, QColor(140, 220, 110), 1.8);
    p.drawEllipse(QPointF(0, -1.4 * u), 1.1 * u, 1.0 * u);
    p.setPen(QPen(QColor(90, 160, 70), 1.5));
    p.drawLine(QPointF(-0.5 * u, -2.3 * u), QPointF(-0.8 * u, -2.9 * u));
    p.drawLine(QPointF(0.5 * u, -2.3 * u), QPointF(0.8 * u, -2.9 * u));
    Eye(p, QPointF(-0.4 * u, -1.5 * u), 0.22 * u);
    Eye(p, QPointF(0.4 * u, -1.5 * u), 0.22 * u);
    UseFill(p, QColor(160, 170, 200), 2.2);
    p.drawEllipse(QPointF(0, -0.1 * u), 4.6 * u, 1.3 * u);
    UseFill(p, QColor(250, 210, 80), 1.4);
    for (int i = -2; i <= 2; ++i)
        p.drawEllipse(QPointF(i * 1.7 * u, 0.1 * u), 0.35 * u, 0.35 * u);
}

// ---------------------------------------------------------------------------------
// Fruit

void Orange(QPainter& p, QPointF centre, qreal radius)
{
    // Drawn directly in the caller's coordinates and without a save, so the pen and brush of the
    // highlight remain set afterwards. Leaf restores what it changes.
    QRadialGradient g(centre + QPointF(-radius * 0.3, -radius * 0.3), radius * 1.4);
    g.setColorAt(0, QColor(255, 200, 90));
    g.setColorAt(1, QColor(245, 140, 30));
    p.setBrush(g);
    p.setPen(QPen(QColor(200, 100, 20), 2.2));
    p.drawEllipse(centre, radius, radius);
    Leaf(p, centre + QPointF(radius * 0.35, -radius * 1.05), radius * 0.7, -25,
         QColor(100, 180, 70));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(centre + QPointF(-radius * 0.4, -radius * 0.4), radius * 0.18, radius * 0.12);
}

// The tip points down at angle 0. Seeds are listed in units and scaled by u, all within the
// berry's outline.
void Strawberry(QPainter& p, QPointF centre, qreal size, qreal angle)
{
    Frame f(p, centre, angle);
    const qreal u = size / 10.0;
    QPainterPath berry;
    berry.moveTo(0, 5.0 * u);
    berry.cubicTo(-4.5 * u, 1.0 * u, -4.6 * u, -3.6 * u, 0, -3.4 * u);
    berry.cubicTo(4.6 * u, -3.6 * u, 4.5 * u, 1.0 * u, 0, 5.0 * u);
    UseFill(p, QColor(240, 60, 70));
    p.drawPath(berry);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 235, 150));
    const QPointF seeds[] = {{-1.8, -1.0}, {0, -1.4}, {1.8, -1.0}, {-1.0, 0.8},
                             {1.0, 0.8},   {0, 2.6},  {-2.4, 0.6}, {2.4, 0.6}};
    for (const QPointF& s : seeds)
        p.drawEllipse(s * u, 0.35 * u, 0.5 * u);
    UseFill(p, QColor(90, 170, 70), 1.6);
    for (int i = -2; i <= 2; ++i) {
        p.save();
        // The five green leaves share a pivot at the top of the berry and fan out from -70 to 70
        // degrees in steps of 35. The pivot has to move along if the top of the berry does.
        p.translate(0, -3.4 * u);
        p.rotate(i * 35);
        p.drawEllipse(QPointF(0, -0.9 * u), 0.55 * u, 1.3 * u);
        p.restore();
    }
}

// top is where both stems meet, and the fruit hangs below and to the sides. The stems end 0.1 u
// inside the cherries, which are painted later and cover the ends. The loop leaves its pen and
// brush set.
void Cherries(QPainter& p, QPointF top, qreal size)
{
    const qreal u = size / 10.0;
    p.save();
    p.setPen(QPen(QColor(100, 140, 60), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath stems;
    stems.moveTo(top);
    stems.quadTo(top + QPointF(-2.5 * u, 2.5 * u), top + QPointF(-2.6 * u, 6.0 * u));
    stems.moveTo(top);
    stems.quadTo(top + QPointF(1.5 * u, 3.0 * u), top + QPointF(2.4 * u, 6.6 * u));
    p.drawPath(stems);
    p.restore();
    Leaf(p, top + QPointF(1.6 * u, 0.2 * u), 3.0 * u, 10, QColor(110, 190, 80));
    for (const QPointF& c : {QPointF(-2.6 * u, 7.6 * u), QPointF(2.4 * u, 8.2 * u)}) {
        QRadialGradient g(top + c + QPointF(-0.6 * u, -0.6 * u), 2.4 * u);
        g.setColorAt(0, QColor(255, 110, 120));
        g.setColorAt(1, QColor(200, 20, 50));
        p.setBrush(g);
        p.setPen(QPen(QColor(140, 20, 40), 2));
        p.drawEllipse(top + c, 1.8 * u, 1.7 * u);
    }
}

// A half disc with the flat side up at angle 0; centre is the middle of that cut. Rind, pale layer
// and flesh are half discs around the same point with radii 1, 0.9 and 0.83.
void Watermelon(QPainter& p, QPointF centre, qreal radius, qreal angle)
{
    Frame f(p, centre, angle);
    const QRectF outer(-radius, -radius, 2 * radius, 2 * radius);
    UseFill(p, QColor(90, 170, 80));
    p.drawChord(outer, 0, -180 * 16);
    UseFill(p, QColor(230, 250, 200), 0);
    p.drawChord(outer.adjusted(radius * 0.1, radius * 0.1, -radius * 0.1, -radius * 0.1), 0,
                -180 * 16);
    UseFill(p, QColor(250, 90, 100), 0);
    p.drawChord(outer.adjusted(radius * 0.17, radius * 0.17, -radius * 0.17, -radius * 0.17), 0,
                -180 * 16);
    p.setPen(QPen(QColor(60, 120, 50), 2));
    p.setBrush(Qt::NoBrush);
    // All layers share the cut line, so the inner ones painted over the rind's outline there.
    // Stroking the outer shape again brings it back.
    p.drawChord(outer, 0, -180 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 40, 40));
    for (int i = 0; i < 6; ++i) {
        // Seeds lie at 20, 48, 76, 104, 132 and 160 degrees, all below the cut and symmetrical
        // about straight down, at two alternating distances.
        const QPointF s = Polar(radius * (i % 2 == 0 ? 0.45 : 0.62), 20 + i * 28);
        p.save();
        p.translate(s);
        // The seed's ellipse is longer along y; adding 90 to its direction turns that long side
        // along the line from the centre.
        p.rotate(20 + i * 28 + 90);
        p.drawEllipse(QPointF(0, 0), radius * 0.04, radius * 0.07);
        p.restore();
    }
}

// top is the start of the stalk. Rows of 4, 3, 3, 2 and 1 grapes build downwards, each painted
// over the one above, and the lowest grape ends about 11 u below top.
void Grapes(QPainter& p, QPointF top, qreal size)
{
    const qreal u = size / 10.0;
    p.save();
    p.setPen(QPen(QColor(120, 90, 60), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(top, top + QPointF(0.4 * u, 1.6 * u));
    p.restore();
    Leaf(p, top + QPointF(-1.8 * u, 1.2 * u), 3.2 * u, 160, QColor(110, 190, 80));
    const QColor grape(150, 100, 200);
    const int rows[] = {4, 3, 3, 2, 1};
    qreal y = top.y() + 2.8 * u;
    for (int count : rows) {
        for (int i = 0; i < count; ++i) {
            // Centres each row under the stalk's end at 0.4 u. For 4 grapes the factors are -1.5,
            // -0.5, 0.5 and 1.5. The divisor must stay 2.0: whole-number division would push even
            // rows sideways. A spacing of 2.1 u is less than the grapes' 2.3 u width, so they
            // overlap.
            const QPointF c(top.x() + 0.4 * u + (i - (count - 1) / 2.0) * 2.1 * u, y);
            QRadialGradient g(c + QPointF(-0.5 * u, -0.5 * u), 1.7 * u);
            g.setColorAt(0, grape.lighter(140));
            g.setColorAt(1, grape);
            p.setBrush(g);
            p.setPen(QPen(Ink(grape), 1.6));
            p.drawEllipse(c, 1.15 * u, 1.15 * u);
        }
        y += 1.8 * u;
    }
}

// The two halves of the outline mirror each other around x = 0. The stalk starts 0.1 u inside the
// fruit so that it joins without a gap, and the leaf is attached near its upper end.
void Pear(QPainter& p, QPointF centre, qreal size)
{
    Frame f(p, centre);
    const qreal u = size / 10.0;
    QPainterPath pear;
    pear.moveTo(0, -4.2 * u);
    pear.cubicTo(1.6 * u, -4.2 * u, 1.4 * u, -1.6 * u, 2.6 * u, 0.4 * u);
    pear.cubicTo(4.2 * u, 3.2 * u, 2.4 * u, 4.8 * u, 0, 4.8 * u);
    pear.cubicTo(-2.4 * u, 4.8 * u, -4.2 * u, 3.2 * u, -2.6 * u, 0.4 * u);
    pear.cubicTo(-1.4 * u, -1.6 * u, -1.6 * u, -4.2 * u, 0, -4.2 * u);
    QRadialGradient g(QPointF(-1.0 * u, 0), 6 * u);
    g.setColorAt(0, QColor(235, 240, 120));
    g.setColorAt(1, QColor(180, 205, 60));
    p.setBrush(g);
    p.setPen(QPen(QColor(130, 150, 40), 2.2));
    p.drawPath(pear);
    p.setPen(QPen(QColor(120, 80, 40), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, -4.1 * u), QPointF(0.4 * u, -5.4 * u));
    Leaf(p, QPointF(1.4 * u, -5.0 * u), 2.2 * u, -20, QColor(110, 190, 80));
}

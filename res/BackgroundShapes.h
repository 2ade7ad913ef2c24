/*
 * Gives scene-drawing code its palette of figures: free functions that paint through the caller's
 * QPainter, with place, size and colour passed in as arguments. The painter must be active on its
 * target when they are called, and with QPainter's default composition later figures cover earlier
 * ones, so a scene is built from back to front. The drawing functions return nothing, so a caller
 * gets no status from them. Variation comes from a SceneRandom that the caller owns and passes by
 * reference to the figures that scatter things.
 */
#pragma once

// The figures the background pictures are made of, in one cartoon style: soft fills
// with a darker outline of the same hue. Shapes only, so nothing depends on fonts.

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <vector>

// A fixed pseudo-random sequence, so every build draws the same pictures.
class SceneRandom
{
public:
    explicit SceneRandom(std::uint32_t seed) : m_state(seed) {}
    // Moves m_state on, so the order of calls decides which number each caller gets. C++ leaves
    // the order of arguments in a parenthesised call open: two draws inside one QPointF(...) may
    // swap between compilers, while draws put into locals first keep the pictures the same.
    double Next(); // 0 <= x < 1
    // With Next() at 0.25, Between(10, 20) gives 10 + 10 * 0.25 = 12.5. Equal bounds return that
    // bound but still use up a number.
    double Between(double low, double high) { return low + (high - low) * Next(); }
    // The cast drops the fraction: 0.75 with a count of 6 gives 4.5, so 4. The remainder would
    // turn a Next() of exactly 1 into 0 instead of an index past the end. The count must be at
    // least 1, as a remainder by zero is undefined.
    int Index(int count) { return static_cast<int>(Next() * count) % count; }

private:
    // The whole state of the sequence: a copied SceneRandom repeats the numbers its source is
    // about to give, so pass it by reference to carry on.
    std::uint32_t m_state;
};

QColor Ink(const QColor& fill); // the outline colour that goes with a fill
// The default width may stand only here, since C++ rejects a default argument repeated in the
// definition.
void UseFill(QPainter& p, const QColor& fill, qreal outline = 2.5);

// A vertical wash from one colour to another over an area.
void FillVertical(QPainter& p, const QRectF& area, const QColor& top, const QColor& bottom);

// Landscape
void Cloud(QPainter& p, QPointF centre, qreal width, const QColor& colour = QColor(255, 255, 255));
void Sun(QPainter& p, QPointF centre, qreal radius, bool face);
void Hill(QPainter& p, const std::vector<QPointF>& ridge, qreal bottom, const QColor& top,
          const QColor& low);
// Numbers taken from rnd are gone from the caller's sequence, so adding, removing or moving such a
// call shifts what later users of the same rnd receive.
void GrassTufts(QPainter& p, SceneRandom& rnd, const QRectF& band, int count, const QColor& colour);
void Rainbow(QPainter& p, QPointF centre, qreal outerRadius, qreal bandWidth);
// Defaults fill in from the right, so a caller choosing a crown colour must state apples too.
void Tree(QPainter& p, QPointF base, qreal height, bool apples,
          const QColor& crown = QColor(110, 190, 85));
void PineTree(QPainter& p, QPointF base, qreal height, bool snow);
void Flower(QPainter& p, QPointF centre, qreal radius, const QColor& petals, int petalCount = 6);
// Height and radius share a type, so swapping them compiles and shows only in the picture.
void StemFlower(QPainter& p, QPointF ground, qreal height, qreal radius, const QColor& petals);
void Tulip(QPainter& p, QPointF ground, qreal height, const QColor& colour);
void Leaf(QPainter& p, QPointF centre, qreal length, qreal angle, const QColor& colour);
void Mushroom(QPainter& p, QPointF ground, qreal size, const QColor& cap);

// Sky and space
void Star(QPainter& p, QPointF centre, qreal radius, const QColor& colour, qreal angle = 0);
void Sparkle(QPainter& p, QPointF centre, qreal radius, const QColor& colour);
void Planet(QPainter& p, QPointF centre, qreal radius, const QColor& colour, bool ring);
void Moon(QPainter& p, QPointF centre, qreal radius);
void Rocket(QPainter& p, QPointF centre, qreal length, qreal angle);
void Snowflake(QPainter& p, QPointF centre, qreal radius, const QColor& colour);

// Animals
void Butterfly(QPainter& p, QPointF centre, qreal size, const QColor& wings, qreal angle = 0);
void Bee(QPainter& p, QPointF centre, qreal size, qreal angle = 0);
void Ladybird(QPainter& p, QPointF centre, qreal size, qreal angle = 0);
void Bird(QPainter& p, QPointF centre, qreal size, const QColor& colour);
void Fish(QPainter& p, QPointF centre, qreal length, const QColor& body, const QColor& fins,
          bool facingRight);
void Bubble(QPainter& p, QPointF centre, qreal radius);
void Seaweed(QPainter& p, QPointF ground, qreal height, const QColor& colour, qreal sway);
void Starfish(QPainter& p, QPointF centre, qreal radius, const QColor& colour, qreal angle);
void Shell(QPainter& p, QPointF centre, qreal size, const QColor& colour);
void Crab(QPainter& p, QPointF centre, qreal size);
void Rabbit(QPainter& p, QPointF ground, qreal size);
void Chick(QPainter& p, QPointF ground, qreal size, bool facingRight);
void Cat(QPainter& p, QPointF ground, qreal size);
void Puppy(QPainter& p, QPointF ground, qreal size);
void Snowman(QPainter& p, QPointF ground, qreal size);
void Hedgehog(QPainter& p, QPointF ground, qreal size);
void Squirrel(QPainter& p, QPointF ground, qreal size);

// Things
void Balloon(QPainter& p, QPointF centre, qreal radius, const QColor& colour, QPointF stringEnd);
void Bunting(QPainter& p, QPointF from, QPointF to, qreal sag, int flags,
             const std::vector<QColor>& colours);
void Present(QPainter& p, const QRectF& box, const QColor& paper, const QColor& ribbon);
void Confetti(QPainter& p, SceneRandom& rnd, const QRectF& area, int count,
              const std::vector<QColor>& colours);
void Pencil(QPainter& p, QPointF tip, qreal length, qreal angle, const QColor& colour);
void Crayon(QPainter& p, QPointF tip, qreal length, qreal angle, const QColor& colour);
void Ruler(QPainter& p, QPointF start, qreal length, qreal angle);
void Book(QPainter& p, const QRectF& cover, const QColor& colour);
void Apple(QPainter& p, QPointF centre, qreal radius);
void Abacus(QPainter& p, const QRectF& frame);
void Scales(QPainter& p, QPointF base, qreal size);
void Satchel(QPainter& p, const QRectF& body, const QColor& colour);
void SchoolHouse(QPainter& p, QPointF ground, qreal width);
void HotAirBalloon(QPainter& p, QPointF centre, qreal radius, const QColor& a, const QColor& b);
void Jellyfish(QPainter& p, QPointF centre, qreal size, const QColor& colour);
void Turtle(QPainter& p, QPointF centre, qreal size);
void Kite(QPainter& p, QPointF centre, qreal size, const QColor& a, const QColor& b);
void Ufo(QPainter& p, QPointF centre, qreal size);

// Fruit
void Orange(QPainter& p, QPointF centre, qreal radius);
void Strawberry(QPainter& p, QPointF centre, qreal size, qreal angle);
void Cherries(QPainter& p, QPointF top, qreal size);
void Watermelon(QPainter& p, QPointF centre, qreal radius, qreal angle);
void Grapes(QPainter& p, QPointF top, qreal size);
void Pear(QPainter& p, QPointF centre, qreal size);

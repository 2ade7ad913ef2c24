/*
 * Paints the decorated backdrops, one for the menu and a set for the papers, as 1024 by 768
 * images. A request goes through Draw, which makes a white canvas, sets the painter's hints and
 * hands the painter to one scene function. A scene works from back to front, so a later call
 * covers an earlier one and the order of the lines is the depth. Paper scenes must leave room for
 * text: scattered pieces are tested against kPaperKeepClear, while figures at fixed points depend
 * on their hand-written coordinates. The menu instead paints a panel over its scenery.
 */
#include "BackgroundScenes.h"

#include "BackgroundShapes.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>
#include <functional>

namespace {
// The scenes' coordinates are written for this size, so changing it means moving the figures, kAll
// and kPaperKeepClear as well.
const QSize kPictureSize(1024, 768);

// Where a paper draws its text, with a little room around it: the countdown, the
// title, the score, the two columns of questions and the sentence. The three buttons
// lie over the paper too. Decorations stay out of all of them.
const std::array<QRectF, 6> kPaperKeepClear = {
    QRectF(0, 0, 210, 44),      // countdown
    QRectF(305, 16, 365, 72),   // title
    QRectF(705, 48, 210, 76),   // "分数" and the score
    QRectF(168, 128, 856, 424), // the two columns
    QRectF(345, 606, 490, 66),  // the sentence
    QRectF(276, 562, 416, 56),  // the buttons
};

// True when the box overlaps a reserved area. QRectF::intersects needs a real overlap, so a box
// that merely touches an edge still counts as free.
bool InPaperKeepClear(const QRectF& box)
{
    for (const QRectF& r : kPaperKeepClear) {
        if (r.intersects(box))
            return true;
    }
    return false;
}

// Scatters count small things over the picture's free places.
void Scatter(SceneRandom& rnd, int count, qreal radius,
             const std::function<void(QPointF, int)>& draw)
{
    // Counts only the pieces drawn and doubles as the index handed to draw, so colours and sizes
    // picked from it run 0, 1, 2 without gaps however many points are refused.
    int placed = 0;
    // The cap ends the loop even if hardly any place is free: 48 pieces get at most 9600 tries,
    // and then fewer may be drawn.
    for (int tries = 0; placed < count && tries < count * 200; ++tries) {
        const QPointF at(rnd.Between(0, 1000), rnd.Between(0, 743));
        // Tests a square around the point, so radius has to cover the largest piece draw can make.
        // With radius 14, a point at (150, 300) reaches x 164 and passes, while (155, 300) reaches
        // 169 and is refused by the columns that start at 168. Pieces are not tested against each
        // other or against figures already painted.
        if (InPaperKeepClear(QRectF(at.x() - radius, at.y() - radius, 2 * radius, 2 * radius)))
            continue;
        draw(at, placed);
        ++placed;
    }
}

QImage NewCanvas()
{
    // The format has no alpha channel, so translucent brushes blend into what is already painted.
    // A new QImage holds undefined pixels, hence the fill before any drawing.
    QImage image(kPictureSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

void Begin(QPainter& p)
{
    // Set once before the scene runs, since curves and slanted lines would show steps without
    // antialiasing.
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// The whole picture as a rectangle for the background fills. It must match kPictureSize, or a
// strip of the white canvas would show.
const QRectF kAll(0, 0, 1024, 768);

// ---------------------------------------------------------------------------------

void Meadow(QPainter& p)
{
    // One generator serves the grass and then the flowers, so an extra draw from it early in the
    // scene shifts what comes after.
    SceneRandom rnd(11);
    FillVertical(p, kAll, QColor(212, 236, 252), QColor(250, 252, 238));
    Sun(p, {950, 62}, 31, true);
    Cloud(p, {252, 86}, 86);
    Cloud(p, {812, 24}, 64);
    Cloud(p, {70, 120}, 96);
    Bird(p, {690, 22}, 18, QColor(90, 110, 140));
    Bird(p, {716, 36}, 13, QColor(90, 110, 140));

    // The outline starts at x -10 and ends at 1034, outside the picture on both sides, so its ends
    // stay out of view. The second hill is painted later and therefore stands in front.
    Hill(p, {{-10, 640}, {120, 600}, {260, 640}, {420, 700}, {640, 694}, {860, 676}, {1034, 640}},
         800, QColor(170, 225, 120), QColor(120, 195, 90));
    Hill(p, {{-10, 700}, {200, 690}, {420, 720}, {700, 712}, {900, 700}, {1034, 690}}, 800,
         QColor(140, 210, 100), QColor(95, 175, 75));
    GrassTufts(p, rnd, QRectF(0, 716, 1000, 40), 60, QColor(80, 160, 70));
    Tree(p, {78, 668}, 228, true);

    const QColor petals[] = {QColor(255, 130, 150), QColor(255, 210, 80), QColor(160, 140, 240),
                             QColor(255, 160, 90), QColor(250, 250, 255)};
    // Sets a row of 16 plants 62 pixels apart, each nudged by up to 12 sideways so the row looks
    // uneven. Their base points run from about 20 to 950, below the reserved areas, so no test is
    // needed.
    for (int i = 0; i < 16; ++i) {
        const qreal x = 20 + i * 62 + rnd.Between(-12, 12);
        const qreal y = 722 + rnd.Between(-6, 10);
        // Every third plant, from the second on, is a tulip: 1, 4, 7, 10 and 13. The petal colours
        // repeat after five, so the two cycles together repeat only after fifteen plants.
        if (i % 3 == 1)
            Tulip(p, {x, y}, rnd.Between(34, 46), petals[i % 5].darker(105));
        else
            StemFlower(p, {x, y}, rnd.Between(26, 40), rnd.Between(8, 11), petals[i % 5]);
    }
    Rabbit(p, {232, 724}, 86);
    Chick(p, {918, 722}, 52, false);
    Chick(p, {965, 726}, 40, false);
    Kite(p, {96, 206}, 70, QColor(255, 120, 120), QColor(255, 215, 90));
    Butterfly(p, {40, 380}, 40, QColor(255, 170, 200), -15);
    Butterfly(p, {140, 350}, 30, QColor(160, 200, 255), 18);
    Butterfly(p, {890, 590}, 36, QColor(255, 200, 90), 10);
    Ladybird(p, {300, 596}, 22, 30);
    Bee(p, {130, 424}, 32, -10);
}

void UnderTheSea(QPainter& p)
{
    SceneRandom rnd(22);
    FillVertical(p, kAll, QColor(232, 248, 253), QColor(212, 240, 250));
    // Sunbeams through the water.
    p.save();
    // Without an outline the beams stay soft. The pen change is undone by the restore after the
    // loop.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        QPainterPath beam;
        // The beams start 210 pixels apart. Each is 60 wide at the top and 110 at the bottom and
        // leans left: the first runs from 120 to 180 above the picture and from -110 to 0 below
        // it.
        const qreal x = 120 + i * 210;
        beam.moveTo(x, -10);
        beam.lineTo(x + 60, -10);
        beam.lineTo(x - 120, 780);
        beam.lineTo(x - 230, 780);
        beam.closeSubpath();
        // An alpha of 70 out of 255 lets the water show through. The beams are painted before
        // sand, weeds and fish, so they brighten only the water.
        p.setBrush(QColor(255, 255, 255, 70));
        p.drawPath(beam);
    }
    p.restore();

    // Sand with ripples.
    QPainterPath sand;
    // The shape begins and ends past the sides and below the 768 edge, so of its outline only the
    // wavy top is seen.
    sand.moveTo(-10, 800);
    sand.lineTo(-10, 690);
    sand.cubicTo(200, 672, 400, 712, 620, 700);
    sand.cubicTo(800, 690, 900, 676, 1034, 684);
    sand.lineTo(1034, 800);
    sand.closeSubpath();
    QLinearGradient sandFill(0, 670, 0, 768);
    sandFill.setColorAt(0, QColor(252, 236, 190));
    sandFill.setColorAt(1, QColor(240, 212, 150));
    p.setBrush(sandFill);
    p.setPen(QPen(QColor(225, 190, 120), 2.5));
    p.drawPath(sand);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 185, 120, 150));
    // The grains lie at y 712 to 760, under the lowest reserved area, which ends at 672, so they
    // need no keep-clear test.
    for (int i = 0; i < 70; ++i)
        p.drawEllipse(QPointF(rnd.Between(0, 1000), rnd.Between(712, 760)), 1.6, 1.6);

    const QColor weeds[] = {QColor(90, 190, 120), QColor(60, 160, 110), QColor(130, 205, 100)};
    Seaweed(p, {22, 712}, 300, weeds[0], 14);
    Seaweed(p, {58, 716}, 220, weeds[1], -12);
    Seaweed(p, {150, 712}, 170, weeds[2], 10);
    Seaweed(p, {968, 702}, 140, weeds[0], -10);
    Seaweed(p, {992, 706}, 100, weeds[2], 8);
    // Coral
    p.save();
    // Round caps let the four thick strokes join without notches where a branch leaves the stem.
    p.setPen(QPen(QColor(250, 120, 120), 9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(110, 718), QPointF(104, 650));
    p.drawLine(QPointF(106, 680), QPointF(84, 655));
    p.drawLine(QPointF(106, 666), QPointF(128, 640));
    p.drawLine(QPointF(90, 660), QPointF(86, 636));
    p.restore();

    Fish(p, {96, 186}, 104, QColor(255, 170, 60), QColor(250, 120, 50), true);
    Fish(p, {70, 330}, 78, QColor(120, 190, 250), QColor(80, 140, 230), true);
    Fish(p, {118, 470}, 86, QColor(255, 140, 170), QColor(240, 100, 140), true);
    Fish(p, {908, 590}, 70, QColor(250, 220, 80), QColor(240, 170, 50), false);
    Jellyfish(p, {958, 82}, 70, QColor(235, 170, 240));
    Turtle(p, {252, 96}, 72);
    Starfish(p, {250, 722}, 26, QColor(255, 150, 90), 8);
    Shell(p, {870, 724}, 26, QColor(255, 200, 200));
    Starfish(p, {960, 740}, 18, QColor(250, 200, 80), -12);
    Crab(p, {300, 596}, 48);
    Shell(p, {200, 740}, 20, QColor(250, 220, 160));
    // Since 7 and 9 share no factor, nine bubbles in a row take each size from 4 to 12 once, in
    // mixed order: 4, 11, 9, 7 and so on. The largest equals the radius of 12 given to Scatter, so
    // raise both together.
    Scatter(rnd, 26, 12, [&](QPointF at, int i) { Bubble(p, at, 4 + (i * 7) % 9); });
}

void Space(QPainter& p)
{
    SceneRandom rnd(33);
    FillVertical(p, kAll, QColor(236, 234, 252), QColor(246, 242, 255));
    const QColor starColours[] = {QColor(255, 210, 70), QColor(255, 160, 190),
                                  QColor(150, 200, 255), QColor(190, 160, 250)};
    // Index 0, 3, 6 and so on become sparkles of size 7 to 11, the others stars of size 7 to 13.
    // Both stay under the radius of 14 that Scatter tests.
    Scatter(rnd, 48, 14, [&](QPointF at, int i) {
        if (i % 3 == 0)
            Sparkle(p, at, 7 + i % 5, starColours[i % 4]);
        else
            Star(p, at, 7 + i % 7, starColours[i % 4], i * 13.0);
    });

    // The edge of a small pastel planet along the bottom.
    QRadialGradient ground(QPointF(512, 1500), 840);
    // The shading is squeezed into the rim: 0.88 of 840 is about 739, so the colour changes only
    // over the outer 101 pixels and is flat further in. The gradient's centre sits 10 pixels above
    // that of the ellipse.
    ground.setColorAt(0.88, QColor(170, 135, 235));
    ground.setColorAt(1.0, QColor(205, 175, 250));
    p.setBrush(ground);
    p.setPen(QPen(QColor(150, 120, 210), 3));
    // A circle this large shows only its cap. Its top is at 1510 - 840 = 670 and it leaves the
    // picture at the bottom edge, near x 118 and 906.
    p.drawEllipse(QPointF(512, 1510), 840, 840);
    UseFill(p, QColor(150, 115, 220), 2);
    p.drawEllipse(QPointF(200, 712), 26, 8);
    p.drawEllipse(QPointF(880, 705), 34, 10);
    p.drawEllipse(QPointF(620, 730), 18, 6);
    // A flag planted on it.
    p.setPen(QPen(QColor(120, 110, 140), 3));
    p.drawLine(QPointF(940, 690), QPointF(940, 630));
    UseFill(p, QColor(255, 110, 110), 2);
    p.drawPolygon(QPolygonF({QPointF(940, 630), QPointF(980, 640), QPointF(940, 652)}));

    Planet(p, {958, 78}, 28, QColor(255, 175, 120), true);
    Moon(p, {254, 92}, 32);
    Planet(p, {62, 112}, 30, QColor(120, 190, 250), false);
    Rocket(p, {86, 400}, 210, 18);
    Planet(p, {110, 630}, 24, QColor(130, 220, 160), true);
    Ufo(p, {226, 612}, 64);
    // A comet across the lower right corner.
    QLinearGradient tail(QPointF(900, 570), QPointF(990, 600));
    tail.setColorAt(0, QColor(255, 220, 120, 0));
    tail.setColorAt(1, QColor(255, 220, 120, 220));
    p.setPen(Qt::NoPen);
    p.setBrush(tail);
    QPainterPath comet;
    comet.moveTo(860, 566);
    comet.lineTo(978, 590);
    comet.lineTo(974, 606);
    comet.closeSubpath();
    p.drawPath(comet);
    // Painted after the tail, so the star covers its blunt end.
    Star(p, {980, 598}, 12, QColor(255, 210, 70), 10);
}

void Party(QPainter& p)
{
    SceneRandom rnd(44);
    FillVertical(p, kAll, QColor(255, 251, 238), QColor(255, 246, 236));
    // Scatter's confetti, the bunting, the balloons and the streamers share this list, so a change
    // of order recolours them all. The balloon table holds indices 0 to 5 into it.
    const std::vector<QColor> bright = {QColor(245, 95, 95),   QColor(255, 190, 60),
                                        QColor(90, 180, 240),  QColor(120, 200, 100),
                                        QColor(240, 130, 200), QColor(160, 120, 230)};
    Scatter(rnd, 70, 8, [&](QPointF at, int i) {
        // Each piece gets a generator of its own, numbered from its index: 5, 7924, 15843 and so
        // on. The values Confetti takes therefore do not come from rnd, and the positions Scatter
        // chooses do not depend on how many it uses.
        SceneRandom one(std::uint32_t(i) * 7919u + 5u);
        Confetti(p, one, QRectF(at.x() - 2, at.y() - 2, 4, 4), 1, bright);
    });
    Bunting(p, {672, -4}, {1034, -4}, 8, 9, bright);

    // The six balloons of the table are given this one point, so they read as a bunch. Moving it
    // moves the bunch's common end, not the balloons.
    const QPointF hand(96, 652);
    const struct
    {
        QPointF centre;
        qreal radius;
        int colour;
    } balloons[] = {{{48, 128}, 30, 0},  {{124, 168}, 32, 2}, {{58, 238}, 33, 1},
                    {{132, 292}, 30, 4}, {{62, 360}, 32, 3},  {{126, 420}, 28, 5}};
    for (const auto& b : balloons)
        Balloon(p, b.centre, b.radius, bright[std::size_t(b.colour)], hand);
    Balloon(p, {254, 82}, 24, bright[4], {262, 150});

    Present(p, QRectF(40, 668, 96, 70), QColor(120, 190, 250), QColor(250, 90, 100));
    Present(p, QRectF(190, 690, 70, 50), QColor(255, 210, 90), QColor(120, 190, 110));
    Present(p, QRectF(860, 676, 84, 62), QColor(250, 150, 190), QColor(160, 110, 220));
    Present(p, QRectF(952, 700, 48, 40), QColor(140, 220, 140), QColor(250, 120, 90));
    // Curly streamers along the bottom.
    p.save();
    // drawPath fills with the current brush, which would turn the open curls into solid shapes.
    p.setBrush(Qt::NoBrush);
    for (int s = 0; s < 3; ++s) {
        QPainterPath curl;
        curl.moveTo(300 + s * 10, 700 + s * 14);
        // Nine pieces of 60 pixels make each streamer 540 long. A piece ends where the next
        // begins, and its control points lie 20 above and 30 below that level, which gives the
        // wave.
        for (int i = 0; i < 9; ++i) {
            const qreal x = 300 + s * 10 + i * 60;
            curl.cubicTo(x + 20, 680 + s * 14, x + 40, 730 + s * 14, x + 60, 700 + s * 14);
        }
        // Steps of two pick the colours 0, 2 and 4, so neighbouring streamers differ clearly. A
        // fourth streamer would ask for index 6, past the end of the list.
        p.setPen(QPen(bright[std::size_t(s * 2)], 4, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(curl);
    }
    p.restore();
    Star(p, {960, 560}, 16, bright[1], 12);
    Star(p, {225, 600}, 12, bright[2], -8);
}

void Winter(QPainter& p)
{
    SceneRandom rnd(55);
    FillVertical(p, kAll, QColor(226, 240, 252), QColor(242, 247, 255));
    // Sizes run from 6 to 13, within the tested radius of 14, and the two blues take turns.
    Scatter(rnd, 46, 14, [&](QPointF at, int i) {
        Snowflake(p, at, 6 + i % 8, i % 2 == 0 ? QColor(140, 185, 235) : QColor(175, 205, 245));
    });
    Cloud(p, {944, 36}, 100, QColor(250, 252, 255));
    Cloud(p, {250, 90}, 80, QColor(250, 252, 255));

    const QColor snow(252, 253, 255);
    Hill(p, {{-10, 660}, {150, 640}, {330, 690}, {620, 700}, {880, 676}, {1034, 662}}, 800,
         QColor(236, 244, 255), QColor(214, 230, 250));
    // The pines come between the two hills: in front of the far slope and behind the near one,
    // which is painted next.
    PineTree(p, {44, 700}, 270, true);
    PineTree(p, {138, 690}, 200, true);
    PineTree(p, {960, 704}, 150, true);
    Hill(p, {{-10, 708}, {250, 696}, {520, 722}, {800, 706}, {1034, 700}}, 800, snow,
         QColor(226, 238, 252));
    Snowman(p, {250, 726}, 108);
    // A sledge waiting in the snow.
    UseFill(p, QColor(235, 90, 80));
    p.drawRoundedRect(QRectF(860, 700, 80, 16), 5, 5);
    p.setPen(QPen(QColor(140, 100, 70), 3.5, Qt::SolidLine, Qt::RoundCap));
    // The runner is an open path and would otherwise be filled with the red of the seat.
    p.setBrush(Qt::NoBrush);
    QPainterPath runner;
    runner.moveTo(852, 728);
    runner.lineTo(940, 728);
    runner.quadTo(956, 728, 954, 714);
    p.drawPath(runner);
    // The struts join the seat, whose lower edge is at 716, to the runner at 728, so the three
    // parts have to move together.
    p.drawLine(QPointF(872, 716), QPointF(872, 728));
    p.drawLine(QPointF(925, 716), QPointF(925, 728));
    // Snow dots in front.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    // Unlike Scatter, this loop does not try again: a point in a reserved area is dropped, so 40
    // is an upper limit. The tested box reaches 4 pixels from the centre while the dot has radius
    // 3, which leaves a pixel to spare.
    for (int i = 0; i < 40; ++i) {
        const QPointF at(rnd.Between(0, 1000), rnd.Between(0, 743));
        if (!InPaperKeepClear(QRectF(at.x() - 4, at.y() - 4, 8, 8)))
            p.drawEllipse(at, 3, 3);
    }
}

void Autumn(QPainter& p)
{
    SceneRandom rnd(66);
    FillVertical(p, kAll, QColor(255, 248, 232), QColor(255, 243, 224));
    const QColor leaves[] = {QColor(250, 150, 60), QColor(235, 90, 60), QColor(250, 200, 70),
                             QColor(200, 130, 70), QColor(170, 190, 80)};
    Scatter(rnd, 36, 14, [&](QPointF at, int i) {
        // The angle comes from the generator that also picks the positions, so each leaf drawn
        // moves the sequence on for the next point.
        Leaf(p, at, 18 + i % 9, rnd.Between(0, 360), leaves[i % 5]);
    });
    // A branch reaching in at the top right.
    p.save();
    p.setPen(QPen(QColor(140, 95, 60), 7, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath branch;
    // Starts beyond the right edge, so the branch seems to grow in from outside.
    branch.moveTo(1030, 10);
    branch.quadTo(960, 26, 918, 18);
    p.drawPath(branch);
    p.setPen(QPen(QColor(140, 95, 60), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(970, 22), QPointF(950, 44));
    p.restore();
    // The leaves come after the strokes, so they cover the ends of the branch and its twig.
    Leaf(p, {930, 36}, 30, 70, leaves[0]);
    Leaf(p, {950, 58}, 28, 100, leaves[1]);
    Leaf(p, {985, 40}, 32, 80, leaves[2]);
    Leaf(p, {1005, 30}, 26, 60, leaves[0]);

    QPainterPath ground;
    ground.moveTo(-10, 800);
    ground.lineTo(-10, 692);
    ground.cubicTo(300, 676, 600, 714, 1034, 690);
    ground.lineTo(1034, 800);
    ground.closeSubpath();
    QLinearGradient soil(0, 680, 0, 768);
    soil.setColorAt(0, QColor(215, 200, 110));
    soil.setColorAt(1, QColor(185, 160, 90));
    p.setBrush(soil);
    p.setPen(QPen(QColor(160, 140, 70), 2.5));
    p.drawPath(ground);
    GrassTufts(p, rnd, QRectF(0, 712, 1000, 36), 40, QColor(150, 140, 60));
    // These fallen leaves lie below the reserved areas and skip the test. They start at x 300,
    // clear of the trees and mushrooms on the left, and the hedgehog is painted over them.
    for (int i = 0; i < 22; ++i) {
        const QPointF at(rnd.Between(300, 1000), rnd.Between(722, 748));
        Leaf(p, at, 16, rnd.Between(0, 360), leaves[i % 5]);
    }

    Tree(p, {60, 700}, 236, false, QColor(245, 150, 60));
    Tree(p, {140, 712}, 150, false, QColor(235, 100, 70));
    Mushroom(p, {210, 730}, 46, QColor(235, 80, 70));
    Mushroom(p, {246, 736}, 30, QColor(250, 150, 60));
    Hedgehog(p, {312, 728}, 64);
    Leaf(p, {96, 640}, 22, 40, leaves[2]);
    Leaf(p, {30, 470}, 20, -30, leaves[1]);
    Squirrel(p, {920, 724}, 84);
    Mushroom(p, {860, 734}, 34, QColor(235, 80, 70));
    // Scatter knows only the reserved areas, so a sparkle may land on a tree or an animal. Coming
    // last, it stays visible there.
    Scatter(rnd, 4, 10, [&](QPointF at, int) { Sparkle(p, at, 5, QColor(250, 200, 90)); });
}

void RainbowDay(QPainter& p)
{
    SceneRandom rnd(77);
    FillVertical(p, kAll, QColor(224, 240, 255), QColor(246, 250, 255));
    // The rainbow is placed from a point 4 pixels under the picture. The two low clouds follow it,
    // so they are painted over it.
    Rainbow(p, {70, 772}, 228, 16);
    Cloud(p, {-6, 738}, 130);
    Cloud(p, {240, 742}, 110);
    Sun(p, {950, 62}, 31, true);
    Cloud(p, {810, 26}, 70);
    HotAirBalloon(p, {86, 236}, 56, QColor(255, 120, 120), QColor(255, 220, 110));
    HotAirBalloon(p, {256, 84}, 26, QColor(120, 190, 250), QColor(250, 250, 255));
    Bird(p, {48, 110}, 22, QColor(90, 110, 140));
    Bird(p, {84, 92}, 16, QColor(90, 110, 140));
    Bird(p, {150, 420}, 18, QColor(90, 110, 140));
    Cloud(p, {110, 520}, 80);
    Cloud(p, {920, 720}, 140);
    Cloud(p, {940, 600}, 70);
    HotAirBalloon(p, {900, 650}, 24, QColor(160, 120, 230), QColor(255, 180, 220));
    Scatter(rnd, 10, 8, [&](QPointF at, int i) {
        Sparkle(p, at, 6, i % 2 == 0 ? QColor(255, 210, 90) : QColor(255, 170, 200));
    });
}

void Pattern(QPainter& p)
{
    p.fillRect(kAll, QColor(253, 252, 247));
    const QColor tiles[] = {QColor(255, 120, 120), QColor(255, 190, 70),  QColor(110, 200, 120),
                            QColor(90, 170, 240),  QColor(180, 130, 230), QColor(250, 150, 200)};
    const QColor grounds[] = {QColor(255, 236, 236), QColor(255, 244, 220), QColor(230, 248, 232),
                              QColor(226, 240, 255), QColor(240, 232, 252), QColor(255, 234, 244)};
    // One tile of the quilt: a pale square with one bright shape on it.
    auto tile = [&](int col, int row, QPointF origin, qreal cell) {
        // One step to the right adds 5, the same as one back in a cycle of six, and one step down
        // adds 3, so adjacent tiles never share a colour. Tile (1, 0) gets colour 5, ground (5 +
        // 2) % 6 = 1 and shape 1, a triangle.
        const int k = (col * 5 + row * 3) % 6;
        const QRectF r(origin.x() + col * cell, origin.y() + row * cell, cell, cell);
        // The shift by two keeps a shape off the pale version of its own colour, as the two lists
        // run in the same order.
        p.fillRect(r, grounds[(k + 2) % 6]);
        const QPointF c = r.center();
        const QColor fill = tiles[k];
        UseFill(p, fill, 2);
        // Shapes repeat after five columns and colours after six, so along a row the same pairing
        // returns only after thirty.
        switch ((col + row * 2) % 5) {
        case 0:
            p.drawEllipse(c, cell * 0.32, cell * 0.32);
            break;
        case 1:
            p.drawPolygon(
                QPolygonF({c + QPointF(0, -cell * 0.33), c + QPointF(cell * 0.33, cell * 0.28),
                           c + QPointF(-cell * 0.33, cell * 0.28)}));
            break;
        case 2:
            p.drawRoundedRect(
                QRectF(c.x() - cell * 0.27, c.y() - cell * 0.27, cell * 0.54, cell * 0.54),
                cell * 0.09, cell * 0.09);
            break;
        case 3:
            // Qt counts angles in sixteenths of a degree, so 180 * 16 is half a turn and gives the
            // upper half of a disc. The box sits low, with its middle 0.12 of a cell under the
            // centre, to bring the half disc closer to the middle.
            p.drawChord(QRectF(c.x() - cell * 0.34, c.y() - cell * 0.22, cell * 0.68, cell * 0.68),
                        0, 180 * 16);
            break;
        default:
            Star(p, c, cell * 0.34, fill, (col + row) * 10.0);
            break;
        }
    };
    // Three columns down the left, two rows along the bottom, a band of small tiles
    // along the top right; each edge ends on a thin line.
    for (int row = 0; row < 13; ++row) {
        // Three tiles of 56 from x -8 end at 160, just short of the question columns at 168.
        // Thirteen rows from 44 reach 772, past the bottom edge.
        for (int col = 0; col < 3; ++col)
            tile(col, row, {-8, 44}, 56);
    }
    for (int row = 0; row < 2; ++row) {
        // Starts where the left block ends. The top, 676, lies under the sentence area that stops
        // at 672.
        for (int col = 0; col < 16; ++col)
            tile(col, row, {160, 676}, 56);
    }
    // The band starts at 676, right of the title area, and its first row ends at y 40, above the
    // score area.
    for (int col = 0; col < 9; ++col)
        tile(col, 0, {676, 0}, 40);
    for (int row = 1; row < 3; ++row) {
        // Only the last three columns go lower. They begin at 676 + 6 * 40 = 916, one pixel to the
        // right of the score area.
        for (int col = 6; col < 9; ++col)
            tile(col, row, {676, 0}, 40);
    }
    p.setPen(QPen(QColor(120, 110, 160), 3));
    p.setBrush(Qt::NoBrush);
    // The corners repeat the tile edges worked out above, so a new origin or cell size needs new
    // points here and in the second line.
    p.drawPolyline(
        QPolygonF({QPointF(-2, 44), QPointF(160, 44), QPointF(160, 676), QPointF(1030, 676)}));
    p.drawPolyline(QPolygonF({QPointF(676, -2), QPointF(676, 40), QPointF(916, 40),
                              QPointF(916, 120), QPointF(1030, 120)}));
    // A few dots scattered on the light part, well away from the text.
    const QPointF dots[] = {{240, 100}, {690, 100}, {600, 590}, {900, 640}, {200, 620}, {960, 580}};
    for (std::size_t i = 0; i < std::size(dots); ++i) {
        UseFill(p, tiles[i % 6], 2);
        p.drawEllipse(dots[i], 9, 9);
    }
}

void ClockFace(QPainter& p, QPointF centre, qreal radius)
{
    UseFill(p, QColor(120, 190, 250), 2.5);
    // The two small discs come first, so the clock's body covers their inner parts.
    p.drawEllipse(centre + QPointF(-radius * 0.7, -radius * 0.85), radius * 0.3, radius * 0.3);
    p.drawEllipse(centre + QPointF(radius * 0.7, -radius * 0.85), radius * 0.3, radius * 0.3);
    p.drawEllipse(centre, radius, radius);
    UseFill(p, QColor(255, 255, 250), 2);
    p.drawEllipse(centre, radius * 0.8, radius * 0.8);
    p.setPen(QPen(QColor(80, 90, 120), 2.5, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 12; ++i) {
        // Angles start at three o'clock and go clockwise, because y grows downwards. Every third
        // mark starts further in, at 0.58 instead of 0.66 of the radius, so the quarters stand
        // out.
        const qreal a = i * 30.0 * std::numbers::pi / 180.0;
        const QPointF dir(std::cos(a), std::sin(a));
        p.drawLine(centre + dir * radius * (i % 3 == 0 ? 0.58 : 0.66),
                   centre + dir * radius * 0.72);
    }
    p.setPen(QPen(QColor(60, 60, 80), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, centre + QPointF(0, -radius * 0.5));
    p.drawLine(centre, centre + QPointF(radius * 0.38, radius * 0.1));
    UseFill(p, QColor(240, 90, 90), 0);
    // Covers the joint of the hands. Its 3 pixels do not grow with the radius.
    p.drawEllipse(centre, 3, 3);
}

void PaperPlane(QPainter& p, QPointF centre, qreal size)
{
    p.save();
    p.translate(centre);
    // From here on the points are relative to the centre. A negative angle turns anticlockwise in
    // Qt, so the nose, on the right, tips upwards.
    p.rotate(-12);
    UseFill(p, QColor(255, 255, 255), 2);
    // Set after UseFill, so the wings get this outline whatever pen was there before.
    p.setPen(QPen(QColor(120, 150, 200), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolygon(QPolygonF(
        {QPointF(size / 2, 0), QPointF(-size / 2, -size * 0.32), QPointF(-size * 0.2, 0)}));
    p.setBrush(QColor(220, 232, 250));
    p.drawPolygon(QPolygonF(
        {QPointF(size / 2, 0), QPointF(-size * 0.2, 0), QPointF(-size * 0.34, size * 0.24)}));
    p.setPen(QPen(QColor(150, 170, 210), 2, Qt::DashLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath trail;
    trail.moveTo(-size * 0.6, 0);
    // The trail ends 1.5 sizes behind the centre, so the drawing needs far more room on the left
    // than size suggests: 105 pixels for a size of 70.
    trail.cubicTo(-size, size * 0.3, -size * 1.3, -size * 0.2, -size * 1.5, size * 0.1);
    p.drawPath(trail);
    p.restore();
}

void School(QPainter& p)
{
    p.fillRect(kAll, QColor(255, 253, 244));
    // Exercise-book lines, faint, with a red margin.
    // The lines run where the answer boxes draw their underlines.
    p.setPen(QPen(QColor(206, 222, 246), 1.5));
    // Gives 13 lines, from 166.5 to 646.5. Start and step follow the spacing of the answer boxes,
    // so both must change if that layout does.
    for (qreal y = 166.5; y < 680; y += 40)
        p.drawLine(QPointF(166, y), QPointF(1024, y));
    p.setPen(QPen(QColor(245, 165, 165), 2.5));
    p.drawLine(QPointF(164, 44), QPointF(164, 768));

    // A pot of pencils and a ruler down the left.
    Ruler(p, {20, 630}, 300, -90);
    const QColor pens[] = {QColor(240, 90, 90), QColor(90, 170, 240), QColor(255, 200, 60),
                           QColor(120, 200, 110), QColor(180, 130, 230)};
    Pencil(p, {74, 250}, 190, 88, pens[0]);
    Pencil(p, {104, 224}, 210, 95, pens[1]);
    Pencil(p, {132, 262}, 170, 100, pens[2]);
    Crayon(p, {90, 300}, 130, 92, pens[3]);
    Crayon(p, {120, 312}, 120, 84, pens[4]);
    QPainterPath pot;
    // The pot comes after the pencils and crayons and hides their lower parts, which makes them
    // stand in it.
    pot.moveTo(62, 380);
    pot.lineTo(150, 380);
    pot.lineTo(142, 500);
    pot.quadTo(106, 512, 70, 500);
    pot.closeSubpath();
    UseFill(p, QColor(255, 160, 110));
    p.drawPath(pot);
    UseFill(p, QColor(255, 220, 120), 2);
    p.drawEllipse(QPointF(106, 440), 16, 16);

    // The books are 30 high and stacked upwards from 690 to 660 to 630, with different left edges
    // so the pile looks casual.
    Book(p, QRectF(24, 690, 120, 30), QColor(90, 170, 240));
    Book(p, QRectF(34, 660, 110, 30), QColor(240, 110, 110));
    Book(p, QRectF(20, 630, 116, 30), QColor(120, 200, 110));
    Apple(p, {88, 606}, 18);
    Scales(p, {240, 740}, 92);
    Abacus(p, QRectF(860, 630, 130, 96));
    Crayon(p, {740, 730}, 90, 180, pens[0]);
    Crayon(p, {620, 722}, 80, 200, pens[2]);
    Pencil(p, {360, 718}, 150, -8, pens[4]);
    ClockFace(p, {958, 72}, 38);
    PaperPlane(p, {252, 92}, 70);
    Star(p, {690, 100}, 12, QColor(255, 200, 60), 10);
}

void Fruit(QPainter& p)
{
    SceneRandom rnd(99);
    FillVertical(p, kAll, QColor(248, 255, 238), QColor(255, 250, 238));
    // A checked tablecloth along the bottom.
    const QRectF cloth(0, 690, 1024, 78);
    p.fillRect(cloth, QColor(255, 250, 250));
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 40; ++i) {
        // Translucent on purpose: where a vertical and a horizontal band cross, the red doubles,
        // and that makes the check.
        p.setBrush(QColor(240, 90, 90, 110));
        p.drawRect(QRectF(i * 28, cloth.top(), 14, cloth.height()));
    }
    // Uses the brush left by the loop above. The bands start at 690, 718 and 746, half as thick as
    // their spacing.
    for (qreal y = cloth.top(); y < cloth.bottom(); y += 28)
        p.drawRect(QRectF(0, y, 1024, 14));
    p.restore();
    p.setPen(QPen(QColor(220, 70, 70), 3));
    p.drawLine(QPointF(0, cloth.top()), QPointF(1024, cloth.top()));

    // A vine down the left with fruit hanging from it.
    p.save();
    p.setPen(QPen(QColor(110, 150, 70), 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath vine;
    vine.moveTo(30, 40);
    vine.cubicTo(150, 160, -40, 320, 90, 440);
    vine.cubicTo(170, 520, 60, 600, 120, 690);
    p.drawPath(vine);
    p.restore();
    for (int i = 0; i < 10; ++i) {
        // Dividing by 10.0 keeps the fraction, where whole numbers would give 0 each time. The
        // leaves swing around x 40 on a sine that roughly follows the vine, from y 60 down to 618,
        // and are not tied to its path.
        const qreal t = i / 10.0;
        Leaf(p, QPointF(40 + 70 * std::sin(t * 9), 60 + t * 620), 30, i * 47.0,
             i % 2 == 0 ? QColor(120, 195, 90) : QColor(90, 175, 80));
    }
    Cherries(p, {110, 76}, 48);
    Grapes(p, {56, 180}, 56);
    Strawberry(p, {122, 330}, 56, 12);
    Pear(p, {50, 450}, 64);
    Orange(p, {124, 566}, 34);

    Watermelon(p, {70, 732}, 62, 0);
    Orange(p, {188, 720}, 30);
    Strawberry(p, {250, 726}, 40, -20);
    Cherries(p, {300, 676}, 34);
    Watermelon(p, {918, 738}, 56, 0);
    Pear(p, {984, 706}, 50);
    Grapes(p, {852, 672}, 40);
    Strawberry(p, {390, 728}, 34, 30);
    Orange(p, {500, 724}, 24);
    Cherries(p, {580, 688}, 30);
    Orange(p, {680, 730}, 22);
    Strawberry(p, {770, 730}, 32, -30);
    Cherries(p, {958, 24}, 36);
    Leaf(p, {935, 28}, 34, 150, QColor(120, 195, 90));
    Leaf(p, {1000, 60}, 30, 60, QColor(90, 175, 80));
    Strawberry(p, {252, 92}, 40, -18);
    Scatter(rnd, 6, 8, [&](QPointF at, int) { Sparkle(p, at, 6, QColor(255, 200, 90)); });
}

// ---------------------------------------------------------------------------------

void Menu(QPainter& p)
{
    // The menu does not use kPaperKeepClear. Whatever strays into the middle is covered by the
    // panel at the end.
    SceneRandom rnd(2024);
    FillVertical(p, kAll, QColor(140, 205, 248), QColor(220, 242, 255));
    Sun(p, {120, 108}, 58, true);
    Cloud(p, {330, 90}, 140);
    Cloud(p, {790, 70}, 170);
    Cloud(p, {560, 40}, 90);
    Cloud(p, {930, 190}, 110);
    Bird(p, {620, 120}, 26, QColor(70, 90, 120));
    Bird(p, {655, 140}, 18, QColor(70, 90, 120));
    Bird(p, {230, 200}, 20, QColor(70, 90, 120));
    // The three balloons are given the same last point, so they form one bunch beside the school.
    Balloon(p, {880, 300}, 30, QColor(250, 100, 110), {868, 420});
    Balloon(p, {930, 330}, 26, QColor(255, 200, 70), {868, 420});
    Balloon(p, {842, 350}, 24, QColor(110, 180, 245), {868, 420});

    Hill(p, {{-10, 520}, {140, 470}, {300, 520}, {520, 560}, {760, 520}, {900, 470}, {1034, 500}},
         800, QColor(170, 225, 120), QColor(120, 195, 90));
    SchoolHouse(p, {860, 560}, 190);
    Tree(p, {130, 600}, 210, true);
    // The near hill comes after the school and the first tree, so it can cover their feet.
    Hill(p, {{-10, 600}, {220, 580}, {480, 620}, {760, 590}, {1034, 610}}, 800,
         QColor(140, 212, 100), QColor(90, 175, 75));
    GrassTufts(p, rnd, QRectF(0, 620, 1000, 120), 90, QColor(80, 160, 70));

    const QColor petals[] = {QColor(255, 130, 150), QColor(255, 210, 80), QColor(160, 140, 240),
                             QColor(255, 160, 90), QColor(250, 250, 255)};
    // These flowers fall anywhere on the front meadow. The animals are painted afterwards and so
    // stand in front of them.
    for (int i = 0; i < 14; ++i) {
        const QPointF at(rnd.Between(10, 990), rnd.Between(640, 735));
        Flower(p, at, rnd.Between(8, 12), petals[i % 5]);
    }
    Tulip(p, {40, 700}, 44, petals[0]);
    Tulip(p, {62, 708}, 36, petals[2]);
    Tulip(p, {975, 704}, 40, petals[3]);

    Rabbit(p, {250, 706}, 100);
    Puppy(p, {420, 716}, 92);
    Chick(p, {560, 716}, 56, true);
    Chick(p, {606, 722}, 42, false);
    Cat(p, {738, 712}, 92);
    Satchel(p, QRectF(930, 640, 56, 60), QColor(240, 100, 90));
    Book(p, QRectF(830, 690, 72, 22), QColor(90, 170, 240));
    Book(p, QRectF(838, 668, 64, 22), QColor(255, 200, 70));
    Pencil(p, {640, 600}, 120, 180, QColor(240, 90, 90));
    Ruler(p, {300, 566}, 140, 4);
    Butterfly(p, {470, 580}, 40, QColor(255, 170, 200), -12);
    Butterfly(p, {40, 390}, 36, QColor(255, 200, 90), 16);
    Bee(p, {760, 430}, 34, 8);
    Ladybird(p, {170, 690}, 22, 30);

    // The light panel behind the five labels.
    const QRectF panel(284, 184, 432, 320);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 110, 60, 40));
    // The shadow is the same shape, faint and shifted right and down. It must come before the
    // panel, which covers all but its edge.
    p.drawRoundedRect(panel.translated(5, 7), 28, 28);
    p.setBrush(QColor(255, 254, 248));
    p.setPen(QPen(QColor(255, 190, 80), 6));
    p.drawRoundedRect(panel, 28, 28);
    p.setPen(QPen(QColor(255, 225, 150), 2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    // Lies 9 pixels inside the border, with a smaller corner radius so the two curves stay about
    // parallel.
    p.drawRoundedRect(panel.adjusted(9, 9, -9, -9), 21, 21);
    Star(p, panel.topLeft() + QPointF(6, 6), 16, QColor(255, 200, 60), -10);
    Star(p, panel.topRight() + QPointF(-6, 6), 16, QColor(255, 150, 170), 10);
    Flower(p, panel.bottomLeft() + QPointF(6, -6), 16, QColor(160, 200, 255));
    Flower(p, panel.bottomRight() + QPointF(-6, -6), 16, QColor(170, 220, 130));
}

using SceneFunction = void (*)(QPainter&);
// A picture's index is its place in this list, so reordering changes which picture an index gives.
// A count below the number of names fails to compile, and a larger one leaves null pointers at the
// end.
const SceneFunction kPaperScenes[kPaperPictureCount] = {
    Meadow, UnderTheSea, Space, Party, Winter, Autumn, RainbowDay, Pattern, School, Fruit};

QImage Draw(SceneFunction scene)
{
    QImage image = NewCanvas();
    // Declared after the image, so the painter is destroyed first, as QPainter must finish before
    // its device goes.
    QPainter p(&image);
    Begin(p);
    scene(p);
    return image;
}
} // namespace

QImage DrawMenuPicture()
{
    return Draw(Menu);
}

// The index goes straight into the array, so callers must keep it from 0 to kPaperPictureCount -
// 1. The picture is painted anew on every call, so a caller that needs it often should keep the
// result.
QImage DrawPaperPicture(int index)
{
    return Draw(kPaperScenes[index]);
}

#include "paper/PaperRenderer.h"

#include "questions/Explain.h"

#include "paper/Backdrop.h"
#include "paper/ExamFonts.h"
#include "paper/PaperStyle.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace {
// A question line's text cell is 28 px high and the lines are 40 px apart; a box
// starts 1 px below its line's top.
constexpr int kCellHeight = 28;
constexpr int kLinePitch = 40;
// As wide as any device: a band spans the whole page.
constexpr int kWholeWidth = (1 << 24) - 1;

// Text placed by the top-left of its cell, as the paper's coordinates are given.
void DrawTextAt(QPainter& painter, int x, int y, const QString& text)
{
    painter.drawText(x, y + painter.fontMetrics().ascent(), text);
}

void DrawLineIn(QPainter& painter, const QRect& area, const std::unique_ptr<PaperLine>& line)
{
    if (line != nullptr && line->bounds().intersects(area))
        line->Draw(painter);
}

// A cross drawn, not typed: no face need hold the sign, and its shape tells a wrong
// question without its colour.
void DrawCross(QPainter& painter, const QRect& r)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(kMarkColour), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(r.left() + 2, r.top() + 2), QPointF(r.right() - 1, r.bottom() - 1));
    painter.drawLine(QPointF(r.right() - 1, r.top() + 2), QPointF(r.left() + 2, r.bottom() - 1));
    painter.restore();
}

// A clear sans, 15 px: readable beside the 26 px questions, and its digits (10 px high)
// fit the gap between two question lines.
QFont CorrectionFont()
{
    QFont font(kFaceChrome);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(15);
    return font;
}

// The 12 rows between a box's question line and the next line; a right value is drawn
// inside them and nowhere else.
QRect CorrectionBand(const QRect& box)
{
    return QRect(0, box.top() - 1 + kCellHeight, kWholeWidth, kLinePitch - kCellHeight);
}

// Where a box's right value starts, on the band's last row: under the box's underline,
// from where the box's own text starts, its digits clear of the underline above them.
QPoint CorrectionBaseline(const QRect& box)
{
    return QPoint(box.left() + kBoxTextMargins.left(), box.top() - 1 + kLinePitch - 1);
}
// The pixels a glyph inks, drawn alone at `at` on a white image of `size`; an invalid
// rectangle when it inks none.
QRect InkedArea(const QRawFont& raw, quint32 glyph, QPointF at, QSize size, QImage::Format format)
{
    QImage scratch(size, format);
    scratch.fill(Qt::white);
    {
        QPainter painter(&scratch);
        painter.setPen(QColor(kCountdownColour));
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes({glyph});
        run.setPositions({at});
        painter.drawGlyphRun(QPointF(), run);
    }
    // Any coverage at all darkens white.
    const QRgb white = scratch.pixel(0, 0);
    const int width = scratch.width();
    int left = width;
    int right = -1;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < scratch.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        int first = 0;
        while (first < width && line[first] == white)
            ++first;
        if (first == width)
            continue;
        int last = width - 1;
        while (line[last] == white)
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        if (top < 0)
            top = y;
        bottom = y;
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

PaperRenderer::PaperRenderer()
    : m_titleFont(WholeFace(Unshaped(MakeFont(kFaceLishu, 36)))),
      m_labelFont(WholeFace(Unshaped(MakeFont(kFaceSong, 26)))),
      m_scoreFont(WholeFace(Unshaped(MakeFont(kFaceSong, 48, QFont::Bold, true, true)))),
      m_questionFont(WholeFace(Unshaped(MakeFont(kFaceSong, 26)))),
      m_boxFont(MakeFont(kFaceSong, 26)) // whatever is typed
{
}

void PaperRenderer::SetPaper(const Paper& paper)
{
    // A title of its own stands centred under where the kinds' titles stand.
    QPoint titleOrigin(320, 30);
    if (!paper.customTitle.isEmpty()) {
        const QFontMetrics metrics(m_titleFont);
        const int centre = 320 + metrics.horizontalAdvance(PaperTitle(paper.type)) / 2;
        titleOrigin.setX(centre - metrics.horizontalAdvance(paper.customTitle) / 2);
    }
    m_titleLine = std::make_unique<PaperLine>(paper.title(), 1, m_titleFont, titleOrigin);
    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        const Question& question = paper.questions[static_cast<std::size_t>(i)];
        m_lines[static_cast<std::size_t>(i)] = std::make_unique<PaperLine>(
            question.text, question.boxCount, m_questionFont, SlotOrigin(i));
        m_questions[static_cast<std::size_t>(i)] = question;
    }
    for (auto& line : m_markLines)
        line.reset();
}

void PaperRenderer::SetScore(int score, bool afterCorrections)
{
    m_markLines[0] =
        std::make_unique<PaperLine>(EncouragementFor(score), 1, m_titleFont, QPoint(360, 620));
    m_markLines[1] =
        std::make_unique<PaperLine>(QStringLiteral("分数"), 1, m_labelFont, QPoint(720, 80));
    m_markLines[2] =
        std::make_unique<PaperLine>(QString::number(score), 1, m_scoreFont, QPoint(780, 60));
    // Read as "订正后分数": the score cannot pass for a first one.
    const QString corrected = QStringLiteral("订正后");
    m_markLines[3] =
        afterCorrections
            ? std::make_unique<PaperLine>(
                  corrected, 1, m_labelFont,
                  QPoint(720 - QFontMetrics(m_labelFont).horizontalAdvance(corrected), 80))
            : nullptr;
}

QRect PaperRenderer::BoxRect(int slot, int position) const
{
    if (slot < 0 || slot >= kQuestionsPerPaper)
        return {};
    const auto& line = m_lines[static_cast<std::size_t>(slot)];
    if (line == nullptr || position < 0 ||
        static_cast<std::size_t>(position) >= line->boxes().size())
        return {};
    return line->boxes()[static_cast<std::size_t>(position)];
}

QRect PaperRenderer::LineBounds(int slot) const
{
    if (slot < 0 || slot >= kQuestionsPerPaper ||
        m_lines[static_cast<std::size_t>(slot)] == nullptr)
        return {};
    return m_lines[static_cast<std::size_t>(slot)]->bounds();
}

QRect PaperRenderer::CrossRect(int slot) const
{
    const QPoint origin = SlotOrigin(slot);
    constexpr int kSize = 18;
    const int top = origin.y() + (kCellHeight - kSize) / 2;
    if (slot < 10)
        return QRect(origin.x() - kSize - 6, top, kSize, kSize);
    const QRect line = LineBounds(slot);
    // The line's bounds carry a margin for overhanging glyphs of half the font's size.
    const int end = line.isEmpty() ? origin.x() : line.right() - m_questionFont.pixelSize() / 2;
    return QRect(end + 8, top, kSize, kSize);
}

void PaperRenderer::Render(QPainter& painter, const QRect& rc, const Show& show) const
{
    const QRect area = RenderArea(painter, rc);
    PaintBackground(painter, show.picture, rc);

    painter.setFont(m_titleFont);
    painter.setPen(Qt::black);
    DrawLineIn(painter, area, m_titleLine);

    const bool corrections = show.marking != nullptr && show.corrections;
    const bool card = corrections && show.explained >= 0 && show.explained < kQuestionsPerPaper &&
                      show.marking->questionWrong[static_cast<std::size_t>(show.explained)];
    if (show.marking != nullptr) {
        painter.setPen(QColor(kSentenceColour));
        if (!card)
            DrawLineIn(painter, area, m_markLines[0]);
        painter.setPen(Qt::black);
        DrawLineIn(painter, area, m_markLines[1]);
        painter.setPen(QColor(kMarkColour));
        DrawLineIn(painter, area, m_markLines[2]);
        DrawLineIn(painter, area, m_markLines[3]);
    }

    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        const auto& line = m_lines[static_cast<std::size_t>(i)];
        if (line == nullptr || !line->bounds().intersects(area))
            continue; // no paper yet, or not in the area
        const bool marked =
            show.marking != nullptr && show.marking->questionWrong[static_cast<std::size_t>(i)];
        painter.setPen(marked ? QColor(kMarkColour) : QColor(Qt::black));
        line->Draw(painter);
        if (marked && corrections)
            DrawCross(painter, CrossRect(i));
    }

    if (show.secondsLeft.has_value())
        RenderCountdown(painter, area, show);
    if (show.typed != nullptr)
        RenderTyped(painter, area, *show.typed, show.corrections ? show.marking : nullptr);
    if (corrections)
        RenderCorrections(painter, *show.marking);
    if (card && kExplanationCard.intersects(area))
        RenderExplanation(painter, show.explained);
}

void PaperRenderer::RenderExplanation(QPainter& painter, int slot) const
{
    // Worked out only when a card is drawn: most papers never show one.
    const Question& question = m_questions[static_cast<std::size_t>(slot)];
    const Explanation explanation =
        question.text.isEmpty() ? Explanation{} : ExplainQuestion(question);
    painter.save();
    painter.setClipRect(kExplanationCard);
    painter.setRenderHint(QPainter::Antialiasing);
    // Light, nearly opaque: black text reads on any backdrop.
    painter.setPen(QPen(QColor(kSentenceColour), 2));
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.drawRoundedRect(QRectF(kExplanationCard).adjusted(1, 1, -1, -1), 6, 6);
    painter.setRenderHint(QPainter::Antialiasing, false);

    painter.setFont(m_questionFont);
    const QFontMetrics metrics(m_questionFont);
    const int left = kExplanationCard.left() + 14;
    const int firstTop = kExplanationCard.top() + 9;
    const int secondTop = firstTop + 28 + 8;
    const QRect cross(left, firstTop + (kCellHeight - 18) / 2, 18, 18);
    painter.setPen(QColor(kMarkColour));
    DrawCross(painter, cross);
    const QString label = QStringLiteral("第%1题").arg(slot + 1);
    painter.setPen(QColor(kSentenceColour));
    DrawTextAt(painter, cross.right() + 10, firstTop, label);
    painter.setPen(Qt::black);
    DrawTextAt(painter, cross.right() + 10 + metrics.horizontalAdvance(label) + 20, firstTop,
               explanation.rate);
    DrawTextAt(painter, cross.right() + 10, secondTop, explanation.step);
    painter.restore();
}

QFont PaperRenderer::CountdownFont()
{
    // The system font; its digits, signs and Chinese need no shaping.
    return Unshaped(QGuiApplication::font());
}

void PaperRenderer::RenderCountdown(QPainter& painter, const QRect& area, const Show& show) const
{
    const QFont font = CountdownFont();
    painter.setFont(font);
    painter.setPen(QColor(kCountdownColour));
    if (CountdownLabelBounds(font).intersects(area))
        DrawTextAt(painter, 10, 10, CountdownLabel());
    if (show.countdownDigits)
        RenderCountdownDigits(painter, *show.secondsLeft);
}

const PaperRenderer::CountdownGlyphs& PaperRenderer::GlyphsFor(const QPaintDevice& device) const
{
    CountdownGlyphs& g = m_countdownGlyphs;
    const int dpi = device.logicalDpiY();
    // Known by the application's font, from which the countdown's is made: a copy of it
    // shares its data, so that asking is a pointer's comparison, where the countdown's
    // own font, made anew, would be compared field by field at every tick.
    const QFont system = QGuiApplication::font();
    if (g.dpi == dpi && g.system == system)
        return g;
    static const QString characters = QStringLiteral("0123456789分秒");
    const QFont deviceFont(CountdownFont(), &device);
    g = CountdownGlyphs{};
    g.system = system;
    g.dpi = dpi;
    g.raw = QRawFont::fromFont(deviceFont);
    g.ascent = QFontMetrics(deviceFont).ascent();
    int count = int(g.glyphs.size());
    g.whole = g.raw.isValid() &&
              g.raw.glyphIndexesForChars(characters.constData(), int(characters.size()),
                                         g.glyphs.data(), &count) &&
              count == int(g.glyphs.size()) &&
              std::all_of(characters.cbegin(), characters.cend(),
                          [&g](QChar c) { return g.raw.supportsCharacter(c); });
    if (!g.whole)
        return g;
    const QRawFont::LayoutFlags flags =
        deviceFont.kerning() ? QRawFont::KernedAdvances : QRawFont::SeparateAdvances;
    QRectF ink;
    qreal widestDigit = 0;
    for (std::size_t a = 0; a < g.glyphs.size(); ++a) {
        for (std::size_t b = 0; b < g.glyphs.size(); ++b)
            g.advance[a][b] =
                g.raw.advancesForGlyphIndexes({g.glyphs[a], g.glyphs[b]}, flags).constFirst().x();
        ink |= g.raw.boundingRect(g.glyphs[a]);
        if (a < 10)
            widestDigit = std::max(widestDigit, g.advance[a][a]);
    }
    // The widest countdown, two digits a field, with room for any kerning.
    const qreal width = 4 * widestDigit + g.advance[10][0] + ink.right() + 2;
    const QRectF widest(kCountdownRect.left() + std::min<qreal>(ink.left(), 0),
                        kCountdownRect.top() + g.ascent + ink.top(), width, ink.height());
    g.inside = QRectF(kCountdownRect).contains(widest);
    return g;
}

QRect PaperRenderer::InkOf(const CountdownGlyphs& g, std::size_t character, QPointF at) const
{
    // What the raster engine inks for the glyph where it stands, found by drawing it
    // once alone: exact, where the outline's bounds leave hinting and smoothing to guess.
    const quint32 glyph = g.glyphs[character];
    const QPoint whole(qFloor(at.x()), qFloor(at.y()));
    const QPointF fraction = at - QPointF(whole);
    // Advances come in 64ths of a pixel: those positions are looked up at once.
    const qreal sixtyfourths = fraction.x() * 64;
    const bool indexed = fraction.y() == 0 && sixtyfourths == std::floor(sixtyfourths);
    std::uint16_t* const index =
        indexed ? &g.inkIndex[character][std::size_t(sixtyfourths)] : nullptr;
    if (index != nullptr && *index != 0)
        return g.inks[*index - 1U].box.translated(whole);
    const auto found = std::find_if(g.inks.cbegin(), g.inks.cend(),
                                    [glyph, fraction](const CountdownGlyphs::MeasuredInk& m) {
                                        return m.glyph == glyph && m.fraction.x() == fraction.x() &&
                                               m.fraction.y() == fraction.y();
                                    });
    if (found != g.inks.cend())
        return found->box.translated(whole);
    // Drawn on white with a few pixels round the outline's bounds; should the ink reach
    // the edge (a face whose bounds say less than it draws), again with room for a
    // glyph's whole cell.
    QRect box;
    QRect extent;
    for (const int margin : {4, g.ascent + 4}) {
        extent =
            g.raw.boundingRect(glyph).toAlignedRect().adjusted(-margin, -margin, margin, margin);
        box = InkedArea(g.raw, glyph, fraction - QPointF(extent.topLeft()), extent.size(),
                        m_countdownFormat);
        if (!box.isValid() || QRect(QPoint(), extent.size()).adjusted(1, 1, -1, -1).contains(box))
            break;
    }
    box.translate(extent.topLeft());
    g.inks.push_back({glyph, fraction, box});
    if (index != nullptr)
        *index = std::uint16_t(g.inks.size());
    return box.translated(whole);
}

const OverlayPieces& PaperRenderer::CountdownPieces(const QPaintDevice& device,
                                                    int secondsLeft) const
{
    return PiecesOf(GlyphsFor(device), device, secondsLeft);
}

QRect PaperRenderer::CountdownChange(const QPaintDevice& device, int secondsBefore,
                                     int secondsAfter) const
{
    const CountdownGlyphs& g = GlyphsFor(device);
    // Two slots of three: the second lay-out never overwrites the first.
    const OverlayPieces& before = PiecesOf(g, device, secondsBefore);
    return ChangedArea(before, PiecesOf(g, device, secondsAfter));
}

const OverlayPieces& PaperRenderer::PiecesOf(const CountdownGlyphs& g, const QPaintDevice& device,
                                             int secondsLeft) const
{
    // A tick asks for the seconds before and after it, and its paint for these again.
    for (const LaidOutCountdown& laidOut : g.laidOut) {
        if (laidOut.secondsLeft == secondsLeft)
            return laidOut.pieces;
    }
    LaidOutCountdown& slot = g.laidOut[g.nextLaidOut];
    g.nextLaidOut = (g.nextLaidOut + 1) % g.laidOut.size();
    slot.secondsLeft = secondsLeft;
    slot.pieces = LayOutCountdown(g, device, secondsLeft);
    return slot.pieces;
}

OverlayPieces PaperRenderer::LayOutCountdown(const CountdownGlyphs& g, const QPaintDevice& device,
                                             int secondsLeft) const
{
    if (!g.whole || !g.inside) {
        // Drawn as clipped text, all at once: one piece that changes with every second.
        OverlayPiece text;
        text.glyph = quint32(secondsLeft);
        text.box = kCountdownRect;
        return {text};
    }
    // "%d分%d秒" as glyphs, one after the other by their advances, as text without
    // shaping places them.
    std::array<std::size_t, 16> picked{};
    std::size_t n = 0;
    const auto appendNumber = [&picked, &n](int number) {
        const std::size_t first = n;
        do {
            picked[n++] = std::size_t(number % 10);
            number /= 10;
        } while (number > 0 && n < picked.size() - 2);
        std::reverse(picked.begin() + std::ptrdiff_t(first), picked.begin() + std::ptrdiff_t(n));
    };
    appendNumber(secondsLeft / 60);
    picked[n++] = 10;
    appendNumber(secondsLeft % 60);
    picked[n++] = 11;
    m_countdownFormat = device.devType() == QInternal::Image
                            ? static_cast<const QImage&>(device).format()
                            : QImage::Format_RGB32;
    OverlayPieces pieces;
    QPointF pen(kCountdownRect.left(), kCountdownRect.top() + g.ascent);
    for (std::size_t i = 0; i < n; ++i) {
        const quint32 glyph = g.glyphs[picked[i]];
        pieces.append({glyph, pen, InkOf(g, picked[i], pen)});
        if (i + 1 < n)
            pen.rx() += g.advance[picked[i]][picked[i + 1]];
    }
    return pieces;
}

void PaperRenderer::DrawCountdownPieces(QPainter& painter, const QPaintDevice& device,
                                        const OverlayPieces& pieces, const QRect& area) const
{
    if (pieces.isEmpty() || !area.intersects(kCountdownRect))
        return;
    painter.setPen(QColor(kCountdownColour));
    const CountdownGlyphs& g = GlyphsFor(device);
    if (!g.whole || !g.inside) {
        painter.setFont(CountdownFont());
        painter.save();
        painter.setClipRect(kCountdownRect, Qt::IntersectClip);
        DrawTextAt(painter, kCountdownRect.left(), kCountdownRect.top(),
                   CountdownText(int(pieces.front().glyph)));
        painter.restore();
        return;
    }
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(pieces.size());
    positions.reserve(pieces.size());
    for (const OverlayPiece& piece : pieces) {
        if (piece.box.intersects(area)) {
            glyphs.append(piece.glyph);
            positions.append(piece.at);
        }
    }
    if (glyphs.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(g.raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(), run);
}

void PaperRenderer::RenderCountdownDigits(QPainter& painter, int secondsLeft) const
{
    const QPaintDevice& device = *painter.device();
    DrawCountdownPieces(painter, device, CountdownPieces(device, secondsLeft), kCountdownRect);
}

void PaperRenderer::RenderTyped(QPainter& painter, const QRect& area, const TypedAnswers& typed,
                                const Marking* wrongUnderlined) const
{
    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        for (int k = 0; k < 3; ++k) {
            const QRect box = BoxRect(i, k);
            if (!box.isEmpty() && box.intersects(area))
                DrawAnswerBox(
                    painter, box, typed[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)],
                    m_boxFont,
                    wrongUnderlined != nullptr &&
                        !wrongUnderlined
                             ->boxRight[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)]);
        }
    }
}

void PaperRenderer::RenderCorrections(QPainter& painter, const Marking& marking) const
{
    painter.save();
    painter.setFont(CorrectionFont());
    painter.setPen(QColor(kSentenceColour));
    for (const Correction& c : marking.corrections) {
        const QRect box = BoxRect(c.slot, c.position);
        if (box.isEmpty())
            continue;
        // Whatever the font's metrics, nothing reaches into a question's text.
        painter.setClipRect(CorrectionBand(box));
        painter.drawText(CorrectionBaseline(box), c.rightValue);
    }
    painter.restore();
}

const QRect& PaperRenderer::CountdownLabelBounds(const QFont& font) const
{
    if (!m_countdownLabel.measured || m_countdownLabel.font != font) {
        const QFontMetrics metrics(font);
        const int margin = std::max(4, metrics.height() / 2);
        const QRect cell(10, 10, metrics.horizontalAdvance(CountdownLabel()), metrics.height());
        const QRect ink =
            metrics.boundingRect(CountdownLabel()).translated(10, 10 + metrics.ascent());
        m_countdownLabel = {font, cell.united(ink).adjusted(-margin, -margin, margin, margin),
                            true};
    }
    return m_countdownLabel.bounds;
}

#pragma once

#include "paper/Backdrop.h"
#include "paper/PaperLayout.h"
#include "questions/Paper.h"

#include <QFont>
#include <QImage>
#include <QRawFont>
#include <QRect>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CPicture;
class QPainter;
class QPaintDevice;

// Draws a paper with no widget, into any paint device: the screen's kept image, a
// printer, a PDF. It lays the paper's lines out once per paper and its marks once per
// hand-in, so a paint only draws glyphs.
class PaperRenderer
{
public:
    // What a render shows besides the questions.
    struct Show
    {
        const CPicture* picture = nullptr; // the backdrop; none: the plain background
        const Marking* marking = nullptr;  // a handed-in paper: marks, score, sentence
        bool corrections = false;          // with the marking: the right values in green
        std::optional<int> secondsLeft;    // the countdown, when the time limit is on
        // False: the countdown's label only; its digits are drawn over the render
        // alone (RenderCountdownDigits), as each tick changes them.
        bool countdownDigits = true;
        const TypedAnswers* typed = nullptr; // drawn in the boxes (no box widgets here)
        // With the corrections: the wrong question whose explanation the card shows, in
        // place of the encouraging sentence; -1 or a right question: no card.
        int explained = -1;
    };

    PaperRenderer();
    PaperRenderer(const PaperRenderer&) = delete;
    PaperRenderer& operator=(const PaperRenderer&) = delete;

    // Lays out the paper's title and twenty lines; the marks of a former paper go.
    void SetPaper(const Paper& paper);
    // Lays out the marks of a hand-in with this score. A hand-in made after the
    // corrections were shown has "订正后" before its score.
    void SetScore(int score, bool afterCorrections = false);
    bool scoreAfterCorrections() const { return m_markLines[3] != nullptr; }

    // The whole paper in the client rectangle rc. When the painter is clipped, parts
    // that lie wholly outside the clip are skipped.
    void Render(QPainter& painter, const QRect& rc, const Show& show) const;

    // Where box k of question slot goes: over the blank that replaces its "?".
    // Empty before a paper is set.
    QRect BoxRect(int slot, int position) const;

    // Everything question slot's line may ink; empty before a paper is set.
    QRect LineBounds(int slot) const;
    // Where a wrong question's cross goes among the corrections: left of a line of the
    // left column, right of a line of the right one (the left column's longest lines
    // reach the right one's start).
    QRect CrossRect(int slot) const;
    // The card that explains a wrong question: under the buttons, where the sentence
    // stands, two lines of the questions' own size.
    static constexpr QRect kExplanationCard{QPoint(170, 616), QPoint(989, 705)};

    // The countdown's text; a tick repaints this and nothing else.
    static constexpr QRect kCountdownRect{QPoint(100, 10), QPoint(199, 39)};
    // The countdown's digits and units alone, as a render draws them. Their glyphs are
    // looked up once per font, so a tick shapes no text.
    void RenderCountdownDigits(QPainter& painter, int secondsLeft) const;
    // The same as pieces of a kept image's overlay, laid out for that device (one glyph
    // each, or, in a face that lacks one of them, one piece of text); and those of them
    // that touch the area drawn, as laid out for that device, with any painter.
    // The pieces stay as they are until the countdown has been laid out for two other
    // seconds.
    const OverlayPieces& CountdownPieces(const QPaintDevice& device, int secondsLeft) const;
    // What a tick from one second to the next draws again (ChangedArea of their pieces).
    QRect CountdownChange(const QPaintDevice& device, int secondsBefore, int secondsAfter) const;
    void DrawCountdownPieces(QPainter& painter, const QPaintDevice& device,
                             const OverlayPieces& pieces, const QRect& area) const;

    const QFont& boxFont() const { return m_boxFont; }

private:
    void RenderCountdown(QPainter& painter, const QRect& area, const Show& show) const;
    // With a marking, its wrong boxes have a red underline, as among the corrections.
    void RenderTyped(QPainter& painter, const QRect& area, const TypedAnswers& typed,
                     const Marking* wrongUnderlined) const;
    void RenderCorrections(QPainter& painter, const Marking& marking) const;
    void RenderExplanation(QPainter& painter, int slot) const;
    const QRect& CountdownLabelBounds(const QFont& font) const;
    static QFont CountdownFont();

    QFont m_titleFont;
    QFont m_labelFont;
    QFont m_scoreFont;
    QFont m_questionFont;
    QFont m_boxFont;
    std::unique_ptr<PaperLine> m_titleLine;
    std::array<std::unique_ptr<PaperLine>, kQuestionsPerPaper> m_lines;
    std::array<Question, kQuestionsPerPaper> m_questions; // for the explanation card
    // sentence, label, score, and "订正后" on a corrected paper
    std::array<std::unique_ptr<PaperLine>, 4> m_markLines;
    // Where the countdown's label inks with the font last used: measured once, so a
    // tick can leave the label alone without shaping it.
    struct MeasuredLabel
    {
        QFont font;
        QRect bounds;
        bool measured = false;
    };
    mutable MeasuredLabel m_countdownLabel;
    // The glyphs of the countdown's characters ("0" to "9", "分", "秒") in the font of
    // the device last drawn on, with the advance of each before each (kerned, as text
    // is laid out); none when its face lacks one of them, whose text is then drawn as
    // text. A countdown whose ink stays inside its rectangle is drawn unclipped: a
    // glyph on a clip's edge costs Qt a span list of the whole device's height.
    struct LaidOutCountdown
    {
        int secondsLeft = -1;
        OverlayPieces pieces;
    };
    struct CountdownGlyphs
    {
        static constexpr std::size_t kCount = 12;
        QFont system; // the application's font it was made from
        int dpi = 0;
        QRawFont raw;
        std::array<quint32, kCount> glyphs{};
        std::array<std::array<qreal, kCount>, kCount> advance{};
        int ascent = 0;
        bool whole = false;
        bool inside = false;
        // Where each glyph inks, by the fraction of a pixel it stands at.
        struct MeasuredInk
        {
            quint32 glyph;
            QPointF fraction;
            QRect box;
        };
        mutable std::vector<MeasuredInk> inks;
        // Per character and 64th of a pixel: 1 + the index of its ink, or 0.
        mutable std::array<std::array<std::uint16_t, 64>, kCount> inkIndex{};
        // The last countdowns laid out.
        mutable std::array<LaidOutCountdown, 3> laidOut{};
        mutable std::size_t nextLaidOut = 0;
    };
    const CountdownGlyphs& GlyphsFor(const QPaintDevice& device) const;
    QRect InkOf(const CountdownGlyphs& g, std::size_t character, QPointF at) const;
    const OverlayPieces& PiecesOf(const CountdownGlyphs& g, const QPaintDevice& device,
                                  int secondsLeft) const;
    OverlayPieces LayOutCountdown(const CountdownGlyphs& g, const QPaintDevice& device,
                                  int secondsLeft) const;
    mutable CountdownGlyphs m_countdownGlyphs;
    // The format of the image the countdown is drawn on, whose inks are measured alike.
    mutable QImage::Format m_countdownFormat = QImage::Format_RGB32;
};

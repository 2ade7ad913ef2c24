#include "paper/PrintedPaper.h"

#include "paper/PaperLayout.h"
#include "paper/PaperStyle.h"
#include "questions/Explain.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace {
// Reaches every printer's printable area.
constexpr qreal kMarginMm = 15.0;
// Handwriting needs room: at least 10 mm between lines, at least 12 pt.
constexpr qreal kMinPitchMm = 10.0;
constexpr qreal kMaxPitchMm = 17.0;
constexpr qreal kQuestionPt = 14.0;
constexpr qreal kMinQuestionPt = 12.0;
// A blank for one number; the money question's three are shorter.
constexpr qreal kBlankMm = 24.0;
constexpr qreal kMoneyBlankMm = 12.0;
// A key's explanations: as large as fits the page's width, never below 10 pt.
constexpr qreal kExplanationPt = 12.0;
constexpr qreal kMinExplanationPt = 10.0;

constexpr QRgb kTypedColour = qRgb(0, 0, 160); // tells the pupil's hand from the print
constexpr QRgb kFooterColour = qRgb(96, 96, 96);

QFont PrintFont(const QString& face, qreal points, bool bold = false)
{
    QFont font(face);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// One page's drawing, in device pixels converted from millimetres.
class Page
{
public:
    Page(QPainter& painter, const QPagedPaintDevice& device)
        : m_painter(painter), m_pxPerMm(device.logicalDpiX() / 25.4), m_width(device.width()),
          m_height(device.height())
    {
    }

    qreal mm(qreal millimetres) const { return millimetres * m_pxPerMm; }
    qreal width() const { return m_width; }
    qreal height() const { return m_height; }
    QPainter& painter() const { return m_painter; }

private:
    QPainter& m_painter;
    qreal m_pxPerMm;
    qreal m_width;
    qreal m_height;
};

// The question text split at its "?" marks: the pieces between the blanks.
QStringList Pieces(const QString& text)
{
    return text.split(QLatin1Char('?'));
}

// The widest question of the paper at this size, with its number and blanks.
qreal WidestLine(const Page& page, const Paper& paper, const QFont& font)
{
    const QFontMetricsF metrics(font, page.painter().device());
    qreal widest = 0;
    for (std::size_t i = 0; i < paper.questions.size(); ++i) {
        const Question& q = paper.questions[i];
        const qreal blank = page.mm(q.boxCount == 3 ? kMoneyBlankMm : kBlankMm);
        qreal width = metrics.horizontalAdvance(QStringLiteral("× 20. "));
        for (const QString& piece : Pieces(q.text))
            width += metrics.horizontalAdvance(piece);
        width += blank * q.boxCount;
        widest = std::max(widest, width);
    }
    return widest;
}

void DrawFooter(Page& page, int pageNumber, const QDate& date)
{
    QPainter& p = page.painter();
    p.setFont(PrintFont(kFaceSong, 9));
    p.setPen(QColor(kFooterColour));
    const QString text = QStringLiteral("第 %1 页    %2")
                             .arg(pageNumber)
                             .arg(date.toString(QStringLiteral("yyyy年M月d日")));
    const QRectF band(0, page.height() - page.mm(6), page.width(), page.mm(6));
    p.drawText(band, Qt::AlignHCenter | Qt::AlignBottom, text);
}

// The questions a key explains, each as "3. 1千米=1000米，2.5千米=2.5×1000米=2500米".
QStringList KeyExplanations(const PrintedPaper& printed)
{
    QStringList lines;
    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        const Question& q = printed.paper.questions[slot];
        if (q.text.isEmpty() || (printed.marking && !printed.marking->questionWrong[slot]))
            continue;
        lines << QStringLiteral("%1. ").arg(i + 1, 2) + Explain(q);
    }
    return lines;
}

// Under a key's questions: the heading and one line per explanation, from the top
// given, in the largest size at which every line fits the page's width.
void DrawExplanations(Page& page, const QStringList& lines, qreal top, qreal lineHeight,
                      const QFont& font)
{
    QPainter& p = page.painter();
    p.setPen(Qt::black);
    p.setFont(PrintFont(kFaceSong, kExplanationPt, true));
    const QFontMetricsF heading(p.font(), p.device());
    p.drawText(QPointF(0, top + heading.ascent()), QStringLiteral("讲解"));
    top += heading.height() + page.mm(1);
    p.setFont(font);
    const QFontMetricsF metrics(font, p.device());
    for (const QString& line : lines) {
        p.drawText(QPointF(0, top + metrics.ascent()), line);
        top += lineHeight;
    }
}

// Title, the pupil's line (with the pupil's name when given), twenty questions in two
// columns, marks when handed in; a key explains its questions below them when asked to.
void DrawPaper(Page& page, const PrintedPaper& printed, bool isKey, bool explain,
               const QString& pupil)
{
    QPainter& p = page.painter();
    const Paper& paper = printed.paper;
    const Marking* marking = isKey || !printed.marking ? nullptr : &*printed.marking;
    const TypedAnswers typed = isKey ? RightAnswers(paper) : printed.typed;

    const QFont titleFont = PrintFont(kFaceLishu, 22);
    p.setFont(titleFont);
    p.setPen(Qt::black);
    const QString title = isKey ? paper.title() + QStringLiteral("  答案") : paper.title();
    const qreal titleHeight = QFontMetricsF(titleFont, p.device()).height();
    p.drawText(QRectF(0, 0, page.width(), titleHeight), Qt::AlignHCenter | Qt::AlignTop, title);

    qreal top = titleHeight + page.mm(4);
    if (!isKey) {
        const QFont infoFont = PrintFont(kFaceSong, 12);
        p.setFont(infoFont);
        const QFontMetricsF info(infoFont, p.device());
        const QString line = QStringLiteral("姓名______ 班级______ 日期______ 得分______");
        p.drawText(QPointF(0, top + info.ascent()), line);
        if (!pupil.isEmpty()) {
            // The name on its blank, smaller where it would run past it.
            const qreal x = info.horizontalAdvance(QStringLiteral("姓名")) + page.mm(0.5);
            const qreal blank = info.horizontalAdvance(QStringLiteral("______")) - page.mm(1);
            const qreal width = info.horizontalAdvance(pupil);
            if (width > blank)
                p.setFont(PrintFont(kFaceSong, 12 * blank / width));
            p.drawText(QPointF(x, top + info.ascent() - page.mm(0.5)), pupil);
            p.setFont(infoFont);
        }
        if (marking != nullptr) {
            // The score on its blank, in the marking red (a dark grey in black and white).
            const qreal x = info.horizontalAdvance(line.left(line.size() - 6));
            p.setFont(PrintFont(kFaceSong, 14, true));
            p.setPen(QColor(kMarkColour));
            p.drawText(QPointF(x + page.mm(2), top + info.ascent()),
                       QString::number(marking->score));
            p.setPen(Qt::black);
        }
        top += info.height() + page.mm(6);
    } else {
        top += page.mm(4);
    }

    // The largest size from 14 pt down to 12 pt at which the widest line fits its column.
    const qreal gutter = page.mm(6);
    const qreal column = (page.width() - gutter) / 2;
    QFont font = PrintFont(kFaceSong, kQuestionPt);
    while (font.pointSizeF() > kMinQuestionPt && WidestLine(page, paper, font) > column)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    const QFontMetricsF metrics(font, p.device());
    const QFont typedFont = PrintFont(kFaceChrome, font.pointSizeF());
    const QFontMetricsF typedMetrics(typedFont, p.device());

    const QStringList explanations = isKey && explain ? KeyExplanations(printed) : QStringList();
    QFont explanationFont = PrintFont(kFaceSong, kExplanationPt);
    qreal explanationLine = 0;
    qreal explanationRoom = 0;
    if (!explanations.isEmpty()) {
        const auto widest = [&page, &explanations](const QFont& f) {
            const QFontMetricsF m(f, page.painter().device());
            qreal w = 0;
            for (const QString& line : explanations)
                w = std::max(w, m.horizontalAdvance(line));
            return w;
        };
        while (explanationFont.pointSizeF() > kMinExplanationPt &&
               widest(explanationFont) > page.width())
            explanationFont.setPointSizeF(explanationFont.pointSizeF() - 0.5);
        const qreal height = QFontMetricsF(explanationFont, p.device()).height();
        const qreal headingHeight =
            QFontMetricsF(PrintFont(kFaceSong, kExplanationPt, true), p.device()).height() +
            page.mm(1);
        // The questions keep their least pitch; the explanations share what is left.
        const qreal left = page.height() - page.mm(10) - top - 10 * page.mm(kMinPitchMm) -
                           page.mm(4) - headingHeight;
        explanationLine = std::min(height * 1.4, left / explanations.size());
        explanationRoom = page.mm(4) + headingHeight + explanationLine * explanations.size();
    }

    const qreal sentenceRoom = marking != nullptr ? page.mm(16) : 0;
    const qreal bottom = page.height() - page.mm(10) - sentenceRoom - explanationRoom;
    const qreal pitch = std::clamp((bottom - top) / 10, page.mm(kMinPitchMm), page.mm(kMaxPitchMm));

    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        const Question& q = paper.questions[slot];
        if (q.text.isEmpty())
            continue; // a short list (the mistake book's last page) leaves its lines empty
        const bool wrong = marking != nullptr && marking->questionWrong[slot];
        qreal x = i < 10 ? 0 : column + gutter;
        const qreal baseline = top + (i % 10) * pitch + metrics.ascent() + page.mm(2);

        p.setFont(font);
        p.setPen(wrong ? QColor(kMarkColour) : QColor(Qt::black));
        // A tick or a cross as well as the colour, so a grey print still tells them apart.
        QString number = QStringLiteral("%1. ").arg(i + 1, 2);
        if (marking != nullptr)
            number.prepend(wrong ? QStringLiteral("× ") : QStringLiteral("√ "));
        p.drawText(QPointF(x, baseline), number);
        x += std::max(metrics.horizontalAdvance(number),
                      metrics.horizontalAdvance(QStringLiteral("× 20. ")));

        const qreal blank = page.mm(q.boxCount == 3 ? kMoneyBlankMm : kBlankMm);
        const QStringList pieces = Pieces(q.text);
        for (qsizetype k = 0; k < pieces.size(); ++k) {
            p.setFont(font);
            p.setPen(wrong ? QColor(kMarkColour) : QColor(Qt::black));
            p.drawText(QPointF(x, baseline), pieces[k]);
            x += metrics.horizontalAdvance(pieces[k]);
            if (k + 1 == pieces.size() || k >= 3)
                break;
            const auto box = static_cast<std::size_t>(k);
            const bool boxWrong = marking != nullptr && !marking->boxRight[slot][box];
            p.setPen(QPen(boxWrong ? QColor(kMarkColour) : QColor(Qt::black), page.mm(0.25)));
            const qreal lineY = baseline + metrics.descent();
            p.drawLine(QPointF(x + page.mm(1), lineY), QPointF(x + blank - page.mm(1), lineY));
            const QString value = typed[slot][box];
            if (!value.isEmpty()) {
                p.setFont(typedFont);
                p.setPen(isKey ? QColor(Qt::black) : QColor(kTypedColour));
                const QString shown =
                    typedMetrics.elidedText(value, Qt::ElideRight, blank - page.mm(2));
                p.drawText(QPointF(x + page.mm(1.5), baseline), shown);
            }
            x += blank;
        }
    }

    if (!explanations.isEmpty())
        DrawExplanations(page, explanations, top + 10 * pitch + page.mm(4), explanationLine,
                         explanationFont);

    if (marking != nullptr) {
        const QFont sentenceFont = PrintFont(kFaceLishu, 18);
        p.setFont(sentenceFont);
        p.setPen(QColor(kSentenceColour));
        const qreal y = top + 10 * pitch + page.mm(4);
        p.drawText(QRectF(0, y, page.width(), QFontMetricsF(sentenceFont, p.device()).height()),
                   Qt::AlignHCenter | Qt::AlignTop, EncouragementFor(marking->score));
    }
}
} // namespace

void SetUpPrintedPage(QPagedPaintDevice& device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                     QPageLayout::Millimeter));
}

int PrintedPageCount(std::size_t paperCount, const PrintOptions& options)
{
    return static_cast<int>(paperCount) * (options.withKeys ? 2 : 1);
}

int PrintPapers(QPagedPaintDevice& device, const std::vector<PrintedPaper>& papers,
                const PrintOptions& options)
{
    QPainter painter;
    if (papers.empty() || !painter.begin(&device))
        return 0;
    Page page(painter, device);
    int pageNumber = 0;
    const auto drawPage = [&](const PrintedPaper& printed, bool isKey) {
        if (pageNumber > 0)
            device.newPage();
        ++pageNumber;
        DrawPaper(page, printed, isKey, options.explainKeys, options.pupil);
        DrawFooter(page, pageNumber, options.date);
    };
    for (const PrintedPaper& printed : papers) {
        drawPage(printed, false);
        if (options.withKeys && !options.keysAtEnd)
            drawPage(printed, true);
    }
    if (options.withKeys && options.keysAtEnd) {
        for (const PrintedPaper& printed : papers)
            drawPage(printed, true);
    }
    // A device that could not finish the file (a PDF whose output failed) says so here.
    return painter.end() ? pageNumber : 0;
}

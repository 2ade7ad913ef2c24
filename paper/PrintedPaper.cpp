#include "paper/PrintedPaper.h"

#include "paper/ExamFonts.h"
#include "paper/PaperLayout.h"
#include "paper/PaperStyle.h"
#include "questions/Explain.h"

#include <QCryptographicHash>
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
// A paper's number and code beside its title.
constexpr qreal kLabelPt = 10.0;
// A compact key: six papers a page, in two columns of three.
constexpr int kCompactColumns = 2;
constexpr int kCompactRows = 3;
constexpr int kCompactKeysPerPage = kCompactColumns * kCompactRows;
constexpr qreal kCompactPt = 10.5;
constexpr qreal kMinCompactPt = 7.0;
// A roll of names: three columns of numbered names.
constexpr int kRollColumns = 3;
constexpr qreal kRollPitchMm = 8.0;

constexpr QRgb kTypedColour = qRgb(0, 0, 160); // tells the pupil's hand from the print
constexpr QRgb kFooterColour = qRgb(96, 96, 96);

QFont PrintFont(const QString& face, qreal points, bool bold = false)
{
    // By the installed families; with other faces merged in, for names and typed
    // answers.
    QFont font(face);
    font.setFamilies(InstalledFamilies(face));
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

// The font at the largest size, from its own down to least by half points, at which
// every line fits the room.
QFont FittedFont(const Page& page, QFont font, qreal least, const QStringList& lines, qreal room)
{
    const auto widest = [&page, &lines](const QFont& f) {
        const QFontMetricsF m(f, page.painter().device());
        qreal w = 0;
        for (const QString& line : lines)
            w = std::max(w, m.horizontalAdvance(line));
        return w;
    };
    while (font.pointSizeF() > least && widest(font) > room)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    return font;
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

// The paper's number and code at the right of its title band, in small print, so that
// nothing else on the page moves; smaller where the title leaves too little room.
void DrawNumberLabel(Page& page, const QString& label, qreal titleWidth, qreal titleHeight)
{
    if (label.isEmpty())
        return;
    QPainter& p = page.painter();
    const qreal room = (page.width() - titleWidth) / 2 - page.mm(3);
    QFont font = PrintFont(kFaceSong, kLabelPt);
    const qreal width = QFontMetricsF(font, p.device()).horizontalAdvance(label);
    if (width > room && room > 0)
        font.setPointSizeF(std::max(6.0, kLabelPt * room / width));
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRectF(0, 0, page.width(), titleHeight), Qt::AlignRight | Qt::AlignVCenter, label);
}

// Title, the pupil's line (with the pupil's name when given), twenty questions in two
// columns, marks when handed in; a key explains its questions below them when asked to.
void DrawPaper(Page& page, const PrintedPaper& printed, bool isKey, bool explain,
               const QString& pupil, const QString& className, const QString& label)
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
    DrawNumberLabel(page, label, QFontMetricsF(titleFont, p.device()).horizontalAdvance(title),
                    titleHeight);
    p.setPen(Qt::black);

    qreal top = titleHeight + page.mm(4);
    if (!isKey) {
        const QFont infoFont = PrintFont(kFaceSong, 12);
        p.setFont(infoFont);
        const QFontMetricsF info(infoFont, p.device());
        const QString line = QStringLiteral("姓名______ 班级______ 日期______ 得分______");
        p.drawText(QPointF(0, top + info.ascent()), line);
        // The name (and the class) on its blank, smaller where it would run past it.
        const auto fill = [&](const QString& before, const QString& text) {
            if (text.isEmpty())
                return;
            const qreal x = info.horizontalAdvance(before) + page.mm(0.5);
            const qreal blank = info.horizontalAdvance(QStringLiteral("______")) - page.mm(1);
            const qreal width = info.horizontalAdvance(text);
            if (width > blank)
                p.setFont(PrintFont(kFaceSong, 12 * blank / width));
            p.drawText(QPointF(x, top + info.ascent() - page.mm(0.5)), text);
            p.setFont(infoFont);
        };
        fill(QStringLiteral("姓名"), pupil);
        fill(QStringLiteral("姓名______ 班级"), className);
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
        explanationFont =
            FittedFont(page, explanationFont, kMinExplanationPt, explanations, page.width());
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

// Papers that share one key: a run of copies of one paper, none of them handed in.
struct KeyGroup
{
    std::size_t first = 0;
    std::size_t last = 0;
};

bool SameQuestions(const Paper& a, const Paper& b)
{
    if (a.type != b.type || a.customTitle != b.customTitle)
        return false;
    return std::equal(a.questions.begin(), a.questions.end(), b.questions.begin(),
                      [](const Question& x, const Question& y) {
                          return x.text == y.text && x.boxCount == y.boxCount &&
                                 x.answer == y.answer;
                      });
}

std::vector<KeyGroup> KeyGroups(const std::vector<PrintedPaper>& papers)
{
    std::vector<KeyGroup> groups;
    for (std::size_t i = 0; i < papers.size(); ++i) {
        const bool copy = !groups.empty() && !papers[i].marking &&
                          !papers[groups.back().first].marking &&
                          SameQuestions(papers[i].paper, papers[groups.back().first].paper);
        if (copy)
            groups.back().last = i;
        else
            groups.push_back({i, i});
    }
    return groups;
}

std::vector<KeyGroup> SingleGroups(std::size_t paperCount)
{
    std::vector<KeyGroup> groups;
    for (std::size_t i = 0; i < paperCount; ++i)
        groups.push_back({i, i});
    return groups;
}

// Copies of one paper share one key, which cannot name each pupil: a roll of the names
// with their numbers follows the keys.
bool NeedsRoll(const std::vector<PrintedPaper>& papers, const std::vector<KeyGroup>& groups)
{
    const bool named = std::any_of(papers.begin(), papers.end(),
                                   [](const PrintedPaper& p) { return !p.pupil.isEmpty(); });
    return named && std::any_of(groups.begin(), groups.end(),
                                [](const KeyGroup& g) { return g.last > g.first; });
}

enum class PageKind
{
    Paper,       // index: the paper
    Key,         // index: the key group
    CompactKeys, // the key groups [index, index + count)
    Roll,        // the papers [index, index + count)
    Blank        // a paper's back when printed on both sides
};

struct PlannedPage
{
    PageKind kind = PageKind::Blank;
    std::size_t index = 0;
    std::size_t count = 0;
};

// A roll page holds three columns of thirty names.
constexpr int kRollRows = 30;
constexpr std::size_t kRollPerPage = kRollColumns * kRollRows;

std::vector<PlannedPage> PlanPages(const std::vector<KeyGroup>& groups, bool roll,
                                   const PrintOptions& options)
{
    std::vector<PlannedPage> pages;
    const bool keysAfterEach =
        options.withKeys && !options.keysAtEnd && options.keyLayout == KeyLayout::FullPage;
    const auto back = [&pages, &options] {
        if (options.doubleSided)
            pages.push_back({PageKind::Blank});
    };
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (std::size_t i = groups[g].first; i <= groups[g].last; ++i) {
            pages.push_back({PageKind::Paper, i});
            back();
        }
        if (keysAfterEach) {
            pages.push_back({PageKind::Key, g});
            back();
        }
    }
    if (options.withKeys && !keysAfterEach) {
        if (options.keyLayout == KeyLayout::Compact) {
            for (std::size_t g = 0; g < groups.size(); g += kCompactKeysPerPage)
                pages.push_back({PageKind::CompactKeys, g,
                                 std::min<std::size_t>(kCompactKeysPerPage, groups.size() - g)});
        } else {
            for (std::size_t g = 0; g < groups.size(); ++g)
                pages.push_back({PageKind::Key, g});
        }
    }
    if (options.withKeys && roll && !groups.empty()) {
        const std::size_t paperCount = groups.back().last + 1;
        for (std::size_t i = 0; i < paperCount; i += kRollPerPage)
            pages.push_back({PageKind::Roll, i, std::min(kRollPerPage, paperCount - i)});
    }
    // Nothing is printed on the back of the last page.
    while (!pages.empty() && pages.back().kind == PageKind::Blank)
        pages.pop_back();
    return pages;
}

// A right value as a compact key writes it, with its unit: "2500米", "3元5角2分".
QString CompactAnswer(const Question& q, const std::array<QString, 3>& right)
{
    const QStringList pieces = Pieces(q.text);
    QString text;
    for (int k = 0; k < q.boxCount && k + 1 < pieces.size(); ++k) {
        QString unit = pieces[k + 1];
        const qsizetype equals = unit.indexOf(QLatin1Char('='));
        if (equals >= 0)
            unit.truncate(equals);
        text += right[static_cast<std::size_t>(k)] + unit;
    }
    return text;
}

// A heading centred at the top of a page; the height it takes.
qreal DrawHeading(Page& page, const QString& text)
{
    QPainter& p = page.painter();
    const QFont font = PrintFont(kFaceSong, 14, true);
    p.setFont(font);
    p.setPen(Qt::black);
    const qreal height = QFontMetricsF(font, p.device()).height();
    p.drawText(QRectF(0, 0, page.width(), height), Qt::AlignHCenter | Qt::AlignTop, text);
    return height + page.mm(3);
}

// The keys of up to six papers: a framed block each, headed by its number, code, kind and
// pupil, its twenty right values in two columns of ten.
void DrawCompactKeys(Page& page, const std::vector<PrintedPaper>& papers,
                     const std::vector<KeyGroup>& groups, const std::vector<QString>& codes,
                     std::size_t from, std::size_t count)
{
    QPainter& p = page.painter();
    const qreal top = DrawHeading(page, QStringLiteral("答案"));
    const qreal gap = page.mm(4);
    const qreal pad = page.mm(2.5);
    const qreal blockWidth = (page.width() - gap * (kCompactColumns - 1)) / kCompactColumns;
    const qreal blockHeight =
        (page.height() - page.mm(10) - top - gap * (kCompactRows - 1)) / kCompactRows;
    const qreal half = (blockWidth - 2 * pad - page.mm(3)) / 2;

    QStringList answers;
    for (std::size_t k = 0; k < count; ++k) {
        const Paper& paper = papers[groups[from + k].first].paper;
        const TypedAnswers right = RightAnswers(paper);
        for (int i = 0; i < kQuestionsPerPaper; ++i) {
            const auto slot = static_cast<std::size_t>(i);
            answers << (paper.questions[slot].text.isEmpty()
                            ? QString()
                            : QStringLiteral("%1. ").arg(i + 1, 2) +
                                  CompactAnswer(paper.questions[slot], right[slot]));
        }
    }
    // One size for the page: the largest at which every value fits its column.
    const QFont font =
        FittedFont(page, PrintFont(kFaceSong, kCompactPt), kMinCompactPt, answers, half);
    const QFontMetricsF metrics(font, p.device());
    const QFont headFont = PrintFont(kFaceSong, kCompactPt, true);
    const QFontMetricsF headMetrics(headFont, p.device());

    for (std::size_t k = 0; k < count; ++k) {
        const KeyGroup& group = groups[from + k];
        const PrintedPaper& printed = papers[group.first];
        const int column = static_cast<int>(k) % kCompactColumns;
        const int row = static_cast<int>(k) / kCompactColumns;
        const QRectF block(column * (blockWidth + gap), top + row * (blockHeight + gap), blockWidth,
                           blockHeight);
        p.setPen(QPen(QColor(kFooterColour), page.mm(0.2)));
        p.drawRect(block);

        p.setPen(Qt::black);
        p.setFont(headFont);
        QString head = PaperNumberLabel(static_cast<int>(group.first) + 1,
                                        static_cast<int>(group.last) + 1, codes[group.first]) +
                       QStringLiteral("  ") + PaperShortName(printed.paper);
        if (group.first == group.last && !printed.pupil.isEmpty())
            head += QStringLiteral("  ") + printed.pupil;
        const qreal headBaseline = block.top() + pad + headMetrics.ascent();
        p.drawText(QPointF(block.left() + pad, headBaseline),
                   headMetrics.elidedText(head, Qt::ElideRight, block.width() - 2 * pad));

        const qreal linesTop = headBaseline + headMetrics.descent() + page.mm(2);
        const qreal pitch = std::min((block.bottom() - pad - linesTop) / 10, page.mm(7));
        p.setFont(font);
        for (int i = 0; i < kQuestionsPerPaper; ++i) {
            const qreal x = block.left() + pad + (i < 10 ? 0 : half + page.mm(3));
            const qreal baseline = linesTop + (i % 10) * pitch + metrics.ascent();
            p.drawText(QPointF(x, baseline),
                       answers[static_cast<qsizetype>(k) * kQuestionsPerPaper + i]);
        }
    }
}

// The pupils' names with the numbers of their papers, down three columns.
void DrawRoll(Page& page, const std::vector<PrintedPaper>& papers, const QString& className,
              std::size_t from, std::size_t count)
{
    QPainter& p = page.painter();
    const qreal top = DrawHeading(page, className.isEmpty() ? QStringLiteral("名单")
                                                            : QStringLiteral("名单  ") + className);
    const QFont font = PrintFont(kFaceSong, 12);
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetricsF metrics(font, p.device());
    const qreal column = page.width() / kRollColumns;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = from + k;
        const int row = static_cast<int>(k) % kRollRows;
        const int col = static_cast<int>(k) / kRollRows;
        const QString entry = QStringLiteral("第 %1 份  %2").arg(i + 1).arg(papers[i].pupil);
        p.drawText(QPointF(col * column, top + row * page.mm(kRollPitchMm) + metrics.ascent()),
                   metrics.elidedText(entry, Qt::ElideRight, column - page.mm(2)));
    }
}
} // namespace

QString PaperCode(const Paper& paper)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(paper.title().toUtf8());
    for (const Question& q : paper.questions) {
        hash.addData(QByteArrayView("\n"));
        hash.addData(q.text.toUtf8());
    }
    return QString::fromLatin1(hash.result().toHex().left(4)).toUpper();
}

QString PaperNumberLabel(int first, int last, const QString& code)
{
    const QString numbers =
        first == last ? QString::number(first) : QStringLiteral("%1-%2").arg(first).arg(last);
    return QStringLiteral("第 %1 份 · %2").arg(numbers, code);
}

void SetUpPrintedPage(QPagedPaintDevice& device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                     QPageLayout::Millimeter));
}

int PrintedPageCount(std::size_t paperCount, const PrintOptions& options)
{
    return static_cast<int>(PlanPages(SingleGroups(paperCount), false, options).size());
}

int PrintedPageCount(const std::vector<PrintedPaper>& papers, const PrintOptions& options)
{
    const std::vector<KeyGroup> groups = KeyGroups(papers);
    return static_cast<int>(PlanPages(groups, NeedsRoll(papers, groups), options).size());
}

int PrintPapers(QPagedPaintDevice& device, const std::vector<PrintedPaper>& papers,
                const PrintOptions& options)
{
    QPainter painter;
    if (papers.empty() || !painter.begin(&device))
        return 0;
    Page page(painter, device);
    const std::vector<KeyGroup> groups = KeyGroups(papers);
    std::vector<QString> codes(papers.size());
    for (const KeyGroup& group : groups) {
        const QString code = PaperCode(papers[group.first].paper);
        std::fill(codes.begin() + qsizetype(group.first), codes.begin() + qsizetype(group.last) + 1,
                  code);
    }
    int pageNumber = 0;
    for (const PlannedPage& planned : PlanPages(groups, NeedsRoll(papers, groups), options)) {
        if (pageNumber > 0)
            device.newPage();
        ++pageNumber;
        switch (planned.kind) {
        case PageKind::Paper: {
            const PrintedPaper& printed = papers[planned.index];
            const int number = static_cast<int>(planned.index) + 1;
            DrawPaper(page, printed, false, options.explainKeys,
                      printed.pupil.isEmpty() ? options.pupil : printed.pupil, options.className,
                      PaperNumberLabel(number, number, codes[planned.index]));
            break;
        }
        case PageKind::Key: {
            // A key names its pupil only from a class list: a pupil's own paper on show
            // keeps the name off its key.
            const KeyGroup& group = groups[planned.index];
            const PrintedPaper& printed = papers[group.first];
            QString label = PaperNumberLabel(static_cast<int>(group.first) + 1,
                                             static_cast<int>(group.last) + 1, codes[group.first]);
            if (group.first == group.last && !printed.pupil.isEmpty())
                label += QStringLiteral("  ") + printed.pupil;
            DrawPaper(page, printed, true, options.explainKeys, {}, {}, label);
            break;
        }
        case PageKind::CompactKeys:
            DrawCompactKeys(page, papers, groups, codes, planned.index, planned.count);
            break;
        case PageKind::Roll:
            DrawRoll(page, papers, options.className, planned.index, planned.count);
            break;
        case PageKind::Blank:
            continue; // no footer either: the back of a paper stays white
        }
        DrawFooter(page, pageNumber, options.date);
    }
    // A device that could not finish the file (a PDF whose output failed) says so here.
    return painter.end() ? pageNumber : 0;
}

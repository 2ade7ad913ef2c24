/*
 * Lays out cards of questions in a four-column grid, either painted page by page on a paged device
 * or built as a text document and saved as ODT. Both ways share the same texts, headings and row
 * count, and put the answers after the last card when the options ask for them. Painting goes
 * through one writer that holds the vertical position: each line or grid row moves it down, so the
 * order of calls is the order on the page, and a page must be started before drawing on it. A
 * refused page stops the painting and comes back as 0 pages.
 */
#include "drill/DrillDocument.h"

#include "platform/SafeFileWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>

#include <algorithm>

namespace {

constexpr int kColumns = 4;
// A card's line: room to write an answer by hand, yet a hundred questions on one page.
constexpr qreal kMinPitchMm = 8.0;
constexpr qreal kMaxPitchMm = 14.0;
constexpr qreal kQuestionPt = 14.0;
// Blank width kept beside the widest question in a column; QuestionFont shrinks the type to keep
// it.
constexpr qreal kAnswerRoomMm = 16.0;
// The answers are for checking only: small, two cards of a hundred to a page.
constexpr qreal kKeyPitchMm = 4.6;
constexpr qreal kKeyPt = 9.0;
const QString kFace = QStringLiteral("宋体");

QFont Font(qreal points, bool bold = false)
{
    QFont font(kFace);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Rounds up so a part-filled last row counts: 100 questions make 25 rows, 101 make 26, none make
// 0.
int Rows(std::size_t questions)
{
    return static_cast<int>((questions + kColumns - 1) / kColumns);
}

// A lone card carries the bare title. Among several, the index counted from 0 is shown from 1.
QString CardHeading(const DrillDocumentOptions& options, std::size_t index, std::size_t count)
{
    return count > 1 ? QStringLiteral("%1（第%2张）").arg(options.title).arg(index + 1)
                     : options.title;
}

QString InfoLine(const DrillDocumentOptions& options, std::size_t questions)
{
    return QStringLiteral("%1以内  共%2题    姓名________  日期________  用时________  对了____题")
        .arg(options.range)
        .arg(questions);
}

// Keeps the painter by reference, so the painter must outlive it. Positions are in device pixels,
// and the page size is read once at construction, so the device's page layout has to be settled
// before that.
class PageWriter
{
public:
    PageWriter(QPainter& painter, const QPagedPaintDevice& device)
        : m_painter(painter), m_pxPerMm(device.logicalDpiX() / 25.4), m_width(device.width()),
          m_height(device.height())
    {
    }

    qreal mm(qreal millimetres) const { return millimetres * m_pxPerMm; }

    // Starts a new page unless nothing has been drawn yet; false when the device refuses.
    bool NewPage(QPagedPaintDevice& device)
    {
        // The device already stands on its first page when painting begins, so the first call only
        // counts it; asking for a page there would leave a blank sheet in front.
        ++m_pages;
        m_y = 0;
        return m_pages == 1 || device.newPage();
    }

    // Draws the text in a band of the given height and moves below it. It does not check the room
    // left; that is the caller's part.
    qreal Line(const QString& text, const QFont& font, Qt::Alignment align, qreal height)
    {
        m_painter.setFont(font);
        m_painter.drawText(QRectF(0, m_y, m_width, height), align | Qt::AlignVCenter, text);
        m_y += height;
        return m_y;
    }

    // The questions' grid from the current line down, at the given pitch and size.
    void Grid(const std::vector<QString>& cells, int firstRow, int rows, qreal pitch,
              const QFont& font)
    {
        m_painter.setFont(font);
        const qreal column = m_width / kColumns;
        const int totalRows = Rows(cells.size());
        for (int r = firstRow; r < std::min(firstRow + rows, totalRows); ++r) {
            for (int c = 0; c < kColumns; ++c) {
                // Cells run along the rows. With 10 cells the third row holds 8 and 9, and the
                // places for 10 and 11 stay blank, though the row still takes its full pitch.
                const std::size_t i = static_cast<std::size_t>(r * kColumns + c);
                if (i < cells.size())
                    m_painter.drawText(QRectF(c * column, m_y, column, pitch),
                                       Qt::AlignLeft | Qt::AlignVCenter, cells[i]);
            }
            m_y += pitch;
        }
    }

    qreal room() const { return m_height - m_y; }
    qreal height() const { return m_height; }
    qreal width() const { return m_width; }
    int pages() const { return m_pages; }
    QPainter& painter() const { return m_painter; }

private:
    QPainter& m_painter;
    qreal m_pxPerMm;
    qreal m_width;
    qreal m_height;
    qreal m_y = 0;
    int m_pages = 0;
};

std::vector<QString> Texts(const std::vector<DrillQuestion>& card, bool answers)
{
    std::vector<QString> texts;
    texts.reserve(card.size());
    for (const DrillQuestion& q : card)
        texts.push_back(answers ? q.withAnswer() : q.text());
    return texts;
}

// The largest size up to kQuestionPt at which the widest question leaves room beside it
// for a written answer.
QFont QuestionFont(const PageWriter& page, const std::vector<QString>& texts)
{
    QFont font = Font(kQuestionPt);
    // Measured against the painter's device, so the widths are in the same pixels as the page and
    // not in the screen's.
    const QFontMetricsF metrics(font, page.painter().device());
    qreal widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    const qreal room = page.width() / kColumns - page.mm(kAnswerRoomMm);
    // Text width grows about in line with point size, so the size is scaled by the ratio: a widest
    // text of 80 in a room of 60 gives 14 × 60 / 80 = 10.5 pt. Below 8 pt legibility wins, and the
    // answer room gives way.
    if (widest > room && widest > 0)
        font.setPointSizeF(std::max(8.0, kQuestionPt * room / widest));
    return font;
}

bool DrawCard(QPagedPaintDevice& device, PageWriter& page, const std::vector<DrillQuestion>& card,
              const DrillDocumentOptions& options, std::size_t index, std::size_t count)
{
    const std::vector<QString> texts = Texts(card, false);
    const QFont font = QuestionFont(page, texts);
    const int rows = Rows(texts.size());
    int row = 0;
    // The body runs at least once, so a card without questions still gets its page and headings.
    do {
        if (!page.NewPage(device))
            return false;
        page.Line(CardHeading(options, index, count), Font(20, true), Qt::AlignHCenter,
                  page.mm(12));
        page.Line(InfoLine(options, card.size()), Font(11), Qt::AlignHCenter, page.mm(10));
        // Shares the room among the rows still to come, within the limits. With 250 mm left, 25
        // rows get 10 mm each and 3 rows stop at 14 mm. 50 rows are held to 8 mm, so 31 fit and
        // the other 19 get a pitch of their own on the next page.
        const qreal pitch = std::clamp(page.room() / std::max(1, rows - row), page.mm(kMinPitchMm),
                                       page.mm(kMaxPitchMm));
        // At least one row per page, even on a tiny one, so the loop always ends.
        const int fit = std::max(1, static_cast<int>(page.room() / pitch));
        page.Grid(texts, row, fit, pitch, font);
        row += fit;
    } while (row < rows);
    return true;
}

bool DrawAnswers(QPagedPaintDevice& device, PageWriter& page, const DrillCards& cards,
                 const DrillDocumentOptions& options)
{
    const QFont font = Font(kKeyPt);
    const qreal headingHeight = page.mm(8);
    const qreal pitch = page.mm(kKeyPitchMm);
    bool first = true;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const std::vector<QString> texts = Texts(cards[i], true);
        const int rows = Rows(texts.size());
        int row = 0;
        do {
            // A card's answers are kept together on a page when a page holds them; a card
            // too long for any page goes on over the page.
            const qreal needed = headingHeight + pitch * (rows - row);
            const bool fitsAPage = needed <= page.height();
            // The room means nothing until a page has been started, so first is tested before it.
            // A card too long for a page may start low down, but only with room for its heading
            // and five rows, which avoids a heading stranded at the foot.
            if (first || page.room() < (fitsAPage ? needed : headingHeight + pitch * 5)) {
                if (!page.NewPage(device))
                    return false;
                if (first)
                    page.Line(QStringLiteral("%1 答案").arg(options.title), Font(16, true),
                              Qt::AlignHCenter, page.mm(11));
                // Cleared only after the title test above, so the title appears once, on the first
                // answer page.
                first = false;
            }
            page.Line(row == 0
                          ? CardHeading(options, i, cards.size()) + QStringLiteral(" 答案")
                          : CardHeading(options, i, cards.size()) + QStringLiteral(" 答案（续）"),
                      Font(11, true), Qt::AlignLeft, headingHeight);
            const int fit = std::max(1, static_cast<int>(page.room() / pitch));
            page.Grid(texts, row, fit, pitch, font);
            row += fit;
        } while (row < rows);
    }
    return true;
}

void AddTable(QTextCursor& cursor, const std::vector<QString>& cells, const QFont& font)
{
    const int rows = Rows(cells.size());
    // An empty card gets no table, only the heading and text around it.
    if (rows == 0)
        return;
    QTextTableFormat format;
    format.setBorder(0);
    format.setCellPadding(4);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QTextTable* table = cursor.insertTable(rows, kColumns, format);
    QTextCharFormat text;
    text.setFont(font);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Row and column come from the running index: cell 6 is row 1, column 2.
        QTextCursor cell =
            table->cellAt(static_cast<int>(i) / kColumns, static_cast<int>(i) % kColumns)
                .firstCursorPosition();
        cell.insertText(cells[i], text);
    }
    // Inserting the table leaves the cursor in its first cell. Without this move the next heading
    // would land inside the table.
    cursor.movePosition(QTextCursor::End);
}

void AddHeading(QTextCursor& cursor, const QString& text, qreal points, bool pageBreak,
                Qt::Alignment align = Qt::AlignHCenter)
{
    QTextBlockFormat block;
    block.setAlignment(align);
    if (pageBreak)
        block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCharFormat chars;
    chars.setFont(Font(points, true));
    // A new document already holds one empty block. The first heading takes it over; inserting
    // another would leave a blank line at the top.
    if (cursor.position() == 0) {
        cursor.setBlockFormat(block);
        cursor.setBlockCharFormat(chars);
    } else {
        cursor.insertBlock(block, chars);
    }
    cursor.insertText(text, chars);
}

void AddParagraph(QTextCursor& cursor, const QString& text, qreal points)
{
    QTextBlockFormat block;
    block.setAlignment(Qt::AlignHCenter);
    QTextCharFormat chars;
    chars.setFont(Font(points));
    cursor.insertBlock(block, chars);
    cursor.insertText(text, chars);
}

} // namespace

// Returns the number of pages, or 0 when the device cannot be painted on, refuses a page or fails
// at the end. No cards also give 0. Pages drawn before a failure are not taken back.
int DrawDrillCards(QPagedPaintDevice& device, const DrillCards& cards,
                   const DrillDocumentOptions& options)
{
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    PageWriter page(painter, device);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (!DrawCard(device, page, cards[i], options, i, cards.size()))
            return 0;
    }
    if (options.withAnswers && !DrawAnswers(device, page, cards, options))
        return 0;
    // Ending the painter is part of the job: its result has to be known before the count is
    // reported.
    return painter.end() ? page.pages() : 0;
}

bool WriteDrillOdt(const QString& path, const DrillCards& cards,
                   const DrillDocumentOptions& options, QString* failureText)
{
    QTextDocument document;
    document.setDefaultFont(Font(12));
    document.setMetaInformation(QTextDocument::DocumentTitle, options.title);
    QTextCursor cursor(&document);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // Each card after the first starts a page; a break before the first would put a blank page
        // in front.
        AddHeading(cursor, CardHeading(options, i, cards.size()), 18, i > 0);
        AddParagraph(cursor, InfoLine(options, cards[i].size()), 11);
        AddTable(cursor, Texts(cards[i], false), Font(kQuestionPt));
    }
    if (options.withAnswers) {
        // The break parts the answers from the last card, so without cards there is none.
        AddHeading(cursor, QStringLiteral("%1 答案").arg(options.title), 16, !cards.empty());
        for (std::size_t i = 0; i < cards.size(); ++i) {
            AddHeading(cursor, CardHeading(options, i, cards.size()) + QStringLiteral(" 答案"), 11,
                       false, Qt::AlignLeft);
            AddTable(cursor, Texts(cards[i], true), Font(10));
        }
    }

    // Made in memory first: the zip writer closes the device it is given when it is
    // done, before the file could be put in place.
    QBuffer bytes;
    QTextDocumentWriter writer(&bytes, "odf");
    if (!writer.write(&document)) {
        // The caller may pass null when it does not want the reason.
        if (failureText != nullptr)
            *failureText = QStringLiteral("无法生成文档 %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // The path is written to only here, once the whole document exists in memory, so a failed
    // conversion leaves a file already there as it was.
    return WriteWholeFile(path, bytes.data(), failureText);
}

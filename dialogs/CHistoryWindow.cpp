/*
 * Shows one pupil's history as a table of papers, two charts, the book of wrong questions and a
 * mastery view, all read from a shared HistoryStore. ShowPupil is the centre: it sets m_pupil and
 * refills every view, and it runs again after a deletion, a new hand-in or a change of pupil. The
 * table loads its rows in pages as they are needed, while the book is held whole in its model.
 * Exporting and printing the book work from that model, so they match what is on show. A
 * successful deletion refreshes the window before recordsChanged goes out.
 */
#include "dialogs/CHistoryWindow.h"

#include "dialogs/BookPrintDialog.h"
#include "dialogs/BookTableModel.h"
#include "dialogs/CDrillPage.h"
#include "dialogs/CPaperWindow.h"
#include "dialogs/MasteryView.h"
#include "dialogs/PaperPrinting.h"
#include "dialogs/ProgressChart.h"
#include "history/BookPapers.h"
#include "history/HistoryCsv.h"
#include "history/WeekSummary.h"
#include "platform/MessageBox.h"
#include "platform/SafeFileWriter.h"
#include "platform/SuggestedPath.h"

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QAction>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineSeries>
#include <QPen>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <QValueAxis>

#include <algorithm>
#include <map>

namespace {
// A book longer than this many printed pages asks how much of it to print; it offers
// the first kBookPapersOffered papers, each with its key.
constexpr int kBookPagesWithoutAsking = 10;
constexpr int kBookPapersOffered = 5;

// The book's worksheets are for learning: their keys always explain.
PrintOptions BookPrintOptions()
{
    // The page count in BookPapersToPrint and the printing itself both use these options, so the
    // number of pages a teacher is told matches what is printed.
    return {true, false, QDate::currentDate(), true};
}

// The CSV file in place, or a box saying why not.
bool WriteCsv(const QString& path, const QByteArray& bytes)
{
    QString failure;
    // The writer puts its reason into failure, which is shown as it stands. Callers need no box of
    // their own.
    if (WriteWholeFile(path, bytes, &failure))
        return true;
    AfxMessageBox(failure);
    return false;
}

// A curve of many thousands of papers drawn from the lowest and highest score of each of
// a thousand stretches of them: the same shape at any width a screen has, at a fraction
// of the cost. Shorter curves are drawn point by point.
QList<QPointF> Thinned(const QList<QPointF>& points)
{
    constexpr qsizetype kBuckets = 1000;
    // Beyond this size every stretch holds at least two points, so none is empty and points[from]
    // below exists.
    if (points.size() <= 2 * kBuckets)
        return points;
    QList<QPointF> thinned;
    thinned.reserve(2 * kBuckets);
    for (qsizetype b = 0; b < kBuckets; ++b) {
        // Computed from the whole size each time, so the stretches join without gaps or overlaps
        // even when the division is uneven: 2500 points give 0 to 2, 2 to 5, 5 to 7 and so on, the
        // upper end left out.
        const qsizetype from = b * points.size() / kBuckets;
        const qsizetype to = (b + 1) * points.size() / kBuckets;
        qsizetype low = from, high = from;
        for (qsizetype i = from; i < to; ++i) {
            if (points[i].y() < points[low].y())
                low = i;
            if (points[i].y() > points[high].y())
                high = i;
        }
        // The earlier of the two goes first whichever it is, because the line is drawn in list
        // order and would otherwise run back in time.
        thinned.append(points[std::min(low, high)]);
        // In a stretch of equal scores both indexes stay at its start, and one point is enough.
        if (low != high)
            thinned.append(points[std::max(low, high)]);
    }
    return thinned;
}

} // namespace

// The table of papers, read from the history a page at a time as rows come into view:
// a hundred thousand papers cost one count until they are scrolled to.
class ScoreTableModel final : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Starts the table afresh for a pupil. The count is taken once and holds until the next call,
    // so a change in the store shows up only after SetPupil runs again; the cached pages belong to
    // the old state and go with it.
    void SetPupil(HistoryStore& store, const QString& pupil)
    {
        beginResetModel();
        m_store = &store;
        m_pupil = pupil;
        m_count = store.PaperCount(pupil);
        m_pages.clear();
        endResetModel();
    }
    int count() const { return m_count; }
    // The row (loading its page); nullptr past the end.
    const PaperRow* Row(int row) const
    {
        // The pointer returned points into the page cache: it is good until the cache is emptied,
        // by SetPupil or by a later Row that finds the cache full. Use it at once and do not store
        // it.
        if (m_store == nullptr || row < 0 || row >= m_count)
            return nullptr;
        // Row 700 is on page 2, which starts at row 512, at place 188.
        const int page = row / kPageRows;
        auto it = m_pages.find(page);
        if (it == m_pages.end()) {
            if (m_pages.size() >= kCachedPages)
                m_pages.clear(); // a long scroll: start the cache again
            it = m_pages.emplace(page, m_store->PaperRows(m_pupil, page * kPageRows, kPageRows))
                     .first;
        }
        const auto at = static_cast<std::size_t>(row % kPageRows);
        // The store may give fewer rows than the count promised; such a row counts as missing and
        // its cells stay empty.
        return at < it->second.size() ? &it->second[at] : nullptr;
    }

    static QStringList Headers()
    {
        return {QStringLiteral("日期"), QStringLiteral("试卷"), QStringLiteral("首次成绩"),
                QStringLiteral("订正后成绩"), QStringLiteral("用时")};
    }
    static QString Cell(const PaperRow& row, int column)
    {
        switch (column) {
        case 0:
            return DateText(row.firstAt);
        case 1:
            return PaperKindName(row.kind);
        case 2: // a paper handed in untouched has no real score
            return row.blank ? QStringLiteral("空白") : QString::number(row.firstScore);
        case 3:
            // A paper without a corrected score gets an empty cell, not a 0.
            return row.correctedScore ? QString::number(*row.correctedScore) : QString();
        default:
            return DurationText(row.secondsUsed);
        }
    }

    int rowCount(const QModelIndex& parent) const override
    {
        // A flat table: Qt asks about the children of a cell too, and those must be none.
        return parent.isValid() ? 0 : m_count;
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 5; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::DisplayRole) {
            // The view asks for the rows it draws, and this is where their page gets loaded.
            const PaperRow* row = Row(index.row());
            return row != nullptr ? Cell(*row, index.column()) : QVariant();
        }
        // The two scores and the time used line up on the right.
        if (role == Qt::TextAlignmentRole && index.column() >= 2)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 5)
            return Headers().at(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    // Together these allow 64 pages of 256 rows, 16384 papers, in memory before the cache starts
    // again.
    static constexpr int kPageRows = 256;
    static constexpr std::size_t kCachedPages = 64;
    HistoryStore* m_store = nullptr;
    QString m_pupil;
    int m_count = 0;
    // Mutable because data() is const and yet has to load pages.
    mutable std::map<int, std::vector<PaperRow>> m_pages;
};

// Builds the widgets first and fills them at the end through FillPupils and ShowPupil. The store
// is kept by reference and has to outlive the window.
CHistoryWindow::CHistoryWindow(HistoryStore& store, const QString& pupil, QWidget* parent)
    : QDialog(parent), m_store(store)
{
    setWindowTitle(QStringLiteral("成绩记录"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    m_pupils = new QComboBox(this);
    m_pupils->setMinimumWidth(160);
    // A long name is shown shortened, never widening the window off the screen.
    m_pupils->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_pupils->setMinimumContentsLength(12);
    m_pupils->view()->setTextElideMode(Qt::ElideMiddle);
    m_pupils->setAccessibleName(QStringLiteral("学生"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("学生："), this));
    top->addWidget(m_pupils);
    top->addStretch(1);

    m_summary = new QLabel(this);
    m_summary->setWordWrap(true);
    m_scoreChart = new QChart;
    m_scoreChart->setTitle(QStringLiteral("首次成绩"));
    m_bookChart = new QChart;
    m_bookChart->setTitle(QStringLiteral("错题本题数"));
    // Qt's legend shortens long names in a narrow chart: ours beside it never does.
    m_scoreChart->legend()->hide();
    m_bookChart->legend()->hide();
    m_legend = new KindLegend(this);
    auto* charts = new QHBoxLayout;
    for (QChart* chart : {m_scoreChart, m_bookChart}) {
        // The view takes over the chart, so the window does not delete it.
        auto* view = new QChartView(chart, this);
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumHeight(230);
        charts->addWidget(view, chart == m_scoreChart ? 3 : 2);
        if (chart == m_scoreChart)
            charts->addWidget(m_legend);
        // As many dates under the chart as its width holds.
        connect(chart, &QChart::plotAreaChanged, this, [this, chart] { FillTimeTicks(chart); });
    }

    m_model = new ScoreTableModel(this);
    m_table = new QTableView(this);
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(22);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Widths set once: measuring ten thousand rows would hold up the window.
    for (const auto& [column, width] : {std::pair{0, 150}, {1, 130}, {2, 90}, {3, 100}})
        m_table->setColumnWidth(column, width);
    m_table->setToolTip(QStringLiteral("双击一行，查看那张试卷"));
    connect(m_table, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { OpenPaper(index.row()); });
    // One record goes by its row's context menu or the Delete key, after asking.
    auto* deleteRow = new QAction(QStringLiteral("删除这条记录(&D)"), m_table);
    deleteRow->setShortcut(QKeySequence::Delete);
    // Delete works while the table itself has the focus, so pressing it elsewhere in the window
    // removes no record.
    deleteRow->setShortcutContext(Qt::WidgetShortcut);
    m_table->addAction(deleteRow);
    m_table->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Menu and key share this action. A right click makes its row the current one, so both act on
    // the row the user means.
    connect(deleteRow, &QAction::triggered, this, [this] {
        const QModelIndex current = m_table->currentIndex();
        if (current.isValid())
            DeleteRecord(current.row());
    });

    m_bookModel = new BookTableModel(this);
    m_book = new QTableView(this);
    m_book->setModel(m_bookModel);
    m_book->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_book->verticalHeader()->hide();
    m_book->horizontalHeader()->setStretchLastSection(true);

    m_tabs = new QTabWidget(this);
    m_tabs->addTab(m_table, QStringLiteral("试卷"));
    m_bookSkills = new QTreeWidget(this);
    m_bookSkills->setHeaderLabels({QStringLiteral("技能"), QStringLiteral("待练题数")});
    m_bookSkills->setRootIsDecorated(false);
    m_bookSkills->setColumnWidth(0, 150);
    auto* bookPage = new QSplitter(this);
    bookPage->addWidget(m_bookSkills);
    bookPage->addWidget(m_book);
    bookPage->setStretchFactor(1, 1);
    bookPage->setSizes({240, 600});
    m_tabs->addTab(bookPage, QStringLiteral("错题本"));
    m_mastery = new MasteryView(this);
    m_tabs->addTab(m_mastery, QStringLiteral("掌握情况"));

    m_export = new QPushButton(QStringLiteral("导出CSV"), this);
    m_exportBook = new QPushButton(QStringLiteral("导出错题"), this);
    m_printBook = new QPushButton(QStringLiteral("打印错题..."), this);
    m_delete = new QPushButton(QStringLiteral("删除记录"), this);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    connect(m_export, &QPushButton::clicked, this, [this] { AskExport(true); });
    connect(m_exportBook, &QPushButton::clicked, this, [this] { AskExport(false); });
    // A teacher prints the book as worksheets, each page with its key.
    connect(m_printBook, &QPushButton::clicked, this, [this] {
        // Nothing comes back when the teacher cancels the choice, and then no print dialog opens.
        if (const auto papers = BookPapersBySkillToPrint())
            PrintPapersWithDialog(this, *papers, BookPrintOptions(), BookPaperTitle());
    });
    connect(m_delete, &QPushButton::clicked, this, &CHistoryWindow::DeleteRecords);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_export);
    buttons->addWidget(m_exportBook);
    buttons->addWidget(m_printBook);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_summary);
    layout->addLayout(charts, 2);
    layout->addWidget(m_tabs, 3);
    layout->addLayout(buttons);
    resize(900, 640);

    FillPupils(pupil);
    ShowPupil(pupil);
    // For the user's own choice in the list; FillPupils keeps the box silent, which is why the
    // code calls ShowPupil itself after filling it.
    connect(m_pupils, &QComboBox::currentTextChanged, this, &CHistoryWindow::ShowPupil);
}

CHistoryWindow::~CHistoryWindow() = default;

// Reads every paper of the pupil from the store, past the table's page cache. Meant for the
// export; for a count alone rowCount costs nothing.
std::vector<PaperRow> CHistoryWindow::rows() const
{
    return m_store.PaperRows(m_pupil);
}

int CHistoryWindow::rowCount() const
{
    return m_model->count();
}

void CHistoryWindow::FollowPupil(const QString& pupil)
{
    FillPupils(pupil);
    ShowPupil(pupil);
}

void CHistoryWindow::HandInKept(const QString& pupil)
{
    // A pupil new to the history joins the list; the one on show gets the new paper.
    if (m_pupils->findText(pupil) < 0)
        FillPupils(m_pupil);
    // A paper handed in by another pupil leaves the views, and the place scrolled to, alone.
    if (pupil == m_pupil)
        ShowPupil(m_pupil);
}

// Refills the list and selects a name without loading that pupil; callers follow with ShowPupil
// when the views must change.
void CHistoryWindow::FillPupils(const QString& select)
{
    // Clearing and adding names changes the current text along the way. Unblocked, every such
    // change would load the history of a pupil nobody chose.
    const QSignalBlocker quiet(m_pupils);
    QStringList names = m_store.Pupils();
    // A pupil without any records is missing from the store's list, and the box could not select
    // the name. Putting it in front also keeps a pupil on show after all the records are deleted.
    if (!select.isEmpty() && !names.contains(select))
        names.prepend(select);
    m_pupils->clear();
    m_pupils->addItems(names);
    m_pupils->setCurrentText(select);
}

// The order matters in places: FillBookSkills reads m_pupil, and the delete button at the end
// looks at the paper count and the book entries, so both models must be filled by then.
void CHistoryWindow::ShowPupil(const QString& pupil)
{
    m_pupil = pupil;
    m_model->SetPupil(m_store, pupil);
    m_table->scrollToBottom(); // the latest papers first in view
    const std::vector<ScorePoint> scores = m_store.ScorePoints(pupil);
    FillCharts(scores, m_store.BookSizes(pupil));
    // The week summed up with the skills to practise: mastery is read from the sums the
    // history keeps, not from every answer.
    m_summary->setText(WeekSummary(scores, m_store.Mastery(pupil), QDateTime::currentDateTime()));
    FillBook(m_store.Book(pupil));
    FillBookSkills();
    m_mastery->SetPupil(m_store, pupil);
    // Enabled by either kind of record, as deleting removes papers and book together.
    m_delete->setEnabled(m_model->count() > 0 || !m_bookModel->entries().empty());
}

// Draws both charts anew: old series and axes out, a common time range worked out, new axes, then
// the curves. Times are milliseconds since the epoch on both charts; a point in another unit would
// fall outside the shared range.
void CHistoryWindow::FillCharts(const std::vector<ScorePoint>& scores,
                                const std::vector<BookSize>& sizes)
{
    // A chart gives up an axis it removes (it deletes only the series it removes).
    for (QChart* chart : {m_scoreChart, m_bookChart}) {
        chart->removeAllSeries();
        for (QAbstractAxis* axis : chart->axes()) {
            chart->removeAxis(axis);
            delete axis;
        }
    }

    // Stays empty for a pupil without papers or book; ChartTimeRange then has to find a range from
    // the current time alone.
    std::optional<std::pair<qint64, qint64>> span;
    const auto extend = [&span](qint64 first, qint64 last) {
        span = span ? std::pair(std::min(span->first, first), std::max(span->second, last))
                    : std::pair(first, last);
    };
    // Groups the scores into one curve per kind of paper. The map also orders curves and legend by
    // the kind's number, so they keep their order from one refresh to the next.
    std::map<int, QList<QPointF>> byKind;
    for (const ScorePoint& point : scores)
        byKind[point.kind].append(QPointF(static_cast<qreal>(point.at), point.score));
    // Takes the first and last entries as the earliest and latest, so the store's lists must come
    // ordered by time. The book points below are used the same way.
    if (!scores.empty())
        extend(scores.front().at, scores.back().at);
    QList<QPointF> bookPoints;
    int largest = 0;
    for (const BookSize& size : sizes) {
        bookPoints.append(QPointF(static_cast<qreal>(size.at.toMSecsSinceEpoch()), size.size));
        largest = std::max(largest, size.size);
    }
    if (!bookPoints.isEmpty())
        extend(qint64(bookPoints.front().x()), qint64(bookPoints.back().x()));
    // Both charts span the same days, so the two curves read side by side.
    const auto [from, to] = ChartTimeRange(span, QDateTime::currentDateTime());
    // The time axis is made without labels; FillTimeTicks adds them once the range is set. Labels
    // sit at their own values, not in the middle of a category.
    const auto addAxes = [from, to](QChart* chart, int top, int tickCount) {
        auto* time = new QCategoryAxis;
        time->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        time->setRange(qreal(from), qreal(to));
        time->setStartValue(qreal(from));
        auto* value = new QValueAxis;
        value->setRange(0, top);
        value->setTickCount(tickCount);
        value->setLabelFormat(QStringLiteral("%d"));
        chart->addAxis(time, Qt::AlignBottom);
        chart->addAxis(value, Qt::AlignLeft);
    };
    // Five ticks from 0 to 100 put a line at every 25 points.
    addAxes(m_scoreChart, 100, 5);
    const CountScale bookScale = ChartCountScale(largest);
    addAxes(m_bookChart, bookScale.top, bookScale.tickCount);

    std::vector<std::pair<QString, QPen>> legend;
    for (const auto& [kind, points] : byKind) {
        auto* series = new QLineSeries;
        series->setName(PaperKindName(kind));
        series->setPen(KindPen(kind));
        // Dots mark the single papers on a short curve; from 200 papers on they would run
        // together, so the line stands alone. The count is the one before thinning.
        series->setPointsVisible(points.size() < 200);
        series->replace(Thinned(points));
        m_scoreChart->addSeries(series);
        // A series can be attached only to axes of the chart it is already in, so this follows
        // addSeries. Unattached, it would not be drawn to the axes' scale.
        for (QAbstractAxis* axis : m_scoreChart->axes())
            series->attachAxis(axis);
        legend.emplace_back(series->name(), KindPen(kind));
    }
    m_legend->SetEntries(legend);
    auto* book = new QLineSeries;
    book->setName(QStringLiteral("错题本题数"));
    book->replace(Thinned(bookPoints));
    m_bookChart->addSeries(book);
    for (QAbstractAxis* axis : m_bookChart->axes())
        book->attachAxis(axis);
    // Needed here because new axes in a chart of unchanged size bring no plotAreaChanged.
    for (QChart* chart : {m_scoreChart, m_bookChart})
        FillTimeTicks(chart);
}

// Picks the most date labels that fit under a chart. It runs when the axes are new and whenever
// the plot area changes, which can be while the chart has no time axis at all.
void CHistoryWindow::FillTimeTicks(QChart* chart)
{
    const auto axes = chart->axes(Qt::Horizontal);
    auto* time = axes.isEmpty() ? nullptr : qobject_cast<QCategoryAxis*>(axes.front());
    if (time == nullptr)
        return;
    // As many ticks as leave each label its whole width: the chart gives a label the
    // axis's width shared among one more than the ticks, less some padding. Before the
    // first layout, a width as at the window's usual size.
    const qreal width = chart->plotArea().width() > 0 ? chart->plotArea().width() : 430;
    // New labels can change the plot area and so call this again. The width stored on the axis
    // ends that circle, and it also saves the work when only the height changed. A new axis has no
    // such property, reads as 0 and is filled.
    if (time->property("laidOutFor").toReal() == width)
        return;
    time->setProperty("laidOutFor", width);
    const QFontMetricsF metrics(time->labelsFont());
    TimeTicks ticks;
    bool fits = false;
    // Starts from one tick per 48 pixels and tries one fewer each time. At a width of 430 it
    // begins with 8 at most.
    for (int maxTicks = std::max(1, static_cast<int>(width / 48)); maxTicks >= 1 && !fits;
         --maxTicks) {
        ticks = ChartTimeTicks(qint64(time->min()), qint64(time->max()), maxTicks);
        // With 430 pixels, 8 ticks leave each label about 35 pixels and 5 ticks about 59, so wide
        // dates end up with fewer ticks.
        const qreal room = width / static_cast<qreal>(ticks.ticks.size() + 1) - 12;
        fits = std::all_of(ticks.ticks.begin(), ticks.ticks.end(), [&](const TimeTick& tick) {
            return metrics.horizontalAdvance(tick.label) <= room;
        });
    }
    if (!fits) // too narrow for even one whole date: the title still names the time
        ticks.ticks.clear();
    // The old labels go first: a category axis takes a label once and wants its values rising, so
    // new ticks could be refused beside old ones.
    for (const QString& label : time->categoriesLabels())
        time->remove(label);
    for (const TimeTick& tick : ticks.ticks)
        time->append(tick.label, qreal(tick.at));
    time->setTitleText(ticks.title);
}

void CHistoryWindow::FillBook(std::vector<BookEntry> book)
{
    // The model takes over the entries and becomes the window's one copy of the book, which
    // export, printing and the delete button read.
    m_bookModel->SetEntries(std::move(book));
    // Measures the rows in view, not the whole book.
    m_book->resizeColumnsToContents();
}

// False when the file could not be written, after WriteCsv has shown why.
bool CHistoryWindow::ExportScores(const QString& path) const
{
    return WriteCsv(path, ScoresCsv(rows()));
}

bool CHistoryWindow::ExportBook(const QString& path) const
{
    return WriteCsv(path, BookCsv(m_bookModel->entries()));
}

std::vector<PrintedPaper> CHistoryWindow::BookPapers(std::size_t count) const
{
    std::vector<PrintedPaper> papers;
    // The leading colons pick the free function that makes the papers; without them the name would
    // mean this method.
    for (Paper& paper : ::BookPapers(m_bookModel->entries(), count))
        papers.push_back({std::move(paper), {}, std::nullopt});
    return papers;
}

// Asks how much to print only for a long book. Nothing comes back when the teacher cancels, which
// is different from an empty list of papers.
std::optional<std::vector<PrintedPaper>> CHistoryWindow::BookPapersToPrint()
{
    const std::size_t questions = m_bookModel->entries().size();
    const std::size_t all = BookPaperCount(questions);
    const int allPages = PrintedPageCount(all, BookPrintOptions());
    // At 20 questions a page with a page of answers each, as the question below puts it, 100
    // questions make 10 pages and print without asking, while 101 make 12 and ask.
    if (allPages <= kBookPagesWithoutAsking)
        return BookPapers(all);
    // Every page of a huge book would hold the window for long and use up the paper:
    // the teacher says how much.
    QInputDialog ask(this);
    ask.setWindowTitle(QStringLiteral("打印错题"));
    ask.setLabelText(QStringLiteral("错题本里有%1道题，全部打印要%2页。\n"
                                    "打印最近做错的几页题目？每页20道题，各附一页答案。")
                         .arg(questions)
                         .arg(allPages));
    ask.setInputMode(QInputDialog::IntInput);
    // The upper limit is the whole book, so the teacher can still choose to print everything.
    ask.setIntRange(1, static_cast<int>(all));
    ask.setIntValue(kBookPapersOffered);
    ask.setOkButtonText(QStringLiteral("打印"));
    ask.setCancelButtonText(QStringLiteral("取消"));
    if (ask.exec() != QDialog::Accepted)
        return std::nullopt;
    return BookPapers(static_cast<std::size_t>(ask.intValue()));
}

void CHistoryWindow::FillBookSkills()
{
    m_bookSkills->clear();
    // The skill's number is used directly as a place in SkillList, unchecked, so the counts must
    // use the same numbering as that list.
    for (const auto& [skill, count] : m_store.BookSkillCounts(m_pupil)) {
        auto* item =
            new QTreeWidgetItem(m_bookSkills, {SkillList()[static_cast<std::size_t>(skill)].name,
                                               QString::number(count)});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
}

std::vector<PrintedPaper> CHistoryWindow::BookPapersOfSkills(const std::set<int>& skills,
                                                             std::size_t count) const
{
    // Filters the entries first and lets the free function take count papers from what is left, so
    // the number of pages applies to the chosen skills and not to the book. The entries keep the
    // book's order.
    std::vector<BookEntry> chosen;
    for (const BookEntry& entry : m_bookModel->entries())
        if (skills.count(SkillIndexOf(entry.question)) > 0)
            chosen.push_back(entry);
    std::vector<PrintedPaper> papers;
    for (Paper& paper : ::BookPapers(chosen, count))
        papers.push_back({std::move(paper), {}, std::nullopt});
    return papers;
}

// The print button's way in. A book with one skill or none has nothing to choose between, so it
// goes straight to the question about length.
std::optional<std::vector<PrintedPaper>> CHistoryWindow::BookPapersBySkillToPrint()
{
    const auto skills = m_store.BookSkillCounts(m_pupil);
    if (skills.size() <= 1)
        return BookPapersToPrint();
    BookPrintDialog ask(skills, this);
    // Accepting with no skill ticked counts as cancelling; otherwise an empty selection would go
    // on to the printing.
    if (ask.exec() != QDialog::Accepted || ask.chosenSkills().empty())
        return std::nullopt;
    return BookPapersOfSkills(ask.chosenSkills(), static_cast<std::size_t>(ask.pages()));
}

QString CHistoryWindow::SuggestedCsvPath(bool scores) const
{
    return SuggestedSavePath(
        {m_pupil, scores ? QStringLiteral("成绩记录") : QStringLiteral("错题本")},
        QStringLiteral("csv"));
}

void CHistoryWindow::AskExport(bool scores)
{
    const QString path = QFileDialog::getSaveFileName(
        this, scores ? QStringLiteral("导出成绩记录") : QStringLiteral("导出错题本"),
        SuggestedCsvPath(scores), QStringLiteral("CSV 文件 (*.csv)"));
    // An empty path means the save dialog was cancelled.
    if (path.isEmpty())
        return;
    // The results can be dropped: a failed write has already told the user.
    if (scores)
        ExportScores(path);
    else
        ExportBook(path);
}

// Removes everything kept for the pupil on show, after one question. If the store fails, its
// reason is shown and the window stays as it was, with no signal sent.
void CHistoryWindow::DeleteRecords()
{
    if (m_pupil.isEmpty())
        return;
    // The name as the box shows it, shortened alike when long.
    const QString shown = m_pupils->fontMetrics().elidedText(m_pupil, Qt::ElideMiddle, 300);
    if (!AfxQuestionBox(
            QStringLiteral("要删除“%1”的全部成绩记录和错题本吗？\n删除后不能恢复。").arg(shown)))
        return;
    if (!m_store.DeletePupil(m_pupil)) {
        AfxMessageBox(QStringLiteral("无法删除记录：%1。").arg(m_store.faultText()));
        return;
    }
    // The pupil stays selected though the records are gone: FillPupils puts the name back, and
    // ShowPupil then shows empty views with the delete button off.
    FillPupils(m_pupil);
    ShowPupil(m_pupil);
    Q_EMIT recordsChanged();
}

// True only once the record is gone; a row that does not exist, a no or a failing store all give
// false and leave the views alone.
bool CHistoryWindow::DeleteRecord(int row)
{
    const PaperRow* shown = m_model->Row(row);
    if (shown == nullptr)
        return false;
    // Names the paper with the same date and kind the table shows, so the user can check it is the
    // right row.
    const QString what = QStringLiteral("%1 %2").arg(ScoreTableModel::Cell(*shown, 0),
                                                     ScoreTableModel::Cell(*shown, 1));
    if (!AfxQuestionBox(QStringLiteral("要删除这条成绩记录（%1）吗？\n删除后不能恢复。").arg(what)))
        return false;
    if (!m_store.DeletePaper(shown->paperId)) {
        AfxMessageBox(QStringLiteral("无法删除记录：%1。").arg(m_store.faultText()));
        return false;
    }
    // Row numbers and charts have shifted, so everything is read again instead of taking out one
    // row.
    ShowPupil(m_pupil);
    Q_EMIT recordsChanged();
    return true;
}

// Opens a paper beside the history, which stays usable, so several can be open at once. Gives
// nullptr for a row that does not exist or a record the store cannot load.
QWidget* CHistoryWindow::OpenPaper(int row)
{
    const PaperRow* shown = m_model->Row(row);
    if (shown == nullptr)
        return nullptr;
    // Drill hand-ins share the table with papers but are stored in another form, so the kind
    // decides which loader and which window to use.
    if (shown->kind == kDrillKind) {
        std::optional<DrillHandIn> drill = m_store.LoadDrill(shown->paperId);
        if (!drill)
            return nullptr;
        auto* window = new CDrillPage(*drill, this);
        // CDrillPage does not ask for this itself; without it, closed pages would pile up until
        // the history window is destroyed.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return window;
    }
    std::optional<StoredPaper> paper = m_store.LoadPaper(shown->paperId);
    if (!paper)
        return nullptr;
    auto* window = new CPaperWindow(std::move(*paper), this);
    window->show();
    return window;
}

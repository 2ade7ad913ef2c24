#include "dialogs/CHistoryWindow.h"

#include "dialogs/BookTableModel.h"
#include "dialogs/CPaperWindow.h"
#include "dialogs/PaperPrinting.h"
#include "history/BookPapers.h"
#include "history/HistoryCsv.h"
#include "platform/MessageBox.h"
#include "platform/SafeFileWriter.h"
#include "platform/SuggestedPath.h"

#include <QAbstractTableModel>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <map>

namespace {
// A book longer than this many printed pages asks how much of it to print; it offers
// the first kBookPapersOffered papers, each with its key.
constexpr int kBookPagesWithoutAsking = 10;
constexpr int kBookPapersOffered = 5;

PrintOptions BookPrintOptions()
{
    return {true, false, QDate::currentDate()};
}

// The CSV file in place, or a box saying why not.
bool WriteCsv(const QString& path, const QByteArray& bytes)
{
    QString failure;
    if (WriteWholeFile(path, bytes, &failure))
        return true;
    AfxMessageBox(failure);
    return false;
}

QDateTimeAxis* TimeAxis()
{
    auto* axis = new QDateTimeAxis;
    axis->setFormat(QStringLiteral("MM-dd"));
    axis->setTickCount(5);
    return axis;
}
} // namespace

// The table of papers, read straight from the rows: ten thousand of them cost nothing
// until they are shown.
class ScoreTableModel final : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetRows(std::vector<PaperRow> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const std::vector<PaperRow>& rows() const { return m_rows; }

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
        case 2:
            return QString::number(row.firstScore);
        case 3:
            return row.correctedScore ? QString::number(*row.correctedScore) : QString();
        default:
            return DurationText(row.secondsUsed);
        }
    }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 5; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || static_cast<std::size_t>(index.row()) >= m_rows.size())
            return {};
        if (role == Qt::DisplayRole)
            return Cell(m_rows[static_cast<std::size_t>(index.row())], index.column());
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
    std::vector<PaperRow> m_rows;
};

CHistoryWindow::CHistoryWindow(HistoryStore& store, const QString& pupil, QWidget* parent)
    : QDialog(parent), m_store(store)
{
    setWindowTitle(QStringLiteral("成绩记录"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    m_pupils = new QComboBox(this);
    m_pupils->setMinimumWidth(160);
    m_pupils->setAccessibleName(QStringLiteral("学生"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("学生："), this));
    top->addWidget(m_pupils);
    top->addStretch(1);

    m_scoreChart = new QChart;
    m_scoreChart->setTitle(QStringLiteral("首次成绩"));
    m_bookChart = new QChart;
    m_bookChart->setTitle(QStringLiteral("错题本题数"));
    m_bookChart->legend()->hide();
    auto* charts = new QHBoxLayout;
    for (QChart* chart : {m_scoreChart, m_bookChart}) {
        auto* view = new QChartView(chart, this);
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumHeight(230);
        charts->addWidget(view, chart == m_scoreChart ? 3 : 2);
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

    m_bookModel = new BookTableModel(this);
    m_book = new QTableView(this);
    m_book->setModel(m_bookModel);
    m_book->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_book->verticalHeader()->hide();
    m_book->horizontalHeader()->setStretchLastSection(true);

    m_tabs = new QTabWidget(this);
    m_tabs->addTab(m_table, QStringLiteral("试卷"));
    m_tabs->addTab(m_book, QStringLiteral("错题本"));

    m_export = new QPushButton(QStringLiteral("导出CSV"), this);
    m_exportBook = new QPushButton(QStringLiteral("导出错题"), this);
    m_printBook = new QPushButton(QStringLiteral("打印错题..."), this);
    m_delete = new QPushButton(QStringLiteral("删除记录"), this);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    connect(m_export, &QPushButton::clicked, this, [this] { AskExport(true); });
    connect(m_exportBook, &QPushButton::clicked, this, [this] { AskExport(false); });
    // A teacher prints the book as worksheets, each page with its key.
    connect(m_printBook, &QPushButton::clicked, this, [this] {
        if (const auto papers = BookPapersToPrint())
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
    layout->addLayout(charts);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);
    resize(900, 640);

    FillPupils(pupil);
    ShowPupil(pupil);
    connect(m_pupils, &QComboBox::currentTextChanged, this, &CHistoryWindow::ShowPupil);
}

CHistoryWindow::~CHistoryWindow() = default;

const std::vector<PaperRow>& CHistoryWindow::rows() const
{
    return m_model->rows();
}

void CHistoryWindow::FillPupils(const QString& select)
{
    const QSignalBlocker quiet(m_pupils);
    QStringList names = m_store.Pupils();
    if (!select.isEmpty() && !names.contains(select))
        names.prepend(select);
    m_pupils->clear();
    m_pupils->addItems(names);
    m_pupils->setCurrentText(select);
}

void CHistoryWindow::ShowPupil(const QString& pupil)
{
    m_pupil = pupil;
    m_model->SetRows(m_store.PaperRows(pupil));
    m_table->scrollToBottom(); // the latest papers first in view
    FillCharts(m_store.BookSizes(pupil));
    FillBook(m_store.Book(pupil));
    m_delete->setEnabled(!m_model->rows().empty() || !m_bookModel->entries().empty());
}

void CHistoryWindow::FillCharts(const std::vector<BookSize>& sizes)
{
    // A chart gives up an axis it removes (it deletes only the series it removes).
    for (QChart* chart : {m_scoreChart, m_bookChart}) {
        chart->removeAllSeries();
        for (QAbstractAxis* axis : chart->axes()) {
            chart->removeAxis(axis);
            delete axis;
        }
    }

    std::map<int, QList<QPointF>> byKind;
    for (const PaperRow& row : m_model->rows())
        byKind[row.kind].append(
            QPointF(static_cast<qreal>(row.firstAt.toMSecsSinceEpoch()), row.firstScore));
    auto* scoreTime = TimeAxis();
    auto* scoreAxis = new QValueAxis;
    scoreAxis->setRange(0, 100);
    scoreAxis->setLabelFormat(QStringLiteral("%d"));
    m_scoreChart->addAxis(scoreTime, Qt::AlignBottom);
    m_scoreChart->addAxis(scoreAxis, Qt::AlignLeft);
    qint64 first = 0, last = 0;
    for (const auto& [kind, points] : byKind) {
        auto* series = new QLineSeries;
        series->setName(PaperKindName(kind));
        series->setPointsVisible(points.size() < 200);
        series->replace(points);
        m_scoreChart->addSeries(series);
        series->attachAxis(scoreTime);
        series->attachAxis(scoreAxis);
    }
    if (!m_model->rows().empty()) {
        first = m_model->rows().front().firstAt.toMSecsSinceEpoch();
        last = m_model->rows().back().firstAt.toMSecsSinceEpoch();
    }

    QList<QPointF> bookPoints;
    int largest = 1;
    for (const BookSize& size : sizes) {
        bookPoints.append(QPointF(static_cast<qreal>(size.at.toMSecsSinceEpoch()), size.size));
        largest = std::max(largest, size.size);
    }
    if (!bookPoints.isEmpty()) {
        first = first == 0 ? qint64(bookPoints.front().x())
                           : std::min(first, qint64(bookPoints.front().x()));
        last = std::max(last, qint64(bookPoints.back().x()));
    }
    // Both charts span the same days, so the two curves read side by side.
    const qint64 margin = std::max<qint64>((last - first) / 20, 3600 * 1000);
    scoreTime->setRange(QDateTime::fromMSecsSinceEpoch(first - margin),
                        QDateTime::fromMSecsSinceEpoch(last + margin));
    // Days when the records span days, hours within a day or two.
    const QString format = last - first < 2 * 86400000LL ? QStringLiteral("MM-dd HH:mm")
                                                         : QStringLiteral("yyyy-MM-dd");
    scoreTime->setFormat(format);
    auto* bookTime = TimeAxis();
    bookTime->setFormat(format);
    bookTime->setRange(scoreTime->min(), scoreTime->max());
    auto* bookAxis = new QValueAxis;
    bookAxis->setRange(0, largest);
    bookAxis->setLabelFormat(QStringLiteral("%d"));
    m_bookChart->addAxis(bookTime, Qt::AlignBottom);
    m_bookChart->addAxis(bookAxis, Qt::AlignLeft);
    auto* book = new QLineSeries;
    book->setName(QStringLiteral("错题本题数"));
    book->replace(bookPoints);
    m_bookChart->addSeries(book);
    book->attachAxis(bookTime);
    book->attachAxis(bookAxis);
}

void CHistoryWindow::FillBook(std::vector<BookEntry> book)
{
    m_bookModel->SetEntries(std::move(book));
    // Measures the rows in view, not the whole book.
    m_book->resizeColumnsToContents();
}

bool CHistoryWindow::ExportScores(const QString& path) const
{
    return WriteCsv(path, ScoresCsv(m_model->rows()));
}

bool CHistoryWindow::ExportBook(const QString& path) const
{
    return WriteCsv(path, BookCsv(m_bookModel->entries()));
}

std::vector<PrintedPaper> CHistoryWindow::BookPapers(std::size_t count) const
{
    std::vector<PrintedPaper> papers;
    for (Paper& paper : ::BookPapers(m_bookModel->entries(), count))
        papers.push_back({std::move(paper), {}, std::nullopt});
    return papers;
}

std::optional<std::vector<PrintedPaper>> CHistoryWindow::BookPapersToPrint()
{
    const std::size_t questions = m_bookModel->entries().size();
    const std::size_t all = BookPaperCount(questions);
    const int allPages = PrintedPageCount(all, BookPrintOptions());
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
    ask.setIntRange(1, static_cast<int>(all));
    ask.setIntValue(kBookPapersOffered);
    ask.setOkButtonText(QStringLiteral("打印"));
    ask.setCancelButtonText(QStringLiteral("取消"));
    if (ask.exec() != QDialog::Accepted)
        return std::nullopt;
    return BookPapers(static_cast<std::size_t>(ask.intValue()));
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
    if (path.isEmpty())
        return;
    if (scores)
        ExportScores(path);
    else
        ExportBook(path);
}

void CHistoryWindow::DeleteRecords()
{
    if (m_pupil.isEmpty())
        return;
    if (!AfxQuestionBox(
            QStringLiteral("要删除“%1”的全部成绩记录和错题本吗？\n删除后不能恢复。").arg(m_pupil)))
        return;
    if (!m_store.DeletePupil(m_pupil)) {
        AfxMessageBox(QStringLiteral("无法删除记录：%1。").arg(m_store.faultText()));
        return;
    }
    FillPupils(m_pupil);
    ShowPupil(m_pupil);
    Q_EMIT recordsChanged();
}

QWidget* CHistoryWindow::OpenPaper(int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_model->rows().size())
        return nullptr;
    std::optional<StoredPaper> paper =
        m_store.LoadPaper(m_model->rows()[static_cast<std::size_t>(row)].paperId);
    if (!paper)
        return nullptr;
    auto* window = new CPaperWindow(std::move(*paper), this);
    window->show();
    return window;
}

#include "dialogs/CHistoryWindow.h"

#include "dialogs/CPaperWindow.h"
#include "dialogs/PaperPrinting.h"
#include "platform/MessageBox.h"

#include <QAbstractTableModel>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <map>

namespace {
QString DateText(const QDateTime& when)
{
    return when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString RightValuesText(const Question& question)
{
    QStringList values;
    for (int k = 0; k < question.boxCount; ++k)
        values << DecimalText(question.answer[static_cast<std::size_t>(k)]);
    return values.join(QStringLiteral(", "));
}

bool WriteCsv(const QString& path, const QList<QStringList>& lines)
{
    QString text;
    for (const QStringList& fields : lines)
        text += CsvLine(fields) + QStringLiteral("\r\n");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("\xEF\xBB\xBF"); // the BOM tells a spreadsheet it is UTF-8
    file.write(text.toUtf8());
    return file.commit();
}

QDateTimeAxis* TimeAxis()
{
    auto* axis = new QDateTimeAxis;
    axis->setFormat(QStringLiteral("MM-dd"));
    axis->setTickCount(5);
    return axis;
}
} // namespace

QString CsvLine(const QStringList& fields)
{
    QStringList quoted;
    for (QString field : fields) {
        if (field.contains(u',') || field.contains(u'"') || field.contains(u'\n') ||
            field.contains(u'\r')) {
            field.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            field = u'"' + field + u'"';
        }
        quoted << field;
    }
    return quoted.join(u',');
}

QString DurationText(qint64 seconds)
{
    return QStringLiteral("%1分%2秒").arg(seconds / 60).arg(seconds % 60);
}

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

    m_book = new QTableWidget(0, 4, this);
    m_book->setHorizontalHeaderLabels({QStringLiteral("题目"), QStringLiteral("正确答案"),
                                       QStringLiteral("最近做错"), QStringLiteral("练对次数")});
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
        PrintPapersWithDialog(this, BookPapers(), {true, false, QDate::currentDate(), true},
                              QStringLiteral("错题本"));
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
    m_bookEntries = m_store.Book(pupil);
    FillCharts(m_store.BookSizes(pupil));
    FillBook(m_bookEntries);
    m_delete->setEnabled(!m_model->rows().empty() || !m_bookEntries.empty());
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

void CHistoryWindow::FillBook(const std::vector<BookEntry>& book)
{
    m_book->setRowCount(static_cast<int>(book.size()));
    for (int i = 0; i < static_cast<int>(book.size()); ++i) {
        const BookEntry& entry = book[static_cast<std::size_t>(i)];
        const QStringList cells{entry.question.text, RightValuesText(entry.question),
                                DateText(entry.missedAt), QString::number(entry.rightCount)};
        for (int c = 0; c < cells.size(); ++c)
            m_book->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    m_book->resizeColumnsToContents();
}

bool CHistoryWindow::ExportScores(const QString& path) const
{
    QStringList header = ScoreTableModel::Headers();
    header.last() = QStringLiteral("用时（秒）"); // a number a spreadsheet can add up
    QList<QStringList> lines{header};
    for (const PaperRow& row : m_model->rows()) {
        QStringList fields;
        for (int c = 0; c < 4; ++c)
            fields << ScoreTableModel::Cell(row, c);
        fields << QString::number(row.secondsUsed);
        lines << fields;
    }
    return WriteCsv(path, lines);
}

bool CHistoryWindow::ExportBook(const QString& path) const
{
    QList<QStringList> lines{{QStringLiteral("题目"), QStringLiteral("正确答案"),
                              QStringLiteral("试卷"), QStringLiteral("最近做错"),
                              QStringLiteral("练对次数")}};
    for (const BookEntry& entry : m_bookEntries)
        lines << QStringList{entry.question.text, RightValuesText(entry.question),
                             PaperKindName(static_cast<int>(entry.question.type)),
                             DateText(entry.missedAt), QString::number(entry.rightCount)};
    return WriteCsv(path, lines);
}

std::vector<PrintedPaper> CHistoryWindow::BookPapers() const
{
    std::vector<PrintedPaper> papers;
    for (std::size_t i = 0; i < m_bookEntries.size(); ++i) {
        const std::size_t line = i % kQuestionsPerPaper;
        if (line == 0) {
            PrintedPaper page{};
            page.paper.type = m_bookEntries[i].question.type;
            page.paper.customTitle = QStringLiteral("错题本");
            papers.push_back(page);
        }
        papers.back().paper.questions[line] = m_bookEntries[i].question;
    }
    return papers;
}

void CHistoryWindow::AskExport(bool scores)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString name =
        m_pupil + (scores ? QStringLiteral("-成绩记录.csv") : QStringLiteral("-错题本.csv"));
    const QString path = QFileDialog::getSaveFileName(
        this, scores ? QStringLiteral("导出成绩记录") : QStringLiteral("导出错题本"),
        folder + u'/' + name, QStringLiteral("CSV 文件 (*.csv)"));
    if (path.isEmpty())
        return;
    if (!(scores ? ExportScores(path) : ExportBook(path)))
        AfxMessageBox(QStringLiteral("无法写入文件：\n%1").arg(path));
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

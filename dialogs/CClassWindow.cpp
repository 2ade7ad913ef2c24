/*
 * Shows one class's results between two dates in three tables, read from the school's database,
 * and writes the same report as CSV, PDF or print. m_report is the state shared by all of it:
 * ShowClass sets its class and dates, Refresh reads by them and replaces it whole, and Fill and
 * the exports take their contents from it. A new class or date, the refresh button, a hand-in told
 * by ClassWatch and a deletion all lead to Refresh. m_filling is set while the code itself changes
 * the boxes, so that their signals start no reading.
 */
#include "dialogs/CClassWindow.h"

#include "history/HistoryCsv.h"
#include "paper/PrintedPaper.h"
#include "platform/MessageBox.h"
#include "platform/SafeFileWriter.h"
#include "platform/SuggestedPath.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTime>
#include <QVBoxLayout>

#include <cmath>

namespace {
// A name longer than this is cut in the boxes and the printed report; the CSV has it whole.
constexpr int kShownNameLength = 40;
// The widest the pupils' and questions' text columns start, however long a name.
constexpr int kTextColumnWidth = 220;

// A text of 40 characters stays as it is; one of 41 becomes its first 40 and "…".
QString Shortened(const QString& text)
{
    return text.size() <= kShownNameLength ? text
                                           : text.left(kShownNameLength) + QStringLiteral("…");
}

// A cell that shows its text as it is: an item view never reads it as markup.
QTableWidgetItem* Cell(const QString& text, bool number = false)
{
    auto* item = new QTableWidgetItem(text);
    // Leaves out the editable flag, so the cell can be selected and copied from but not changed.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// A tooltip shows markup when its text looks like some: the name goes escaped.
QString PlainTip(const QString& text)
{
    // The cut to 500 comes before the escaping: "<" becomes "&lt;", and a cut made afterwards
    // could fall inside such a sequence. pre-wrap keeps the name's own spaces and line breaks.
    return QStringLiteral("<p style='white-space:pre-wrap'>%1</p>")
        .arg(text.left(500).toHtmlEscaped());
}

// An average of 86.5 over 2 papers gives "87（2份）", since lround takes halves away from zero. No
// papers give an empty cell rather than a score of 0.
QString KindCellText(const KindScores& scores)
{
    if (scores.papers == 0)
        return QString();
    return QStringLiteral("%1（%2份）").arg(std::lround(scores.average)).arg(scores.papers);
}

QTableWidget* NewTable(const QStringList& headings, QWidget* parent)
{
    auto* table = new QTableWidget(0, static_cast<int>(headings.size()), parent);
    table->setHorizontalHeaderLabels(headings);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setTextElideMode(Qt::ElideRight);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    return table;
}

// Columns fitted to their text, the text columns no wider than a screenful of reading.
void FitColumns(QTableWidget* table, std::initializer_list<int> textColumns)
{
    // Fits first and caps afterwards: a text column that came out at 300 is cut to 220, one at 90
    // stays at 90.
    table->resizeColumnsToContents();
    for (const int column : textColumns)
        table->setColumnWidth(column, std::min(table->columnWidth(column), kTextColumnWidth));
    // Numbers stay beside their headings, not flung to the far edge.
    table->horizontalHeader()->setStretchLastSection(false);
}

// A table of the report as the printed page shows it: text inserted as text.
void AddTable(QTextCursor& cursor, const QStringList& headings, const QList<QStringList>& rows)
{
    QTextTableFormat format;
    format.setCellPadding(3);
    format.setCellSpacing(0);
    format.setBorder(0.5);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    // A heading row is repeated at the top of each page the table runs on to.
    format.setHeaderRowCount(1);
    // One row more than the data, for the headings; an empty list still gives a table with its
    // heading row.
    QTextTable* table = cursor.insertTable(static_cast<int>(rows.size()) + 1,
                                           static_cast<int>(headings.size()), format);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (int c = 0; c < headings.size(); ++c)
        table->cellAt(0, c).firstCursorPosition().insertText(headings[c], bold);
    // Data starts in row 1, below the headings. A line longer than the headings loses its extra
    // fields, because the table has no cells for them.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < headings.size(); ++c)
            table->cellAt(r + 1, c).firstCursorPosition().insertText(rows[r][c]);
    // insertTable leaves the cursor in the first cell, so without this the next section would be
    // written inside the table.
    cursor.movePosition(QTextCursor::End);
}

QList<QStringList> PupilLines(const ClassReport& report)
{
    QList<QStringList> lines;
    for (const PupilRow& row : report.pupils) {
        QStringList fields{Shortened(row.pupil)};
        // Goes by report.kinds and not by the pupil's own map, so every line has the same columns.
        // With kinds 1 and 3, a pupil who has only 3 gets an empty cell for 1 and the score under
        // its own heading.
        for (const int kind : report.kinds) {
            const auto it = row.kinds.find(kind);
            fields << (it == row.kinds.end() ? QString() : KindCellText(it->second));
        }
        fields << QString::number(row.papers) << DateText(row.lastSeen);
        lines << fields;
    }
    return lines;
}

// Must keep the order of PupilLines: the name, one column for each kind, the number of papers, the
// last hand-in. Two kinds make five columns.
QStringList PupilHeadings(const ClassReport& report)
{
    QStringList headings{QStringLiteral("学生")};
    for (const int kind : report.kinds)
        headings << KindHeading(kind);
    headings << QStringLiteral("交卷份数") << QStringLiteral("最近交卷");
    return headings;
}

QList<QStringList> SkillLines(const ClassReport& report)
{
    QList<QStringList> lines;
    // The pupils counted as neither mastering nor practising a skill are those left over: of 30
    // pupils with 12 and 10, 8 remain. The floor of 0 covers counts that add up to more than the
    // pupils listed.
    const int pupils = static_cast<int>(report.pupils.size());
    for (const SkillCount& c : report.skills)
        lines << QStringList{Shortened(c.skill), QString::number(c.mastered),
                             QString::number(c.practising),
                             QString::number(std::max(0, pupils - c.mastered - c.practising))};
    return lines;
}

QList<QStringList> MissedLines(const ClassReport& report)
{
    QList<QStringList> lines;
    for (const MissedQuestion& m : report.missed)
        lines << QStringList{Shortened(m.question), Shortened(m.skill), QString::number(m.missed),
                             QString::number(m.pupils)};
    return lines;
}

// Used by both the window and the printed report; the order of the headings here and below must
// match SkillLines and MissedLines.
const QStringList kSkillHeadings{QStringLiteral("技能"), QStringLiteral("已掌握（人）"),
                                 QStringLiteral("练习中（人）"), QStringLiteral("未练习（人）")};
const QStringList kMissedHeadings{QStringLiteral("题目"), QStringLiteral("技能"),
                                  QStringLiteral("做错次数"), QStringLiteral("做错人数")};

// The first textColumns columns are set as text and the rest as right-aligned numbers. setItem
// hands each cell to the table, which deletes the one it replaces.
void FillTable(QTableWidget* table, const QList<QStringList>& lines, int textColumns)
{
    table->setRowCount(static_cast<int>(lines.size()));
    for (int r = 0; r < lines.size(); ++r)
        for (int c = 0; c < lines[r].size(); ++c)
            table->setItem(r, c, Cell(lines[r][c], c >= textColumns));
}
} // namespace

std::pair<QDate, QDate> CClassWindow::DefaultDates(const QDate& today)
{
    // Both ends count, so 29 days back makes 30 days: from the 1st to the 30th of a month.
    return {today.addDays(-29), today};
}

CClassWindow::CClassWindow(std::unique_ptr<ServerConnection> db, QWidget* parent)
    : QDialog(parent), m_db(std::move(db))
{
    setWindowTitle(QStringLiteral("班级成绩"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* choose = new QHBoxLayout;
    choose->addWidget(new QLabel(QStringLiteral("班级："), this));
    m_classes = new QComboBox(this);
    // The width follows a fixed number of characters, so a long class name does not widen the
    // window.
    m_classes->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_classes->setMinimumContentsLength(12);
    choose->addWidget(m_classes, 1);
    choose->addWidget(new QLabel(QStringLiteral("从："), this));
    m_from = new QDateEdit(this);
    m_from->setCalendarPopup(true);
    m_from->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    choose->addWidget(m_from);
    choose->addWidget(new QLabel(QStringLiteral("到："), this));
    m_to = new QDateEdit(this);
    m_to->setCalendarPopup(true);
    m_to->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    choose->addWidget(m_to);
    auto* refresh = new QPushButton(QStringLiteral("刷新"), this);
    choose->addWidget(refresh);
    layout->addLayout(choose);

    m_tabs = new QTabWidget(this);
    // Only a first heading; Fill sets the real columns once a report tells which kinds there are.
    m_pupils = NewTable({QStringLiteral("学生")}, m_tabs);
    // Without this policy the table would not emit customContextMenuRequested, and the menu for
    // deleting would not open.
    m_pupils->setContextMenuPolicy(Qt::CustomContextMenu);
    m_skills = NewTable(kSkillHeadings, m_tabs);
    m_missed = NewTable(kMissedHeadings, m_tabs);
    m_tabs->addTab(m_pupils, QStringLiteral("学生成绩"));
    m_tabs->addTab(m_skills, QStringLiteral("掌握情况"));
    m_tabs->addTab(m_missed, QStringLiteral("最常做错的题"));
    layout->addWidget(m_tabs, 1);

    auto* bottom = new QHBoxLayout;
    m_status = new QLabel(this);
    // Error texts and notes end up here; as plain text they are shown as they are, and QLabel does
    // not try to read them as markup.
    m_status->setTextFormat(Qt::PlainText);
    m_status->setForegroundRole(QPalette::PlaceholderText);
    bottom->addWidget(m_status, 1);
    auto* csv = new QPushButton(QStringLiteral("导出CSV"), this);
    auto* pdf = new QPushButton(QStringLiteral("导出PDF"), this);
    auto* print = new QPushButton(QStringLiteral("打印报告..."), this);
    bottom->addWidget(csv);
    bottom->addWidget(pdf);
    bottom->addWidget(print);
    layout->addLayout(bottom);
    resize(900, 600);

    connect(csv, &QPushButton::clicked, this, &CClassWindow::AskExportCsv);
    connect(pdf, &QPushButton::clicked, this, &CClassWindow::AskExportPdf);
    connect(print, &QPushButton::clicked, this, &CClassWindow::AskPrint);
    // Reads the list of classes as well, so a class that handed in for the first time appears,
    // while the one on show stays selected if it is still listed.
    connect(refresh, &QPushButton::clicked, this, [this] {
        ReadClasses(m_classes->currentText());
        Refresh();
    });
    // One handler for the three boxes. It stays quiet while the code fills them; otherwise setting
    // two dates would read the report twice, the first time with one old date.
    const auto chosen = [this] {
        if (!m_filling)
            ShowClass(m_classes->currentText(), m_from->date(), m_to->date());
    };
    connect(m_classes, &QComboBox::currentIndexChanged, this, chosen);
    connect(m_from, &QDateEdit::dateChanged, this, chosen);
    connect(m_to, &QDateEdit::dateChanged, this, chosen);
    connect(m_pupils, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // rowAt gives -1 below the last row. A row number can be used as an index into
        // m_report.pupils because Fill writes the rows in that order and the table is not
        // sortable.
        const int row = m_pupils->rowAt(at.y());
        if (row < 0 || row >= static_cast<int>(m_report.pupils.size()))
            return;
        // A copy, not a reference: the open menu keeps handling events, and a hand-in meanwhile
        // can make Refresh replace m_report and its pupils.
        const QString pupil = m_report.pupils[static_cast<std::size_t>(row)].pupil;
        QMenu menu(this);
        menu.addAction(QStringLiteral("删除这个学生的成绩..."), this,
                       [this, pupil] { DeletePupil(pupil); });
        menu.exec(m_pupils->viewport()->mapToGlobal(at));
    });

    // Live: a hand-in of the class on show reads it again.
    m_watch = new ClassWatch(*m_db, this);
    connect(m_watch, &ClassWatch::handedIn, this, [this](const QString& className) {
        // Hand-ins of other classes do not change the report on show and are passed over.
        if (className == m_report.className)
            Refresh();
    });

    const auto [from, to] = DefaultDates(QDate::currentDate());
    // Keeps setDate from calling ShowClass before the classes are read; the first report is read
    // once, by the last line.
    m_filling = true;
    m_from->setDate(from);
    m_to->setDate(to);
    m_filling = false;
    // With no name to keep, the box stays on the first class that addItems selects.
    ReadClasses(QString());
    ShowClass(m_classes->currentText(), from, to);
}

CClassWindow::~CClassWindow() = default;

void CClassWindow::ReadClasses(const QString& keep)
{
    QString error;
    // The list is read before the box is touched, so a failed read leaves the old names to choose
    // from.
    const std::optional<QStringList> names = ReadClassNames(*m_db, &error);
    if (!names) {
        m_status->setText(QStringLiteral("读不到班级：%1").arg(error));
        return;
    }
    // clear() and addItems() both change the current index, and each change would otherwise read a
    // report.
    m_filling = true;
    m_classes->clear();
    m_classes->addItems(*names);
    // indexOf gives -1 when the class is no longer listed, and max turns that into 0, the first
    // entry.
    if (!keep.isEmpty())
        m_classes->setCurrentIndex(std::max(0, static_cast<int>(names->indexOf(keep))));
    m_filling = false;
}

// Sets the boxes to the class and dates given and then reads the report. The handler of the boxes
// also comes through here, and then finds them already right.
void CClassWindow::ShowClass(const QString& className, const QDate& from, const QDate& to)
{
    m_filling = true;
    // A name the box does not list leaves its selection alone; the report is read by className all
    // the same.
    if (m_classes->currentText() != className) {
        const int index = m_classes->findText(className, Qt::MatchExactly);
        if (index >= 0)
            m_classes->setCurrentIndex(index);
    }
    m_from->setDate(from);
    m_to->setDate(to);
    m_filling = false;
    m_report.className = className;
    m_watch->SetClass(className);
    m_report.from = from.startOfDay();
    // The end is the start of the day after, so that the last day counts in full: a choice of the
    // 30th gives midnight at the start of the 31st, local time.
    m_report.to = to.addDays(1).startOfDay();
    Refresh();
}

void CClassWindow::Refresh()
{
    // An empty name means that there was no class to choose, so the database is not asked.
    if (m_report.className.isEmpty()) {
        m_status->setText(QStringLiteral("服务器上还没有班级交过试卷。"));
        return;
    }
    QString error;
    // Read into a variable of its own: when the read fails, m_report and the tables keep the last
    // good state, and the exports still have something to write.
    std::optional<ClassReport> report =
        ReadClassReport(*m_db, m_report.className, m_report.from, m_report.to, &error);
    if (!report) {
        m_status->setText(QStringLiteral("读取失败：%1").arg(error));
        return;
    }
    // Replaces the class name and dates too, so ReadClassReport must hand back the ones it was
    // given: the next Refresh reads by them and the hand-in signal is compared with the name.
    m_report = std::move(*report);
    Fill();
    QString status = QStringLiteral("%1名学生，%2更新")
                         .arg(m_report.pupils.size())
                         .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    // Tells the user whether hand-ins arrive by themselves or the button has to be pressed.
    status += m_watch->listening() ? QStringLiteral("；有学生交卷会自动更新。")
                                   : QStringLiteral("；不能自动更新，请按“刷新”。");
    // The status text is built anew each time, so the note from ShowNote is added again or it
    // would vanish at the next hand-in.
    if (!m_note.isEmpty())
        status += QLatin1Char(' ') + m_note;
    m_status->setText(status);
    // Emitted only after a successful read, with the tables and the status line already up to
    // date.
    Q_EMIT refreshed();
}

// Adds the note to the line on show and remembers it for later refreshes.
void CClassWindow::ShowNote(const QString& text)
{
    m_note = text;
    m_status->setText(m_status->text() + QLatin1Char(' ') + text);
}

void CClassWindow::Fill()
{
    setWindowTitle(QStringLiteral("班级成绩 — %1").arg(Shortened(m_report.className)));
    const QStringList headings = PupilHeadings(m_report);
    // The number of columns changes with the kinds in the report. clear() takes away the old
    // headings and cells, so none remains under a heading it does not belong to.
    m_pupils->clear();
    m_pupils->setColumnCount(static_cast<int>(headings.size()));
    m_pupils->setHorizontalHeaderLabels(headings);
    const QList<QStringList> lines = PupilLines(m_report);
    FillTable(m_pupils, lines, 1);
    // FillTable has just made one row for each pupil, so r is valid in both the table and the
    // report.
    for (int r = 0; r < m_pupils->rowCount(); ++r) {
        const PupilRow& row = m_report.pupils[static_cast<std::size_t>(r)];
        // The whole name, and every kind's latest score, under the mouse.
        m_pupils->item(r, 0)->setText(row.pupil);
        m_pupils->item(r, 0)->setToolTip(PlainTip(row.pupil));
        // Column 0 is the name, so kind k stands in column k + 1. The tip is set only where there
        // are papers, the same cells to which KindCellText gives a text.
        for (int k = 0; k < static_cast<int>(m_report.kinds.size()); ++k) {
            const auto it = row.kinds.find(m_report.kinds[static_cast<std::size_t>(k)]);
            if (it != row.kinds.end() && it->second.papers > 0)
                m_pupils->item(r, k + 1)->setToolTip(
                    QStringLiteral("%1份，平均%2分，最近一次%3分，订正后交卷%4次")
                        .arg(it->second.papers)
                        .arg(it->second.average, 0, 'f', 1)
                        .arg(it->second.latest)
                        .arg(it->second.corrections));
        }
    }
    // Comes after the whole names are back in the cells, so the width is measured on them and then
    // capped at kTextColumnWidth.
    FitColumns(m_pupils, {0});
    FillTable(m_skills, SkillLines(m_report), 1);
    FitColumns(m_skills, {0});
    FillTable(m_missed, MissedLines(m_report), 2);
    // Puts the whole question back where MissedLines had shortened it for print; the view elides
    // what does not fit. The skill's name in column 1 stays shortened.
    for (int r = 0; r < m_missed->rowCount(); ++r)
        m_missed->item(r, 0)->setText(m_report.missed[static_cast<std::size_t>(r)].question);
    FitColumns(m_missed, {0, 1});
}

bool CClassWindow::ExportCsv(const QString& path) const
{
    QString failure;
    // Written from m_report and not from the tables, so what was shortened for the screen is not
    // shortened here by the window.
    if (WriteWholeFile(path, ClassReportCsv(m_report), &failure))
        return true;
    AfxMessageBox(failure);
    return false;
}

// Builds the report as a text document and lets Qt divide it into pages, so one method serves both
// a printer and a PDF writer.
bool CClassWindow::PrintReport(QPagedPaintDevice& device) const
{
    QTextDocument document;
    QFont font = this->font();
    font.setPointSizeF(10);
    document.setDefaultFont(font);
    QTextCursor cursor(&document);
    QTextCharFormat title;
    title.setFontPointSize(16);
    title.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("班级成绩 ") + ClassReportTitle(m_report), title);
    cursor.insertBlock();
    // Passes an empty format explicitly; without it the title's size and bold weight would carry
    // on into this line.
    cursor.insertText(QStringLiteral("%1名学生，打印于%2")
                          .arg(m_report.pupils.size())
                          .arg(DateText(QDateTime::currentDateTime())),
                      QTextCharFormat());
    // The first two blocks leave an empty line above the heading, and the last one gives the table
    // a paragraph of its own below it.
    const auto section = [&cursor](const QString& heading) {
        QTextCharFormat format;
        format.setFontPointSize(13);
        format.setFontWeight(QFont::Bold);
        cursor.insertBlock();
        cursor.insertBlock();
        cursor.insertText(heading, format);
        cursor.insertBlock();
    };
    section(QStringLiteral("学生成绩（首次交卷的平均分和份数）"));
    AddTable(cursor, PupilHeadings(m_report), PupilLines(m_report));
    section(QStringLiteral("掌握情况"));
    AddTable(cursor, kSkillHeadings, SkillLines(m_report));
    section(QStringLiteral("最常做错的题"));
    AddTable(cursor, kMissedHeadings, MissedLines(m_report));
    // The document has no page size set, so Qt lays it out for the pages of the device it is
    // given.
    document.print(&device);
    return true;
}

bool CClassWindow::WritePdf(const QString& path) const
{
    SafeFileWriter file(path);
    // A failed open() has no message here: commit() must then return false too, and failureText()
    // must give the reason shown below.
    if (file.open(QIODevice::WriteOnly)) {
        // Lives only inside this block, so the writer is finished with the file before commit() is
        // called.
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Quorvale"));
        writer.setTitle(ClassReportTitle(m_report));
        SetUpPrintedPage(writer);
        if (!PrintReport(writer))
            file.cancel(QStringLiteral("页面没有画完"));
    }
    if (file.commit())
        return true;
    AfxMessageBox(file.failureText());
    return false;
}

// True only when the results were deleted and the window was read again; a refusal in the question
// box gives false like a failure, but without a message.
bool CClassWindow::DeletePupil(const QString& pupil)
{
    // The name after a line break: a box never reads it as markup there.
    if (!AfxQuestionBox(QStringLiteral("确定要删除这个学生在%1的全部成绩吗？删除后不能恢复。\n%2")
                            .arg(Shortened(m_report.className), Shortened(pupil))))
        return false;
    QString error;
    // Only a negative result is an error; 0 counts as success. The deletion goes by the whole
    // name, although the question showed a shortened one.
    if (DeletePupilResults(*m_db, m_report.className, pupil, &error) < 0) {
        AfxMessageBox(QStringLiteral("无法删除成绩：\n%1").arg(error));
        return false;
    }
    Refresh();
    return true;
}

QString CClassWindow::SuggestedPath(const QString& suffix) const
{
    return SuggestedSavePath({m_report.className, QStringLiteral("班级成绩"),
                              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))},
                             suffix);
}

void CClassWindow::AskExportCsv()
{
    // An empty path means that the user cancelled.
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出班级成绩"),
                                                      SuggestedPath(QStringLiteral("csv")),
                                                      QStringLiteral("CSV 文件 (*.csv)"));
    if (!path.isEmpty())
        ExportCsv(path);
}

void CClassWindow::AskExportPdf()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出PDF"),
                                                      SuggestedPath(QStringLiteral("pdf")),
                                                      QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    // Adds the suffix only when it is missing, in any mix of case: "a.PDF" stays as it is and "a"
    // becomes "a.pdf".
    WritePdf(path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)
                 ? path
                 : path + QStringLiteral(".pdf"));
}

void CClassWindow::AskPrint()
{
    // Without a printer the print dialog would have nothing to offer, so the user is told why and
    // led straight to the PDF export.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        AfxMessageBox(QStringLiteral("这台电脑没有安装打印机。\n请把报告导出为PDF文件，"
                                     "再拿到有打印机的电脑上打印。"));
        AskExportPdf();
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    // The same page setup as in WritePdf, made before the dialog opens so that the user starts
    // from it and can still change it.
    SetUpPrintedPage(printer);
    printer.setDocName(ClassReportTitle(m_report));
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("打印报告"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Printing to a PDF file chosen in the dialog goes through WritePdf, so it is written and its
    // failures are reported in the same way as an export. Any other output is painted directly on
    // the printer.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        WritePdf(printer.outputFileName());
    else
        PrintReport(printer);
}

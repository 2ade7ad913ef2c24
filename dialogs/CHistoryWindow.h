#pragma once

#include "history/HistoryStore.h"
#include "paper/PrintedPaper.h"

#include <QDialog>

#include <optional>
#include <set>
#include <vector>

class BookTableModel;
class KindLegend;
class MasteryView;
class QChart;
class QComboBox;
class QLabel;
class QLineSeries;
class QPushButton;
class QTableView;
class QTabWidget;
class QTreeWidget;
class ScoreTableModel;

// "成绩记录": a pupil's progress at a glance. A chart of first scores over time, one
// line per kind of paper, beside the size of the mistake book over time; the table of
// papers (date, kind, first score, corrected score, time used), where a double-click
// opens the paper as it was handed in; the book's questions. Both lists export as CSV
// for a spreadsheet, and a pupil's records can be removed.
class CHistoryWindow final : public QDialog
{
    Q_OBJECT

public:
    CHistoryWindow(HistoryStore& store, const QString& pupil, QWidget* parent = nullptr);
    ~CHistoryWindow() override;

    // Shows the pupil's records.
    void ShowPupil(const QString& pupil);
    // Shows the pupil's records, the list of pupils read again (a name set meanwhile).
    void FollowPupil(const QString& pupil);
    // A hand-in was kept: the pupil on show sees it at once.
    void HandInKept(const QString& pupil);
    const QString& pupil() const { return m_pupil; }

    // The score table and the book as CSV files (UTF-8 with a BOM, so a spreadsheet
    // reads the Chinese), written whole or not at all; false, after a box saying why,
    // when the file cannot be written.
    bool ExportScores(const QString& path) const;
    bool ExportBook(const QString& path) const;
    // Where the export's file dialog starts: the pupil's name made a file name, in the
    // documents folder.
    QString SuggestedCsvPath(bool scores) const;
    // The first `count` pages of the book's questions to print, twenty to a page in the
    // book's order, titled "错题本", each with its answer key.
    std::vector<PrintedPaper> BookPapers(std::size_t count) const;
    // What "打印错题..." prints: the whole book, or for a book longer than a few pages
    // as many of its pages as the teacher asks for; nothing when the question is
    // cancelled.
    std::optional<std::vector<PrintedPaper>> BookPapersToPrint();
    // What the print button prints: for a book of several skills, the skills and the
    // number of pages asked for; else as BookPapersToPrint.
    std::optional<std::vector<PrintedPaper>> BookPapersBySkillToPrint();
    // The book's papers of the given skills only, the first `count` of them.
    std::vector<PrintedPaper> BookPapersOfSkills(const std::set<int>& skills,
                                                 std::size_t count) const;
    // Asks, then removes every record of the pupil on show.
    void DeleteRecords();
    // Asks, then removes the paper of one row of the table; true once removed.
    bool DeleteRecord(int row);
    // Opens the paper of a row of the table, read-only: a "口算练习" as it was marked.
    QWidget* OpenPaper(int row);

    QComboBox* pupilBox() const { return m_pupils; }
    QTableView* table() const { return m_table; }
    QTableView* bookList() const { return m_book; }
    // The book's skills, each with its questions still to practise.
    QTreeWidget* bookSkills() const { return m_bookSkills; }
    MasteryView* masteryView() const { return m_mastery; }
    QTabWidget* tabs() const { return m_tabs; }
    QChart* scoreChart() const { return m_scoreChart; }
    QChart* bookChart() const { return m_bookChart; }
    KindLegend* legend() const { return m_legend; }
    // The line above the charts that sums up the week; the skills to practise join it
    // once the window has been drawn.
    QLabel* weekSummary() const { return m_summary; }
    // Every row of the table, read from the history (the table itself reads by page).
    std::vector<PaperRow> rows() const;
    int rowCount() const;
    QPushButton* exportButton() const { return m_export; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* exportBookButton() const { return m_exportBook; }
    QPushButton* printBookButton() const { return m_printBook; }

Q_SIGNALS:
    // Records were removed: what depends on them (the practice item) looks again.
    void recordsChanged();

private:
    void FillPupils(const QString& select);
    void FillCharts(const std::vector<ScorePoint>& scores, const std::vector<BookSize>& sizes);
    void FillTimeTicks(QChart* chart);
    void FillBook(std::vector<BookEntry> book);
    void FillBookSkills();
    void AskExport(bool scores);

    HistoryStore& m_store;
    QString m_pupil;
    QComboBox* m_pupils = nullptr;
    QChart* m_scoreChart = nullptr;
    QChart* m_bookChart = nullptr;
    KindLegend* m_legend = nullptr;
    QLabel* m_summary = nullptr;
    ScoreTableModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    BookTableModel* m_bookModel = nullptr;
    QTableView* m_book = nullptr;
    QTabWidget* m_tabs = nullptr;
    MasteryView* m_mastery = nullptr;
    QTreeWidget* m_bookSkills = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_exportBook = nullptr;
    QPushButton* m_printBook = nullptr;
};

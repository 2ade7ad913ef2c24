#pragma once

#include "classroom/ClassReport.h"
#include "classroom/ServerAddress.h"

#include <QDate>
#include <QDialog>

#include <memory>

class ClassWatch;
class QComboBox;
class QDateEdit;
class QLabel;
class QPagedPaintDevice;
class QTabWidget;
class QTableWidget;

// "班级成绩": one class on the school's server over chosen dates. A table of pupils by
// kind of paper (the first scores' average and count, papers handed in, last seen), how
// many pupils have mastered each skill, and the questions most often missed. It follows
// the class live: a pupil's hand-in shows within a second or two. The report exports as
// CSV and prints (or goes to PDF); a pupil's results can be removed.
class CClassWindow final : public QDialog
{
    Q_OBJECT

public:
    // db: the teacher's open connection, kept for the window's life.
    explicit CClassWindow(std::unique_ptr<ServerConnection> db, QWidget* parent = nullptr);
    ~CClassWindow() override;

    // The last 30 days, today included.
    static std::pair<QDate, QDate> DefaultDates(const QDate& today);

    // Shows the class over the dates (both days included) and reads it from the server.
    void ShowClass(const QString& className, const QDate& from, const QDate& to);
    // Reads the class on show again.
    void Refresh();

    const ClassReport& report() const { return m_report; }
    bool ExportCsv(const QString& path) const;
    // The report as a PDF file, written whole or not at all; false after a box saying why.
    bool WritePdf(const QString& path) const;
    // Draws the report's pages (A4, as the papers print).
    bool PrintReport(QPagedPaintDevice& device) const;
    // Asks, then removes every result of the pupil in the class on show.
    bool DeletePupil(const QString& pupil);
    // A note for the teacher in the window's status line (the keyring's, for one).
    void ShowNote(const QString& text);

    QComboBox* classBox() const { return m_classes; }
    QDateEdit* fromEdit() const { return m_from; }
    QDateEdit* toEdit() const { return m_to; }
    QTableWidget* pupilTable() const { return m_pupils; }
    QTableWidget* skillTable() const { return m_skills; }
    QTableWidget* missedTable() const { return m_missed; }
    QTabWidget* tabs() const { return m_tabs; }
    QLabel* statusLine() const { return m_status; }
    ClassWatch* watch() const { return m_watch; }

Q_SIGNALS:
    // The tables show the server's newest report.
    void refreshed();

private:
    void ReadClasses(const QString& keep);
    void Fill();
    void AskExportCsv();
    void AskExportPdf();
    void AskPrint();
    QString SuggestedPath(const QString& suffix) const;

    std::unique_ptr<ServerConnection> m_db;
    ClassWatch* m_watch = nullptr;
    ClassReport m_report;
    QComboBox* m_classes;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QTabWidget* m_tabs;
    QTableWidget* m_pupils;
    QTableWidget* m_skills;
    QTableWidget* m_missed;
    QLabel* m_status;
    QString m_note;
    bool m_filling = false;
};

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

class QTimer;

// The teacher's view of a class on the school's server: every statement sends its values
// bound, since class and pupil names are typed on the pupils' computers.

// One pupil's papers of one kind within the dates: first hand-ins only (a correction is
// made with the key in view).
struct KindScores
{
    int papers = 0;      // first hand-ins
    double average = 0;  // of their scores
    int latest = 0;      // the latest one's score
    int corrections = 0; // hand-ins after corrections
};

struct PupilRow
{
    QString pupil;
    std::map<int, KindScores> kinds; // by PaperKinds() storage key
    int papers = 0;                  // first hand-ins of every kind
    QDateTime lastSeen;              // the latest hand-in of any kind
};

// How many of the class's pupils stand where with one skill, by the mastery rule on each
// pupil's first-hand-in answers up to the range's end (an empty box is no answer).
struct SkillCount
{
    QString skill; // the SkillList() name the pupil's computer sent
    int mastered = 0;
    int practising = 0;
};

struct MissedQuestion
{
    QString question;
    QString skill;
    int missed = 0; // wrong first answers
    int pupils = 0; // pupils who got it wrong
};

struct ClassReport
{
    QString className;
    QDateTime from;                     // included
    QDateTime to;                       // excluded
    std::vector<PupilRow> pupils;       // by name
    std::vector<int> kinds;             // the kinds handed in, in PaperKinds() order
    std::vector<SkillCount> skills;     // in SkillList() order, then any other by name
    std::vector<MissedQuestion> missed; // the most missed first
};

// The questions the report lists as most often missed.
constexpr int kMostMissedCount = 20;

// The classes that have handed in anything, by name.
std::optional<QStringList> ReadClassNames(QSqlDatabase& db, QString* error);

// Where the mastery and the most missed questions are read from: the summary the server
// keeps of the first hand-ins (a server without one is read as Answers), or the answers
// themselves, each pupil's recentPapers papers first and older ones only where needed.
// Both give the same report.
enum class ReportSource
{
    Summary,
    Answers
};
constexpr int kRecentPapers = 50;

// The class's hand-ins from from (included) to to (excluded).
std::optional<ClassReport> ReadClassReport(QSqlDatabase& db, const QString& className,
                                           const QDateTime& from, const QDateTime& to,
                                           QString* error,
                                           ReportSource source = ReportSource::Summary,
                                           int recentPapers = kRecentPapers);

// Removes every result of the pupil in the class; the number of hand-ins gone, or -1.
int DeletePupilResults(QSqlDatabase& db, const QString& className, const QString& pupil,
                       QString* error);

// The report's three tables as one CSV file (UTF-8 with a BOM, CR LF), as the history's
// exports are written.
QByteArray ClassReportCsv(const ClassReport& report);

// The report's title, e.g. "三年级二班 2026-11-16 至 2026-12-16".
QString ClassReportTitle(const ClassReport& report);

// A kind's column heading: the paper's short name.
QString KindHeading(int kind);

// Whether a failed login was the password's fault (the server answered and refused it),
// not the network's.
bool IsPasswordRefused(const QString& error);

// The server's news of hand-ins, on the teacher's connection: PostgreSQL's NOTIFY
// 'quorvale_hand_in' with the class's name. A burst of hand-ins (forty pupils at the bell)
// comes out as one signal a moment after the first, so the window asks the server once.
class ClassWatch final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSettleMs = 300;

    // db must stay open while this lives.
    explicit ClassWatch(QSqlDatabase db, QObject* parent = nullptr);
    ~ClassWatch() override;

    // Whether the server took the subscription.
    bool listening() const { return m_listening; }
    // The class whose hand-ins count; others are let pass.
    void SetClass(const QString& className) { m_class = className; }

Q_SIGNALS:
    void handedIn(const QString& className);

private:
    QSqlDatabase m_db;
    QString m_class;
    QTimer* m_settle = nullptr;
    bool m_listening = false;
};

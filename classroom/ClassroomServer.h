#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <vector>

// The school's server: the layout of schema quorvale, one version after another like the
// local history's, the two roles and what each may do, and the one call a pupil's
// computer makes.
//
// 1: hand_ins and their answers, add_hand_in, the roles' rights.
// 2: a summary of the first hand-ins that the class window reads instead of every answer:
//    each pupil's latest marks by skill, per day and over all, and the misses by question
//    and day; kept by triggers in the transaction of every hand-in added or deleted.
constexpr int kServerSchemaVersion = 2;

// The version that brought the summary, and the marks it keeps of each skill (the mastery
// rule's window).
constexpr int kSummaryVersion = 2;
constexpr int kSummaryMarks = 5;

class QSqlError;

// The server's own words for a failed statement, else the driver's.
QString ErrorText(const QSqlError& error);

// The roles setup makes: the pupils' computers log in as the one, the teacher as the
// other.
inline QString PupilRole()
{
    return QStringLiteral("quorvale_pupil");
}
inline QString TeacherRole()
{
    return QStringLiteral("quorvale_teacher");
}

// One hand-in as the server keeps it.
struct ServerAnswer
{
    int slot = 0;
    QString question;
    QString skill;
    QString typed; // the boxes' text joined by "、"; "" when all empty
    bool answered = false;
    bool correct = false;
};

struct ServerHandIn
{
    QString uid; // made on the pupil's computer: a resend is the same hand-in
    QString className;
    QString pupil;
    int kind = 0;
    int number = 1;
    QString paperUid;
    QDateTime at;
    int score = 0;
    int secondsUsed = 0;
    int timeLimitMinutes = 0; // 0: no countdown
    std::vector<ServerAnswer> answers;
};

enum class SendResult
{
    Added,        // new on the server
    AlreadyThere, // sent before: nothing changed
    Refused,      // the server will never take it (its data): sending it again is no use
    Failed        // the connection or the server's set-up: try again later
};

// Adds hand-ins through quorvale.add_hand_in, every value bound; the statement is
// prepared on the server once for all the hand-ins sent through one object.
class AddHandInCall
{
public:
    explicit AddHandInCall(const QSqlDatabase& db);
    SendResult Send(const ServerHandIn& handIn, QString* error);

private:
    QSqlQuery m_query;
    bool m_prepared = false;
};

// One hand-in, on a statement of its own.
SendResult SendHandIn(QSqlDatabase& db, const ServerHandIn& handIn, QString* error);

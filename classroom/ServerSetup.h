#pragma once

#include "classroom/ClassroomServer.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// Setting up the school's server, for its administrator's tool: the schema's steps, the
// roles and their passwords, and the server's state. Apart from what pupils' and the
// teacher's computers use, since checking a role's stored password needs QtNetwork's
// PBKDF2, which the program itself has no use for.

// The statements that bring the schema of version toVersion - 1 to toVersion.
QStringList ServerMigrationStep(int toVersion);

struct SetupPasswords
{
    // Empty: the role keeps the password it has (a role still to be made needs one).
    QString pupil;
    QString teacher;
};

// What setup did, for the administrator.
struct SetupReport
{
    int fromVersion = 0;
    int toVersion = 0;
    QStringList rolesCreated;
    QStringList passwordsSet;
};

// Creates or brings up to date the schema and the roles, all in one transaction under an
// advisory lock, so two at once are safe. A password is set only when the role cannot
// already log in with it: run twice, setup changes nothing the second time. db is open
// on a role that may create roles and tables; check tries a password by logging in
// with it (the same server and database) and says whether it works. toVersion stops
// the schema at an older version, to see a server that setup brings up later.
bool SetUpServer(QSqlDatabase& db, const SetupPasswords& passwords, SetupReport* report,
                 QString* error,
                 const std::function<bool(const QString& role, const QString& password)>& check,
                 int toVersion = kServerSchemaVersion);

struct ClassCount
{
    QString name;
    int handIns = 0;
    int pupils = 0;
    QDateTime last;
};

struct ServerStatus
{
    int version = 0; // 0: not set up
    qint64 handIns = 0;
    std::vector<ClassCount> classes;
};

std::optional<ServerStatus> ReadServerStatus(QSqlDatabase& db, QString* error);

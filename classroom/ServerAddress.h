#pragma once

#include <QSqlDatabase>
#include <QString>

#include <utility>
#include <vector>

// Where the school's server is and how to log in, as libpq takes it. Qt's PostgreSQL
// driver has setters for host, port, database, user and password and passes every other
// libpq key through its connect options, which it separates at ';': a value holding ';'
// cannot go that way and is refused rather than cut.
struct ServerAddress
{
    QString host;
    int port = -1; // -1: libpq's default (PGPORT, else 5432)
    QString dbname;
    QString user;
    QString password;
    std::vector<std::pair<QString, QString>> options; // every other libpq key, in order

    QString Option(const QString& key) const;
    // Sets the key unless it is given already.
    void SetDefault(const QString& key, const QString& value);
};

// Parses a libpq connection string: "key=value ..." (values quoted with '' where they
// hold spaces, \' and \\ inside quotes) or a postgresql:// URI. False, with the reason,
// for a string libpq would not take.
bool ParseConnInfo(const QString& conninfo, ServerAddress* address, QString* error);

// A connection of Qt's PostgreSQL driver that no other thread can find: it is not listed
// among Qt's named connections, so it belongs wholly to the object that holds it.
class ServerConnection : public QSqlDatabase
{
public:
    ServerConnection() : QSqlDatabase(QStringLiteral("QPSQL")) {}
};

// Puts the address into the connection; false, with the reason, when a value cannot be
// passed through the driver.
bool ApplyAddress(const ServerAddress& address, QSqlDatabase& db, QString* error);

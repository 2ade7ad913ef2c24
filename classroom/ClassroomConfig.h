#pragma once

#include "classroom/ServerAddress.h"

#include <QString>
#include <QStringList>

// The school's server as this computer knows it: quorvale/classroom.ini in the XDG
// config folders, the whole computer's (/etc/xdg) first, the user's
// ($XDG_CONFIG_HOME, else ~/.config) over it key by key:
//
//   [server]
//   host=db.school.example
//   port=5432
//   dbname=quorvale
//   user=quorvale_pupil
//   password=...
//   sslmode=verify-full
//   sslrootcert=/etc/ssl/certs/school-ca.pem
//   [class]
//   name=三年级二班
//
// Without a host, a database or a class nothing of the classroom runs.
struct ClassroomConfig
{
    QString host;
    QString port;
    QString dbname;
    QString user;
    QString password;
    QString sslmode;
    QString sslrootcert;
    QString className;

    bool configured() const { return !host.isEmpty() && !dbname.isEmpty() && !className.isEmpty(); }
    // The server's address with what the sender needs: a connection attempt and a dead
    // connection given up after seconds, never minutes.
    ServerAddress Address() const;
};

// The files read, the least important first.
QStringList ClassroomConfigPaths();
ClassroomConfig ReadClassroomConfig(const QStringList& paths = ClassroomConfigPaths());

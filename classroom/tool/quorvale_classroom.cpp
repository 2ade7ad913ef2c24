// quorvale-classroom: sets up the school's server and tells what it holds.
//
//   quorvale-classroom setup "CONNINFO" [--pupil-password P] [--teacher-password T]
//   quorvale-classroom status "CONNINFO"
//
// A password given as "-" is read from standard input (one line each, the pupil's
// first); one left out is taken from QUORVALE_PUPIL_PASSWORD or QUORVALE_TEACHER_PASSWORD,
// so it need not be seen on the command line.

#include "classroom/ServerAddress.h"
#include "classroom/ServerSetup.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QTextStream>

#include <cstdio>

namespace {
// Built on first use and shared by every caller. The text is buffered and goes out at the latest
// when the static stream is destroyed at exit, so lines written here and to Err() need not appear
// in the order they were written.
QTextStream& Out()
{
    static QTextStream out(stdout);
    return out;
}

QTextStream& Err()
{
    static QTextStream err(stderr);
    return err;
}

int Usage()
{
    Err() << "用法：\n"
             "  quorvale-classroom setup \"CONNINFO\" [--pupil-password P] [--teacher-password T]\n"
             "  quorvale-classroom status \"CONNINFO\"\n"
             "CONNINFO 是 libpq 的连接字符串，例如 \"host=db.school.example dbname=quorvale "
             "user=postgres sslmode=verify-full\"。\n"
             "密码写成 - 时从标准输入读（每行一个，先学生的）；不写时读环境变量 "
             "QUORVALE_PUPIL_PASSWORD、QUORVALE_TEACHER_PASSWORD。\n";
    Err().flush();
    // 2 means a wrong command line; a command that ran and failed gives 1.
    return 2;
}

// One stream for every line: a second one would miss what the first read ahead.
QString ReadLine()
{
    static QTextStream in(stdin);
    return in.readLine();
}

// Prints the reason itself on either failure, so callers only have to return 1.
bool Open(ServerConnection& db, const QString& conninfo)
{
    ServerAddress address;
    QString error;
    bool ok = ParseConnInfo(conninfo, &address, &error);
    if (ok) {
        // Has to come before ApplyAddress, which carries the address into db. Without a
        // connect_timeout libpq waits without limit, and a server that doesn't answer would hang
        // the tool.
        address.SetDefault(QStringLiteral("connect_timeout"), QStringLiteral("10"));
        ok = ApplyAddress(address, db, &error);
    }
    if (!ok) {
        Err() << error << "\n";
        return false;
    }
    if (!db.open()) {
        Err() << "连不上数据库：" << db.lastError().databaseText().trimmed()
              << db.lastError().driverText().trimmed() << "\n";
        return false;
    }
    return true;
}

// Whether the role logs in to the same server and database with the password.
bool LogsIn(const QString& conninfo, const QString& role, const QString& password)
{
    // Parsed afresh from the administrator's string, then user and password are overwritten: host,
    // database and the other options stay the same, and only the login differs.
    ServerAddress address;
    QString error;
    if (!ParseConnInfo(conninfo, &address, &error))
        return false;
    address.user = role;
    address.password = password;
    address.SetDefault(QStringLiteral("connect_timeout"), QStringLiteral("10"));
    ServerConnection db;
    // False stands for any failure, a server out of reach as well as a refused password, and the
    // reason in error is dropped.
    return ApplyAddress(address, db, &error) && db.open();
}

int Setup(const QString& conninfo, SetupPasswords passwords)
{
    ServerConnection db;
    if (!Open(db, conninfo))
        return 1;
    SetupReport report;
    QString error;
    const bool ok = SetUpServer(db, passwords, &report, &error,
                                [&conninfo](const QString& role, const QString& password) {
                                    return LogsIn(conninfo, role, password);
                                });
    // The message can say that nothing was changed because SetUpServer does all its work in one
    // transaction.
    if (!ok) {
        Err() << "设置没有完成，什么也没有改：" << error << "\n";
        return 1;
    }
    if (report.fromVersion == report.toVersion)
        Out() << "数据库版本：" << report.toVersion << "（已是最新）\n";
    else
        Out() << "数据库版本：" << report.fromVersion << " → " << report.toVersion << "\n";
    for (const QString& role : report.rolesCreated)
        Out() << "新建角色：" << role << "\n";
    for (const QString& role : report.passwordsSet)
        Out() << "设置密码：" << role << "\n";
    // All three are needed: on a current schema a run may still have set the teacher's password,
    // and then the line above has told of it.
    if (report.fromVersion == report.toVersion && report.rolesCreated.isEmpty() &&
        report.passwordsSet.isEmpty())
        Out() << "没有需要改的。\n";
    return 0;
}

int Status(const QString& conninfo)
{
    ServerConnection db;
    if (!Open(db, conninfo))
        return 1;
    QString error;
    const std::optional<ServerStatus> status = ReadServerStatus(db, &error);
    if (!status) {
        Err() << "读不出来：" << error << "\n";
        return 1;
    }
    // The read itself succeeded, so this goes to standard output, yet the exit code is 1: a script
    // gets 0 only from a server that is set up.
    if (status->version == 0) {
        Out() << "这个数据库还没有设置（quorvale-classroom setup）。\n";
        return 1;
    }
    Out() << "数据库版本：" << status->version << "\n";
    Out() << "成绩总数：" << status->handIns << "\n";
    for (const ClassCount& c : status->classes)
        Out() << "班级 " << c.name << "：" << c.handIns << " 份成绩，" << c.pupils
              << " 名学生，最近一份 "
              << c.last.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) << "\n";
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    // Qt's SQL drivers are plugins and need the application object before the first connection.
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() < 2)
        return Usage();
    const QString& command = args[0];
    const QString& conninfo = args[1];
    if (command == QLatin1String("status"))
        return args.size() == 2 ? Status(conninfo) : Usage();
    if (command != QLatin1String("setup"))
        return Usage();
    SetupPasswords passwords;
    // The environment is read first so that an option below replaces it. An unset variable gives
    // an empty string, which keeps the role's password.
    passwords.pupil = qEnvironmentVariable("QUORVALE_PUPIL_PASSWORD");
    passwords.teacher = qEnvironmentVariable("QUORVALE_TEACHER_PASSWORD");
    // Only noted in the loop and read after it, so the pupil's line comes first even for
    // "--teacher-password - --pupil-password -".
    bool pupilFromStdin = false, teacherFromStdin = false;
    // Options come in name and value pairs from index 2. With "setup CONNINFO --pupil-password"
    // size is 3, so i + 1 = 3 finds no value and usage is shown. An option given twice counts as
    // last written.
    for (qsizetype i = 2; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return Usage();
        const bool fromStdin = args[i + 1] == QLatin1String("-");
        if (args[i] == QLatin1String("--pupil-password")) {
            passwords.pupil = args[i + 1];
            pupilFromStdin = fromStdin;
        } else if (args[i] == QLatin1String("--teacher-password")) {
            passwords.teacher = args[i + 1];
            teacherFromStdin = fromStdin;
        } else {
            return Usage();
        }
    }
    // With only the teacher's password given as "-", the first input line is the teacher's. An
    // empty line or the end of input gives an empty password.
    if (pupilFromStdin)
        passwords.pupil = ReadLine();
    if (teacherFromStdin)
        passwords.teacher = ReadLine();
    return Setup(conninfo, passwords);
}

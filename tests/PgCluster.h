#pragma once

// A private PostgreSQL cluster for the classroom's tests: initdb and pg_ctl of Debian's
// postgresql-15 in a temporary folder, on a free port of 127.0.0.1, password logins
// (scram) over TCP so a wrong password is really refused; stopped and removed when the
// object goes. Never the machine's own cluster. The server will not run as root: under
// root the tools run as the postgres account the package made, elsewhere as the user.

#include "classroom/ServerAddress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

// A free TCP port of 127.0.0.1 (free when asked; nothing holds it after).
inline int FreeLocalPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// A server that takes connections and never answers: the kernel completes the handshake
// and queues the connection, nobody reads it. A client waits on it as on a server behind
// a pulled cable, until its own timeout or until this closes.
class SilentListener
{
public:
    SilentListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            ::listen(m_fd, 64) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            m_port = ntohs(addr.sin_port);
    }
    ~SilentListener() { Close(); }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    int port() const { return m_port; }
    // A client is connected and waiting for its answer.
    bool HasWaitingClient() const
    {
        pollfd p{m_fd, POLLIN, 0};
        return m_fd >= 0 && ::poll(&p, 1, 0) == 1;
    }
    // Ends the wait of every client at once: their connections are reset.
    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

class PgCluster
{
public:
    static QString BinDir() { return QStringLiteral("/usr/lib/postgresql/15/bin"); }
    static bool Available()
    {
        return QFileInfo(BinDir() + QStringLiteral("/initdb")).isExecutable() &&
               QFileInfo(BinDir() + QStringLiteral("/pg_ctl")).isExecutable();
    }
    static QString MissingReason()
    {
        return QStringLiteral("PostgreSQL 15 is not installed (%1/initdb): "
                              "./scripts/install-deps.sh test installs postgresql-15")
            .arg(BinDir());
    }
    static QString SuperUser() { return QStringLiteral("postgres"); }
    static QString SuperPassword() { return QStringLiteral("cluster-super-secret"); }

    // Makes the cluster and starts it; ok() tells whether it runs, error() why not.
    PgCluster()
    {
        if (!Available() || !m_dir.isValid()) {
            m_error = Available() ? QStringLiteral("no temporary folder") : MissingReason();
            return;
        }
        m_port = FreeLocalPort();
        const QString pwfile = m_dir.filePath(QStringLiteral("pw"));
        QFile pw(pwfile);
        if (!pw.open(QIODevice::WriteOnly) || pw.write(SuperPassword().toUtf8()) < 0) {
            m_error = QStringLiteral("cannot write %1").arg(pwfile);
            return;
        }
        pw.close();
        if (::geteuid() == 0) {
            const passwd* account = ::getpwnam("postgres");
            if (account == nullptr) {
                m_error = QStringLiteral("running as root, and there is no postgres account");
                return;
            }
            m_runAs = QStringLiteral("postgres");
            for (const QString& path : {m_dir.path(), pwfile})
                if (::chown(QFile::encodeName(path).constData(), account->pw_uid,
                            account->pw_gid) != 0) {
                    m_error = QStringLiteral("cannot give %1 to postgres").arg(path);
                    return;
                }
        }
        if (!Run(QStringLiteral("initdb"),
                 {QStringLiteral("-D"), dataDir(), QStringLiteral("-U"), SuperUser(),
                  QStringLiteral("--pwfile=") + pwfile, QStringLiteral("--auth=scram-sha-256"),
                  QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--no-locale"),
                  QStringLiteral("--no-sync")}))
            return;
        m_ok = Start();
    }
    ~PgCluster()
    {
        if (m_ok || m_started)
            Run(QStringLiteral("pg_ctl"),
                {QStringLiteral("-D"), dataDir(), QStringLiteral("-m"), QStringLiteral("immediate"),
                 QStringLiteral("-w"), QStringLiteral("stop")});
    }
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    bool ok() const { return m_ok; }
    const QString& error() const { return m_error; }
    int port() const { return m_port; }
    QString dataDir() const { return m_dir.filePath(QStringLiteral("data")); }

    // The server is up for nothing but these tests: no waiting for the disk.
    bool Start()
    {
        m_started = Run(QStringLiteral("pg_ctl"),
                        {QStringLiteral("-D"), dataDir(), QStringLiteral("-l"),
                         m_dir.filePath(QStringLiteral("log")), QStringLiteral("-w"),
                         QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"),
                         QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off"
                                        " -c synchronous_commit=off -c full_page_writes=off")
                             .arg(m_port)
                             .arg(m_dir.path()),
                         QStringLiteral("start")});
        return m_started;
    }
    bool Stop()
    {
        m_started = !Run(QStringLiteral("pg_ctl"),
                         {QStringLiteral("-D"), dataDir(), QStringLiteral("-m"),
                          QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
        return !m_started;
    }

    ServerAddress Address(const QString& user = SuperUser(),
                          const QString& password = SuperPassword(),
                          const QString& dbname = QStringLiteral("postgres")) const
    {
        ServerAddress address;
        address.host = QStringLiteral("127.0.0.1");
        address.port = m_port;
        address.dbname = dbname;
        address.user = user;
        address.password = password;
        address.options = {{QStringLiteral("connect_timeout"), QStringLiteral("10")}};
        return address;
    }
    // The same as a libpq string, for the administrator's tool.
    QString ConnInfo(const QString& user = SuperUser(), const QString& password = SuperPassword(),
                     const QString& dbname = QStringLiteral("postgres")) const
    {
        return QStringLiteral("host=127.0.0.1 port=%1 dbname=%2 user=%3 password='%4'"
                              " connect_timeout=10")
            .arg(m_port)
            .arg(dbname, user, password);
    }

    // A connection of the user's, opened; check isOpen().
    ServerConnection Connect(const QString& user = SuperUser(),
                             const QString& password = SuperPassword()) const
    {
        ServerConnection db;
        QString error;
        if (ApplyAddress(Address(user, password), db, &error))
            db.open();
        return db;
    }

    // The log of the server, to show when a test fails.
    QString Log() const
    {
        QFile log(m_dir.filePath(QStringLiteral("log")));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll().right(4000))
                                             : QString();
    }

private:
    bool Run(const QString& tool, const QStringList& args)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        const QString program = BinDir() + QLatin1Char('/') + tool;
        if (m_runAs.isEmpty())
            process.start(program, args);
        else
            process.start(
                QStringLiteral("runuser"),
                QStringList{QStringLiteral("-u"), m_runAs, QStringLiteral("--"), program} + args);
        const bool ran = process.waitForFinished(120000) &&
                         process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        if (!ran)
            m_error = tool + QStringLiteral(" failed: ") +
                      QString::fromLocal8Bit(process.readAll()) + process.errorString();
        return ran;
    }

    QTemporaryDir m_dir;
    QString m_runAs;
    QString m_error;
    int m_port = 0;
    bool m_ok = false;
    bool m_started = false;
};

// A test program's cluster started and its superuser's connection open; empty when so,
// else what went wrong.
inline QString StartCluster(std::unique_ptr<PgCluster>* cluster, ServerConnection* admin)
{
    *cluster = std::make_unique<PgCluster>();
    if (!(*cluster)->ok())
        return (*cluster)->error() + (*cluster)->Log();
    *admin = (*cluster)->Connect();
    return admin->isOpen() ? QString() : admin->lastError().text();
}

#include "classroom/ClassroomConfig.h"

#include "platform/RegularFile.h"
#include "platform/XdgDirectories.h"

#include <QDir>

#include <algorithm>

namespace {
// Larger than any real classroom.ini: anything bigger is not one.
constexpr qint64 kMaxConfigBytes = 64 * 1024;

// One file's keys over what the earlier files gave. A plain INI reader: "[section]",
// "key=value" with blanks trimmed, ';' and '#' lines comments, UTF-8; values are taken
// whole (a password may hold anything but a line end).
void ReadInto(const QString& path, ClassroomConfig* config)
{
    RegularFile file(path, kMaxConfigBytes);
    QByteArray bytes;
    if (file.status() != RegularFile::Status::Open ||
        file.ReadAll(bytes) != RegularFile::Read::Whole)
        return;
    const struct
    {
        const char* section;
        const char* key;
        QString ClassroomConfig::*field;
    } keys[] = {
        {"server", "host", &ClassroomConfig::host},
        {"server", "port", &ClassroomConfig::port},
        {"server", "dbname", &ClassroomConfig::dbname},
        {"server", "user", &ClassroomConfig::user},
        {"server", "password", &ClassroomConfig::password},
        {"server", "sslmode", &ClassroomConfig::sslmode},
        {"server", "sslrootcert", &ClassroomConfig::sslrootcert},
        {"class", "name", &ClassroomConfig::className},
    };
    QString section;
    const QString text = QString::fromUtf8(bytes);
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toString().toLower();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed().toString().toLower();
        for (const auto& k : keys) {
            if (section == QLatin1String(k.section) && key == QLatin1String(k.key))
                config->*k.field = line.mid(equals + 1).trimmed().toString();
        }
    }
}
} // namespace

QStringList ClassroomConfigPaths()
{
    const QString name = QStringLiteral("/quorvale/classroom.ini");
    // XDG_CONFIG_DIRS lists the most important first; relative entries do not count.
    QStringList dirs = qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'));
    dirs.removeIf([](const QString& dir) { return !QDir::isAbsolutePath(dir); });
    if (dirs.isEmpty())
        dirs << QStringLiteral("/etc/xdg");
    std::reverse(dirs.begin(), dirs.end());
    QStringList paths;
    for (const QString& dir : dirs)
        paths << dir + name;
    if (const QString home = XdgConfigHome(); !home.isEmpty())
        paths << home + name;
    return paths;
}

ClassroomConfig ReadClassroomConfig(const QStringList& paths)
{
    ClassroomConfig config;
    for (const QString& path : paths)
        ReadInto(path, &config);
    return config;
}

ServerAddress ClassroomConfig::Address() const
{
    ServerAddress address;
    address.host = host;
    bool ok = false;
    const int number = port.toInt(&ok);
    address.port = ok && number > 0 && number <= 65535 ? number : -1;
    address.dbname = dbname;
    address.user = user;
    address.password = password;
    if (!sslmode.isEmpty())
        address.options.emplace_back(QStringLiteral("sslmode"), sslmode);
    if (!sslrootcert.isEmpty())
        address.options.emplace_back(QStringLiteral("sslrootcert"), sslrootcert);
    address.options.emplace_back(QStringLiteral("application_name"), QStringLiteral("quorvale"));
    address.options.emplace_back(QStringLiteral("connect_timeout"), QStringLiteral("5"));
    // A server gone silent (a pulled cable) is noticed within seconds: probes on an idle
    // connection, and unacknowledged data given up on.
    address.options.emplace_back(QStringLiteral("keepalives"), QStringLiteral("1"));
    address.options.emplace_back(QStringLiteral("keepalives_idle"), QStringLiteral("10"));
    address.options.emplace_back(QStringLiteral("keepalives_interval"), QStringLiteral("5"));
    address.options.emplace_back(QStringLiteral("keepalives_count"), QStringLiteral("3"));
    address.options.emplace_back(QStringLiteral("tcp_user_timeout"), QStringLiteral("10000"));
    return address;
}

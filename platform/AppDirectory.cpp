/*
 * Finds the running program's folder from the kernel's link to the executable and tests whether
 * files can be created there. The real folder is worked out once and kept, while an override in
 * one shared record is looked up on each call and wins over it. File paths and write checks start
 * from the same answer, so they follow the override too.
 */
#include "platform/AppDirectory.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct Override
{
    QString directory;
    FolderAccess access = FolderAccess::AsFound;
};

Override& overridden()
{
    static Override value;
    return value;
}

// The executable's path as the kernel holds it, bytes and all.
QByteArray ExecutablePath()
{
    QByteArray path(256, '\0');
    while (true) {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0)
            break;
        // readlink does not report a cut-off path, so a result that fills the buffer is retried
        // with twice the room: 256 bytes, then 512.
        if (length < path.size()) {
            path.truncate(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
    // Without /proc, Qt's own idea of the path is the best there is.
    if (QCoreApplication::instance() == nullptr)
        return {};
    return QFile::encodeName(QCoreApplication::applicationFilePath());
}

} // namespace

QString DirectoryOfExecutable(const QByteArray& executablePath)
{
    const qsizetype slash = executablePath.lastIndexOf('/');
    if (slash < 0)
        return {};
    // "/app" gives "/" here, not an empty name.
    const QByteArray directory = slash == 0 ? QByteArray("/") : executablePath.left(slash);
    const QString name = QFile::decodeName(directory);
    // Bytes lost in decoding do not survive the round trip, which is how an unnameable folder is
    // noticed.
    if (QFile::encodeName(name) == directory)
        return name;
    const int handle = ::open(directory.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return {};
    return QStringLiteral("/proc/%1/fd/%2").arg(::getpid()).arg(handle);
}

QString AppFilePath(const QString& name)
{
    const QString directory = GetAppDirectory();
    return directory.isEmpty() ? QString() : directory + QLatin1Char('/') + name;
}

QString GetAppDirectory()
{
    if (!overridden().directory.isEmpty())
        return overridden().directory;
    static const QString directory = DirectoryOfExecutable(ExecutablePath());
    return directory;
}

bool FolderAcceptsNewFiles(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    QTemporaryFile probe(folder + QStringLiteral("/.quorvale-probe-XXXXXX"));
    return probe.open(); // removed again when it goes
}

void OverrideAppDirectory(const QString& directory, FolderAccess access)
{
    QString cleaned = directory;
    // "/tmp//" becomes "/tmp", but a lone "/" stays.
    while (cleaned.size() > 1 && cleaned.endsWith(QLatin1Char('/')))
        cleaned.chop(1);
    // Clearing the folder also drops ReadOnly, so it cannot carry over to the real one.
    overridden() = {cleaned, cleaned.isEmpty() ? FolderAccess::AsFound : access};
}

bool AppDirectoryAcceptsNewFiles()
{
    if (overridden().access == FolderAccess::ReadOnly)
        return false;
    return FolderAcceptsNewFiles(GetAppDirectory());
}

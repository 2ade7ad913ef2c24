#pragma once

// Small file helpers shared by the tests that read and write set.ini, and the program
// folder's background pictures.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

inline void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// The file's bytes; empty when it cannot be read.
inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file and folder under a folder, with the files' bytes: equal snapshots
// mean nothing was created, removed or changed.
inline QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // Only regular files are opened: reading a pipe would block.
        entries.insert(path, info.isFile() ? readFile(path)
                                           : QByteArray(info.isDir() ? "<dir>" : "<other>"));
    }
    return entries;
}

// Empty files for every background picture in folder/background: each loads as no
// picture and without a box, so the screens show their plain background.
inline void writeEmptyBackgrounds(const QString& folder)
{
    QDir(folder).mkdir(QStringLiteral("background"));
    const QString names[] = {QStringLiteral("main"), QStringLiteral("0"), QStringLiteral("1"),
                             QStringLiteral("2"),    QStringLiteral("3"), QStringLiteral("4"),
                             QStringLiteral("5"),    QStringLiteral("6"), QStringLiteral("7"),
                             QStringLiteral("8"),    QStringLiteral("9")};
    for (const QString& name : names) {
        QFile file(folder + QStringLiteral("/background/") + name + QStringLiteral(".jpg"));
        file.open(QIODevice::WriteOnly);
    }
}

// While it lives, a file or folder that nobody may change, root included: read-only
// permission bits stop every other user, and root, whom they do not stop, gets the
// immutable flag as well (as chattr +i sets it). locked() says whether that took.
class Unwritable
{
public:
    explicit Unwritable(const QString& path) : m_path(path), m_permissions(QFile::permissions(path))
    {
        QFile::setPermissions(path, m_permissions & ~(QFile::WriteOwner | QFile::WriteUser |
                                                      QFile::WriteGroup | QFile::WriteOther));
        m_immutable = ::geteuid() == 0 && SetImmutable(true);
    }
    ~Unwritable()
    {
        if (m_immutable)
            SetImmutable(false);
        QFile::setPermissions(m_path, m_permissions);
    }
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;

    bool locked() const { return ::geteuid() != 0 || m_immutable; }

private:
    bool SetImmutable(bool on) const
    {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QString m_path;
    QFile::Permissions m_permissions;
    bool m_immutable = false;
};

// What a tool (pdftotext, unzip, ...) prints about a file; empty, after a warning, when it
// fails, so the test's comparison fails too.
inline QString ToolOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning() << program << arguments << process.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

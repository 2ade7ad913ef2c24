#pragma once

#include <QByteArray>
#include <QString>

// The one way this program reads a file whole: only a regular file, judged with stat
// before it is opened, so a FIFO or a device in its place is never opened and cannot
// block; opened without blocking, and checked again once open, so a file swapped
// meanwhile is not read either; never more than a given size.
class RegularFile final
{
public:
    enum class Status
    {
        Open,       // a regular file within the size limit, open for reading
        Missing,    // no such file, or a folder on the way is missing (ENOENT, ENOTDIR)
        Unopenable, // stat or open failed otherwise; error() says why
        Folder,
        NotRegular, // a FIFO, a device or a socket
        TooLarge    // over the size limit
    };

    enum class Read
    {
        Whole,    // to the end of the file
        Failed,   // a read failed, or the file is not open
        TooLarge, // it grew past the size limit while being read
        NoMemory
    };

    // Looks at the file without opening it.
    static Status Examine(const QString& path, qint64 maxSize, int* error = nullptr);

    // Opens the file when Examine finds it fit.
    RegularFile(const QString& path, qint64 maxSize);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    Status status() const { return m_status; }
    int error() const { return m_error; }  // errno of a failed stat or open
    qint64 size() const { return m_size; } // as found when opened

    // Reads from the start to the end, at most the size limit; bytes holds what arrived
    // whatever the outcome.
    Read ReadAll(QByteArray& bytes);

private:
    qint64 m_maxSize;
    int m_fd = -1;
    Status m_status = Status::Unopenable;
    int m_error = 0;
    qint64 m_size = 0;
};

// Whether path (symbolic links followed) names a regular file, without opening it.
bool IsRegularFile(const QString& path);

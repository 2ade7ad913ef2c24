/*
 * Judges a path with stat, opens it only when it is a regular file within the limit, then judges
 * the open descriptor again with fstat, because the path may by then lead to another file. ReadAll
 * reads from that descriptor and holds the limit against the bytes that really arrive. The object
 * owns the descriptor, and m_fd stays -1 unless the status is Open.
 */
#include "platform/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {
RegularFile::Status Judge(const struct stat& info, qint64 maxSize)
{
    if (S_ISDIR(info.st_mode))
        return RegularFile::Status::Folder;
    if (!S_ISREG(info.st_mode))
        return RegularFile::Status::NotRegular;
    if (info.st_size > maxSize)
        return RegularFile::Status::TooLarge;
    return RegularFile::Status::Open;
}

RegularFile::Status Failed(int error)
{
    return error == ENOENT || error == ENOTDIR ? RegularFile::Status::Missing
                                               : RegularFile::Status::Unopenable;
}
} // namespace

RegularFile::Status RegularFile::Examine(const QString& path, qint64 maxSize, int* error)
{
    struct stat info = {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0) {
        // An empty path never reaches stat, which leaves errno unset by this call; it counts as
        // ENOENT and so as Missing.
        const int why = path.isEmpty() ? ENOENT : errno;
        if (error != nullptr)
            *error = why;
        return Failed(why);
    }
    return Judge(info, maxSize);
}

RegularFile::RegularFile(const QString& path, qint64 maxSize) : m_maxSize(maxSize)
{
    m_status = Examine(path, maxSize, &m_error);
    if (m_status != Status::Open)
        return;
    // O_NONBLOCK keeps the open from waiting if a FIFO has taken the file's place since Examine;
    // the fstat below then turns it away.
    m_fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0) {
        m_error = errno;
        m_status = Failed(m_error);
        return;
    }
    // The file may have been swapped or grown since it was looked at.
    struct stat info = {};
    if (::fstat(m_fd, &info) != 0) {
        m_error = errno;
        m_status = Status::Unopenable;
    } else {
        m_status = Judge(info, maxSize);
        m_size = info.st_size;
    }
    if (m_status != Status::Open) {
        ::close(m_fd);
        m_fd = -1;
    }
}

RegularFile::~RegularFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

RegularFile::Read RegularFile::ReadAll(QByteArray& bytes)
{
    bytes.clear();
    if (m_fd < 0)
        return Read::Failed;
    // One byte more than the limit tells a file that has grown past it.
    const qsizetype limit = static_cast<qsizetype>(
        std::min<qint64>(m_maxSize, std::numeric_limits<qsizetype>::max() - 1));
    qsizetype got = 0;
    Read outcome = Read::Whole;
    try {
        bytes.resize(std::min<qsizetype>(static_cast<qsizetype>(m_size), limit) + 1);
        while (true) {
            // A full buffer means more bytes than fstat reported. With a size of 10 and a limit of
            // 100, 11 bytes are allotted; normally 10 arrive and a read of 0 ends the loop. If all
            // 11 fill, the buffer grows to 101, and if that fills too, the result is cut to 100
            // and TooLarge.
            if (got == bytes.size()) {
                if (bytes.size() > limit) {
                    got = limit;
                    outcome = Read::TooLarge;
                    break;
                }
                bytes.resize(limit + 1);
            }
            const ssize_t n =
                ::read(m_fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                outcome = Read::Failed;
                break;
            }
            if (n == 0)
                break;
            got += n;
        }
    } catch (const std::bad_alloc&) {
        bytes.clear();
        return Read::NoMemory;
    }
    bytes.resize(got);
    return outcome;
}

bool IsRegularFile(const QString& path)
{
    // The largest possible limit keeps the size from deciding the answer.
    return RegularFile::Examine(path, std::numeric_limits<qint64>::max()) ==
           RegularFile::Status::Open;
}

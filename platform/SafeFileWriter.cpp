#include "platform/SafeFileWriter.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace {
struct Reason
{
    int code;
    const char16_t* words;
};

// A file-size limit stops a file as a full disk does, and reads so to the user.
constexpr Reason kReasons[] = {
    {ENOSPC, u"磁盘已满"},     {EDQUOT, u"磁盘已满"},        {EFBIG, u"磁盘已满"},
    {EACCES, u"没有写入权限"}, {EPERM, u"没有写入权限"},     {EROFS, u"磁盘是只读的"},
    {ENOENT, u"文件夹不存在"}, {ENOTDIR, u"文件夹不存在"},   {EISDIR, u"已有同名的文件夹"},
    {EIO, u"磁盘读写出错"},    {ENAMETOOLONG, u"文件名太长"}};

// Qt keeps the system's words for a failed call, not its number: the number is found
// by those words; errno, read straight after the call, serves when Qt gave none.
QString ReasonFor(const QString& errorString, int savedErrno)
{
    for (const Reason& reason : kReasons) {
        if (errorString == qt_error_string(reason.code))
            return QString::fromUtf16(reason.words);
    }
    for (const Reason& reason : kReasons) {
        if (savedErrno == reason.code)
            return QString::fromUtf16(reason.words);
    }
    return errorString.isEmpty() ? QStringLiteral("写入出错")
                                 : QStringLiteral("写入出错（%1）").arg(errorString);
}
} // namespace

SafeFileWriter::SafeFileWriter(const QString& path)
    : m_path(path), m_file(path), m_existed(QFileInfo::exists(path))
{
}

SafeFileWriter::~SafeFileWriter() = default; // an uncommitted QSaveFile removes its file

bool SafeFileWriter::open(OpenMode mode)
{
    if (mode & ReadOnly)
        return false;
    errno = 0;
    if (!m_file.open(mode)) {
        Fail();
        return false;
    }
    return QIODevice::open(mode);
}

qint64 SafeFileWriter::readData(char*, qint64)
{
    return -1;
}

qint64 SafeFileWriter::writeData(const char* data, qint64 size)
{
    if (m_failed)
        return -1;
    // The rest of a short write is tried again: it goes on after an interrupted call,
    // or fails and says why.
    for (qint64 done = 0; done < size;) {
        errno = 0;
        const qint64 written = m_file.write(data + done, size - done);
        if (written <= 0) {
            Fail();
            return -1;
        }
        done += written;
    }
    return size;
}

bool SafeFileWriter::commit()
{
    if (!isOpen())
        return false;
    errno = 0;
    // QSaveFile's own commit overlooks a failed flush of its buffer: flushed here first.
    if (!m_failed && !m_file.flush()) {
        // A flush cut short has no words yet; the next try has them.
        errno = 0;
        m_file.flush();
        Fail();
    }
    errno = 0;
    // After a failure this only removes the temporary file.
    if (!m_file.commit())
        Fail();
    QIODevice::close();
    return !m_failed;
}

void SafeFileWriter::cancel(const QString& reason)
{
    if (m_failed)
        return;
    m_failed = true;
    m_reason = reason;
    m_file.cancelWriting();
}

void SafeFileWriter::Fail()
{
    if (m_failed)
        return;
    const int savedErrno = errno;
    m_failed = true;
    m_reason = ReasonFor(m_file.errorString(), savedErrno);
    m_file.cancelWriting();
}

QString SafeFileWriter::failureText() const
{
    QString text =
        QStringLiteral("无法保存文件“%1”：%2。").arg(QDir::toNativeSeparators(m_path), m_reason);
    if (m_existed)
        text += QStringLiteral("\n原来的文件没有改动。");
    return text;
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* failureText)
{
    SafeFileWriter file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    if (file.commit())
        return true;
    if (failureText != nullptr)
        *failureText = file.failureText();
    return false;
}

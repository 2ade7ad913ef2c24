#pragma once

#include <QIODevice>
#include <QSaveFile>
#include <QString>

// Writes a file whole or not at all. The bytes go to a temporary file beside it, which
// takes the file's place only when every write, the flush and the rename succeeded; on
// any failure the earlier file stays as it was and the temporary one is removed.
//
// Qt's file device takes a write that the disk cut short (a full disk, a file-size
// limit) as a success with fewer bytes, and QPdfWriter never looks at the count: here a
// short write is a failure, so a device handed to a writer cannot lie about it.
class SafeFileWriter final : public QIODevice
{
public:
    explicit SafeFileWriter(const QString& path);
    ~SafeFileWriter() override;
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Only writing: false when the temporary file cannot be made.
    bool open(OpenMode mode) override;
    // Puts the file in place; false when anything since open() failed, or this does.
    bool commit();
    // Gives up: commit() will fail, for this reason (words for the user).
    void cancel(const QString& reason);

    bool failed() const { return m_failed; }
    const QString& path() const { return m_path; }
    // Why it failed, in words for the user: "磁盘已满", "没有写入权限", ...
    const QString& reason() const { return m_reason; }
    // The sentence for a box: the file, the reason, and that an earlier file is kept.
    QString failureText() const;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void Fail();

    QString m_path;
    QSaveFile m_file;
    bool m_existed = false;
    bool m_failed = false;
    QString m_reason;
};

// The bytes as the whole file. On failure *failureText (when given) receives the
// writer's failureText().
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* failureText);

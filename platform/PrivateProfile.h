#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// INI files with the behaviour of the Windows private-profile service:
// - section and key names match regardless of letter case; blanks around names
//   and values are ignored; a value wrapped in one matching pair of quotes
//   ('...' or "...") loses them;
// - the first of duplicated sections or keys wins;
// - a missing file, section or key yields the default;
// - values longer than 99 characters arrive cut to 99;
// - a write replaces the value where it stands, or appends the key to the end of
//   its section, or appends the section to the end of the file, keeping every
//   other line as it was. The file is replaced atomically (temporary file in the
//   same folder, then rename), so it is never left torn or empty.
// Files are read as Windows writes them: bytes in the ANSI code page (or UTF-8), or
// UTF-16 with a byte-order mark; lines end in CR LF, LF or a lone CR. A save keeps
// the file's encoding and line ends. Names and values are bytes; from a UTF-16 file
// they come as UTF-8. This program only ever uses ASCII names and decimal values.
//
// Only regular files of at most kMaxFileSize bytes are read: anything else (a pipe,
// a device, a huge file) counts as unreadable, reads as empty and is never replaced.
// Nor is a file ever written larger than that.
class CPrivateProfile final
{
public:
    static constexpr qint64 kMaxFileSize = 1024 * 1024;

    enum class State
    {
        Missing,   // no such file: empty, and a save creates it
        Read,      // read whole
        Unreadable // not a regular file, too large, or failed to read: empty
    };

    // Reads and parses the whole file once; lookups afterwards touch no file.
    State Load(const QString& path);
    bool modified() const { return m_modified; }

    QByteArray GetString(const QByteArray& section, const QByteArray& key,
                         const QByteArray& defaultValue) const;

    // Changes the text in memory. False, and nothing changed, for a name or value that
    // would read back as other lines or other names.
    bool SetString(const QByteArray& section, const QByteArray& key, const QByteArray& value);

    // The size in bytes of the file a save would write.
    qint64 SavedSize() const { return Encoded().size(); }

    // Replaces the file at path with the text, in the encoding it was read with. False
    // when that failed, the existing file may not be replaced, or the text has grown
    // past kMaxFileSize (a file that would no longer be read); it is then unchanged.
    bool Save(const QString& path) const;

private:
    enum class Encoding
    {
        Bytes, // ANSI or UTF-8: one character per byte, kept as it is
        Utf16LittleEndian,
        Utf16BigEndian
    };

    enum class LineKind
    {
        Section,
        Key,
        Other // neither blank, comment, section nor key; still a line of its section
    };

    // A line that is not blank and not a comment. Offsets index m_text.
    struct Entry
    {
        LineKind kind;
        qsizetype lineStart;
        qsizetype contentEnd; // where the line's terminator begins
        qsizetype lineEnd;    // just past the terminator
        qsizetype nameStart;
        qsizetype nameLength;
        qsizetype valueStart;
        qsizetype valueLength;
    };

    // Where a key stands: the entry of its first section, of the key inside it, and of
    // the last line of that section after which a new key goes; -1 when absent.
    struct KeyPosition
    {
        qsizetype section = -1;
        qsizetype key = -1;
        qsizetype lastLine = -1;
    };

    void Parse();
    KeyPosition Find(QStringView section, QStringView key) const;
    QStringView Name(const Entry& entry) const;
    QStringView Value(const Entry& entry) const;
    QString FromCaller(const QByteArray& bytes) const;
    QByteArray ToCaller(QStringView text) const;
    QByteArray Encoded() const;
    QString NewLine() const;
    void InsertLineAfter(const Entry& entry, const QString& line);

    State m_state = State::Missing;
    Encoding m_encoding = Encoding::Bytes;
    QString m_text;       // the file without its UTF-16 byte-order mark
    QByteArray m_oddByte; // a UTF-16 file of odd length keeps its last byte
    QList<Entry> m_entries;
    bool m_modified = false;
};

QByteArray GetPrivateProfileString(const QByteArray& section, const QByteArray& key,
                                   const QByteArray& defaultValue, const QString& path);

// Returns false when the file could not be written; the old file is then unchanged.
bool WritePrivateProfileString(const QByteArray& section, const QByteArray& key,
                               const QByteArray& value, const QString& path);

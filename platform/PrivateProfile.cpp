#include "PrivateProfile.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

namespace {

// The caller's buffer holds 100 characters including the terminating zero.
constexpr qsizetype MaxValueLength = 99;

// Each line keeps its own terminator ("\n", "\r\n" or none on the last line), so
// joining the lines gives back the file byte for byte.
using Lines = QList<QByteArray>;

enum class LineKind
{
    Blank,
    Comment,
    Section,
    Key,
    Other
};

struct ParsedLine
{
    LineKind kind = LineKind::Blank;
    QByteArray name;  // section or key name, blanks trimmed
    QByteArray value; // key value, blanks trimmed, quotes still on
};

// Where a key stands in a file: the first section of that name and, inside it,
// the first line of that key and the last entry after which a new key goes.
struct KeyPosition
{
    qsizetype sectionLine = -1;
    qsizetype keyLine = -1;
    qsizetype lastEntryLine = -1;
};

// Windows matches names without regard to case, but only for ASCII letters:
// the bytes of double-byte characters must not be folded.
char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

Lines splitLines(const QByteArray& content)
{
    Lines lines;
    qsizetype start = 0;
    while (start < content.size()) {
        const qsizetype newline = content.indexOf('\n', start);
        const qsizetype end = newline < 0 ? content.size() : newline + 1;
        lines.append(content.mid(start, end - start));
        start = end;
    }
    return lines;
}

QByteArray lineTerminator(const QByteArray& line)
{
    if (line.endsWith("\r\n"))
        return QByteArrayLiteral("\r\n");
    return line.endsWith('\n') ? QByteArrayLiteral("\n") : QByteArray();
}

ParsedLine parseLine(QByteArray line, bool firstLine)
{
    // A file saved by an editor that marks UTF-8 still has its first section.
    if (firstLine && line.startsWith("\xEF\xBB\xBF"))
        line.remove(0, 3);
    const QByteArray text = line.trimmed();
    if (text.isEmpty())
        return {};
    if (text.startsWith(';'))
        return {LineKind::Comment, {}, {}};
    if (text.startsWith('[')) {
        const qsizetype close = text.indexOf(']');
        if (close < 0)
            return {LineKind::Other, {}, {}};
        return {LineKind::Section, text.mid(1, close - 1).trimmed(), {}};
    }
    const qsizetype equals = text.indexOf('=');
    if (equals < 0)
        return {LineKind::Other, {}, {}};
    return {LineKind::Key, text.left(equals).trimmed(), text.mid(equals + 1).trimmed()};
}

QByteArray unquoted(const QByteArray& value)
{
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
    return quoted ? value.mid(1, value.size() - 2) : value;
}

KeyPosition findKey(const Lines& lines, const QByteArray& section, const QByteArray& key)
{
    KeyPosition position;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ParsedLine line = parseLine(lines[i], i == 0);
        if (line.kind == LineKind::Section) {
            // Only the first section of a name counts; a later duplicate is never read.
            if (position.sectionLine >= 0)
                break;
            if (sameName(line.name, section))
                position.sectionLine = position.lastEntryLine = i;
            continue;
        }
        if (position.sectionLine < 0)
            continue;
        if (line.kind == LineKind::Key || line.kind == LineKind::Other)
            position.lastEntryLine = i;
        if (line.kind == LineKind::Key && position.keyLine < 0 && sameName(line.name, key))
            position.keyLine = i;
    }
    return position;
}

// A name or value that would read back as different lines or names is refused
// rather than written into the file.
bool writable(const QByteArray& section, const QByteArray& key, const QByteArray& value)
{
    const auto breaksLine = [](const QByteArray& text) {
        return text.contains('\n') || text.contains('\r');
    };
    return !section.isEmpty() && !key.isEmpty() && !breaksLine(section) && !breaksLine(key) &&
           !breaksLine(value) && !section.contains(']') && !key.contains('=') &&
           !key.startsWith('[') && !key.startsWith(';');
}

// New lines follow the file's own convention, judged by its first line.
QByteArray newLineFor(const Lines& lines)
{
    if (!lines.isEmpty() && lines.front().endsWith("\r\n"))
        return QByteArrayLiteral("\r\n");
    return QByteArrayLiteral("\n");
}

void insertLine(Lines& lines, qsizetype at, const QByteArray& text, const QByteArray& newLine)
{
    if (at > 0 && lineTerminator(lines[at - 1]).isEmpty())
        lines[at - 1] += newLine;
    lines.insert(at, text + newLine);
}

bool readFile(const QString& path, QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    content = file.readAll();
    return file.error() == QFileDevice::NoError;
}

// QSaveFile writes a temporary file beside the target and renames it over the
// target only once everything is on disk; on any failure the target is untouched.
bool replaceFile(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    // write() only fills Qt's buffer, and commit() renames even when emptying that
    // buffer failed (a full disk): flush first and give up on failure. An uncommitted
    // QSaveFile removes its temporary file when it goes.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() &&
           file.flush() && file.commit();
}

} // namespace

QByteArray GetPrivateProfileString(const QByteArray& section, const QByteArray& key,
                                   const QByteArray& defaultValue, const QString& path)
{
    // Windows drops the default's trailing blanks as well.
    QByteArray result = defaultValue;
    while (result.endsWith(' ') || result.endsWith('\t'))
        result.chop(1);

    const QByteArray sectionName = section.trimmed();
    const QByteArray keyName = key.trimmed();
    QByteArray content;
    if (!sectionName.isEmpty() && !keyName.isEmpty() && readFile(path, content)) {
        const Lines lines = splitLines(content);
        const KeyPosition position = findKey(lines, sectionName, keyName);
        if (position.keyLine >= 0)
            result = unquoted(parseLine(lines[position.keyLine], position.keyLine == 0).value);
    }
    return result.left(MaxValueLength);
}

bool WritePrivateProfileString(const QByteArray& section, const QByteArray& key,
                               const QByteArray& value, const QString& path)
{
    const QByteArray sectionName = section.trimmed();
    const QByteArray keyName = key.trimmed();
    if (!writable(sectionName, keyName, value))
        return false;

    QByteArray content;
    const QFileInfo info(path);
    if (info.exists() && (!info.isFile() || !info.isWritable() || !readFile(path, content)))
        return false;

    Lines lines = splitLines(content);
    const QByteArray newLine = newLineFor(lines);
    const KeyPosition position = findKey(lines, sectionName, keyName);
    if (position.keyLine >= 0) {
        const ParsedLine line = parseLine(lines[position.keyLine], position.keyLine == 0);
        if (unquoted(line.value) == value)
            return true; // nothing to change; the file is left as it is
        lines[position.keyLine] = line.name + '=' + value + lineTerminator(lines[position.keyLine]);
    } else if (position.sectionLine >= 0) {
        insertLine(lines, position.lastEntryLine + 1, keyName + '=' + value, newLine);
    } else {
        insertLine(lines, lines.size(), '[' + sectionName + ']', newLine);
        insertLine(lines, lines.size(), keyName + '=' + value, newLine);
    }
    return replaceFile(path, lines.join());
}

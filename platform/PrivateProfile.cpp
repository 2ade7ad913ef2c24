#include "platform/PrivateProfile.h"

#include "platform/SafeFileWriter.h"

#include "platform/RegularFile.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// The caller's buffer holds 100 characters including the terminating zero.
constexpr qsizetype MaxValueLength = 99;

// The C locale's blanks only: in a file of ANSI bytes, read one character per byte,
// bytes such as 0xA0 are halves of double-byte characters, not spaces.
bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

QStringView trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

QByteArray trimmed(const QByteArray& text)
{
    return text.trimmed(); // QByteArray trims exactly the C locale's blanks
}

// Windows matches names without regard to case, but only for ASCII letters: the
// bytes of double-byte characters must not be folded.
char16_t asciiLower(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'A' && u <= u'Z' ? static_cast<char16_t>(u - u'A' + u'a') : u;
}

bool sameName(QStringView a, QStringView b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](QChar x, QChar y) {
               return asciiLower(x) == asciiLower(y);
           });
}

QStringView unquoted(QStringView value)
{
    const bool quoted = value.size() >= 2 &&
                        (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
                        value.back() == value.front();
    return quoted ? value.mid(1, value.size() - 2) : value;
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

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

using State = CPrivateProfile::State;

State StateOf(RegularFile::Status status)
{
    switch (status) {
    case RegularFile::Status::Open:
        return State::Read;
    case RegularFile::Status::Missing:
        return State::Missing;
    default:
        return State::Unreadable;
    }
}

State readFile(const QString& path, QByteArray& content)
{
    RegularFile file(path, CPrivateProfile::kMaxFileSize);
    if (file.status() != RegularFile::Status::Open)
        return StateOf(file.status());
    return file.ReadAll(content) == RegularFile::Read::Whole ? State::Read : State::Unreadable;
}

} // namespace

CPrivateProfile::State CPrivateProfile::Load(const QString& path)
{
    m_text.clear();
    m_oddByte.clear();
    m_encoding = Encoding::Bytes;
    m_modified = false;

    QByteArray content;
    m_state = readFile(path, content);
    if (m_state != State::Read)
        content.clear();

    // Notepad's "Unicode" is UTF-16 with a byte-order mark. Its code units are copied
    // as they are, so a save gives back every untouched byte.
    const bool little = content.startsWith("\xFF\xFE");
    if (little || content.startsWith("\xFE\xFF")) {
        m_encoding = little ? Encoding::Utf16LittleEndian : Encoding::Utf16BigEndian;
        const qsizetype units = (content.size() - 2) / 2;
        m_text.resize(units);
        for (qsizetype i = 0; i < units; ++i) {
            const auto first = static_cast<unsigned char>(content[2 + 2 * i]);
            const auto second = static_cast<unsigned char>(content[3 + 2 * i]);
            m_text[i] = little ? QChar(first | second << 8) : QChar(first << 8 | second);
        }
        if (content.size() % 2 != 0)
            m_oddByte = content.right(1);
    } else {
        m_text = QString::fromLatin1(content);
    }
    Parse();
    return m_state;
}

void CPrivateProfile::Parse()
{
    m_entries.clear();
    const QStringView text(m_text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype contentEnd = start;
        while (contentEnd < text.size() && !isLineEnd(text[contentEnd]))
            ++contentEnd;
        qsizetype lineEnd = contentEnd;
        if (lineEnd < text.size()) {
            const bool crlf = text[lineEnd] == QLatin1Char('\r') && lineEnd + 1 < text.size() &&
                              text[lineEnd + 1] == QLatin1Char('\n');
            lineEnd += crlf ? 2 : 1;
        }

        QStringView line = text.mid(start, contentEnd - start);
        // A file saved by an editor that marks UTF-8 still has its first section.
        if (start == 0 && m_encoding == Encoding::Bytes && line.startsWith(u"\u00EF\u00BB\u00BF"))
            line = line.mid(3);
        const QStringView content = trimmed(line);
        if (content.isEmpty() || content.startsWith(QLatin1Char(';'))) {
            start = lineEnd; // blank lines and comments belong to no section
            continue;
        }
        const qsizetype offset = content.data() - text.data();
        Entry entry{LineKind::Other, start, contentEnd, lineEnd, offset, 0, offset, 0};
        const auto setName = [&](qsizetype from, qsizetype length) {
            const QStringView name = trimmed(content.mid(from, length));
            entry.nameStart = name.data() - text.data();
            entry.nameLength = name.size();
        };
        if (content.startsWith(QLatin1Char('['))) {
            const qsizetype close = content.indexOf(QLatin1Char(']'));
            if (close >= 0) {
                entry.kind = LineKind::Section;
                setName(1, close - 1);
            }
        } else if (const qsizetype equals = content.indexOf(QLatin1Char('=')); equals >= 0) {
            entry.kind = LineKind::Key;
            setName(0, equals);
            const QStringView value = trimmed(content.mid(equals + 1));
            entry.valueStart = value.data() - text.data();
            entry.valueLength = value.size();
        }
        // Of a run of other lines only the last matters: a new key goes after it.
        if (entry.kind == LineKind::Other && !m_entries.isEmpty() &&
            m_entries.back().kind == LineKind::Other)
            m_entries.back() = entry;
        else
            m_entries.append(entry);
        start = lineEnd;
    }
}

QStringView CPrivateProfile::Name(const Entry& entry) const
{
    return QStringView(m_text).mid(entry.nameStart, entry.nameLength);
}

QStringView CPrivateProfile::Value(const Entry& entry) const
{
    return QStringView(m_text).mid(entry.valueStart, entry.valueLength);
}

CPrivateProfile::KeyPosition CPrivateProfile::Find(QStringView section, QStringView key) const
{
    KeyPosition position;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries[i];
        if (entry.kind == LineKind::Section) {
            // Only the first section of a name counts; a later duplicate is never read.
            if (position.section >= 0)
                break;
            if (sameName(Name(entry), section))
                position.section = position.lastLine = i;
            continue;
        }
        if (position.section < 0)
            continue;
        position.lastLine = i;
        if (entry.kind == LineKind::Key && position.key < 0 && sameName(Name(entry), key))
            position.key = i;
    }
    return position;
}

QString CPrivateProfile::FromCaller(const QByteArray& bytes) const
{
    return m_encoding == Encoding::Bytes ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
}

QByteArray CPrivateProfile::ToCaller(QStringView text) const
{
    return m_encoding == Encoding::Bytes ? text.toLatin1() : text.toUtf8();
}

QByteArray CPrivateProfile::Encoded() const
{
    if (m_encoding == Encoding::Bytes)
        return m_text.toLatin1(); // every character came from one byte or from Latin-1
    const bool little = m_encoding == Encoding::Utf16LittleEndian;
    QByteArray bytes;
    bytes.reserve(2 + 2 * m_text.size() + m_oddByte.size());
    bytes.append(little ? "\xFF\xFE" : "\xFE\xFF", 2);
    for (const QChar c : m_text) {
        const auto low = static_cast<char>(c.unicode() & 0xFF);
        const auto high = static_cast<char>(c.unicode() >> 8);
        bytes.append(little ? low : high).append(little ? high : low);
    }
    return bytes + m_oddByte;
}

// New lines follow the file's own convention, judged by its first line end.
QString CPrivateProfile::NewLine() const
{
    const qsizetype end = std::find_if(m_text.cbegin(), m_text.cend(), isLineEnd) - m_text.cbegin();
    if (end == m_text.size())
        return m_encoding == Encoding::Bytes ? QStringLiteral("\n") : QStringLiteral("\r\n");
    if (m_text[end] == QLatin1Char('\n'))
        return QStringLiteral("\n");
    return end + 1 < m_text.size() && m_text[end + 1] == QLatin1Char('\n') ? QStringLiteral("\r\n")
                                                                           : QStringLiteral("\r");
}

void CPrivateProfile::InsertLineAfter(const Entry& entry, const QString& line)
{
    const QString newLine = NewLine();
    qsizetype at = entry.lineEnd;
    if (entry.lineEnd == entry.contentEnd) { // the unterminated last line is ended first
        m_text.insert(at, newLine);
        at += newLine.size();
    }
    m_text.insert(at, line + newLine);
}

QByteArray CPrivateProfile::GetString(const QByteArray& section, const QByteArray& key,
                                      const QByteArray& defaultValue) const
{
    // Windows drops the default's trailing blanks as well.
    QByteArray result = defaultValue;
    while (result.endsWith(' ') || result.endsWith('\t'))
        result.chop(1);

    const QByteArray sectionName = trimmed(section);
    const QByteArray keyName = trimmed(key);
    if (!sectionName.isEmpty() && !keyName.isEmpty()) {
        const KeyPosition position = Find(FromCaller(sectionName), FromCaller(keyName));
        if (position.key >= 0)
            result = ToCaller(unquoted(Value(m_entries[position.key])));
    }
    return result.left(MaxValueLength);
}

bool CPrivateProfile::SetString(const QByteArray& section, const QByteArray& key,
                                const QByteArray& value)
{
    const QByteArray sectionName = trimmed(section);
    const QByteArray keyName = trimmed(key);
    if (!writable(sectionName, keyName, value))
        return false;

    const QString sectionText = FromCaller(sectionName);
    const QString keyText = FromCaller(keyName);
    const QString valueText = FromCaller(value);
    const KeyPosition position = Find(sectionText, keyText);
    if (position.key >= 0) {
        const Entry entry = m_entries[position.key];
        if (unquoted(Value(entry)) == valueText)
            return true; // nothing to change
        const QString line = Name(entry).toString() + QLatin1Char('=') + valueText;
        m_text.replace(entry.lineStart, entry.contentEnd - entry.lineStart, line);
    } else if (position.section >= 0) {
        InsertLineAfter(m_entries[position.lastLine], keyText + QLatin1Char('=') + valueText);
    } else {
        const QString newLine = NewLine();
        if (!m_text.isEmpty() && !isLineEnd(m_text.back()))
            m_text += newLine;
        m_text += QLatin1Char('[') + sectionText + QLatin1Char(']') + newLine + keyText +
                  QLatin1Char('=') + valueText + newLine;
    }
    m_modified = true;
    Parse();
    return true;
}

bool CPrivateProfile::Save(const QString& path) const
{
    if (m_state == State::Unreadable)
        return false;
    // Whatever stands at the path now must itself be a file this service could have
    // read: a pipe, a device or a huge file is never replaced.
    const State target = StateOf(RegularFile::Examine(path, kMaxFileSize));
    if (target == State::Unreadable || (target == State::Read && !QFileInfo(path).isWritable()))
        return false;
    const QByteArray content = Encoded();
    if (content.size() > kMaxFileSize)
        return false; // it would be refused at the next reading, and every save after
    return WriteWholeFile(path, content, nullptr);
}

QByteArray GetPrivateProfileString(const QByteArray& section, const QByteArray& key,
                                   const QByteArray& defaultValue, const QString& path)
{
    CPrivateProfile profile;
    profile.Load(path);
    return profile.GetString(section, key, defaultValue);
}

bool WritePrivateProfileString(const QByteArray& section, const QByteArray& key,
                               const QByteArray& value, const QString& path)
{
    CPrivateProfile profile;
    if (profile.Load(path) == CPrivateProfile::State::Unreadable ||
        !profile.SetString(section, key, value))
        return false;
    return !profile.modified() || profile.Save(path);
}

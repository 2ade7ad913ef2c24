/*
 * Checks, with QtTest, how INI-style settings files are read and changed through
 * GetPrivateProfileString, WritePrivateProfileString and a CPrivateProfile object. Most tests are
 * table-driven: a data slot fills rows with file content and the expected result, and the matching
 * test slot runs once per row on a set.ini path in a fresh temporary directory. Writes that
 * succeed are compared byte for byte with the expected file, while writes that must fail are
 * checked by comparing a snapshot of the directory from before the call with one from after it.
 * The last test uses the object directly and pins the order Load, GetString or SetString, then
 * Save.
 */
#include "TestFiles.h"
#include "platform/PrivateProfile.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray NoFile; // a null "content" stands for a file that does not exist

// Text as Notepad saves it in "Unicode": UTF-16 with a byte-order mark.
QByteArray utf16(const QString& text, bool littleEndian)
{
    // The mark is U+FEFF stored in the chosen byte order, which is how a reader tells the two
    // orders apart.
    QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    // Goes by UTF-16 code units, so a character outside the basic plane would come out as its two
    // surrogates, as UTF-16 requires. For example, 'A' (0x0041) becomes 41 00 in little-endian
    // order and 00 41 in big-endian order.
    for (const QChar c : text) {
        const char low = static_cast<char>(c.unicode() & 0xFF);
        const char high = static_cast<char>(c.unicode() >> 8);
        bytes.append(littleEndian ? low : high).append(littleEndian ? high : low);
    }
    return bytes;
}

// What stands where set.ini is looked for.
enum class Entry
{
    File, // a regular file with the row's content
    Fifo,
    LinkToDevZero,
    Directory
};

// The ways in which failedWrite() makes a write impossible. DiskFull is simulated with a limit on
// file size, so no real disk has to be filled.
enum class Failure
{
    ReadOnlyFolder,
    ReadOnlyFile,
    ParentIsAFile,
    MissingFolder,
    DiskFull
};

} // namespace

// Makes the enums usable as column types in addColumn and QFETCH. The macro specializes a Qt
// template and so has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Failure)
Q_DECLARE_METATYPE(Entry)

class TestPrivateProfile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest pairs the slots by name: X_data() runs first to fill the table, then X() runs once
    // for each row. A renamed test must have its data slot renamed with it, or QFETCH finds no
    // columns.
    void read_data();
    void read();
    void defaultValue_data();
    void defaultValue();
    void write_data();
    void write();
    void refusedWrite_data();
    void refusedWrite();
    void failedWrite_data();
    void failedWrite();
    void strangeFiles_data();
    void strangeFiles();
    void profileReadOnceServesEveryKey();
};

void TestPrivateProfile::read_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("expected");

    // Exactly the longest value that comes back whole; the two length rows below sit on either
    // side of this limit.
    const QByteArray ninetyNine(99, 'x');
    QTest::newRow("missing file") << NoFile << QByteArray("A") << QByteArray("k")
                                  << QByteArray("def");
    QTest::newRow("empty file") << QByteArray() << QByteArray("A") << QByteArray("k")
                                << QByteArray("def");
    QTest::newRow("missing section")
        << QByteArray("[B]\nk=1\n") << QByteArray("A") << QByteArray("k") << QByteArray("def");
    QTest::newRow("missing key") << QByteArray("[A]\nj=1\n") << QByteArray("A") << QByteArray("k")
                                 << QByteArray("def");
    QTest::newRow("plain") << QByteArray("[A]\nk=5\n") << QByteArray("A") << QByteArray("k")
                           << QByteArray("5");
    QTest::newRow("names in other case")
        << QByteArray("[PICSET]\nAutoSet=5\n") << QByteArray("picset") << QByteArray("autoset")
        << QByteArray("5");
    // In Latin-1 these two bytes are the upper and lower case of one letter. Names match without
    // regard to case for ASCII letters only, because in other encodings such a byte can be part of
    // a different character.
    QTest::newRow("non-ASCII bytes not folded") << QByteArray("[A]\n\xC1=5\n") << QByteArray("A")
                                                << QByteArray("\xE1") << QByteArray("def");
    // Blanks are trimmed at both ends of section names, keys and values, but a blank inside a
    // value stays: "  5 x \t" reads as "5 x".
    QTest::newRow("blanks around names and values")
        << QByteArray("  [ A ]\t\n\t k \t=  5 x \t\n") << QByteArray("A") << QByteArray("k")
        << QByteArray("5 x");
    QTest::newRow("blanks around the asked names")
        << QByteArray("[A]\nk=5\n") << QByteArray(" A ") << QByteArray("\tk ") << QByteArray("5");
    QTest::newRow("empty value is not the default")
        << QByteArray("[A]\nk=\n") << QByteArray("A") << QByteArray("k") << QByteArray("");
    // Trimming comes before the quotes are removed, so blanks inside the quotes survive. Quoting
    // is thus the way to store a value with outer blanks.
    QTest::newRow("double quotes removed") << QByteArray("[A]\nk=\" 5 \"\n") << QByteArray("A")
                                           << QByteArray("k") << QByteArray(" 5 ");
    QTest::newRow("single quotes removed")
        << QByteArray("[A]\nk='5'\n") << QByteArray("A") << QByteArray("k") << QByteArray("5");
    // The value ""5"" loses its outermost pair and reads as "5" with one pair still around it;
    // removal is not repeated.
    QTest::newRow("one pair of quotes removed")
        << QByteArray("[A]\nk=\"\"5\"\"\n") << QByteArray("A") << QByteArray("k")
        << QByteArray("\"5\"");
    QTest::newRow("unmatched quotes kept")
        << QByteArray("[A]\nk=\"5'\n") << QByteArray("A") << QByteArray("k") << QByteArray("\"5'");
    // A single quote character is both the first and the last character of the value. It must not
    // count as a pair, so removing quotes needs a length of at least two.
    QTest::newRow("lone quote kept")
        << QByteArray("[A]\nk=\"\n") << QByteArray("A") << QByteArray("k") << QByteArray("\"");
    // The line is split at its first equals sign, so later ones belong to the value.
    QTest::newRow("equals sign in value")
        << QByteArray("[A]\nk=a=b\n") << QByteArray("A") << QByteArray("k") << QByteArray("a=b");
    QTest::newRow("99 characters kept") << QByteArray("[A]\nk=" + ninetyNine + "\n")
                                        << QByteArray("A") << QByteArray("k") << ninetyNine;
    // 99 characters and "yz" make 101, and the last two are dropped without an error.
    QTest::newRow("longer value cut to 99") << QByteArray("[A]\nk=" + ninetyNine + "yz\n")
                                            << QByteArray("A") << QByteArray("k") << ninetyNine;
    QTest::newRow("first duplicate key wins")
        << QByteArray("[A]\nk=1\nK=2\n") << QByteArray("A") << QByteArray("k") << QByteArray("1");
    QTest::newRow("first duplicate section wins")
        << QByteArray("[A]\nk=1\n[B]\n[a]\nk=2\n") << QByteArray("A") << QByteArray("k")
        << QByteArray("1");
    // The search ends with the first section of that name, even when the key is missing there.
    // Sections of the same name are not merged, and write() relies on the same rule.
    QTest::newRow("later duplicate section not read")
        << QByteArray("[A]\nj=1\n[a]\nk=2\n") << QByteArray("A") << QByteArray("k")
        << QByteArray("def");
    QTest::newRow("same key in another section")
        << QByteArray("[A]\nk=1\n[B]\nk=2\n") << QByteArray("B") << QByteArray("k")
        << QByteArray("2");
    QTest::newRow("key before any section")
        << QByteArray("k=1\n[A]\n") << QByteArray("A") << QByteArray("k") << QByteArray("def");
    // The key is asked for by its full text ";k", so this row would fail if comment lines were
    // parsed as ordinary keys.
    QTest::newRow("comment is not a key")
        << QByteArray("[A]\n;k=1\n") << QByteArray("A") << QByteArray(";k") << QByteArray("def");
    QTest::newRow("CRLF line endings")
        << QByteArray("[A]\r\nk=5\r\n") << QByteArray("A") << QByteArray("k") << QByteArray("5");
    QTest::newRow("no newline at the end")
        << QByteArray("[A]\nk=5") << QByteArray("A") << QByteArray("k") << QByteArray("5");
    // If the mark were not skipped, the first line would not begin with a bracket and the section
    // would be lost.
    QTest::newRow("UTF-8 mark before the first section")
        << QByteArray("\xEF\xBB\xBF[A]\nk=5\n") << QByteArray("A") << QByteArray("k")
        << QByteArray("5");
}

void TestPrivateProfile::read()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("set.ini"));
    if (!content.isNull())
        writeFile(path, content);

    // No row stores the text "def", so getting it back proves that the key was not found. That
    // keeps a missing key apart from a key with an empty value.
    QCOMPARE(GetPrivateProfileString(section, key, QByteArrayLiteral("def"), path), expected);
    QCOMPARE(QFile::exists(path), !content.isNull()); // a read creates nothing
}

void TestPrivateProfile::defaultValue_data()
{
    QTest::addColumn<QByteArray>("defaultValue");
    QTest::addColumn<QByteArray>("expected");

    // The default is returned through rules of its own: leading blanks stay, trailing blanks go,
    // and the limit of 99 characters applies as it does to stored values.
    QTest::newRow("as given") << QByteArray(" d e") << QByteArray(" d e");
    QTest::newRow("trailing blanks dropped") << QByteArray("de \t ") << QByteArray("de");
    QTest::newRow("cut to 99") << QByteArray(150, 'x') << QByteArray(99, 'x');
}

void TestPrivateProfile::defaultValue()
{
    QFETCH(QByteArray, defaultValue);
    QFETCH(QByteArray, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("set.ini"));
    // No file is created in this test, so the lookup has to fall back to the default.
    QCOMPARE(GetPrivateProfileString("A", "k", defaultValue, path), expected);
}

void TestPrivateProfile::write_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("after");

    // Every row writes the value 1.
    QTest::newRow("creates the file")
        << NoFile << QByteArray("A") << QByteArray("k") << QByteArray("[A]\nk=1\n");
    QTest::newRow("fills an empty file")
        << QByteArray() << QByteArray("A") << QByteArray("k") << QByteArray("[A]\nk=1\n");
    QTest::newRow("appends a section at the end")
        << QByteArray("[B]\nx=0\n") << QByteArray("A") << QByteArray("k")
        << QByteArray("[B]\nx=0\n[A]\nk=1\n");
    // Without the added line end, the new key would be glued to the old line as "x=0k=1" and
    // change the value of x.
    QTest::newRow("ends an unterminated last line first")
        << QByteArray("[A]\nx=0") << QByteArray("A") << QByteArray("k")
        << QByteArray("[A]\nx=0\nk=1\n");
    // The new key goes right after x=0 and not just before [B], so the blank line and the comment
    // stay with the section they introduce.
    QTest::newRow("appends a key after the section's last key")
        << QByteArray("[A]\nx=0\n\n; about B\n[B]\ny=2\n") << QByteArray("A") << QByteArray("k")
        << QByteArray("[A]\nx=0\nk=1\n\n; about B\n[B]\ny=2\n");
    QTest::newRow("appends a key to an empty section")
        << QByteArray("[A]\n[B]\n") << QByteArray("A") << QByteArray("k")
        << QByteArray("[A]\nk=1\n[B]\n");
    QTest::newRow("replaces a value where it stands")
        << QByteArray("[A]\nx=0\nk=9\ny=2\n") << QByteArray("A") << QByteArray("k")
        << QByteArray("[A]\nx=0\nk=1\ny=2\n");
    // The line is rebuilt from the file's own spelling of the key and the new value: "  K = 9 "
    // becomes "K=1". The blanks around both are lost, and the header [a] is not touched.
    QTest::newRow("keeps the key's spelling") << QByteArray("[a]\n  K = 9 \n") << QByteArray("A")
                                              << QByteArray("k") << QByteArray("[a]\nK=1\n");
    QTest::newRow("replaces an empty value") << QByteArray("[A]\nk=\n") << QByteArray("A")
                                             << QByteArray("k") << QByteArray("[A]\nk=1\n");
    // The stored value is compared as it would be read, without blanks and quotes. It already
    // equals 1, so the line keeps its formatting.
    QTest::newRow("leaves an equal value as it is")
        << QByteArray("[A]\n k = \"1\" \n") << QByteArray("A") << QByteArray("k")
        << QByteArray("[A]\n k = \"1\" \n");
    // Changing the first duplicate is enough, since reading takes the first one too.
    QTest::newRow("replaces only the first duplicate key")
        << QByteArray("[A]\nk=9\nk=8\n") << QByteArray("A") << QByteArray("k")
        << QByteArray("[A]\nk=1\nk=8\n");
    // The first [A] gets the key although the second already holds one. Changing k=9 instead would
    // have no effect on later reads, which look in the first section only.
    QTest::newRow("writes into the first duplicate section")
        << QByteArray("[A]\n[B]\n[A]\nk=9\n") << QByteArray("A") << QByteArray("k")
        << QByteArray("[A]\nk=1\n[B]\n[A]\nk=9\n");
    QTest::newRow("a key before any section is not the section's")
        << QByteArray("k=9\n[A]\n") << QByteArray("A") << QByteArray("k")
        << QByteArray("k=9\n[A]\nk=1\n");
    QTest::newRow("keeps comments, unknown lines and blanks")
        << QByteArray("; made by hand\n\n[Other]\nz = \"q\"\njunk\n[A]\n# note\nk=9\n")
        << QByteArray("A") << QByteArray("k")
        << QByteArray("; made by hand\n\n[Other]\nz = \"q\"\njunk\n[A]\n# note\nk=1\n");
    // New lines take over the line ending already used in the file, so a CRLF file does not end up
    // with mixed endings.
    QTest::newRow("keeps CRLF and gives new lines CRLF")
        << QByteArray("[B]\r\nx=0\r\n[A]\r\nk=9\r\n") << QByteArray("C") << QByteArray("k")
        << QByteArray("[B]\r\nx=0\r\n[A]\r\nk=9\r\n[C]\r\nk=1\r\n");
    QTest::newRow("replaced line keeps its CRLF")
        << QByteArray("[A]\r\nk=9\r\n") << QByteArray("A") << QByteArray("k")
        << QByteArray("[A]\r\nk=1\r\n");
    // These bytes are not valid UTF-8. They must pass through a write unchanged, so a file without
    // a mark cannot be decoded to text and encoded again on the way.
    QTest::newRow("keeps other bytes as they are")
        << QByteArray("[B]\nname=\xD6\xD0\xCE\xC4\n") << QByteArray("A") << QByteArray("k")
        << QByteArray("[B]\nname=\xD6\xD0\xCE\xC4\n[A]\nk=1\n");
}

void TestPrivateProfile::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, after);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("set.ini"));
    if (!before.isNull())
        writeFile(path, before);

    QVERIFY(WritePrivateProfileString(section, key, QByteArrayLiteral("1"), path));
    QCOMPARE(readFile(path), after);
    // Reads the value back, which ties the two functions together: a write must land where a read
    // looks first, even with duplicate keys or sections.
    QCOMPARE(GetPrivateProfileString(section, key, QByteArrayLiteral("def"), path),
             QByteArrayLiteral("1"));
    // The temporary file has been renamed into place; nothing else is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("set.ini")});
}

void TestPrivateProfile::refusedWrite_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");

    // Each would read back as other lines or other names than the ones written.
    QTest::newRow("empty section") << QByteArray(" ") << QByteArray("k") << QByteArray("1");
    QTest::newRow("empty key") << QByteArray("A") << QByteArray() << QByteArray("1");
    // Would be written as the header "[A]]", which does not name the section plainly.
    QTest::newRow("bracket in section") << QByteArray("A]") << QByteArray("k") << QByteArray("1");
    // Would be written as "k=x=1" and read back as key k with the value "x=1".
    QTest::newRow("equals sign in key") << QByteArray("A") << QByteArray("k=x") << QByteArray("1");
    QTest::newRow("key like a section") << QByteArray("A") << QByteArray("[B]") << QByteArray("1");
    QTest::newRow("key like a comment") << QByteArray("A") << QByteArray(";k") << QByteArray("1");
    // The second half would become a line of its own and open a section [B], moving the keys after
    // it out of [A].
    QTest::newRow("line break in value")
        << QByteArray("A") << QByteArray("k") << QByteArray("1\n[B]");
    QTest::newRow("line break in key") << QByteArray("A") << QByteArray("k\nx") << QByteArray("1");
}

void TestPrivateProfile::refusedWrite()
{
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("set.ini"));
    // The file already holds [A] and k, so a write that wrongly accepted its arguments would have
    // something to change and would show in the snapshot.
    writeFile(path, QByteArrayLiteral("[A]\nk=9\n"));
    const auto before = snapshot(dir.path());

    QVERIFY(!WritePrivateProfileString(section, key, value, path));
    QCOMPARE(snapshot(dir.path()), before);
}

void TestPrivateProfile::failedWrite_data()
{
    QTest::addColumn<Failure>("failure");

    QTest::newRow("read-only folder") << Failure::ReadOnlyFolder;
    QTest::newRow("read-only file") << Failure::ReadOnlyFile;
    QTest::newRow("parent is a file") << Failure::ParentIsAFile;
    QTest::newRow("missing folder") << Failure::MissingFolder;
    QTest::newRow("disk full half-way") << Failure::DiskFull;
}

void TestPrivateProfile::failedWrite()
{
    QFETCH(Failure, failure);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The settings file lies one level down, so this folder can be locked while the temporary
    // directory around it stays writable.
    const QString folder = dir.filePath(QStringLiteral("program"));
    QVERIFY(QDir().mkpath(folder));
    QString path = folder + QStringLiteral("/set.ini");
    writeFile(path, QByteArrayLiteral("; kept\n[A]\nk=9\n"));
    // The path becomes program/set.ini/set.ini, whose parent is a regular file, so nothing can be
    // created there.
    if (failure == Failure::ParentIsAFile)
        path += QStringLiteral("/set.ini");
    // The folder "gone" is not created beforehand. The snapshot at the end also shows that a write
    // does not create missing folders.
    if (failure == Failure::MissingFolder)
        path = dir.filePath(QStringLiteral("gone/set.ini"));
    const auto before = snapshot(dir.path());

    // Starts as true, so the check below passes only if a call really reported failure.
    bool written = true;
    if (failure == Failure::ReadOnlyFolder || failure == Failure::ReadOnlyFile) {
        // The lock lives until the end of this block, so its lifetime is over before the second
        // snapshot is taken and the temporary directory is removed.
        const Unwritable lock(failure == Failure::ReadOnlyFolder ? folder : path);
        // Ordinary permission bits do not stop root. If the lock did not take hold, the write
        // could succeed, and the test would blame the write for a failed setup.
        QVERIFY2(lock.locked(), "the file could not be made immutable for root");
        written = WritePrivateProfileString("A", "k", "1", path);
    } else if (failure == Failure::DiskFull) {
        // Past a few bytes every write fails with EFBIG, as on a full disk, instead of
        // the signal ending the process: the temporary file is left half-written.
        rlimit previous{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
        // A copy keeps the hard limit as it is. Only the soft limit is lowered, so an unprivileged
        // process may raise it again afterwards.
        rlimit tiny = previous;
        // The settings text is 15 bytes long, well past 4, so writing it out has to run into the
        // limit.
        tiny.rlim_cur = 4;
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        // The limit and the signal handling apply to the whole process. The guard is set up before
        // the limit is lowered, so both are restored even when a QCOMPARE returns early, and in
        // any case before the final checks run. Otherwise later tests could not write their files.
        const auto restore = qScopeGuard([&] {
            setrlimit(RLIMIT_FSIZE, &previous);
            std::signal(SIGXFSZ, previousHandler);
        });
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &tiny), 0);
        written = WritePrivateProfileString("A", "k", "1", path);
    } else {
        written = WritePrivateProfileString("A", "k", "1", path);
    }

    QVERIFY(!written);
    // The old file must be intact and no half-written temporary file may remain.
    QCOMPARE(snapshot(dir.path()), before);
}

void TestPrivateProfile::strangeFiles_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("read");  // what [A] k reads, "def" being the default
    QTest::addColumn<QByteArray>("after"); // the file after writing [A] j=1; null: refused

    const QByteArray def("def");
    // Left null on purpose: strangeFiles() tells a refused write by isNull(), not by the content
    // being empty.
    const QByteArray refused;
    // The added line is encoded like the rest of the file: same byte order, CRLF at its end, and
    // no second mark.
    QTest::newRow("UTF-16 little-endian with mark")
        << Entry::File << utf16(QStringLiteral("; 设置\r\n[A]\r\nk=5\r\n[B]\r\n"), true)
        << QByteArray("5") << utf16(QStringLiteral("; 设置\r\n[A]\r\nk=5\r\nj=1\r\n[B]\r\n"), true);
    QTest::newRow("UTF-16 big-endian with mark")
        << Entry::File << utf16(QStringLiteral("[A]\r\n k = \"5\" \r\n"), false) << QByteArray("5")
        << utf16(QStringLiteral("[A]\r\n k = \"5\" \r\nj=1\r\n"), false);
    // The character is U+4E94, which is E4 BA 94 in UTF-8. Values are handed out in UTF-8 while
    // the file itself stays in UTF-16.
    QTest::newRow("UTF-16 value in Chinese comes as UTF-8")
        << Entry::File << utf16(QStringLiteral("[A]\r\nk=五\r\n"), true)
        << QByteArray("\xE4\xBA\x94") << utf16(QStringLiteral("[A]\r\nk=五\r\nj=1\r\n"), true);
    // A lone CR counts as a line end and is also used for the new line.
    QTest::newRow("CR line ends") << Entry::File << QByteArray("[A]\rk=5\r[B]\rx=0\r")
                                  << QByteArray("5") << QByteArray("[A]\rk=5\rj=1\r[B]\rx=0\r");
    QTest::newRow("CR line ends, last one missing")
        << Entry::File << QByteArray("[A]\rk=5") << QByteArray("5")
        << QByteArray("[A]\rk=5\rj=1\r");
    // "[A]\nk=5\n" is 8 bytes, so this many newlines plus that text fill the limit exactly. mid(n)
    // drops n newlines and so leaves n bytes of room. The added line "j=1\n" takes 4 bytes: with
    // mid(4) the file ends exactly at the limit and is accepted, with mid(3) it would be one byte
    // over and is refused.
    const QByteArray flood(CPrivateProfile::kMaxFileSize - 8, '\n');
    // A write never makes a file that would no longer be read.
    QTest::newRow("write grows it to the size limit")
        << Entry::File << flood.mid(4) + QByteArray("[A]\nk=5\n") << QByteArray("5")
        << flood.mid(4) + QByteArray("[A]\nk=5\nj=1\n");
    QTest::newRow("write would grow it past the size limit")
        << Entry::File << flood.mid(3) + QByteArray("[A]\nk=5\n") << QByteArray("5") << refused;
    QTest::newRow("at the size limit, write would grow it")
        << Entry::File << flood + QByteArray("[A]\nk=5\n") << QByteArray("5") << refused;
    // The limit counts bytes in the file, not characters. The mark takes 2 bytes, the two lines
    // are 10 code units, and the semicolons fill up the other units, so the file has kMaxFileSize
    // bytes when that number is even. Another line of 5 units would add 10 bytes.
    QTest::newRow("UTF-16 write would grow it past the size limit")
        << Entry::File
        << utf16(QStringLiteral("[A]\r\nk=5\r\n") +
                     QString((CPrivateProfile::kMaxFileSize - 2) / 2 - 10, QLatin1Char(';')),
                 true)
        << QByteArray("5") << refused;
    // One newline more than the row that just fits, and the file is rejected as a whole: reading
    // gives the default and writing is refused.
    QTest::newRow("one byte beyond the size limit")
        << Entry::File << flood + QByteArray("\n[A]\nk=5\n") << def << refused;
    // The key stands at the very start, yet the default comes back. An oversized file is not read
    // up to the limit, since saving a shortened reading would lose the rest.
    QTest::newRow("two megabytes of blank lines")
        << Entry::File << QByteArray("[A]\nk=5\n") + QByteArray(2 * 1024 * 1024, '\n') << def
        << refused;
    // Opening a pipe for reading normally blocks until a writer appears, and here none does, so a
    // plain open would hang the test.
    QTest::newRow("named pipe") << Entry::Fifo << QByteArray() << def << refused;
    // The device delivers zero bytes without end, so reading until the end of the file would not
    // finish.
    QTest::newRow("link to /dev/zero") << Entry::LinkToDevZero << QByteArray() << def << refused;
    QTest::newRow("folder") << Entry::Directory << QByteArray() << def << refused;
}

// None of these may hang, crash or be replaced by a write.
void TestPrivateProfile::strangeFiles()
{
    QFETCH(Entry, entry);
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, after);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("set.ini"));
    // The POSIX calls below need the path as bytes in the file system's encoding.
    const QByteArray native = QFile::encodeName(path);
    switch (entry) {
    case Entry::File:
        writeFile(path, content);
        break;
    case Entry::Fifo:
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        break;
    case Entry::LinkToDevZero:
        QCOMPARE(::symlink("/dev/zero", native.constData()), 0);
        break;
    case Entry::Directory:
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("set.ini")));
        break;
    }
    const auto before = snapshot(dir.path());

    QCOMPARE(GetPrivateProfileString("A", "k", "def", path), read);
    // Writes j, a key no row contains, so a successful write shows as one added line and the line
    // with k must stay as it was.
    const bool written = WritePrivateProfileString("A", "j", "1", path);
    QCOMPARE(written, !after.isNull());
    if (written)
        QCOMPARE(readFile(path), after);
    else
        QCOMPARE(snapshot(dir.path()), before);

    struct stat info
    {
    };
    // lstat looks at the entry itself. With stat, the link would be followed and reported as the
    // device behind it.
    QCOMPARE(::lstat(native.constData(), &info), 0);
    // Replacing the entry by renaming a new file over it would turn a pipe or link into a regular
    // file. Comparing with the row's entry also checks that the other rows did not become one of
    // these.
    QCOMPARE(S_ISFIFO(info.st_mode), entry == Entry::Fifo);
    QCOMPARE(S_ISLNK(info.st_mode), entry == Entry::LinkToDevZero);
}

// Settings read nineteen keys from one reading; a later change of the file is not
// seen, and nothing is written until a save.
void TestPrivateProfile::profileReadOnceServesEveryKey()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("set.ini"));
    writeFile(path, QByteArrayLiteral("[A]\nk=5\n[B]\nk=6\n"));

    CPrivateProfile profile;
    QCOMPARE(profile.Load(path), CPrivateProfile::State::Read);
    // Changes k and drops [B] behind the object's back. The two reads that follow must still give
    // the loaded values.
    writeFile(path, QByteArrayLiteral("[A]\nk=9\n"));
    QCOMPARE(profile.GetString("A", "k", "def"), QByteArray("5"));
    QCOMPARE(profile.GetString("B", "k", "def"), QByteArray("6"));

    QVERIFY(profile.SetString("A", "k", "7"));
    QVERIFY(profile.SetString("C", "k", "8"));
    // Both SetString calls have changed the object in memory; the file still holds the text from
    // the second writeFile.
    QCOMPARE(readFile(path), QByteArray("[A]\nk=9\n"));
    QVERIFY(profile.Save(path));
    // Save writes out the loaded text with the changes applied and does not merge it with the file
    // on disk. That is why [B] is back and k=9 is gone: changes made to the file between Load and
    // Save are overwritten.
    QCOMPARE(readFile(path), QByteArray("[A]\nk=7\n[B]\nk=6\n[C]\nk=8\n"));
}

// Supplies a main() with a QCoreApplication, so no display is needed. The moc file is included
// here because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestPrivateProfile)
#include "tst_privateprofile.moc"

/*
 * Runs the loading and saving of settings against real files in temporary folders, and judges the
 * outcome by the values in memory, the bytes on disk and the folder listings. Before each test
 * init() points the program's folder and the configuration home at two fresh folders, and
 * cleanup() undoes both, so the shared settings member carries nothing from one test to the next.
 * A typical test puts a set.ini in place, calls Load() or Save(), and compares all fields at once
 * through fields(). The last test starts a copy of this program, because it needs a process whose
 * own folder has a name that is not UTF-8.
 */
#include "TestFiles.h"
#include "platform/AppDirectory.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. The last test copies the environment from it for
// its child process.
extern char** environ;

namespace {

// The nineteen fields in one list, in the order of the settings' own table of keys, so
// that a whole set of settings can be compared at once.
enum Field
{
    // The values serve as indexes into the list from fields(), as in load(), so a key inserted
    // into the settings' table shifts every later index and must be inserted here too.
    AutoSet,
    PicIndex,
    IsTimer,
    TimerMinutes,
    MusicOn,
    DrillRange,
    // The drill kinds run on from index 6 to index 18, the last of the nineteen, so only the two
    // ends need names.
    DrillKind0,
    DrillKind12 = DrillKind0 + 12,
};

// Reads each field through the accessor in the table of keys. A field that has no entry in that
// table is therefore missing from the comparisons as well.
QList<int> fields(AppSettings values)
{
    QList<int> list;
    for (const AppSettings::Key& key : AppSettings::Keys())
        list.append(key.field(values));
    return list;
}

// Every field away from its default, each with its own value.
AppSettings unusualValues()
{
    AppSettings values;
    values.autoSet = 0;
    values.picIndex = -1;
    values.isTimer = 2;
    values.timerMinutes = 25;
    values.musicOn = 0;
    values.drillRange = 100;
    // The drill kinds get 20, 21, 22 and so on, so two of them saved or read under each other's
    // key would show.
    for (std::size_t i = 0; i < values.drillKinds.size(); ++i)
        values.drillKinds[i] = 20 + static_cast<int>(i);
    return values;
}

// Hidden entries are included so that a leftover dot file from a save shows up too. Pipes and
// other special files are not, as QDir lists those only with QDir::System.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// What a save of the defaults writes when there is no file yet. It is compared byte for byte, so
// the order of sections and keys counts. The key name values occurs twice, as 1 under [Music] and
// 10 under [TKind].
const QByteArray DefaultFile = QByteArrayLiteral("[PicSet]\n"
                                                 "autoset=1\n"
                                                 "picindex=0\n"
                                                 "[TimeSet]\n"
                                                 "istimer=1\n"
                                                 "timers=10\n"
                                                 "[Music]\n"
                                                 "values=1\n"
                                                 "[TKind]\n"
                                                 "values=10\n"
                                                 "t0=1\nt1=1\nt2=1\nt3=1\nt4=1\nt5=1\nt6=1\n"
                                                 "t7=1\nt8=1\nt9=1\nt10=1\nt11=1\nt12=1\n");

} // namespace

// Test data columns are held by meta-type, so the enum must be declared to Qt before
// addColumn<Field>() compiles. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Field)

class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs these two round every test function, and for a function with data round every
    // row, so rows cannot see each other's files.
    void init();
    void cleanup();
    void missingFileGivesDefaults();
    void load_data();
    void load();
    void save_data();
    void save();
    void saveThenLoad();
    void userSettingsFilePath_data();
    void userSettingsFilePath();
    void readOnlyProgramFolderKeepsTheUsersCopy();
    void writableProgramFolderIgnoresTheUsersCopy();
    void strangeFileGivesDefaultsAndStays_data();
    void strangeFileGivesDefaultsAndStays();
    void failedSave_data();
    void failedSave();
    void saveStaysWithinTheReadLimit_data();
    void saveStaysWithinTheReadLimit();
    void programFolderWithForeignName();

private:
    // Several tests fill this with unusualValues() before Load(), so that a field which Load()
    // merely left alone would be noticed.
    AppSettings settings;
    QTemporaryDir* m_dir = nullptr;    // the program's folder
    QTemporaryDir* m_config = nullptr; // the user's configuration home
    QString settingsPath() const { return m_dir->filePath(QStringLiteral("set.ini")); }
};

void TestSettings::init()
{
    m_dir = new QTemporaryDir;
    m_config = new QTemporaryDir;
    QVERIFY(m_dir->isValid() && m_config->isValid());
    OverrideAppDirectory(m_dir->path());
    // No test may reach the real user's configuration.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
    settings = AppSettings{};
}

void TestSettings::cleanup()
{
    // The override goes before the folder does, so it never names a folder that has been deleted.
    OverrideAppDirectory(QString());
    qunsetenv("XDG_CONFIG_HOME");
    settings = AppSettings{};
    // Destroying a QTemporaryDir removes the folder with everything in it. A test that takes write
    // permission away must therefore give it back before it returns.
    delete m_dir;
    delete m_config;
    m_dir = nullptr;
    m_config = nullptr;
}

// Starts from values off their defaults, so Load() has to reset them and not just skip the missing
// file. The expected numbers are written out in the order of Field instead of taken from
// AppSettings{}, so a changed default fails here.
void TestSettings::missingFileGivesDefaults()
{
    settings = unusualValues();
    settings.Load();
    QCOMPARE(fields(settings),
             (QList<int>{1, 0, 1, 10, 1, 10, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    // Loading does not create the file that it failed to find.
    QCOMPARE(entries(m_dir->path()), QStringList());
}

void TestSettings::load_data()
{
    // Each row holds the bytes of the file, the one field that they concern and the value it
    // should get.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Field>("field");
    QTest::addColumn<int>("expected");

    // Every other field keeps its default.
    QTest::newRow("empty value reads 0, not the default")
        << QByteArray("[PicSet]\nautoset=\n") << AutoSet << 0;
    // The default of 10 stands only while the key is absent; a key whose text has no leading
    // digits gives 0.
    QTest::newRow("letters read 0") << QByteArray("[TimeSet]\ntimers=abc\n") << TimerMinutes << 0;
    QTest::newRow("number before letters")
        << QByteArray("[TimeSet]\ntimers=12abc\n") << TimerMinutes << 12;
    QTest::newRow("no picture") << QByteArray("[PicSet]\npicindex=-1\n") << PicIndex << -1;
    QTest::newRow("no range test") << QByteArray("[TimeSet]\ntimers=999\n") << TimerMinutes << 999;
    // The number lies below the smallest int, -2147483648, and is clamped to it instead of
    // wrapping round to some other value.
    QTest::newRow("overflow saturates") << QByteArray("[PicSet]\npicindex=-99999999999\n")
                                        << PicIndex << std::numeric_limits<int>::min();
    QTest::newRow("names in other case") << QByteArray("[timeSET]\nISTIMER=0\n") << IsTimer << 0;
    QTest::newRow("blanks around names and values")
        << QByteArray(" [ TimeSet ] \n\t timers \t= 25 \n") << TimerMinutes << 25;
    QTest::newRow("quoted value") << QByteArray("[TimeSet]\ntimers=\"7\"\n") << TimerMinutes << 7;
    QTest::newRow("first duplicate wins")
        << QByteArray("[TimeSet]\ntimers=3\ntimers=4\n") << TimerMinutes << 3;
    // Two sections have a key named values. Setting the one in [Music] to 0 must leave the drill
    // range at 10, and the next row checks the reverse.
    QTest::newRow("Music values leaves TKind values")
        << QByteArray("[Music]\nvalues=0\n") << MusicOn << 0;
    QTest::newRow("TKind values leaves Music values")
        << QByteArray("[TKind]\nvalues=0\n") << DrillRange << 0;
    QTest::newRow("first drill kind") << QByteArray("[TKind]\nt0=0\n") << DrillKind0 << 0;
    QTest::newRow("last drill kind") << QByteArray("[TKind]\nt12=0\n") << DrillKind12 << 0;
    // The key autoset belongs to [PicSet]. Under [TimeSet] it has no effect, so this row expects
    // the plain defaults.
    QTest::newRow("key in the wrong section is not read")
        << QByteArray("[TimeSet]\nautoset=0\n") << AutoSet << 1;
}

void TestSettings::load()
{
    QFETCH(QByteArray, content);
    QFETCH(Field, field);
    QFETCH(int, expected);

    writeFile(settingsPath(), content);
    settings.Load();

    // Starts from the defaults and changes one index, so each row also checks the other eighteen
    // fields. For timers=12abc the list is the defaults with 12 at index 3.
    QList<int> wanted = fields(AppSettings{});
    wanted[field] = expected;
    QCOMPARE(fields(settings), wanted);
    QCOMPARE(readFile(settingsPath()), content); // loading never writes
}

void TestSettings::save_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // Empty content stands for no file at all, since save() then writes none beforehand.
    QTest::newRow("empty folder") << QByteArray() << DefaultFile;
    // A key already present is replaced where it stands, here timers from 30 to 10. The missing
    // istimer is added at the end of its section, and sections that the file lacks follow at the
    // end of the file.
    QTest::newRow("unknown sections, keys and comments kept")
        << QByteArray("; settings\n[Window]\nx=5\n[TimeSet]\nsound=on\ntimers=30\n")
        << QByteArray("; settings\n[Window]\nx=5\n[TimeSet]\nsound=on\ntimers=10\nistimer=1\n"
                      "[PicSet]\nautoset=1\npicindex=0\n[Music]\nvalues=1\n[TKind]\nvalues=10\n"
                      "t0=1\nt1=1\nt2=1\nt3=1\nt4=1\nt5=1\nt6=1\nt7=1\nt8=1\nt9=1\nt10=1\nt11=1\n"
                      "t12=1\n");
}

void TestSettings::save()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    if (!before.isEmpty())
        writeFile(settingsPath(), before);
    settings.Save();
    QCOMPARE(readFile(settingsPath()), after);
    // No other entry may remain, so a temporary file used on the way has to be gone by the time
    // Save() returns.
    QCOMPARE(entries(m_dir->path()), QStringList{QStringLiteral("set.ini")});
}

// Every field travels under its own key: what one run saves, the next run reads.
void TestSettings::saveThenLoad()
{
    settings = unusualValues();
    settings.Save();
    // Back to the defaults, so the comparison below can succeed only with values read from the
    // file.
    settings = AppSettings{};
    settings.Load();
    QCOMPARE(fields(settings), fields(unusualValues()));
}

void TestSettings::userSettingsFilePath_data()
{
    QTest::addColumn<QByteArray>("configHome");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QString>("path");

    QTest::newRow("configuration home") << QByteArray("/srv/cfg") << QByteArray("/home/pupil")
                                        << QStringLiteral("/srv/cfg/quorvale/set.ini");
    // The variable is set to an empty string here, which counts the same as not being set.
    QTest::newRow("no configuration home")
        << QByteArray() << QByteArray("/home/pupil")
        << QStringLiteral("/home/pupil/.config/quorvale/set.ini");
    // The XDG base directory rules treat a relative path as invalid, so the path is built from
    // HOME.
    QTest::newRow("relative configuration home is ignored")
        << QByteArray("cfg") << QByteArray("/home/pupil")
        << QStringLiteral("/home/pupil/.config/quorvale/set.ini");
    // With neither variable to build on, the result is an empty path and not one relative to the
    // working directory.
    QTest::newRow("no home at all") << QByteArray() << QByteArray() << QString();
}

void TestSettings::userSettingsFilePath()
{
    QFETCH(QByteArray, configHome);
    QFETCH(QByteArray, home);
    QFETCH(QString, path);

    // cleanup() removes XDG_CONFIG_HOME but knows nothing of HOME, so it is put back here. The
    // guard also runs when QCOMPARE returns early.
    const QByteArray previousHome = qgetenv("HOME");
    const auto restore = qScopeGuard([&] { qputenv("HOME", previousHome); });
    qputenv("XDG_CONFIG_HOME", configHome);
    qputenv("HOME", home);
    QCOMPARE(UserSettingsFilePath(), path);
}

// An install the user cannot write: the file beside the program is everyone's default,
// the user's own copy takes the saves and is read from then on.
void TestSettings::readOnlyProgramFolderKeepsTheUsersCopy()
{
    const QByteArray shipped("; shipped\n[TimeSet]\ntimers=3\n[Other]\nx=1\n");
    writeFile(settingsPath(), shipped);
    // Without write permission on the folder no file can be created, renamed or deleted in it.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner));
    // QTemporaryDir could not delete set.ini from a folder without write permission, so the bits
    // must be back before cleanup().
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(m_dir->path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    // Root writes through permission bits; the folder is made to count as read-only.
    OverrideAppDirectory(m_dir->path(), FolderAccess::ReadOnly);
    const QString user = m_config->filePath(QStringLiteral("quorvale/set.ini"));

    // The user has no copy yet, so reading falls back to the shipped file while the path for
    // writing is already the user's.
    settings.Load();
    QCOMPARE(settings.timerMinutes, 3);
    QCOMPARE(LocateSettingsFiles().write, user);

    settings = unusualValues();
    QString reason;
    QVERIFY2(settings.Save(&reason), qPrintable(reason));
    QCOMPARE(readFile(settingsPath()), shipped);
    QCOMPARE(entries(m_dir->path()), QStringList{QStringLiteral("set.ini")});
    const QByteArray saved = readFile(user);
    // The user's first copy starts from the shipped text: comment, order and the unknown section
    // carry over, and timers changes from 3 to 25 in its place.
    QVERIFY(saved.startsWith("; shipped\n[TimeSet]\ntimers=25\n"));
    QVERIFY(saved.contains("[Other]\nx=1\n"));

    // The next start reads the user's copy, also after the shipped file changes.
    writeFile(settingsPath(), QByteArrayLiteral("[TimeSet]\ntimers=4\n"));
    settings = AppSettings{};
    settings.Load();
    QCOMPARE(fields(settings), fields(unusualValues()));

    // A second save changes the user's copy that now exists, and the file beside the program keeps
    // its 4.
    settings.timerMinutes = 30;
    QVERIFY(settings.Save());
    QCOMPARE(readFile(settingsPath()), QByteArray("[TimeSet]\ntimers=4\n"));
    QVERIFY(readFile(user).contains("timers=30\n"));
}

// The user's copy is never looked at while the program's folder can be written.
void TestSettings::writableProgramFolderIgnoresTheUsersCopy()
{
    // The two files differ in timers, 7 in the user's copy and 3 beside the program, so the value
    // loaded tells which of them was read.
    const QString user = m_config->filePath(QStringLiteral("quorvale/set.ini"));
    QVERIFY(QDir().mkpath(QFileInfo(user).path()));
    writeFile(user, QByteArrayLiteral("[TimeSet]\ntimers=7\n"));
    writeFile(settingsPath(), QByteArrayLiteral("[TimeSet]\ntimers=3\n"));

    settings.Load();
    QCOMPARE(settings.timerMinutes, 3);
    settings.timerMinutes = 12;
    QVERIFY(settings.Save());
    QVERIFY(readFile(settingsPath()).contains("timers=12\n"));
    QCOMPARE(readFile(user), QByteArray("[TimeSet]\ntimers=7\n"));
}

void TestSettings::strangeFileGivesDefaultsAndStays_data()
{
    // The rows carry a number and not a path because data functions run before init(), when there
    // is no folder yet.
    QTest::addColumn<int>("kind");
    QTest::newRow("named pipe") << 0;
    QTest::newRow("link to /dev/zero") << 1;
    QTest::newRow("beyond the size limit") << 2;
}

// Start-up neither hangs nor aborts nor waits, and no save replaces what stands there.
void TestSettings::strangeFileGivesDefaultsAndStays()
{
    QFETCH(int, kind);

    const QByteArray native = QFile::encodeName(settingsPath());
    // A plain open of a pipe without a writer blocks, and /dev/zero never ends. The third file is
    // 19 bytes over the limit and starts with a valid timers=3, so reading only its beginning
    // would give 3 where the default 10 is expected.
    if (kind == 0)
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    else if (kind == 1)
        QCOMPARE(::symlink("/dev/zero", native.constData()), 0);
    else
        writeFile(settingsPath(), QByteArray("[TimeSet]\ntimers=3\n") +
                                      QByteArray(CPrivateProfile::kMaxFileSize, '\n'));
    const auto before = snapshot(m_dir->path());

    settings = unusualValues();
    settings.Load();
    QCOMPARE(fields(settings), fields(AppSettings{}));

    // A refused save has to name the file in its reason and leave the values in memory alone, so
    // nothing the user chose is lost.
    settings = unusualValues();
    QString reason;
    QVERIFY(!settings.Save(&reason));
    QVERIFY(reason.contains(QStringLiteral("set.ini")));
    QCOMPARE(fields(settings), fields(unusualValues()));
    QCOMPARE(snapshot(m_dir->path()), before);
}

void TestSettings::failedSave_data()
{
    QTest::addColumn<bool>("diskFull");

    QTest::newRow("no folder takes the file") << false;
    QTest::newRow("disk fills part-way") << true;
}

// A save that cannot finish leaves every file as it was: never a mix of old and new keys.
void TestSettings::failedSave()
{
    QFETCH(bool, diskFull);

    const QByteArray old("[PicSet]\nautoset=1\n");
    writeFile(settingsPath(), old);
    if (!diskFull) {
        // Read-only program folder, and the configuration home is a file.
        OverrideAppDirectory(m_dir->path(), FolderAccess::ReadOnly);
        // A folder cannot be made below a regular file, so creating quorvale there fails whatever
        // the permissions, even for root.
        writeFile(m_config->filePath(QStringLiteral("blocked")), QByteArray());
        qputenv("XDG_CONFIG_HOME",
                QFile::encodeName(m_config->filePath(QStringLiteral("blocked"))));
    }
    // Both snapshots come after the set-up, so the old set.ini and the blocked file count as part
    // of the state to preserve.
    const auto folderBefore = snapshot(m_dir->path());
    const auto configBefore = snapshot(m_config->path());

    settings = unusualValues();
    QString reason;
    // Starts as true, so the check below passes only if Save() itself reported failure.
    bool saved = true;
    if (diskFull) {
        // Writes beyond 60 bytes fail with EFBIG, as on a full disk: room for a few more
        // keys, not for all nineteen.
        rlimit previous{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
        // Only the soft limit is lowered. An unprivileged process may raise that again up to the
        // hard limit, but could not restore a lowered hard limit.
        rlimit tiny = previous;
        // The old file of 19 bytes fits, but a full set does not: the lines t0=20 to t12=32 alone
        // take 81 bytes.
        tiny.rlim_cur = 60;
        // Passing the limit raises SIGXFSZ, which by default ends the process. With the signal
        // ignored the write returns an error that Save() can report.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        // The limit holds for the whole process, so the guard lifts it at the end of this block,
        // before the checks below can write to a log file.
        const auto restore = qScopeGuard([&] {
            setrlimit(RLIMIT_FSIZE, &previous);
            std::signal(SIGXFSZ, previousHandler);
        });
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &tiny), 0);
        saved = settings.Save(&reason);
    } else {
        saved = settings.Save(&reason);
    }

    QVERIFY(!saved);
    QVERIFY(!reason.isEmpty());
    QCOMPARE(fields(settings), fields(unusualValues()));
    QCOMPARE(snapshot(m_dir->path()), folderBefore);
    QCOMPARE(snapshot(m_config->path()), configBefore);
}

void TestSettings::saveStaysWithinTheReadLimit_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("saved");

    // A comment as long as the rest allows, so the file ends at the given size.
    const auto padded = [](const QByteArray& keys, qint64 size) {
        // The 2 stands for the semicolon and the final newline. With 19 bytes of keys the comment
        // gets size - 21 letters, and 19 + 1 + (size - 21) + 1 is size again.
        QByteArray file = keys;
        file += ';';
        file += QByteArray(size - keys.size() - 2, 'x');
        file += '\n';
        return file;
    };
    const qint64 limit = CPrivateProfile::kMaxFileSize;
    // The sections and keys still missing take 144 bytes, more than the 100 that are left.
    QTest::newRow("keys to add would pass the limit")
        << padded("[PicSet]\nautoset=1\n", limit - 100) << false;
    QTest::newRow("at the limit, any new key passes it")
        << padded("[PicSet]\nautoset=1\n", limit) << false;
    // Every value has as many digits as the one it replaces.
    QTest::newRow("values replaced in place, at the limit") << padded(DefaultFile, limit) << true;
}

// A save never writes a file that the next start would refuse to read: it refuses, says
// why, and leaves the file as it was.
void TestSettings::saveStaysWithinTheReadLimit()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, saved);

    writeFile(settingsPath(), content);
    settings.Load();
    QCOMPARE(settings.autoSet, 1); // the file is read
    const auto before = snapshot(m_dir->path());

    // Both new values are as wide as the defaults, 0 for 1 and 25 for 10, so a file that already
    // has all the keys keeps its length.
    settings.autoSet = 0;
    settings.timerMinutes = 25;
    QString reason;
    QCOMPARE(settings.Save(&reason), saved);
    if (saved) {
        // The limit itself is allowed, since a file of exactly that size was loaded above.
        QVERIFY(QFileInfo(settingsPath()).size() <= CPrivateProfile::kMaxFileSize);
        // A fresh object takes the part of the next start.
        AppSettings loaded;
        loaded.Load();
        QCOMPARE(loaded.timerMinutes, 25);
        QCOMPARE(loaded.autoSet, 0);
    } else {
        // The message must give both the limit and the full path in native form, so the user can
        // find the file concerned.
        QVERIFY2(reason.contains(QStringLiteral("超过 1 MB")), qPrintable(reason));
        QVERIFY2(reason.contains(QDir::toNativeSeparators(settingsPath())), qPrintable(reason));
        QCOMPARE(snapshot(m_dir->path()), before);
        QCOMPARE(settings.timerMinutes, 25); // the values in memory stand
    }
}

// The program unpacked into a folder named in GBK bytes, which are not UTF-8: a copy of
// this test program, started from there, reads and writes the set.ini beside it.
void TestSettings::programFolderWithForeignName()
{
    // This function runs in two processes. The child, marked by the variable, takes this branch:
    // it drops the override from init() so that the settings are looked for beside the running
    // program, expects the 17 written by the parent, and leaves 23 for the parent to find.
    if (qEnvironmentVariableIsSet("QUORVALE_FOREIGN_FOLDER_CHILD")) {
        OverrideAppDirectory(QString());
        settings.Load();
        QCOMPARE(settings.timerMinutes, 17);
        settings.timerMinutes = 23;
        QString reason;
        QVERIFY2(settings.Save(&reason), qPrintable(reason));
        return;
    }

    // These bytes are not valid UTF-8 and would not survive a trip through QString, so the folder
    // is handled below with raw paths and system calls only.
    const QByteArray folder = QFile::encodeName(m_dir->path()) + "/\xD6\xD0\xCE\xC4"; // 中文
    QByteArray program = folder + "/tst_settings";
    // From here on the name hides the member settings and means the path of the file.
    const QByteArray settings = folder + "/set.ini";
    // A short write counts as failure. The descriptor is closed before returning, which matters
    // for the program copy: Linux refuses to run a file that is still open for writing.
    const auto writeRaw = [](const QByteArray& path, const QByteArray& content, mode_t mode) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
        const bool written = fd >= 0 && ::write(fd, content.constData(), size_t(content.size())) ==
                                            ssize_t(content.size());
        if (fd >= 0)
            ::close(fd);
        return written;
    };
    QCOMPARE(::mkdir(folder.constData(), 0700), 0);
    // Qt cannot name this folder to remove it.
    const auto removeFolder = qScopeGuard([&] {
        ::unlink(program.constData());
        ::unlink(settings.constData());
        ::rmdir(folder.constData());
    });
    QFile self(QCoreApplication::applicationFilePath());
    QVERIFY(self.open(QIODevice::ReadOnly));
    QVERIFY(writeRaw(program, self.readAll(), 0700));
    QVERIFY(writeRaw(settings, QByteArrayLiteral("[TimeSet]\ntimers=17\n"), 0600));

    // The child gets the marker together with everything in the parent's environment, such as
    // library paths that it may need in order to start.
    QByteArrayList environment{QByteArrayLiteral("QUORVALE_FOREIGN_FOLDER_CHILD=1")};
    for (char** variable = environ; *variable != nullptr; ++variable)
        environment.append(*variable);
    // The pointers lead into the byte arrays of environment, so that list must stay alive and
    // unchanged until posix_spawn() has returned. The closing null pointer marks the end.
    std::vector<char*> envp;
    for (QByteArray& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    QByteArray silent("-silent");
    QByteArray function("programFolderWithForeignName");
    // Naming the function limits the child to this one test.
    char* argv[] = {program.data(), silent.data(), function.data(), nullptr};
    pid_t child = 0;
    // posix_spawn() returns the error number itself and does not use errno; 0 means success.
    QCOMPARE(::posix_spawn(&child, program.constData(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // False if a signal ended the child, in which case there would be no exit status to read.
    QVERIFY(WIFEXITED(status));
    // Qt Test's main function returns 0 only when no test failed, so this carries the result of
    // the child's checks over to the parent.
    QCOMPARE(WEXITSTATUS(status), 0);

    const int fd = ::open(settings.constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    char buffer[256] = {};
    // One read is enough: a full set with two-digit timers takes 163 bytes.
    const ssize_t length = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    QVERIFY(length > 0);
    QVERIFY(QByteArray(buffer, length).contains("timers=23\n"));
    // Nothing is left beside them: no temporary file, no probe.
    QByteArrayList names;
    if (DIR* listing = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(listing))
            names.append(entry->d_name);
        ::closedir(listing);
    }
    // readdir() promises no order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    QCOMPARE(names, (QByteArrayList{".", "..", "set.ini", "tst_settings"}));
}

// This main function creates a QCoreApplication, which applicationFilePath() needs, but no
// graphical one.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"

/*
 * Exercises platform helpers with Qt Test: the random generator's sequence, the override and
 * lookup of the application directory, the trial of whether a folder takes new files, and the hook
 * behind message boxes. Table-driven tests take their rows from the function of the same name
 * ending in _data. The directory override outlives the test that sets it, so it is dropped after
 * each one, and the message box test puts the earlier handler back itself. The folder tests build
 * real trees in temporary folders.
 */
#include "TestFiles.h"
#include "platform/AppDirectory.h"
#include "platform/CrtRandom.h"
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class TestPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void crtRandAfterSeedOne();
    void appDirectoryOverride_data();
    void appDirectoryOverride();
    void appDirectoryOfExecutable();
    void directoryOfExecutable_data();
    void directoryOfExecutable();
    void directoryOfBarePaths();
    void folderAcceptsNewFiles_data();
    void folderAcceptsNewFiles();
    void afxMessageBoxReachesHandler();
};

// Qt Test calls this after each test function and each data row, also when a failed check has
// returned early, so an override cannot leak into the next test.
void TestPlatform::cleanup()
{
    OverrideAppDirectory(QString());
}

// The sequence every Windows C run-time gives after srand(1).
void TestPlatform::crtRandAfterSeedOne()
{
    CrtRandom random; // starts as if seeded with 1
    for (int round = 0; round < 2; ++round) {
        if (round == 1)
            random.Seed(1); // seeding with 1 starts the same sequence again
        QList<int> draws;
        for (int i = 0; i < 5; ++i)
            draws.append(random.Next());
        QCOMPARE(draws, (QList<int>{41, 18467, 6334, 26500, 19169}));
    }
}

void TestPlatform::appDirectoryOverride_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("directory");
    QTest::newRow("plain") << QStringLiteral("/tmp/quorvale") << QStringLiteral("/tmp/quorvale");
    QTest::newRow("trailing separator")
        << QStringLiteral("/tmp/quorvale/") << QStringLiteral("/tmp/quorvale");
    QTest::newRow("two trailing separators")
        << QStringLiteral("/tmp/quorvale//") << QStringLiteral("/tmp/quorvale");
}

void TestPlatform::appDirectoryOverride()
{
    QFETCH(QString, given);
    QFETCH(QString, directory);
    OverrideAppDirectory(given);
    QCOMPARE(GetAppDirectory(), directory);
    QCOMPARE(AppFilePath(QStringLiteral("background/3.jpg")),
             directory + QStringLiteral("/background/3.jpg"));
}

void TestPlatform::appDirectoryOfExecutable()
{
    // Set first so that the null string on the next line has an override to remove.
    OverrideAppDirectory(QStringLiteral("/tmp/elsewhere"));
    OverrideAppDirectory(QString());
    QCOMPARE(GetAppDirectory(), QCoreApplication::applicationDirPath());
    QVERIFY(!GetAppDirectory().endsWith(QLatin1Char('/')));
}

void TestPlatform::directoryOfExecutable_data()
{
    QTest::addColumn<QByteArray>("folderName");
    QTest::addColumn<bool>("exists");
    // True where the result must equal the plain decoding of the folder's bytes; other existing
    // folders only have to lead to the same set.ini.
    QTest::addColumn<bool>("namedAsItIs");

    QTest::newRow("UTF-8 name") << QByteArray("\xE7\xA8\x8B\xE5\xBA\x8F") << true << true;
    QTest::newRow("GBK name") << QByteArray("\xD6\xD0\xCE\xC4") << true << false;
    // The literal is split because a hex escape takes in every hex digit that follows, and the f
    // of "fung" is one.
    QTest::newRow("Latin-1 name") << QByteArray("pr\xFC") + "fung" << true << false;
    QTest::newRow("GBK name of a folder that is gone")
        << QByteArray("\xD6\xD0\xCE\xC4") << false << false;
}

// Whatever bytes name the folder, the set.ini in it is the one read.
void TestPlatform::directoryOfExecutable()
{
    QFETCH(QByteArray, folderName);
    QFETCH(bool, exists);
    QFETCH(bool, namedAsItIs);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    // The path stays a byte array up to mkdir and open, since a QString could not carry bytes that
    // are invalid in the file name encoding.
    const QByteArray folder = QFile::encodeName(root.path()) + '/' + folderName;
    const QByteArray settings = folder + "/set.ini";
    if (exists) {
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        const int fd = ::open(settings.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "[A]\nk=5\n", 8), ssize_t(8));
        ::close(fd);
    }
    // Qt cannot name a folder like this to remove it.
    const auto removeFolder = qScopeGuard([&] {
        ::unlink(settings.constData());
        ::rmdir(folder.constData());
    });

    const QString directory = DirectoryOfExecutable(folder + "/quorvale");
    if (!exists) {
        QCOMPARE(directory, QString()); // never the root
        return;
    }
    if (namedAsItIs)
        QCOMPARE(directory, QFile::decodeName(folder));
    QFile file(directory + QStringLiteral("/set.ini"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[A]\nk=5\n"));
}

void TestPlatform::directoryOfBarePaths()
{
    // A path without a slash names no directory and gives an empty string. A file directly under
    // the root gives "/", where cutting before the last slash would leave nothing.
    QCOMPARE(DirectoryOfExecutable("quorvale"), QString());
    QCOMPARE(DirectoryOfExecutable(QByteArray()), QString());
    QCOMPARE(DirectoryOfExecutable("/quorvale"), QStringLiteral("/"));
}

void TestPlatform::folderAcceptsNewFiles_data()
{
    QTest::addColumn<QString>("name"); // inside a temporary folder, or absolute
    QTest::addColumn<bool>("accepts");

    QTest::newRow("plain folder") << QString() << true;
    QTest::newRow("missing folder") << QStringLiteral("gone") << false;
    QTest::newRow("a file") << QStringLiteral("file") << false;
    QTest::newRow("read-only folder") << QStringLiteral("locked") << false;
    // Root included, as on a read-only mount.
    QTest::newRow("where no one makes files") << QStringLiteral("/proc/self") << false;
}

void TestPlatform::folderAcceptsNewFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, accepts);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    QFile(root.filePath(QStringLiteral("file"))).open(QIODevice::WriteOnly);
    const QString locked = root.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkdir(locked));
    // Declared after root, so it is destroyed before the temporary folder is removed.
    const Unwritable lock(locked);
    QVERIFY2(lock.locked(), "the folder could not be made immutable for root");

    // QTemporaryDir::filePath refuses absolute names, so those bypass it; for an empty name it
    // returns the temporary folder itself.
    const QString folder = name.startsWith(QLatin1Char('/')) ? name : root.filePath(name);
    QCOMPARE(FolderAcceptsNewFiles(folder), accepts);
    // The trial leaves nothing behind.
    QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{QStringLiteral("file"), QStringLiteral("locked")}));
}

void TestPlatform::afxMessageBoxReachesHandler()
{
    QList<MessageBoxRequest> shown;
    const MessageBoxHandler previous =
        SetMessageBoxHandler([&shown](const MessageBoxRequest& request) { shown.append(request); });
    AfxMessageBox(QStringLiteral("答题时间到了！"));
    // Swapped back before the first check, because a failing check returns at once and the handler
    // refers to the local list. The handler handed back must be the recorder, so it may not be
    // empty.
    const MessageBoxHandler recorder = SetMessageBoxHandler(previous);

    QVERIFY(recorder);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("答题时间到了！"));
    QCOMPARE(shown[0].caption, QStringLiteral("Quorvale"));
    QCOMPARE(shown[0].icon, MessageIcon::Information);
    QVERIFY(shown[0].buttonText.isEmpty());
}

// Creates a QCoreApplication, which applicationDirPath needs, without asking for a display.
QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"

// The program as built, started in a folder of its own: nothing of the history, printing,
// the chart or the school's server is loaded before its first frame, the history works
// right after it, the chart, the printing and the keyring wait for "成绩记录"; without
// either of its modules the paper still works and the pupil is told once.

#include "history/HistoryStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
struct Run
{
    int exitCode = -1;
    QStringList lines;
    QStringList with(const QString& prefix) const
    {
        QStringList found;
        for (const QString& line : lines) {
            if (line.startsWith(prefix + QLatin1Char(' ')))
                found << line.mid(prefix.size() + 1);
        }
        return found;
    }
};

enum class Module
{
    Beside,
    Missing,
    Broken
};
} // namespace
Q_DECLARE_METATYPE(Module)

class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void programNeedsNoneOfTheHeavyLibraries();
    void heavyLibrariesWaitForTheFirstFrame_data();
    void heavyLibrariesWaitForTheFirstFrame();

private:
    static Run Start(const QString& folder, const QString& home);
};

Run TestStartup::Start(const QString& folder, const QString& home)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), home + QStringLiteral("/none"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(folder + QStringLiteral("/quorvale"), {});
    Run run;
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        return run;
    }
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.lines = QString::fromUtf8(program.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    return run;
}

void TestStartup::programNeedsNoneOfTheHeavyLibraries()
{
    // The program users get, as the dynamic loader reads it.
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(QUORVALE_PROGRAM)});
    QVERIFY(ldd.waitForFinished());
    const QString needed = QString::fromUtf8(ldd.readAllStandardOutput());
    QVERIFY2(needed.contains(QLatin1String("libQt6Widgets")), qPrintable(needed));
    for (const char* library :
         {"libQt6Sql", "libQt6PrintSupport", "libQt6Charts", "libQt6Network", "libqt6keychain"})
        QVERIFY2(!needed.contains(QLatin1String(library)), library);
}

void TestStartup::heavyLibrariesWaitForTheFirstFrame_data()
{
    QTest::addColumn<Module>("module");
    QTest::addColumn<Module>("windows");
    QTest::newRow("modules beside the program") << Module::Beside << Module::Beside;
    QTest::newRow("commands module missing") << Module::Missing << Module::Beside;
    QTest::newRow("commands module not a library") << Module::Broken << Module::Beside;
    QTest::newRow("windows module missing") << Module::Beside << Module::Missing;
    QTest::newRow("windows module not a library") << Module::Beside << Module::Broken;
}

namespace {
// The module at the file as the row wants it: a link to the one built, none, or a file
// that is no library.
bool PutModule(Module module, const QString& built, const QString& file)
{
    if (module == Module::Beside)
        return QFile::link(built, file);
    if (module == Module::Broken) {
        QFile broken(file);
        return broken.open(QIODevice::WriteOnly) && broken.write("\x7f"
                                                                 "ELF not really") > 0;
    }
    return true;
}
} // namespace

void TestStartup::heavyLibrariesWaitForTheFirstFrame()
{
    QFETCH(Module, module);
    QFETCH(Module, windows);
    QTemporaryDir folder;
    QTemporaryDir home;
    QVERIFY(folder.isValid() && home.isValid());
    // A copy, not a link: the program reads its files beside its real path.
    QVERIFY(QFile::copy(QStringLiteral(QUORVALE_STARTUP_PROGRAM),
                        folder.filePath(QStringLiteral("quorvale"))));
    QVERIFY(QFile::link(QStringLiteral(QUORVALE_BACKGROUND_DIR),
                        folder.filePath(QStringLiteral("background"))));
    const QString moduleFile = folder.filePath(QStringLiteral("libquorvale_commands.so"));
    const QString windowsFile = folder.filePath(QStringLiteral("libquorvale_windows.so"));
    QVERIFY(PutModule(module, QStringLiteral(QUORVALE_COMMANDS_MODULE), moduleFile));
    QVERIFY(PutModule(windows, QStringLiteral(QUORVALE_WINDOWS_MODULE), windowsFile));
    QFile ini(folder.filePath(QStringLiteral("set.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Music]\nvalues=0\n");
    ini.close();

    const Run run = Start(folder.path(), home.path());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.lines.contains(QStringLiteral("frame")), qPrintable(run.lines.join(u'\n')));
    QVERIFY2(run.lines.contains(QStringLiteral("done")), qPrintable(run.lines.join(u'\n')));
    QCOMPARE(run.with(QStringLiteral("first-frame")), QStringList());

    const QString history = home.filePath(QStringLiteral("data/quorvale/history.sqlite"));
    if (module == Module::Beside) {
        // Loaded after the frame, and the two hand-ins are in the history; the chart, the
        // printing and the keyring not until "成绩记录".
        QCOMPARE(run.with(QStringLiteral("after")),
                 QStringList(
                     {QStringLiteral("libQt6Sql.so"), QStringLiteral("libquorvale_commands.so")}));
        const QStringList records = run.with(QStringLiteral("records"));
        const QStringList told = run.with(QStringLiteral("told"));
        if (windows == Module::Beside) {
            for (const char* library : {"libQt6Charts.so", "libQt6PrintSupport.so",
                                        "libqt6keychain.so", "libquorvale_windows.so"})
                QVERIFY2(records.contains(QLatin1String(library)), library);
            QCOMPARE(told, QStringList());
        } else {
            QVERIFY(!records.contains(QStringLiteral("libQt6Charts.so")));
            QCOMPARE(told.size(), 1);
            QVERIFY2(told.front().startsWith(
                         QStringLiteral("成绩记录、打印、口算题卡和班级成绩现在用不了")),
                     qPrintable(told.front()));
            QVERIFY(told.front().contains(QDir::toNativeSeparators(windowsFile)));
        }
        HistoryStore store;
        QVERIFY(store.Open(history));
        const QStringList pupils = store.Pupils();
        QCOMPARE(pupils.size(), 1);
        QCOMPARE(store.PaperRows(pupils.front()).size(), std::size_t(2));
    } else {
        // The papers were marked all the same; the pupil heard once why nothing was kept.
        QCOMPARE(run.with(QStringLiteral("after")), QStringList());
        const QStringList told = run.with(QStringLiteral("told"));
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.front().startsWith(
                     QStringLiteral("成绩记录、错题练习、打印、口算题卡和口算练习现在用不了")),
                 qPrintable(told.front()));
        QVERIFY(told.front().contains(QDir::toNativeSeparators(moduleFile)));
        QVERIFY(!QFile::exists(history));
    }
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"

#include "TestFiles.h"
#include "AppDirectory.h"
#include "AppSettings.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

namespace {

// The nineteen fields in one list, in the order they are declared, so that a whole
// set of settings can be compared at once.
enum Field
{
    AutoSet,
    PicIndex,
    IsTimer,
    TimerMinutes,
    MusicOn,
    DrillRange,
    DrillKind0,
    DrillKind12 = DrillKind0 + 12,
};

QList<int> fields(const AppSettingsValues& values)
{
    QList<int> list{values.autoSet,      values.picIndex, values.isTimer,
                    values.timerMinutes, values.musicOn,  values.drillRange};
    for (const int kind : values.drillKinds)
        list.append(kind);
    return list;
}

// Every field away from its default, each with its own value.
AppSettingsValues unusualValues()
{
    AppSettingsValues values;
    values.autoSet = 0;
    values.picIndex = -1;
    values.isTimer = 2;
    values.timerMinutes = 25;
    values.musicOn = 0;
    values.drillRange = 100;
    for (std::size_t i = 0; i < values.drillKinds.size(); ++i)
        values.drillKinds[i] = 20 + static_cast<int>(i);
    return values;
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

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

Q_DECLARE_METATYPE(Field)

class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void missingFileGivesDefaults();
    void load_data();
    void load();
    void save_data();
    void save();
    void saveThenLoad();
    void failedSave_data();
    void failedSave();

private:
    QTemporaryDir* m_dir = nullptr;
    QString settingsPath() const { return m_dir->filePath(QStringLiteral("set.ini")); }
};

void TestSettings::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    OverrideAppDirectory(m_dir->path());
    AppSettings = AppSettingsValues{};
}

void TestSettings::cleanup()
{
    OverrideAppDirectory(QString());
    AppSettings = AppSettingsValues{};
    delete m_dir;
    m_dir = nullptr;
}

void TestSettings::missingFileGivesDefaults()
{
    AppSettings = unusualValues();
    LoadSettings();
    QCOMPARE(fields(AppSettings),
             (QList<int>{1, 0, 1, 10, 1, 10, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    QCOMPARE(entries(m_dir->path()), QStringList());
}

void TestSettings::load_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Field>("field");
    QTest::addColumn<int>("expected");

    // Every other field keeps its default.
    QTest::newRow("empty value reads 0, not the default")
        << QByteArray("[PicSet]\nautoset=\n") << AutoSet << 0;
    QTest::newRow("letters read 0") << QByteArray("[TimeSet]\ntimers=abc\n") << TimerMinutes << 0;
    QTest::newRow("number before letters")
        << QByteArray("[TimeSet]\ntimers=12abc\n") << TimerMinutes << 12;
    QTest::newRow("no picture") << QByteArray("[PicSet]\npicindex=-1\n") << PicIndex << -1;
    QTest::newRow("no range test") << QByteArray("[TimeSet]\ntimers=999\n") << TimerMinutes << 999;
    QTest::newRow("overflow saturates") << QByteArray("[PicSet]\npicindex=-99999999999\n")
                                        << PicIndex << std::numeric_limits<int>::min();
    QTest::newRow("names in other case") << QByteArray("[timeSET]\nISTIMER=0\n") << IsTimer << 0;
    QTest::newRow("blanks around names and values")
        << QByteArray(" [ TimeSet ] \n\t timers \t= 25 \n") << TimerMinutes << 25;
    QTest::newRow("quoted value") << QByteArray("[TimeSet]\ntimers=\"7\"\n") << TimerMinutes << 7;
    QTest::newRow("first duplicate wins")
        << QByteArray("[TimeSet]\ntimers=3\ntimers=4\n") << TimerMinutes << 3;
    QTest::newRow("Music values leaves TKind values")
        << QByteArray("[Music]\nvalues=0\n") << MusicOn << 0;
    QTest::newRow("TKind values leaves Music values")
        << QByteArray("[TKind]\nvalues=0\n") << DrillRange << 0;
    QTest::newRow("first drill kind") << QByteArray("[TKind]\nt0=0\n") << DrillKind0 << 0;
    QTest::newRow("last drill kind") << QByteArray("[TKind]\nt12=0\n") << DrillKind12 << 0;
    QTest::newRow("key in the wrong section is not read")
        << QByteArray("[TimeSet]\nautoset=0\n") << AutoSet << 1;
}

void TestSettings::load()
{
    QFETCH(QByteArray, content);
    QFETCH(Field, field);
    QFETCH(int, expected);

    writeFile(settingsPath(), content);
    LoadSettings();

    QList<int> wanted = fields(AppSettingsValues{});
    wanted[field] = expected;
    QCOMPARE(fields(AppSettings), wanted);
    QCOMPARE(readFile(settingsPath()), content); // loading never writes
}

void TestSettings::save_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("empty folder") << QByteArray() << DefaultFile;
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
    SaveSettings();
    QCOMPARE(readFile(settingsPath()), after);
    QCOMPARE(entries(m_dir->path()), QStringList{QStringLiteral("set.ini")});
}

// Every field travels under its own key: what one run saves, the next run reads.
void TestSettings::saveThenLoad()
{
    AppSettings = unusualValues();
    SaveSettings();
    AppSettings = AppSettingsValues{};
    LoadSettings();
    QCOMPARE(fields(AppSettings), fields(unusualValues()));
}

void TestSettings::failedSave_data()
{
    QTest::addColumn<bool>("readOnlyFolder");

    QTest::newRow("read-only folder") << true;
    QTest::newRow("missing folder") << false;
}

void TestSettings::failedSave()
{
    QFETCH(bool, readOnlyFolder);

    const QString folder = m_dir->filePath(QStringLiteral("program"));
    if (readOnlyFolder) {
        QVERIFY(QDir().mkpath(folder));
        writeFile(folder + QStringLiteral("/set.ini"), QByteArrayLiteral("[TimeSet]\ntimers=3\n"));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    if (readOnlyFolder && QFile(folder + QStringLiteral("/probe")).open(QIODevice::WriteOnly))
        QSKIP("folder permissions do not stop this user's writes (root)");

    OverrideAppDirectory(folder);
    AppSettings = unusualValues();
    SaveSettings();
    QCOMPARE(fields(AppSettings), fields(unusualValues()));
    if (readOnlyFolder) {
        QCOMPARE(readFile(folder + QStringLiteral("/set.ini")),
                 QByteArray("[TimeSet]\ntimers=3\n"));
        QCOMPARE(entries(folder), QStringList{QStringLiteral("set.ini")});
    } else {
        QCOMPARE(entries(m_dir->path()), QStringList());
    }
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"

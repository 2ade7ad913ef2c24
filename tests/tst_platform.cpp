#include "AppDirectory.h"
#include "CrtRandom.h"
#include "MessageBox.h"

#include <QCoreApplication>
#include <QTest>

class TestPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void crtRandAfterSeedOne();
    void appDirectoryOverride_data();
    void appDirectoryOverride();
    void appDirectoryOfExecutable();
    void afxMessageBoxReachesHandler();
};

void TestPlatform::cleanup()
{
    OverrideAppDirectory(QString());
}

// The sequence every Windows C run-time gives after srand(1).
void TestPlatform::crtRandAfterSeedOne()
{
    for (int round = 0; round < 2; ++round) {
        CrtSrand(1);
        QList<int> draws;
        for (int i = 0; i < 5; ++i)
            draws.append(CrtRand());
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
}

void TestPlatform::appDirectoryOfExecutable()
{
    OverrideAppDirectory(QStringLiteral("/tmp/elsewhere"));
    OverrideAppDirectory(QString());
    QCOMPARE(GetAppDirectory(), QCoreApplication::applicationDirPath());
    QVERIFY(!GetAppDirectory().endsWith(QLatin1Char('/')));
}

void TestPlatform::afxMessageBoxReachesHandler()
{
    QList<MessageBoxRequest> shown;
    const MessageBoxHandler previous =
        SetMessageBoxHandler([&shown](const MessageBoxRequest& request) { shown.append(request); });
    AfxMessageBox(QStringLiteral("答题时间到了！"));
    const MessageBoxHandler recorder = SetMessageBoxHandler(previous);

    QVERIFY(recorder);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("答题时间到了！"));
    QCOMPARE(shown[0].caption, QStringLiteral("Quorvale"));
    QCOMPARE(shown[0].icon, MessageIcon::Information);
    QVERIFY(shown[0].buttonText.isEmpty());
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"

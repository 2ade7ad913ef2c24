/*
 * Follows a pupil's hand-ins from the local history file to the class server, a real PostgreSQL
 * cluster started for the run. PupilComputer records hand-ins into a history with its outbox on, a
 * ClassroomClient on the same path sends them, and the tests poll the client's state while
 * counting rows over a separate admin connection. The tests share one cluster, so each that sends
 * uses its own class name and a new history file to keep its counts apart. initTestCase must have
 * set the server up first, and a test that stops the server has to start it and reconnect m_admin
 * for those after it.
 */
#include "FrameTestSupport.h"
#include "HistoryTestSupport.h"
#include "PgCluster.h"
#include "app/HistoryCommands.h"
#include "classroom/ClassroomConfig.h"
#include "classroom/ClassroomSender.h"
#include "classroom/ServerSetup.h"
#include "dialogs/CTeacherLoginDlg.h"
#include "history/HistoryRecorder.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {
// Holds an equals sign, a semicolon, a space and quotes, which connection strings and ini files
// can give a meaning of their own: every successful pupil login here also shows that the password
// came through whole.
const QString kPupilPassword = QStringLiteral("pupil=pass;word '1'");

// Hand-ins of one pupil, kept as the program keeps them, with the outbox on.
struct PupilComputer
{
    // Kept beside the recorder so that Outbox() and a ClassroomClient can open the same history on
    // their own.
    QString path;
    HistoryRecorder recorder;
    // Papers handed in so far, corrections not counted; it picks both the seed and the time of the
    // next one.
    int papers = 0;

    explicit PupilComputer(const QString& historyPath) : path(historyPath), recorder(historyPath)
    {
        // Switched on before the first Record, so no hand-in of this computer is kept without it.
        recorder.SetOutboxEnabled(true);
    }
    // A paper handed in, and with corrections > 0 handed in again that many times.
    // brief: only two questions answered, which spares the mistake book's work.
    bool HandIn(const QString& pupil, int corrections = 0, bool brief = false)
    {
        // The first paper has seed 1000, the next 1001. The count starts afresh in each
        // PupilComputer, so different pupils go through the same seeds.
        const Paper paper = SeededPaper(ExamType::Area, 1000u + unsigned(papers));
        // The day stays within 1 to 28 and the added seconds keep times apart once it wraps: paper
        // 0 is on day 1, paper 28 on day 1 again but 28 seconds later.
        const QDateTime at = Day(1 + papers % 28).addSecs(papers);
        ++papers;
        ::HandIn first = MadeHandIn(paper, {1, 4}, at, 1, pupil);
        if (brief)
            first = AnsweredOnly(first, {0, 1});
        // Only this first hand-in carries wrong answers; the corrections below are made with an
        // empty list of them.
        bool kept = recorder.Record(first);
        // Corrections are numbered from 2: with corrections = 2 the loop records numbers 2 and 3,
        // at 120 and 180 seconds after the first. Record stands left of && so that it still runs
        // after an earlier failure.
        for (int n = 2; n <= corrections + 1; ++n)
            kept = recorder.Record(MadeHandIn(paper, {}, at.addSecs(60 * n), n, pupil)) && kept;
        return kept;
    }
    // Counts what waits through a store of its own, so it reads what is in the file and not what
    // the recorder or a client believes. A history that cannot be opened gives -1, which no
    // expected count equals.
    int Outbox()
    {
        HistoryStore store;
        return store.Open(path) ? store.OutboxCount() : -1;
    }
};

QString Text(const ClassroomState& state)
{
    return ClassroomStatusText(state);
}
} // namespace

// Lets the status table carry the enum through addColumn and QFETCH. The macro specialises a Qt
// template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(ClassroomState::Link)

class TestClassroomSender : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PgCluster> m_cluster;
    // The tests' own view of the server, apart from the pupil connections under test. It must be
    // closed before the cluster stops and opened again after a restart.
    ServerConnection m_admin;
    QTemporaryDir m_dir;
    int m_files = 0;

    // A path not used before in this run: h1.sqlite, then h2.sqlite. The counter is not atomic, so
    // call it from the main thread only.
    QString NewHistory() { return m_dir.filePath(QStringLiteral("h%1.sqlite").arg(++m_files)); }
    ServerAddress PupilAddress(const QString& password = kPupilPassword) const
    {
        return m_cluster->Address(PupilRole(), password);
    }
    // Runs a statement that yields one number and has a :class placeholder. Any failure gives -1,
    // so a broken query cannot pass for "no rows".
    qint64 Count(const QString& statement, const QString& className)
    {
        QSqlQuery q(m_admin);
        q.prepare(statement);
        q.bindValue(QStringLiteral(":class"), className);
        return q.exec() && q.next() ? q.value(0).toLongLong() : -1;
    }
    // Counts hand-ins, not papers: a paper corrected twice adds three.
    qint64 Arrived(const QString& className)
    {
        return Count(QStringLiteral("SELECT count(*) FROM quorvale.hand_ins"
                                    " WHERE class_name = :class"),
                     className);
    }

private Q_SLOTS:
    void initTestCase();
    void configReadFromXdgFolders();
    void statusLine_data();
    void statusLine();
    void handInsArriveOnce();
    void serverStoppedThenStarted();
    void wrongPasswordKeepsHandInsHere();
    void unreachableServerNeverHoldsTheHandIn_data();
    void unreachableServerNeverHoldsTheHandIn();
    void fortyClientsAtOnce();
    void frameShowsTheLineOnlyWhenConfigured();
    void cleanupTestCase();
};

void TestClassroomSender::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (!PgCluster::Available())
        QFAIL(qPrintable(PgCluster::MissingReason())); // a skip would hide a missing install
    // An empty string means success; otherwise it is the reason, shown as the test's message.
    const QString failure = StartCluster(&m_cluster, &m_admin);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    SetupReport report;
    QString error;
    // Gives the pupil role the password that PupilAddress() logs in with, so no client can connect
    // before this.
    QVERIFY2(SetUpServer(m_admin, {kPupilPassword, QStringLiteral("t")}, &report, &error, {}),
             qPrintable(error));
}

void TestClassroomSender::cleanupTestCase()
{
    // The connection goes before the server it is connected to.
    m_admin.close();
    m_cluster.reset();
}

void TestClassroomSender::configReadFromXdgFolders()
{
    QTemporaryDir dir;
    // Writes one folder's classroom.ini, replacing an earlier one. A failing QVERIFY in here
    // leaves only the lambda, and the test goes on.
    const auto write = [&dir](const QString& folder, const QByteArray& text) {
        QDir().mkpath(dir.filePath(folder + QStringLiteral("/quorvale")));
        QFile file(dir.filePath(folder + QStringLiteral("/quorvale/classroom.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // Spaces around "=" and the capital in [Class] are deliberate: both have to read the same as
    // the plain forms.
    write(QStringLiteral("etc"), "[server]\nhost = db.school.example\ndbname=quorvale\n"
                                 "user=quorvale_pupil\npassword=computer's\nport=6543\n"
                                 "[Class]\nname=三年级一班\n");
    const QStringList paths = {dir.filePath(QStringLiteral("etc/quorvale/classroom.ini")),
                               dir.filePath(QStringLiteral("home/quorvale/classroom.ini"))};
    // The second path does not exist yet, so this also shows that a missing file is passed over.
    ClassroomConfig config = ReadClassroomConfig(paths);
    QVERIFY(config.configured());
    QCOMPARE(config.host, QStringLiteral("db.school.example"));
    QCOMPARE(config.className, QStringLiteral("三年级一班"));

    // The user's file over the computer's, key by key; a value is taken whole.
    write(QStringLiteral("home"), "; the pupil's own\n[class]\nname = 三年级二班\n[server]\n"
                                  "password= p=a;s#s 'w' \nsslmode=verify-full\n");
    config = ReadClassroomConfig(paths);
    QCOMPARE(config.className, QStringLiteral("三年级二班"));
    // Only the first "=" divides key from value and only the outer spaces go. A ";" starts a
    // comment at the beginning of a line, as in this file's first, but not inside a value.
    QCOMPARE(config.password, QStringLiteral("p=a;s#s 'w'"));
    QCOMPARE(config.host, QStringLiteral("db.school.example"));
    const ServerAddress address = config.Address();
    // Port and host come from the computer's file, which the user's file leaves alone by not
    // naming them.
    QCOMPARE(address.port, 6543);
    QCOMPARE(address.Option(QStringLiteral("sslmode")), QStringLiteral("verify-full"));
    // Neither file sets connect_timeout, so Address() has to supply one itself.
    QVERIFY(!address.Option(QStringLiteral("connect_timeout")).isEmpty());

    // Without a class (or a host, or a database) nothing is set up.
    write(QStringLiteral("home"), "[class]\nname=\n");
    // The computer's file still names a class: an empty value in the user's file counts as set and
    // overrides it.
    QVERIFY(!ReadClassroomConfig(paths).configured());
    QVERIFY(!ReadClassroomConfig({}).configured());

    // The folders as XDG names them: the computer's first, the user's last.
    qputenv("XDG_CONFIG_DIRS", "/first:/second:relative");
    qputenv("XDG_CONFIG_HOME", "/home/pupil/.config");
    // XDG lists the most important folder first, while here a later file wins, so /first and
    // /second come out reversed. The relative entry is dropped, as XDG asks.
    QCOMPARE(ClassroomConfigPaths(),
             (QStringList{QStringLiteral("/second/quorvale/classroom.ini"),
                          QStringLiteral("/first/quorvale/classroom.ini"),
                          QStringLiteral("/home/pupil/.config/quorvale/classroom.ini")}));
    // The environment belongs to the whole process; left set, it would reach the frames that a
    // later test builds.
    qunsetenv("XDG_CONFIG_DIRS");
    qunsetenv("XDG_CONFIG_HOME");
}

void TestClassroomSender::statusLine_data()
{
    QTest::addColumn<ClassroomState::Link>("link");
    QTest::addColumn<int>("pending");
    QTest::addColumn<QString>("text");
    using Link = ClassroomState::Link;
    // While connected, a waiting count replaces the "connected" text; while unreachable, it is
    // added after it.
    QTest::newRow("connected") << Link::Connected << 0 << QStringLiteral("班级服务器：已连接");
    QTest::newRow("sending") << Link::Connected << 3 << QStringLiteral("3 份成绩待上传");
    QTest::newRow("down") << Link::Unreachable << 0 << QStringLiteral("班级服务器：连接不上");
    QTest::newRow("down, waiting")
        << Link::Unreachable << 3 << QStringLiteral("班级服务器：连接不上，3 份成绩待上传");
}

void TestClassroomSender::statusLine()
{
    QFETCH(ClassroomState::Link, link);
    QFETCH(int, pending);
    QFETCH(QString, text);
    ClassroomState state;
    state.link = link;
    state.pending = pending;
    QCOMPARE(Text(state), text);
}

void TestClassroomSender::handInsArriveOnce()
{
    const QString className = QStringLiteral("once");
    PupilComputer pupil(NewHistory());
    ClassroomClient client(PupilAddress(), className, pupil.path);
    QTRY_COMPARE(client.state().link, ClassroomState::Link::Connected);
    // Two papers, the second corrected twice.
    QVERIFY(pupil.HandIn(QStringLiteral("小明")));
    client.Kick();
    QVERIFY(pupil.HandIn(QStringLiteral("小明"), 2));
    client.Kick();
    // One hand-in of the first paper and three of the second (the first and two corrections) make
    // 4.
    QTRY_COMPARE(Arrived(className), 4);
    // Waited for separately, since rows can be seen on the server before the client has updated
    // its own state.
    QTRY_COMPARE(client.state().pending, 0);
    QCOMPARE(pupil.Outbox(), 0);
    // The corrections name their paper as its first hand-in does.
    QCOMPARE(Count(QStringLiteral("SELECT count(DISTINCT paper_uid) FROM quorvale.hand_ins"
                                  " WHERE class_name = :class"),
                   className),
             2);
    QCOMPARE(Count(QStringLiteral("SELECT max(number) FROM quorvale.hand_ins"
                                  " WHERE class_name = :class"),
                   className),
             3);
    // The first hand-ins missed questions 1 and 4: as typed, with their skills.
    QSqlQuery q(m_admin);
    // Both papers missed slots 1 and 4, and the order is by slot, so the rows run 1, 1, 4, 4. Each
    // reads slot, correct, answered, has a skill, has typed text, score: "1 0 1 1 1 90".
    q.prepare(QStringLiteral(
        "SELECT a.slot, a.correct, a.answered, a.skill <> '', a.typed <> '', h.score"
        " FROM quorvale.hand_in_answers a JOIN quorvale.hand_ins h ON h.uid = a.hand_in"
        " WHERE h.class_name = :class AND h.number = 1 AND NOT a.correct ORDER BY 1"));
    q.bindValue(QStringLiteral(":class"), className);
    QVERIFY(q.exec());
    QStringList wrong;
    while (q.next())
        wrong << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toBool())
                     .arg(q.value(2).toBool())
                     .arg(q.value(3).toBool())
                     .arg(q.value(4).toBool())
                     .arg(q.value(5).toInt());
    QCOMPARE(wrong, (QStringList{QStringLiteral("1 0 1 1 1 90"), QStringLiteral("1 0 1 1 1 90"),
                                 QStringLiteral("4 0 1 1 1 90"), QStringLiteral("4 0 1 1 1 90")}));

    // Started again, on the same history: nothing goes twice.
    QVERIFY(client.Shutdown());
    // A new client counts from zero, so sent staying 0 shows that it found nothing left to send;
    // the unchanged row count shows the same from the server's side.
    ClassroomClient again(PupilAddress(), className, pupil.path);
    QTRY_COMPARE(again.state().link, ClassroomState::Link::Connected);
    QCOMPARE(again.state().sent, 0);
    QCOMPARE(Arrived(className), 4);
}

void TestClassroomSender::serverStoppedThenStarted()
{
    const QString className = QStringLiteral("restart");
    PupilComputer pupil(NewHistory());
    ClassroomClient client(PupilAddress(), className, pupil.path);
    QVERIFY(pupil.HandIn(QStringLiteral("小红")));
    client.Kick();
    QTRY_COMPARE(Arrived(className), 1);
    // The test's own session would not survive the stop; it is opened again once the server is
    // back.
    m_admin.close();
    QVERIFY2(m_cluster->Stop(), qPrintable(m_cluster->error()));
    // Nothing waits, yet the line does not go on saying "已连接" over a dead connection.
    client.Kick();
    QTRY_COMPARE(client.state().link, ClassroomState::Link::Unreachable);

    // Hand-ins go on while the server is away, each kept here and waiting.
    for (int i = 0; i < 6; ++i) {
        // i % 2 corrects every other paper, so six papers give 1+2+1+2+1+2 = 9 hand-ins, the
        // number pending below.
        QVERIFY(pupil.HandIn(QStringLiteral("小红"), i % 2));
        client.Kick();
    }
    QTRY_COMPARE(client.state().link, ClassroomState::Link::Unreachable);
    QTRY_COMPARE(client.state().pending, 9);

    QVERIFY2(m_cluster->Start(), qPrintable(m_cluster->error()));
    // The tests after this one count through m_admin too, so it has to be open again here.
    m_admin = m_cluster->Connect();
    QVERIFY(m_admin.isOpen());
    client.Kick(); // the next hand-in, or the minute's retry
    QTRY_COMPARE(client.state().pending, 0);
    QCOMPARE(client.state().link, ClassroomState::Link::Connected);
    // The one sent before the stop and the nine kept during it. The distinct count below is also
    // 10, so none of them went twice.
    QCOMPARE(Arrived(className), 10);
    QCOMPARE(Count(QStringLiteral("SELECT count(DISTINCT (paper_uid, number)) FROM"
                                  " quorvale.hand_ins WHERE class_name = :class"),
                   className),
             10);
}

void TestClassroomSender::wrongPasswordKeepsHandInsHere()
{
    const QString className = QStringLiteral("wrong password");
    PupilComputer pupil(NewHistory());
    ClassroomClient client(PupilAddress(QStringLiteral("guess")), className, pupil.path);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(pupil.HandIn(QStringLiteral("小刚")));
        client.Kick();
    }
    QTRY_COMPARE(client.state().pending, 3);
    // A refused login shows the same link state as a server that is down; only lastError tells the
    // two apart.
    QCOMPARE(client.state().link, ClassroomState::Link::Unreachable);
    QVERIFY2(client.state().lastError.contains(QStringLiteral("password")),
             qPrintable(client.state().lastError));
    QCOMPARE(Arrived(className), 0);
    QVERIFY(pupil.recorder.Store(false)->PaperCount(QStringLiteral("小刚")) == 3);
}

void TestClassroomSender::unreachableServerNeverHoldsTheHandIn_data()
{
    QTest::addColumn<bool>("silent");
    QTest::newRow("closed port") << false;
    QTest::newRow("server that never answers") << true;
}

void TestClassroomSender::unreachableServerNeverHoldsTheHandIn()
{
    QFETCH(bool, silent);
    SilentListener listener;
    ServerAddress address = PupilAddress();
    // The closed port refuses at once, while the listener takes the connection and never answers,
    // which leaves the sender stuck in its attempt.
    address.port = silent ? listener.port() : FreeLocalPort();
    // Longer than the test: only closing the listener ends the sender's wait.
    address.options = {{QStringLiteral("connect_timeout"), QStringLiteral("600")}};
    PupilComputer pupil(NewHistory());
    QVERIFY(pupil.HandIn(QStringLiteral("小军"))); // the history exists before the sender
    auto client = std::make_unique<ClassroomClient>(address, QStringLiteral("away"), pupil.path);
    if (silent) {
        // The sender is inside its connection attempt, waiting on the network ...
        QTRY_VERIFY(listener.HasWaitingClient());
        // ... and every hand-in is kept at once all the same, nothing of it waiting.
        for (int i = 0; i < 5; ++i) {
            QVERIFY(pupil.HandIn(QStringLiteral("小军"), 1));
            client->Kick();
        }
        // One hand-in from before the client, then five papers with one correction each: 1 + 5 * 2
        // = 11. They are counted in the file, since the client is still busy connecting.
        QCOMPARE(pupil.Outbox(), 11);
        // No attempt has ended yet, neither well nor badly.
        QCOMPARE(client->state().link, ClassroomState::Link::Unknown);
        // The window closing does not wait for it either.
        QVERIFY(!client->Shutdown(0));
        // Shutdown(0) came back without the sender having ended, so the client has to live on
        // until the listener closes.
        QVERIFY(!client->ended());
        listener.Close();
        QTRY_VERIFY(client->ended());
    } else {
        QTRY_COMPARE(client->state().link, ClassroomState::Link::Unreachable);
        QVERIFY(pupil.HandIn(QStringLiteral("小军")));
        client->Kick();
        // The hand-in from before the client and the one just made.
        QTRY_COMPARE(client->state().pending, 2);
        QVERIFY(client->Shutdown());
        QVERIFY(client->ended());
    }
    QCOMPARE(Arrived(QStringLiteral("away")), 0);
}

void TestClassroomSender::fortyClientsAtOnce()
{
    constexpr int kClients = 40;
    constexpr int kHandIns = 50;
    const QString className = QStringLiteral("forty");
    std::vector<std::unique_ptr<ClassroomClient>> clients;
    std::vector<std::unique_ptr<QThread>> pupils;
    std::atomic<int> notKept{0};
    for (int c = 0; c < kClients; ++c) {
        // Taken here and not in the pupil's thread, because NewHistory() changes an unguarded
        // counter.
        const QString path = NewHistory();
        clients.push_back(
            std::make_unique<ClassroomClient>(PupilAddress(), className, path, SenderOptions{}));
        ClassroomClient* client = clients.back().get();
        pupils.emplace_back(QThread::create([path, client, c, &notKept] {
            // Built inside the thread, so the recorder is created, used and destroyed by one
            // thread.
            PupilComputer pupil(path);
            for (int i = 0; i < kHandIns; ++i) {
                // Failures are only counted here and checked on the main thread after the join, as
                // a QVERIFY would merely return from this lambda.
                if (!pupil.HandIn(QStringLiteral("学生%1").arg(c), 0, true))
                    ++notKept;
                client->Kick();
            }
        }));
    }
    // Started only when all forty exist, so that they press on the server together.
    for (auto& pupil : pupils)
        pupil->start();
    for (auto& pupil : pupils)
        QVERIFY(pupil->wait());
    QCOMPARE(notKept.load(), 0);
    // 40 * 50 = 2000 hand-ins, more than the default wait is meant for.
    QTRY_COMPARE_WITH_TIMEOUT(Arrived(className), kClients * kHandIns, 120000);
    for (auto& client : clients)
        QTRY_COMPARE(client->state().pending, 0);
    // Every pupil is dealt seeds 1000 to 1049, so papers are told apart together with the pupil's
    // name.
    QCOMPARE(Count(QStringLiteral("SELECT count(DISTINCT (pupil, paper_uid)) FROM"
                                  " quorvale.hand_ins WHERE class_name = :class"),
                   className),
             kClients * kHandIns);
    // Each hand-in answers two questions only, yet a row is expected for every question of the
    // paper.
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM quorvale.hand_in_answers a"
                                  " JOIN quorvale.hand_ins h ON h.uid = a.hand_in"
                                  " WHERE h.class_name = :class"),
                   className),
             kClients * kHandIns * kQuestionsPerPaper);
}

namespace {
// The teacher's "班级成绩" on the exam menu, or null.
QAction* ClassItem(const QMainWindow& frame)
{
    // Looks in the first menu only and compares the whole text, mnemonic and dots included:
    // renaming the item or moving its menu makes this return null.
    const QList<QAction*> menus = frame.menuBar()->actions();
    if (menus.isEmpty() || menus.first()->menu() == nullptr)
        return nullptr;
    const QList<QAction*> items = menus.first()->menu()->actions();
    const auto found = std::find_if(items.cbegin(), items.cend(), [](const QAction* a) {
        return a->text() == QStringLiteral("班级成绩(&L)...");
    });
    return found != items.cend() ? *found : nullptr;
}

bool HasClassItem(const QMainWindow& frame)
{
    return ClassItem(frame) != nullptr;
}
} // namespace

void TestClassroomSender::frameShowsTheLineOnlyWhenConfigured()
{
    QTemporaryDir config;
    // Both variables point into the temporary folder, so a classroom.ini on the machine running
    // the test plays no part. They must be set before a frame is built.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(config.filePath(QStringLiteral("none"))));
    {
        FrameFixture f;
        QVERIFY(f.frame.classroom() == nullptr);
        QVERIFY(f.frame.menuBar()->cornerWidget(Qt::TopRightCorner) == nullptr);
        QVERIFY(!HasClassItem(f.frame));
    }
    QDir().mkpath(config.filePath(QStringLiteral("quorvale")));
    QFile ini(config.filePath(QStringLiteral("quorvale/classroom.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    const ServerAddress address = PupilAddress();
    // The last three values go in with one arg() call, which replaces them in a single pass: a
    // percent sign in one is not taken for a place marker.
    ini.write(QStringLiteral("[server]\nhost=%1\nport=%2\ndbname=%3\nuser=%4\npassword=%5\n"
                             "[class]\nname=窗口班\n")
                  .arg(address.host)
                  .arg(address.port)
                  .arg(address.dbname, address.user, address.password)
                  .toUtf8());
    // Closing writes out the buffered text before the next frame reads the file.
    ini.close();
    {
        FrameFixture f;
        QVERIFY(f.frame.classroom() != nullptr);
        QVERIFY(HasClassItem(f.frame));
        auto* line = qobject_cast<QLabel*>(f.frame.menuBar()->cornerWidget(Qt::TopRightCorner));
        QVERIFY(line != nullptr);
        QTRY_COMPARE(line->text(), QStringLiteral("班级服务器：已连接"));
        // A hand-in of the window's goes to the server.
        f.frame.history()->Record(
            MadeHandIn(SeededPaper(ExamType::Length, 5), {2}, Day(3), 1, QString()));
        QTRY_COMPARE(Arrived(QStringLiteral("窗口班")), 1);
        QTRY_COMPARE(line->text(), QStringLiteral("班级服务器：已连接"));
        // The item, added with the sender, opens the teacher's login from the commands
        // that own the class window.
        bool login = false;
        // trigger() does not return while the modal dialog is open, so this is queued first and
        // runs inside the dialog's event loop. It rejects any dialog, not just the expected one,
        // or a wrong one would hang the test.
        QTimer::singleShot(0, [&login] {
            QWidget* modal = QApplication::activeModalWidget();
            login = qobject_cast<CTeacherLoginDlg*>(modal) != nullptr;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        });
        ClassItem(f.frame)->trigger();
        QVERIFY(login);
    }
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_CONFIG_DIRS");
}

QTEST_MAIN(TestClassroomSender)
#include "tst_classroom_sender.moc"

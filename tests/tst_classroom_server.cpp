/*
 * Tests the classroom server against a live PostgreSQL cluster: the command-line tool sets up and
 * reports on it, and SendHandIn fills it. Changes go in through the tool or as the pupils' or
 * teacher's role, and what became of them is mostly read back over the administrator's connection.
 * The slots share one cluster and what earlier slots left in it, and Qt Test runs them in the
 * order of their declaration. The setup test has to come first, since it makes the two roles that
 * the later slots log in with.
 */
#include "PgCluster.h"
#include "classroom/ServerSetup.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSqlRecord>
#include <QTest>
#include <QUuid>

#include <memory>

namespace {
// The quote, space, semicolon and backslash are there to break careless quoting, be it in SQL or
// in a connection string. The literal's doubled backslash is a single one in the password.
const QString kPupilPassword = QStringLiteral("pupil's pass;word \\ 1");
const QString kTeacherPassword = QStringLiteral("teacher pass 2");

struct ToolRun
{
    // Stays -1 when the tool did not start, crashed or ran out of time, so such a run cannot pass
    // for the exit code 1 that some tests expect of a refusal.
    int exitCode = -1;
    QString out;
};

// Runs the tool to its end and returns its exit code with everything it printed, standard error
// mixed in, so that a failed check can show the whole output. The env entries are NAME=value and
// are laid over this process's own environment.
ToolRun RunTool(const QStringList& args, const QByteArray& input = {}, const QStringList& env = {})
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only the first '=' divides name from value: "A=b=c" sets A to "b=c", so a password may hold
    // that character.
    for (const QString& pair : env)
        environment.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    tool.setProcessEnvironment(environment);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(QUORVALE_CLASSROOM_TOOL), args);
    tool.write(input);
    // Closing the channel gives the tool an end of input. A tool that reads a password from
    // standard input would otherwise wait until the timeout.
    tool.closeWriteChannel();
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit)
        return {};
    return {tool.exitCode(), QString::fromUtf8(tool.readAll())};
}

// One row of text for each result row of the statement.
QStringList Rows(QSqlDatabase& db, const QString& statement)
{
    QSqlQuery q(db);
    // An error comes back as a row of its own, so a comparison with the expected rows fails and
    // shows the server's message.
    if (!q.exec(statement))
        return {QStringLiteral("error: ") + q.lastError().text()};
    QStringList rows;
    while (q.next()) {
        QStringList fields;
        // A NULL turns into an empty string here, so in these rows it looks the same as empty
        // text.
        for (int i = 0; i < q.record().count(); ++i)
            fields << q.value(i).toString();
        rows << fields.join(QLatin1Char('|'));
    }
    return rows;
}

// What setup makes, as the catalogs tell it: the version, the roles with their every
// attribute and password hash, the objects of the schema with their rights, the
// function's text and settings.
QStringList Catalog(QSqlDatabase& db)
{
    // Needs a superuser's connection, because pg_authid, which holds the password hashes, is
    // closed to other roles. The queries that can give several rows are ordered, so two dumps of
    // an unchanged server compare equal as lists.
    QStringList dump;
    for (const QString& statement : {
             // Has to stay the first statement: setupTwiceChangesNothing reads the schema version
             // from the first line of the dump.
             QStringLiteral("SELECT version FROM quorvale.schema_version"),
             QStringLiteral("SELECT rolname, rolsuper, rolinherit, rolcreaterole, rolcreatedb,"
                            " rolcanlogin, rolreplication, rolbypassrls, rolconnlimit,"
                            " rolpassword, rolvaliduntil FROM pg_authid"
                            " WHERE rolname LIKE 'quorvale%' ORDER BY 1"),
             QStringLiteral("SELECT nspname, nspacl FROM pg_namespace WHERE nspname = 'quorvale'"),
             QStringLiteral("SELECT c.relname, c.relkind, c.relacl FROM pg_class c"
                            " JOIN pg_namespace n ON n.oid = c.relnamespace"
                            " WHERE n.nspname = 'quorvale' ORDER BY 1"),
             QStringLiteral("SELECT table_name, column_name, data_type, is_nullable,"
                            " column_default FROM information_schema.columns"
                            " WHERE table_schema = 'quorvale' ORDER BY 1, ordinal_position"),
             QStringLiteral("SELECT p.proname, p.prosecdef, p.proconfig, p.proacl, p.prosrc,"
                            " pg_get_userbyid(p.proowner) FROM pg_proc p"
                            " JOIN pg_namespace n ON n.oid = p.pronamespace"
                            " WHERE n.nspname = 'quorvale' ORDER BY 1"),
         })
        dump << Rows(db, statement);
    return dump;
}

// Each call makes new random ids, so the server sees a new hand-in even when class and pupil are
// the same. To send a duplicate, a test must keep the returned object and send it again.
ServerHandIn MadeServerHandIn(const QString& className, const QString& pupil)
{
    ServerHandIn h;
    h.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    h.paperUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    h.className = className;
    h.pupil = pupil;
    h.kind = 2;
    h.at = QDateTime(QDate(2026, 12, 1), QTime(9, 30), Qt::UTC);
    // A fixed number, not worked out from the answers below; the tests only check that it arrives
    // unchanged.
    h.score = 85;
    h.secondsUsed = 300;
    h.timeLimitMinutes = 10;
    // Slots 0, 4, 8, 12 and 16 are wrong (slot % 4 == 0), which leaves 15 of the 20 right.
    // handInAddedTwiceArrivesOnce counts on both numbers.
    for (int slot = 0; slot < 20; ++slot)
        h.answers.push_back({slot, QStringLiteral("3平方米=?平方分米"),
                             QStringLiteral("平方米→平方分米"), QStringLiteral("300"), true,
                             slot % 4 != 0});
    return h;
}
} // namespace

class TestClassroomServer : public QObject
{
    Q_OBJECT

private:
    // Declared before the connections, so it is destroyed after them.
    std::unique_ptr<PgCluster> m_cluster;
    ServerConnection m_admin;
    ServerConnection m_pupil; // opened once the role is made
    ServerConnection m_teacher;

    // Opens the connection at its first use and keeps it for later tests and data rows. If the
    // login fails, the closed connection is returned, so callers check isOpen() first; the next
    // call tries again.
    ServerConnection& Logged(ServerConnection& db, const QString& role, const QString& password)
    {
        if (!db.isOpen())
            db = m_cluster->Connect(role, password);
        return db;
    }
    ServerConnection& Pupil() { return Logged(m_pupil, PupilRole(), kPupilPassword); }
    ServerConnection& Teacher() { return Logged(m_teacher, TeacherRole(), kTeacherPassword); }

private Q_SLOTS:
    void initTestCase();
    void setupTwiceChangesNothing();
    void pupilRoleRefused_data();
    void pupilRoleRefused();
    void teacherRole_data();
    void teacherRole();
    void handInAddedTwiceArrivesOnce();
    void hostileNamesStoredAsTyped_data();
    void hostileNamesStoredAsTyped();
    void statusCountsClasses();
    void cleanupTestCase();
};

// A failure here keeps Qt Test from running the test slots, so they can take the cluster and the
// administrator's connection as given.
void TestClassroomServer::initTestCase()
{
    if (!PgCluster::Available())
        QFAIL(qPrintable(PgCluster::MissingReason())); // a skip would hide a missing install
    const QString failure = StartCluster(&m_cluster, &m_admin);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestClassroomServer::cleanupTestCase()
{
    // The sessions end before the cluster goes, so that none is left open on a server that is
    // being taken down.
    for (ServerConnection* db : {&m_admin, &m_pupil, &m_teacher})
        db->close();
    m_cluster.reset();
}

// Goes through the states setup can meet: no roles and no passwords, a first full setup, a repeat
// with the same passwords, and a change of one password. The catalog dump taken after the first
// full setup is the measure for the repeat.
void TestClassroomServer::setupTwiceChangesNothing()
{
    const QString conninfo = m_cluster->ConnInfo();
    // Without passwords the roles cannot be made: nothing is.
    ToolRun run = RunTool({QStringLiteral("setup"), conninfo});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(Rows(m_admin, QStringLiteral("SELECT count(*) FROM pg_roles"
                                          " WHERE rolname LIKE 'quorvale%'")),
             QStringList{QStringLiteral("0")});

    run = RunTool({QStringLiteral("setup"), conninfo, QStringLiteral("--pupil-password"),
                   kPupilPassword, QStringLiteral("--teacher-password"), kTeacherPassword});
    QVERIFY2(run.exitCode == 0, qPrintable(run.out));
    const QStringList first = Catalog(m_admin);
    QCOMPARE(first.first(), QString::number(kServerSchemaVersion));

    // Again, the passwords read from standard input and the environment: nothing changes,
    // the password hashes (salted anew at every setting) included.
    run = RunTool({QStringLiteral("setup"), conninfo, QStringLiteral("--pupil-password"),
                   QStringLiteral("-")},
                  kPupilPassword.toUtf8() + "\n",
                  {QStringLiteral("QUORVALE_TEACHER_PASSWORD=") + kTeacherPassword});
    QVERIFY2(run.exitCode == 0, qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("没有需要改的")), qPrintable(run.out));
    QCOMPARE(Catalog(m_admin), first);

    // Both roles log in with what was given, and with nothing else.
    for (const auto& [role, password] :
         {std::pair{PupilRole(), kPupilPassword}, std::pair{TeacherRole(), kTeacherPassword}}) {
        // Logs in anew instead of using Pupil() or Teacher(): those keep a session open, and an
        // open session says nothing about which password is valid now.
        QVERIFY2(m_cluster->Connect(role, password).isOpen(), qPrintable(role));
        QVERIFY(!m_cluster->Connect(role, password + QLatin1Char('x')).isOpen());
    }

    // Another password for the pupils changes that one alone.
    run = RunTool({QStringLiteral("setup"), conninfo, QStringLiteral("--pupil-password"),
                   QStringLiteral("new")});
    // The teacher's password may be left out now because that role already exists; in the first
    // run above, missing passwords made setup fail.
    QVERIFY2(run.exitCode == 0, qPrintable(run.out));
    QVERIFY(m_cluster->Connect(PupilRole(), QStringLiteral("new")).isOpen());
    QVERIFY(!m_cluster->Connect(PupilRole(), kPupilPassword).isOpen());
    QVERIFY(m_cluster->Connect(TeacherRole(), kTeacherPassword).isOpen());
    // Puts the first password back. Pupil() logs in with kPupilPassword, so the later tests would
    // not get a connection without this.
    run = RunTool(
        {QStringLiteral("setup"), conninfo, QStringLiteral("--pupil-password"), kPupilPassword});
    QVERIFY2(run.exitCode == 0, qPrintable(run.out));
}

// Gives five statements for each of the six tables and nine single ones, 39 rows in all. Table and
// column names must be real: a misspelt one would be refused with a different error code from the
// one the test expects.
void TestClassroomServer::pupilRoleRefused_data()
{
    QTest::addColumn<QString>("statement");
    const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    for (const auto& [table, column] :
         {std::pair{QStringLiteral("quorvale.hand_ins"), QStringLiteral("score")},
          std::pair{QStringLiteral("quorvale.hand_in_answers"), QStringLiteral("slot")},
          std::pair{QStringLiteral("quorvale.schema_version"), QStringLiteral("version")},
          std::pair{QStringLiteral("quorvale.skill_days"), QStringLiteral("marks")},
          std::pair{QStringLiteral("quorvale.skill_latest"), QStringLiteral("marks")},
          std::pair{QStringLiteral("quorvale.missed_days"), QStringLiteral("misses")}}) {
        const QByteArray name = table.toUtf8();
        QTest::addRow("%s select", name.constData())
            << QStringLiteral("SELECT * FROM %1").arg(table);
        // The column is named for this statement alone; the first pair gives "UPDATE
        // quorvale.hand_ins SET score = 9".
        QTest::addRow("%s update", name.constData())
            << QStringLiteral("UPDATE %1 SET %2 = 9").arg(table, column);
        QTest::addRow("%s delete", name.constData()) << QStringLiteral("DELETE FROM %1").arg(table);
        // With CASCADE, a foreign key pointing at the table cannot be what stops the statement,
        // which leaves the missing right as the reason.
        QTest::addRow("%s truncate", name.constData())
            << QStringLiteral("TRUNCATE %1 CASCADE").arg(table);
        QTest::addRow("%s copy out", name.constData())
            << QStringLiteral("COPY %1 TO STDOUT").arg(table);
    }
    // arg() fills both places of %1 with the same id, so the values are well-formed uuids.
    QTest::newRow("insert hand-in")
        << QStringLiteral("INSERT INTO quorvale.hand_ins VALUES('%1', 'c', 'p', 0, 1, '%1',"
                          " now(), 100, 1, 0)")
               .arg(uid);
    QTest::newRow("insert answer")
        << QStringLiteral(
               "INSERT INTO quorvale.hand_in_answers VALUES('%1', 0, 'q', 's', 't', true, true)")
               .arg(uid);
    QTest::newRow("insert version")
        << QStringLiteral("INSERT INTO quorvale.schema_version VALUES(2)");
    QTest::newRow("insert marks")
        << QStringLiteral("INSERT INTO quorvale.skill_latest VALUES('%1', '%1', 's', '11111',"
                          " now())")
               .arg(uid);
    QTest::newRow("insert misses")
        << QStringLiteral("INSERT INTO quorvale.missed_days VALUES('%1', current_date, '%1',"
                          " '%1', 'q', 's', 1)")
               .arg(uid);
    QTest::newRow("rebuild the summary")
        << QStringLiteral("SELECT quorvale.rebuild_summary(NULL, NULL)");
    QTest::newRow("create in schema") << QStringLiteral("CREATE TABLE quorvale.mine(x int)");
    // Were this allowed, a pupil could put a body that merely returns true in place of the
    // server's function.
    QTest::newRow("replace the function")
        << QStringLiteral("CREATE OR REPLACE FUNCTION quorvale.add_hand_in(p_uid uuid,"
                          " p_class text, p_pupil text, p_kind int, p_number int,"
                          " p_paper_uid uuid, p_at timestamptz, p_score int, p_seconds int,"
                          " p_limit int, p_answers jsonb) RETURNS boolean LANGUAGE sql"
                          " AS 'SELECT true'");
    QTest::newRow("lock a table") << QStringLiteral("LOCK TABLE quorvale.hand_ins");
}

// After each refusal the same connection sends an ordinary hand-in, which shows that the role
// still has the one right it needs. That call gets the fetched statement as its place for an error
// text, so the statement must not be read after it. Each row that passes leaves one more hand-in
// in the database.
void TestClassroomServer::pupilRoleRefused()
{
    QFETCH(QString, statement);
    ServerConnection& pupil = Pupil();
    QVERIFY2(pupil.isOpen(), qPrintable(pupil.lastError().text()));
    QSqlQuery q(pupil);
    // PostgreSQL accepts LOCK TABLE only inside a transaction. Without one the statement would
    // fail with another error code and prove nothing about rights.
    if (statement.startsWith(QLatin1String("LOCK")))
        QVERIFY(pupil.transaction());
    QVERIFY2(!q.exec(statement), qPrintable(statement));
    // Refused for want of the right, not for a mistake in the statement.
    QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("42501"));
    // The refused statement leaves the transaction aborted, and PostgreSQL rejects further
    // commands until it is rolled back; the hand-in sent below would fail.
    if (statement.startsWith(QLatin1String("LOCK")))
        pupil.rollback();

    // What the pupils' computers do is all they can do.
    QCOMPARE(SendHandIn(pupil,
                        MadeServerHandIn(QStringLiteral("三年级二班"), QStringLiteral("小明")),
                        &statement),
             SendResult::Added);
}

void TestClassroomServer::teacherRole_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("read hand-ins")
        << QStringLiteral("SELECT count(*) FROM quorvale.hand_ins") << true;
    QTest::newRow("read answers") << QStringLiteral("SELECT count(*) FROM quorvale.hand_in_answers")
                                  << true;
    // No test sends a hand-in under this name, so the right to delete is tried without removing a
    // row that others count.
    QTest::newRow("delete a pupil")
        << QStringLiteral("DELETE FROM quorvale.hand_ins WHERE pupil = 'nobody'") << true;
    // Reads three tables in one statement, so a missing right on any of them fails it. The count
    // itself is not looked at.
    QTest::newRow("read the summary")
        << QStringLiteral("SELECT count(*) FROM quorvale.skill_days, quorvale.skill_latest,"
                          " quorvale.missed_days")
        << true;
    QTest::newRow("change a score")
        << QStringLiteral("UPDATE quorvale.hand_ins SET score = 100") << false;
    QTest::newRow("change the summary")
        << QStringLiteral("UPDATE quorvale.skill_latest SET marks = '11111'") << false;
    QTest::newRow("rebuild the summary")
        << QStringLiteral("SELECT quorvale.rebuild_summary(NULL, NULL)") << false;
    QTest::newRow("add a hand-in")
        << QStringLiteral("SELECT quorvale.add_hand_in(gen_random_uuid(), 'c', 'p', 0, 1, "
                          "gen_random_uuid(), now(),"
                          " 100, 1, 0, '[]')")
        << false;
}

void TestClassroomServer::teacherRole()
{
    QFETCH(QString, statement);
    QFETCH(bool, allowed);
    ServerConnection& teacher = Teacher();
    QVERIFY2(teacher.isOpen(), qPrintable(teacher.lastError().text()));
    QSqlQuery q(teacher);
    QCOMPARE(q.exec(statement), allowed);
    // 42501 is PostgreSQL's code for insufficient privilege; a mistake in the statement would give
    // another.
    if (!allowed)
        QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("42501"));
}

// Sends the very same object twice, as after a reply that got lost. The uid is the same both
// times, so the second sending must report AlreadyThere and add neither a hand-in nor answers.
void TestClassroomServer::handInAddedTwiceArrivesOnce()
{
    ServerConnection& pupil = Pupil();
    QVERIFY(pupil.isOpen());
    const ServerHandIn h = MadeServerHandIn(QStringLiteral("twice"), QStringLiteral("小红"));
    QString error;
    QCOMPARE(SendHandIn(pupil, h, &error), SendResult::Added);
    QCOMPARE(SendHandIn(pupil, h, &error), SendResult::AlreadyThere);
    // No other test uses the class name 'twice', so the count is not disturbed by what they leave
    // behind.
    QCOMPARE(Rows(m_admin, QStringLiteral("SELECT count(*), min(score), min(kind) FROM"
                                          " quorvale.hand_ins WHERE class_name = 'twice'")),
             QStringList{QStringLiteral("1|85|2")});
    // A second copy of the answers would show here as 40|30.
    QCOMPARE(Rows(m_admin, QStringLiteral("SELECT count(*), count(*) FILTER (WHERE correct) FROM"
                                          " quorvale.hand_in_answers a JOIN quorvale.hand_ins h"
                                          " ON h.uid = a.hand_in WHERE h.class_name = 'twice'")),
             QStringList{QStringLiteral("20|15")});
}

void TestClassroomServer::hostileNamesStoredAsTyped_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("pupil");
    QTest::addColumn<QString>("stored"); // the pupil's name as the server keeps it
    const QString sql = QStringLiteral("x'); DROP TABLE quorvale.hand_ins; --");
    QTest::newRow("quotes") << QStringLiteral("三年级'二\"班") << QStringLiteral("O'Brien \"小\" '")
                            << QStringLiteral("O'Brien \"小\" '");
    QTest::newRow("sql") << sql << sql << sql;
    // As an escape string the pupil's text would turn \x41 into the letter A; it has to come back
    // with its backslashes.
    QTest::newRow("backslashes") << QStringLiteral("\\'\\\\") << QStringLiteral("E'\\x41\\'")
                                 << QStringLiteral("E'\\x41\\'");
    // These look like the parameter marks of Qt (:name and ?) and of PostgreSQL ($1), so a value
    // searched for marks after it was put in would be damaged.
    QTest::newRow("placeholders") << QStringLiteral(":class $1 ?") << QStringLiteral(":pupil $2 ?")
                                  << QStringLiteral(":pupil $2 ?");
    QString control;
    // Starts at 1 because NUL has a row of its own below. With 0x7f added, the name holds 32
    // characters.
    for (char16_t c = 1; c < 0x20; ++c)
        control += QChar(c);
    control += QChar(0x7f);
    QTest::newRow("control characters") << control << control << control;
    // A NUL is the one character PostgreSQL's text cannot hold.
    QTest::newRow("nul") << QStringLiteral("班")
                         << QStringLiteral("a") + QChar(0) + QStringLiteral("b")
                         << QStringLiteral("a\ufffdb");
    QString long10k;
    // The fixed seed gives the same text in every run, so a failure can be repeated.
    QRandomGenerator random(7);
    // The values run from 0x4e00 to 0x9dff, clear of the surrogates, so each QChar is a whole
    // character and the text is valid Unicode.
    for (int i = 0; i < 10000; ++i)
        long10k += QChar(char16_t(0x4e00 + random.bounded(0x5000)));
    QTest::newRow("10,000 characters") << QStringLiteral("班") << long10k << long10k;
}

void TestClassroomServer::hostileNamesStoredAsTyped()
{
    QFETCH(QString, className);
    QFETCH(QString, pupil);
    QFETCH(QString, stored);
    ServerConnection& db = Pupil();
    QVERIFY(db.isOpen());
    ServerHandIn h = MadeServerHandIn(className, pupil);
    // Slot 3 is also what the query below asks for, so the two have to change together.
    h.answers[3].typed = pupil; // typed text is outside input as well
    QString error;
    QCOMPARE(SendHandIn(db, h, &error), SendResult::Added);
    QSqlQuery q(m_admin);
    q.prepare(QStringLiteral("SELECT h.class_name, h.pupil, a.typed FROM quorvale.hand_ins h"
                             " JOIN quorvale.hand_in_answers a ON a.hand_in = h.uid AND a.slot = 3"
                             " WHERE h.uid = CAST(:uid AS uuid)"));
    q.bindValue(QStringLiteral(":uid"), h.uid);
    QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
    // The class name follows the same rule as the pupil's: NUL becomes U+FFFD. replace() works in
    // place, hence the copy.
    const QString storedClass = QString(className).replace(QChar(0), QChar(0xfffd));
    QCOMPARE(q.value(0).toString(), storedClass);
    QCOMPARE(q.value(1).toString(), stored);
    QCOMPARE(q.value(2).toString(), stored);
    // to_regclass gives NULL for a table that does not exist, so a DROP that got through would
    // show as "false" and not as an error.
    QCOMPARE(Rows(m_admin, QStringLiteral("SELECT to_regclass('quorvale.hand_ins') IS NOT NULL")),
             QStringList{QStringLiteral("true")});
}

void TestClassroomServer::statusCountsClasses()
{
    ServerConnection& db = Pupil();
    QVERIFY(db.isOpen());
    QString error;
    // 甲 hands in twice, so the class has three hand-ins from two pupils, and a status that counted
    // rows as pupils would say 3 for both.
    for (const QString& pupil : {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("甲")})
        QCOMPARE(SendHandIn(db, MadeServerHandIn(QStringLiteral("四年级一班"), pupil), &error),
                 SendResult::Added);
    // Counted, not written as a number, because the tests before this one leave their own hand-ins
    // in the table.
    const qint64 total = Rows(m_admin, QStringLiteral("SELECT count(*) FROM quorvale.hand_ins"))
                             .first()
                             .toLongLong();
    const ToolRun run = RunTool({QStringLiteral("status"), m_cluster->ConnInfo()});
    QVERIFY2(run.exitCode == 0, qPrintable(run.out));
    // The line break after the number keeps a longer number from matching: an expected 1 is not
    // found in 12.
    QVERIFY2(run.out.contains(QStringLiteral("数据库版本：%1\n").arg(kServerSchemaVersion)),
             qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("成绩总数：%1\n").arg(total)), qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("班级 四年级一班：3 份成绩，2 名学生")),
             qPrintable(run.out));
    // The pupils' role cannot read even this.
    QCOMPARE(RunTool({QStringLiteral("status"), m_cluster->ConnInfo(PupilRole(), kPupilPassword)})
                 .exitCode,
             1);
}

// Runs without a GUI application, as nothing here opens a window, so the test needs no display.
QTEST_GUILESS_MAIN(TestClassroomServer)
#include "tst_classroom_server.moc"

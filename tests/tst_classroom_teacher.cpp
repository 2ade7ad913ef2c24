#include "PgCluster.h"
#include "classroom/ClassReport.h"
#include "classroom/ServerSetup.h"
#include "dialogs/CClassWindow.h"
#include "dialogs/CTeacherLoginDlg.h"
#include "paper/ExamFonts.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QUuid>

#include <memory>

namespace {
const QString kPupilPassword = QStringLiteral("pupil pass");
// Holds an apostrophe and spaces, so both the server setup and every teacher login have to carry
// them through unchanged.
const QString kTeacherPassword = QStringLiteral("teacher's pass 3");
const QString kClass = QStringLiteral("三年级二班");
const QString kSkillA = QStringLiteral("平方米→平方分米");
const QString kSkillB = QStringLiteral("米→厘米");
const QString kSkillC = QStringLiteral("千克→克");
// A skill B question that both December pupils of the class get wrong, which puts it at the head
// of the missed questions.
const QString kMissedTwice = QStringLiteral("2米=?厘米");

// A fixed moment of 2026 in UTC, so the fixture's dates do not shift with the machine's time zone.
// Day(12, 2) is nine o'clock on 2 December; Day(12, 11, 0) is the midnight that begins 11
// December.
QDateTime Day(int month, int day, int hour = 9)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, 0), Qt::UTC);
}

// One box of a made-up paper. answered and correct are set by hand, so an empty box (false, false)
// can be told from a wrong one (true, false).
struct Answer
{
    QString question;
    QString skill;
    bool answered;
    bool correct;
};

// Builds a hand-in with a fresh uid. An empty paperUid makes it a new paper as well; a correction
// is made by passing the first hand-in's paperUid with number 2. Nothing is sent until Send gets
// the result.
ServerHandIn MadeHandIn(const QString& className, const QString& pupil, int kind,
                        const QDateTime& at, int score, const std::vector<Answer>& answers,
                        int number = 1, const QString& paperUid = {})
{
    ServerHandIn h;
    h.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    h.paperUid = paperUid.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : paperUid;
    h.className = className;
    h.pupil = pupil;
    h.kind = kind;
    h.number = number;
    h.at = at;
    h.score = score;
    h.secondsUsed = 200;
    // Slots are numbered by position in the list. The typed text is "1" for every answered box,
    // right or wrong: the correct flag alone says how it was marked.
    for (int slot = 0; slot < static_cast<int>(answers.size()); ++slot) {
        const Answer& a = answers[static_cast<std::size_t>(slot)];
        h.answers.push_back({slot, a.question, a.skill,
                             a.answered ? QStringLiteral("1") : QString(), a.answered, a.correct});
    }
    return h;
}

// Skill A's five questions, right or wrong as given, in slot order.
std::vector<Answer> SkillA(std::initializer_list<bool> right)
{
    std::vector<Answer> answers;
    // The number in the text makes each question different, so a miss is counted for that question
    // alone: the third value gives 3平方米=?平方分米.
    int n = 1;
    for (const bool r : right)
        answers.push_back({QStringLiteral("%1平方米=?平方分米").arg(n++), kSkillA, true, r});
    return answers;
}

// Joins two runs of answers into one paper, keeping their order: five of skill A plus one of skill
// B take slots 0 to 4 and 5. The left side is a copy, so neither argument is changed.
std::vector<Answer> operator+(std::vector<Answer> a, const std::vector<Answer>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The result points into the report's own rows and is good only while that report lives unchanged.
// It is null when the pupil has no row, which the deletion test relies on.
const PupilRow* FindPupil(const ClassReport& report, const QString& pupil)
{
    for (const PupilRow& row : report.pupils)
        if (row.pupil == pupil)
            return &row;
    return nullptr;
}

// A class's hand-ins as the server receives them, one line each:
//   "王 12-03 09:00 A1+ A2- B1_"   a first hand-in on 2026-12-03 at 09:00 UTC: skill A's
//                                  question 1 right, its question 2 wrong, B's 1 left empty;
//   "王 12-03 09:10 #2 A2+"        a correction (the paper's second hand-in);
//   "王 12-03 09:00 @2 A1+"        the hand-in's id ends in 2 (ids otherwise follow from
//                                  the line), to order hand-ins of the same time;
//   "王 again 0"                   line 0 sent once more;
//   "王 delete"                    the teacher deletes the pupil's results.
using Script = QStringList;

// A letter's skill: three of the skills' list and one it does not have (sent by another
// version of the program).
QString ScriptSkill(QChar letter)
{
    switch (letter.unicode()) {
    case 'A':
        return kSkillA;
    case 'B':
        return kSkillB;
    case 'C':
        return kSkillC;
    default:
        return QStringLiteral("旧技能");
    }
}

ServerHandIn ScriptHandIn(const QString& className, const QString& tag, int line,
                          const QStringList& words)
{
    const QDate day = QDate::fromString(QStringLiteral("2026-") + words[1], Qt::ISODate);
    const QTime time = QTime::fromString(words[2], QStringLiteral("HH:mm"));
    int number = 1;
    QString uid = QUuid::createUuidV5(QUuid(), QStringLiteral("%1/%2").arg(tag).arg(line))
                      .toString(QUuid::WithoutBraces);
    std::vector<Answer> answers;
    for (const QString& word : words.mid(3)) {
        if (word.startsWith(u'#'))
            number = word.mid(1).toInt();
        else if (word.startsWith(u'@'))
            uid = QStringLiteral("00000000-0000-0000-0000-%1").arg(word.mid(1), 12, u'0');
        else
            answers.push_back({QStringLiteral("%1题%2").arg(word[0]).arg(word.mid(1).chopped(1)),
                               ScriptSkill(word[0]), !word.endsWith(u'_'), word.endsWith(u'+')});
    }
    ServerHandIn h =
        MadeHandIn(className, words[0], 0, QDateTime(day, time, Qt::UTC), 50, answers, number,
                   QUuid::createUuidV5(QUuid(), uid).toString(QUuid::WithoutBraces));
    h.uid = uid;
    return h;
}

// Returns what the program wrote to standard output, waiting up to a minute. A program that cannot
// be started gives an empty string, so the caller's check on the text is what fails.
QString Run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}
} // namespace

class TestClassroomTeacher : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PgCluster> m_cluster;
    ServerConnection m_admin;
    ServerConnection m_pupil;
    QTemporaryDir m_dir;

    // Stores a hand-in as the pupil role and expects it to be new to the server. QCOMPARE returns
    // only from this helper, so after a failed send the calling test is marked failed but runs on.
    void Send(const ServerHandIn& handIn)
    {
        QString error;
        QCOMPARE(SendHandIn(m_pupil, handIn, &error), SendResult::Added);
    }
    // A new connection for each caller, who owns it. A failed open is not reported here; isOpen()
    // on the result tells.
    std::unique_ptr<ServerConnection> Teacher()
    {
        auto db = std::make_unique<ServerConnection>();
        QString error;
        ApplyAddress(m_cluster->Address(TeacherRole(), kTeacherPassword), *db, &error);
        db->open();
        return db;
    }
    // The window takes over its own teacher connection. The range ends tomorrow by the machine's
    // clock, so a hand-in stamped with the present moment does not lie past its end.
    std::unique_ptr<CClassWindow> Window()
    {
        auto window = std::make_unique<CClassWindow>(Teacher());
        window->ShowClass(kClass, QDate(2026, 12, 1), QDate::currentDate().addDays(1));
        return window;
    }

private Q_SLOTS:
    void initTestCase();
    void reportOfFixtureClass_data();
    void reportOfFixtureClass();
    void summaryGivesTheSameReport_data();
    void summaryGivesTheSameReport();
    void windowShowsClassAndFollowsHandIns();
    void hostileNamesShownAsTyped_data();
    void hostileNamesShownAsTyped();
    void wrongPasswordAsksAgain();
    void csvAndPdfHoldThePupils();
    void deletingPupilRemovesTheirResults();
    void cleanupTestCase();
};

void TestClassroomTeacher::initTestCase()
{
    if (!PgCluster::Available())
        QFAIL(qPrintable(PgCluster::MissingReason())); // a skip would hide a missing install
    RegisterFontSubstitutions();
    m_cluster = std::make_unique<PgCluster>();
    QVERIFY2(m_cluster->ok(), qPrintable(m_cluster->error() + m_cluster->Log()));
    m_admin = m_cluster->Connect();
    QVERIFY(m_admin.isOpen());
    // The fixture reaches a server of the version before the summary: bringing it up to
    // date makes the summary of the hand-ins already there.
    SetupReport report;
    QString error;
    QVERIFY2(SetUpServer(m_admin, {kPupilPassword, kTeacherPassword}, &report, &error, {},
                         kSummaryVersion - 1),
             qPrintable(error));
    m_pupil = m_cluster->Connect(PupilRole(), kPupilPassword);
    QVERIFY(m_pupil.isOpen());

    // 王小明: skill A four of five right, the latest right (mastered); skill B missed once
    // on the paper, then right five times in its correction (which never counts); three
    // boxes of skill C left empty (no answers).
    const QString paper = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Send(MadeHandIn(kClass, QStringLiteral("王小明"), 0, Day(12, 2), 80,
                    SkillA({true, true, false, true, true}) +
                        std::vector<Answer>{{kMissedTwice, kSkillB, true, false}},
                    1, paper));
    std::vector<Answer> corrected;
    for (int i = 0; i < 5; ++i)
        corrected.push_back({QStringLiteral("%1米=?厘米").arg(i + 3), kSkillB, true, true});
    Send(MadeHandIn(kClass, QStringLiteral("王小明"), 0, Day(12, 2, 10), 100, corrected, 2, paper));
    Send(MadeHandIn(kClass, QStringLiteral("王小明"), 0, Day(12, 5), 100,
                    std::vector<Answer>(3, {QStringLiteral("1千克=?克"), kSkillC, false, false})));
    // 李华: skill A right four times, then wrong (practising: the latest counts); B missed.
    Send(MadeHandIn(kClass, QStringLiteral("李华"), 0, Day(12, 3), 60,
                    SkillA({true, true, true, true, false}) +
                        std::vector<Answer>{{kMissedTwice, kSkillB, true, false}}));
    Send(MadeHandIn(kClass, QStringLiteral("李华"), 2, Day(12, 4), 70,
                    {{QStringLiteral("2千克=?克"), kSkillC, true, true}}));
    // Before the dates, and in another class: not in the table.
    Send(MadeHandIn(kClass, QStringLiteral("张三"), 1, Day(11, 20), 10, {}));
    Send(MadeHandIn(QStringLiteral("三年级一班"), QStringLiteral("赵六"), 0, Day(12, 3), 50,
                    SkillA({false, false})));
    QVERIFY2(SetUpServer(m_admin, {}, &report, &error, {}), qPrintable(error));
    QCOMPARE(report.toVersion, kServerSchemaVersion);
}

void TestClassroomTeacher::cleanupTestCase()
{
    // Both connections are closed while their server is still there; the reset then destroys the
    // cluster.
    m_pupil.close();
    m_admin.close();
    m_cluster.reset();
}

void TestClassroomTeacher::reportOfFixtureClass_data()
{
    // From the answers, each pupil's recent papers first and older ones where a skill
    // needs them; or from the summary, which setup made of the hand-ins already there.
    QTest::addColumn<ReportSource>("source");
    QTest::addColumn<int>("recentPapers");
    QTest::newRow("recent papers hold every answer") << ReportSource::Answers << kRecentPapers;
    QTest::newRow("older papers looked up") << ReportSource::Answers << 1;
    QTest::newRow("summary") << ReportSource::Summary << kRecentPapers;
}

void TestClassroomTeacher::reportOfFixtureClass()
{
    QFETCH(ReportSource, source);
    QFETCH(int, recentPapers);
    auto teacher = Teacher();
    QVERIFY(teacher->isOpen());
    QString error;
    const std::optional<QStringList> classes = ReadClassNames(*teacher, &error);
    QVERIFY2(classes, qPrintable(error));
    QVERIFY(classes->contains(kClass) && classes->contains(QStringLiteral("三年级一班")));

    const std::optional<ClassReport> report = ReadClassReport(
        *teacher, kClass, Day(12, 1, 0), Day(12, 11, 0), &error, source, recentPapers);
    QVERIFY2(report, qPrintable(error));
    QCOMPARE(report->pupils.size(), 2u);
    QCOMPARE(report->kinds, (std::vector<int>{0, 2}));
    const PupilRow* ming = FindPupil(*report, QStringLiteral("王小明"));
    QVERIFY(ming != nullptr);
    QCOMPARE(ming->papers, 2);
    QCOMPARE(ming->kinds.at(0).papers, 2);
    QCOMPARE(ming->kinds.at(0).average, 90.0);
    QCOMPARE(ming->kinds.at(0).latest, 100);
    QCOMPARE(ming->kinds.at(0).corrections, 1);
    QCOMPARE(ming->lastSeen, Day(12, 5));
    const PupilRow* hua = FindPupil(*report, QStringLiteral("李华"));
    QVERIFY(hua != nullptr);
    QCOMPARE(hua->papers, 2);
    QCOMPARE(hua->kinds.at(0).latest, 60);
    QCOMPARE(hua->kinds.at(2).average, 70.0);

    // Skill by skill, in the skills' own order (length before area before weight):
    // mastered, practising.
    QStringList mastery;
    for (const SkillCount& c : report->skills)
        mastery << QStringLiteral("%1 %2/%3").arg(c.skill).arg(c.mastered).arg(c.practising);
    QCOMPARE(mastery,
             (QStringList{kSkillB + QStringLiteral(" 0/2"), kSkillA + QStringLiteral(" 1/1"),
                          kSkillC + QStringLiteral(" 0/1")}));

    // The question both missed first; empty boxes and corrections missed nothing.
    QCOMPARE(report->missed.size(), 3u);
    QCOMPARE(report->missed[0].question, kMissedTwice);
    QCOMPARE(report->missed[0].missed, 2);
    QCOMPARE(report->missed[0].pupils, 2);
    for (const MissedQuestion& m : report->missed)
        QCOMPARE_NE(m.skill, kSkillC);
}

void TestClassroomTeacher::summaryGivesTheSameReport_data()
{
    QTest::addColumn<Script>("script");
    // Enough right answers in a row to master a skill, and one wrong answer that undoes it
    // wherever it lands: a mark out of its place changes the mastery.
    QTest::newRow("in order") << Script{
        QStringLiteral("王 12-02 09:00 A1+ A2+ B1- C1+ D1-"),
        QStringLiteral("李 12-02 09:30 A1- A2+ B1- B2_"),
        QStringLiteral("王 12-03 09:00 A3+ A4+ A5+ B1+ B2+"),
        QStringLiteral("张 12-03 11:00 A1- B1- C1_ C2+"),
        QStringLiteral("李 12-04 14:00 A2+ A3+ A4+ A5+ A6+"),
        QStringLiteral("王 12-05 08:00 A6- B3+ B4+ B5+"),
        QStringLiteral("张 12-05 15:00 B1- D2+"),
    };
    QTest::newRow("sent late") << Script{
        QStringLiteral("王 12-03 10:00 A1+ A2+ A3+ A4+ A5+ B1-"),
        // Earlier on the same day, then on the day before, then at the same time as the
        // first: its id puts it before or after.
        QStringLiteral("王 12-03 09:00 A6- B2+"),
        QStringLiteral("王 12-02 13:00 A7- A8- B3-"),
        QStringLiteral("李 12-04 09:00 @9 A1+ A2+ A3+ A4+"),
        QStringLiteral("李 12-04 09:00 @1 A5-"),
        QStringLiteral("李 12-04 12:00 @2 B9+"),
        QStringLiteral("李 12-03 16:00 A7- B1-"),
        QStringLiteral("王 again 1"),
        QStringLiteral("李 12-05 09:00 @5 B2+ B3+ B4+ B5+"),
        QStringLiteral("李 12-05 08:00 @6 B6-"),
    };
    QTest::newRow("corrections") << Script{
        QStringLiteral("王 12-02 09:00 A1+ A2+ A3- B1-"),
        // Right in the correction and wrong again in it: neither counts.
        QStringLiteral("王 12-02 09:10 #2 A3+ B1+ A4+ A5+ A6+"),
        QStringLiteral("王 12-02 09:20 #3 A7- B2-"),
        QStringLiteral("李 12-03 10:00 A1+ A2+ A3+ A4+ A5+"),
        QStringLiteral("李 12-03 10:10 #2 A6- B1-"),
    };
    QTest::newRow("pupil deleted") << Script{
        QStringLiteral("王 12-02 09:00 A1+ A2+ A3+ A4+ A5+ B1-"),
        QStringLiteral("李 12-02 10:00 A1- B1- C1+"),
        QStringLiteral("王 12-03 09:00 #2 B1+"),
        QStringLiteral("王 delete"),
        // Under the same name again, after the deletion, and once more.
        QStringLiteral("王 12-04 09:00 A6- B1-"),
        QStringLiteral("李 12-04 10:00 A2+ A3+ A4+ A5+"),
        QStringLiteral("李 delete"),
        QStringLiteral("李 12-05 09:00 C1- C2+"),
    };
    QTest::newRow("many days") << Script{
        QStringLiteral("王 12-01 09:00 A1- B1-"),
        QStringLiteral("王 12-02 09:00 A1+"),
        QStringLiteral("王 12-02 15:00 A2+ A3+"),
        QStringLiteral("王 12-03 09:00 A1+ B2-"),
        QStringLiteral("王 12-03 13:00 A2-"),
        QStringLiteral("王 12-04 09:00 A1+"),
        QStringLiteral("王 12-05 09:00 A1+ B1-"),
        QStringLiteral("王 12-06 09:00 A1+"),
        QStringLiteral("王 12-07 09:00 A1+ B1-"),
        QStringLiteral("王 12-07 23:00 A3-"),
        QStringLiteral("李 12-03 12:30 A1+ A2+ A3+ A4+ A5+ B2-"),
    };
}

void TestClassroomTeacher::summaryGivesTheSameReport()
{
    QFETCH(Script, script);
    const QString tag = QString::fromUtf8(QTest::currentDataTag());
    const QString className = QStringLiteral("对照班 ") + tag;
    auto teacher = Teacher();
    QVERIFY(teacher->isOpen());
    std::vector<ServerHandIn> sent(static_cast<std::size_t>(script.size()));
    for (int line = 0; line < script.size(); ++line) {
        const QStringList words = script[line].split(u' ', Qt::SkipEmptyParts);
        QString error;
        if (words[1] == QLatin1String("delete")) {
            QVERIFY2(DeletePupilResults(*teacher, className, words[0], &error) > 0,
                     qPrintable(error));
        } else if (words[1] == QLatin1String("again")) {
            QCOMPARE(SendHandIn(m_pupil, sent[words[2].toUInt()], &error),
                     SendResult::AlreadyThere);
        } else {
            sent[static_cast<std::size_t>(line)] = ScriptHandIn(className, tag, line, words);
            Send(sent[static_cast<std::size_t>(line)]);
        }
    }

    const auto utc = [](int month, int day, int hour = 0, int minute = 0) {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute), Qt::UTC);
    };
    // The window's dates are the teacher's days: midnights of any zone, here UTC and
    // UTC+8 (16:00 UTC), and ends that cut days and hand-ins apart.
    const std::pair<QDateTime, QDateTime> ranges[] = {
        {utc(11, 1), utc(12, 31)},         {utc(11, 30, 16), utc(12, 3, 16)},
        {utc(12, 2), utc(12, 4)},          {utc(11, 1), utc(12, 3, 9, 30)},
        {utc(12, 2, 9, 15), utc(12, 31)},  {utc(12, 3, 9), utc(12, 3, 12)},
        {utc(12, 4, 9), utc(12, 4, 9, 1)}, {utc(12, 2, 23, 59), utc(12, 7, 13)},
        {utc(10, 1), utc(10, 2)},
    };
    for (const auto& [from, to] : ranges) {
        const QString range =
            from.toString(Qt::ISODate) + QStringLiteral(" – ") + to.toString(Qt::ISODate);
        QString error;
        const std::optional<ClassReport> answers =
            ReadClassReport(*teacher, className, from, to, &error, ReportSource::Answers);
        QVERIFY2(answers, qPrintable(error));
        const std::optional<ClassReport> summary =
            ReadClassReport(*teacher, className, from, to, &error, ReportSource::Summary);
        QVERIFY2(summary, qPrintable(error));
        // Line by line, the dates on each, so that a difference shows where it is.
        const auto lines = [&range](const ClassReport& report) {
            QStringList lines =
                QString::fromUtf8(ClassReportCsv(report)).split(QStringLiteral("\r\n"));
            for (QString& line : lines)
                line += QStringLiteral(" (") + range + QLatin1Char(')');
            return lines;
        };
        QCOMPARE(lines(*summary), lines(*answers));
        if (&from == &ranges[0].first)
            QVERIFY(!answers->skills.empty() && !answers->missed.empty());
    }
}

void TestClassroomTeacher::windowShowsClassAndFollowsHandIns()
{
    auto window = Window();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Checked before anything is sent, since the window can follow a hand-in by itself only if it
    // is already listening.
    QVERIFY(window->watch()->listening());
    QTableWidget* table = window->pupilTable();
    QCOMPARE(table->rowCount(), 2); // 张三's paper of November is before these dates
    QStringList names;
    for (int r = 0; r < table->rowCount(); ++r)
        names << table->item(r, 0)->text();
    QVERIFY(names.contains(QStringLiteral("王小明")) && names.contains(QStringLiteral("李华")));
    // The row is looked up by name, so the test does not depend on how the table is sorted.
    const int ming = static_cast<int>(names.indexOf(QStringLiteral("王小明")));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), KindHeading(0));
    QCOMPARE(table->item(ming, 1)->text(), QStringLiteral("90（2份）"));
    QCOMPARE(window->skillTable()->item(1, 0)->text(), kSkillA);
    QCOMPARE(window->skillTable()->item(1, 1)->text(), QStringLiteral("1"));
    QCOMPARE(window->skillTable()->item(1, 3)->text(), QStringLiteral("0"));
    QCOMPARE(window->missedTable()->item(0, 0)->text(), kMissedTwice);

    // A pupil hands in on another computer: the window shows it by itself.
    QSignalSpy refreshed(window.get(), &CClassWindow::refreshed);
    Send(MadeHandIn(kClass, QStringLiteral("新同学"), 3, QDateTime::currentDateTimeUtc(), 95, {}));
    QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 3, 2000);
    QCOMPARE(refreshed.count(), 1);
    // Another class's hand-in is not this window's business.
    Send(MadeHandIn(QStringLiteral("三年级一班"), QStringLiteral("钱七"), 0,
                    QDateTime::currentDateTimeUtc(), 95, {}));
    // wait() returns false when no signal came in the whole time, here twice the watch's settling
    // time, so a late refresh would still be caught.
    QVERIFY(!refreshed.wait(ClassWatch::kSettleMs * 2));
}

void TestClassroomTeacher::hostileNamesShownAsTyped_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("quotes") << QStringLiteral("O'Brien \"小明\" \\");
    QTest::newRow("sql") << QStringLiteral("x'); DELETE FROM quorvale.hand_ins; --");
    QTest::newRow("markup") << QStringLiteral("<b>粗</b>&amp;<img src=x>");
    // The space after \x7f ends the escape; without it the d would be read as another hex digit.
    QTest::newRow("control characters") << QStringLiteral("a\tb\nc\x01\x7f d");
    QTest::newRow("10000 characters") << QString(10000, QChar(u'长'));
}

void TestClassroomTeacher::hostileNamesShownAsTyped()
{
    QFETCH(QString, name);
    // The name as class and as pupil. The server indexes class names, and an index entry
    // holds a few thousand bytes: the longest class name is cut (the pupil's is whole).
    const QString className = name.left(500);
    Send(MadeHandIn(className, name, 0, QDateTime::currentDateTimeUtc(), 77,
                    {{name, kSkillA, true, false}}));
    auto window = std::make_unique<CClassWindow>(Teacher());
    // The class is looked for before ShowClass, so it must already be in the list the window fills
    // on its own.
    QVERIFY(window->classBox()->findText(className, Qt::MatchExactly) >= 0);
    window->ShowClass(className, QDate::currentDate().addDays(-1), QDate::currentDate().addDays(1));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Each data row uses a class named after itself, so the hand-ins of earlier rows do not show
    // here.
    QCOMPARE(window->report().pupils.size(), 1u);
    QCOMPARE(window->report().pupils[0].pupil, name);
    QCOMPARE(window->pupilTable()->item(0, 0)->text(), name);
    QCOMPARE(window->missedTable()->item(0, 0)->text(), name);
    // Never wider than a column of reading, and never read as markup where a label is.
    QVERIFY(window->pupilTable()->columnWidth(0) <= 220);
    QCOMPARE(window->statusLine()->textFormat(), Qt::PlainText);
    // Every hand-in of the other classes is still there.
    QString error;
    // Had the DELETE in one of the names been run as a statement, the fixture's class would be
    // missing from this list.
    QVERIFY(ReadClassNames(m_admin, &error)->contains(kClass));
}

void TestClassroomTeacher::wrongPasswordAsksAgain()
{
    // Declared before the dialog that holds a pointer to it, so it is destroyed after it.
    TeacherKeyring keyring;
    QSignalSpy notes(&keyring, &TeacherKeyring::note);
    ServerAddress address = m_cluster->Address(QString(), QString());
    CTeacherLoginDlg login(address, &keyring);
    login.show();
    QCOMPARE(login.userEdit()->text(), TeacherRole());
    login.passwordEdit()->setText(kTeacherPassword + QLatin1Char('x'));
    login.accept();
    // Rejected is also a dialog's result before it is closed; together with isVisible() it shows
    // that accept() left the dialog open for another try.
    QCOMPARE(login.result(), int(QDialog::Rejected));
    QVERIFY(login.isVisible());
    QVERIFY2(login.errorLabel()->text().contains(QStringLiteral("密码不对")),
             qPrintable(login.errorLabel()->text()));
    QVERIFY(login.passwordEdit()->text().isEmpty());
    QVERIFY(login.TakeConnection() == nullptr);

    // An unreachable server is not called a wrong password.
    ServerAddress nowhere = address;
    nowhere.port = FreeLocalPort();
    CTeacherLoginDlg elsewhere(nowhere, nullptr);
    elsewhere.passwordEdit()->setText(kTeacherPassword);
    elsewhere.accept();
    QVERIFY(elsewhere.errorLabel()->text().contains(QStringLiteral("连接不上")));

    // The right one logs in; asked to remember it where no keyring runs, it is simply
    // not remembered, and the window says so quietly.
    login.passwordEdit()->setText(kTeacherPassword);
    login.rememberBox()->setChecked(true);
    login.accept();
    QCOMPARE(login.result(), int(QDialog::Accepted));
    std::unique_ptr<ServerConnection> db = login.TakeConnection();
    QVERIFY(db != nullptr && db->isOpen());
    QVERIFY(notes.wait(TeacherKeyring::kPatienceMs + 1000));
    QVERIFY(notes.first().first().toString().contains(QStringLiteral("密码没有记住")));
}

void TestClassroomTeacher::csvAndPdfHoldThePupils()
{
    auto window = Window();
    const QString csvPath = m_dir.filePath(QStringLiteral("class.csv"));
    QVERIFY(window->ExportCsv(csvPath));
    QFile csv(csvPath);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QString csvText = QString::fromUtf8(csv.readAll());
    const QString pdfPath = m_dir.filePath(QStringLiteral("class.pdf"));
    QVERIFY(window->WritePdf(pdfPath));
    // The dash makes pdftotext write to standard output, where Run reads it. The tool has to be
    // installed for this test to pass.
    const QString pdfText = Run(QStringLiteral("pdftotext"), {pdfPath, QStringLiteral("-")});
    for (const QString& text :
         {QStringLiteral("王小明"), QStringLiteral("李华"), kSkillA, kMissedTwice, kClass}) {
        QVERIFY2(csvText.contains(text), qPrintable(text));
        QVERIFY2(pdfText.contains(text), qPrintable(text + QStringLiteral(" in ") + pdfText));
    }
    // Two papers, average 90.0, latest score 100: the same figures as in the report, with the
    // correction left out again.
    QVERIFY(csvText.contains(QStringLiteral("王小明,2,90.0,100,")));
}

void TestClassroomTeacher::deletingPupilRemovesTheirResults()
{
    auto window = Window();
    // Counted rather than fixed, because an earlier test has added a pupil to this class.
    const int rows = window->pupilTable()->rowCount();
    const QuestionBoxHandler previous =
        SetQuestionBoxHandler([](const MessageBoxRequest&) { return true; });
    QVERIFY(window->DeletePupil(QStringLiteral("李华")));
    SetQuestionBoxHandler(previous);
    QCOMPARE(window->pupilTable()->rowCount(), rows - 1);
    QVERIFY(FindPupil(window->report(), QStringLiteral("李华")) == nullptr);
    // Their answers went with them.
    QSqlQuery q(m_admin);
    QVERIFY(q.exec(QStringLiteral(
        "SELECT count(*) FROM quorvale.hand_in_answers a LEFT JOIN quorvale.hand_ins h"
        " ON h.uid = a.hand_in WHERE h.uid IS NULL OR h.pupil = '李华'")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
}

QTEST_MAIN(TestClassroomTeacher)
#include "tst_classroom_teacher.moc"

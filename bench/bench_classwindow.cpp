// Opening the teacher's class window over a class of 40 pupils with 1,000 papers each
// (20,000 answers a pupil) on a private PostgreSQL cluster: the login, the three queries,
// the tables filled, shown and painted once. And the live update's re-reading alone, and
// the report read from the server's summary and from the answers, for the default dates
// and for dates that end a week ago. server_cpu_ms is the teacher's server process's CPU
// time, which other work on the machine does not lengthen. The hand-ins are put on a
// server of the schema before the summary; the time setup takes to make the summary of
// them is printed first.
// Run: QT_QPA_PLATFORM=offscreen ./bench_classwindow --benchmark_repetitions=5
//      --benchmark_report_aggregates_only=true

#include "../tests/PgCluster.h"
#include "classroom/ClassReport.h"
#include "classroom/ServerSetup.h"
#include "dialogs/CClassWindow.h"
#include "history/Mastery.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <memory>

#include <unistd.h>

namespace {
PgCluster* g_cluster = nullptr;
const QString kTeacherPassword = QStringLiteral("teacher");
const QString kClass = QStringLiteral("三年级二班");

std::unique_ptr<ServerConnection> Teacher()
{
    auto db = std::make_unique<ServerConnection>();
    QString error;
    ApplyAddress(g_cluster->Address(TeacherRole(), kTeacherPassword), *db, &error);
    db->open();
    return db;
}

// The connection's server process.
int ServerPid(QSqlDatabase& db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next() ? q.value(0).toInt() : 0;
}

// The CPU time a process has used so far, in milliseconds.
double CpuMs(int pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // The fields after the command's closing parenthesis; utime and stime are 14 and 15.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) * 1000.0 /
           double(::sysconf(_SC_CLK_TCK));
}

// 40 pupils x 1,000 first hand-ins over the last four weeks, a correction on every tenth,
// 20 answers each of ten skills, one box in twenty left empty, about four in five right.
bool Fill(QSqlDatabase& db)
{
    QStringList skills;
    for (std::size_t i = 0; i < 10; ++i)
        skills << SkillList()[i].name;
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "INSERT INTO quorvale.hand_ins(uid, class_name, pupil, kind, number, paper_uid,"
        " handed_in_at, score, seconds_used, time_limit_minutes)"
        " SELECT md5(p || '-' || i || '-' || n)::uuid, :class, '学生' || p, i % 5, n,"
        "  md5(p || '-' || i)::uuid, now() - (i * interval '40 minutes') + (n - 1) * interval '5"
        " minutes', 50 + (p * 7 + i) % 51, 300, 10"
        " FROM generate_series(1, 40) p, generate_series(1, 1000) i,"
        "  generate_series(1, 2) n WHERE n = 1 OR i % 10 = 0"));
    q.bindValue(QStringLiteral(":class"), kClass);
    if (!q.exec())
        return false;
    QSqlQuery answers(db);
    answers.prepare(QStringLiteral(
        "INSERT INTO quorvale.hand_in_answers(hand_in, slot, question, skill, typed, answered,"
        " correct)"
        " SELECT h.uid, s, (s * 13 + h.kind) % 97 || '米=?厘米',"
        "  (CAST(:skills AS text[]))[1 + (s + h.kind) % 10], '1',"
        "  (hashtext(h.uid::text || s) % 20) <> 0, (hashtext(h.uid::text || s || 'r') % 5) <> 0"
        " FROM quorvale.hand_ins h, generate_series(0, 19) s"));
    answers.bindValue(
        QStringLiteral(":skills"),
        QString(QStringLiteral("{") + skills.join(QLatin1Char(',')) + QLatin1Char('}')));
    return answers.exec() && q.exec(QStringLiteral("ANALYZE"));
}

void BM_OpenClassWindow(benchmark::State& state)
{
    std::size_t pupils = 0;
    double serverMs = 0;
    for (auto _ : state) {
        // The login is part of the opening (and asking the process's id a fraction of a
        // millisecond).
        std::unique_ptr<ServerConnection> db = Teacher();
        const int pid = ServerPid(*db);
        CClassWindow window(std::move(db));
        window.show();
        window.grab(); // lays out and paints the table
        pupils = window.report().pupils.size();
        serverMs += CpuMs(pid);
    }
    state.counters["pupils"] = double(pupils);
    state.counters["server_cpu_ms"] =
        benchmark::Counter(serverMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenClassWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

// What a hand-in costs the open window: the class read again and the tables filled.
void BM_RefreshClass(benchmark::State& state)
{
    std::unique_ptr<ServerConnection> db = Teacher();
    const int pid = ServerPid(*db);
    CClassWindow window(std::move(db));
    window.show();
    const double before = CpuMs(pid);
    for (auto _ : state) {
        window.Refresh();
        window.pupilTable()->viewport()->repaint();
    }
    state.counters["server_cpu_ms"] =
        benchmark::Counter(CpuMs(pid) - before, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RefreshClass)->Unit(benchmark::kMillisecond)->Iterations(5);

// The report alone: from the summary (0) or the answers (1), over the window's default
// dates (ending tonight) or over four weeks that ended a week ago.
void BM_ReadReport(benchmark::State& state)
{
    const ReportSource source = state.range(0) == 0 ? ReportSource::Summary : ReportSource::Answers;
    const QDate last = QDate::currentDate().addDays(state.range(1) == 0 ? 0 : -7);
    const auto [from, to] = CClassWindow::DefaultDates(last);
    std::unique_ptr<ServerConnection> db = Teacher();
    const int pid = ServerPid(*db);
    const double before = CpuMs(pid);
    QString error;
    for (auto _ : state) {
        const std::optional<ClassReport> report = ReadClassReport(
            *db, kClass, from.startOfDay(), to.addDays(1).startOfDay(), &error, source);
        if (!report)
            state.SkipWithError(qPrintable(error));
    }
    state.counters["server_cpu_ms"] =
        benchmark::Counter(CpuMs(pid) - before, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReadReport)
    ->ArgNames({"answers", "past"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    PgCluster cluster;
    if (!cluster.ok()) {
        fprintf(stderr, "no cluster: %s\n", qPrintable(cluster.error()));
        return 1;
    }
    g_cluster = &cluster;
    {
        ServerConnection admin = cluster.Connect();
        SetupReport report;
        QString error;
        if (!SetUpServer(admin, {QStringLiteral("pupil"), kTeacherPassword}, &report, &error, {},
                         kSummaryVersion - 1) ||
            !Fill(admin)) {
            fprintf(stderr, "no fixture: %s\n", qPrintable(error + admin.lastError().text()));
            return 1;
        }
        QElapsedTimer clock;
        clock.start();
        if (!SetUpServer(admin, {}, &report, &error, {})) {
            fprintf(stderr, "no summary: %s\n", qPrintable(error));
            return 1;
        }
        fprintf(stderr, "setup from version %d to %d (the summary of 44,000 hand-ins): %lld ms\n",
                report.fromVersion, report.toVersion, static_cast<long long>(clock.elapsed()));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

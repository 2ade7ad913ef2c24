// Opening the teacher's class window over a class of 40 pupils with 1,000 papers each
// (20,000 answers a pupil) on a private PostgreSQL cluster: the login, the three queries,
// the tables filled, shown and painted once. And the live update's re-reading alone.
// Run: QT_QPA_PLATFORM=offscreen ./bench_classwindow --benchmark_repetitions=5
//      --benchmark_report_aggregates_only=true

#include "../tests/PgCluster.h"
#include "classroom/ClassroomServer.h"
#include "dialogs/CClassWindow.h"
#include "history/Mastery.h"

#include <QApplication>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <memory>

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
    for (auto _ : state) {
        CClassWindow window(Teacher());
        window.show();
        window.grab(); // lays out and paints the table
        pupils = window.report().pupils.size();
    }
    state.counters["pupils"] = double(pupils);
}
BENCHMARK(BM_OpenClassWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

// What a hand-in costs the open window: the class read again and the tables filled.
void BM_RefreshClass(benchmark::State& state)
{
    CClassWindow window(Teacher());
    window.show();
    for (auto _ : state) {
        window.Refresh();
        window.pupilTable()->viewport()->repaint();
    }
}
BENCHMARK(BM_RefreshClass)->Unit(benchmark::kMillisecond)->Iterations(5);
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
        if (!SetUpServer(admin, {QStringLiteral("pupil"), kTeacherPassword}, &report, &error, {}) ||
            !Fill(admin)) {
            fprintf(stderr, "no fixture: %s\n", qPrintable(error + admin.lastError().text()));
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

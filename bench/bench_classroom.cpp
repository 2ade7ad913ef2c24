// What the classroom costs a pupil's computer: the time of one hand-in (kept in the
// history, then passed on to the sender) with no school's server, with one reachable and
// with one that never answers; and the throughput of forty computers handing in fifty
// papers each at once, to the last one on the server.
// Run: build/bench/bench_classroom --benchmark_repetitions=5
//      --benchmark_report_aggregates_only=true
// It starts its own PostgreSQL in a temporary folder (tests/PgCluster.h).

#include "HistoryTestSupport.h"
#include "PgCluster.h"
#include "classroom/ClassroomSender.h"
#include "classroom/ServerSetup.h"
#include "history/HistoryRecorder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

namespace {
const QString kPassword = QStringLiteral("bench");
PgCluster* g_cluster = nullptr;
QTemporaryDir* g_dir = nullptr;
int g_files = 0;

QString NewHistory()
{
    return g_dir->filePath(QStringLiteral("h%1.sqlite").arg(++g_files));
}

qint64 Arrived(const QString& className)
{
    ServerConnection db = g_cluster->Connect();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT count(*) FROM quorvale.hand_ins WHERE class_name = :c"));
    q.bindValue(QStringLiteral(":c"), className);
    return q.exec() && q.next() ? q.value(0).toLongLong() : -1;
}

// The sender's queued signals, so that they do not pile up.
void Pump()
{
    QCoreApplication::processEvents();
    // A sender's thread left to end is deleted later: outside an event loop, only here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

enum Server
{
    None,
    Reachable,
    Silent
};

// One first hand-in, as the window keeps it: written and committed to the history (with
// its outbox entry when a server is set up), then the sender told.
void BM_HandIn(benchmark::State& state)
{
    const auto server = static_cast<Server>(state.range(0));
    const QString path = NewHistory();
    HistoryRecorder recorder(path);
    SilentListener listener;
    std::unique_ptr<ClassroomClient> client;
    int sent = 0; // hand-ins the sender has had
    if (server != None) {
        recorder.SetOutboxEnabled(true);
        recorder.Record(MadeHandIn(SeededPaper(ExamType::Area, 1), {1}, Day(1)));
        ++sent;
        ServerAddress address = g_cluster->Address(PupilRole(), kPassword);
        if (server == Silent) {
            address.port = listener.port();
            address.options = {{QStringLiteral("connect_timeout"), QStringLiteral("600")}};
        }
        client = std::make_unique<ClassroomClient>(address, QStringLiteral("bench"), path);
    }
    unsigned seed = 2;
    for (auto _ : state) {
        state.PauseTiming();
        const HandIn handIn = MadeHandIn(SeededPaper(ExamType::Area, seed++), {1, 4}, Day(2));
        // Hand-ins come minutes apart: the last one's sending is over before the next.
        while (server == Reachable && client->state().sent < sent)
            Pump();
        ++sent;
        Pump();
        state.ResumeTiming();
        recorder.Record(handIn);
        if (client != nullptr)
            client->Kick();
    }
    if (client != nullptr) {
        client->Shutdown(0);
        listener.Close();
        while (!client->ended())
            Pump();
    }
}
BENCHMARK(BM_HandIn)->ArgName("server")->Arg(None)->Arg(Reachable)->Arg(Silent)->Unit(
    benchmark::kMillisecond);

// Forty computers, fifty hand-ins each, all at once: from the first hand-in to the last
// one committed on the server.
void BM_FortyClients(benchmark::State& state)
{
    constexpr int kClients = 40;
    constexpr int kHandIns = 50;
    for (auto _ : state) {
        const QString className = QStringLiteral("forty-%1").arg(g_files);
        std::vector<std::unique_ptr<ClassroomClient>> clients;
        std::vector<std::unique_ptr<QThread>> pupils;
        for (int c = 0; c < kClients; ++c) {
            const QString path = NewHistory();
            clients.push_back(std::make_unique<ClassroomClient>(
                g_cluster->Address(PupilRole(), kPassword), className, path));
            ClassroomClient* client = clients.back().get();
            pupils.emplace_back(QThread::create([path, client, c] {
                HistoryRecorder recorder(path);
                recorder.SetOutboxEnabled(true);
                for (int i = 0; i < kHandIns; ++i) {
                    recorder.Record(MadeHandIn(SeededPaper(ExamType::Volume, unsigned(i)), {2},
                                               Day(1 + i % 28), 1,
                                               QStringLiteral("学生%1").arg(c)));
                    client->Kick();
                }
            }));
        }
        QElapsedTimer timer;
        timer.start();
        for (auto& pupil : pupils)
            pupil->start();
        for (auto& pupil : pupils)
            pupil->wait();
        const double kept = double(timer.nsecsElapsed()) / 1e9;
        while (Arrived(className) < kClients * kHandIns)
            QThread::msleep(20);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        state.counters["hand_ins_per_s"] = kClients * kHandIns / seconds;
        state.counters["all_kept_s"] = kept;
    }
}
BENCHMARK(BM_FortyClients)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// The server's side alone: forty outboxes of fifty hand-ins each, filled beforehand, sent
// by forty senders started at once.
void BM_FortyOutboxes(benchmark::State& state)
{
    constexpr int kClients = 40;
    constexpr int kHandIns = 50;
    for (auto _ : state) {
        const QString className = QStringLiteral("outboxes-%1").arg(g_files);
        std::vector<QString> paths;
        for (int c = 0; c < kClients; ++c) {
            paths.push_back(NewHistory());
            HistoryRecorder recorder(paths.back());
            recorder.SetOutboxEnabled(true);
            for (int i = 0; i < kHandIns; ++i)
                recorder.Record(MadeHandIn(SeededPaper(ExamType::Weight, unsigned(i)), {3},
                                           Day(1 + i % 28), 1, QStringLiteral("学生%1").arg(c)));
        }
        QElapsedTimer timer;
        timer.start();
        std::vector<std::unique_ptr<ClassroomClient>> clients;
        for (const QString& path : paths)
            clients.push_back(std::make_unique<ClassroomClient>(
                g_cluster->Address(PupilRole(), kPassword), className, path));
        while (Arrived(className) < kClients * kHandIns)
            QThread::msleep(20);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        state.counters["hand_ins_per_s"] = kClients * kHandIns / seconds;
    }
}
BENCHMARK(BM_FortyOutboxes)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    PgCluster cluster;
    if (!cluster.ok()) {
        fprintf(stderr, "no PostgreSQL: %s\n", qPrintable(cluster.error()));
        return 1;
    }
    g_cluster = &cluster;
    ServerConnection admin = cluster.Connect();
    SetupReport report;
    QString error;
    if (!SetUpServer(admin, {kPassword, kPassword}, &report, &error, {})) {
        fprintf(stderr, "setup: %s\n", qPrintable(error));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

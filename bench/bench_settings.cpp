// What start-up pays for reading set.ini, and a dialog for saving it, for an ordinary
// file and for the largest file still read (1 MB): flooded with blank lines, or with
// lines that are no keys, each of which the nineteen lookups walk past.
// Run: ./bench_settings --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "platform/AppDirectory.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
AppSettings g_settings;

const QByteArray kKeys("[PicSet]\nautoset=1\npicindex=3\n[TimeSet]\nistimer=1\ntimers=10\n"
                       "[Music]\nvalues=0\n[TKind]\nvalues=10\nt0=1\nt1=1\nt2=1\nt3=1\nt4=1\n"
                       "t5=1\nt6=1\nt7=1\nt8=1\nt9=1\nt10=1\nt11=1\nt12=1\n");

// The file's content for each case: 0 ordinary, 1 blank lines, 2 junk lines.
QByteArray Content(int kind)
{
    if (kind == 0)
        return kKeys;
    const qsizetype room = CPrivateProfile::kMaxFileSize - kKeys.size();
    if (kind == 1)
        return QByteArray(room, '\n') + kKeys;
    // Junk inside the last section, so every lookup of TKind walks through it.
    QByteArray junk;
    while (junk.size() + 2 <= room)
        junk += "x\n";
    return kKeys + junk;
}

class SettingsFolder
{
public:
    explicit SettingsFolder(int kind)
    {
        QFile file(m_folder.filePath(QStringLiteral("set.ini")));
        if (file.open(QIODevice::WriteOnly))
            file.write(Content(kind));
        OverrideAppDirectory(m_folder.path());
    }
    ~SettingsFolder() { OverrideAppDirectory(QString()); }

private:
    QTemporaryDir m_folder;
};

void BM_LoadSettings(benchmark::State& state)
{
    const SettingsFolder folder(int(state.range(0)));
    for (auto _ : state) {
        g_settings.Load();
        benchmark::DoNotOptimize(g_settings.timerMinutes);
    }
}
BENCHMARK(BM_LoadSettings)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Every save changes one value, so the file is really replaced.
void BM_SaveSettings(benchmark::State& state)
{
    const SettingsFolder folder(int(state.range(0)));
    g_settings.Load();
    for (auto _ : state) {
        g_settings.timerMinutes = g_settings.timerMinutes % 30 + 1;
        benchmark::DoNotOptimize(g_settings.Save());
    }
}
BENCHMARK(BM_SaveSettings)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

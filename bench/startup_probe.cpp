// Linked into the programs that the start-up benchmark runs, never into the program
// users get. When the first window is exposed, the frame is painted and flushed while
// that expose event is handled; right after it, the probe writes
//   frame <CPU microseconds> <peak resident KB> <resident KB> <anonymous resident KB>
// to standard output and quits, so the benchmark can time start-up to the first frame.
//
// With QUORVALE_PROBE_TICKS=N in the environment it goes on instead: it has the program
// show what ticks each second (ProbeShowPaper), then simulates N seconds, one tick and
// its painting each, without waiting for them, writes
//   ticks <N> <resident KB> <anonymous resident KB>
// and quits: N = 600 is ten minutes on a paper.
//
// With QUORVALE_PROBE_SMAPS=PATH it copies /proc/self/smaps to PATH.frame at the first
// frame and to PATH.ticks after the ticks: what is resident, mapping by mapping.
//
// Under callgrind (valgrind --tool=callgrind) the probe also dumps the instruction
// counts at the first frame ("frame") and of the ticks alone, their first half
// ("ticks") and their second ("later"), so each comes in a file of its own.

#include "startup_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_DUMP_STATS_AT(name)
#define CALLGRIND_ZERO_STATS
#endif

namespace {
// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); 0 when not found.
long StatusKb(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = field + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, key.size(), key) == 0)
            return std::atol(line.c_str() + key.size());
    }
    return 0;
}

void WriteLine(const char* line, int length)
{
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, line, std::size_t(length));
}

// Lets everything pending be handled and painted.
void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// /proc/self/smaps into QUORVALE_PROBE_SMAPS's file for this moment, when asked for.
void DumpSmaps(const char* when)
{
    const char* to = std::getenv("QUORVALE_PROBE_SMAPS");
    if (to == nullptr)
        return;
    std::ifstream in("/proc/self/smaps");
    std::ofstream out(std::string(to) + "." + when);
    out << in.rdbuf();
}

class FirstFrameProbe final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (!m_seen && e->type() == QEvent::Expose) {
            const auto* window = qobject_cast<QWindow*>(watched);
            if (window != nullptr && window->isExposed()) {
                m_seen = true;
                QMetaObject::invokeMethod(this, &FirstFrameProbe::Report, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    void Report()
    {
        CALLGRIND_DUMP_STATS_AT("frame");
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const long long cpuMicroseconds =
            (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL + usage.ru_utime.tv_usec +
            usage.ru_stime.tv_usec;
        // Resident in all, and of it the anonymous memory: the process's own, where the
        // rest is mostly clean pages of files (libraries, fonts) shared with every other
        // program that maps them.
        char line[128];
        WriteLine(line,
                  std::snprintf(line, sizeof line, "frame %lld %ld %ld %ld\n", cpuMicroseconds,
                                StatusKb("VmHWM"), StatusKb("VmRSS"), StatusKb("RssAnon")));
        DumpSmaps("frame");
        const char* ticks = std::getenv("QUORVALE_PROBE_TICKS");
        if (ticks != nullptr && std::atoi(ticks) > 0)
            Tick(std::atoi(ticks));
        QCoreApplication::quit();
    }

    static void Tick(int seconds)
    {
        ProbeShowPaper();
        Settle();
        CALLGRIND_ZERO_STATS;
        for (int i = 0; i < seconds; ++i) {
            ProbeTick();
            QCoreApplication::processEvents();
            // The first half draws every digit where it stands for the first time; the
            // second half is what a countdown costs once it has.
            if (i + 1 == seconds / 2)
                CALLGRIND_DUMP_STATS_AT("ticks");
        }
        CALLGRIND_DUMP_STATS_AT("later");
        DumpSmaps("ticks");
        char line[96];
        WriteLine(line, std::snprintf(line, sizeof line, "ticks %d %ld %ld\n", seconds,
                                      StatusKb("VmRSS"), StatusKb("RssAnon")));
    }

    bool m_seen = false;
};

void InstallFirstFrameProbe()
{
    QCoreApplication::instance()->installEventFilter(
        new FirstFrameProbe(QCoreApplication::instance()));
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFirstFrameProbe)

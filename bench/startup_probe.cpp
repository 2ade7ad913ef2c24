// Linked into the programs that the start-up benchmark runs, never into the program
// users get. When the first window is exposed, the frame is painted and flushed while
// that expose event is handled; right after it, the probe writes "frame" to standard
// output with the CPU time the process has used so far, and quits, so the benchmark
// can time start-up to the first frame.

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace {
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
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const long long cpuMicroseconds =
            (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL + usage.ru_utime.tv_usec +
            usage.ru_stime.tv_usec;
        char line[64];
        const int length = std::snprintf(line, sizeof line, "frame %lld\n", cpuMicroseconds);
        [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, line, std::size_t(length));
        QCoreApplication::quit();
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

// Start-up to the first frame: the program against a bare main window with the same
// Chinese menus that shows the same picture, both run the same way in one session,
// interleaved. Run under a display (or QT_QPA_PLATFORM=offscreen):
//   ./bench_startup [--runs N] [--ini set.ini] [--program PATH]
// --program measures another build of the program (built with the probe, such as an
// older build's bench/bench_startup_program) against this build's bare window.
// Each program is built with a probe that writes "frame" once its first frame is
// painted and then quits; the time is taken from spawning the process to that line.
// The probe also reports the CPU time used until then, which other work on a busy
// machine disturbs far less than the wall-clock time. Peak resident memory is the
// child's maximum resident set size.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {
struct Sample
{
    double ms = 0;
    double cpuMs = 0;
    long peakKb = 0;
};

struct Subject
{
    const char* name;
    fs::path executable;
    std::vector<Sample> samples;
};

// Runs one program until it reports its first frame; false when it failed to.
bool RunOnce(const fs::path& executable, Sample& sample)
{
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const std::string path = executable.string();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        std::fprintf(stderr, "cannot start %s: %s\n", path.c_str(), std::strerror(spawned));
        return false;
    }

    std::string received;
    bool framed = false;
    pollfd waitFor{out[0], POLLIN, 0};
    while (!framed && ::poll(&waitFor, 1, 30000) > 0) {
        char buffer[64];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        received.append(buffer, std::size_t(n));
        const std::size_t at = received.find("frame ");
        framed = at != std::string::npos && received.find('\n', at) != std::string::npos;
        if (framed)
            sample.cpuMs = std::atof(received.c_str() + at + 6) / 1000;
    }
    const auto framedAt = std::chrono::steady_clock::now();
    ::close(out[0]);
    if (!framed)
        ::kill(pid, SIGKILL);

    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    sample.ms = std::chrono::duration<double, std::milli>(framedAt - start).count();
    sample.peakKb = usage.ru_maxrss;
    if (!framed)
        std::fprintf(stderr, "%s never reported its first frame\n", path.c_str());
    return framed;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The program reads its files beside its executable: give it a private folder with
// the built pictures and a settings file of our choosing (music off by default, so
// only the window is measured).
fs::path PrepareProgramFolder(const fs::path& program, const fs::path& minimal,
                              const fs::path& builtFolder, const fs::path& ini)
{
    std::string pattern = (fs::temp_directory_path() / "quorvale-startup-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    const fs::path folder = pattern;
    fs::copy_file(program, folder / "quorvale");
    fs::copy_file(minimal, folder / "bare-window");
    // The music's plugin, for a settings file that turns the music on.
    const fs::path plugin = builtFolder / "libquorvale_media_device.so";
    if (fs::exists(plugin))
        fs::create_symlink(fs::absolute(plugin), folder / plugin.filename());
    if (fs::exists(builtFolder / "background"))
        fs::create_directory_symlink(fs::absolute(builtFolder / "background"),
                                     folder / "background");
    if (ini.empty())
        std::ofstream(folder / "set.ini") << "[Music]\nvalues=0\n";
    else
        fs::copy_file(ini, folder / "set.ini");
    return folder;
}
} // namespace

int main(int argc, char* argv[])
{
    int runs = 21;
    fs::path ini;
    fs::path program = QUORVALE_STARTUP_PROGRAM;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--ini" && i + 1 < argc)
            ini = argv[++i];
        else if (arg == "--program" && i + 1 < argc)
            program = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--runs N] [--ini set.ini] [--program PATH]\n",
                         argv[0]);
            return 2;
        }
    }

    const fs::path folder =
        PrepareProgramFolder(program, QUORVALE_STARTUP_MINIMAL, QUORVALE_PROGRAM_FOLDER, ini);
    std::vector<Subject> subjects{{"bare window", folder / "bare-window", {}},
                                  {"quorvale", folder / "quorvale", {}}};

    // One run of each first, uncounted, so both start with warm file caches.
    for (Subject& subject : subjects) {
        Sample warm;
        if (!RunOnce(subject.executable, warm))
            return 1;
    }
    for (int run = 0; run < runs; ++run) {
        // Alternate which goes first so neither always follows the other.
        for (int k = 0; k < 2; ++k) {
            Subject& subject = subjects[std::size_t((run + k) % 2)];
            Sample sample;
            if (!RunOnce(subject.executable, sample))
                return 1;
            subject.samples.push_back(sample);
            std::printf("run %2d  %-12s %8.1f ms  cpu %7.1f ms  %7ld KB\n", run + 1, subject.name,
                        sample.ms, sample.cpuMs, sample.peakKb);
        }
    }
    fs::remove_all(folder);

    std::vector<double> medianMs;
    std::vector<double> medianCpu;
    std::vector<double> medianKb;
    for (const Subject& subject : subjects) {
        std::vector<double> ms;
        std::vector<double> cpu;
        std::vector<double> kb;
        for (const Sample& s : subject.samples) {
            ms.push_back(s.ms);
            cpu.push_back(s.cpuMs);
            kb.push_back(double(s.peakKb));
        }
        medianMs.push_back(Median(ms));
        medianCpu.push_back(Median(cpu));
        medianKb.push_back(Median(kb));
        std::printf("%-12s median %8.1f ms  cpu %7.1f ms  peak %8.0f KB  (%d runs)\n", subject.name,
                    medianMs.back(), medianCpu.back(), medianKb.back(), runs);
    }
    std::printf("first frame: quorvale / bare window = %.3f (cpu %.3f)\n",
                medianMs[1] / medianMs[0], medianCpu[1] / medianCpu[0]);
    std::printf("peak memory: quorvale - bare window = %+.1f MB\n",
                (medianKb[1] - medianKb[0]) / 1024);
    return 0;
}

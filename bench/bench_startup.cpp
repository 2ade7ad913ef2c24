// Start-up to the first frame, and a paper's countdown: the program against a bare main
// window with the same Chinese menus that shows the same picture, both run the same way
// in one session, interleaved. Run under a display (or QT_QPA_PLATFORM=offscreen):
//   ./bench_startup [--runs N] [--ticks N] [--callgrind] [--ini set.ini] [--program PATH]
// --program measures another build of the program (built with the probe, such as an
// older build's bench/bench_startup_program) against this build's bare window.
//
// Each program is built with a probe (startup_probe.cpp) that writes "frame" once its
// first frame is painted, with the CPU time and memory used until then; the time is
// taken from spawning the process to that line. Then, for --ticks N (600 unless told:
// ten minutes), the program deals a money paper with a countdown and the probe
// simulates N seconds of it, one tick and its repaint each, and reports the memory
// resident after them; the bare window repaints the countdown's corner of its picture
// as often.
//
// Times depend on what else the machine does; instruction counts do not. --callgrind
// adds one run of each under valgrind's callgrind (--callgrind-ticks N seconds, 600
// unless told, so that the glyphs each new digit position rasterises once are spread as
// over ten minutes): instructions to the first frame and per tick, over all the ticks
// and over their second half alone (what a tick costs once the digits have all been
// drawn where they stand), the same on a busy machine as on an idle one. The same by
// hand, for a profile of either:
//   QUORVALE_PROBE_TICKS=60 valgrind --tool=callgrind bench/bench_startup_program
//   callgrind_annotate callgrind.out.PID.1   (to the first frame; .2 and .3: the ticks'
//   halves)
// (run it from a folder holding background/ and a set.ini with [TimeSet] istimer=1).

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
    long peakKb = 0;      // the whole run's
    long frameKb = 0;     // peak resident at the first frame
    long ticksKb = 0;     // resident after the ticks
    long frameAnonKb = 0; // of the resident at the first frame, anonymous (the process's own)
    long ticksAnonKb = 0; // the same after the ticks
    double frameIr = 0;   // callgrind: instructions to the first frame
    double ticksIr = 0;   // callgrind: instructions of all the ticks
    double laterIr = 0;   // of those, the second half's: every digit drawn before
};

struct Subject
{
    const char* name;
    fs::path executable;
    std::vector<Sample> samples;
    Sample counted; // the callgrind run
};

// Runs one program until it has reported; false when it failed to.
bool RunOnce(const std::vector<std::string>& command, bool ticks, Sample& sample)
{
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& arg : command)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(spawned));
        return false;
    }

    std::string received;
    bool framed = false;
    bool done = false;
    std::chrono::steady_clock::time_point framedAt;
    pollfd waitFor{out[0], POLLIN, 0};
    while (!done && ::poll(&waitFor, 1, 120000) > 0) {
        char buffer[128];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        received.append(buffer, std::size_t(n));
        const std::size_t at = received.find("frame ");
        if (!framed && at != std::string::npos && received.find('\n', at) != std::string::npos) {
            framedAt = std::chrono::steady_clock::now();
            framed = true;
            long long cpu = 0;
            std::sscanf(received.c_str() + at, "frame %lld %ld %*d %ld", &cpu, &sample.frameKb,
                        &sample.frameAnonKb);
            sample.cpuMs = double(cpu) / 1000;
        }
        const std::size_t ticked = received.find("ticks ");
        if (ticked != std::string::npos && received.find('\n', ticked) != std::string::npos)
            std::sscanf(received.c_str() + ticked, "ticks %*d %ld %ld", &sample.ticksKb,
                        &sample.ticksAnonKb);
        done = framed && (!ticks || sample.ticksKb > 0);
    }
    ::close(out[0]);
    if (!done)
        ::kill(pid, SIGKILL);

    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    sample.ms = std::chrono::duration<double, std::milli>(framedAt - start).count();
    sample.peakKb = usage.ru_maxrss;
    if (!done)
        std::fprintf(stderr, "%s never reported %s\n", command.back().c_str(),
                     framed ? "its ticks" : "its first frame");
    return done;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

template <typename Field> double MedianOf(const Subject& subject, Field field)
{
    std::vector<double> values;
    for (const Sample& s : subject.samples)
        values.push_back(double(s.*field));
    return Median(values);
}

// The instruction counts of a callgrind run's dumps: the probe's "frame" and "ticks".
void ReadCallgrindDumps(const fs::path& folder, const std::string& prefix, Sample& sample)
{
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(prefix, 0) != 0)
            continue;
        std::ifstream file(entry.path());
        std::string line;
        std::string trigger;
        double total = 0;
        while (std::getline(file, line)) {
            if (line.rfind("desc: Trigger:", 0) == 0)
                trigger = line;
            else if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0)
                total = std::atof(line.c_str() + line.find(':') + 1);
        }
        if (trigger.find("frame") != std::string::npos) {
            sample.frameIr = total;
        } else if (trigger.find("ticks") != std::string::npos) {
            sample.ticksIr += total;
        } else if (trigger.find("later") != std::string::npos) {
            sample.ticksIr += total;
            sample.laterIr = total;
        }
    }
}

// The program reads its files beside its executable: give it a private folder with
// the built pictures and a settings file of our choosing (music off by default, so
// only the window is measured; the countdown on, for the ticks).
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
    // The music's plugin, for a settings file that turns the music on, the commands module
    // the program loads after its first frame and the one that loads when first chosen,
    // as an installed program has them.
    for (const char* name :
         {"libquorvale_media_device.so", "libquorvale_commands.so", "libquorvale_windows.so"}) {
        const fs::path plugin = builtFolder / name;
        if (fs::exists(plugin))
            fs::create_symlink(fs::absolute(plugin), folder / plugin.filename());
    }
    if (fs::exists(builtFolder / "background"))
        fs::create_directory_symlink(fs::absolute(builtFolder / "background"),
                                     folder / "background");
    if (ini.empty())
        std::ofstream(folder / "set.ini") << "[Music]\nvalues=0\n[TimeSet]\nistimer=1\ntimers=30\n";
    else
        fs::copy_file(ini, folder / "set.ini");
    return folder;
}
} // namespace

int main(int argc, char* argv[])
{
    int runs = 21;
    int ticks = 600;
    int countedTicks = 600;
    bool callgrind = false;
    fs::path ini;
    fs::path program = QUORVALE_STARTUP_PROGRAM;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--ticks" && i + 1 < argc)
            ticks = std::max(0, std::atoi(argv[++i]));
        else if (arg == "--callgrind")
            callgrind = true;
        else if (arg == "--callgrind-ticks" && i + 1 < argc)
            countedTicks = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--ini" && i + 1 < argc)
            ini = argv[++i];
        else if (arg == "--program" && i + 1 < argc)
            program = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: %s [--runs N] [--ticks N] [--callgrind] [--callgrind-ticks N] "
                         "[--ini set.ini] [--program PATH]\n",
                         argv[0]);
            return 2;
        }
    }

    const fs::path folder =
        PrepareProgramFolder(program, QUORVALE_STARTUP_MINIMAL, QUORVALE_PROGRAM_FOLDER, ini);
    std::vector<Subject> subjects{{"bare window", folder / "bare-window", {}, {}},
                                  {"quorvale", folder / "quorvale", {}, {}}};
    const std::string ticksText = std::to_string(ticks);
    ::setenv("QUORVALE_PROBE_TICKS", ticksText.c_str(), 1);

    // One run of each first, uncounted, so both start with warm file caches.
    for (Subject& subject : subjects) {
        Sample warm;
        if (!RunOnce({subject.executable.string()}, ticks > 0, warm))
            return 1;
    }
    for (int run = 0; run < runs; ++run) {
        // Alternate which goes first so neither always follows the other.
        for (int k = 0; k < 2; ++k) {
            Subject& subject = subjects[std::size_t((run + k) % 2)];
            Sample sample;
            if (!RunOnce({subject.executable.string()}, ticks > 0, sample))
                return 1;
            subject.samples.push_back(sample);
            std::printf(
                "run %2d  %-12s %8.1f ms  cpu %7.1f ms  frame %7ld KB  after ticks %7ld KB\n",
                run + 1, subject.name, sample.ms, sample.cpuMs, sample.frameKb, sample.ticksKb);
        }
    }

    if (callgrind) {
        const std::string countedText = std::to_string(countedTicks);
        ::setenv("QUORVALE_PROBE_TICKS", countedText.c_str(), 1);
        for (Subject& subject : subjects) {
            const std::string prefix =
                std::string("callgrind.") + subject.executable.filename().string();
            if (!RunOnce({"valgrind", "-q", "--tool=callgrind",
                          "--callgrind-out-file=" + (folder / (prefix + ".%p")).string(),
                          subject.executable.string()},
                         true, subject.counted))
                return 1;
            ReadCallgrindDumps(folder, prefix, subject.counted);
        }
    }
    fs::remove_all(folder);

    for (const Subject& subject : subjects)
        std::printf("%-12s median %8.1f ms  cpu %7.1f ms  frame %8.0f KB  after %d s %8.0f KB  "
                    "(%d runs)\n",
                    subject.name, MedianOf(subject, &Sample::ms), MedianOf(subject, &Sample::cpuMs),
                    MedianOf(subject, &Sample::frameKb), ticks, MedianOf(subject, &Sample::ticksKb),
                    runs);
    const Subject& bare = subjects[0];
    const Subject& program_ = subjects[1];
    std::printf("first frame: quorvale / bare window = %.3f (cpu %.3f)\n",
                MedianOf(program_, &Sample::ms) / MedianOf(bare, &Sample::ms),
                MedianOf(program_, &Sample::cpuMs) / MedianOf(bare, &Sample::cpuMs));
    // Resident memory counts the pages of every file mapped, fonts too; the anonymous part
    // is what the process holds for itself alone.
    const auto more = [&](long Sample::*field) {
        return (MedianOf(program_, field) - MedianOf(bare, field)) / 1024;
    };
    std::printf("memory at the first frame: quorvale - bare window = %+.1f MB (peak resident), "
                "%+.1f MB anonymous\n",
                more(&Sample::frameKb), more(&Sample::frameAnonKb));
    if (ticks > 0)
        std::printf("memory after %d s on a paper: quorvale - bare window = %+.1f MB resident, "
                    "%+.1f MB anonymous\n",
                    ticks, more(&Sample::ticksKb), more(&Sample::ticksAnonKb));
    if (callgrind) {
        for (const Subject& subject : subjects)
            std::printf("%-12s callgrind: %8.2f M instructions to the first frame, %7.1f K a "
                        "tick, %7.1f K a tick of the second half\n",
                        subject.name, subject.counted.frameIr / 1e6,
                        subject.counted.ticksIr / countedTicks / 1e3,
                        subject.counted.laterIr / (countedTicks - countedTicks / 2) / 1e3);
        std::printf("instructions: quorvale / bare window = %.3f to the first frame, %.3f a tick, "
                    "%.3f a tick of the second half\n",
                    program_.counted.frameIr / bare.counted.frameIr,
                    program_.counted.ticksIr / bare.counted.ticksIr,
                    program_.counted.laterIr / bare.counted.laterIr);
    }
    return 0;
}

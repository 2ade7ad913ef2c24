// Starts a program and reports, in microseconds, how long it took until a given point
// of the screen shows a given colour: for the program's first painted screen, a point
// that only its painting can turn that colour. Prints "<microseconds> <pid>" and leaves
// the program running for the caller to measure further and to end.
//
// usage: first_paint X Y RRGGBB TIMEOUT-MS PROGRAM [ARGS...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace {
unsigned long ParseNumber(const char* text, int base, bool* ok)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, base);
    *ok = end != text && *end == '\0';
    return value;
}

int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s X Y RRGGBB TIMEOUT-MS PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    bool okX = false, okY = false, okColour = false, okTimeout = false;
    const auto x = static_cast<int>(ParseNumber(argv[1], 10, &okX));
    const auto y = static_cast<int>(ParseNumber(argv[2], 10, &okY));
    const unsigned long colour = ParseNumber(argv[3], 16, &okColour);
    const unsigned long timeoutMs = ParseNumber(argv[4], 10, &okTimeout);
    if (!okX || !okY || !okColour || !okTimeout) {
        std::fprintf(stderr, "first_paint: bad arguments\n");
        return 2;
    }

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "first_paint: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    const Window root = DefaultRootWindow(display);
    const auto pointShowsColour = [&] {
        XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr)
            return false;
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
        XDestroyImage(image);
        return pixel == colour;
    };

    // A window of an earlier run may still be on the screen for a moment after its end.
    const auto cleared = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (pointShowsColour()) {
        if (std::chrono::steady_clock::now() > cleared) {
            std::fprintf(stderr, "first_paint: the point shows the colour before the start\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("first_paint: fork");
        return 1;
    }
    if (pid == 0) {
        // Our standard output carries only the result; the program's goes with our errors.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(argv[5], argv + 5);
        std::perror("first_paint: exec");
        _exit(127);
    }

    // One pixel read costs a round trip to the server, well under a millisecond; polling
    // every millisecond keeps the measurement fine without taking a core from the program.
    const auto deadline = started + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (pointShowsColour()) {
            const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::steady_clock::now() - started);
            std::printf("%lld %d\n", static_cast<long long>(took.count()), pid);
            XCloseDisplay(display);
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::fprintf(stderr, "first_paint: no colour %06lx at %d,%d within %lu ms\n", colour, x, y,
                 timeoutMs);
    std::printf("timeout %d\n", pid);
    XCloseDisplay(display);
    return 1;
}

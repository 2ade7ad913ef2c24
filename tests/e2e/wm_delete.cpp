// Closes a top-level window the way a window manager's close box does: by sending it
// the WM_DELETE_WINDOW client message, so the program runs its own close handling.
// Killing the client or destroying its window would skip exactly that.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace {
int g_errors = 0;

int ReportError(Display* display, XErrorEvent* error)
{
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "wm_delete: X error: %s\n", text);
    ++g_errors;
    return 0;
}

bool AcceptsDelete(Display* display, Window window, Atom deleteWindow)
{
    Atom* protocols = nullptr;
    int count = 0;
    if (XGetWMProtocols(display, window, &protocols, &count) == 0)
        return false;
    bool found = false;
    for (int i = 0; i < count; ++i) {
        if (protocols[i] == deleteWindow)
            found = true;
    }
    XFree(protocols);
    return found;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s WINDOW-ID\n", argv[0]);
        return 2;
    }
    char* end = nullptr;
    const unsigned long id = std::strtoul(argv[1], &end, 0);
    if (end == argv[1] || *end != '\0' || id == 0) {
        std::fprintf(stderr, "wm_delete: not a window id: %s\n", argv[1]);
        return 2;
    }

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "wm_delete: cannot open the display\n");
        return 1;
    }
    // A vanished window must give a message and a failure, not Xlib's exit.
    XSetErrorHandler(ReportError);

    const Window window = id;
    const Atom wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);

    // A window manager would kill a client that does not take part in the protocol;
    // for this program that would be a fault in itself.
    if (!AcceptsDelete(display, window, deleteWindow) || g_errors != 0) {
        std::fprintf(stderr, "wm_delete: window 0x%lx does not accept WM_DELETE_WINDOW\n", id);
        XCloseDisplay(display);
        return 1;
    }

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = wmProtocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return g_errors == 0 ? 0 : 1;
}

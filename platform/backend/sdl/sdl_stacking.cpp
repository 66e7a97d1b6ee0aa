#include "platform/backend/sdl/sdl_stacking.h"

#include <SDL2/SDL.h>
#include <poll.h>

#include <chrono>
#include <cstdio>

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <SDL2/SDL_syswm.h>

namespace lumen::backend {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)

// Source indication of a request to the window manager: a pager's (or a task bar's), which acts
// for the person, so that its focus-stealing prevention does not hold the request back.
constexpr long kPagerSource = 2;
constexpr long kAddState = 1;  // _NET_WM_STATE's action

struct XWindow {
    Display* display = nullptr;
    Window window = 0;
};

bool X11WindowOf(SDL_Window* window, XWindow* out) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    out->display = info.info.x11.display;
    out->window = info.info.x11.window;
    return out->display && out->window;
}

int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

// The window that the property names on window, or 0. A window that has gone answers 0 instead
// of ending the program through Xlib's default error handler.
Window WindowProperty(Display* display, Window window, Atom property) {
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(IgnoreError);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window found = 0;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        found = Window(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    XSync(display, False);
    XSetErrorHandler(previous);
    return found;
}

// Whether an EWMH window manager runs: the root names its check window, which names itself. A
// manager that went away leaves the root's property behind, pointing nowhere.
bool WindowManagerRuns(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Window wm = WindowProperty(display, DefaultRootWindow(display), check);
    return wm != 0 && WindowProperty(display, wm, check) == wm;
}

// Whether the window is mapped (viewable, or inside a frame not mapped yet). A window manager that
// has yet to act on the map request leaves it unmapped.
bool Mapped(const XWindow& x) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(x.display, x.window, &attributes) != 0 &&
           attributes.map_state != IsUnmapped;
}

// Waits until the connection has something to read, at most timeout.
void WaitForServer(Display* display, std::chrono::milliseconds timeout) {
    pollfd watched{ConnectionNumber(display), POLLIN, 0};
    ::poll(&watched, 1, int(timeout.count()));
}

void AskWindowManager(const XWindow& x, const char* message, long a, long b, long c, long d) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = x.window;
    event.xclient.message_type = XInternAtom(x.display, message, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = a;
    event.xclient.data.l[1] = b;
    event.xclient.data.l[2] = c;
    event.xclient.data.l[3] = d;
    XSendEvent(x.display, DefaultRootWindow(x.display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

#endif

}  // namespace

void RaiseAndFocus(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    XWindow x;
    if (X11WindowOf(window, &x)) {
        if (WindowManagerRuns(x.display)) {
            // The manager raises and focuses it (it may have put a frame around it, and it keeps
            // its own stacking order); the timestamp is left to it.
            AskWindowManager(x, "_NET_ACTIVE_WINDOW", kPagerSource, CurrentTime, 0, 0);
        } else {
            XRaiseWindow(x.display, x.window);
            // A window not mapped yet (its show gave up waiting) cannot take the focus: the
            // refusal must not end the program through Xlib's default error handler.
            int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(IgnoreError);
            XSetInputFocus(x.display, x.window, RevertToParent, CurrentTime);
            XSync(x.display, False);
            XSetErrorHandler(previous);
        }
        XFlush(x.display);
        return;
    }
#endif
    if (window) SDL_RaiseWindow(window);
}

bool ShowMapped(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    XWindow x;
    if (X11WindowOf(window, &x)) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        Clock::time_point asked = start;
        XMapRaised(x.display, x.window);
        XFlush(x.display);
        while (!Mapped(x)) {
            const Clock::time_point now = Clock::now();
            if (now - start >= kShowWithin) {
                std::fprintf(
                    stderr,
                    "lumen: the window manager has not shown the window within "
                    "%lld seconds; it shows when it does.\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::seconds>(kShowWithin).count()));
                return false;
            }
            // A manager that was starting as the window asked may have missed the request
            // (taken before it managed anything): asked again, it maps a window it manages.
            if (now - asked >= kAskAgainAfter) {
                XMapRaised(x.display, x.window);
                XFlush(x.display);
                asked = now;
            }
            WaitForServer(x.display, std::chrono::milliseconds(20));
        }
        // Mapped: SDL only takes note (and gives it the focus where no manager runs).
        SDL_ShowWindow(window);
        return true;
    }
#endif
    if (window) SDL_ShowWindow(window);
    return true;
}

void KeepBelow(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    XWindow x;
    if (!X11WindowOf(window, &x)) return;
    if (WindowManagerRuns(x.display))
        AskWindowManager(x, "_NET_WM_STATE", kAddState,
                         long(XInternAtom(x.display, "_NET_WM_STATE_BELOW", False)), 0,
                         kPagerSource);
    XLowerWindow(x.display, x.window);
    XFlush(x.display);
#else
    (void)window;
#endif
}

}  // namespace lumen::backend

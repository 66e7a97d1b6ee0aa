#include "platform/backend/sdl/sdl_display.h"

#include <SDL2/SDL.h>

#include <fcntl.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/backend/display_probe.h"
#include "platform/backend/sdl/x_connection.h"
#include "platform/backend/sdl_module.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <SDL2/SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
#include <wayland-client-core.h>
#endif

namespace lumen::backend {

namespace {

// How long a display that is there but hangs up is tried again: an X server's reset takes a
// moment, longer on a loaded machine.
constexpr auto kRetryFor = std::chrono::seconds(5);
constexpr auto kRetryPause = std::chrono::milliseconds(100);

// Whether SDL_VIDEODRIVER names the driver, alone or in its list.
bool AskedFor(const char* driver) {
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!hint || !driver) return false;
    const std::string list = std::string(",") + hint + ",";
    return list.find(std::string(",") + driver + ",") != std::string::npos;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Whether SDL would try the X server that DISPLAY names.
bool XWanted() {
    return !Environment("DISPLAY").empty() &&
           (!SDL_GetHint(SDL_HINT_VIDEODRIVER) || AskedFor("x11"));
}

// One start of SDL's video on a driver that shows what it draws (or on the one asked for).
// False with why when SDL does not start or could only fall back on one that shows nothing.
bool StartSdlVideo(std::string* why) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *why = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (ShowsNothing(driver) && !AskedFor(driver)) {
        *why = "no display opens";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

enum class FirstLook { Started, NoDisplay };

#if defined(SDL_VIDEO_DRIVER_X11)
// Xlib's own handler of a lost connection calls exit() on whichever thread meets it, and more
// than one may: exit handlers and static destructors would then run on two threads at once, and
// under the program's other threads still at work.
int OnLostConnection(Display*) {
    EndForLostDisplay();
}
#endif

// From now on a display that goes away ends the program as EndForLostDisplay says.
void TakeDisplayLoss() {
#if defined(SDL_VIDEO_DRIVER_X11)
    XSetIOErrorHandler(OnLostConnection);
#endif
}

// The process's first start of the video, held for good. A display that refuses the program,
// or still hangs up once the retries are over, ends it.
FirstLook StartAndHold(std::string* why) {
    // The platform layer owns the process's signals: Ctrl+C must not become a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A click that gives the window the focus acts as well, as on the platform the programs were
    // made for (a window manager giving the focus on a click would otherwise cost that click).
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    const std::string xDisplay = Environment("DISPLAY");
    const auto deadline = std::chrono::steady_clock::now() + kRetryFor;
    for (;;) {
        // Held while SDL connects: SDL's first connection then never finds the server alone.
        XConnection x;
        XConnection::Outcome reached = XConnection::Outcome::Failed;
        if (XWanted()) {
            reached = x.Connect(xDisplay);
            // A server that answered no says so again to every try. (Where a Wayland compositor
            // is there as well, SDL may still open a window through it.)
            if (reached == XConnection::Outcome::Refused && !WaylandIsThere())
                EndForUnopenableDisplay(xDisplay, "the X server answered \"" + x.Answer() + "\"");
        }
        std::string sdlWhy;
        if (StartSdlVideo(&sdlWhy)) {
            TakeDisplayLoss();
            return FirstLook::Started;
        }
        x.Release();
        if (!DisplayIsThere()) {
            *why = sdlWhy;
            return FirstLook::NoDisplay;
        }
        const std::string display = XWanted() ? xDisplay : Environment("WAYLAND_DISPLAY");
        // The server took this program; what stands in the way is SDL's.
        if (reached == XConnection::Outcome::Held)
            EndForUnopenableDisplay(display, "SDL answered \"" + sdlWhy + "\"");
        if (std::chrono::steady_clock::now() >= deadline)
            EndForUnopenableDisplay(
                display, (XWanted() ? x.Answer() : "SDL answered \"" + sdlWhy + "\"") +
                             ", again and again for " +
                             std::to_string(std::chrono::seconds(kRetryFor).count()) + " seconds");
        std::this_thread::sleep_for(kRetryPause);
    }
}

}  // namespace

bool ShowsNothing(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool StartVideo(std::string* why) {
    static std::once_flag once;
    static FirstLook first = FirstLook::NoDisplay;
    static std::string firstWhy;
    std::call_once(once, [] { first = StartAndHold(&firstWhy); });
    if (first == FirstLook::NoDisplay) {
        if (why) *why = firstWhy;
        return false;
    }
    // Video runs for good: this start only counts.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    if (why) *why = SDL_GetError();
    return false;
}

namespace {

#if defined(SDL_VIDEO_DRIVER_WAYLAND)
// The compositor's connection through which the window shows; null where it shows otherwise.
wl_display* WaylandDisplayOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND)
        return nullptr;
    return info.info.wl.display;
}
#endif

}  // namespace

void WatchConnection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    static std::once_flag once;
    wl_display* display = WaylandDisplayOf(window);
    if (!display) return;
    std::call_once(once, [display] {
        // A descriptor of its own: the socket stays the same whatever SDL does with its own.
        const int connection = ::fcntl(wl_display_get_fd(display), F_DUPFD_CLOEXEC, 3);
        if (connection < 0) return;
        std::thread([connection] {
            // Asked for nothing: the compositor's hang-up alone ends the wait, and nothing the
            // compositor sends is taken from SDL.
            pollfd watched{connection, 0, 0};
            for (;;) {
                const int ready = ::poll(&watched, 1, -1);
                if (ready < 0 && errno == EINTR) continue;
                if (ready == 1 && (watched.revents & (POLLHUP | POLLERR))) EndForLostDisplay();
                return;
            }
        }).detach();
    });
#else
    (void)window;
#endif
}

PixelSize RealDesktopSize() {
    if (!StartVideo(nullptr)) return {};
    SDL_DisplayMode mode{};
    PixelSize size;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) size = {mode.w, mode.h};
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return size;
}

}  // namespace lumen::backend

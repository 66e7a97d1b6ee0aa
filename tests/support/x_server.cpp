#include "tests/support/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <sstream>
#include <vector>

#include "tests/support/waiting.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

extern char** environ;

namespace lumen::test {

struct XServer::Connection {
    Display* display = nullptr;
    ~Connection() {
        if (display) XCloseDisplay(display);
    }
};

namespace {

// Windows come and go while the test looks at them: a request about one that just went is not
// worth ending the test for, as Xlib's own handler would.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

// The bit position and width of a colour mask, for reading a pixel's channel.
struct Channel {
    int shift = 0;
    unsigned long max = 0;
    explicit Channel(unsigned long mask) {
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        max = mask;
    }
    uint8_t Of(unsigned long pixel) const {
        return max ? uint8_t(((pixel >> shift) & max) * 255 / max) : 0;
    }
};

}  // namespace

XServer::XServer(int width, int height) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        Fail(std::string("no pipe: ") + std::strerror(errno));
        return;
    }
    // The server writes its display number on descriptor 3 once it takes clients.
    const std::string log = m_folder.File("Xvfb.log");
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0600);
    ::posix_spawn_file_actions_adddup2(&actions, 1, 2);
    ::posix_spawn_file_actions_adddup2(&actions, pipe[1], 3);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> strings = {"Xvfb", "-displayfd", "3",         "-screen",
                                        "0",    screen,       "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    const int started = ::posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    if (started != 0) {
        ::close(pipe[0]);
        m_pid = 0;
        Fail(std::string("Xvfb cannot be started (tools/install-deps installs it): ") +
             std::strerror(started));
        return;
    }

    std::string number;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitLimitMs());
    while (number.empty() || number.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{pipe[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, int(left.count())) == 0) {
            Fail("Xvfb gave no display number within " + std::to_string(WaitLimitMs()) + " ms");
            break;
        }
        char c = 0;
        const ssize_t got = ::read(pipe[0], &c, 1);
        if (got == 1) {
            number += c;
        } else if (got == 0 || errno != EINTR) {
            Fail("Xvfb ended before it took clients");
            break;
        }
    }
    ::close(pipe[0]);
    if (!m_error.empty()) return;
    m_name = ":" + number.substr(0, number.size() - 1);

    XSetErrorHandler(IgnoreError);
    m_connection = std::make_unique<Connection>();
    m_connection->display = XOpenDisplay(m_name.c_str());
    int event = 0, error = 0, major = 0, minor = 0;
    if (!m_connection->display)
        Fail("cannot connect to Xvfb on " + m_name);
    else if (!XTestQueryExtension(m_connection->display, &event, &error, &major, &minor))
        Fail("Xvfb on " + m_name + " has no XTEST extension");
}

XServer::~XServer() {
    m_connection.reset();
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}

void XServer::Fail(const std::string& why) {
    m_error = why;
    const std::string log = m_folder.Read("Xvfb.log");
    if (!log.empty()) m_error += "; its log:\n" + log;
}

lumen::backend::PngImage XServer::Screen() const {
    lumen::backend::PngImage image;
    if (!m_connection || !m_connection->display) return image;
    Display* display = m_connection->display;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, root, &attributes)) return image;
    XImage* shot = XGetImage(display, root, 0, 0, unsigned(attributes.width),
                             unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!shot) return image;
    const Channel red(shot->red_mask), green(shot->green_mask), blue(shot->blue_mask);
    image.width = shot->width;
    image.height = shot->height;
    image.pixels.resize(size_t(image.width) * size_t(image.height) * 3);
    uint8_t* out = image.pixels.data();
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const unsigned long pixel = XGetPixel(shot, x, y);
            *out++ = red.Of(pixel);
            *out++ = green.Of(pixel);
            *out++ = blue.Of(pixel);
        }
    }
    XDestroyImage(shot);
    return image;
}

namespace {

// Calls `visit` with each window of the tree under the root and its title (empty if it has
// none) until it returns true; returns that window, or 0.
template <typename Visit>
Window FindWindow(Display* display, Visit visit) {
    std::vector<Window> windows{DefaultRootWindow(display)};
    while (!windows.empty()) {
        const Window window = windows.back();
        windows.pop_back();
        char* name = nullptr;
        const std::string title = XFetchName(display, window, &name) && name ? name : "";
        if (name) XFree(name);
        if (visit(window, title)) return window;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) continue;
        windows.insert(windows.end(), children, children + count);
        if (children) XFree(children);
    }
    return 0;
}

// Queues a move to the point and a left click there; the caller flushes.
bool QueueClick(Display* display, int x, int y) {
    return XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime) &&
           XTestFakeButtonEvent(display, Button1, True, CurrentTime) &&
           XTestFakeButtonEvent(display, Button1, False, CurrentTime);
}

}  // namespace

bool XServer::Click(int x, int y) const {
    if (!m_connection || !m_connection->display) return false;
    Display* display = m_connection->display;
    const bool sent = QueueClick(display, x, y);
    XSync(display, False);
    return sent;
}

bool XServer::ClickAfterRefocus(const std::string& title, int x, int y) const {
    if (!m_connection || !m_connection->display) return false;
    Display* display = m_connection->display;
    const Window root = DefaultRootWindow(display);
    const Window window =
        FindWindow(display, [&](Window, const std::string& name) { return name == title; });
    if (!window) return false;
    XSetInputFocus(display, root, RevertToPointerRoot, CurrentTime);
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    const bool sent = QueueClick(display, x, y);
    XSync(display, False);
    return sent;
}

std::string XServer::Windows() const {
    if (!m_connection || !m_connection->display) return m_error;
    Display* display = m_connection->display;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::ostringstream out;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return "the window tree cannot be read";
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        char* title = nullptr;
        XFetchName(display, children[i], &title);
        out << "  \"" << (title ? title : "") << "\" " << attributes.width << "x"
            << attributes.height << " at " << attributes.x << "," << attributes.y << "\n";
        if (title) XFree(title);
    }
    if (children) XFree(children);
    return out.str();
}

bool XServer::Chord(const std::vector<std::string>& keys) const {
    if (!m_connection || !m_connection->display) return false;
    Display* display = m_connection->display;
    std::vector<KeyCode> codes;
    for (const std::string& key : keys) {
        const KeySym sym = XStringToKeysym(key.c_str());
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
        if (code == 0) return false;
        codes.push_back(code);
    }
    bool sent = true;
    for (KeyCode code : codes)
        sent = XTestFakeKeyEvent(display, code, True, CurrentTime) && sent;
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        sent = XTestFakeKeyEvent(display, *code, False, CurrentTime) && sent;
    XSync(display, False);
    return sent;
}

std::vector<std::string> XServer::Titles() const {
    std::vector<std::string> titles;
    if (!m_connection || !m_connection->display) return titles;
    FindWindow(m_connection->display, [&](Window, const std::string& title) {
        if (!title.empty()) titles.push_back(title);
        return false;
    });
    return titles;
}

}  // namespace lumen::test

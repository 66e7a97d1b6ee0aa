#include "tests/support/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

extern char** environ;

namespace lumen::test {

struct XServer::Connection {
    Display* display = nullptr;
    bool owned = true;
    ~Connection() {
        if (display && owned) XCloseDisplay(display);
    }
};

// A screen-sized image that the server writes into memory shared with the test: a look then
// copies nothing through the connection and allocates nothing, which under the sanitizers would
// cost the test far more processor time than the programs it looks at.
struct XServer::SharedImage {
    Display* display = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    bool attached = false;
    ~SharedImage() {
        if (attached) {
            XShmDetach(display, &segment);
            XSync(display, False);
        }
        if (image) XDestroyImage(image);
        if (segment.shmaddr && segment.shmaddr != reinterpret_cast<char*>(-1))
            ::shmdt(segment.shmaddr);
    }
};

namespace {

// Waits until a program this server's test started is ready, or has ended, which is collected
// (program then 0): whether it is ready.
template <typename Ready>
bool WaitUntilReady(pid_t& program, const std::string& what, Ready ready) {
    return WaitFor(what,
                   [&] {
                       int status = 0;
                       if (::waitpid(program, &status, WNOHANG) == program) {
                           program = 0;
                           return true;
                       }
                       return ready();
                   }) &&
           program != 0;
}

// The name of the atom that a kiosk's server loses when it resets.
constexpr const char* kResetMark = "LUMEN_TEST_SERVER_NOT_RESET";

// An authority file (as xauth writes it) with one key: the server asks every client for it.
// Fields: family, address, display number, key name, key; each but the first with a big-endian
// length in front.
const std::string kAuthorityFile = [] {
    std::string file;
    auto field = [&](const std::string& bytes) {
        file += char(bytes.size() >> 8);
        file += char(bytes.size() & 0xff);
        file += bytes;
    };
    file += std::string("\x01\x00", 2);  // local
    field("localhost");
    field("0");
    field("MIT-MAGIC-COOKIE-1");
    field("\x5a\x17\x9c\x21\x03\xd4\x6e\xb8\x44\x90\x1f\xe2\x7a\x35\xc6\x08");
    return file;
}();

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

// Starts the program from the path with its standard output and error going to log, descriptor 3
// (when given) becoming fd3, and the environment changed by the given entries. Answers its process
// id, or 0 with *error saying why.
pid_t SpawnLogged(const std::vector<std::string>& arguments, const std::string& log, int fd3,
                  const std::vector<std::string>& changes, std::string* error) {
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0600);
    ::posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (fd3 >= 0) ::posix_spawn_file_actions_adddup2(&actions, fd3, 3);
    std::vector<std::string> strings = arguments;
    std::vector<char*> argv;
    for (std::string& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = changes;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('=') + 1);
        bool changed = false;
        for (const std::string& change : changes)
            changed = changed || change.rfind(name, 0) == 0;
        if (!changed) environment.push_back(text);
    }
    std::vector<char*> envp;
    for (std::string& s : environment)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int started =
        ::posix_spawnp(&pid, strings[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    if (started == 0) return pid;
    *error = strings[0] +
             " cannot be started (tools/install-deps installs it): " + std::strerror(started);
    return 0;
}

void EndProcess(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

// The window's title, or that of the nearest window around it that has one.
std::string TitleOf(Display* display, Window window) {
    while (window) {
        char* title = nullptr;
        if (XFetchName(display, window, &title) && title) {
            std::string text = title;
            XFree(title);
            return text;
        }
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) return {};
        if (children) XFree(children);
        if (parent == root) return {};
        window = parent;
    }
    return {};
}

// Whether the root names a window manager's check window that names itself (EWMH).
bool WindowManagerRunsOn(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    auto named = [&](Window on) -> Window {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        Window found = 0;
        if (XGetWindowProperty(display, on, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                               &after, &data) == Success &&
            data && count == 1 && format == 32)
            found = Window(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
        return found;
    };
    const Window wm = named(DefaultRootWindow(display));
    return wm && named(wm) == wm;
}

// The configuration of the tests' window manager: a desktop's focus rules, a click focusing and
// raising the window under it, and Alt+Escape as a desktop binds it.
constexpr const char* kOpenboxConfiguration = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus>
    <focusNew>yes</focusNew>
    <followMouse>no</followMouse>
    <focusLast>yes</focusLast>
  </focus>
  <placement><policy>Smart</policy><center>yes</center></placement>
  <desktops><number>1</number></desktops>
  <keyboard>
    <keybind key="A-Escape">
      <action name="Lower"/>
      <action name="FocusToBottom"/>
      <action name="Unfocus"/>
    </keybind>
  </keyboard>
  <mouse>
    <context name="Client">
      <mousebind button="Left" action="Press">
        <action name="Focus"/>
        <action name="Raise"/>
      </mousebind>
    </context>
  </mouse>
</openbox_config>
)";

}  // namespace

XServer::XServer(int width, int height, Kind kind) : m_kind(kind) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        Fail(std::string("no pipe: ") + std::strerror(errno));
        return;
    }
    // The server writes its display number on descriptor 3 once it takes clients.
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::string why;
    std::vector<std::string> command = {"Xvfb", "-displayfd", "3",         "-screen",
                                        "0",    screen,       "-nolisten", "tcp"};
    if (kind == Kind::Refusing) {
        command.push_back("-auth");
        command.push_back(m_folder.File("Xauthority"));
        m_folder.Write("Xauthority", kAuthorityFile);
    }
    m_pid = SpawnLogged(command, m_folder.File("Xvfb.log"), pipe[1], {}, &why);
    ::close(pipe[1]);
    if (m_pid == 0) {
        ::close(pipe[0]);
        Fail(why);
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

    if (kind == Kind::Refusing) return;

    XSetErrorHandler(IgnoreError);
    auto connection = std::make_unique<Connection>();
    connection->display = XOpenDisplay(m_name.c_str());
    int event = 0, error = 0, major = 0, minor = 0;
    if (!connection->display) {
        Fail("cannot connect to Xvfb on " + m_name);
        return;
    }
    if (!XTestQueryExtension(connection->display, &event, &error, &major, &minor)) {
        Fail("Xvfb on " + m_name + " has no XTEST extension");
        return;
    }
    if (kind == Kind::Desktop) {
        m_connection = std::move(connection);
        return;
    }
    connection.reset();
    if (!Mark()) Fail("cannot mark Xvfb on " + m_name);
}

bool XServer::MarkAfterReset() {
    // A server resets only once no client is counted, so a mark that has gone tells that every
    // client that was there before has been seen leaving; one made earlier could be lost to the
    // reset that their leaving still brings.
    return WaitFor("Xvfb on " + m_name + " to reset", [&] { return HasReset(); }) && Mark();
}

bool XServer::Mark() {
    // A client that comes while the server resets is hung up on: it comes again.
    Display* display = nullptr;
    if (!WaitFor("Xvfb on " + m_name + " to take a client",
                 [&] { return (display = XOpenDisplay(m_name.c_str())) != nullptr; }))
        return false;
    // An atom lives until the server resets. The client that makes it leaves without taking the
    // server down with it: what a leaving client retains is not given back, so it is no last
    // client to reset for.
    XInternAtom(display, kResetMark, False);
    XSetCloseDownMode(display, RetainPermanent);
    XCloseDisplay(display);
    return true;
}

XServer::~XServer() {
    EndProcess(m_compositor);
    EndProcess(m_windowManager);
    m_shared.reset();
    m_connection.reset();
    EndProcess(m_pid);
}

std::unique_ptr<XServer::Connection> XServer::Look() const {
    auto look = std::make_unique<Connection>();
    if (m_connection) {
        look->display = m_connection->display;
        look->owned = false;
    } else if (m_kind == Kind::Kiosk && !m_name.empty()) {
        look->display = XOpenDisplay(m_name.c_str());
    }
    return look;
}

bool XServer::HasReset() const {
    const auto look = Look();
    return !look->display || XInternAtom(look->display, kResetMark, True) == None;
}

bool XServer::LaunchWindowManager() {
    if (!m_connection || !m_connection->display) {
        m_error = "only a desktop's server has a window manager";
        return false;
    }
    m_folder.Write("openbox/rc.xml", kOpenboxConfiguration);
    // Its own folders for what it reads and writes besides its configuration.
    const std::string folder = m_folder.Path();
    std::string why;
    m_windowManager =
        SpawnLogged({"openbox", "--sm-disable", "--config-file", m_folder.File("openbox/rc.xml")},
                    m_folder.File("openbox.log"), -1,
                    {"DISPLAY=" + m_name, "HOME=" + folder, "XDG_CONFIG_HOME=" + folder,
                     "XDG_CACHE_HOME=" + folder, "XDG_DATA_HOME=" + folder},
                    &why);
    if (m_windowManager == 0) {
        Fail(why);
        return false;
    }
    return true;
}

bool XServer::StartWindowManager() {
    if (!LaunchWindowManager()) return false;
    if (!WaitUntilReady(m_windowManager, "openbox to manage the windows of " + m_name,
                        [&] { return WindowManagerRuns(); })) {
        m_error = "openbox does not run; its log:\n" + m_folder.Read("openbox.log");
        return false;
    }
    return true;
}

bool XServer::WindowManagerRuns() const {
    const auto look = Look();
    return look->display && WindowManagerRunsOn(look->display);
}

std::string XServer::StartCompositor() {
    // Its runtime folder, private as a session's is, holds its socket.
    const std::string runtime = m_folder.Path() + "/wayland";
    if (::mkdir(runtime.c_str(), 0700) != 0 && errno != EEXIST) {
        Fail("no folder for the compositor: " + std::string(std::strerror(errno)));
        return {};
    }
    const std::string socket = runtime + "/wayland-test";
    std::string why;
    m_compositor = SpawnLogged({"weston", "--backend=x11-backend.so", "--socket=wayland-test",
                                "--no-config", "--idle-time=0", "--width=1024", "--height=768"},
                               m_folder.File("weston.log"), -1,
                               {"DISPLAY=" + m_name, "XDG_RUNTIME_DIR=" + runtime,
                                "HOME=" + m_folder.Path(), "WAYLAND_DISPLAY="},
                               &why);
    if (m_compositor == 0) {
        Fail(why);
        return {};
    }
    const auto takesClients = [&socket] {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (socket.size() >= sizeof address.sun_path) return false;
        std::memcpy(address.sun_path, socket.c_str(), socket.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        const bool connected =
            ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return connected;
    };
    if (!WaitUntilReady(m_compositor, "weston to take clients on " + socket, takesClients)) {
        m_error = "weston does not run; its log:\n" + m_folder.Read("weston.log");
        return {};
    }
    return socket;
}

void XServer::EndCompositor() {
    EndProcess(m_compositor);
    m_compositor = 0;
}

void XServer::End() {
    // The test's own connection goes first: Xlib would end the test at the server's end.
    m_shared.reset();
    m_connection.reset();
    EndProcess(m_pid);
    m_pid = 0;
    EndProcess(m_windowManager);
    m_windowManager = 0;
}

bool XServer::Keys(std::initializer_list<const char*> names) const {
    const auto look = Look();
    Display* display = look->display;
    if (!display) return false;
    std::vector<KeyCode> codes;
    for (const char* name : names) {
        const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(name));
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

std::vector<std::string> XServer::Stacking() const {
    std::vector<std::string> titles;
    const auto look = Look();
    Display* display = look->display;
    if (!display) return titles;
    const Window root = DefaultRootWindow(display);
    if (WindowManagerRunsOn(display)) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(
                display, root, XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False), 0, 1024,
                False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
            data && format == 32) {
            const auto* windows = reinterpret_cast<const unsigned long*>(data);
            for (unsigned long i = 0; i < count; ++i)
                titles.push_back(TitleOf(display, Window(windows[i])));
        }
        if (data) XFree(data);
        return titles;
    }
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window rootAgain = 0;
    if (!XQueryTree(display, root, &rootAgain, &parent, &children, &count)) return titles;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable)
            titles.push_back(TitleOf(display, children[i]));
    }
    if (children) XFree(children);
    return titles;
}

std::string XServer::FocusTitle() const {
    const auto look = Look();
    Display* display = look->display;
    if (!display) return {};
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == None || focus == PointerRoot) return {};
    return TitleOf(display, focus);
}

void XServer::Fail(const std::string& why) {
    m_error = why;
    const std::string log = m_folder.Read("Xvfb.log");
    if (!log.empty()) m_error += "; its log:\n" + log;
}

namespace {

// The shared image of the screen for the connection, or null where the server shares no memory.
std::unique_ptr<XServer::SharedImage> ShareScreen(Display* display) {
    if (!XShmQueryExtension(display)) return nullptr;
    const int screen = DefaultScreen(display);
    auto shared = std::make_unique<XServer::SharedImage>();
    shared->display = display;
    shared->image = XShmCreateImage(display, DefaultVisual(display, screen),
                                    unsigned(DefaultDepth(display, screen)), ZPixmap, nullptr,
                                    &shared->segment, unsigned(DisplayWidth(display, screen)),
                                    unsigned(DisplayHeight(display, screen)));
    if (!shared->image) return nullptr;
    shared->segment.shmid =
        ::shmget(IPC_PRIVATE, size_t(shared->image->bytes_per_line) * size_t(shared->image->height),
                 IPC_CREAT | 0600);
    if (shared->segment.shmid < 0) return nullptr;
    shared->segment.shmaddr = static_cast<char*>(::shmat(shared->segment.shmid, nullptr, 0));
    // Marked for removal at once: it goes when the last of the test and the server lets it go.
    ::shmctl(shared->segment.shmid, IPC_RMID, nullptr);
    if (shared->segment.shmaddr == reinterpret_cast<char*>(-1)) return nullptr;
    shared->image->data = shared->segment.shmaddr;
    shared->segment.readOnly = False;
    if (!XShmAttach(display, &shared->segment)) return nullptr;
    shared->attached = true;
    XSync(display, False);
    return shared;
}

// The image's pixels into the RGB picture, which keeps its memory from one look to the next.
void ToRgb(XImage* shot, lumen::backend::PngImage* image) {
    const Channel red(shot->red_mask), green(shot->green_mask), blue(shot->blue_mask);
    image->width = shot->width;
    image->height = shot->height;
    image->indexed = false;
    image->pixels.resize(size_t(image->width) * size_t(image->height) * 3);
    uint8_t* out = image->pixels.data();
    // A screen of 24 bits comes four bytes a pixel: read straight from the image's rows.
    const bool wholeWords = shot->bits_per_pixel == 32;
    const bool lowFirst = shot->byte_order == LSBFirst;
    for (int y = 0; y < image->height; ++y) {
        const auto* row =
            reinterpret_cast<const uint8_t*>(shot->data) + size_t(y) * size_t(shot->bytes_per_line);
        for (int x = 0; x < image->width; ++x) {
            unsigned long pixel;
            if (wholeWords) {
                const uint8_t* p = row + size_t(x) * 4;
                pixel = lowFirst ? (unsigned long)p[0] | (unsigned long)p[1] << 8 |
                                       (unsigned long)p[2] << 16 | (unsigned long)p[3] << 24
                                 : (unsigned long)p[3] | (unsigned long)p[2] << 8 |
                                       (unsigned long)p[1] << 16 | (unsigned long)p[0] << 24;
            } else {
                pixel = XGetPixel(shot, x, y);
            }
            *out++ = red.Of(pixel);
            *out++ = green.Of(pixel);
            *out++ = blue.Of(pixel);
        }
    }
}

}  // namespace

const lumen::backend::PngImage& XServer::Screen() const {
    m_screen.width = m_screen.height = 0;
    const auto look = Look();
    Display* display = look->display;
    if (!display) return m_screen;
    const Window root = DefaultRootWindow(display);
    if (m_connection && !m_sharedTried) {
        m_sharedTried = true;
        m_shared = ShareScreen(display);
    }
    if (m_shared && m_shared->display == display) {
        if (XShmGetImage(display, root, m_shared->image, 0, 0, AllPlanes)) {
            ToRgb(m_shared->image, &m_screen);
            return m_screen;
        }
        // A server that cannot reach the memory after all is read through the connection.
        m_shared.reset();
    }
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, root, &attributes)) return m_screen;
    XImage* shot = XGetImage(display, root, 0, 0, unsigned(attributes.width),
                             unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!shot) return m_screen;
    ToRgb(shot, &m_screen);
    XDestroyImage(shot);
    return m_screen;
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
// The press comes delayMs after the events queued before it.
bool QueueClick(Display* display, int x, int y, unsigned long delayMs = CurrentTime) {
    return XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime) &&
           XTestFakeButtonEvent(display, Button1, True, delayMs) &&
           XTestFakeButtonEvent(display, Button1, False, CurrentTime);
}

}  // namespace

bool XServer::Click(int x, int y) const {
    const auto look = Look();
    Display* display = look->display;
    if (!display) return false;
    const bool sent = QueueClick(display, x, y);
    XSync(display, False);
    return sent;
}

bool XServer::Clicks(int x, int y, int count, int gapMs) const {
    const auto look = Look();
    Display* display = look->display;
    if (!display) return false;
    bool sent = true;
    for (int i = 0; i < count && sent; ++i)
        sent = QueueClick(display, x, y, i == 0 ? CurrentTime : unsigned(gapMs));
    XSync(display, False);
    return sent;
}

bool XServer::ClickAfterRefocus(const std::string& title, int x, int y) const {
    const auto look = Look();
    Display* display = look->display;
    if (!display) return false;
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
    const auto look = Look();
    Display* display = look->display;
    if (!display) return m_error;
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

std::vector<std::string> XServer::Titles() const {
    std::vector<std::string> titles;
    const auto look = Look();
    if (!look->display) return titles;
    FindWindow(look->display, [&](Window, const std::string& title) {
        if (!title.empty()) titles.push_back(title);
        return false;
    });
    return titles;
}

}  // namespace lumen::test

/*
 * Starts openbox as a child process on the given X display, with its home and configuration
 * folders pointed at the object's temporary folder and its output sent to a log there. It then
 * polls over a separate Xlib connection until the root window carries an EWMH check window, or
 * until the process ends. Each failure leaves a message in m_error instead of throwing. The
 * destructor terminates and reaps the process only while m_pid is still positive.
 */
#include "tests/support/window_manager.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <vector>

#include "tests/support/waiting.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace lumen::test {

namespace {

// Whether a window manager says on the root window that it runs (the EWMH check window).
bool Managed(Display* display) {
    // False makes the server create the atom if it is missing. Only one window-typed value is
    // asked for, and one is enough to count as managed.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int got = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                       XA_WINDOW, &type, &format, &count, &after, &data);
    const bool managed = got == Success && type == XA_WINDOW && count == 1;
    // The property data is freed whenever it was returned, whether or not it matched.
    if (data) XFree(data);
    return managed;
}

}  // namespace

WindowManager::WindowManager(const std::string& display) {
    // Its own home, so that no configuration of the person running the tests changes it.
    std::vector<std::string> environment;
    // DISPLAY, HOME and XDG_CONFIG_HOME are left out here so that the values appended below are
    // the only ones; rfind with 0 is a prefix test.
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("HOME=", 0) != 0 &&
            entry.rfind("XDG_CONFIG_HOME=", 0) != 0)
            environment.push_back(entry);
    }
    environment.push_back("DISPLAY=" + display);
    environment.push_back("HOME=" + m_folder.Path());
    environment.push_back("XDG_CONFIG_HOME=" + m_folder.Path());
    // envp points into the strings of environment, so environment must stay unchanged until
    // posix_spawnp has copied them.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    const std::string log = m_folder.File("openbox.log");
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0600);
    ::posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::string program = "openbox";
    char* argv[] = {program.data(), nullptr};
    const int started = ::posix_spawnp(&m_pid, "openbox", &actions, nullptr, argv, envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns an error number instead of setting errno. m_pid is set back to 0 so
    // that the destructor signals nothing.
    if (started != 0) {
        m_pid = 0;
        m_error = std::string("openbox cannot be started (tools/install-deps installs it): ") +
                  std::strerror(started);
        return;
    }

    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) {
        m_error = "cannot connect to " + display;
        return;
    }
    if (!WaitFor(
            "openbox to manage the screen",
            [&] {
                int status = 0;
                // A child that has already ended is reaped here, and m_pid becomes 0. This ends
                // the wait early, and the m_pid == 0 test below turns it into a failure.
                if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                    m_pid = 0;
                    return true;
                }
                return Managed(connection);
            },
            [&] { return m_folder.Read("openbox.log"); }) ||
        m_pid == 0)
        m_error = "openbox does not manage the screen; its log:\n" + m_folder.Read("openbox.log");
    // The connection serves only the check and is closed whether the wait succeeded or not.
    XCloseDisplay(connection);
}

WindowManager::~WindowManager() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}

}  // namespace lumen::test

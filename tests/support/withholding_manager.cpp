/*
 * Acts as a minimal window manager over its own connection. The constructor claims substructure
 * redirection on the root, then a worker thread serves map, configure and circulate requests until
 * a byte arrives on the stop pipe. Map requests for a window are dropped until its count reaches
 * dropped, while configure and circulate requests are granted as asked. The thread starts only
 * after every step has succeeded, so the destructor signals and joins only in that case.
 */
#include "tests/support/withholding_manager.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

namespace lumen::test {

namespace {

// Another client holds the redirection (a manager already runs): noted, not fatal.
bool g_refused = false;
// Xlib's error handler is process-wide and has no user data, so the refusal is noted in a global.
int NoteRefusal(Display*, XErrorEvent* error) {
    if (error->error_code == BadAccess) g_refused = true;
    return 0;
}

}  // namespace

WithholdingManager::WithholdingManager(const std::string& display, int dropped) {
    m_display = XOpenDisplay(display.c_str());
    if (!m_display) {
        m_error = "cannot connect to " + display;
        return;
    }
    // The flag is cleared before the attempt. XSync makes the server report the selection's error
    // while NoteRefusal is installed, and the previous handler is then put back.
    g_refused = false;
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(NoteRefusal);
    XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureRedirectMask);
    XSync(m_display, False);
    XSetErrorHandler(previous);
    if (g_refused) {
        m_error = "another window manager runs on " + display;
        return;
    }
    // The pipe wakes Serve's poll at the end. O_CLOEXEC keeps it out of spawned programs.
    if (::pipe2(m_stop, O_CLOEXEC) != 0) {
        m_error = std::string("no pipe: ") + std::strerror(errno);
        return;
    }
    // Started last. From here until the join, only Serve uses m_display.
    m_thread = std::thread([this, dropped] { Serve(dropped); });
}

WithholdingManager::~WithholdingManager() {
    if (m_thread.joinable()) {
        const char stop = 0;
        // The stop byte is retried when a signal interrupts the write.
        while (::write(m_stop[1], &stop, 1) < 0 && errno == EINTR) {
        }
        m_thread.join();
    }
    for (int fd : m_stop)
        if (fd >= 0) ::close(fd);
    // The display is closed only after the thread has joined, so Serve never uses a closed
    // connection.
    if (m_display) XCloseDisplay(m_display);
}

void WithholdingManager::Serve(int dropped) {
    std::map<Window, int> asked;  // requests to be mapped so far, by window
    for (;;) {
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == MapRequest) {
                const Window window = event.xmaprequest.window;
                // With dropped 2, a window's first two requests are counted and dropped (0 < 2, 1
                // < 2), and the third is mapped (2 < 2 fails). kNever drops every request without
                // counting it in asked.
                if (dropped == kNever || asked[window]++ < dropped) {
                    ++m_droppedSoFar;
                } else {
                    XMapWindow(m_display, window);
                }
            } else if (event.type == ConfigureRequest) {
                // Places and sizes are granted as asked.
                const XConfigureRequestEvent& request = event.xconfigurerequest;
                XWindowChanges changes{};
                changes.x = request.x;
                changes.y = request.y;
                changes.width = request.width;
                changes.height = request.height;
                changes.border_width = request.border_width;
                changes.sibling = request.above;
                changes.stack_mode = request.detail;
                // value_mask tells the server which of the fields to use, so the unset ones are
                // ignored.
                XConfigureWindow(m_display, request.window, unsigned(request.value_mask), &changes);
            } else if (event.type == CirculateRequest) {
                const XCirculateRequestEvent& request = event.xcirculaterequest;
                if (request.place == PlaceOnTop)
                    XRaiseWindow(m_display, request.window);
                else
                    XLowerWindow(m_display, request.window);
            }
        }
        // Flushed before sleeping, so that the maps and changes made above reach the server.
        XFlush(m_display);
        // Waits with no timeout on the connection and the stop pipe. An interrupted poll loops
        // again, while any other poll error, a stop byte, or a hangup or error on the connection
        // ends the thread.
        pollfd watched[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0 && errno != EINTR) return;
        if (watched[1].revents != 0) return;
        if (watched[0].revents & (POLLHUP | POLLERR)) return;
    }
}

}  // namespace lumen::test

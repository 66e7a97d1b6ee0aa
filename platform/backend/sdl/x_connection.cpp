#include "platform/backend/sdl/x_connection.h"

#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdio>

namespace lumen::backend {

namespace {

// xcb writes a server's refusal straight to standard error, and keeps no copy: the text is
// taken from there while the connection is made, so that the program can say it in its own
// line. Anything else written meanwhile goes on to standard error.
class StandardErrorCapture {
public:
    StandardErrorCapture() {
        std::fflush(stderr);
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return;
        m_saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        if (m_saved < 0 || ::dup2(ends[1], STDERR_FILENO) < 0) {
            ::close(ends[0]);
            ::close(ends[1]);
            if (m_saved >= 0) ::close(m_saved);
            m_saved = -1;
            return;
        }
        ::close(ends[1]);
        m_read = ends[0];
        ::fcntl(m_read, F_SETFL, O_NONBLOCK);
    }
    ~StandardErrorCapture() { Finish(); }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    // Standard error as it was; what was written to it meanwhile.
    std::string Finish() {
        std::string text;
        if (m_saved < 0) return text;
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
        char buffer[512];
        for (;;) {
            const ssize_t n = ::read(m_read, buffer, sizeof buffer);
            if (n > 0) {
                text.append(buffer, size_t(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            break;
        }
        ::close(m_read);
        m_read = -1;
        return text;
    }

private:
    int m_saved = -1;
    int m_read = -1;
};

// The server's words as one line.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

}  // namespace

XConnection::Outcome XConnection::Connect(const std::string& display) {
    Release();
    m_answer.clear();
    int screen = 0;
    StandardErrorCapture capture;
    xcb_connection_t* connection = xcb_connect(display.c_str(), &screen);
    const std::string said = capture.Finish();
    const int error = xcb_connection_has_error(connection);
    if (error == 0) {
        m_connection = connection;
        // Not the server's: another thread's words go where they were going.
        if (!said.empty()) {
            [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, said.data(), said.size());
        }
        return Outcome::Held;
    }
    xcb_disconnect(connection);
    m_answer = OneLine(said);
    if (!m_answer.empty()) return Outcome::Refused;
    switch (error) {
        case XCB_CONN_CLOSED_PARSE_ERR:
            m_answer = "DISPLAY does not name a display";
            return Outcome::Refused;
        case XCB_CONN_CLOSED_INVALID_SCREEN:
            m_answer = "the display has no such screen";
            return Outcome::Refused;
        default:
            m_answer = "the X server hung up, or could not be reached";
            return Outcome::Failed;
    }
}

void XConnection::Release() {
    if (m_connection) xcb_disconnect(m_connection);
    m_connection = nullptr;
}

}  // namespace lumen::backend

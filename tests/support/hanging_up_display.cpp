#include "tests/support/hanging_up_display.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

namespace lumen::test {

namespace {

// The abstract socket of local display number n, as X clients try it first.
sockaddr_un AbstractDisplaySocket(int number, socklen_t* length) {
    // Zero-filled so that sun_path[0] stays '\0', which makes the name abstract rather than a path
    // on disk; the name is copied after that byte with no terminator.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    *length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return address;
}

// Returns a connected descriptor, or -1 when socket or connect fails; a failed connect closes its
// descriptor first.
int ConnectTo(int number) {
    socklen_t length = 0;
    const sockaddr_un address = AbstractDisplaySocket(number, &length);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) return fd;
    ::close(fd);
    return -1;
}

// Copies what one side has to the other; false when that side has closed or failed.
bool Pass(int from, int to) {
    char buffer[65536];
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    // End of file or an error ends the pair, except a read cut short by a signal, which keeps the
    // pair open for the next round.
    if (n <= 0) return n < 0 && errno == EINTR;
    // Loops over short writes so the whole chunk reaches the other side before the next read; a
    // write cut short by a signal is tried again.
    for (ssize_t sent = 0; sent < n;) {
        const ssize_t m = ::write(to, buffer + sent, size_t(n - sent));
        if (m < 0 && errno == EINTR) continue;
        if (m <= 0) return false;
        sent += m;
    }
    return true;
}

}  // namespace

HangingUpDisplay::HangingUpDisplay(const std::string& server, int hangUps) : m_server(server) {
    // The stop pipe is what wakes Serve from its poll, which has no time limit; without the pipe
    // the constructor sets m_error and starts no thread.
    if (::pipe2(m_stop, O_CLOEXEC) != 0) {
        m_error = std::string("no pipe: ") + std::strerror(errno);
        return;
    }
    // A number well away from the ones Xvfb picks first, whose lock file this takes.
    for (int number = 400; number < 500 && m_listener < 0; ++number) {
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        // O_EXCL makes creating the lock file the claim, so a number whose lock file already
        // exists is skipped.
        const int fd = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
        if (fd < 0) continue;
        const std::string pid = std::to_string(::getpid()) + "\n";
        // The lock file holds this process's id and a newline; a short or failed write is ignored.
        [[maybe_unused]] ssize_t written = ::write(fd, pid.data(), pid.size());
        ::close(fd);
        socklen_t length = 0;
        const sockaddr_un address = AbstractDisplaySocket(number, &length);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // A failed socket, bind or listen undoes the claim: the socket is closed and the lock file
        // removed before the next number is tried.
        if (listener >= 0 &&
            ::bind(listener, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
            ::listen(listener, 64) == 0) {
            m_listener = listener;
            m_lockFile = lock;
            m_name = ":" + std::to_string(number);
            break;
        }
        if (listener >= 0) ::close(listener);
        ::unlink(lock.c_str());
    }
    // When every number from 400 to 499 fails, Error says so and no thread runs, so the destructor
    // only closes descriptors.
    if (m_listener < 0) {
        m_error = "no free display number for the hanging-up display";
        return;
    }
    // Started last, after m_listener and m_name are set, so Serve sees them filled in.
    m_thread = std::thread([this, hangUps] { Serve(hangUps); });
}

HangingUpDisplay::~HangingUpDisplay() {
    if (m_thread.joinable()) {
        // One byte makes the stop pipe readable, which Serve's poll reports in watched[0], ending
        // its loop.
        [[maybe_unused]] ssize_t written = ::write(m_stop[1], "x", 1);
        m_thread.join();
    }
    for (int fd : {m_listener, m_stop[0], m_stop[1]})
        if (fd >= 0) ::close(fd);
    if (!m_lockFile.empty()) ::unlink(m_lockFile.c_str());
}

void HangingUpDisplay::Serve(int hangUps) {
    // The real server's number is the text after its last colon, so ":1" gives 1.
    const int serverNumber = std::stoi(m_server.substr(m_server.rfind(':') + 1));
    // Pairs of passed connections: the client's end, then the server's.
    std::vector<std::pair<int, int>> pairs;
    for (;;) {
        // Rebuilt each round: index 0 is the stop pipe, 1 the listener, then pair i's client at
        // 2+2i and its server at 3+2i, the layout the loop below reads.
        std::vector<pollfd> watched{{m_stop[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        for (const auto& [client, server] : pairs) {
            watched.push_back({client, POLLIN, 0});
            watched.push_back({server, POLLIN, 0});
        }
        // Any poll error other than an interrupting signal ends serving.
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (watched[0].revents) break;
        // The pairs that were watched; a connection accepted now is watched from the next round.
        std::vector<std::pair<int, int>> open;
        for (size_t i = 0; i < pairs.size(); ++i) {
            const auto [client, server] = pairs[i];
            const short fromClient = watched[2 + 2 * i].revents,
                        fromServer = watched[3 + 2 * i].revents;
            // Each direction passes at most one read per round; if either side closed or failed,
            // both ends are closed together.
            const bool clientOk = !fromClient || Pass(client, server);
            const bool serverOk = !fromServer || Pass(server, client);
            if (clientOk && serverOk) {
                open.emplace_back(client, server);
            } else {
                ::close(client);
                ::close(server);
            }
        }
        if (watched[1].revents & POLLIN) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                // m_hungUp is atomic because HungUp reads it from the test's thread while this
                // thread counts.
                if (m_hungUp.load() < hangUps) {
                    ++m_hungUp;
                    ::close(client);
                } else if (const int server = ConnectTo(serverNumber); server >= 0) {
                    open.emplace_back(client, server);
                } else {
                    ::close(client);
                }
            }
        }
        // open now holds the surviving pairs plus any new one, which become the watch list of the
        // next round.
        pairs.swap(open);
    }
    // On stop or a poll failure, each pair still open is closed; the listener and the pipe are
    // left to the destructor.
    for (const auto& [client, server] : pairs) {
        ::close(client);
        ::close(server);
    }
}

}  // namespace lumen::test

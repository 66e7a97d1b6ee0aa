#include "platform/backend/display_probe.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

namespace lumen::backend {

namespace {

// Whether a server listens at the local socket; a leading '@' names an abstract one.
bool Listening(const std::string& name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.empty() || name.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, name.data(), name.size());
    if (name[0] == '@') address.sun_path[0] = '\0';
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    int result;
    while ((result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length)) != 0 &&
           errno == EINTR) {
    }
    // A server whose queue of new clients is full is there all the same.
    const bool there = result == 0 || errno == EAGAIN || errno == EINPROGRESS;
    ::close(fd);
    return there;
}

// DISPLAY is "[host]:number[.screen]"; a local server ("" or "unix" as host) listens at
// /tmp/.X11-unix/X<number>, in the abstract namespace too.
bool XServerThere(const std::string& display) {
    const size_t colon = display.rfind(':');
    if (colon == std::string::npos) return false;
    const std::string host = display.substr(0, colon);
    std::string number = display.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
    if (!host.empty() && host != "unix") return true;
    const std::string socket = "/tmp/.X11-unix/X" + number;
    return Listening("@" + socket) || Listening(socket);
}

// WAYLAND_DISPLAY is a socket's path, or its name in XDG_RUNTIME_DIR.
bool WaylandThere(const std::string& display) {
    if (display[0] == '/') return Listening(display);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && runtime[0] == '/' && Listening(std::string(runtime) + "/" + display);
}

}  // namespace

bool DisplayIsThere() {
    const char* x = std::getenv("DISPLAY");
    return (x && *x && XServerThere(x)) || WaylandIsThere();
}

bool WaylandIsThere() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland && *wayland && WaylandThere(wayland);
}

}  // namespace lumen::backend

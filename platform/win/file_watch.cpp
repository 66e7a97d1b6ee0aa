#include "platform/win/file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace lumen::platform {

FileWatch::FileWatch(const std::string& folder, const std::string& name) : m_name(name) {
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) return;
    // The file is replaced by a rename and removed when the display is restored: watch the
    // folder for what happens to its name.
    const uint32_t events = IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_CLOSE_WRITE |
                            IN_MODIFY | IN_DELETE_SELF | IN_MOVE_SELF;
    if (::inotify_add_watch(m_fd, folder.c_str(), events) < 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

FileWatch::~FileWatch() {
    if (m_fd >= 0) ::close(m_fd);
}

bool FileWatch::Changed() {
    if (m_fd < 0) return true;
    bool changed = m_first;
    m_first = false;
    alignas(struct inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        for (ssize_t at = 0; at + ssize_t(sizeof(struct inotify_event)) <= got;) {
            struct inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof event;
            // The folder itself went, or events were lost: the file may be anything now.
            if (event.mask & (IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED))
                changed = true;
            else if (event.len > 0 && m_name == std::string(name, ::strnlen(name, event.len)))
                changed = true;
            at += ssize_t(sizeof event) + ssize_t(event.len);
        }
    }
    return changed;
}

}  // namespace lumen::platform

// A small file's whole text, for what a test reads again and again while it waits (the programs'
// trace, /proc): read straight into a buffer on the stack. A stream would allocate a buffer of its
// own at each look, which under the sanitizers costs more than the look itself.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace lumen::test {

// Empty when the file cannot be read.
inline std::string FileText(const std::string& path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, size_t(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(fd);
    return text;
}

}  // namespace lumen::test

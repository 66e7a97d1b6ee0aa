/*
 * Trace builds each line from the clock's milliseconds, the program name and the event, appends it
 * to the file LUMEN_TRACE names, and then hands the event to the test watch, when one is set.
 * TraceQuoted turns free text into one quoted token for such events. The watch is held in an
 * atomic pointer, so a test may set or clear it while other threads trace.
 */
#include "platform/backend/trace.h"

#include <fcntl.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "platform/backend/clock.h"
#include "platform/backend/program_name.h"

namespace lumen::backend {

namespace {
std::atomic<void (*)(std::string_view)> g_watch{nullptr};
}  // namespace

void SetTraceWatchForTest(void (*watch)(std::string_view event)) {
    g_watch.store(watch);
}

void Trace(std::string_view event) {
    // LUMEN_TRACE is read at each call, so a change to it takes hold at the next event; unset or
    // empty, nothing is built or written.
    const char* file = std::getenv("LUMEN_TRACE");
    if (!file || !*file) return;
    std::string line = std::to_string(CurrentClock().PeekMs());
    line += ' ';
    line += ProgramName();
    line += ' ';
    line += event;
    line += '\n';
    // Opened for each line: tracing is rare, and no descriptor is left for child programs.
    int fd = ::open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ssize_t written;
    // Only a write interrupted by a signal is retried; any other failure or a short write is
    // dropped, and the watch is still called.
    do {
        written = ::write(fd, line.data(), line.size());
    } while (written < 0 && errno == EINTR);
    ::close(fd);
    if (auto* watch = g_watch.load()) watch(event);
}

std::string TraceQuoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\n':
                quoted += "\\n";
                break;
            case '\r':
                quoted += "\\r";
                break;
            case '\t':
                quoted += "\\t";
                break;
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            default:
                // The other bytes below 0x20, and DEL, become \xHH: 0x1B gives the nibbles 1 and
                // b, so \x1b. Bytes of 0x80 and above are kept, so UTF-8 text passes unchanged.
                if (byte < 0x20 || byte == 0x7F) {
                    quoted += "\\x";
                    quoted += kHex[byte >> 4];
                    quoted += kHex[byte & 0xF];
                } else {
                    quoted += c;
                }
        }
    }
    quoted += '"';
    return quoted;
}

}  // namespace lumen::backend

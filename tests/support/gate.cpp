#include "tests/support/gate.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "tests/support/file_text.h"
#include "tests/support/waiting.h"

namespace lumen::test {
namespace {

std::optional<int> HeldBy(const std::string& marker) {
    const int pid = std::atoi(FileText(marker).c_str());
    if (pid > 0) return pid;
    return std::nullopt;
}

}  // namespace

Gate::Gate(const std::string& folder) : m_path(folder + "/gate") {
    ::unlink(m_path.c_str());
    // Without it no program could wait here, and the test would only see it never come.
    if (::mkfifo(m_path.c_str(), 0600) != 0)
        throw std::runtime_error("cannot make the gate " + m_path + ": " + std::strerror(errno));
}

Gate::~Gate() {
    // Without waiting: a program that never came has nothing to be let through.
    const int fifo = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fifo >= 0) {
        [[maybe_unused]] ssize_t written = ::write(fifo, "o", 1);
        ::close(fifo);
    }
    ::unlink(m_path.c_str());
}

std::optional<int> Gate::WaitUntilHeld() const {
    std::optional<int> pid;
    const std::string marker = m_path + ".held";
    if (!WaitFor("a program to wait at the gate",
                 [&] { return (pid = HeldBy(marker)).has_value(); }))
        return std::nullopt;
    return pid;
}

bool Gate::Open() const {
    ::unlink((m_path + ".held").c_str());
    // The waiting program may be just about to open its end: until it has, a writer cannot.
    return WaitFor("the gate to open", [&] {
        const int fifo = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fifo < 0) return false;
        const bool written = ::write(fifo, "o", 1) == 1;
        ::close(fifo);
        return written;
    });
}

}  // namespace lumen::test

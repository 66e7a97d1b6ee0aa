// A gate that holds a program at a moment of the test's choosing: the program waits at it, the
// test sees it waiting, does what must happen at that moment and opens it. A program is never
// held with SIGSTOP: when the leader of its process group dies, the kernel sends a stopped member
// of the orphaned group SIGHUP and SIGCONT, and it runs on before the test lets it.
//
// The gate is a FIFO that the test's programs (the stand-ins, held_start) find named in the
// environment variable STANDIN_GATE; the suite's own programs never look at it. A program that
// waits there first writes its process id to "<gate>.held"; the test removes it as it opens.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace lumen::test {

inline constexpr const char* kGateVariable = "STANDIN_GATE";

// The gate the environment names, with "<gate>.held" saying that this process waits there; null
// when it names none.
inline const char* MarkHeldAtGate() {
    const char* gate = std::getenv(kGateVariable);
    if (!gate || !*gate) return nullptr;
    const std::string held = std::string(gate) + ".held";
    const std::string pid = std::to_string(::getpid());
    const int marker = ::open(held.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (marker >= 0) {
        [[maybe_unused]] ssize_t written = ::write(marker, pid.data(), pid.size());
        ::close(marker);
    }
    return gate;
}

// In a test's program: waits at the gate the environment names, and returns at once when it
// names none.
inline void WaitAtGate() {
    const char* gate = MarkHeldAtGate();
    if (!gate) return;
    int fifo;
    do {
        fifo = ::open(gate, O_RDONLY | O_CLOEXEC);
    } while (fifo < 0 && errno == EINTR);
    if (fifo >= 0) {
        char byte;
        while (::read(fifo, &byte, 1) < 0 && errno == EINTR) {
        }
        ::close(fifo);
    }
}

// As WaitAtGate, but the program keeps working while it waits (it looks at the gate every few
// milliseconds), as one busy with its files rather than one that hangs.
inline void WorkAtGate() {
    const char* gate = MarkHeldAtGate();
    if (!gate) return;
    // Opened without waiting for a writer: the test's writer then finds a reader at once.
    const int fifo = ::open(gate, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fifo < 0) return;
    for (;;) {
        char byte;
        if (::read(fifo, &byte, 1) == 1) break;
        ::usleep(5000);
    }
    ::close(fifo);
}

// In the test: a gate in a folder of the test's, for one program at a time.
class Gate {
public:
    explicit Gate(const std::string& folder);
    ~Gate();  // a program still waiting is let through, so that none is left held
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

    // The environment entry that names the gate to the programs started with it.
    std::pair<std::string, std::string> Variable() const { return {kGateVariable, m_path}; }
    // The process waiting at the gate, once one does (see waiting.h for the limit); nothing when
    // none came.
    std::optional<int> WaitUntilHeld() const;
    // Lets the waiting program through; false when none came to be let through.
    bool Open() const;

private:
    std::string m_path;
};

}  // namespace lumen::test

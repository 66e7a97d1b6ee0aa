// Holds a program at its first instant, before any of its own code has run (its static objects,
// its main), for a test: preloaded (LD_PRELOAD) into the programs the test starts, it waits at
// the test's gate (see gate.h) in the program whose file STANDIN_GATE_PROGRAM names; every other
// program goes on at once. What the program's starter gave it (blocked signals, a signal that
// waits) is left as it was at the exec.
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "tests/support/gate.h"

namespace {

__attribute__((constructor)) void HoldAtLoad() {
    const char* program = std::getenv("STANDIN_GATE_PROGRAM");
    if (!program || !*program) return;
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return;
    path[length] = '\0';
    const char* slash = std::strrchr(path, '/');
    if (std::strcmp(slash ? slash + 1 : path, program) == 0) lumen::test::WaitAtGate();
}

}  // namespace

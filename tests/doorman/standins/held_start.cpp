// Holds a program's start for a test: "held_start PROGRAM ARGUMENTS..." blocks the signals that
// ask a program to end (SIGTERM, SIGINT, SIGHUP), waits at the test's gate (see gate.h) until
// the test opens it, and then becomes PROGRAM with the same process, descriptors and blocked
// signals. While it waits the program's process exists but none of its code has run; a signal
// sent meanwhile waits for the program's first moment.
#include <signal.h>
#include <unistd.h>

#include <initializer_list>

#include "tests/support/gate.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    sigset_t ends;
    sigemptyset(&ends);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&ends, signal);
    sigprocmask(SIG_BLOCK, &ends, nullptr);
    lumen::test::WaitAtGate();
    execv(argv[1], argv + 1);
    return 127;
}

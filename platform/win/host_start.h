// Starting a host program: the one way the platform makes a new process, for the programs that
// CreateProcess starts and for the commands it runs itself (the print command).
#pragma once

#include <string>
#include <vector>

namespace lumen::platform {

struct HostStart {
    std::string program;                 // the host file to run, a path
    std::vector<std::string> arguments;  // after the program's own name
    bool quietOutput = false;            // its standard output goes to /dev/null
    // Whether it is a program of the suite (IsSuiteProgram), told by the caller: reading the
    // program's file may block (a drive, a share), so the caller reads it before taking any lock.
    bool suiteProgram = false;
};

// Starts start.program without a shell, in this program's environment. The new process shares
// this one's memory until it runs the program (nothing is copied, no handler of this program
// runs there), and gets only descriptors 0-2, every signal's default handling and no blocked
// signal. A program of the suite (start.suiteProgram) gets two things more: it learns of its
// starter's end (StarterEndedSignal, see end_requests.h), and the signals that ask a program to
// end (SIGTERM, SIGINT, SIGHUP) are blocked until it takes them at its first moment, so that one
// that comes before then waits for it instead of ending it by the host's default. Any other
// program leads a process group of its own. This program's keeper (start_keeper.h) ends either
// kind should this program end while it runs: the other kind at once, a program of the suite
// only once the bound at which it ends itself has passed (one stopped by a signal never gets to).
// The process id, or 0 with *error set to the host's error number.
long StartHostProgram(const HostStart& start, int* error);

// Whether the host file is a program of this suite: it carries the suite's mark (an ELF note
// that every program built on the platform is linked with). False for anything unreadable.
bool IsSuiteProgram(const std::string& hostPath);

// The host file that a bare command name runs, looked up along PATH; empty when none is found.
std::string FindOnPath(const std::string& name);

}  // namespace lumen::platform

// Runs the suite's programs as real processes for end-to-end tests: headless, with a script,
// in a test's configuration home, and reads back their trace.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumen::test {

struct TraceLine {
    long long ms = 0;
    std::string program;
    std::string event;  // the rest of the line: "start \"...\"", "display 640x480", ...
};

class ProgramRunner {
public:
    // Programs run with LUMEN_HOME set to home, LUMEN_BACKEND=headless and LUMEN_TRACE set to
    // home + "/trace".
    explicit ProgramRunner(std::string home);
    // Kills what still runs, with every program the started ones started.
    ~ProgramRunner();

    // Starts the program; extra environment entries override the defaults. Answers its id.
    int Start(const std::string& path, const std::vector<std::string>& arguments,
              const std::map<std::string, std::string>& environment = {});
    // Waits up to timeoutMs of real time for the program to end; its exit code, or nothing when
    // it was still running (it is then killed, with the programs it started).
    std::optional<int> Wait(int id, int timeoutMs = 20000);
    bool Running(int id);
    void Kill(int id);

    // The host processes, zombies aside, still alive in the process group that the program
    // with this id leads: itself and every program it started in turn. Also after its end.
    std::vector<int> ProcessesLeft(int id) const;
    // Ends at once, as a crash would, a process in one of the started programs' groups (a
    // program that one of them started), and waits up to timeoutMs of real time until its
    // parent has collected it. False for any other process, or when it is still there.
    bool KillStartedBy(int processId, int timeoutMs = 10000);

    std::vector<TraceLine> Trace() const;
    // The events of one program, in order.
    std::vector<std::string> EventsOf(const std::string& program) const;
    std::string TraceFile() const { return m_home + "/trace"; }

private:
    std::string m_home;
    std::map<int, int> m_pids;
    std::vector<int> m_groups;     // the process groups the started programs lead
    std::map<int, int> m_groupOf;  // id -> the process group that program leads
    int m_next = 1;
};

// The folder holding the built programs (the sample installation).
std::string ProgramFolder();

}  // namespace lumen::test

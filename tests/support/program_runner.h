// Runs the suite's programs as real processes for end-to-end tests: headless, with a script,
// in a test's configuration home, and reads back their trace.
#pragma once

#include <csignal>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/process_usage.h"
#include "tests/support/temp_home.h"
#include "tests/support/waiting.h"

namespace lumen::test {

struct TraceLine {
    long long ms = 0;
    std::string program;
    std::string event;  // the rest of the line: "start \"...\"", "display 640x480", ...
};

class ProgramRunner {
public:
    // Programs run with LUMEN_HOME set to home, LUMEN_BACKEND=headless and LUMEN_TRACE set to
    // traceFile, home + "/trace" unless given.
    explicit ProgramRunner(std::string home, std::string traceFile = std::string());
    // Kills what still runs, with every program the started ones started.
    ~ProgramRunner();

    // Programs started after these calls, and the programs they start, find these folders
    // read-only (see read_only_start.h); they write their standard error to the end of file;
    // and they start without the variable at all, not even the defaults above, as from a shell
    // that never set it.
    void SetReadOnlyFolders(std::vector<std::string> folders) { m_readOnly = std::move(folders); }
    void SendStandardErrorTo(const std::string& file) { m_standardError = file; }
    void Unset(const std::string& variable) { m_unset.insert(variable); }

    // Starts the program; extra environment entries override the defaults. Answers its id.
    int Start(const std::string& path, const std::vector<std::string>& arguments,
              const std::map<std::string, std::string>& environment = {});
    // Starts the program with no arguments, driven by the script file; its id.
    int StartScripted(const std::string& path, const std::string& script);
    // Waits for the program to end (see waiting.h for the limit); its exit code, or nothing when
    // it was still running: it is then killed, with the programs it started, and the trace so
    // far goes to stderr.
    std::optional<int> Wait(int id, int limitMs = kWaitMs);
    // Whether the program still runs; an ended one's exit code is left for Wait.
    bool Running(int id);
    // The host process of the started program, 0 for none.
    int ProcessId(int id) const;
    void Kill(int id);
    // Sends the host signal to the started program alone, not to the programs it started.
    bool Signal(int id, int signal);

    // The host processes, zombies aside, still alive in the process group that the program
    // with this id leads: itself and every program it started in turn. Also after its end.
    std::vector<int> ProcessesLeft(int id) const;
    // Ends at once, as a crash would, a process in one of the started programs' groups (a
    // program that one of them started) with the host signal (SIGKILL: killed, or ended by the
    // system for want of memory; SIGABRT: as abort() inside it, without leaving a core file),
    // and waits until its parent has collected it. False for any other process, or when it is
    // still there.
    bool KillStartedBy(int processId, int signal = SIGKILL, int limitMs = kWaitMs);

    std::vector<TraceLine> Trace() const;
    // The events of one program, in order.
    std::vector<std::string> EventsOf(const std::string& program) const;
    // Waits until program has traced event; on giving up the failure holds the trace.
    ::testing::AssertionResult WaitForEvent(const std::string& program, const std::string& event,
                                            int limitMs = kWaitMs) const;
    // Waits until program has traced its nth event that begins with prefix, and notes at once what
    // the started program with this id has used of the host then, at the event's time.
    ::testing::AssertionResult WaitForUsageAt(int id, const std::string& program,
                                              const std::string& prefix, size_t n,
                                              UsageMark* mark) const;
    // The same without waiting: whether that event is traced yet, and if so the note of it. For a
    // test that waits on several programs at once, each noted as soon as its event comes.
    bool UsageAt(int id, const std::string& program, const std::string& prefix, size_t n,
                 UsageMark* mark) const;
    // The whole trace as its lines, for failure messages.
    std::string TraceText() const;
    const std::string& TraceFile() const { return m_traceFile; }

private:
    // The trace's complete lines read so far; each look reads only what was added since the
    // last (a trace removed or replaced meanwhile is read again from its start).
    const std::vector<TraceLine>& ReadTrace() const;

    std::string m_home;
    std::string m_traceFile;
    mutable std::vector<TraceLine> m_traceLines;
    mutable long long m_traceRead = 0;  // bytes of the file that m_traceLines hold
    mutable unsigned long long m_traceFileId[2] = {0, 0};  // its device and inode
    std::vector<std::string> m_readOnly;
    std::string m_standardError;
    std::set<std::string> m_unset;
    std::map<int, int> m_pids;
    std::map<int, std::string> m_paths;
    std::vector<int> m_groups;     // the process groups the started programs lead
    std::map<int, int> m_groupOf;  // id -> the process group that program leads
    int m_next = 1;
};

// The folder holding the built programs (the sample installation).
std::string ProgramFolder();

// Whether the signal waits for the process, sent and not yet taken by any of its threads.
bool SignalWaits(int pid, int signal);

// Copies files of the sample installation, a program and what it reads, into folder, so that the
// program runs from a folder of its own; the modules beside it too, as an installation lays them
// out (a copy outside the build folder opens only modules beside itself).
void CopyFromProgramFolder(const TempFolder& folder, std::initializer_list<const char*> files);

// Cuts a module of folder short as an interrupted copy leaves it: within the bytes the library
// maps, which come first (a cut in its debugging information alone would leave a usable library,
// and an optimised build's module is mostly that).
void CutModuleShort(const TempFolder& folder, const std::string& module);

}  // namespace lumen::test

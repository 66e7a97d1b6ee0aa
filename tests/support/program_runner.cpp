/*
 * Starts test programs as host processes with a controlled environment, each leading its own
 * process group. They are kept in maps keyed by a small id: m_pids for those not yet collected,
 * m_paths for messages, and m_groupOf and m_groups for reaching the whole group. Wait, Running,
 * Signal and Kill act through m_pids, so once Wait or Kill has collected a program those calls
 * treat it as gone. ReadTrace reads the shared trace file step by step into cached lines, which
 * Trace, EventsOf, WaitForEvent and UsageAt scan. /proc is read for process groups, usage and
 * pending signals.
 */
#include "tests/support/program_runner.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/backend/host_module.h"
#include "tests/support/read_only_start.h"

// The parent's environment, which is the base of each started program's.
extern char** environ;

namespace lumen::test {

// An empty traceFile means the trace goes to the file "trace" inside home.
ProgramRunner::ProgramRunner(std::string home, std::string traceFile)
    : m_home(std::move(home)),
      m_traceFile(traceFile.empty() ? m_home + "/trace" : std::move(traceFile)) {}

// Kills each uncollected program's whole group and reaps its leader, then kills every group ever
// started, which also reaches groups whose leader Wait has already collected.
ProgramRunner::~ProgramRunner() {
    for (auto& [id, pid] : m_pids) {
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    // The programs that the started ones started in turn (the doorman's lobby and activities).
    for (int group : m_groups)
        ::kill(-group, SIGKILL);
}

int ProgramRunner::Start(const std::string& path, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment) {
    // The map keeps names unique, so later assignments replace inherited values, and the
    // environment is passed sorted by name.
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        size_t eq = entry.find('=');
        if (eq == std::string::npos) continue;
        std::string name = entry.substr(0, eq);
        // The test's own LUMEN_* settings never leak into the programs it starts.
        if (name.rfind("LUMEN_", 0) == 0 || name == "DISPLAY" || name == "WAYLAND_DISPLAY")
            continue;
        env[name] = entry.substr(eq + 1);
    }
    env["LUMEN_HOME"] = m_home;
    env["LUMEN_BACKEND"] = "headless";
    env["LUMEN_TRACE"] = TraceFile();
    // The caller's entries override the three set above, and names in m_unset are removed last, so
    // unsetting wins over both.
    for (const auto& [k, v] : environment)
        env[k] = v;
    for (const std::string& name : m_unset)
        env.erase(name);

    std::vector<std::string> envStrings;
    for (const auto& [k, v] : env)
        envStrings.push_back(k + "=" + v);
    // Pointers into envStrings and argStrings, which must outlive the start call; each array ends
    // with the null that exec needs.
    std::vector<char*> envp;
    for (auto& s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings{path};
    argStrings.insert(argStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& s : argStrings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    // Each program leads a process group of its own, which the programs it starts join, so that
    // killing the group leaves none of them behind.
    pid_t pid = 0;
    // With read-only folders, the start goes through StartWithReadOnlyFolders, which returns 0 on
    // failure. Standard error is opened here, handed over as a descriptor, and closed once the
    // start returns.
    if (!m_readOnly.empty()) {
        const int errorFd =
            m_standardError.empty()
                ? -1
                : ::open(m_standardError.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        std::string error;
        pid = StartWithReadOnlyFolders(path, argv.data(), envp.data(), m_readOnly, errorFd, &error);
        if (errorFd >= 0) ::close(errorFd);
        if (pid == 0) {
            std::fprintf(stderr, "cannot start %s: %s\n", path.c_str(), error.c_str());
            return 0;
        }
    } else {
        // Group 0 with POSIX_SPAWN_SETPGROUP makes the child lead a new group whose id is its own
        // pid, which is why -pid later signals the whole group.
        posix_spawnattr_t attributes;
        ::posix_spawnattr_init(&attributes);
        ::posix_spawnattr_setpgroup(&attributes, 0);
        ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        // Opened in the child as descriptor 2 in append mode, so several programs can share one
        // error file.
        if (!m_standardError.empty())
            ::posix_spawn_file_actions_addopen(&actions, 2, m_standardError.c_str(),
                                               O_WRONLY | O_CREAT | O_APPEND, 0600);
        int result =
            ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), envp.data());
        ::posix_spawn_file_actions_destroy(&actions);
        ::posix_spawnattr_destroy(&attributes);
        // posix_spawn returns the error number instead of setting errno; a failed start returns id
        // 0.
        if (result != 0) {
            std::fprintf(stderr, "cannot start %s: %s\n", path.c_str(), std::strerror(result));
            return 0;
        }
    }
    // Ids come from m_next and are never reused, so an id still works for ProcessesLeft after Wait
    // has collected it.
    int id = m_next++;
    m_pids[id] = pid;
    m_paths[id] = path;
    m_groups.push_back(pid);
    m_groupOf[id] = pid;
    return id;
}

// The script reaches the program only through LUMEN_SCRIPT, with no arguments.
int ProgramRunner::StartScripted(const std::string& path, const std::string& script) {
    return Start(path, {}, {{"LUMEN_SCRIPT", script}});
}

// Returns the exit status, or 128 plus the signal number for a killed program (SIGKILL gives 137).
// It returns nothing for an unknown or already collected id, or when the limit passes; in that
// last case the message is printed and the group is killed.
std::optional<int> ProgramRunner::Wait(int id, int limitMs) {
    auto it = m_pids.find(id);
    if (it == m_pids.end()) return std::nullopt;
    const pid_t pid = it->second;
    int status = 0;
    // WNOHANG checks without blocking; once it returns the pid the status has been collected, so
    // the id is erased below.
    auto ended = [&] { return ::waitpid(pid, &status, WNOHANG) == pid; };
    ::testing::AssertionResult done = WaitFor(
        m_paths[id] + " to end", ended, [this] { return TraceText(); }, limitMs);
    if (!done) {
        std::fprintf(stderr, "%s\n", done.message());
        Kill(id);
        return std::nullopt;
    }
    m_pids.erase(id);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}

// Signals only the leader, not its group, unlike Kill.
bool ProgramRunner::Signal(int id, int signal) {
    auto it = m_pids.find(id);
    return it != m_pids.end() && ::kill(it->second, signal) == 0;
}

bool ProgramRunner::Running(int id) {
    auto it = m_pids.find(id);
    if (it == m_pids.end()) return false;
    // Only looked at: its exit status stays for Wait to collect.
    siginfo_t info{};
    // WNOWAIT looks at an ended child without reaping it, and si_pid stays 0 while the child has
    // not ended; a failing waitid counts as not running.
    if (::waitid(P_PID, id_t(it->second), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
    return info.si_pid == 0;
}

int ProgramRunner::ProcessId(int id) const {
    auto it = m_pids.find(id);
    return it == m_pids.end() ? 0 : it->second;
}

// Kills the whole group, reaps the leader and forgets the id; an unknown id does nothing.
void ProgramRunner::Kill(int id) {
    auto it = m_pids.find(id);
    if (it == m_pids.end()) return;
    ::kill(-it->second, SIGKILL);
    ::waitpid(it->second, nullptr, 0);
    m_pids.erase(it);
}

namespace {

struct HostProcess {
    int pid = 0;
    char state = '?';
    int group = 0;
};

// The processes of the host, from /proc: "<pid> (<name>) <state> <parent> <group> ...", the
// name holding any character, so the fields are read after its last parenthesis. Looked at every
// few milliseconds while a test waits, so read without allocating per process.
std::vector<HostProcess> HostProcesses() {
    std::vector<HostProcess> all;
    DIR* proc = ::opendir("/proc");
    if (!proc) return all;
    while (const dirent* entry = ::readdir(proc)) {
        const char* name = entry->d_name;
        // Only names made wholly of digits are processes; other entries in /proc are skipped.
        if (!*name || std::strspn(name, "0123456789") != std::strlen(name)) continue;
        // Sized for the fixed text plus the longest possible name, so snprintf never truncates.
        char path[sizeof "/proc//stat" + sizeof entry->d_name];
        std::snprintf(path, sizeof path, "/proc/%s/stat", name);
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;  // gone meanwhile
        char stat[1024];
        // One read of at most 1023 bytes leaves room for the terminator; the fields needed come
        // early in the line.
        const ssize_t got = ::read(fd, stat, sizeof stat - 1);
        ::close(fd);
        if (got <= 0) continue;
        stat[got] = '\0';
        const char* close = std::strrchr(stat, ')');
        if (!close) continue;
        HostProcess p;
        int parent = 0;
        p.pid = std::atoi(name);
        // After the last ')' come state, parent and group; the parent is read only to reach the
        // group.
        if (std::sscanf(close + 1, " %c %d %d", &p.state, &parent, &p.group) != 3) continue;
        all.push_back(p);
    }
    ::closedir(proc);
    return all;
}

}  // namespace

// Lists the living members of the group the program led, skipping zombies ('Z') and dead ('X'),
// even after the leader itself has been collected.
std::vector<int> ProgramRunner::ProcessesLeft(int id) const {
    std::vector<int> left;
    auto it = m_groupOf.find(id);
    if (it == m_groupOf.end()) return left;
    for (const HostProcess& p : HostProcesses())
        if (p.group == it->second && p.state != 'Z' && p.state != 'X') left.push_back(p.pid);
    return left;
}

// Signals one process by pid only if it belongs to a group this runner started, then waits until
// it is gone from /proc, that is, until something has reaped it.
bool ProgramRunner::KillStartedBy(int processId, int signal, int limitMs) {
    auto find = [processId] {
        std::vector<HostProcess> all = HostProcesses();
        auto it = std::find_if(all.begin(), all.end(),
                               [processId](const HostProcess& p) { return p.pid == processId; });
        return it == all.end() ? std::optional<HostProcess>() : *it;
    };
    // A pid outside every started group gives false, and no signal is sent.
    std::optional<HostProcess> victim = find();
    if (!victim || std::find(m_groups.begin(), m_groups.end(), victim->group) == m_groups.end())
        return false;
    // A crash of a test's program leaves no core file behind, whatever the host's limit.
    const rlimit noCore{0, 0};
    ::prlimit(processId, RLIMIT_CORE, &noCore, nullptr);
    if (::kill(processId, signal) != 0) return false;
    ::testing::AssertionResult gone = WaitFor(
        "process " + std::to_string(processId) + " to be collected", [&] { return !find(); },
        nullptr, limitMs);
    if (!gone) std::fprintf(stderr, "%s\n", gone.message());
    return bool(gone);
}

const std::vector<TraceLine>& ProgramRunner::ReadTrace() const {
    const int fd = ::open(TraceFile().c_str(), O_RDONLY | O_CLOEXEC);
    struct stat file {};
    if (fd < 0 || ::fstat(fd, &file) != 0) {
        if (fd >= 0) ::close(fd);
        m_traceLines.clear();
        m_traceRead = 0;
        return m_traceLines;
    }
    // A different file (another device or inode), or one that has shrunk, means the trace was
    // replaced or truncated, so the cache starts again from the beginning.
    if (m_traceFileId[0] != file.st_dev || m_traceFileId[1] != file.st_ino ||
        file.st_size < m_traceRead) {
        m_traceFileId[0] = file.st_dev;
        m_traceFileId[1] = file.st_ino;
        m_traceLines.clear();
        m_traceRead = 0;
    }
    std::string added;
    char buffer[4096];
    // Reads from the first byte not yet consumed to the end of the file, at an explicit offset,
    // retrying reads cut short by a signal.
    for (off_t at = off_t(m_traceRead);;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got > 0) {
            added.append(buffer, size_t(got));
            at += got;
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(fd);
    size_t from = 0;
    // A last line without its end is still being written: it is read whole next time.
    for (size_t end; (end = added.find('\n', from)) != std::string::npos; from = end + 1) {
        const std::string_view line(added.data() + from, end - from);
        const size_t a = line.find(' ');
        const size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
        // A line needs a time, a program and an event separated by spaces, so a line with fewer
        // than two spaces is skipped; "12 alpha start" gives ms 12, program "alpha" and event
        // "start".
        if (b == std::string_view::npos) continue;
        TraceLine t;
        t.ms = std::atoll(std::string(line.substr(0, a)).c_str());
        t.program = line.substr(a + 1, b - a - 1);
        t.event = line.substr(b + 1);
        m_traceLines.push_back(std::move(t));
    }
    // Only the bytes up to the last newline count as consumed, so an unfinished line is read again
    // in full next time.
    m_traceRead += static_cast<long long>(from);
    return m_traceLines;
}

// Returns a copy, so later reads do not change what the caller holds.
std::vector<TraceLine> ProgramRunner::Trace() const {
    return ReadTrace();
}

std::vector<std::string> ProgramRunner::EventsOf(const std::string& program) const {
    std::vector<std::string> events;
    for (const TraceLine& t : ReadTrace())
        if (t.program == program) events.push_back(t.event);
    return events;
}

::testing::AssertionResult ProgramRunner::WaitForEvent(const std::string& program,
                                                       const std::string& event,
                                                       int limitMs) const {
    // Each check reads the trace again, which fetches only the bytes added since the last call.
    auto traced = [&] {
        const std::vector<TraceLine>& lines = ReadTrace();
        return std::any_of(lines.begin(), lines.end(), [&](const TraceLine& line) {
            return line.program == program && line.event == event;
        });
    };
    return WaitFor(
        program + " to trace \"" + event + "\"", traced, [this] { return TraceText(); }, limitMs);
}

::testing::AssertionResult ProgramRunner::WaitForUsageAt(int id, const std::string& program,
                                                         const std::string& prefix, size_t n,
                                                         UsageMark* mark) const {
    // Uses WaitFor's default limit; the mark is filled by the check that first finds the nth
    // matching line.
    return WaitFor(
        program + " to trace \"" + prefix + "...\" " + std::to_string(n) + " times",
        [&] { return UsageAt(id, program, prefix, n, mark); }, [this] { return TraceText(); });
}

bool ProgramRunner::UsageAt(int id, const std::string& program, const std::string& prefix, size_t n,
                            UsageMark* mark) const {
    size_t seen = 0;
    for (const TraceLine& line : ReadTrace())
        if (line.program == program && line.event.rfind(prefix, 0) == 0 && ++seen == n) {
            mark->usage = UsageOf(ProcessId(id)).value_or(ProcessUsage{});
            mark->ms = line.ms;
            return true;
        }
    return false;
}

// Reads the whole file again, indenting each line by two spaces for failure messages.
std::string ProgramRunner::TraceText() const {
    std::ifstream in(TraceFile());
    std::string text, line;
    while (std::getline(in, line))
        text += "  " + line + "\n";
    return text.empty() ? "  (no trace)\n" : text;
}

std::string ProgramFolder() {
    return LUMEN_PROGRAM_FOLDER;
}

void CopyFromProgramFolder(const TempFolder& folder, std::initializer_list<const char*> files) {
    for (const char* name : files)
        std::filesystem::copy_file(ProgramFolder() + "/" + name, folder.File(name));
    // The two modules are copied only when the folder lacks them, so a copy the test placed there
    // first is kept.
    for (const char* module : {"liblumen_sdl.so", "liblumen_pdf.so"})
        std::filesystem::copy_file(ProgramFolder() + "/" + module, folder.File(module),
                                   std::filesystem::copy_options::skip_existing);
}

void CutModuleShort(const TempFolder& folder, const std::string& module) {
    const std::string path = folder.File(module);
    // When MappedBytesEnd gives 0, the file is cut to 8192 bytes.
    const uint64_t end = lumen::backend::MappedBytesEnd(path);
    // Half of what is mapped: the linker may pack a small library's segments into a few KiB.
    std::filesystem::resize_file(path, end > 0 ? end / 2 : 8192);
}

// True when the signal is pending in the ShdPnd or SigPnd mask. The masks are hexadecimal with bit
// signal-1 for each signal, so SIGTERM (15) is bit 14.
bool SignalWaits(int pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("ShdPnd:", 0) == 0 || line.rfind("SigPnd:", 0) == 0)
            if ((std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1) return true;
    return false;
}

}  // namespace lumen::test

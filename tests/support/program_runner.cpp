#include "tests/support/program_runner.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

extern char** environ;

namespace lumen::test {

ProgramRunner::ProgramRunner(std::string home) : m_home(std::move(home)) {}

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
    for (const auto& [k, v] : environment)
        env[k] = v;

    std::vector<std::string> envStrings;
    for (const auto& [k, v] : env)
        envStrings.push_back(k + "=" + v);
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
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    pid_t pid = 0;
    int result = ::posix_spawn(&pid, path.c_str(), nullptr, &attributes, argv.data(), envp.data());
    ::posix_spawnattr_destroy(&attributes);
    if (result != 0) return 0;
    int id = m_next++;
    m_pids[id] = pid;
    m_groups.push_back(pid);
    return id;
}

std::optional<int> ProgramRunner::Wait(int id, int timeoutMs) {
    auto it = m_pids.find(id);
    if (it == m_pids.end()) return std::nullopt;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        pid_t done = ::waitpid(it->second, &status, WNOHANG);
        if (done == it->second) {
            m_pids.erase(it);
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            return 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            Kill(id);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool ProgramRunner::Running(int id) {
    auto it = m_pids.find(id);
    if (it == m_pids.end()) return false;
    return ::waitpid(it->second, nullptr, WNOHANG) == 0;
}

void ProgramRunner::Kill(int id) {
    auto it = m_pids.find(id);
    if (it == m_pids.end()) return;
    ::kill(-it->second, SIGKILL);
    ::waitpid(it->second, nullptr, 0);
    m_pids.erase(it);
}

std::vector<TraceLine> ProgramRunner::Trace() const {
    std::vector<TraceLine> lines;
    std::ifstream in(TraceFile());
    std::string line;
    while (std::getline(in, line)) {
        TraceLine t;
        size_t a = line.find(' ');
        size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
        if (b == std::string::npos) continue;
        t.ms = std::atoll(line.substr(0, a).c_str());
        t.program = line.substr(a + 1, b - a - 1);
        t.event = line.substr(b + 1);
        lines.push_back(t);
    }
    return lines;
}

std::vector<std::string> ProgramRunner::EventsOf(const std::string& program) const {
    std::vector<std::string> events;
    for (const TraceLine& t : Trace())
        if (t.program == program) events.push_back(t.event);
    return events;
}

std::string ProgramFolder() {
    return LUMEN_PROGRAM_FOLDER;
}

}  // namespace lumen::test

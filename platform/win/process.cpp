#include "platform/win/process.h"

#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/backend/program_name.h"
#include "platform/backend/sdl_module.h"
#include "platform/backend/trace.h"
#include "platform/win/display_settings.h"
#include "platform/win/end_requests.h"
#include "platform/win/host_errors.h"
#include "platform/win/host_start.h"
#include "platform/win/interprocess.h"
#include "platform/win/last_error.h"
#include "platform/win/mutexes.h"
#include "platform/win/runtime_files.h"
#include "platform/win/windows_path.h"

namespace lumen::platform {
namespace {

std::mutex g_mutex;
bool g_known = false;
// State made on first use: the programs' static module objects reach it before this file's
// own static objects would exist.
std::string& TheHostPath() {
    static std::string* value = new std::string();
    return *value;
}
std::vector<std::string>& TheArguments() {
    static std::vector<std::string>* value = new std::vector<std::string>();
    return *value;
}
std::string& TheCommandLine() {
    static std::string* value = new std::string();
    return *value;
}

std::string HostExecutable() {
    std::string file = lumen::backend::ProgramFile();
    return file.empty() ? std::string("/program") : file;
}

std::vector<std::string> HostArguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        args.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    if (!args.empty()) args.erase(args.begin());  // argv[0] is replaced by the program's path
    return args;
}

std::string Quoted(const std::string& s) {
    return s.find(' ') == std::string::npos && !s.empty() ? s : "\"" + s + "\"";
}

void EnsureKnown() {
    if (g_known) return;
    TheHostPath() = HostExecutable();
    TheArguments() = HostArguments();
    g_known = true;
}

std::string ModuleFileNameLocked() {
    EnsureKnown();
    std::string windows = HostToWindowsPath(TheHostPath());
    size_t slash = windows.find_last_of('\\');
    std::string name = slash == std::string::npos ? windows : windows.substr(slash + 1);
    if (name.find('.') == std::string::npos) windows += ".exe";
    return windows;
}

}  // namespace

void InitProcess(int argc, char** argv) {
    {
        std::lock_guard lock(g_mutex);
        TheHostPath() = HostExecutable();
        TheArguments().assign(argv + (argc > 0 ? 1 : 0), argv + argc);
        g_known = true;
    }
    lumen::backend::Trace("start " + lumen::backend::TraceQuoted(GetCommandLine()));
    // Asked to end, or left by its starter, at any moment from now on: the request is not lost.
    TakeEndRequests();
    // A display that goes away ends the program at once: the mode this program switched goes
    // back first.
    lumen::backend::SetLostDisplayRestore([] {
        if (DisplaySwitchedByThisProgram()) RestoreSharedDisplayMode();
    });
}

void TraceExit(int code) {
    lumen::backend::Trace("exit " + std::to_string(code));
    StopEndRequests();
}

void SetProcessForTest(const std::string& hostPath, const std::vector<std::string>& arguments) {
    std::lock_guard lock(g_mutex);
    TheHostPath() = hostPath;
    TheArguments() = arguments;
    g_known = true;
}

std::string ModuleFileName() {
    std::lock_guard lock(g_mutex);
    return ModuleFileNameLocked();
}

std::vector<std::string> SplitCommandLineArguments(std::string_view text) {
    std::vector<std::string> arguments;
    size_t i = 0;
    const size_t n = text.size();
    for (;;) {
        while (i < n && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i == n) break;
        std::string argument;
        bool quoted = false;
        while (i < n) {
            char c = text[i];
            if (!quoted && (c == ' ' || c == '\t')) break;
            if (c == '\\') {
                size_t count = 0;
                while (i < n && text[i] == '\\') {
                    ++count;
                    ++i;
                }
                if (i < n && text[i] == '"') {
                    argument.append(count / 2, '\\');
                    if (count % 2 == 1) {
                        argument += '"';
                        ++i;
                    }
                } else {
                    argument.append(count, '\\');
                }
            } else if (c == '"') {
                if (quoted && i + 1 < n && text[i + 1] == '"') {
                    argument += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                argument += c;
                ++i;
            }
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

}  // namespace lumen::platform

// Started programs and their handles.
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// One started program, shared by its process and thread handles and by the thread that waits
// for its end.
struct Child {
    pid_t pid = 0;
    bool ownGroup = false;  // it leads a process group of its own (a program not of the suite)
    bool ended = false;
    DWORD exitCode = STILL_ACTIVE;
    bool terminated = false;
    DWORD terminateCode = 0;
};

struct HandleEntry {
    bool isProcess = true;
    std::shared_ptr<Child> child;
};

struct Children {
    std::mutex mutex;
    std::condition_variable ended;
    std::map<uintptr_t, HandleEntry> handles;
    // Every started program that has not ended, handles or not: none outlives a program that
    // ends at once (EndStartedPrograms).
    std::map<pid_t, std::shared_ptr<Child>> running;
    uintptr_t next = 0x5000;
    std::map<uint64_t, std::function<void()>> endWatches;  // ProgramEndWatch, by id
    uint64_t nextWatch = 1;
};

Children& TheChildren() {
    static Children* children = new Children;  // watchers may still finish while the process exits
    return *children;
}

// Waits on a thread of its own for the program to end and collects it at once, so that no ended
// program lingers as a zombie whether or not anyone still holds its handles. The end is noticed
// without collecting first: until the mutex is held, the process id cannot pass to another
// program, so TerminateProcess never signals a stranger.
void WatchForEnd(const std::shared_ptr<Child>& child) {
    std::thread([child] {
        siginfo_t info{};
        while (::waitid(P_PID, static_cast<id_t>(child->pid), &info, WEXITED | WNOWAIT) != 0 &&
               errno == EINTR) {
        }
        // Its last posts (an end notice, say) are queued before its end is seen, so that a waiter
        // never takes the end for one without a word.
        lumen::platform::DeliverWrittenMessages();
        Children& all = TheChildren();
        std::lock_guard lock(all.mutex);
        int status = 0;
        pid_t done;
        do {
            done = ::waitpid(child->pid, &status, 0);
        } while (done < 0 && errno == EINTR);
        child->ended = true;
        all.running.erase(child->pid);
        if (child->terminated)
            child->exitCode = child->terminateCode;
        else if (done > 0 && WIFEXITED(status))
            child->exitCode = static_cast<DWORD>(WEXITSTATUS(status));
        else if (done > 0 && WIFSIGNALED(status))
            child->exitCode = 128 + static_cast<DWORD>(WTERMSIG(status));
        else
            child->exitCode = 0;  // collected by someone else: its status is lost
        all.ended.notify_all();
        for (const auto& [id, wake] : all.endWatches)
            wake();
    }).detach();
}

HANDLE AddHandle(Children& all, bool isProcess, const std::shared_ptr<Child>& child) {
    uintptr_t value = all.next;
    all.next += 4;
    all.handles[value] = HandleEntry{isProcess, child};
    return reinterpret_cast<HANDLE>(value);
}

// The child of a handle, or null with ERROR_INVALID_HANDLE.
std::shared_ptr<Child> FindChild(Children& all, HANDLE handle, bool processOnly) {
    auto it = all.handles.find(reinterpret_cast<uintptr_t>(handle));
    if (it == all.handles.end() || (processOnly && !it->second.isProcess)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second.child;
}

enum class Lookup { Found, NotAProgram, Missing };

bool EndsWithExe(const std::string& name) {
    return name.size() >= 4 && ::strcasecmp(name.c_str() + name.size() - 4, ".exe") == 0;
}

Lookup LookAt(const std::string& host, DWORD& error) {
    struct stat st;
    if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Lookup::Missing;
    if (::access(host.c_str(), X_OK) != 0) {
        error = ERROR_ACCESS_DENIED;
        return Lookup::NotAProgram;
    }
    return Lookup::Found;
}

// One candidate name of a program, in Windows form.
Lookup FindProgram(std::string name, std::string& host, DWORD& error) {
    while (!name.empty() && IsBlank(name.back()))
        name.pop_back();
    if (name.empty()) {
        error = ERROR_FILE_NOT_FOUND;
        return Lookup::Missing;
    }
    size_t start = name.find_last_of("\\/:");
    start = start == std::string::npos ? 0 : start + 1;
    if (name.find('.', start) == std::string::npos) name += ".exe";
    std::string resolved;
    if (!lumen::platform::ResolveWindowsPath(name, resolved)) {
        error = GetLastError();
        return Lookup::Missing;
    }
    Lookup found = LookAt(resolved, error);
    if (found == Lookup::Missing && EndsWithExe(name)) {
        // Programs on the host have no ".exe": "Critter.exe" is the file "Critter".
        std::string bare;
        if (lumen::platform::ResolveWindowsPath(name.substr(0, name.size() - 4), bare)) {
            found = LookAt(bare, error);
            if (found != Lookup::Missing) resolved = bare;
        }
    }
    if (found == Lookup::Found) host = resolved;
    if (found == Lookup::Missing) {
        size_t slash = resolved.find_last_of('/');
        std::string folder = slash == 0 ? "/" : resolved.substr(0, slash);
        struct stat st;
        bool folderThere =
            slash != std::string::npos && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        error = folderThere ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    }
    return found;
}

// The program a command line names and the text after its name. A quoted name ends at the next
// quote; an unquoted one is tried up to each blank in turn, as the platform does, so a path with
// blanks works without quotes.
bool ProgramOfCommandLine(const std::string& line, std::string& host, std::string& rest) {
    size_t i = 0;
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    DWORD error = ERROR_FILE_NOT_FOUND;
    if (i < line.size() && line[i] == '"') {
        size_t close = line.find('"', i + 1);
        std::string name =
            line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
        rest = close == std::string::npos ? std::string() : line.substr(close + 1);
        if (FindProgram(name, host, error) == Lookup::Found) return true;
        SetLastError(error);
        return false;
    }
    DWORD firstError = 0;
    for (size_t end = i; end <= line.size(); ++end) {
        if (end < line.size() && !IsBlank(line[end])) continue;
        if (end == i || IsBlank(line[end - 1])) continue;
        DWORD candidateError = ERROR_FILE_NOT_FOUND;
        Lookup found = FindProgram(line.substr(i, end - i), host, candidateError);
        if (!firstError) firstError = candidateError;
        if (found == Lookup::Found) {
            rest = line.substr(end);
            return true;
        }
        if (found == Lookup::NotAProgram) {
            SetLastError(candidateError);
            return false;
        }
    }
    SetLastError(firstError ? firstError : ERROR_FILE_NOT_FOUND);
    return false;
}

// The text after the program's own name, as the C runtime skips argv[0].
std::string AfterProgramWord(const std::string& line) {
    size_t i = 0;
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    if (i < line.size() && line[i] == '"') {
        size_t close = line.find('"', i + 1);
        return close == std::string::npos ? std::string() : line.substr(close + 1);
    }
    while (i < line.size() && !IsBlank(line[i]))
        ++i;
    return line.substr(i);
}

bool Spawn(const lumen::platform::HostStart& start, pid_t& pid) {
    int error = 0;
    pid = pid_t(lumen::platform::StartHostProgram(start, &error));
    if (pid != 0) return true;
    SetLastError(error == ENOEXEC ? ERROR_BAD_FORMAT : lumen::platform::ErrorFromErrno(error));
    return false;
}

// Ends a started program at once, with the programs of its own process group; the children's
// lock is held, so that its process id has not passed to another program.
void Kill(const Child& child) {
    if (child.ended) return;
    if (child.ownGroup) ::kill(-child.pid, SIGKILL);
    ::kill(child.pid, SIGKILL);
}

// The state letter of a thread or process from its stat file ("<pid> (<name>) <state> ..."; the
// name may hold anything, so the state follows its last ')'), or nothing.
std::optional<char> StateIn(const std::string& statFile) {
    const std::optional<std::string> stat = lumen::platform::ReadSmallFile(statFile, 4096);
    const size_t close = stat ? stat->rfind(')') : std::string::npos;
    if (close == std::string::npos || close + 2 >= stat->size() || (*stat)[close + 1] != ' ')
        return std::nullopt;
    return (*stat)[close + 2];
}

bool Working(char state) {
    return state == 'R' || state == 'D';
}

// The processor time of one thread in nanoseconds, with that of the processes it started and
// waits for (a sanitizer checks the program's memory in one as the program ends); those that
// work now are counted in *working.
uint64_t ThreadRan(const std::string& task, int* working) {
    const std::optional<std::string> own = lumen::platform::ReadSmallFile(task + "/schedstat", 512);
    if (!own) return 0;
    uint64_t ran = std::strtoull(own->c_str(), nullptr, 10);
    const std::string children =
        lumen::platform::ReadSmallFile(task + "/children", 4096).value_or(std::string());
    const char* at = children.c_str();
    for (char* end = nullptr;; at = end) {
        const unsigned long long pid = std::strtoull(at, &end, 10);
        if (end == at || pid == 0) break;
        const std::string process = "/proc/" + std::to_string(pid);
        if (auto stat = lumen::platform::ReadSmallFile(process + "/schedstat", 512))
            ran += std::strtoull(stat->c_str(), nullptr, 10);
        if (Working(StateIn(process + "/stat").value_or('?'))) ++*working;
    }
    return ran;
}

// What the host shows of a started program: the state of its main thread (the one that closes
// it), the processor time of all its threads and the bytes it has moved; the children's lock is
// held, so that its process id is still its own.
std::optional<lumen::platform::ProgramActivity> ActivityOf(const Child& child) {
    if (child.ended) return std::nullopt;
    const std::string folder = "/proc/" + std::to_string(child.pid);
    const std::optional<char> state =
        StateIn(folder + "/task/" + std::to_string(child.pid) + "/stat");
    if (!state) return std::nullopt;
    lumen::platform::ProgramActivity activity;
    activity.state = *state;
    // A thread that ends between the listing and its look adds nothing: the time moves anyway.
    for (const std::string& task : lumen::platform::FolderNames(folder + "/task")) {
        const std::string thread = folder + "/task/" + task;
        activity.ran += ThreadRan(thread, &activity.working);
        if (Working(StateIn(thread + "/stat").value_or('?'))) ++activity.working;
    }
    if (auto io = lumen::platform::ReadSmallFile(folder + "/io", 4096)) {
        for (const char* name : {"rchar: ", "wchar: "})
            if (const char* at = std::strstr(io->c_str(), name))
                activity.transferred += std::strtoull(at + std::strlen(name), nullptr, 10);
    }
    return activity;
}

}  // namespace

LPSTR GetCommandLine() {
    using namespace lumen::platform;
    std::lock_guard lock(g_mutex);
    std::string line = Quoted(ModuleFileNameLocked());
    for (const std::string& a : TheArguments())
        line += " " + Quoted(a);
    // The answer stays valid until the next call, as callers keep the pointer only briefly.
    TheCommandLine() = line;
    return TheCommandLine().data();
}

DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size) {
    if (module != nullptr || !fileName || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string name = lumen::platform::ModuleFileName();
    size_t n = name.size() < size ? name.size() : size - 1;
    std::memcpy(fileName, name.data(), n);
    fileName[n] = '\0';
    if (n < name.size()) SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return static_cast<DWORD>(n);
}

BOOL CreateProcess(LPCSTR application, LPSTR commandLine, SECURITY_ATTRIBUTES*,
                   SECURITY_ATTRIBUTES*, BOOL, DWORD, LPVOID environment, LPCSTR currentDirectory,
                   STARTUPINFO*, PROCESS_INFORMATION* processInformation) {
    if ((!application && !commandLine) || environment || currentDirectory || !processInformation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string line = commandLine ? commandLine : application;
    std::string host, rest;
    if (application) {
        DWORD error = ERROR_FILE_NOT_FOUND;
        if (FindProgram(application, host, error) != Lookup::Found) {
            SetLastError(error);
            return FALSE;
        }
        rest = commandLine ? AfterProgramWord(commandLine) : std::string();
    } else if (!ProgramOfCommandLine(line, host, rest)) {
        return FALSE;
    }

    // The program's file is read before anything is held: a file on a share that does not
    // answer holds up this start alone.
    lumen::platform::HostStart start{host, lumen::platform::SplitCommandLineArguments(rest)};
    start.suiteProgram = lumen::platform::IsSuiteProgram(host);
    Children& all = TheChildren();
    auto child = std::make_shared<Child>();
    child->ownGroup = !start.suiteProgram;
    // Once the program was asked to end it starts nothing; a request that comes during the start
    // is taken, and traced, right after its spawn line.
    bool refused = true;
    if (!lumen::platform::StartUnlessEnding(
            [&] {
                refused = false;
                if (!Spawn(start, child->pid)) return false;
                std::lock_guard lock(all.mutex);
                try {
                    WatchForEnd(child);
                } catch (const std::system_error&) {
                    // Without a watcher nobody could tell its end: the program goes at once.
                    Kill(*child);
                    ::waitpid(child->pid, nullptr, 0);
                    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                    return false;
                }
                all.running[child->pid] = child;
                processInformation->hProcess = AddHandle(all, true, child);
                processInformation->hThread = AddHandle(all, false, child);
                processInformation->dwProcessId = static_cast<DWORD>(child->pid);
                // A program's main thread has the process's id on the host.
                processInformation->dwThreadId = static_cast<DWORD>(child->pid);
                return true;
            },
            [&] { lumen::backend::Trace("spawn " + lumen::backend::TraceQuoted(line)); })) {
        if (refused) SetLastError(ERROR_CANCELLED);
        return FALSE;
    }
    return TRUE;
}

UINT WinExec(LPCSTR commandLine, UINT) {
    if (!commandLine) return ERROR_FILE_NOT_FOUND;
    std::string line = commandLine;
    STARTUPINFO startup;
    PROCESS_INFORMATION info;
    if (!CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                       nullptr, nullptr, &startup, &info)) {
        DWORD error = GetLastError();
        // A start refused because the program is ending is no fault of the path: WinExec has
        // no code of its own for it, and 0 says only that nothing was started.
        if (error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY ||
            error == ERROR_CANCELLED)
            return 0;
        return error < 32 ? error : ERROR_PATH_NOT_FOUND;
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return 33;
}

BOOL CloseHandle(HANDLE handle) {
    if (lumen::platform::CloseMutexHandle(handle)) return TRUE;
    Children& all = TheChildren();
    std::lock_guard lock(all.mutex);
    if (!all.handles.erase(reinterpret_cast<uintptr_t>(handle))) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

namespace lumen::platform {

std::optional<bool> ProgramEnded(HANDLE handle) {
    Children& all = TheChildren();
    std::lock_guard lock(all.mutex);
    std::shared_ptr<Child> child = FindChild(all, handle, false);
    if (!child) return std::nullopt;
    return child->ended;
}

ProgramEndWatch::ProgramEndWatch(std::function<void()> wake) {
    Children& all = TheChildren();
    std::lock_guard lock(all.mutex);
    m_id = all.nextWatch++;
    all.endWatches[m_id] = std::move(wake);
}

ProgramEndWatch::~ProgramEndWatch() {
    Children& all = TheChildren();
    std::lock_guard lock(all.mutex);
    all.endWatches.erase(m_id);
}

}  // namespace lumen::platform

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    Children& all = TheChildren();
    std::unique_lock lock(all.mutex);
    std::shared_ptr<Child> child = FindChild(all, handle, false);
    if (!child) return WAIT_FAILED;
    auto over = [&] { return child->ended; };
    if (milliseconds == INFINITE)
        all.ended.wait(lock, over);
    else
        all.ended.wait_for(lock, std::chrono::milliseconds(milliseconds), over);
    return child->ended ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
    Children& all = TheChildren();
    std::lock_guard lock(all.mutex);
    std::shared_ptr<Child> child = FindChild(all, process, true);
    if (!child) return FALSE;
    if (!exitCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *exitCode = child->ended ? child->exitCode : STILL_ACTIVE;
    return TRUE;
}

namespace lumen::platform {

bool AskProgramToEnd(HANDLE process) {
    Children& all = TheChildren();
    std::lock_guard lock(all.mutex);
    std::shared_ptr<Child> child = FindChild(all, process, true);
    return child && !child->ended && ::kill(child->pid, SIGTERM) == 0;
}

std::optional<ProgramActivity> LookAtProgram(HANDLE process) {
    Children& all = TheChildren();
    std::lock_guard lock(all.mutex);
    std::shared_ptr<Child> child = FindChild(all, process, true);
    return child ? ActivityOf(*child) : std::nullopt;
}

void EndStartedPrograms() {
    Children& all = TheChildren();
    std::lock_guard lock(all.mutex);
    for (const auto& [pid, child] : all.running)
        Kill(*child);
}

}  // namespace lumen::platform

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
    Children& all = TheChildren();
    std::lock_guard lock(all.mutex);
    std::shared_ptr<Child> child = FindChild(all, process, true);
    if (!child) return FALSE;
    if (child->ended) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    child->terminated = true;
    child->terminateCode = exitCode;
    Kill(*child);
    return TRUE;
}

HANDLE OpenProcess(DWORD, BOOL, DWORD processId) {
    Children& all = TheChildren();
    std::lock_guard lock(all.mutex);
    auto it = all.running.find(static_cast<pid_t>(processId));
    if (processId == 0 || it == all.running.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return AddHandle(all, true, it->second);
}

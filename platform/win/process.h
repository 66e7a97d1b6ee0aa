// The program's own identity in Windows form (its file name and its command line), and starting
// other programs from a Windows command line.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/types.h"

namespace lumen::platform {

// Records the program's host path (from the system, not argv[0]) and its arguments, and traces
// the program's start. Without a call the arguments are taken from the system as well.
void InitProcess(int argc, char** argv);

// Traces the program's end, "exit <code>", and stops taking requests to end (StopEndRequests).
void TraceExit(int code);

// For tests: a program at hostPath started with these arguments.
void SetProcessForTest(const std::string& hostPath, const std::vector<std::string>& arguments);

// The program's file in Windows form; a host program without an extension gets ".exe", so
// /opt/nursery/Critter is "C:\opt\nursery\Critter.exe".
std::string ModuleFileName();

// Whether the program of a process or thread handle has ended (its handle is signalled); nothing,
// with ERROR_INVALID_HANDLE, for any other handle. A program's end is seen only once what it
// posted to this program's windows is in their queues, as a post reaches its queue at once on
// the platform.
std::optional<bool> ProgramEnded(HANDLE handle);

// Asks a started program to end as the host's signal to end asks it (SIGTERM): for a program that
// has no window yet to take WM_CLOSE; a program of the suite then closes once it has one. False
// when the handle is not a started program's, or it has ended.
bool AskProgramToEnd(HANDLE process);

// What the host shows of a running started program: whether it is stopped, runs, waits on a
// disk, or moves on, so that a program asked to close can be told busy (writing its files,
// ending its threads) from hung (frozen, or waiting on what never answers).
struct ProgramActivity {
    char state = '?';  // its main thread's state letter: 'R', 'S', 'D' (waits on a disk), 'T', ...
    uint64_t ran = 0;  // the processor time of its threads so far, in nanoseconds
    uint64_t transferred = 0;  // bytes it has read and written so far, through any descriptor
    // Threads of it that run or wait for a processor, or wait on a disk, now. On a loaded host a
    // thread may wait for a processor a long while and add no time meanwhile: it is at work all
    // the same, whatever its main thread waits for (a thread it joins as it ends).
    int working = 0;

    // Frozen by a stop signal. One held by a tracer ('t': a sanitizer looking through its memory
    // as it ends, a debugger) is being worked on, not frozen.
    bool Stopped() const { return state == 'T'; }
    // It has ended and waits to be collected: gone, not hung.
    bool Ended() const { return state == 'Z' || state == 'X'; }
    // A thread running or waiting on a disk, the main thread held by a tracer, or moved on since
    // an earlier look.
    bool BusySince(const ProgramActivity& earlier) const {
        return state == 'R' || state == 'D' || state == 't' || working > 0 || ran != earlier.ran ||
               transferred != earlier.transferred;
    }
};
// Nothing when the handle is not a started program's, it has ended, or the host does not say.
std::optional<ProgramActivity> LookAtProgram(HANDLE process);

// Ends every started program that has not ended, at once, with the programs of its own process
// group (see TerminateProcess): called by a program that ends at once, so that nothing it
// started outlives it. Safe from any thread.
void EndStartedPrograms();

// While it lives, wake is called, on the thread that saw it, each time a started program ends
// (after ProgramEnded answers true for it). wake must not call into this module.
class ProgramEndWatch {
public:
    explicit ProgramEndWatch(std::function<void()> wake);
    ~ProgramEndWatch();
    ProgramEndWatch(const ProgramEndWatch&) = delete;
    ProgramEndWatch& operator=(const ProgramEndWatch&) = delete;

private:
    uint64_t m_id;
};

// Splits the arguments of a command line (the part after the program) as the platform's C
// runtime does: blanks and tabs separate arguments except inside double quotes; 2n backslashes
// before a quote give n backslashes and the quote opens or closes a quoted part, 2n + 1 give n
// backslashes and a literal quote; "" inside a quoted part is a literal quote; other
// backslashes are kept as they are.
std::vector<std::string> SplitCommandLineArguments(std::string_view arguments);

}  // namespace lumen::platform

// The program's Windows path (quoted when it holds a blank), then the arguments, each quoted
// when it holds a blank: "C:\opt\nursery\Critter.exe /LM".
LPSTR GetCommandLine();

// Copies the program's Windows path (module must be null: the program itself), NUL-terminated and
// truncated to size; answers the characters copied (ERROR_INSUFFICIENT_BUFFER when truncated).
DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size);

// Starting programs. A command line names the program in Windows form, quoted or not
// ("C:\opt\nursery\Critter.exe /LM"); the program is found through the drive table, and a
// host program without the ".exe" ending answers for "Critter.exe". Programs start without a
// shell, inherit this program's environment, and are traced: spawn "<command line>".

struct SECURITY_ATTRIBUTES {
    DWORD nLength = sizeof(SECURITY_ATTRIBUTES);
    LPVOID lpSecurityDescriptor = nullptr;
    BOOL bInheritHandle = FALSE;
};

// Accepted and not consulted: the started program decides how it shows itself.
struct STARTUPINFO {
    DWORD cb = sizeof(STARTUPINFO);
    LPSTR lpReserved = nullptr;
    LPSTR lpDesktop = nullptr;
    LPSTR lpTitle = nullptr;
    DWORD dwX = 0, dwY = 0, dwXSize = 0, dwYSize = 0;
    DWORD dwXCountChars = 0, dwYCountChars = 0, dwFillAttribute = 0;
    DWORD dwFlags = 0;
    WORD wShowWindow = 0;
    WORD cbReserved2 = 0;
    LPBYTE lpReserved2 = nullptr;
    HANDLE hStdInput = nullptr, hStdOutput = nullptr, hStdError = nullptr;
};

// The thread id is the started program's main thread, the one that makes its windows, so
// EnumThreadWindows(dwThreadId, ...) finds them.
struct PROCESS_INFORMATION {
    HANDLE hProcess = nullptr;
    HANDLE hThread = nullptr;
    DWORD dwProcessId = 0;
    DWORD dwThreadId = 0;
};

constexpr DWORD NORMAL_PRIORITY_CLASS = 0x00000020;
constexpr DWORD STILL_ACTIVE = 259;

// application null: the command line's first word names the program; unquoted, each longer run
// up to a blank is tried in turn ("C:\Program Files\x.exe /a" tries "C:\Program" first), and
// a name without an extension gets ".exe". application given: it names the program, and the
// command line's first word is skipped as the program's own name. environment and
// currentDirectory must be null (the caller's own are used); security attributes, handle
// inheritance, flags and startupInfo are accepted and not consulted (only the standard
// descriptors reach the program). A program of the suite is tied to this one: it learns of this
// one's end (see end_requests.h and host_start.h); any other program leads a process group of
// its own, which TerminateProcess ends with it. A program asked to end starts nothing: FALSE
// with ERROR_CANCELLED once a request to end was taken. FALSE with ERROR_FILE_NOT_FOUND or
// ERROR_PATH_NOT_FOUND when nothing is found, ERROR_ACCESS_DENIED when the file is no program,
// or a path error of the drive table. On success both handles must be closed with CloseHandle.
BOOL CreateProcess(LPCSTR application, LPSTR commandLine, SECURITY_ATTRIBUTES* processAttributes,
                   SECURITY_ATTRIBUTES* threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                   LPVOID environment, LPCSTR currentDirectory, STARTUPINFO* startupInfo,
                   PROCESS_INFORMATION* processInformation);

// Starts the command line's program; above 31 on success, else the error (ERROR_FILE_NOT_FOUND,
// ERROR_PATH_NOT_FOUND, ERROR_BAD_FORMAT; 0 when out of resources, or when the program is ending
// and starts nothing). show is not consulted.
UINT WinExec(LPCSTR commandLine, UINT show);

// Process and thread handles, and the mutexes of platform/win/mutexes.h. Closing a process or
// thread handle neither waits for nor ends the program; every started program is collected by the
// platform as soon as it ends, handles or not.
BOOL CloseHandle(HANDLE handle);

// Waits up to milliseconds (INFINITE: no limit) for the program of a process or thread handle to
// end: WAIT_OBJECT_0 when it has ended, WAIT_TIMEOUT, or WAIT_FAILED with ERROR_INVALID_HANDLE.
// MsgWaitForMultipleObjects waits on such handles together with the thread's messages.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// STILL_ACTIVE while the program runs; then its exit code, the code given to TerminateProcess, or
// 128 + the signal's number for a program that a host signal ended.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);

// Ends the program at once, and with it the programs of its process group when it leads one of
// its own (a program not of the suite: a card's script and what it started); its exit code
// becomes exitCode. FALSE with ERROR_ACCESS_DENIED when it had already ended.
BOOL TerminateProcess(HANDLE process, UINT exitCode);

// A new handle of a program this one started and that has not ended, by its process id (access
// and inheritance are not consulted); null with ERROR_INVALID_PARAMETER for any other process.
// The handle must be closed with CloseHandle.
HANDLE OpenProcess(DWORD desiredAccess, BOOL inheritHandle, DWORD processId);

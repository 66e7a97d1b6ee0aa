// Starting programs from a Windows command line: finding the program through the drive table,
// splitting its arguments as the C runtime does, and the handles of the started program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/clock.h"
#include "platform/backend/program_name.h"
#include "platform/backend/trace.h"
#include "platform/win/interprocess.h"
#include "platform/win/last_error.h"
#include "platform/win/message_queue.h"
#include "platform/win/process.h"
#include "platform/win/window.h"
#include "platform/win/window_handle.h"
#include "platform/win/windows_path.h"
#include "tests/support/temp_home.h"
#include "tests/support/waiting.h"
#include "tests/support/windowing.h"

namespace {

// Started as a probe by the tests below, this test program writes its arguments and LUMEN_HOME
// to the file LUMEN_PROCESS_PROBE names and ends with LUMEN_PROCESS_PROBE_EXIT before any test
// runs; with LUMEN_PROCESS_PROBE_HANG it waits to be ended instead (a minute at most), with
// "spin" there while a thread of it spins, having written "hanging" to that file. With
// LUMEN_PROCESS_PROBE_POST ("<window handle value> <count>") it first posts WM_USER to that
// window count times, wParam 0, 1, ..., as a program's last words.
[[maybe_unused]] const bool kRanAsProbe = [] {
    const char* out = std::getenv("LUMEN_PROCESS_PROBE");
    if (!out) return false;
    if (const char* post = std::getenv("LUMEN_PROCESS_PROBE_POST")) {
        unsigned long long window = 0;
        int count = 0;
        if (std::sscanf(post, "%llu %d", &window, &count) == 2)
            for (int i = 0; i < count; ++i)
                lumen::platform::PostRemoteMessage(lumen::platform::WindowHandleFromValue(window),
                                                   WM_USER, WPARAM(i), 0);
    }
    if (const char* hang = std::getenv("LUMEN_PROCESS_PROBE_HANG")) {
        ::alarm(60);
        if (std::string(hang) == "spin")
            std::thread([] {
                std::atomic<unsigned long> turns{0};
                for (;;)
                    turns.fetch_add(1, std::memory_order_relaxed);
            }).detach();
        std::ofstream(out) << "hanging\n";
        for (;;)
            ::pause();
    }
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream probe(out);
    for (char c : all)
        probe << (c == '\0' ? '\n' : c);
    const char* home = std::getenv("LUMEN_HOME");
    probe << "home=" << (home ? home : "") << "\n";
    probe.close();
    const char* code = std::getenv("LUMEN_PROCESS_PROBE_EXIT");
    ::_exit(code ? std::atoi(code) : 0);
}();

std::vector<std::string> Lines(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> SpawnEvents(const std::string& traceFile) {
    std::vector<std::string> spawns;
    for (const std::string& line : Lines(traceFile)) {
        size_t at = line.find(" spawn ");
        if (at != std::string::npos) spawns.push_back(line.substr(at + 1));
    }
    return spawns;
}

// A configuration home with a trace, a folder "My Nursery" holding "Critter" (this test program
// under another name), a file that is no program and one that cannot be run, and the probe's
// settings in the environment for the programs started meanwhile.
class ProcessStart : public ::testing::Test {
protected:
    ProcessStart() {
        ::setenv("LUMEN_TRACE", m_home.File("trace").c_str(), 1);
        ::mkdir((m_folder.Path() + "/My Nursery").c_str(), 0755);
        m_critter = m_folder.Path() + "/My Nursery/Critter";
        EXPECT_EQ(::symlink(lumen::backend::ProgramFile().c_str(), m_critter.c_str()), 0);
        m_folder.Write("notes.txt", "not a program\n");
        m_folder.Write("garbage", "neither a program\n");
        ::chmod(m_folder.File("garbage").c_str(), 0755);
        ::setenv("LUMEN_PROCESS_PROBE", m_folder.File("probe").c_str(), 1);
        ::setenv("LUMEN_PROCESS_PROBE_EXIT", "7", 1);
    }
    ~ProcessStart() override {
        ::unsetenv("LUMEN_PROCESS_PROBE");
        ::unsetenv("LUMEN_PROCESS_PROBE_EXIT");
        ::unsetenv("LUMEN_PROCESS_PROBE_HANG");
        ::unsetenv("LUMEN_PROCESS_PROBE_POST");
        ::unsetenv("LUMEN_TRACE");
    }

    // The Windows form of a path in the test's folder.
    std::string Windows(const std::string& below) const {
        return lumen::platform::HostToWindowsPath(m_folder.Path()) + "\\" + below;
    }

    // Starts the probe program, which posts `posts` WM_USER messages to `target` and ends.
    bool StartPostingProbe(HWND target, int posts, PROCESS_INFORMATION* info) const {
        const std::string post = std::to_string(lumen::platform::WindowHandleValue(target)) + " " +
                                 std::to_string(posts);
        ::setenv("LUMEN_PROCESS_PROBE_POST", post.c_str(), 1);
        std::string line = Windows("My Nursery\\Critter.exe");
        STARTUPINFO startup;
        return CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, info) != FALSE;
    }

    lumen::test::TempHome m_home;
    lumen::test::TempFolder m_folder;
    std::string m_critter;
};

TEST(ProcessArguments, AreSplitAsTheCRuntimeSplitsThem) {
    struct Case {
        std::string text;
        std::vector<std::string> arguments;
    } cases[] = {
        {" /LM  /LP\t/x ", {"/LM", "/LP", "/x"}},
        {"", {}},
        {"   ", {}},
        {"\"a b\" c", {"a b", "c"}},
        {"a\"b c\"d e", {"ab cd", "e"}},
        {"C:\\a\\b \\\\server", {"C:\\a\\b", "\\\\server"}},
        {"a\\\"b", {"a\"b"}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"a\\\\\\\"b", {"a\\\"b"}},
        {"\"\" x", {"", "x"}},
        {"\"a\"\"b\" c", {"a\"b", "c"}},
        {"\"open to the end", {"open to the end"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lumen::platform::SplitCommandLineArguments(c.text), c.arguments)
            << "text: " << c.text;
}

TEST_F(ProcessStart, FindsTheProgramAndHandsItTheArgumentsAndTheEnvironment) {
    struct Case {
        std::string commandLine;
        std::vector<std::string> arguments;
    } cases[] = {
        {"\"" + Windows("My Nursery\\Critter.exe") + "\" /LM", {"/LM"}},
        {Windows("My Nursery\\Critter.exe") + " /LM /LP", {"/LM", "/LP"}},
        {Windows("MY NURSERY\\critter.EXE") + " \"a b\" c\\\"d", {"a b", "c\"d"}},
        {"  " + Windows("My Nursery\\Critter"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        std::remove(m_folder.File("probe").c_str());
        std::remove(m_home.File("trace").c_str());
        std::string line = c.commandLine;
        STARTUPINFO startup;
        PROCESS_INFORMATION info;
        ASSERT_TRUE(CreateProcess(nullptr, line.data(), nullptr, nullptr, TRUE,
                                  NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &info));
        EXPECT_EQ(info.dwThreadId, info.dwProcessId);
        EXPECT_EQ(WaitForSingleObject(info.hProcess, DWORD(lumen::test::WaitLimitMs())),
                  WAIT_OBJECT_0);
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
        EXPECT_EQ(code, 7u);
        EXPECT_TRUE(CloseHandle(info.hThread));
        EXPECT_TRUE(CloseHandle(info.hProcess));

        std::vector<std::string> expected{m_critter};
        expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
        expected.push_back("home=" + m_home.Path());
        EXPECT_EQ(Lines(m_folder.File("probe")), expected);
        EXPECT_EQ(SpawnEvents(m_home.File("trace")),
                  std::vector<std::string>{"spawn " + lumen::backend::TraceQuoted(line)});
    }
}

TEST_F(ProcessStart, AnApplicationNameNamesTheProgramAndTheCommandLineItsOwnNameFirst) {
    std::string application = Windows("My Nursery\\Critter.exe");
    std::string line = "Critter.exe /LM \"a b\"";
    STARTUPINFO startup;
    PROCESS_INFORMATION info;
    ASSERT_TRUE(CreateProcess(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &startup, &info));
    EXPECT_EQ(WaitForSingleObject(info.hThread, DWORD(lumen::test::WaitLimitMs())), WAIT_OBJECT_0);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    EXPECT_EQ(Lines(m_folder.File("probe")),
              (std::vector<std::string>{m_critter, "/LM", "a b", "home=" + m_home.Path()}));
}

TEST_F(ProcessStart, ACommandLineThatNamesNoProgramFailsCleanly) {
    std::string longPath = "C:\\" + std::string(300, 'x') + ".exe";
    struct Case {
        std::string commandLine;
        DWORD error;
        UINT winExec;
    } cases[] = {
        {"", ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND},
        {"   ", ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND},
        {Windows("Missing.exe") + " /LM", ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND},
        {"\"" + Windows("No Folder\\Critter.exe") + "\"", ERROR_PATH_NOT_FOUND,
         ERROR_PATH_NOT_FOUND},
        {Windows("My Nursery"), ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND},
        {Windows("notes.txt") + " /LM", ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
        {Windows("garbage"), ERROR_BAD_FORMAT, ERROR_BAD_FORMAT},
        {longPath, ERROR_FILENAME_EXCED_RANGE, ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        std::string line = c.commandLine;
        STARTUPINFO startup;
        PROCESS_INFORMATION info;
        SetLastError(0);
        EXPECT_FALSE(CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &startup, &info));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(info.hProcess, nullptr);
        EXPECT_EQ(WinExec(c.commandLine.c_str(), 1), c.winExec);
    }
    STARTUPINFO startup;
    PROCESS_INFORMATION info;
    std::string line = Windows("My Nursery\\Critter.exe");
    char environment[] = "A=B\0";
    EXPECT_FALSE(CreateProcess(nullptr, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &info));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, environment,
                               nullptr, &startup, &info));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(SpawnEvents(m_home.File("trace")).empty());
}

// Blocks and ignores signals in this thread for its lifetime, as the suite's threads may.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t blocked;
        sigemptyset(&blocked);
        for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGUSR1})
            sigaddset(&blocked, signal);
        ::pthread_sigmask(SIG_BLOCK, &blocked, &m_mask);
        m_pipe = ::signal(SIGPIPE, SIG_IGN);
    }
    ~SignalsHeld() {
        ::pthread_sigmask(SIG_SETMASK, &m_mask, nullptr);
        ::signal(SIGPIPE, m_pipe);
    }

private:
    sigset_t m_mask;
    void (*m_pipe)(int);
};

// A program that is not the suite's (a card's program that is a script) inherits nothing of the
// suite's handling of signals, whatever the starting thread blocks or ignores: none blocked,
// none ignored, and no descriptor but the standard ones.
TEST_F(ProcessStart, AProgramNotOfTheSuiteInheritsNoSignalHandlingAndNoDescriptor) {
    // The signals are read by the program the shell becomes: the shell blocks every signal while
    // it starts a command, so a command reading the shell's own could catch it in between.
    m_folder.Write("card", "#!/bin/sh\nls /proc/$$/fd > \"" + m_folder.File("descriptors") +
                               "\"\nexec grep -E '^Sig(Blk|Ign):' /proc/self/status > \"" +
                               m_folder.File("signals") + "\"\n");
    ::chmod(m_folder.File("card").c_str(), 0755);
    // Without O_CLOEXEC, and far above what the shell takes for itself.
    const int leaked = 200;
    ASSERT_EQ(::dup2(STDIN_FILENO, leaked), leaked);
    std::string line = Windows("card");
    STARTUPINFO startup;
    PROCESS_INFORMATION info;
    {
        SignalsHeld held;
        ASSERT_TRUE(CreateProcess(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                  &startup, &info));
    }
    ::close(leaked);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, DWORD(lumen::test::WaitLimitMs())), WAIT_OBJECT_0);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    EXPECT_EQ(Lines(m_folder.File("signals")),
              (std::vector<std::string>{"SigBlk:\t0000000000000000", "SigIgn:\t0000000000000000"}));
    // The shell's own: the standard three, and the one it reads the script through.
    const std::vector<std::string> descriptors = Lines(m_folder.File("descriptors"));
    EXPECT_EQ(std::count(descriptors.begin(), descriptors.end(), std::to_string(leaked)), 0)
        << ::testing::PrintToString(descriptors);
}

TEST_F(ProcessStart, WinExecStartsTheProgram) {
    std::string line = Windows("My Nursery\\Critter.exe") + " /LM";
    EXPECT_GT(WinExec(line.c_str(), 1), 31u);
    EXPECT_EQ(SpawnEvents(m_home.File("trace")),
              std::vector<std::string>{"spawn " + lumen::backend::TraceQuoted(line)});
}

TEST_F(ProcessStart, ARunningProgramIsWaitedForAndEnded) {
    ::setenv("LUMEN_PROCESS_PROBE_HANG", "1", 1);
    std::string line = Windows("My Nursery\\Critter.exe");
    STARTUPINFO startup;
    PROCESS_INFORMATION info;
    ASSERT_TRUE(CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &info));
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(info.hThread, 10), WAIT_TIMEOUT);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, STILL_ACTIVE);

    EXPECT_TRUE(TerminateProcess(info.hProcess, 42));
    EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(info.hThread, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, 42u);
    SetLastError(0);
    EXPECT_FALSE(TerminateProcess(info.hProcess, 1));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    // A thread handle is no process handle; a closed handle is no handle at all.
    EXPECT_FALSE(GetExitCodeProcess(info.hThread, &code));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_TRUE(CloseHandle(info.hThread));
    EXPECT_TRUE(CloseHandle(info.hProcess));
    EXPECT_FALSE(CloseHandle(info.hProcess));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_FAILED);
}

TEST_F(ProcessStart, AProgramEndedByASignalReportsItsNumber) {
    ::setenv("LUMEN_PROCESS_PROBE_HANG", "1", 1);
    std::string line = Windows("My Nursery\\Critter.exe");
    STARTUPINFO startup;
    PROCESS_INFORMATION info;
    ASSERT_TRUE(CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &info));
    ::kill(static_cast<pid_t>(info.dwProcessId), SIGTERM);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, DWORD(lumen::test::WaitLimitMs())), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, 128u + SIGTERM);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

// The look at a started program tells what its threads do: a program whose main thread waits
// while another thread runs is at work, whatever the time that thread got; one whose threads
// all wait is not; a program stopped by a signal is frozen.
TEST_F(ProcessStart, TheLookAtAProgramTellsWhatItsThreadsDo) {
    struct Case {
        const char* hang;
        int working;
    };
    const Case kCases[] = {{"1", 0}, {"spin", 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.hang);
        ::setenv("LUMEN_PROCESS_PROBE_HANG", c.hang, 1);
        std::remove(m_folder.File("probe").c_str());
        std::string line = Windows("My Nursery\\Critter.exe");
        STARTUPINFO startup;
        PROCESS_INFORMATION info;
        ASSERT_TRUE(CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  nullptr, &startup, &info));
        const auto look = [&] { return lumen::platform::LookAtProgram(info.hProcess); };
        // Its threads are made once it has said so; then its main thread waits.
        EXPECT_TRUE(lumen::test::WaitFor("the program's main thread to wait", [&] {
            const auto seen = look();
            return Lines(m_folder.File("probe")) == std::vector<std::string>{"hanging"} && seen &&
                   seen->state == 'S';
        }));
        const std::optional<lumen::platform::ProgramActivity> seen = look();
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->working, c.working);
        EXPECT_EQ(seen->BusySince(*seen), c.working > 0);
        EXPECT_FALSE(seen->Stopped());
        ::kill(static_cast<pid_t>(info.dwProcessId), SIGSTOP);
        EXPECT_TRUE(lumen::test::WaitFor("the program to be seen frozen", [&] {
            const auto frozen = look();
            return frozen && frozen->Stopped();
        }));
        EXPECT_TRUE(TerminateProcess(info.hProcess, 1));
        EXPECT_EQ(WaitForSingleObject(info.hProcess, DWORD(lumen::test::WaitLimitMs())),
                  WAIT_OBJECT_0);
        // An ended program is not looked at.
        EXPECT_FALSE(look());
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
}

// The handles of started programs are waited on together with the thread's messages: an ended
// program comes first, before messages and in the handles' order; a running one lets the wait
// go on to a message or to its time limit.
TEST_F(ProcessStart, AMessageWaitEndsWhenAProgramOfItsHandlesHasEnded) {
    const std::string line = Windows("My Nursery\\Critter.exe");
    STARTUPINFO startup;
    PROCESS_INFORMATION ended, running;
    ASSERT_TRUE(CreateProcess(nullptr, std::string(line).data(), nullptr, nullptr, FALSE, 0,
                              nullptr, nullptr, &startup, &ended));
    ASSERT_EQ(WaitForSingleObject(ended.hProcess, INFINITE), WAIT_OBJECT_0);
    ::setenv("LUMEN_PROCESS_PROBE_HANG", "1", 1);
    ASSERT_TRUE(CreateProcess(nullptr, std::string(line).data(), nullptr, nullptr, FALSE, 0,
                              nullptr, nullptr, &startup, &running));
    struct Case {
        const char* what;
        std::vector<HANDLE> handles;
        bool post;
        DWORD result;
        uint64_t moved;
    } cases[] = {
        {"an ended program, a message waiting too", {ended.hProcess}, true, WAIT_OBJECT_0, 0},
        {"a running program and an ended one's thread",
         {running.hProcess, ended.hThread},
         false,
         WAIT_OBJECT_0 + 1,
         0},
        {"a running program, a message", {running.hProcess}, true, WAIT_OBJECT_0 + 1, 0},
        {"a running program, nothing else", {running.hProcess}, false, WAIT_TIMEOUT, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lumen::test::WindowingTest windowing;
        HWND window = CreateWindowEx(0, lumen::test::RecorderClass(), "Target", WS_POPUP, 0, 0, 10,
                                     10, nullptr, nullptr, nullptr, nullptr);
        windowing.DispatchPending();
        if (c.post) PostMessage(window, WM_USER, 0, 0);
        const uint64_t before = lumen::backend::CurrentClock().PeekMs();
        EXPECT_EQ(MsgWaitForMultipleObjects(DWORD(c.handles.size()), c.handles.data(), FALSE, 30,
                                            QS_ALLINPUT),
                  c.result);
        EXPECT_EQ(lumen::backend::CurrentClock().PeekMs() - before, c.moved);
    }

    // Waited on from a thread that is not the one of the program's windows, without a limit: the
    // program's end wakes it.
    lumen::test::WindowingTest windowing;
    windowing.DispatchPending();  // this thread is the program's own
    DWORD result = WAIT_FAILED;
    std::thread waiter([&] {
        result = MsgWaitForMultipleObjects(1, &running.hProcess, FALSE, INFINITE, QS_ALLINPUT);
    });
    EXPECT_TRUE(TerminateProcess(running.hProcess, 5));
    waiter.join();
    EXPECT_EQ(result, WAIT_OBJECT_0);

    // Handles of no started program, and waiting for all of them, are refused.
    HANDLE stranger = reinterpret_cast<HANDLE>(uintptr_t(0x1234));
    SetLastError(0);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &stranger, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &ended.hProcess, TRUE, 0, QS_ALLINPUT), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    for (PROCESS_INFORMATION* info : {&ended, &running}) {
        CloseHandle(info->hThread);
        CloseHandle(info->hProcess);
    }
}

// What a program posted before it ended is in the queue once its end is seen, as a post reaches
// the queue at once on the platform: an end notice is never taken for an end without a word.
TEST_F(ProcessStart, WhatAProgramPostedIsQueuedBeforeItsEndIsSeen) {
    constexpr int kPosts = 12;
    lumen::test::WindowingTest windowing;
    windowing.ListenToOtherPrograms();
    HWND window = CreateWindowEx(0, lumen::test::RecorderClass(), "Target", WS_POPUP, 0, 0, 10, 10,
                                 nullptr, nullptr, nullptr, nullptr);
    windowing.DispatchPending();
    PROCESS_INFORMATION info;
    ASSERT_TRUE(StartPostingProbe(window, kPosts, &info));
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &info.hProcess, FALSE, INFINITE, 0), WAIT_OBJECT_0);
    windowing.DispatchPending();
    std::vector<WPARAM> posted;
    for (const lumen::test::RecordedMessage& m : lumen::test::RecordedOf({WM_USER}))
        posted.push_back(m.wParam);
    std::vector<WPARAM> expected;
    for (int i = 0; i < kPosts; ++i)
        expected.push_back(WPARAM(i));
    EXPECT_EQ(posted, expected);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

// The same with the race forced: the listener is held busy in its handler of the program's first
// post while the program posts the rest and ends. Its end is still seen only once every post has
// been handed over, however long the listener takes.
TEST_F(ProcessStart, AProgramsEndWaitsForItsPostsWhileTheListenerIsBusy) {
    constexpr int kPosts = 12;
    std::mutex mutex;
    std::condition_variable changed;
    bool deliveryAsked = false, endSeen = false;
    int handed = 0, handedAtEnd = -1;
    // The handler holds the listener until the program's end is seen or a delivery of what was
    // written is asked for, whichever comes first.
    ASSERT_TRUE(lumen::platform::StartMessageListener(
        [&](const lumen::platform::IncomingMessage&, lumen::platform::ReplyFunction) {
            std::unique_lock lock(mutex);
            ++handed;
            changed.wait(lock, [&] { return deliveryAsked || endSeen; });
        }));
    lumen::platform::SetDeliveryRequestWatchForTest([&] {
        std::lock_guard lock(mutex);
        deliveryAsked = true;
        changed.notify_all();
    });
    lumen::platform::ProgramEndWatch watch([&] {
        std::lock_guard lock(mutex);
        if (!endSeen) handedAtEnd = handed;
        endSeen = true;
        changed.notify_all();
    });
    const HWND target = lumen::platform::MakeWindowHandle(static_cast<uint32_t>(::getpid()), 3);
    PROCESS_INFORMATION info;
    ASSERT_TRUE(StartPostingProbe(target, kPosts, &info));
    EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(handedAtEnd, kPosts);
    }
    lumen::platform::SetDeliveryRequestWatchForTest(nullptr);
    lumen::platform::StopMessageListener();
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

}  // namespace

// The process of a message box that SDL shows: while a box is up, a process this program forks
// is the box's (a copy of the program, or a helper program it starts), and a box that is to go
// as if cancelled goes by the end of that process, whenever it comes. A box with no process of
// its own cannot be closed that way, and the trace says so once.
#include "platform/backend/sdl/sdl_box_child.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/trace.h"
#include "tests/support/waiting.h"

namespace {

using lumen::backend::SdlBoxChild;

// A process forked as SDL forks its box's: one that waits as the copy showing the box does, or
// one that becomes a helper program, as under Wayland.
pid_t ForkBox(bool helper) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (helper) ::execl("/bin/sleep", "sleep", "600", static_cast<char*>(nullptr));
        for (;;)
            ::pause();
    }
    return pid;
}

// How the forked process ended, once it has; -1 when it did not within the wait's limit (it is
// then killed).
int EndingSignal(pid_t pid) {
    int status = 0;
    const bool ended = lumen::test::WaitFor(
        "the box's process to end", [&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

TEST(SdlBoxChild, ACancelledBoxsProcessIsEndedWhateverItRunsAndWhenever) {
    struct Case {
        const char* what;
        bool helper;
        bool cancelledFirst;  // the cancel comes before the box's process exists
    } cases[] = {
        {"a copy, cancelled once it is up", false, false},
        {"a copy, cancelled before it exists", false, true},
        {"a helper program, cancelled once it is up", true, false},
        {"a helper program, cancelled before it exists", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SdlBoxChild box("Box");
        if (c.cancelledFirst) box.Cancel();
        const pid_t pid = ForkBox(c.helper);
        ASSERT_GT(pid, 0);
        if (!c.cancelledFirst) box.Cancel();
        EXPECT_EQ(EndingSignal(pid), SIGKILL);
    }
}

std::vector<std::string> g_events;
void Record(std::string_view event) {
    g_events.emplace_back(event);
}

// Shown in the program itself, the box cannot be closed from another thread: once it has gone,
// the trace says so, once.
TEST(SdlBoxChild, ABoxWithoutAProcessOfItsOwnSaysOnceThatItWasNotCancelled) {
    const char* traced = std::getenv("LUMEN_TRACE");
    const std::string previous = traced ? traced : "";
    ::setenv("LUMEN_TRACE", "/dev/null", 1);
    g_events.clear();
    lumen::backend::SetTraceWatchForTest(Record);
    {
        SdlBoxChild box("Insert CD");
        box.Cancel();
        box.Cancel();
    }
    { SdlBoxChild box("Answered"); }
    lumen::backend::SetTraceWatchForTest(nullptr);
    if (previous.empty())
        ::unsetenv("LUMEN_TRACE");
    else
        ::setenv("LUMEN_TRACE", previous.c_str(), 1);
    EXPECT_EQ(g_events, std::vector<std::string>{
                            "box not cancelled \"Insert CD\": shown in the program itself, it "
                            "went by its own answer"});
}

}  // namespace

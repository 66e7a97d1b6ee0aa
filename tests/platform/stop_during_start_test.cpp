// A request to end that comes while the program starts another: the trace shows the events in
// the order they happened (no start after the stop that refused further starts), and a start
// that hangs never holds up the request, nor a second signal's immediate end.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend/program_name.h"
#include "platform/backend/trace.h"
#include "platform/win/end_requests.h"
#include "platform/win/last_error.h"
#include "platform/win/process.h"
#include "platform/win/windows_path.h"
#include "tests/support/gate.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_home.h"
#include "tests/support/waiting.h"

namespace stop_during_start_test {
namespace {

// Started as a probe by the tests below, this test program takes requests to end as every
// program does and, before any test runs: with LUMEN_STOP_PROBE=loop, starts /bin/true again and
// again until a start is refused (exit 0) or fails otherwise (exit 3); with LUMEN_STOP_PROBE=held,
// makes one start that waits at the test's gate (traced "spawn held" once done), then waits for a
// request to end (exit 0); with LUMEN_STOP_PROBE=ending, stops taking requests as a program does
// at its end (traced "ending") and then hangs.
[[maybe_unused]] const bool kRanAsProbe = [] {
    const char* mode = std::getenv("LUMEN_STOP_PROBE");
    if (!mode) return false;
    ::alarm(60);
    lumen::platform::TakeEndRequests();
    if (std::string(mode) == "ending") {
        lumen::platform::StopEndRequests();
        lumen::backend::Trace("ending");
        for (;;)
            ::pause();
    }
    if (std::string(mode) == "loop") {
        std::string line = lumen::platform::HostToWindowsPath("/bin/true");
        for (;;) {
            STARTUPINFO startup;
            PROCESS_INFORMATION info;
            if (!CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &info))
                ::_exit(GetLastError() == ERROR_CANCELLED ? 0 : 3);
            CloseHandle(info.hThread);
            CloseHandle(info.hProcess);
        }
    }
    lumen::platform::StartUnlessEnding(
        [] {
            lumen::test::WaitAtGate();
            return true;
        },
        [] { lumen::backend::Trace("spawn held"); });
    while (!lumen::platform::EndRequested())
        ::usleep(1000);
    ::_exit(0);
}();

std::string ProgramName() {
    const std::string path = lumen::backend::ProgramFile();
    return path.substr(path.find_last_of('/') + 1);
}

size_t Count(const std::vector<std::string>& events, const std::string& prefix) {
    return size_t(std::count_if(events.begin(), events.end(),
                                [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
}

// A program that starts programs in a loop is stopped at a moment of chance, many times: every
// start it traces comes before the stop, and the start after the stop is refused.
TEST(StopDuringStart, NoStartIsTracedAfterTheStop) {
    std::mt19937 chance(20261215);
    for (int run = 0; run < 40; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        lumen::test::TempHome home;
        lumen::test::ProgramRunner runner(home.Path());
        const int probe =
            runner.Start(lumen::backend::ProgramFile(), {}, {{"LUMEN_STOP_PROBE", "loop"}});
        ASSERT_NE(probe, 0);
        const size_t starts = 1 + chance() % 8;
        ASSERT_TRUE(lumen::test::WaitFor("the probe to start programs", [&] {
            return Count(runner.EventsOf(ProgramName()), "spawn ") >= starts;
        }));
        ASSERT_TRUE(runner.Signal(probe, SIGTERM));
        EXPECT_EQ(runner.Wait(probe), std::optional<int>(0));
        const std::vector<std::string> events = runner.EventsOf(ProgramName());
        const auto stop = std::find(events.begin(), events.end(), "signal 15");
        ASSERT_NE(stop, events.end()) << runner.TraceText();
        EXPECT_EQ(Count(std::vector<std::string>(stop, events.end()), "spawn "), 0u)
            << runner.TraceText();
    }
}

// A start that hangs (held at the gate, as one on a share that never answers): the request that
// comes meanwhile is taken as the start is done, after its line; a second signal ends the program
// at once while the start still hangs.
TEST(StopDuringStart, AHangingStartHoldsUpNeitherTheRequestNorASecondSignal) {
    for (const bool second : {false, true}) {
        SCOPED_TRACE(second ? "a second signal" : "one signal");
        lumen::test::TempHome home;
        lumen::test::ProgramRunner runner(home.Path());
        lumen::test::Gate gate(home.Path());
        const auto [name, value] = gate.Variable();
        const int probe = runner.Start(lumen::backend::ProgramFile(), {},
                                       {{"LUMEN_STOP_PROBE", "held"}, {name, value}});
        ASSERT_NE(probe, 0);
        ASSERT_TRUE(gate.WaitUntilHeld());
        ASSERT_TRUE(runner.Signal(probe, SIGTERM));
        // Taken by the program before the next comes, so that the two are not one.
        ASSERT_TRUE(lumen::test::WaitFor("the signal to be taken", [&] {
            return !lumen::test::SignalWaits(runner.ProcessId(probe), SIGTERM);
        }));
        if (second) {
            ASSERT_TRUE(runner.Signal(probe, SIGTERM));
            EXPECT_EQ(runner.Wait(probe), std::optional<int>(128 + SIGTERM));
            continue;
        }
        ASSERT_TRUE(gate.Open());
        EXPECT_EQ(runner.Wait(probe), std::optional<int>(0));
        EXPECT_EQ(runner.EventsOf(ProgramName()),
                  (std::vector<std::string>{"spawn held", "signal 15"}));
    }
}

// A program that hangs at its end, once it no longer takes requests: a first stop changes
// nothing, a second ends it as the host's default does.
TEST(StopDuringStart, ASecondStopEndsAProgramThatHangsAtItsEnd) {
    lumen::test::TempHome home;
    lumen::test::ProgramRunner runner(home.Path());
    const int probe =
        runner.Start(lumen::backend::ProgramFile(), {}, {{"LUMEN_STOP_PROBE", "ending"}});
    ASSERT_NE(probe, 0);
    ASSERT_TRUE(runner.WaitForEvent(ProgramName(), "ending"));
    ASSERT_TRUE(runner.Signal(probe, SIGTERM));
    ASSERT_TRUE(lumen::test::WaitFor("the signal to be taken", [&] {
        return !lumen::test::SignalWaits(runner.ProcessId(probe), SIGTERM);
    }));
    EXPECT_TRUE(runner.Running(probe));
    ASSERT_TRUE(runner.Signal(probe, SIGTERM));
    EXPECT_EQ(runner.Wait(probe), std::optional<int>(128 + SIGTERM));
}

}  // namespace
}  // namespace stop_during_start_test

// Programs that hang never keep the suite from ending, and none is left behind: a program blocked
// on a drive or a share that never answers is played by a program waiting at the test's gate
// (see gate.h), which the test never opens. The doorman gives each program it waits on a short
// grace, then ends it, with what it started; one still writing is given more time, up to a bound,
// and one that closes in order is never ended. The doorman times them on the host's clock, so
// the runs go on both of its clocks.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "doorman/departures.h"
#include "platform/win/config_home.h"
#include "tests/doorman/doorman_fixture.h"
#include "tests/doorman/standins/standin_program.h"
#include "tests/doorman/suite_run.h"
#include "tests/support/gate.h"
#include "tests/support/process_usage.h"
#include "tests/support/x_server.h"

namespace doorman_test {
namespace {

using Environment = std::map<std::string, std::string>;

Environment With(Environment environment, const std::pair<std::string, std::string>& entry) {
    environment.insert(entry);
    return environment;
}

bool DisplaySwitched() {
    return std::filesystem::exists(lumen::platform::RuntimeFolderHostPath() + "/display");
}

bool Has(const std::vector<std::string>& events, const std::string& event) {
    return std::find(events.begin(), events.end(), event) != events.end();
}

std::string Terminated(const std::string& commandLine) {
    return "terminate " + lumen::backend::TraceQuoted(commandLine);
}

// One stop to the doorman, which then ends with status 1, leaving nothing and the display the
// desktop's.
void StopOnce(SuiteRun& run, int doorman) {
    ASSERT_TRUE(run.Runner().Signal(doorman, SIGTERM));
    EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
    EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
    EXPECT_FALSE(DisplaySwitched());
}

// Headless on both clocks, and under the SDL backend on an X server as a kiosk starts one.
class HangingProgram : public HeadlessOrKiosk {};

// The menu hangs as it starts: one stop ends the suite, the menu ended once its grace ran out.
TEST_P(HangingProgram, OneStopEndsTheSuiteWhoseMenuHangs) {
    const std::string menu = StandIn("held_start") + " " + lumen::test::ProgramFolder() + "/Lobby";
    SuiteRun run(menu, SampleModules());
    lumen::test::Gate gate(run.Home().Path());
    const int doorman = run.StartDoorman(With(Env(), gate.Variable()));
    ASSERT_NE(doorman, 0);
    ASSERT_TRUE(gate.WaitUntilHeld());
    StopOnce(run, doorman);
    EXPECT_TRUE(Has(run.EventsOf("doorman"), Terminated(menu + " /LM")));
}

// An activity hangs as it leaves for the menu, its end reported: the menu comes back, and the
// activity is ended (at the bound: having said it leaves, it has the time a program tearing
// down has); the suite then ends with nothing left.
TEST_P(HangingProgram, AnActivityThatHangsAsItLeavesIsEnded) {
    const std::string activity = StandIn("standin_activity") + " hang-leaving";
    SuiteRun run(StandIn("standin_lobby"), {activity});
    lumen::test::Gate gate(run.Home().Path());
    const int doorman = run.StartDoorman(With(Env(), gate.Variable()));
    ASSERT_NE(doorman, 0);
    ASSERT_TRUE(gate.WaitUntilHeld());
    // The lobby comes back after it, reports the child's leave and the suite ends.
    EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
    EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
    EXPECT_TRUE(run.InOrder({{"doorman", Spawned(StandIn("standin_lobby") + " /LM /LP")},
                             {"doorman", Terminated(activity + " /LM")}}));
    EXPECT_FALSE(DisplaySwitched());
}

// The lobby hangs as it closes for a card, while the activity plays: it is ended, the activity
// plays on, and a stop then ends the suite.
TEST_P(HangingProgram, ALobbyThatHangsAsItClosesForACardIsEnded) {
    const std::string lobby = StandIn("standin_lobby") + " stuck";
    SuiteRun run(lobby, {StandIn("standin_activity") + " stay"});
    lumen::test::Gate gate(run.Home().Path());
    const int doorman = run.StartDoorman(With(Env(), gate.Variable()));
    ASSERT_NE(doorman, 0);
    const std::optional<int> closing = gate.WaitUntilHeld();
    ASSERT_TRUE(closing);
    ASSERT_TRUE(run.WaitForEvent("doorman", Terminated(lobby + " /LM")));
    EXPECT_TRUE(lumen::test::WaitFor("the closing lobby to go", [&] { return Gone(*closing); }));
    EXPECT_TRUE(run.EventsOf("standin_activity").size() > 0);
    EXPECT_FALSE(Has(run.EventsOf("standin_activity"), "exit 0"));
    StopOnce(run, doorman);
    EXPECT_TRUE(Has(run.EventsOf("standin_activity"), "closed")) << run.Runner().TraceText();
}

// A program that closes in order is never ended, however long it takes to go: it traces its exit,
// takes its window down and then does nothing the host could see for longer than the grace, as
// a program waiting for its threads, its display and its sound device to close. It leaves for
// the menu, or is closed by a stop; either way the lobby closed for it went by itself too.
TEST_P(HangingProgram, AProgramThatClosesInOrderIsNeverEnded) {
    struct Case {
        const char* what;
        const char* activity;  // the stand-in activity's arguments
        bool stop;             // a stop to the doorman closes it, else it leaves for the menu
    };
    const Case kCases[] = {{"it leaves for the menu", " slow-teardown", false},
                           {"a stop closes it", " stay slow-teardown", true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string activity = StandIn("standin_activity") + c.activity;
        SuiteRun run(StandIn("standin_lobby"), {activity});
        const int doorman = run.StartDoorman(Env());
        ASSERT_NE(doorman, 0);
        if (c.stop) {
            ASSERT_TRUE(run.WaitForEvent("doorman", Fronted(standin::kActivityTitle)));
            ASSERT_TRUE(run.Runner().Signal(doorman, SIGTERM));
        }
        // The doorman's wait for the program while it tears down costs next to nothing.
        const auto mark = [&] {
            return lumen::test::UsageMark{HostMs(),
                                          lumen::test::UsageOf(run.Runner().ProcessId(doorman))
                                              .value_or(lumen::test::ProcessUsage())};
        };
        ASSERT_TRUE(run.WaitForEvent("standin_activity", "exit 0"));
        const lumen::test::UsageMark tearingDown = mark();
        ASSERT_TRUE(run.WaitForEvent("standin_activity", "torn down"));
        EXPECT_LT(lumen::test::CoreShare(tearingDown, mark()), 0.05);
        EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
        EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
        EXPECT_TRUE(
            run.InOrder({{"standin_activity", "exit 0"}, {"standin_activity", "torn down"}}))
            << run.Runner().TraceText();
        for (const std::string& event : run.EventsOf("doorman"))
            EXPECT_NE(event.rfind("terminate ", 0), 0u) << run.Runner().TraceText();
        // Every lobby ended by itself: each start of one has its exit.
        const std::vector<std::string> lobby = run.EventsOf("standin_lobby");
        EXPECT_EQ(std::count_if(lobby.begin(), lobby.end(),
                                [](const std::string& e) { return e.rfind("start ", 0) == 0; }),
                  std::count(lobby.begin(), lobby.end(), "exit 0"))
            << run.Runner().TraceText();
        EXPECT_FALSE(DisplaySwitched());
    }
}

// A frozen program (stopped by a signal) is ended once its grace has run out, not at the bound
// that a program at work is given: one stop ends the suite well before that bound.
TEST_P(HangingProgram, AFrozenProgramIsEndedAfterItsGrace) {
    const std::string activity = StandIn("standin_activity") + " stay";
    SuiteRun run(StandIn("standin_lobby"), {activity});
    const int doorman = run.StartDoorman(Env());
    ASSERT_NE(doorman, 0);
    ASSERT_TRUE(run.WaitForEvent("doorman", Fronted(standin::kActivityTitle)));
    const std::optional<int> frozen = run.ProcessOf(doorman, "standin_activity");
    ASSERT_TRUE(frozen);
    ASSERT_EQ(::kill(*frozen, SIGSTOP), 0);
    const long long stoppedAt = HostMs();
    StopOnce(run, doorman);
    EXPECT_LT(HostMs() - stoppedAt, static_cast<long long>(doorman::kBusyDepartureBoundMs));
    EXPECT_TRUE(Has(run.EventsOf("doorman"), Terminated(activity + " /LM")));
}

INSTANTIATE_TEST_SUITE_P(Backends, HangingProgram,
                         ::testing::Values(kHeadless, kHeadlessOnItsVirtualClock, kKiosk),
                         SettingName);

// A card's program that is not of the suite and ignores the request to end (a script that traps
// it), with a program it started in turn: one stop ends both, and the suite.
TEST(HangingCard, AScriptThatIgnoresTheStopIsEndedWithWhatItStarted) {
    lumen::test::TempFolder cards;
    const std::string script = cards.File("card.sh");
    SuiteRun run(StandIn("standin_lobby"), {lumen::platform::HostToWindowsPath(script)});
    const std::string pids = run.Home().File("pids");
    cards.Write("card.sh", "#!/bin/sh\ntrap '' TERM INT HUP\nsleep 600 &\necho \"$$ $!\" > " +
                               pids + ".new\nmv " + pids + ".new " + pids + "\nwait\n");
    ASSERT_EQ(::chmod(script.c_str(), 0700), 0);
    const int doorman = run.StartDoorman({{"LUMEN_CLOCK", "real"}});
    ASSERT_NE(doorman, 0);
    ASSERT_TRUE(lumen::test::WaitFor("the card's script to start its program",
                                     [&] { return std::filesystem::exists(pids); }));
    int card = 0, started = 0;
    ASSERT_EQ(std::sscanf(TextOf(pids).c_str(), "%d %d", &card, &started), 2);
    StopOnce(run, doorman);
    EXPECT_TRUE(Has(run.EventsOf("doorman"),
                    Terminated(lumen::platform::HostToWindowsPath(script) + " /LM")));
    EXPECT_TRUE(lumen::test::WaitFor("the script and its program to go",
                                     [&] { return Gone(card) && Gone(started); }));
}

// A lobby still writing its settings when its grace runs out is given more time (said in the
// trace), and ends by itself with its file whole; one that writes on and on is ended at the bound.
TEST(BusyClosingLobby, IsGivenTimeToFinishWritingUpToABound) {
    for (const bool finishes : {true, false}) {
        SCOPED_TRACE(finishes ? "finishes" : "writes on and on");
        const std::string lobby = StandIn("standin_lobby") + " busy";
        SuiteRun run(lobby, {StandIn("standin_activity") + " stay"});
        const int doorman = run.StartDoorman({{"LUMEN_CLOCK", "real"}});
        ASSERT_NE(doorman, 0);
        ASSERT_TRUE(
            run.WaitForEvent("doorman", "busy " + lumen::backend::TraceQuoted(lobby + " /LM")));
        if (finishes) {
            run.Home().Write("written", "");
            ASSERT_TRUE(run.WaitForEvent("standin_lobby", "exit 0"));
            EXPECT_EQ(
                TextOf(run.Home().File("settings"))
                    .substr(std::max<size_t>(TextOf(run.Home().File("settings")).size(), 6) - 6),
                "whole\n");
            EXPECT_FALSE(Has(run.EventsOf("doorman"), Terminated(lobby + " /LM")));
        } else {
            EXPECT_TRUE(run.WaitForEvent("doorman", Terminated(lobby + " /LM")));
        }
        StopOnce(run, doorman);
    }
}

}  // namespace
}  // namespace doorman_test

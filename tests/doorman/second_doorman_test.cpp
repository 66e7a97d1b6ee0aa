// A second doorman in the same home, as a child double-clicking the icon starts one: it leaves
// the suite to the first, brings the first one's program to the front and ends.
#include <algorithm>
#include <map>

#include "tests/doorman/doorman_fixture.h"
#include "tests/doorman/standins/standin_program.h"
#include "tests/doorman/suite_run.h"
#include "tests/support/gate.h"
#include "tests/support/waiting.h"

namespace doorman_test {
namespace {

std::vector<std::string> Starting(const std::vector<std::string>& events, const std::string& head) {
    std::vector<std::string> out;
    for (const std::string& e : events)
        if (e.rfind(head, 0) == 0) out.push_back(e);
    return out;
}

// Started at the same moment, only one of the two runs the suite, whichever wins.
TEST(SecondDoorman, OfTwoStartedAtOnceOnlyOneRunsTheSuite) {
    const std::string lobby = StandIn("standin_lobby");
    const std::string activity = StandIn("standin_activity");
    // The lobby asks for the activity, which leaves the suite: the suite ends by itself, once
    // the lobby's start has passed the gate. Until then the winner's suite cannot end, so the
    // other doorman meets it running however late a loaded machine starts it.
    SuiteRun run(lobby + " 1 gated", {activity, activity + " leave"});
    lumen::test::Gate gate(run.Home().Path());
    const int first = run.StartDoorman({gate.Variable()});
    const int second = run.StartDoorman({gate.Variable()});
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    ASSERT_TRUE(gate.WaitUntilHeld());
    ASSERT_TRUE(lumen::test::WaitFor(
        "one of the doormen to end",
        [&] { return !run.Runner().Running(first) || !run.Runner().Running(second); },
        [&] { return run.Runner().TraceText(); }));
    ASSERT_TRUE(gate.Open());
    std::vector<int> codes;
    for (int doorman : {first, second})
        if (std::optional<int> code = run.Runner().Wait(doorman)) codes.push_back(*code);
    std::sort(codes.begin(), codes.end());
    // The one that ran the suite ended with it (1), the other at once (0).
    EXPECT_EQ(codes, (std::vector<int>{0, 1}));
    EXPECT_TRUE(run.WaitUntilNoneLeft(first));
    EXPECT_TRUE(run.WaitUntilNoneLeft(second));
    EXPECT_EQ(Starting(run.EventsOf("doorman"), "spawn"),
              (std::vector<std::string>{Spawned(lobby + " 1 gated /LM"),
                                        Spawned(activity + " leave /LM")}));
    EXPECT_EQ(Starting(run.EventsOf("standin_lobby"), "start").size(), 1u);
}

// Started while the suite runs, the second doorman brings the lobby back to the front through
// the first doorman, starts nothing and ends.
TEST(SecondDoorman, BringsTheRunningProgramToTheFrontAndEnds) {
    const std::string lobby = StandIn("standin_lobby");
    SuiteRun run(lobby + " stay", {});
    const std::string front = Fronted(standin::kLobbyTitle);
    const int first = run.StartDoorman();
    ASSERT_NE(first, 0);
    ASSERT_TRUE(run.WaitForEvent("doorman", front));
    const size_t fronts = Starting(run.EventsOf("doorman"), front).size();
    const int second = run.StartDoorman();
    ASSERT_NE(second, 0);
    EXPECT_EQ(run.Runner().Wait(second), std::optional<int>(0));
    EXPECT_TRUE(lumen::test::WaitFor(
        "the first doorman to bring the lobby forward again",
        [&] { return Starting(run.EventsOf("doorman"), front).size() > fronts; },
        [&] { return run.Runner().TraceText(); }));
    EXPECT_EQ(Starting(run.EventsOf("doorman"), "spawn"),
              (std::vector<std::string>{Spawned(lobby + " stay /LM")}));
    EXPECT_TRUE(run.Runner().Running(first));
    run.Runner().Kill(first);
}

// A desktop session names the user's runtime folder (XDG_RUNTIME_DIR) and an ssh or cron start
// does not, so the two doormen publish their windows in different folders; they share the home,
// its preferences and its registry all the same. The second one leaves the suite to the first
// and ends, whichever started first.
TEST(SecondDoorman, WithAnotherRuntimeFolderStillLeavesTheHomeToTheFirst) {
    for (const bool firstHasRuntimeDir : {true, false}) {
        SCOPED_TRACE(firstHasRuntimeDir ? "first with XDG_RUNTIME_DIR" : "first without");
        const std::string lobby = StandIn("standin_lobby");
        SuiteRun run(lobby + " stay", {});
        // An empty XDG_RUNTIME_DIR names no folder, as an unset one.
        const std::map<std::string, std::string> with = {
            {"XDG_RUNTIME_DIR", run.Home().UserRuntimeFolder()}};
        const std::map<std::string, std::string> without = {{"XDG_RUNTIME_DIR", ""}};
        const int first = run.StartDoorman(firstHasRuntimeDir ? with : without);
        ASSERT_NE(first, 0);
        ASSERT_TRUE(run.WaitForEvent("doorman", Spawned(lobby + " stay /LM")));
        // The lobby's own start is traced by it, after the doorman's spawn line.
        ASSERT_TRUE(lumen::test::WaitFor(
            "the first lobby to start",
            [&] { return !Starting(run.EventsOf("standin_lobby"), "start").empty(); },
            [&] { return run.Runner().TraceText(); }));
        const int second = run.StartDoorman(firstHasRuntimeDir ? without : with);
        ASSERT_NE(second, 0);
        EXPECT_EQ(run.Runner().Wait(second), std::optional<int>(0));
        EXPECT_EQ(Starting(run.EventsOf("doorman"), "spawn"),
                  (std::vector<std::string>{Spawned(lobby + " stay /LM")}));
        EXPECT_EQ(Starting(run.EventsOf("standin_lobby"), "start").size(), 1u);
        EXPECT_TRUE(run.Runner().Running(first));
        run.Runner().Kill(first);
    }
}

}  // namespace
}  // namespace doorman_test

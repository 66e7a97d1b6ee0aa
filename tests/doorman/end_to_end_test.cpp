// The doorman as a real program with real programs around it: stand-ins for the lobby and an
// activity that speak the doorman's protocol, all on the headless backend, checked on the trace.
#include <algorithm>
#include <chrono>
#include <thread>

#include "tests/doorman/doorman_fixture.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_home.h"

namespace doorman_test {
namespace {

using lumen::test::ProgramRunner;

int ExitsOf(const ProgramRunner& runner, const std::string& program) {
    int exits = 0;
    for (const std::string& event : runner.EventsOf(program))
        exits += event.rfind("exit ", 0) == 0;
    return exits;
}

// A program that ends sends its deactivation while its end notice may still wait in the
// doorman's queue; whichever the doorman takes first, the display ends restored, once or twice.
std::vector<std::string> WithRestoresCollapsed(std::vector<std::string> events) {
    auto twice = [](const std::string& a, const std::string& b) {
        return a == b && a == "display restore";
    };
    events.erase(std::unique(events.begin(), events.end(), twice), events.end());
    return events;
}

TEST(DoormanEndToEnd, HandsTheSuiteFromTheLobbyToAnActivityAndBack) {
    const std::string lobby = StandIn("standin_lobby");
    const std::string activity = StandIn("standin_activity");
    const std::string doormanHost = lumen::test::ProgramFolder() + "/doorman";
    const std::string start =
        "start " +
        lumen::backend::TraceQuoted(lumen::platform::HostToWindowsPath(doormanHost) + ".exe");
    const std::string closeLobby = "post 0x10 0 0 \"Pippin and Tasker Main Menu\"";
    struct Case {
        const char* what;
        std::string menu;  // the lobby asks for module 1 when its command line says "1"
        std::vector<std::string> doormanEvents;
        int lobbyRuns;
    } cases[] = {
        {"the activity ends: back to the lobby, which the child leaves",
         lobby,
         {start, "display 640x480", Spawned(lobby + " /LM"), "display 640x480",
          Spawned(activity + " /LM"), closeLobby, "display 640x480", Spawned(lobby + " /LM /LP"),
          "display 640x480", "display restore", "exit 1"},
         2},
        {"the child leaves the suite from the activity",
         lobby + " 1",
         {start, "display 640x480", Spawned(lobby + " 1 /LM"), "display 640x480",
          Spawned(activity + " leave /LM"), closeLobby, "display 640x480", "display restore",
          "exit 1"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lumen::test::TempHome home;
        SetRegistryText(kModulesKey, "Menu", c.menu);
        SetRegistryNumber(kModulesKey, "NumModules", 2);
        SetRegistryText(kModulesKey, "Module0", activity);
        SetRegistryText(kModulesKey, "Module1", activity + " leave");

        ProgramRunner runner(home.Path());
        int doorman = runner.Start(doormanHost, {});
        ASSERT_NE(doorman, 0);
        EXPECT_EQ(runner.Wait(doorman, 30000), std::optional<int>(1));
        // Every program of the suite ends by itself; the runner kills what has not after a while.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((ExitsOf(runner, "standin_lobby") < c.lobbyRuns ||
                ExitsOf(runner, "standin_activity") < 1) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));

        EXPECT_EQ(WithRestoresCollapsed(runner.EventsOf("doorman")), c.doormanEvents);
        std::vector<std::string> lobbyEnds;
        for (const std::string& event : runner.EventsOf("standin_lobby"))
            if (event == "closed" || event.rfind("exit", 0) == 0) lobbyEnds.push_back(event);
        std::vector<std::string> expectedLobbyEnds = {"closed", "exit 0"};
        if (c.lobbyRuns == 2) expectedLobbyEnds.push_back("exit 0");
        EXPECT_EQ(lobbyEnds, expectedLobbyEnds);
        EXPECT_EQ(ExitsOf(runner, "standin_activity"), 1);
        std::vector<std::string> activityEvents = runner.EventsOf("standin_activity");
        EXPECT_FALSE(activityEvents.empty() || activityEvents.back() != "exit 0");
    }
}

}  // namespace
}  // namespace doorman_test

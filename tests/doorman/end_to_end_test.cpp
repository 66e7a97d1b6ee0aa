// The doorman as a real program with real programs around it, all on the headless backend and
// checked on the trace: stand-ins for the lobby and an activity that speak the doorman's
// protocol, and the real Critter Kit between two starts of the lobby's stand-in.
#include <algorithm>
#include <filesystem>

#include "tests/doorman/doorman_fixture.h"
#include "tests/doorman/standins/standin_program.h"
#include "tests/doorman/suite_run.h"

namespace doorman_test {
namespace {

using lumen::test::ProgramFolder;

int ExitsOf(const SuiteRun& run, const std::string& program) {
    std::vector<std::string> events = run.EventsOf(program);
    return static_cast<int>(std::count_if(events.begin(), events.end(), [](const std::string& e) {
        return e.rfind("exit ", 0) == 0;
    }));
}

std::string DoormanStart() {
    return "start " +
           lumen::backend::TraceQuoted(
               lumen::platform::HostToWindowsPath(ProgramFolder() + "/doorman") + ".exe");
}

const std::string kLobbyTitle = standin::kLobbyTitle;
const std::string kCloseLobby = "post 0x10 0 0 " + lumen::backend::TraceQuoted(kLobbyTitle);

TEST(DoormanEndToEnd, HandsTheSuiteFromTheLobbyToAnActivityAndBack) {
    const std::string lobby = StandIn("standin_lobby");
    const std::string activity = StandIn("standin_activity");
    const std::string start = DoormanStart();
    const std::string lobbyFront = Fronted(kLobbyTitle);
    const std::string activityFront = Fronted(standin::kActivityTitle);
    struct Case {
        const char* what;
        std::string menu;  // the lobby asks for module 1 when its command line says "1"
        std::vector<std::string> doormanEvents;
        int lobbyRuns;
    } cases[] = {
        {"the activity ends: back to the lobby, which the child leaves",
         lobby,
         {start, "display 640x480", Spawned(lobby + " /LM"), "display 640x480", lobbyFront,
          Spawned(activity + " /LM"), kCloseLobby, "display 640x480", activityFront,
          Spawned(lobby + " /LM /LP"), "display 640x480", lobbyFront, "display restore", "exit 1"},
         2},
        {"the child leaves the suite from the activity",
         lobby + " 1",
         {start, "display 640x480", Spawned(lobby + " 1 /LM"), "display 640x480", lobbyFront,
          Spawned(activity + " leave /LM"), kCloseLobby, "display 640x480", activityFront,
          "display restore", "exit 1"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SuiteRun run(c.menu, {activity, activity + " leave"});
        int doorman = run.StartDoorman();
        ASSERT_NE(doorman, 0);
        EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
        // Every program of the suite ends by itself.
        EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));

        EXPECT_EQ(Settled(run.EventsOf("doorman")), c.doormanEvents);
        std::vector<std::string> lobbyEnds;
        for (const std::string& event : run.EventsOf("standin_lobby"))
            if (event == "closed" || event.rfind("exit", 0) == 0) lobbyEnds.push_back(event);
        std::vector<std::string> expectedLobbyEnds = {"closed", "exit 0"};
        if (c.lobbyRuns == 2) expectedLobbyEnds.push_back("exit 0");
        EXPECT_EQ(lobbyEnds, expectedLobbyEnds);
        EXPECT_EQ(ExitsOf(run, "standin_activity"), 1);
        std::vector<std::string> activityEvents = run.EventsOf("standin_activity");
        EXPECT_FALSE(activityEvents.empty() || activityEvents.back() != "exit 0");
    }
}

// The real activity program between two starts of the lobby's stand-in: it reports its
// activation, and its Exit reports its end twice, (1, 0) and then (1, 1) from its shutdown.
TEST(DoormanEndToEnd, RunsTheRealCritterKitBetweenTwoStartsOfTheLobby) {
    const std::string lobby = StandIn("standin_lobby");
    const std::string critter =
        lumen::platform::HostToWindowsPath(ProgramFolder() + "/Critter") + ".exe";
    const std::string critterTitle = "Pippin and Tasker Nursery Critter Kit";
    const std::string toDoorman = " " + lumen::backend::TraceQuoted("Pippin and Tasker Nursery");
    ASSERT_TRUE(std::filesystem::exists(ProgramFolder() + "/Critter"))
        << "the Critter program is built beside the doorman";
    SuiteRun run(lobby, {critter});
    // The child presses Ctrl+X every second until the program ends: the scene's entry drops the
    // keys pressed while it runs, however long a loaded machine makes it, and the first key that
    // comes after it ends the program. The first second gives the lobby closed for Critter time to
    // send its end notice first, as a child's hand would.
    std::string script;
    for (int second = 0; second < lumen::test::WaitLimitMs() / 1000; ++second)
        script += "wait 1000\nkey X +ctrl\n";
    run.Home().Write("critter.script", script);
    int doorman = run.StartDoorman({{"LUMEN_SCRIPT_Critter", run.Home().File("critter.script")}});
    ASSERT_NE(doorman, 0);
    EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
    EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));

    EXPECT_EQ(Settled(run.EventsOf("doorman")),
              (std::vector<std::string>{
                  DoormanStart(), "display 640x480", Spawned(lobby + " /LM"), "display 640x480",
                  Fronted(kLobbyTitle), Spawned(critter + " /LM"), kCloseLobby, "display 640x480",
                  Fronted(critterTitle), Spawned(lobby + " /LM /LP"), "display 640x480",
                  Fronted(kLobbyTitle), "display restore", "exit 1"}));
    // Each program's own steps, and the doorman's answers to what a program sent it (a send is
    // traced before it leaves and answered before the sender goes on; a post or a start is
    // traced when done, so its line may come after the answer's).
    const std::string lobbyStart = "start " + lumen::backend::TraceQuoted(lobby + " /LM");
    const std::string lobbyRestart = "start " + lumen::backend::TraceQuoted(lobby + " /LM /LP");
    EXPECT_TRUE(run.InOrder({
        {"standin_lobby", lobbyStart},
        {"standin_lobby", "send 0x8101 1 0" + toDoorman},
        {"doorman", "display 640x480"},
        {"doorman", Fronted(kLobbyTitle)},
        {"standin_lobby", "post 0x8100 0 0" + toDoorman},
        {"standin_lobby", "closed"},
        {"standin_lobby", "post 0x8103 0 0" + toDoorman},
        {"standin_lobby", "exit 0"},
    }));
    EXPECT_TRUE(run.InOrder({
        {"Critter", "start " + lumen::backend::TraceQuoted(critter + " /LM")},
        {"Critter", "send 0x8101 1 0" + toDoorman},
        {"doorman", "display 640x480"},
        {"doorman", Fronted(critterTitle)},
        {"Critter", "post 0x8103 1 0" + toDoorman},
        {"Critter", "send 0x8102 1 0" + toDoorman},
        {"Critter", "exit 0"},
    }));
    EXPECT_TRUE(run.InOrder({
        {"standin_lobby", lobbyRestart},
        {"standin_lobby", "send 0x8101 1 0" + toDoorman},
        {"doorman", "display 640x480"},
        {"doorman", Fronted(kLobbyTitle)},
        {"standin_lobby", "post 0x8103 0 0" + toDoorman},
        {"standin_lobby", "exit 0"},
    }));
    // Started by the doorman, Critter never switched the display itself.
    for (const std::string& event : run.EventsOf("Critter"))
        EXPECT_NE(event.rfind("display", 0), 0u) << event;
    // Its shutdown reports the end a second time, (1, 1), unless the suite had already ended;
    // that report did not end the suite early: the restarted lobby reported its own end above.
    std::vector<std::string> critterEvents = run.EventsOf("Critter");
    EXPECT_LE(std::count(critterEvents.begin(), critterEvents.end(), "post 0x8103 1 1" + toDoorman),
              1);
    EXPECT_EQ(ExitsOf(run, "standin_lobby"), 2);
}

}  // namespace
}  // namespace doorman_test

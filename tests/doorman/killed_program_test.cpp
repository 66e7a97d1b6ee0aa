// A program of the suite that ends without its end notice (killed, crashed, or ended by the system
// for want of memory): the doorman waits on the processes it started, so it learns of the end as
// it happens and does what the notice would have made it do. Nothing activates the doorman's
// window in these runs, as nothing would on a desktop.
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>

#include "platform/win/windows_path.h"
#include "tests/doorman/doorman_fixture.h"
#include "tests/doorman/standins/standin_program.h"
#include "tests/doorman/suite_run.h"
#include "tests/support/gate.h"

namespace doorman_test {
namespace {

struct Ending {
    const char* how;
    int signal;
};
// Killed (or ended by the system for want of memory), and aborted from inside.
constexpr Ending kEndings[] = {{"killed", SIGKILL}, {"aborted", SIGABRT}};

// The process of the program whose window has this title, as the suite sees it.
int ProcessOf(const std::string& title) {
    HWND window = FindWindow(nullptr, title.c_str());
    DWORD processId = 0;
    if (window) GetWindowThreadProcessId(window, &processId);
    return static_cast<int>(processId);
}

// The doorman's events from the first one after the first `skip`.
std::vector<std::string> DoormanEventsAfter(const SuiteRun& run, size_t skip) {
    std::vector<std::string> events = run.EventsOf("doorman");
    events.erase(events.begin(), events.begin() + static_cast<long>(std::min(skip, events.size())));
    return events;
}

TEST(DoormanSilentEnd, AProgramThatDiesLeavesNoChildAtTheBlackWindow) {
    const std::string lobby = StandIn("standin_lobby");
    const std::string activity = StandIn("standin_activity");
    struct Case {
        const char* what;
        std::string menu;
        std::string victim;  // the title of the program that dies
        std::vector<std::string> doormanEventsAfterwards;
        int lobbyEnds;  // the lobby's stand-in's own ends, each "exit 0"
    } cases[] = {
        {"the lobby: the suite ends",
         lobby + " stay",
         standin::kLobbyTitle,
         {"display restore", "exit 1"},
         0},
        {"an activity: the lobby comes back, and the child leaves from there",
         lobby,
         standin::kActivityTitle,
         {Spawned(lobby + " /LM /LP"), "display 640x480", Fronted(standin::kLobbyTitle),
          "display restore", "exit 1"},
         2},
    };
    for (const Ending& ending : kEndings) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + ending.how);
            SuiteRun run(c.menu, {activity + " stay"});
            int doorman = run.StartDoorman();
            ASSERT_NE(doorman, 0);
            // The victim is the running program once the doorman brought it to the front, and
            // the lobby closed for an activity has ended (its own end notice is counted by then).
            ASSERT_TRUE(run.WaitForEvent("doorman", Fronted(c.victim)));
            if (c.lobbyEnds) {
                ASSERT_TRUE(run.WaitForEvent("standin_lobby", "exit 0"));
            }
            const int victim = ProcessOf(c.victim);
            ASSERT_NE(victim, 0);
            size_t before = run.EventsOf("doorman").size();
            ASSERT_TRUE(run.Runner().KillStartedBy(victim, ending.signal));

            EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
            EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
            EXPECT_EQ(Settled(DoormanEventsAfter(run, before)), c.doormanEventsAfterwards);
            std::vector<std::string> lobbyEvents = run.EventsOf("standin_lobby");
            EXPECT_EQ(std::count(lobbyEvents.begin(), lobbyEvents.end(), "exit 0"), c.lobbyEnds);
        }
    }
}

// The children of the process that run the named program, zombies (not yet collected) included.
int ChildrenNamed(int parent, const std::string& name) {
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string process = entry.path().filename().string();
        if (process.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = TextOf(entry.path().string() + "/stat");
        const size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream fields(stat.substr(close + 1));
        std::string state;
        int ppid = 0;
        if (fields >> state >> ppid && ppid == parent &&
            stat.substr(open + 1, close - open - 1) == name)
            ++count;
    }
    return count;
}

// The doorman's trace line of a start of the lobby that waits for the closing one to go.
std::string MenuStartWaits(const std::string& menu) {
    return "wait " + lumen::backend::TraceQuoted(menu + " /LM /LP");
}

// The doorman's trace line of a closing lobby that it ended: its start waited too long for it.
std::string ClosingMenuEnded(const std::string& menu) {
    return "terminate " + lumen::backend::TraceQuoted(menu + " /LM");
}

// An activity that ends at once (a crash at its start, a missing library, a program replaced by
// one that only exits) while the lobby it was started from is still closing. The lobby comes
// back once the closing one has gone (a new one started before would meet it by the
// single-instance rule and end, and the suite with it), or, when the closing one hangs, once the
// doorman has ended it after a few seconds; the closed lobby's end notice is its own and neither
// ends the suite nor starts anything. The child then picks another module in the lobby that came
// back and leaves the suite from there.
TEST(DoormanQuickEnd, TheClosedLobbysLateNoticeIsNeverTheNextLobbys) {
    const std::string lobby = StandIn("standin_lobby");
    const std::string activity = StandIn("standin_activity");
    const std::string lobbyFront = Fronted(standin::kLobbyTitle);
    const std::string activityFront = Fronted(standin::kActivityTitle);
    const std::string closeLobby =
        "post 0x10 0 0 " + lumen::backend::TraceQuoted(standin::kLobbyTitle);
    enum class Closing { AtOnce, HeldUntilCollected, Hangs };
    struct Case {
        const char* what;
        std::string menu;
        std::string first;                       // module 0
        std::vector<std::string> activityShown;  // what the first activity's activation brings
        Closing closing;
    } cases[] = {
        // The lobby is held closing (at the gate) until the doorman has collected the activity.
        {"the activity ends at once while the lobby is still closing",
         lobby + " slow again",
         StandIn("standin_quiet"),
         {},
         Closing::HeldUntilCollected},
        // The gate is never opened: the closing lobby hangs.
        {"the activity ends at once while the lobby hangs closing",
         lobby + " stuck again",
         StandIn("standin_quiet"),
         {},
         Closing::Hangs},
        // The lobby's notice is posted before its window goes, and the activity ends without a
        // word once that window has gone: its end is seen after the notice.
        {"the notice comes first, then the activity dies",
         lobby + " again",
         activity + " die",
         {"display 640x480", activityFront},
         Closing::AtOnce},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SuiteRun run(c.menu, {c.first, activity + " leave"});
        lumen::test::Gate gate(run.Home().Path());
        const int doorman = run.StartDoorman({gate.Variable()});
        ASSERT_NE(doorman, 0);
        if (c.closing != Closing::AtOnce) {
            ASSERT_TRUE(gate.WaitUntilHeld());
            ASSERT_TRUE(run.WaitForEvent("doorman", Spawned(c.first + " /LM")));
            const int pid = run.Runner().ProcessId(doorman);
            ASSERT_TRUE(lumen::test::WaitFor("the doorman to collect the activity", [&] {
                return ChildrenNamed(pid, "standin_quiet") == 0;
            }));
            // The lobby's start waits for the closing lobby, which is let go only then.
            ASSERT_TRUE(run.WaitForEvent("doorman", MenuStartWaits(c.menu)));
            if (c.closing == Closing::HeldUntilCollected) {
                ASSERT_TRUE(gate.Open());
            }
        }
        EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
        EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
        std::vector<std::string> expected = {
            DoormanStart(),    "display 640x480", Spawned(c.menu + " /LM"),
            "display 640x480", lobbyFront,        Spawned(c.first + " /LM"),
            closeLobby};
        expected.insert(expected.end(), c.activityShown.begin(), c.activityShown.end());
        if (c.closing != Closing::AtOnce) expected.push_back(MenuStartWaits(c.menu));
        // The hanging lobby's grace runs from its close: whether its end comes before or after
        // the start begins to wait depends on the machine's pace.
        std::vector<std::string> events = Settled(run.EventsOf("doorman"));
        const auto ended = std::find(events.begin(), events.end(), ClosingMenuEnded(c.menu));
        EXPECT_EQ(ended != events.end(), c.closing == Closing::Hangs) << run.Runner().TraceText();
        if (ended != events.end()) events.erase(ended);
        for (const std::string& e :
             {Spawned(c.menu + " /LM /LP"), std::string("display 640x480"), lobbyFront,
              Spawned(activity + " leave /LM"), closeLobby, std::string("display 640x480"),
              activityFront, std::string("display restore"), std::string("exit 1")})
            expected.push_back(e);
        EXPECT_EQ(events, expected) << run.Runner().TraceText();
    }
}

// The time of the program's first event in its run number `run` (0 the first), or nothing.
std::optional<long long> EventTime(SuiteRun& suite, const std::string& program, size_t run,
                                   const std::string& event) {
    size_t starts = 0;
    for (const lumen::test::TraceLine& line : suite.Runner().Trace()) {
        if (line.program != program) continue;
        if (line.event.rfind("start ", 0) == 0) ++starts;
        if (starts == run + 1 && line.event == event) return line.ms;
    }
    return std::nullopt;
}

struct Backend {
    const char* name;
    std::map<std::string, std::string> environment;
};

void PrintTo(const Backend& backend, std::ostream* out) {
    *out << backend.name;
}

class ARealProgramDies : public ::testing::TestWithParam<Backend> {};

// The sample installation's suite with the real lobby and Critter Kit. Critter Kit dies while the
// child plays: the lobby comes back at once, without its opening, and the child leaves the suite
// from there. The lobby dies: the suite ends with the display restored. Nothing is left running.
TEST_P(ARealProgramDies, AndTheSuiteGoesOnOrEndsAtOnce) {
    const std::string lobby = SampleProgram("Lobby");
    const std::string critter = SampleProgram("Critter");
    const std::string critterTitle = "Pippin and Tasker Nursery Critter Kit";
    struct Case {
        const char* what;
        bool activity;  // Critter Kit dies, else the lobby
    } cases[] = {{"Critter Kit", true}, {"the lobby", false}};
    for (const Ending& ending : kEndings) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + ending.how);
            SuiteRun run(lobby, SampleModules());
            const int doorman = c.activity ? StartSuiteAtActivity(run, "Critter", LobbyExitLater(),
                                                                  "", GetParam().environment)
                                           : run.StartDoorman(GetParam().environment);
            ASSERT_NE(doorman, 0);
            const std::string title = c.activity ? critterTitle : kRealLobbyTitle;
            ASSERT_TRUE(run.WaitForEvent("doorman", Fronted(title)));
            // The lobby closed for Critter Kit is gone.
            if (c.activity) {
                ASSERT_TRUE(run.WaitForEvent("Lobby", "exit 0"));
            }
            const int victim = ProcessOf(title);
            ASSERT_NE(victim, 0);
            const long long diedAt = HostMs();
            ASSERT_TRUE(run.Runner().KillStartedBy(victim, ending.signal));

            EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
            EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
            const std::vector<std::string> doormanEvents = Settled(run.EventsOf("doorman"));
            if (c.activity) {
                EXPECT_EQ(doormanEvents, ToActivityAndBack(lobby, critter, critterTitle));
                const std::vector<std::vector<std::string>> lobbyRuns = Runs(run.EventsOf("Lobby"));
                ASSERT_EQ(lobbyRuns.size(), 2u) << run.Runner().TraceText();
                const std::optional<long long> respawned =
                    EventTime(run, "doorman", 0, Spawned(lobby + " /LM /LP"));
                const std::optional<long long> menu = EventTime(run, "Lobby", 1, "scene 1");
                ASSERT_TRUE(respawned && menu) << run.Runner().TraceText();
                std::printf(
                    "%s, Critter Kit %s: the doorman started the lobby after %lld ms, "
                    "the menu was back after %lld ms\n",
                    GetParam().name, ending.how, *respawned - diedAt, *menu - diedAt);
            } else {
                EXPECT_EQ(
                    doormanEvents,
                    (std::vector<std::string>{
                        DoormanStart(), "display 640x480", Spawned(lobby + " /LM"),
                        "display 640x480", Fronted(kRealLobbyTitle), "display restore", "exit 1"}));
                EXPECT_EQ(Runs(run.EventsOf("Lobby")).size(), 1u);
                const std::optional<long long> restored =
                    EventTime(run, "doorman", 0, "display restore");
                ASSERT_TRUE(restored) << run.Runner().TraceText();
                std::printf("%s, the lobby %s: the display was restored after %lld ms\n",
                            GetParam().name, ending.how, *restored - diedAt);
            }
        }
    }
}

// A card whose program only exits (damaged, replaced, failing at its start): the menu that
// started it is still closing when its end is seen, and comes back all the same, every time,
// whatever the order of those ends; the child leaves the suite from there.
TEST_P(ARealProgramDies, ACardWhoseProgramOnlyExitsBringsTheMenuBack) {
    lumen::test::TempFolder programs;  // the card's archive, and a program that only exits
    std::filesystem::copy_file(lumen::test::ProgramFolder() + "/Critter1.res",
                               programs.File("quick1.res"));
    programs.Write("quick", "#!/bin/sh\nexit 0\n");
    ASSERT_EQ(::chmod(programs.File("quick").c_str(), 0755), 0);
    const std::string quick = lumen::platform::HostToWindowsPath(programs.File("quick")) + ".exe";
    const std::string lobby = SampleProgram("Lobby");
    std::vector<std::string> modules = SampleModules();
    modules[0] = quick;  // the card of Critter Kit
    SuiteRun run(lobby, modules);
    const int doorman =
        StartSuiteAtActivity(run, "Critter", LobbyExitLater(), "", GetParam().environment);
    ASSERT_NE(doorman, 0);
    EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
    EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
    EXPECT_TRUE(run.InOrder({{"doorman", Spawned(quick + " /LM")},
                             {"doorman", Spawned(lobby + " /LM /LP")},
                             {"doorman", Fronted(kRealLobbyTitle)},
                             {"doorman", "exit 1"}}));
    const std::vector<std::vector<std::string>> lobbyRuns = Runs(run.EventsOf("Lobby"));
    ASSERT_EQ(lobbyRuns.size(), 2u) << run.Runner().TraceText();
    EXPECT_NE(std::find(lobbyRuns[1].begin(), lobbyRuns[1].end(), "scene 1"), lobbyRuns[1].end())
        << run.Runner().TraceText();
}

INSTANTIATE_TEST_SUITE_P(BothBackends, ARealProgramDies,
                         ::testing::Values(Backend{"headless", {}},
                                           Backend{"sdl",
                                                   {{"LUMEN_BACKEND", "sdl"},
                                                    {"SDL_VIDEODRIVER", "offscreen"},
                                                    {"SDL_AUDIODRIVER", "dummy"}}}),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace doorman_test

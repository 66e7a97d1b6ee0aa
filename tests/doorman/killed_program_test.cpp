// A program that ends without its end notice (killed, or crashed): the doorman counts its end
// when its own window comes to the front, or when a deactivation finds it in front, and does
// what the notice would have made it do. Programs that behave see no change.
#include <algorithm>

#include "tests/doorman/doorman_fixture.h"
#include "tests/doorman/standins/standin_program.h"
#include "tests/doorman/suite_run.h"

namespace doorman_test {
namespace {

enum class Running { Lobby, Activity };
enum class Trigger { Activation, DeactivationInFront, DeactivationBehind };

TEST(DoormanSilentEnd, IsCountedAsTheProgramsNoticeWouldHaveCountedIt) {
    struct Case {
        const char* what;
        Running running;
        bool silent;         // the program has ended without a word
        bool noticeWaiting;  // its end notice (who, 0) is already in the queue
        // Before it ended, the closed lobby's late notice was still waiting when the lobby's
        // deactivation came.
        bool lobbysNoticeLate;
        Trigger trigger;
        bool ends;
        bool restartsLobby;
    } cases[] = {
        {"lobby gone, the doorman activated", Running::Lobby, true, false, false,
         Trigger::Activation, true, false},
        {"lobby gone, a deactivation with the doorman in front", Running::Lobby, true, false, false,
         Trigger::DeactivationInFront, true, false},
        {"activity gone, the doorman activated", Running::Activity, true, false, false,
         Trigger::Activation, false, true},
        {"activity gone, a deactivation with the doorman in front", Running::Activity, true, false,
         false, Trigger::DeactivationInFront, false, true},
        {"activity gone with its notice waiting: the notice alone counts", Running::Activity, true,
         true, false, Trigger::Activation, false, true},
        {"lobby running, the doorman activated", Running::Lobby, false, false, false,
         Trigger::Activation, false, false},
        {"activity running, a deactivation with the doorman in front", Running::Activity, false,
         false, false, Trigger::DeactivationInFront, false, false},
        {"activity gone, a deactivation with another window in front", Running::Activity, true,
         false, false, Trigger::DeactivationBehind, false, false},
        {"activity gone after the closed lobby's notice waited through its deactivation",
         Running::Activity, true, false, true, Trigger::Activation, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DoormanRig rig;
        rig.InstallSuite();
        if (c.running == Running::Lobby && c.silent)
            SetRegistryText(kModulesKey, "Menu", rig.Silent());
        if (c.running == Running::Activity && c.silent)
            SetRegistryText(kModulesKey, "Module0", rig.Silent());
        HWND window = rig.MakeDoorman();
        // Shown as the program shows it: its first activation starts the lobby.
        ShowWindow(window, SW_SHOWNORMAL);
        rig.Pump();
        if (c.running == Running::Activity) rig.Send(WM_DOORMAN_START_MODULE, 0);
        if (c.lobbysNoticeLate) {
            rig.Post(WM_DOORMAN_PROGRAM_ENDED, 0, 0);
            rig.Send(WM_DOORMAN_APP_DEACTIVATED, 1);
        }
        doorman::DoormanState* state = doorman::StateOf(window);
        ASSERT_NE(state, nullptr);
        if (c.silent) {
            HANDLE process = c.running == Running::Lobby ? state->menuProcess.hProcess
                                                         : state->activityProcess.hProcess;
            ASSERT_EQ(WaitForSingleObject(process, DWORD(lumen::test::WaitLimitMs())),
                      WAIT_OBJECT_0);
        }
        if (c.noticeWaiting) rig.Post(WM_DOORMAN_PROGRAM_ENDED, c.running == Running::Activity);
        HWND other = nullptr;
        if (c.trigger == Trigger::DeactivationBehind) {
            other = CreateWindowEx(0, lumen::test::RecorderClass(), "Other", WS_POPUP | WS_VISIBLE,
                                   0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
            SetForegroundWindow(other);
        }
        size_t before = rig.m_windowing.TraceEvents().size();

        if (c.trigger == Trigger::Activation)
            rig.Send(WM_ACTIVATEAPP, TRUE);
        else
            rig.Send(WM_DOORMAN_APP_DEACTIVATED, 1);
        std::vector<std::string> after = rig.m_windowing.TraceEvents();
        after.erase(after.begin(), after.begin() + static_cast<long>(before));
        std::vector<std::string> expected;
        if (c.ends) {
            expected = {"display restore"};
            // The deactivation itself restores the display first: no handover is under way.
            if (c.trigger == Trigger::DeactivationInFront) expected.push_back("display restore");
        }
        if (c.restartsLobby) expected = {Spawned(rig.Lobby() + " /LM /LP")};
        EXPECT_EQ(after, expected);
        EXPECT_EQ(rig.Ended(), c.ends);
        if (other) DestroyWindow(other);
    }
}

// Real processes: the stand-in is killed while it runs; the system then hands the front to the
// window beneath it, the doorman's.
TEST(DoormanSilentEnd, AKilledProgramLeavesNoChildAtTheBlackWindow) {
    const std::string lobby = StandIn("standin_lobby");
    const std::string activity = StandIn("standin_activity");
    struct Case {
        const char* what;
        std::string menu;
        std::string victim;  // the title of the program that is killed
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SuiteRun run(c.menu, {activity + " stay"});
        int doorman = run.StartDoorman();
        ASSERT_NE(doorman, 0);
        // The victim is the running program once the doorman brought it to the front, and the
        // lobby closed for an activity has ended (its own end notice is counted by then).
        ASSERT_TRUE(run.WaitForEvent("doorman", Fronted(c.victim)));
        if (c.lobbyEnds) {
            ASSERT_TRUE(run.WaitForEvent("standin_lobby", "exit 0"));
        }
        HWND victim = FindWindow(nullptr, c.victim.c_str());
        ASSERT_NE(victim, nullptr);
        DWORD processId = 0;
        GetWindowThreadProcessId(victim, &processId);
        size_t before = run.EventsOf("doorman").size();
        ASSERT_TRUE(run.Runner().KillStartedBy(static_cast<int>(processId)));
        HWND doormanWindow = FindWindow(kDoormanClass, nullptr);
        ASSERT_NE(doormanWindow, nullptr);
        EXPECT_TRUE(SetForegroundWindow(doormanWindow));

        EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
        EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
        std::vector<std::string> events = run.EventsOf("doorman");
        events.erase(events.begin(), events.begin() + static_cast<long>(before));
        EXPECT_EQ(Settled(events), c.doormanEventsAfterwards);
        std::vector<std::string> lobbyEvents = run.EventsOf("standin_lobby");
        EXPECT_EQ(std::count(lobbyEvents.begin(), lobbyEvents.end(), "exit 0"), c.lobbyEnds);
    }
}

}  // namespace
}  // namespace doorman_test

// The doorman's handover between the lobby and the activities: which program it starts with
// which switches, when it ends the suite, and what its own activation does.
#include <sys/stat.h>
#include <unistd.h>

#include "tests/doorman/doorman_fixture.h"
#include "tests/doorman/standins/standin_program.h"
#include "tests/support/temp_home.h"
#include "tests/support/waiting.h"

namespace doorman_test {
namespace {

using Handover = DoormanTest;

TEST_F(Handover, TheFirstActivationSwitchesTheDisplayAndStartsTheLobbyOnce) {
    InstallSuite();
    HWND window = MakeDoorman();
    // Shown as DoormanMain shows it: the backend gives the program the focus.
    ShowWindow(window, SW_SHOWNORMAL);
    Pump();
    EXPECT_EQ(Displays(), std::vector<std::string>{"display 640x480"});
    EXPECT_EQ(Spawns(), std::vector<std::string>{Spawned(Lobby() + " /LM")});
    // Its frame lies beyond the switched screen.
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}),
              (std::vector<LONG>{-11, -11, 647, 487}));

    // Later activations bring the running program to the front; they neither switch nor start.
    Send(WM_ACTIVATEAPP, FALSE);
    Send(WM_ACTIVATEAPP, TRUE);
    EXPECT_EQ(Displays(), std::vector<std::string>{"display 640x480"});
    EXPECT_EQ(Spawns().size(), 1u);
}

TEST_F(Handover, TheLobbySkipsItsOpeningOnEveryStartButTheFirstSuccessfulOne) {
    lumen::test::TempFolder folder;
    std::string lobby = lumen::platform::HostToWindowsPath(folder.Path()) + "\\Lobby.exe";
    InstallSuite();
    SetRegistryText(kModulesKey, "Menu", lobby);
    MakeDoorman();

    Send(WM_ACTIVATEAPP, TRUE);  // the lobby is not there yet: nothing starts
    EXPECT_TRUE(Spawns().empty());
    ASSERT_EQ(::symlink(DOORMAN_STANDIN_FOLDER "/standin_quiet", folder.File("Lobby").c_str()), 0);
    Send(WM_ACTIVATEAPP, TRUE);
    Send(WM_DOORMAN_START_MODULE, 0);
    Send(WM_DOORMAN_PROGRAM_ENDED, 1, 0);
    Send(WM_DOORMAN_START_MODULE, 2);
    Send(WM_DOORMAN_PROGRAM_ENDED, 1, 0);
    EXPECT_EQ(Spawns(), (std::vector<std::string>{
                            Spawned(lobby + " /LM"),
                            Spawned(Module(0) + " /LM"),
                            Spawned(lobby + " /LM /LP"),
                            Spawned(Module(2) + " /LM"),
                            Spawned(lobby + " /LM /LP"),
                        }));
    EXPECT_FALSE(Ended());
}

TEST_F(Handover, OnlyAModuleTheListNamesIsStarted) {
    InstallSuite();
    MakeDoorman();
    Send(WM_ACTIVATEAPP, TRUE);
    // Module 1 names no program, 3 is past the list, the last is no number the list could hold.
    for (WPARAM module : {WPARAM(1), WPARAM(3), WPARAM(-1), WPARAM(2)})
        Send(WM_DOORMAN_START_MODULE, module);
    EXPECT_EQ(Spawns(),
              (std::vector<std::string>{Spawned(Lobby() + " /LM"), Spawned(Module(2) + " /LM")}));
}

TEST_F(Handover, AModuleThatCannotStartLeavesTheLobbyRunning) {
    InstallSuite();
    SetRegistryText(kModulesKey, "Module0", "C:\\nowhere\\Critter.exe /x");
    MakeDoorman();
    Send(WM_ACTIVATEAPP, TRUE);
    Send(WM_DOORMAN_START_MODULE, 0);
    EXPECT_EQ(Spawns(), std::vector<std::string>{Spawned(Lobby() + " /LM")});
    // The lobby is still the running program: its end notice ends the suite.
    Send(WM_DOORMAN_PROGRAM_ENDED, 0, 0);
    EXPECT_TRUE(Ended());
}

// Which end notices end the suite, restart the lobby, or change nothing, from the lobby or an
// activity running.
TEST(DoormanEndNotices, EndTheSuiteRestartTheLobbyOrChangeNothing) {
    struct Case {
        bool activityRunning;
        WPARAM who;
        LPARAM leave;
        bool ends;
        bool restartsLobby;
    } cases[] = {
        {false, 0, 0, true, false},  // the lobby quits
        {false, 0, 1, true, false},  // the lobby leaves the suite
        {false, 1, 1, true, false},
        {true, 1, 0, false, true},  // the activity ends: back to the lobby
        {true, 1, 1, true, false},  // the activity leaves the suite
        {true, 0, 1, true, false},
        {true, 0, 0, false, false},  // the closed lobby's late notice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "activity " << c.activityRunning << ", notice ("
                                          << c.who << ", " << c.leave << ")");
        DoormanRig rig;
        rig.InstallSuite();
        rig.MakeDoorman();
        rig.Send(WM_ACTIVATEAPP, TRUE);
        if (c.activityRunning) rig.Send(WM_DOORMAN_START_MODULE, 0);
        size_t before = rig.m_windowing.TraceEvents().size();

        rig.Post(WM_DOORMAN_PROGRAM_ENDED, c.who, c.leave);
        rig.Pump();
        std::vector<std::string> after = rig.m_windowing.TraceEvents();
        after.erase(after.begin(), after.begin() + static_cast<long>(before));
        std::vector<std::string> expected;
        if (c.ends) expected = {"display restore"};
        if (c.restartsLobby) expected = {Spawned(rig.Lobby() + " /LM /LP")};
        EXPECT_EQ(after, expected);
        EXPECT_EQ(rig.Ended(), c.ends);
    }
}

TEST_F(Handover, AnActivityThatReportsItsEndTwiceRestartsTheLobbyOnce) {
    InstallSuite();
    MakeDoorman();
    Send(WM_ACTIVATEAPP, TRUE);
    Send(WM_DOORMAN_START_MODULE, 2);
    Post(WM_DOORMAN_PROGRAM_ENDED, 1, 0);
    Post(WM_DOORMAN_PROGRAM_ENDED, 1, 1);
    Pump();
    EXPECT_EQ(Spawns(),
              (std::vector<std::string>{Spawned(Lobby() + " /LM"), Spawned(Module(2) + " /LM"),
                                        Spawned(Lobby() + " /LM /LP")}));
    EXPECT_FALSE(Ended());
}

// End notices of an activity and of the closed lobby, waiting together or arriving late. Only
// a copy from the same kind of program is dropped as a second report, and an activity's
// shutdown report that comes after its Exit's notice was counted is that same end again, until
// the activity has gone and the next program is active.
TEST(DoormanEndNotices, EachProgramsEndCountsOnceWhateverTheirOrder) {
    struct Step {
        enum { Post, Dispatch, LobbyActivated } kind;
        WPARAM who = 0;
        LPARAM leave = 0;
    };
    const Step dispatch{Step::Dispatch};
    const Step lobbyActivated{Step::LobbyActivated};
    struct Case {
        const char* what;
        bool activityGone;  // the activity's process has ended before the notices come
        std::vector<Step> steps;
        bool ends;
    } cases[] = {
        {"the activity's end waits behind the closed lobby's late notice",
         false,
         {{Step::Post, 0, 0}, {Step::Post, 1, 0}, dispatch},
         false},
        {"... and its shutdown report behind it",
         false,
         {{Step::Post, 0, 0}, {Step::Post, 1, 0}, {Step::Post, 1, 1}, dispatch},
         false},
        {"the shutdown report comes after the lobby was restarted",
         false,
         {{Step::Post, 1, 0}, dispatch, {Step::Post, 1, 1}, dispatch},
         false},
        {"... and after the restarted lobby's activation, the activity still ending",
         false,
         {{Step::Post, 1, 0}, dispatch, lobbyActivated, {Step::Post, 1, 1}, dispatch},
         false},
        {"... waiting at that activation, the activity gone",
         true,
         {{Step::Post, 1, 0}, dispatch, {Step::Post, 1, 1}, lobbyActivated, dispatch},
         false},
        {"the activity gone and the lobby active: an activity's leave ends the suite",
         true,
         {{Step::Post, 1, 0}, dispatch, lobbyActivated, {Step::Post, 1, 1}, dispatch},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DoormanRig rig;
        rig.InstallSuite();
        if (c.activityGone) SetRegistryText(kModulesKey, "Module0", rig.Silent());
        HWND window = rig.MakeDoorman();
        // Shown as the program shows it: its first activation starts the lobby.
        ShowWindow(window, SW_SHOWNORMAL);
        rig.Pump();
        rig.Send(WM_DOORMAN_START_MODULE, 0);
        if (c.activityGone) {
            const doorman::DoormanState* state = doorman::StateOf(window);
            ASSERT_NE(state, nullptr);
            ASSERT_EQ(WaitForSingleObject(state->activityProcess.hProcess,
                                          DWORD(lumen::test::WaitLimitMs())),
                      WAIT_OBJECT_0);
        }
        std::vector<std::string> spawns = rig.Spawns();
        for (const Step& step : c.steps) {
            if (step.kind == Step::Post) rig.Post(WM_DOORMAN_PROGRAM_ENDED, step.who, step.leave);
            if (step.kind == Step::Dispatch) rig.Pump();
            if (step.kind == Step::LobbyActivated)
                SendMessage(window, WM_DOORMAN_APP_ACTIVATED, 1, 0);
        }
        spawns.push_back(Spawned(rig.Lobby() + " /LM /LP"));
        EXPECT_EQ(rig.Spawns(), spawns);
        EXPECT_EQ(rig.Ended(), c.ends);
    }
}

TEST_F(Handover, AnActivationWithAnEndNoticeWaitingStartsNothing) {
    InstallSuite();
    HWND window = MakeDoorman();
    Post(WM_DOORMAN_PROGRAM_ENDED, 1, 0);
    SendMessage(window, WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_EQ(Displays(), std::vector<std::string>{"display 640x480"});
    EXPECT_TRUE(Spawns().empty());
    // The notice was only looked at: it is still there.
    MSG msg;
    EXPECT_TRUE(
        PeekMessage(&msg, window, WM_DOORMAN_PROGRAM_ENDED, WM_DOORMAN_PROGRAM_ENDED, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_DOORMAN_PROGRAM_ENDED);
}

// Deactivation restores the desktop's mode, except between the request for a module (or an end
// notice) and the next program's activation.
TEST_F(Handover, TheDisplayStaysSwitchedWhileOneProgramHandsOverToTheNext) {
    InstallSuite();
    MakeDoorman();
    Send(WM_ACTIVATEAPP, TRUE);
    Send(WM_DOORMAN_APP_ACTIVATED, 1);  // the lobby is active
    Send(WM_DOORMAN_START_MODULE, 0);
    Send(WM_DOORMAN_APP_DEACTIVATED, 1);  // the lobby goes
    Send(WM_DOORMAN_APP_ACTIVATED, 1);    // the activity comes
    Send(WM_DOORMAN_APP_DEACTIVATED, 1);  // the user switches to another application
    EXPECT_EQ(Displays(), (std::vector<std::string>{"display 640x480", "display 640x480",
                                                    "display 640x480", "display restore"}));
}

// An activity that ends posts its end notice and then closes its window, which sends its
// deactivation. The doorman may take the deactivation with the notice still waiting (sent
// messages come before posted ones), or after the notice has brought the lobby back and the
// lobby's activation has switched the display. Either way the ending activity neither restores
// the display nor is brought to the front: the lobby is in front with the display switched.
TEST(DoormanDeactivation, AnEndingActivityLeavesTheDisplayAndTheFrontToTheLobby) {
    struct Case {
        const char* what;
        const char* activity;  // the stand-in's arguments
        bool noticeWaits;      // no posted message is taken until the activity has ended
    } cases[] = {
        {"the deactivation is handled while the end notice waits", "", true},
        {"the deactivation comes after the lobby is back in front", " close-later", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DoormanRig rig;
        rig.m_windowing.ListenToOtherPrograms();
        const std::string lobby = StandIn("standin_lobby") + " stay";
        SetRegistryText(kModulesKey, "Menu", lobby);
        SetRegistryNumber(kModulesKey, "NumModules", 1);
        SetRegistryText(kModulesKey, "Module0", StandIn("standin_activity") + c.activity);
        HWND window = rig.MakeDoorman();
        ShowWindow(window, SW_SHOWNORMAL);
        ASSERT_TRUE(rig.PumpUntil(Fronted(standin::kLobbyTitle)));
        rig.Send(WM_DOORMAN_START_MODULE, 0);
        ASSERT_TRUE(rig.PumpUntil(Fronted(standin::kActivityTitle)));
        const size_t before = rig.m_windowing.TraceEvents().size();
        const doorman::DoormanState* state = doorman::StateOf(window);
        ASSERT_NE(state, nullptr);
        const HANDLE activity = state->activityProcess.hProcess;

        if (c.noticeWaits) {
            // Only sent messages are answered until the activity has gone.
            while (MsgWaitForMultipleObjects(1, &activity, FALSE, INFINITE, QS_SENDMESSAGE) !=
                   WAIT_OBJECT_0) {
            }
            ASSERT_TRUE(rig.PumpUntil(Fronted(standin::kLobbyTitle), before));
        } else {
            ASSERT_TRUE(rig.PumpUntil(Fronted(standin::kLobbyTitle), before));
            rig.m_windowing.Home().Write("close-activity", "");
            while (MsgWaitForMultipleObjects(1, &activity, FALSE, INFINITE, QS_ALLINPUT) !=
                   WAIT_OBJECT_0)
                rig.Pump();
            rig.Pump();
        }
        std::vector<std::string> all = rig.m_windowing.TraceEvents();
        std::vector<std::string> since(all.begin() + static_cast<long>(before), all.end());
        std::vector<std::string> seen;
        for (const std::string& e : since)
            if (e.rfind("spawn", 0) == 0 || e.rfind("display", 0) == 0 || e.rfind("front", 0) == 0)
                seen.push_back(e);
        EXPECT_EQ(seen, (std::vector<std::string>{Spawned(lobby + " /LM /LP"), "display 640x480",
                                                  Fronted(standin::kLobbyTitle)}));
    }
}

TEST(DoormanMessageLoop, NeverDispatchesAClick) {
    lumen::test::WindowingTest windowing("click 5 5\nkey A\n");
    HWND target = CreateWindowEx(0, lumen::test::RecorderClass(), "Target", WS_POPUP | WS_VISIBLE,
                                 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(target, nullptr);
    PostQuitMessage(1);
    EXPECT_EQ(doorman::RunDoormanMessageLoop(), 1);
    EXPECT_TRUE(lumen::test::RecordedOf({WM_LBUTTONDOWN}).empty());
    EXPECT_EQ(lumen::test::RecordedOf({WM_LBUTTONUP}).size(), 1u);
    // Everything else is translated and dispatched.
    EXPECT_EQ(lumen::test::RecordedOf({WM_CHAR}).size(), 1u);
}

}  // namespace
}  // namespace doorman_test

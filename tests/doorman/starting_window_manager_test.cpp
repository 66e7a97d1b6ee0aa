// The suite started together with its window manager, as a kiosk session's script starts them
// ("openbox & exec doorman"), on a fresh X server: the manager takes over the screen while the
// suite's first windows are being shown, and the menu still comes up every time. A manager that
// is taking over drops a window's request to be shown (openbox does, for a request that comes
// within a few tens of milliseconds of its start); a stand-in that drops such requests holds the
// suite at that moment every time.
#include <algorithm>
#include <csignal>
#include <map>
#include <string>
#include <vector>

#include "tests/doorman/doorman_fixture.h"
#include "tests/doorman/suite_run.h"
#include "tests/support/withholding_manager.h"
#include "tests/support/x_server.h"

namespace doorman_test {
namespace {

const std::string kDoormanTitle = "Pippin and Tasker Nursery";

bool Contains(const std::vector<std::string>& titles, const std::string& title) {
    return std::find(titles.begin(), titles.end(), title) != titles.end();
}

std::string Listed(const std::vector<std::string>& titles) {
    std::string text;
    for (const std::string& title : titles)
        text += " \"" + title + "\"";
    return text;
}

std::map<std::string, std::string> OnTheServer(const lumen::test::XServer& x) {
    return {{"LUMEN_BACKEND", "sdl"},
            {"SDL_VIDEODRIVER", "x11"},
            {"SDL_AUDIODRIVER", "dummy"},
            {"DISPLAY", x.Name()}};
}

// The windows that the server has mapped, for failure messages and the look for a title.
bool Shown(const lumen::test::XServer& x, const std::string& title) {
    return x.Windows().find(title) != std::string::npos;
}

// Ten starts, each on a fresh server with openbox started right before the doorman, not waited
// for: the menu is shown and managed by openbox, and a stop ends the suite with nothing left.
TEST(StartingWindowManager, TheMenuComesUpBesideAWindowManagerStartedWithTheSuite) {
    constexpr int kStarts = 10;
    for (int start = 1; start <= kStarts; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        lumen::test::XServer x(1024, 768);
        ASSERT_EQ(x.Error(), "");
        SuiteRun run(SampleProgram("Lobby"), SampleModules());
        run.Runner().SendStandardErrorTo(run.Home().File("stderr"));
        ASSERT_TRUE(x.LaunchWindowManager()) << x.Error();
        const int doorman = run.StartDoorman(OnTheServer(x));
        ASSERT_NE(doorman, 0);
        ASSERT_TRUE(run.WaitForEvent("doorman", Fronted(kRealLobbyTitle)));
        // The manager's own list of the windows it manages: both were mapped through it.
        std::vector<std::string> stacking;
        EXPECT_TRUE(lumen::test::WaitFor(
            "openbox to manage the doorman's window and the menu's",
            [&] {
                stacking = x.Stacking();
                return x.WindowManagerRuns() && Contains(stacking, kDoormanTitle) &&
                       Contains(stacking, kRealLobbyTitle);
            },
            [&] { return "stacking:" + Listed(stacking) + "\nwindows:\n" + x.Windows(); }));
        ASSERT_TRUE(run.Runner().Signal(doorman, SIGTERM));
        EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
        EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
        // No show gave up waiting for its window.
        EXPECT_EQ(TextOf(run.Home().File("stderr")).find("lumen:"), std::string::npos)
            << TextOf(run.Home().File("stderr"));
    }
}

// Each window's first request to be shown is dropped, as by a manager taking over the screen at
// that moment: the program asks again, and the suite comes up, the doorman's window and the menu
// shown, within the bound of a show, which no show reached.
TEST(StartingWindowManager, AWindowsDroppedRequestToBeShownIsMadeAgain) {
    lumen::test::XServer x(1024, 768);
    ASSERT_EQ(x.Error(), "");
    lumen::test::WithholdingManager manager(x.Name(), 1);
    ASSERT_EQ(manager.Error(), "");
    SuiteRun run(SampleProgram("Lobby"), SampleModules());
    run.Runner().SendStandardErrorTo(run.Home().File("stderr"));
    const int doorman = run.StartDoorman(OnTheServer(x));
    ASSERT_NE(doorman, 0);
    ASSERT_TRUE(run.WaitForEvent("doorman", Fronted(kRealLobbyTitle)));
    EXPECT_TRUE(lumen::test::WaitFor(
        "the doorman's window and the menu to be shown",
        [&] { return Shown(x, kDoormanTitle) && Shown(x, kRealLobbyTitle); },
        [&] { return x.Windows(); }));
    EXPECT_GE(manager.Dropped(), 2);
    ASSERT_TRUE(run.Runner().Signal(doorman, SIGTERM));
    EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
    EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
    EXPECT_EQ(TextOf(run.Home().File("stderr")).find("lumen:"), std::string::npos)
        << TextOf(run.Home().File("stderr"));
}

// A manager that never shows a window: the show of the doorman's window gives up after its
// bound, and a stop that comes while it waits ends the suite, with nothing left.
TEST(StartingWindowManager, AStopWhileAWindowWaitsToBeShownEndsTheSuite) {
    lumen::test::XServer x(1024, 768);
    ASSERT_EQ(x.Error(), "");
    lumen::test::WithholdingManager manager(x.Name(), lumen::test::WithholdingManager::kNever);
    ASSERT_EQ(manager.Error(), "");
    SuiteRun run(SampleProgram("Lobby"), SampleModules());
    run.Runner().SendStandardErrorTo(run.Home().File("stderr"));
    const int doorman = run.StartDoorman(OnTheServer(x));
    ASSERT_NE(doorman, 0);
    // The doorman's window has asked to be shown: its show waits.
    ASSERT_TRUE(lumen::test::WaitFor("the doorman's window to ask to be shown",
                                     [&] { return manager.Dropped() >= 1; }));
    ASSERT_TRUE(run.Runner().Signal(doorman, SIGTERM));
    EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
    EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
    for (const std::string& event : run.EventsOf("doorman"))
        EXPECT_NE(event.rfind("spawn ", 0), 0u) << event;
}

}  // namespace
}  // namespace doorman_test

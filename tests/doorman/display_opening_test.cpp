// The suite started by a newcomer (no backend chosen) on displays that do not simply open: a
// kiosk's X server, whose only client is the suite and which resets whenever its last client
// leaves; a display that hangs up on the first connections, as a server does while it resets;
// and one that refuses the suite (it asks for an authorization key the suite was not given).
#include <csignal>
#include <map>
#include <string>

#include "tests/doorman/doorman_fixture.h"
#include "tests/doorman/suite_run.h"
#include "tests/support/hanging_up_display.h"
#include "tests/support/x_server.h"

namespace doorman_test {
namespace {

bool Contains(const std::vector<std::string>& titles, const std::string& title) {
    return std::find(titles.begin(), titles.end(), title) != titles.end();
}

// As a newcomer starts it: no backend chosen, no video driver asked for; no sound card here.
std::map<std::string, std::string> NewcomersEnvironment(const std::string& display) {
    return {{"DISPLAY", display}, {"SDL_AUDIODRIVER", "dummy"}};
}

// Unless backend names one, no backend is chosen.
SuiteRun& Prepared(SuiteRun& run, const std::string& backend = "") {
    if (backend.empty()) run.Runner().Unset("LUMEN_BACKEND");
    run.Runner().Unset("SDL_VIDEODRIVER");
    run.Runner().SendStandardErrorTo(run.Home().File("stderr"));
    return run;
}

// The menu in front, then the suite ended by a signal to the doorman with nothing left behind.
void EndTheSuite(SuiteRun& run, int doorman) {
    ASSERT_TRUE(run.Runner().Signal(doorman, SIGTERM));
    EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
    EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
}

// A kiosk session starts straight into the suite: nothing else stays connected to its X server.
// The suite holds the display from its first look to its window, so the server never resets
// during a start (it would hang up on the suite's next connection), and every start, the one
// right after a suite has ended too, shows the menu.
TEST(DisplayOpening, AKiosksServerIsNeverLeftAloneWhileTheSuiteStarts) {
    lumen::test::XServer x(1024, 768, lumen::test::XServer::Kind::Kiosk);
    ASSERT_EQ(x.Error(), "");
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        SuiteRun run(SampleProgram("Lobby"), SampleModules());
        const int doorman = Prepared(run).StartDoorman(NewcomersEnvironment(x.Name()));
        ASSERT_NE(doorman, 0);
        ASSERT_TRUE(run.WaitForEvent("doorman", Fronted(kRealLobbyTitle)));
        // Looked at while the suite is connected, so the look itself resets nothing.
        EXPECT_FALSE(x.HasReset());
        EXPECT_TRUE(Contains(x.Titles(), kRealLobbyTitle)) << x.Windows();
        EndTheSuite(run, doorman);
        EXPECT_EQ(TextOf(run.Home().File("stderr")).find("lumen:"), std::string::npos)
            << TextOf(run.Home().File("stderr"));
        // The server resets once the suite has gone: the next start finds it fresh.
        ASSERT_TRUE(x.MarkAfterReset()) << x.Error();
    }
}

// The first connections are hung up on, as by a server in the middle of a reset: they are tried
// again, and the suite comes up on the display instead of running unseen without a window.
TEST(DisplayOpening, ADisplayThatHangsUpAtFirstIsTriedAgain) {
    lumen::test::XServer x(800, 600);
    ASSERT_EQ(x.Error(), "");
    lumen::test::HangingUpDisplay display(x.Name(), 3);
    ASSERT_EQ(display.Error(), "");
    SuiteRun run(SampleProgram("Lobby"), SampleModules());
    const int doorman = Prepared(run).StartDoorman(NewcomersEnvironment(display.Name()));
    ASSERT_NE(doorman, 0);
    ASSERT_TRUE(run.WaitForEvent("doorman", Fronted(kRealLobbyTitle)));
    EXPECT_TRUE(Contains(x.Titles(), kRealLobbyTitle)) << x.Windows();
    EXPECT_EQ(display.HungUp(), 3);
    EndTheSuite(run, doorman);
    EXPECT_EQ(TextOf(run.Home().File("stderr")).find("lumen:"), std::string::npos)
        << TextOf(run.Home().File("stderr"));
}

// A display that is there but refuses the suite: the doorman says what the server answered and
// ends with a non-zero status, having started nothing, whether or not the window was asked for.
TEST(DisplayOpening, ADisplayThatRefusesTheSuiteIsNamedWithItsServersAnswer) {
    lumen::test::XServer x(640, 480, lumen::test::XServer::Kind::Refusing);
    ASSERT_EQ(x.Error(), "");
    for (const char* backend : {"", "sdl"}) {
        SCOPED_TRACE(std::string("LUMEN_BACKEND=") + backend);
        SuiteRun run(SampleProgram("Lobby"), SampleModules());
        Prepared(run, backend);
        std::map<std::string, std::string> environment = NewcomersEnvironment(x.Name());
        // No key anywhere: not in the test's own home either.
        environment["XAUTHORITY"] = run.Home().File("no-such-authority");
        if (*backend) environment["LUMEN_BACKEND"] = backend;
        const int doorman = run.StartDoorman(environment);
        ASSERT_NE(doorman, 0);
        EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(3));
        EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
        const std::string said = TextOf(run.Home().File("stderr"));
        EXPECT_NE(said.find("lumen: the display \"" + x.Name() +
                            "\" is there, but no window can be opened on it: the X server "
                            "answered \"Authorization required"),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("no display was found"), std::string::npos) << said;
        for (const std::string& event : run.EventsOf("doorman"))
            EXPECT_NE(event.rfind("spawn ", 0), 0u) << event;
    }
}

}  // namespace
}  // namespace doorman_test

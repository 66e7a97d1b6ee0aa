// The suite stopped in the first moments of a start (a session closing as the suite starts, a
// script or a service manager stopping a double start): at whatever moment the doorman is asked
// to end, or dies, the whole suite ends, the display is the desktop's again and the next start
// shows the menu. The moments are forced, not hoped for: a program's start is held (see
// standins/held_start.cpp) while the doorman is signalled or killed.
#include <signal.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "platform/win/config_home.h"
#include "tests/doorman/doorman_fixture.h"
#include "tests/doorman/suite_run.h"
#include "tests/support/x_server.h"

namespace doorman_test {
namespace {

std::string HeldStartHostPath() {
    return std::string(DOORMAN_STANDIN_FOLDER) + "/held_start";
}

std::string ProcFile(int pid, const char* name) {
    return TextOf("/proc/" + std::to_string(pid) + "/" + name);
}

// The process of the doorman's group whose start held_start holds, once it is stopped there.
std::optional<int> HeldProcess(const SuiteRun& run, int doorman) {
    for (int pid : const_cast<SuiteRun&>(run).Runner().ProcessesLeft(doorman)) {
        const std::string stat = ProcFile(pid, "stat");
        const size_t close = stat.rfind(')');
        if (stat.find("(held_start)") != std::string::npos && close != std::string::npos &&
            stat.compare(close + 2, 1, "T") == 0)
            return pid;
    }
    return std::nullopt;
}

// Whether the signal waits, blocked, for the process.
bool SignalWaits(int pid, int signal) {
    std::istringstream status(ProcFile(pid, "status"));
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("ShdPnd:", 0) != 0) continue;
        const unsigned long long pending = std::stoull(line.substr(7), nullptr, 16);
        return (pending >> (signal - 1)) & 1;
    }
    return false;
}

bool DisplaySwitched() {
    return std::filesystem::exists(lumen::platform::RuntimeFolderHostPath() + "/display");
}

// The menu held at its start by held_start, with the doorman started as usual.
struct HeldMenu {
    SuiteRun run{StandIn("held_start") + " " + lumen::test::ProgramFolder() + "/Lobby",
                 SampleModules()};
    int doorman = 0;
    int menu = 0;  // the held process, which becomes the lobby
};

using Environment = std::map<std::string, std::string>;

::testing::AssertionResult StartWithTheMenuHeld(HeldMenu& held, const Environment& environment) {
    held.doorman = held.run.StartDoorman(environment);
    if (held.doorman == 0) return ::testing::AssertionFailure() << "the doorman did not start";
    std::optional<int> menu;
    ::testing::AssertionResult stopped = lumen::test::WaitFor(
        "the lobby's start to be held",
        [&] { return (menu = HeldProcess(held.run, held.doorman)).has_value(); },
        [&] { return held.run.Runner().TraceText(); });
    if (!stopped) return stopped;
    held.menu = *menu;
    return ::testing::AssertionSuccess();
}

Environment WithRealClock(Environment environment) {
    environment["LUMEN_CLOCK"] = "real";
    return environment;
}

void Continue(int pid) {
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
}

// Once nothing of the suite is left, the next start in the same home shows the menu.
void NextStartShowsTheMenu(SuiteRun& run, const Environment& environment) {
    SetRegistryText(kModulesKey, "Menu", SampleProgram("Lobby"));
    const size_t fronts = run.EventsOf("doorman").size();
    const int doorman = run.StartDoorman(environment);
    ASSERT_NE(doorman, 0);
    EXPECT_TRUE(lumen::test::WaitFor(
        "the next start to bring the menu to the front",
        [&] {
            const std::vector<std::string> events = run.EventsOf("doorman");
            return std::find(events.begin() + long(std::min(fronts, events.size())), events.end(),
                             Fronted(kRealLobbyTitle)) != events.end();
        },
        [&] { return run.Runner().TraceText(); }));
    ASSERT_TRUE(run.Runner().Signal(doorman, SIGTERM));
    EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
    EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
    EXPECT_FALSE(DisplaySwitched());
}

// Headless, and under the SDL backend on an X server as a kiosk starts one (nothing else keeps
// it company, so it resets whenever the suite leaves it).
class EarlyStop : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (!GetParam()) return;
        m_x = std::make_unique<lumen::test::XServer>(800, 600, lumen::test::XServer::Kind::Kiosk);
        ASSERT_EQ(m_x->Error(), "");
        m_environment = {
            {"LUMEN_BACKEND", "sdl"}, {"SDL_AUDIODRIVER", "dummy"}, {"DISPLAY", m_x->Name()}};
    }
    const Environment& Env() const { return m_environment; }

private:
    std::unique_ptr<lumen::test::XServer> m_x;
    Environment m_environment;
};

// The doorman is asked to end before the lobby exists: the signal waits for the doorman's first
// moment (it was started with its end signals blocked), so the doorman is asked before it has
// started anything.
TEST_P(EarlyStop, ASignalBeforeTheLobbyExistsEndsTheSuite) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE("signal " + std::to_string(signal));
        SuiteRun run(SampleProgram("Lobby"), SampleModules());
        const int doorman = run.Runner().Start(
            HeldStartHostPath(), {lumen::test::ProgramFolder() + "/doorman"}, WithRealClock(Env()));
        ASSERT_NE(doorman, 0);
        ASSERT_TRUE(lumen::test::WaitFor("the doorman's start to be held",
                                         [&] { return HeldProcess(run, doorman).has_value(); }));
        ASSERT_TRUE(run.Runner().Signal(doorman, signal));
        Continue(*HeldProcess(run, doorman));
        EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
        EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
        EXPECT_FALSE(DisplaySwitched());
        NextStartShowsTheMenu(run, Env());
    }
}

// The doorman is asked to end while the lobby it started has no window yet: the lobby is asked
// in turn, and takes the request once it can; its end ends the suite.
TEST_P(EarlyStop, ASignalBeforeTheLobbysWindowExistsEndsTheSuite) {
    HeldMenu held;
    ASSERT_TRUE(StartWithTheMenuHeld(held, Env()));
    EXPECT_TRUE(DisplaySwitched());
    ASSERT_TRUE(held.run.Runner().Signal(held.doorman, SIGTERM));
    // The doorman passes the request on to the lobby, whose start is still held.
    ASSERT_TRUE(lumen::test::WaitFor("the lobby to be asked to end",
                                     [&] { return SignalWaits(held.menu, SIGTERM); }));
    Continue(held.menu);
    EXPECT_EQ(held.run.Runner().Wait(held.doorman), std::optional<int>(1));
    EXPECT_TRUE(held.run.WaitUntilNoneLeft(held.doorman));
    EXPECT_FALSE(DisplaySwitched());
    NextStartShowsTheMenu(held.run, Env());
}

// The doorman is killed before the lobby it started has run at all: the lobby finds it gone at
// its first moment, gives the display back and ends instead of running alone.
TEST_P(EarlyStop, TheLobbyOfADoormanKilledBeforeItsStartEndsToo) {
    HeldMenu held;
    ASSERT_TRUE(StartWithTheMenuHeld(held, Env()));
    ASSERT_TRUE(held.run.Runner().Signal(held.doorman, SIGKILL));
    EXPECT_EQ(held.run.Runner().Wait(held.doorman), std::optional<int>(128 + SIGKILL));
    EXPECT_TRUE(DisplaySwitched());
    Continue(held.menu);
    EXPECT_TRUE(held.run.WaitUntilNoneLeft(held.doorman));
    EXPECT_FALSE(DisplaySwitched());
    NextStartShowsTheMenu(held.run, Env());
}

// Two signals in a row: the first asks the doorman to end (it waits for the lobby, whose start
// is held), the second ends it at once, but not before it has given the display back.
TEST_P(EarlyStop, ASecondSignalStillGivesTheDisplayBack) {
    HeldMenu held;
    ASSERT_TRUE(StartWithTheMenuHeld(held, Env()));
    ASSERT_TRUE(held.run.Runner().Signal(held.doorman, SIGTERM));
    ASSERT_TRUE(held.run.WaitForEvent("doorman", "signal " + std::to_string(SIGTERM)));
    ASSERT_TRUE(held.run.Runner().Signal(held.doorman, SIGTERM));
    EXPECT_EQ(held.run.Runner().Wait(held.doorman), std::optional<int>(128 + SIGTERM));
    // Nothing else could have given it back: the lobby has not run.
    EXPECT_FALSE(DisplaySwitched());
    Continue(held.menu);
    EXPECT_TRUE(held.run.WaitUntilNoneLeft(held.doorman));
    NextStartShowsTheMenu(held.run, Env());
}

INSTANTIATE_TEST_SUITE_P(Backends, EarlyStop, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "SdlOnAKiosksServer" : "Headless";
                         });

}  // namespace
}  // namespace doorman_test

// The doorman itself ends while a program it started runs: killed (a crash, the system short of
// memory) or asked to end by a signal (a session that ends, "kill", Ctrl+C). Nothing may stay
// behind: the programs it started end, the display is the desktop's again, and the next start of
// the suite shows the menu.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/win/config_home.h"
#include "tests/doorman/doorman_fixture.h"
#include "tests/doorman/suite_run.h"
#include "tests/support/x_server.h"

namespace doorman_test {
namespace {

const std::string kCritterTitle = "Pippin and Tasker Nursery Critter Kit";

struct Ending {
    const char* how;
    int signal;
};
// Killed (a crash, the system short of memory): the programs end with it. Asked to end: the
// suite ends as when the child leaves it.
constexpr Ending kEndings[] = {
    {"killed", SIGKILL}, {"terminated", SIGTERM}, {"interrupted", SIGINT}, {"hung up", SIGHUP}};

struct Backend {
    const char* name;
    bool sdl;  // the SDL backend on a private X server, else headless
    // Headless on its own clock, which is virtual: the programs' time passes as they wait, while
    // the doorman times their ends on the host's.
    bool virtualTime;
    // The endings tried: the first `endings` of the table (the window's backend adds its own
    // path only for the signal, which its event loop must not swallow).
    size_t endings;
};

void PrintTo(const Backend& backend, std::ostream* out) {
    *out << backend.name;
}

// The runs of the lobby that have shown the menu.
size_t MenusShown(const SuiteRun& run) {
    const std::vector<std::vector<std::string>> runs = Runs(run.EventsOf("Lobby"));
    return static_cast<size_t>(std::count_if(runs.begin(), runs.end(), [](const auto& events) {
        return std::find(events.begin(), events.end(), "scene 1") != events.end();
    }));
}

// The time of the last line of program's trace with this event from line `from` on, or nothing.
std::optional<long long> LastEventTime(SuiteRun& run, size_t from, const std::string& program,
                                       const std::string& event) {
    const std::vector<lumen::test::TraceLine> trace = run.Runner().Trace();
    std::optional<long long> at;
    for (size_t i = from; i < trace.size(); ++i)
        if (trace[i].program == program && trace[i].event == event) at = trace[i].ms;
    return at;
}

// Until program has traced event from line `from` of the trace on.
::testing::AssertionResult WaitForEventFrom(SuiteRun& run, size_t from, const std::string& program,
                                            const std::string& event) {
    return lumen::test::WaitFor(
        program + " to trace \"" + event + "\"",
        [&] {
            const std::vector<lumen::test::TraceLine> trace = run.Runner().Trace();
            for (size_t i = from; i < trace.size(); ++i)
                if (trace[i].program == program && trace[i].event == event) return true;
            return false;
        },
        [&] { return run.Runner().TraceText(); });
}

class TheDoormansEnd : public ::testing::TestWithParam<Backend> {};

// The real lobby, or Critter Kit started from it, runs when the doorman ends. The program ends
// within moments, as when it is closed, and gives the display back; once nothing of the suite is
// left, a new start of the suite shows the menu. That new start is the suite the next case ends,
// so every case but the first runs in a home that the suite has already run in and ended.
TEST_P(TheDoormansEnd, EndsItsProgramsAndTheNextStartShowsTheMenu) {
    std::unique_ptr<lumen::test::XServer> x;
    std::map<std::string, std::string> environment;
    if (GetParam().virtualTime) environment = {{"LUMEN_CLOCK", "virtual"}};
    if (GetParam().sdl) {
        x = std::make_unique<lumen::test::XServer>(1024, 768);
        ASSERT_EQ(x->Error(), "");
        environment = {{"LUMEN_BACKEND", "sdl"},
                       {"SDL_VIDEODRIVER", "x11"},
                       {"SDL_AUDIODRIVER", "dummy"},
                       {"DISPLAY", x->Name()}};
    }
    struct Case {
        const char* what;
        bool activity;  // Critter Kit runs, else the lobby
    };
    const Case kCases[] = {{"the lobby runs", false}, {"Critter Kit runs", true}};
    struct Row {
        const Ending& ending;
        const Case& c;
    };
    std::vector<Row> rows;
    for (size_t e = 0; e < GetParam().endings; ++e)
        for (const Case& c : kCases)
            rows.push_back({kEndings[e], c});

    SuiteRun run(SampleProgram("Lobby"), SampleModules());
    const auto start = [&](const Row& row) {
        return row.c.activity ? StartSuiteAtActivity(run, "Critter", "", "", environment)
                              : run.StartDoorman(environment);
    };
    size_t from = 0;  // the first line of the trace of the suite that runs
    int doorman = start(rows.front());
    ASSERT_NE(doorman, 0);
    for (size_t r = 0; r < rows.size(); ++r) {
        const Ending& ending = rows[r].ending;
        const Case& c = rows[r].c;
        SCOPED_TRACE(std::string(c.what) + ", the doorman " + ending.how);
        const std::string program = c.activity ? "Critter" : "Lobby";
        ASSERT_TRUE(WaitForEventFrom(run, from, "doorman",
                                     Fronted(c.activity ? kCritterTitle : kRealLobbyTitle)));
        if (c.activity) {
            ASSERT_TRUE(WaitForEventFrom(run, from, "Lobby", "exit 0"));
        }
        const std::string displayFile = lumen::platform::RuntimeFolderHostPath() + "/display";
        ASSERT_TRUE(std::filesystem::exists(displayFile));

        const size_t before = run.EventsOf("doorman").size();
        const long long endedAt = HostMs();
        ASSERT_TRUE(run.Runner().Signal(doorman, ending.signal));
        const bool killed = ending.signal == SIGKILL;
        EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(killed ? 128 + SIGKILL : 1));
        EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
        std::vector<std::string> doormanAfter = run.EventsOf("doorman");
        doormanAfter.erase(doormanAfter.begin(), doormanAfter.begin() + static_cast<long>(before));
        const std::vector<std::string> told = {
            "signal " + std::to_string(ending.signal),
            "post 0x10 0 0 " +
                lumen::backend::TraceQuoted(c.activity ? kCritterTitle : kRealLobbyTitle),
            "display restore", "exit 1"};
        EXPECT_EQ(Settled(doormanAfter), killed ? std::vector<std::string>() : told)
            << run.Runner().TraceText();
        EXPECT_FALSE(std::filesystem::exists(displayFile)) << run.Runner().TraceText();
        const std::optional<long long> programEnd = LastEventTime(run, from, program, "exit 0");
        ASSERT_TRUE(programEnd) << run.Runner().TraceText();
        // A virtual clock's times are the program's own, not the host's.
        if (!GetParam().virtualTime)
            std::printf("%s, %s, the doorman %s: the program ended after %lld ms\n",
                        GetParam().name, c.what, ending.how, *programEnd - endedAt);

        // A new start of the suite shows the menu: the next case's suite, or one that ends as
        // asked after the last case.
        const size_t menus = MenusShown(run);
        from = run.Runner().Trace().size();
        doorman = r + 1 < rows.size() ? start(rows[r + 1]) : run.StartDoorman(environment);
        ASSERT_NE(doorman, 0);
        EXPECT_TRUE(lumen::test::WaitFor(
            "the new suite's menu", [&] { return MenusShown(run) == menus + 1; },
            [&] { return run.Runner().TraceText(); }));
    }
    ASSERT_TRUE(run.Runner().Signal(doorman, SIGTERM));
    EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
    EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
}

INSTANTIATE_TEST_SUITE_P(BothBackends, TheDoormansEnd,
                         ::testing::Values(Backend{"headless", false, false, std::size(kEndings)},
                                           Backend{"headless_virtual_clock", false, true, 2},
                                           Backend{"sdl", true, false, 2}),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace doorman_test

// The suite's display ends under it (an X server: a session that logs out, a kiosk server's
// reset, a remote desktop closed; or a Wayland compositor): at the menu, in an activity, and in
// the middle of a handover. Every program
// ends once, with an exit status rather than by a signal, after its trace's exit line; nothing
// is left, no sanitizer speaks, and each program says at most one line. A program without a
// window runs on.
#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/sdl_module.h"
#include "tests/doorman/doorman_fixture.h"
#include "tests/doorman/suite_run.h"
#include "tests/support/gate.h"
#include "tests/support/x_server.h"

namespace doorman_test {
namespace {

using Environment = std::map<std::string, std::string>;

const std::string kCritterTitle = "Pippin and Tasker Nursery Critter Kit";

// Where the suite shows its windows: the X server itself, or a Wayland compositor on it.
enum class ShownOn { X, Wayland };

// Leaks are not looked for: a program that ends normally here (one that starts after the display
// has gone) would report those of the host's libraries behind SDL, which are not the suite's.
Environment OnTheDesktop(ShownOn desktop, const std::string& display) {
    Environment environment = {
        {"LUMEN_BACKEND", "sdl"}, {"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
    if (desktop == ShownOn::X) {
        environment["SDL_VIDEODRIVER"] = "x11";
        environment["DISPLAY"] = display;
    } else {
        environment["SDL_VIDEODRIVER"] = "wayland";
        environment["WAYLAND_DISPLAY"] = display;
    }
    return environment;
}

// The programs' standard error: their own lines ("lumen: ..."), and anything a host library says
// (under Wayland, SDL's decoration library says a word of its plugins at every start).
int OwnLines(const std::string& said) {
    return Occurrences(said, "lumen:");
}

// What the standard error of a run shows that it must not: a sanitizer's report, a crash.
std::string Alarming(const std::string& said) {
    for (const char* word : {"Sanitizer", "runtime error", "Segmentation", "core dumped",
                             "double free", "XIO:", "terminate called"})
        if (said.find(word) != std::string::npos) return word;
    return {};
}

TEST(LostDisplay, EveryProgramEndsOnceWithAStatusWhenTheDisplayEnds) {
    enum class Moment { AtTheMenu, InAnActivity, DuringAHandover };
    struct Case {
        std::string what;
        ShownOn desktop;
        Moment moment;
    };
    std::vector<Case> cases;
    for (ShownOn desktop : {ShownOn::X, ShownOn::Wayland}) {
        const std::string ends =
            desktop == ShownOn::X ? "the X server ends " : "the Wayland compositor ends ";
        cases.push_back({ends + "at the menu", desktop, Moment::AtTheMenu});
        cases.push_back({ends + "in an activity", desktop, Moment::InAnActivity});
        cases.push_back({ends + "during a handover, the activity held at its first instant",
                         desktop, Moment::DuringAHandover});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lumen::test::XServer x(1024, 768);
        ASSERT_EQ(x.Error(), "");
        std::string display = x.Name();
        if (c.desktop == ShownOn::Wayland) {
            display = x.StartCompositor();
            ASSERT_NE(display, "") << x.Error();
        }
        SuiteRun run(SampleProgram("Lobby"), SampleModules());
        run.Runner().SendStandardErrorTo(run.Home().File("stderr"));
        if (c.desktop == ShownOn::Wayland) run.Runner().Unset("DISPLAY");
        const Environment environment = OnTheDesktop(c.desktop, display);
        lumen::test::Gate gate(run.Home().Path());
        Adopting adopting;
        std::map<int, std::string> programs;  // the lobby and the activity, where they run
        int doorman = 0;
        switch (c.moment) {
            case Moment::AtTheMenu:
                doorman = run.StartDoorman(environment);
                ASSERT_NE(doorman, 0);
                ASSERT_TRUE(run.WaitForEvent("doorman", Fronted(kRealLobbyTitle)));
                break;
            case Moment::InAnActivity:
                doorman = StartSuiteAtActivity(run, "Critter", "", "", environment);
                ASSERT_NE(doorman, 0);
                ASSERT_TRUE(run.WaitForEvent("doorman", Fronted(kCritterTitle)));
                break;
            case Moment::DuringAHandover: {
                doorman = StartSuiteAtActivity(run, "Critter", "", "",
                                               HeldAtLoad(environment, gate, "Critter"));
                ASSERT_NE(doorman, 0);
                const std::optional<int> critter = gate.WaitUntilHeld();
                ASSERT_TRUE(critter);
                programs[*critter] = "Critter";
                break;
            }
        }
        for (const char* program : {"Lobby", "Critter"}) {
            const std::optional<int> pid = run.ProcessOf(doorman, program);
            if (pid) programs[*pid] = program;
        }

        if (c.desktop == ShownOn::X)
            x.End();
        else
            x.EndCompositor();
        EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(lumen::backend::kLostDisplayExit));
        // The activity that was held starts with its display and its starter gone.
        if (c.moment == Moment::DuringAHandover) {
            ASSERT_TRUE(gate.Open());
        }
        EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
        for (const auto& [pid, program] : programs) {
            const std::string end = Adopting::EndOf(pid);
            // Empty: the doorman collected it before it ended itself.
            if (!end.empty()) {
                EXPECT_EQ(end.rfind("status ", 0), 0u) << program << " ended by " << end;
            }
        }

        // Each run of each program ended through its exit line.
        int runs = 0;
        for (const char* program : {"doorman", "Lobby", "Critter"}) {
            for (const std::vector<std::string>& events : Runs(run.EventsOf(program))) {
                ++runs;
                ASSERT_FALSE(events.empty());
                EXPECT_EQ(events.back().rfind("exit ", 0), 0u)
                    << program << " ended without its exit line\n"
                    << run.Runner().TraceText();
            }
        }
        const std::string said = TextOf(run.Home().File("stderr"));
        EXPECT_EQ(Alarming(said), "") << said;
        EXPECT_LE(OwnLines(said), runs) << said;
    }
}

// A suite that runs without a window has nothing to lose when the X server that DISPLAY names
// ends: it runs on, and ends as it always does.
TEST(LostDisplay, ASuiteWithoutAWindowRunsOn) {
    lumen::test::XServer x(1024, 768);
    ASSERT_EQ(x.Error(), "");
    SuiteRun run(SampleProgram("Lobby"), SampleModules());
    run.Runner().SendStandardErrorTo(run.Home().File("stderr"));
    const int doorman = run.StartDoorman({{"DISPLAY", x.Name()}});
    ASSERT_NE(doorman, 0);
    ASSERT_TRUE(run.WaitForEvent("doorman", Fronted(kRealLobbyTitle)));
    x.End();
    ASSERT_TRUE(run.Runner().Signal(doorman, SIGTERM));
    EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
    EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
    for (const char* program : {"doorman", "Lobby"}) {
        for (const std::string& event : run.EventsOf(program))
            EXPECT_NE(event, "exit " + std::to_string(lumen::backend::kLostDisplayExit));
    }
    EXPECT_EQ(TextOf(run.Home().File("stderr")), "");
}

}  // namespace
}  // namespace doorman_test

// The suite stopped in the first moments of a start (a session closing as the suite starts, a
// script or a service manager stopping a double start): at whatever moment the doorman is asked
// to end, or dies, the whole suite ends, the display is the desktop's again and the next start
// shows the menu. The moments are forced, not hoped for: a program's start is held at a gate (see
// standins/held_start.cpp and gate.h) while the doorman is signalled or killed.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "platform/win/config_home.h"
#include "platform/win/windows_path.h"
#include "tests/doorman/doorman_fixture.h"
#include "tests/doorman/held_box.h"
#include "tests/doorman/standins/standin_program.h"
#include "tests/doorman/suite_run.h"
#include "tests/support/gate.h"
#include "tests/support/killed_write.h"
#include "tests/support/run_checks.h"
#include "tests/support/x_server.h"

namespace doorman_test {
namespace {

std::string HeldStartHostPath() {
    return std::string(DOORMAN_STANDIN_FOLDER) + "/held_start";
}

std::string ProcFile(int pid, const char* name) {
    return TextOf("/proc/" + std::to_string(pid) + "/" + name);
}

bool DisplaySwitched() {
    return std::filesystem::exists(lumen::platform::RuntimeFolderHostPath() + "/display");
}

using Environment = std::map<std::string, std::string>;

Environment With(Environment environment, const std::pair<std::string, std::string>& entry) {
    environment.insert(entry);
    return environment;
}

// The menu held at its start by held_start, with the doorman started as usual.
struct HeldMenu {
    SuiteRun run{StandIn("held_start") + " " + lumen::test::ProgramFolder() + "/Lobby",
                 SampleModules()};
    lumen::test::Gate gate{run.Home().Path()};
    int doorman = 0;
    int menu = 0;  // the held process, which becomes the lobby
};

::testing::AssertionResult StartWithTheMenuHeld(HeldMenu& held, const Environment& environment) {
    held.doorman = held.run.StartDoorman(With(environment, held.gate.Variable()));
    if (held.doorman == 0) return ::testing::AssertionFailure() << "the doorman did not start";
    const std::optional<int> menu = held.gate.WaitUntilHeld();
    if (!menu) return ::testing::AssertionFailure() << held.run.Runner().TraceText();
    held.menu = *menu;
    return ::testing::AssertionSuccess();
}

Environment WithRealClock(Environment environment) {
    environment["LUMEN_CLOCK"] = "real";
    return environment;
}

// The runtime folder locked as the programs lock it to replace a file there (the display mode,
// the window in front): a program that replaces one meanwhile waits.
class RuntimeFolderLock {
public:
    RuntimeFolderLock()
        : m_path(lumen::platform::RuntimeFolderHostPath()),
          m_fd(::open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        EXPECT_GE(m_fd, 0);
        EXPECT_EQ(::flock(m_fd, LOCK_EX), 0);
    }
    ~RuntimeFolderLock() { Release(); }
    void Release() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }
    // Whether the process waits for this lock (the kernel lists it as blocked on it).
    bool Awaited(int pid) const {
        struct stat folder {};
        if (::stat(m_path.c_str(), &folder) != 0) return false;
        const std::string inode = ":" + std::to_string(folder.st_ino);
        std::istringstream locks(TextOf("/proc/locks"));
        for (std::string line; std::getline(locks, line);) {
            std::istringstream words(line);
            std::string number, arrow, kind, advisory, mode, holder, file;
            if (!(words >> number >> arrow) || arrow != "->") continue;
            if (!(words >> kind >> advisory >> mode >> holder >> file)) continue;
            if (holder == std::to_string(pid) && file.size() > inode.size() &&
                file.compare(file.size() - inode.size(), inode.size(), inode) == 0)
                return true;
        }
        return false;
    }

private:
    std::string m_path;
    int m_fd;
};

// Signals the doorman while it is held on the runtime folder's lock: the test takes the lock,
// opens the gate, waits until the doorman waits for the lock (and whatever else held says), sends
// the signal and waits until the doorman has taken it; then the lock goes.
::testing::AssertionResult SignalWhileHeldOnTheLock(SuiteRun& run, lumen::test::Gate& gate,
                                                    int doorman, int signal,
                                                    const std::function<bool()>& held = {}) {
    RuntimeFolderLock lock;
    if (!gate.Open()) return ::testing::AssertionFailure() << "the gate did not open";
    const int pid = run.Runner().ProcessId(doorman);
    const ::testing::AssertionResult waiting = lumen::test::WaitFor(
        "the doorman to wait on the runtime folder",
        [&] { return lock.Awaited(pid) && (!held || held()); },
        [&] { return run.Runner().TraceText(); });
    if (!waiting) return waiting;
    if (!run.Runner().Signal(doorman, signal))
        return ::testing::AssertionFailure() << "the signal could not be sent";
    return run.WaitForEvent("doorman", "signal " + std::to_string(signal));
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

// The insert-CD box as the trace shows it, cancelled.
bool BoxCancelled(const SuiteRun& run, const std::string& program) {
    for (const std::string& event : run.EventsOf(program))
        if (event.rfind("msgbox ", 0) == 0 && event.find("insert CD") != std::string::npos &&
            event.size() > 10 && event.compare(event.size() - 10, 10, " -> cancel") == 0)
            return true;
    return false;
}

// Headless, and under the SDL backend on an X server as a kiosk starts one (nothing else keeps
// it company, so it resets whenever the suite leaves it).
class EarlyStop : public HeadlessOrKiosk {};

// The doorman is asked to end before the lobby exists: the signal waits for the doorman's first
// moment (it was started with its end signals blocked), so the doorman is asked before it has
// started anything. The three signals take one road and leave the same behind: the suites end in
// one home, and the start after them shows the menu.
TEST_P(EarlyStop, ASignalBeforeTheLobbyExistsEndsTheSuite) {
    SuiteRun run(SampleProgram("Lobby"), SampleModules());
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE("signal " + std::to_string(signal));
        lumen::test::Gate gate(run.Home().Path());
        const int doorman =
            run.Runner().Start(HeldStartHostPath(), {lumen::test::ProgramFolder() + "/doorman"},
                               With(WithRealClock(Env()), gate.Variable()));
        ASSERT_NE(doorman, 0);
        ASSERT_TRUE(gate.WaitUntilHeld());
        ASSERT_TRUE(run.Runner().Signal(doorman, signal));
        ASSERT_TRUE(gate.Open());
        EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
        EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
        EXPECT_FALSE(DisplaySwitched());
    }
    NextStartShowsTheMenu(run, Env());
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
                                     [&] { return lumen::test::SignalWaits(held.menu, SIGTERM); }));
    ASSERT_TRUE(held.gate.Open());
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
    ASSERT_TRUE(held.gate.Open());
    EXPECT_TRUE(held.run.WaitUntilNoneLeft(held.doorman));
    EXPECT_FALSE(DisplaySwitched());
    NextStartShowsTheMenu(held.run, Env());
}

// Two signals in a row: the first asks the doorman to end (it waits for the lobby, whose start
// is held), the second ends it at once, but not before it has given the display back and ended
// the lobby, which never got to run.
TEST_P(EarlyStop, ASecondSignalStillGivesTheDisplayBack) {
    HeldMenu held;
    ASSERT_TRUE(StartWithTheMenuHeld(held, Env()));
    ASSERT_TRUE(held.run.Runner().Signal(held.doorman, SIGTERM));
    ASSERT_TRUE(held.run.WaitForEvent("doorman", "signal " + std::to_string(SIGTERM)));
    ASSERT_TRUE(held.run.Runner().Signal(held.doorman, SIGTERM));
    EXPECT_EQ(held.run.Runner().Wait(held.doorman), std::optional<int>(128 + SIGTERM));
    // Nothing else could have given it back: the lobby has not run.
    EXPECT_FALSE(DisplaySwitched());
    EXPECT_TRUE(held.run.WaitUntilNoneLeft(held.doorman));
    NextStartShowsTheMenu(held.run, Env());
}

// The doorman is asked to end just as the menu reports its start: the signal comes while the
// doorman handles the report, held there (it replaces the display file under the runtime
// folder's lock, which the test holds). The request stays taken: the menu is closed and its end
// ends the suite, with no second signal.
TEST_P(EarlyStop, ASignalAsTheMenuReportsItsStartEndsTheSuite) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE("signal " + std::to_string(signal));
        SuiteRun run(StandIn("standin_lobby") + " stay gated", {});
        lumen::test::Gate gate(run.Home().Path());
        const int doorman = run.StartDoorman(With(Env(), gate.Variable()));
        ASSERT_NE(doorman, 0);
        ASSERT_TRUE(gate.WaitUntilHeld());
        ASSERT_TRUE(SignalWhileHeldOnTheLock(run, gate, doorman, signal));
        EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
        EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
        EXPECT_FALSE(DisplaySwitched());
        const std::vector<std::string> lobby = run.EventsOf("standin_lobby");
        EXPECT_NE(std::find(lobby.begin(), lobby.end(), "closed"), lobby.end());
    }
}

// A program whose archive 0 is nowhere asks for the CD in a box as it starts, before it has a
// window. A stop asked for while that box is up (or before it comes) ends the program as a stop
// does once it has a window: the box goes as if cancelled, the display it switched is given
// back and it ends; the doorman's end takes its program with it.
TEST_P(EarlyStop, AStopWhileTheStartsBoxIsUpEndsCritterKitStartedAlone) {
    lumen::test::TempFolder programs;
    lumen::test::CopyFromProgramFolder(programs, {"Critter"});
    SuiteRun run(SampleProgram("Lobby"), SampleModules());
    const HeldBox box(run, "Critter", Sdl());
    const int id = run.Runner().Start(programs.File("Critter"), {}, box.With(Env()));
    ASSERT_NE(id, 0);
    ASSERT_TRUE(box.WaitUntilUp(run, "Critter", run.Runner().ProcessId(id)));
    ASSERT_TRUE(run.Runner().Signal(id, SIGTERM));
    // The exit code is the sanitizers' when they find leaks in the host's libraries behind SDL's
    // message box; the program's own is traced.
    EXPECT_TRUE(run.Runner().Wait(id).has_value());
    EXPECT_TRUE(run.WaitForEvent("Critter", "exit 0"));
    EXPECT_TRUE(BoxCancelled(run, "Critter")) << run.Runner().TraceText();
    EXPECT_TRUE(run.WaitUntilNoneLeft(id));
    EXPECT_FALSE(DisplaySwitched());
}

// The doorman is asked to end while the program it runs, the menu or an activity the menu
// started, shows its start's box: the doorman closes it, the box goes, and the suite ends.
TEST_P(EarlyStop, AStopWhileAStartBoxIsUpEndsTheSuite) {
    struct Case {
        const char* boxed;  // the program without its archive 0
        bool menu;          // it is the menu; else the stand-in menu asks for it at once
    } cases[] = {{"Lobby", true}, {"Critter", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxed);
        lumen::test::TempFolder programs;
        lumen::test::CopyFromProgramFolder(programs, {c.boxed});
        const std::string copy =
            lumen::platform::HostToWindowsPath(programs.File(c.boxed)) + ".exe";
        SuiteRun run(c.menu ? copy : StandIn("standin_lobby"),
                     c.menu ? SampleModules() : std::vector<std::string>{copy});
        const HeldBox box(run, c.boxed, Sdl());
        const int doorman = run.StartDoorman(box.With(Env()));
        ASSERT_NE(doorman, 0);
        std::optional<int> boxed;
        ASSERT_TRUE(lumen::test::WaitFor("the program to start", [&] {
            return (boxed = run.ProcessOf(doorman, c.boxed)).has_value();
        }));
        ASSERT_TRUE(box.WaitUntilUp(run, c.boxed, *boxed));
        ASSERT_TRUE(run.Runner().Signal(doorman, SIGTERM));
        EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
        EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
        EXPECT_TRUE(BoxCancelled(run, c.boxed)) << run.Runner().TraceText();
        EXPECT_FALSE(DisplaySwitched());
    }
}

// An activity asked to end before its first paint (its start held, the signal waiting for its
// first moment) ends the suite as a stop to a running activity does: its end notice says so,
// and the doorman does not take the end for a crash and bring the menu back.
TEST_P(EarlyStop, AStopToAnActivityBeforeItsFirstPaintEndsTheSuite) {
    SuiteRun run(StandIn("standin_lobby"),
                 {StandIn("held_start") + " " + lumen::test::ProgramFolder() + "/Critter"});
    lumen::test::Gate gate(run.Home().Path());
    const int doorman = run.StartDoorman(With(Env(), gate.Variable()));
    ASSERT_NE(doorman, 0);
    const std::optional<int> critter = gate.WaitUntilHeld();
    ASSERT_TRUE(critter);
    ASSERT_EQ(::kill(*critter, SIGTERM), 0);
    ASSERT_TRUE(gate.Open());
    EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
    EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
    EXPECT_FALSE(DisplaySwitched());
    for (const std::string& event : run.EventsOf("doorman"))
        EXPECT_EQ(event.find("/LP"), std::string::npos) << run.Runner().TraceText();
}

// A stop that reaches an activity at the first instant of its program, before its code can take
// signals: the suite started it with the signals that ask a program to end blocked, so the
// signal waits for the program, which takes it at its first moment. Its end then ends the suite,
// as a stop to a running activity does; the menu does not come back.
TEST_P(EarlyStop, AStopAtAnActivitysFirstInstantWaitsForItAndEndsTheSuite) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE("signal " + std::to_string(signal));
        SuiteRun run(
            StandIn("standin_lobby"),
            {lumen::platform::HostToWindowsPath(lumen::test::ProgramFolder() + "/Critter")});
        lumen::test::Gate gate(run.Home().Path());
        const int doorman = run.StartDoorman(HeldAtLoad(Env(), gate, "Critter"));
        ASSERT_NE(doorman, 0);
        const std::optional<int> critter = gate.WaitUntilHeld();
        ASSERT_TRUE(critter);
        ASSERT_EQ(::kill(*critter, signal), 0);
        EXPECT_TRUE(lumen::test::SignalWaits(*critter, signal));
        ASSERT_TRUE(gate.Open());
        EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
        EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
        EXPECT_FALSE(DisplaySwitched());
        EXPECT_TRUE(run.WaitForEvent("Critter", "signal " + std::to_string(signal)));
        for (const std::string& event : run.EventsOf("doorman"))
            EXPECT_EQ(event.find("/LP"), std::string::npos) << run.Runner().TraceText();
    }
}

// An activity the menu started finds no archive 0 and asks for the CD in a box of its start, and
// is itself asked to end: while the box is up, or at the first instant of its program, before the
// box comes. The box goes as cancelled, but that Cancel is not the child's: the stop ends the
// suite as a stop to a running activity does. Its end notice says so, after the stop was taken,
// and the doorman brings no menu back.
TEST_P(EarlyStop, AStopToAnActivityAskingForTheCdEndsTheSuite) {
    enum class Moment { BoxUp, FirstInstant };
    struct Case {
        Moment moment;
        int signal;
    } cases[] = {{Moment::BoxUp, SIGTERM},
                 {Moment::BoxUp, SIGINT},
                 {Moment::BoxUp, SIGHUP},
                 {Moment::FirstInstant, SIGTERM}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.moment == Moment::BoxUp ? "box up" : "first instant") +
                     ", signal " + std::to_string(c.signal));
        lumen::test::TempFolder programs;
        lumen::test::CopyFromProgramFolder(programs, {"Critter"});
        SuiteRun run(StandIn("standin_lobby"),
                     {lumen::platform::HostToWindowsPath(programs.File("Critter")) + ".exe"});
        const HeldBox box(run, "Critter", Sdl());
        lumen::test::Gate gate(run.Home().Path());
        const int doorman = run.StartDoorman(c.moment == Moment::BoxUp
                                                 ? box.With(Env())
                                                 : HeldAtLoad(box.With(Env()), gate, "Critter"));
        ASSERT_NE(doorman, 0);
        std::optional<int> critter;
        if (c.moment == Moment::BoxUp) {
            ASSERT_TRUE(lumen::test::WaitFor("the activity to start", [&] {
                return (critter = run.ProcessOf(doorman, "Critter")).has_value();
            }));
            ASSERT_TRUE(box.WaitUntilUp(run, "Critter", *critter));
            ASSERT_EQ(::kill(*critter, c.signal), 0);
        } else {
            critter = gate.WaitUntilHeld();
            ASSERT_TRUE(critter);
            ASSERT_EQ(::kill(*critter, c.signal), 0);
            ASSERT_TRUE(gate.Open());
        }
        EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
        EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
        EXPECT_FALSE(DisplaySwitched());
        EXPECT_TRUE(BoxCancelled(run, "Critter")) << run.Runner().TraceText();
        // One end notice, which ends the suite, sent after the stop was taken.
        const std::vector<std::string> events = run.EventsOf("Critter");
        const auto taken =
            std::find(events.begin(), events.end(), "signal " + std::to_string(c.signal));
        std::vector<std::string> notices;
        for (auto e = events.begin(); e != events.end(); ++e)
            if (e->rfind("post 0x8103 ", 0) == 0)
                notices.push_back((e < taken ? "before the stop: " : "") + e->substr(0, 15));
        EXPECT_EQ(notices, std::vector<std::string>{"post 0x8103 1 1"}) << run.Runner().TraceText();
        for (const std::string& event : run.EventsOf("doorman"))
            EXPECT_EQ(event.find("/LP"), std::string::npos) << run.Runner().TraceText();
    }
}

// The doorman takes a stop while an activity's end notice waits in its queue: the activity posts
// an activation report right before its notice, and the doorman's handling of it is held (it
// replaces the display file under the runtime folder's lock, which the test holds) until the
// stop is taken. The doorman then starts nothing: not the menu the notice would bring back.
TEST_P(EarlyStop, ADoormanThatTookAStopStartsNothing) {
    SuiteRun run(StandIn("standin_lobby"), {StandIn("standin_activity") + " reactivated"});
    lumen::test::Gate gate(run.Home().Path());
    const int doorman = run.StartDoorman(With(Env(), gate.Variable()));
    ASSERT_NE(doorman, 0);
    // The activity waits at the gate just before its notice, the lobby gone.
    ASSERT_TRUE(gate.WaitUntilHeld());
    // Held handling the activation, the end notice queued behind it.
    ASSERT_TRUE(SignalWhileHeldOnTheLock(run, gate, doorman, SIGTERM, [&] {
        const std::vector<std::string> events = run.EventsOf("standin_activity");
        return std::any_of(events.begin(), events.end(), [](const std::string& e) {
            return e.rfind("post 0x8103 1 0 ", 0) == 0;
        });
    }));
    EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
    EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
    EXPECT_FALSE(DisplaySwitched());
    const std::vector<std::string> events = run.EventsOf("doorman");
    const auto taken = std::find(events.begin(), events.end(), "signal " + std::to_string(SIGTERM));
    ASSERT_NE(taken, events.end());
    for (auto e = taken; e != events.end(); ++e)
        EXPECT_NE(e->rfind("spawn ", 0), 0u) << run.Runner().TraceText();
}

// The doorman's own start-up boxes: the registry lacks the Modules key, or no runtime folder can
// be made (the user's runtime folder and the home's run/ are files). One stop of each kind while
// the box is up ends the doorman and its box, nothing left, as the doorman ends for any stop.
TEST_P(EarlyStop, OneStopEndsTheDoormanWithItsStartUpBoxUp) {
    enum class Fault { NoModulesKey, NoRuntimeFolder };
    for (Fault fault : {Fault::NoModulesKey, Fault::NoRuntimeFolder})
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(
                std::string(fault == Fault::NoModulesKey ? "no Modules key" : "no runtime folder") +
                ", signal " + std::to_string(signal));
            SuiteRun run(SampleProgram("Lobby"), SampleModules());
            Environment environment = Env();
            if (fault == Fault::NoModulesKey) {
                run.Home().Write("registry.reg", "REGEDIT4\n");
            } else {
                run.Home().Write("run", "not a folder");
                environment["XDG_RUNTIME_DIR"] = run.Home().File("run/user");
            }
            const HeldBox box(run, "doorman", Sdl());
            const int doorman = run.StartDoorman(box.With(environment));
            ASSERT_NE(doorman, 0);
            ASSERT_TRUE(box.WaitUntilUp(run, "doorman", run.Runner().ProcessId(doorman)));
            ASSERT_TRUE(run.Runner().Signal(doorman, signal));
            // The exit code is the sanitizers' when they find leaks in the host's libraries
            // behind SDL's message box; the program's own is traced.
            EXPECT_TRUE(run.Runner().Wait(doorman).has_value());
            EXPECT_TRUE(run.WaitForEvent("doorman", "exit 1"));
            EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
            const std::vector<std::string> events = run.EventsOf("doorman");
            EXPECT_EQ(lumen::test::Boxes(events).size(), 1u) << run.Runner().TraceText();
            EXPECT_NE(std::find(events.begin(), events.end(), "signal " + std::to_string(signal)),
                      events.end());
            for (const std::string& event : events)
                EXPECT_NE(event.rfind("spawn ", 0), 0u) << run.Runner().TraceText();
        }
}

// The files in the runtime folder.
std::vector<std::string> RuntimeFiles() {
    const std::string folder = lumen::platform::RuntimeFolderHostPath();
    return std::filesystem::is_directory(folder) ? lumen::test::NamesIn(folder)
                                                 : std::vector<std::string>{};
}

// A stop in the doorman's first moments: at its very first instant, before any of its own code
// has run, or as it first waits on the runtime folder's lock to write there. It is started as a
// person or a script starts it (nothing blocked), or as a shell starts a command in the
// background, with SIGINT ignored: that SIGINT is a stop too. Each signal is taken, and the
// doorman ends with nothing of it left: no display file, no runtime file, no program started.
TEST_P(EarlyStop, AStopInTheDoormansFirstMomentsLeavesNothing) {
    enum class Moment { FirstInstant, RuntimeFolderLock };
    struct Case {
        Moment moment;
        int signal;
        bool interruptIgnored;  // started by "sh -c 'doorman &'"
    } cases[] = {
        {Moment::FirstInstant, SIGTERM, false},      {Moment::FirstInstant, SIGHUP, false},
        {Moment::FirstInstant, SIGINT, false},       {Moment::FirstInstant, SIGINT, true},
        {Moment::RuntimeFolderLock, SIGTERM, false}, {Moment::RuntimeFolderLock, SIGINT, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.moment == Moment::FirstInstant ? "first instant"
                                                                  : "runtime folder lock") +
                     ", signal " + std::to_string(c.signal) +
                     (c.interruptIgnored ? ", SIGINT ignored" : ""));
        SuiteRun run(SampleProgram("Lobby"), SampleModules());
        lumen::test::Gate gate(run.Home().Path());
        const Environment environment = HeldAtLoad(WithRealClock(Env()), gate, "doorman");
        const std::string program = lumen::test::ProgramFolder() + "/doorman";
        // The shell gives the doorman its own process: "exec" keeps it.
        const int doorman =
            c.interruptIgnored
                ? run.Runner().Start("/bin/sh", {"-c", "trap '' INT; exec \"$0\"", program},
                                     environment)
                : run.Runner().Start(program, {}, environment);
        ASSERT_NE(doorman, 0);
        const std::optional<int> held = gate.WaitUntilHeld();
        ASSERT_TRUE(held);
        if (c.moment == Moment::FirstInstant) {
            ASSERT_EQ(::kill(*held, c.signal), 0);
            // Held for the doorman's first moment, neither lost nor ending it half-started.
            EXPECT_TRUE(lumen::test::SignalWaits(*held, c.signal));
            ASSERT_TRUE(gate.Open());
        } else {
            ASSERT_TRUE(SignalWhileHeldOnTheLock(run, gate, doorman, c.signal));
        }
        EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
        EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
        EXPECT_FALSE(DisplaySwitched());
        // Held at its first instant it has made nothing. Held at the lock it has taken the
        // doorman's name, whose file stays after every doorman as a lock's file does: the name is
        // its lock, and a file removed while a second doorman opens it would let both hold it.
        EXPECT_EQ(RuntimeFiles(), c.moment == Moment::FirstInstant
                                      ? std::vector<std::string>{}
                                      : std::vector<std::string>{"mutex.CorvaneDoorman"});
        const std::vector<std::string> events = run.EventsOf("doorman");
        EXPECT_NE(std::find(events.begin(), events.end(), "signal " + std::to_string(c.signal)),
                  events.end())
            << run.Runner().TraceText();
        for (const std::string& event : events) {
            EXPECT_NE(event.rfind("spawn ", 0), 0u) << run.Runner().TraceText();
            EXPECT_NE(event.rfind("msgbox ", 0), 0u) << run.Runner().TraceText();
            EXPECT_NE(event, "display 640x480") << run.Runner().TraceText();
        }
    }
}

// Whether the process has ended (gone, or a zombie that nobody has collected yet).
bool Ended(int pid) {
    const std::string stat = ProcFile(pid, "stat");
    const size_t close = stat.rfind(')');
    return close == std::string::npos || stat.compare(close + 1, 3, " Z ") == 0;
}

// A program killed (kill -9, a crash) while the box of its start is up takes the box with it at
// once: neither a process of it nor a window of it is left. On a kiosk's server, nothing is then
// connected, and the server resets.
TEST(KilledWithItsBoxUp, NothingOfTheProgramIsLeftOnTheScreen) {
    lumen::test::XServer x(800, 600, lumen::test::XServer::Kind::Kiosk);
    ASSERT_EQ(x.Error(), "");
    lumen::test::TempFolder programs;
    lumen::test::CopyFromProgramFolder(programs, {"Critter"});
    SuiteRun run(SampleProgram("Lobby"), SampleModules());
    const HeldBox box(run, "Critter", true);
    const int id = run.Runner().Start(
        programs.File("Critter"), {},
        box.With({{"LUMEN_BACKEND", "sdl"}, {"SDL_AUDIODRIVER", "dummy"}, {"DISPLAY", x.Name()}}));
    ASSERT_NE(id, 0);
    const int pid = run.Runner().ProcessId(id);
    ASSERT_TRUE(box.WaitUntilUp(run, "Critter", pid));
    const std::optional<int> boxProcess = HeldBox::BoxProcessOf(pid);
    ASSERT_TRUE(boxProcess);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    EXPECT_EQ(run.Runner().Wait(id), std::optional<int>(128 + SIGKILL));
    EXPECT_TRUE(
        lumen::test::WaitFor("the box's process to end", [&] { return Ended(*boxProcess); }));
    EXPECT_TRUE(x.MarkAfterReset()) << x.Windows();
}

// On the backend's own clock unless a case asks for the real one.
INSTANTIATE_TEST_SUITE_P(Backends, EarlyStop,
                         ::testing::Values(Setting{"Headless", false, nullptr},
                                           Setting{"SdlOnAKioskXServer", true, nullptr}),
                         SettingName);

}  // namespace
}  // namespace doorman_test

// The doorman run as a real program with real programs around it, on the headless backend with
// the real clock, in a fresh configuration home: the module list, the programs, their trace, and
// waits on their events.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/timing.h"
#include "tests/support/gate.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_home.h"
#include "tests/support/x_server.h"

namespace doorman_test {

class SuiteRun {
public:
    // The home's registry names menu as the lobby and modules[i] as "Module" + i. The programs
    // trace to traceFile, the home's "trace" unless given.
    SuiteRun(const std::string& menu, const std::vector<std::string>& modules,
             const std::string& traceFile = std::string());

    // Starts the doorman; the programs it starts get the same environment.
    int StartDoorman(const std::map<std::string, std::string>& environment = {});

    // Until program has traced event.
    ::testing::AssertionResult WaitForEvent(const std::string& program,
                                            const std::string& event) const {
        return m_runner.WaitForEvent(program, event);
    }
    // Until no process of the doorman's group is left (it and every program it started).
    ::testing::AssertionResult WaitUntilNoneLeft(int doorman) const;

    std::vector<std::string> EventsOf(const std::string& program) const {
        return m_runner.EventsOf(program);
    }
    // The process of the group that the program with this id leads (see ProcessesLeft) that
    // runs the named program (its file name), if one does.
    std::optional<int> ProcessOf(int id, const std::string& program) const;
    // Every step (program, event) is in the trace, in this order; other lines may come between.
    ::testing::AssertionResult InOrder(
        const std::vector<std::pair<std::string, std::string>>& steps) const;

    lumen::test::ProgramRunner& Runner() { return m_runner; }
    const lumen::test::TempHome& Home() const { return m_home; }

private:
    lumen::test::TempHome m_home;
    lumen::test::ProgramRunner m_runner;
};

// The programs a test starts, with the one whose file is named held at its first instant, before
// any of its own code runs (see standins/gate_at_load.cpp). The sanitizers' runtime then does not
// come first among the libraries, which it would otherwise refuse.
std::map<std::string, std::string> HeldAtLoad(std::map<std::string, std::string> environment,
                                              const lumen::test::Gate& gate,
                                              const std::string& program);
// How a test runs the suite: headless, or under the SDL backend on an X server as a kiosk starts
// one (nothing else keeps it company, so it resets whenever the suite leaves it), on the clock
// named ("real" or "virtual"; the backend's own when null).
struct Setting {
    const char* name;
    bool sdl;
    const char* clock;
};
// Named in a test's listing by its name.
inline void PrintTo(const Setting& setting, std::ostream* out) {
    *out << setting.name;
}
inline constexpr Setting kHeadless{"Headless", false, "real"};
inline constexpr Setting kHeadlessOnItsVirtualClock{"HeadlessOnItsVirtualClock", false, "virtual"};
inline constexpr Setting kKiosk{"SdlOnAKioskXServer", true, "real"};

// A test run in each setting it is instantiated with: Env() is the environment to start the
// suite with, Sdl() whether it runs under the SDL backend.
class HeadlessOrKiosk : public ::testing::TestWithParam<Setting> {
protected:
    void SetUp() override;
    const std::map<std::string, std::string>& Env() const { return m_environment; }
    bool Sdl() const { return GetParam().sdl; }

private:
    std::unique_ptr<lumen::test::XServer> m_x;
    std::map<std::string, std::string> m_environment;
};
std::string SettingName(const ::testing::TestParamInfo<Setting>& info);

// For as long as it lives, the programs that the doorman started and that outlive it become the
// test's children, so that their ends can be collected: how each ended, by a status or a signal.
// (So the doorman's end does not orphan its process group either: no stopped program in it is
// woken by the host.)
class Adopting {
public:
    Adopting();
    ~Adopting();
    Adopting(const Adopting&) = delete;
    Adopting& operator=(const Adopting&) = delete;

    // How the process ended ("status N" or "signal N"), once it has; empty when it is not the
    // test's to collect (its starter collected it before its own end).
    static std::string EndOf(int pid);
};

// Now on the host's monotonic clock, in milliseconds: the clock the doorman times its programs
// on, whatever clock they run on.
inline long long HostMs() {
    return static_cast<long long>(lumen::platform::HostMonotonicMs());
}

// A file's whole text (empty when it cannot be read), and how often part stands in a text.
std::string TextOf(const std::string& file);
int Occurrences(const std::string& text, const std::string& part);

// Whether the process has gone: none has its id, or only its remains wait to be collected.
bool Gone(int pid);

// The Windows command line of a program of the build's sample installation ("C:\...\Lobby.exe").
std::string SampleProgram(const std::string& key);
// The eight activities' command lines in the order of the sample installation's module list,
// for a run with the real lobby as its menu: SuiteRun(SampleProgram("Lobby"), SampleModules()).
std::vector<std::string> SampleModules();

// How far apart a child's clicks (and keys) come that are repeated until one lands: more than the
// double-click time, so that each is a click of its own, which stops what the program plays.
constexpr int kAgainMs = 600;

// Starts the doorman on such a run (in a home where suites may have run before) and has the
// lobby's first run click the card of the activity (its module key) until a click lands on the
// menu: the clicks before it skip the opening and the greeting. A screenshot of the lobby's screen
// goes to menuShot (when given) before each click. The lobby's later runs follow the script
// lobbyLater. Answers the doorman's id, or 0.
int StartSuiteAtActivity(SuiteRun& run, const std::string& key, const std::string& lobbyLater,
                         const std::string& menuShot = std::string(),
                         const std::map<std::string, std::string>& environment = {});

// The real lobby's window title: its product title differs from the activities' in letter case.
inline const std::string kRealLobbyTitle = "Pippin and Tasker nursery Main Menu";

// The doorman's trace line of its own start.
std::string DoormanStart();

// The events of each run of a program, split at its starts.
std::vector<std::vector<std::string>> Runs(const std::vector<std::string>& events);

// The doorman's events, settled, of a suite that goes from the real lobby to an activity (its
// command line and window title) and back, and ends from the lobby.
std::vector<std::string> ToActivityAndBack(const std::string& lobby, const std::string& activity,
                                           const std::string& title);

// A script for the lobby's later runs: the exit button again and again from the greeting's start
// on (a click on it before the greeting has gone is taken by the greeting).
std::string LobbyExitLater();

// A program that ends sends its deactivation while its end notice may or may not wait in the
// doorman's queue yet. When none waits, the display is restored at once (and switched again by
// the next program) and, with the doorman in front, the ending program is brought to the front
// once more; whichever comes first, the suite ends restored, once or twice. The doorman's events
// without those passing restores and repeated fronts, nor the more time given to a program at
// work as it leaves (busy), so a run compares with one list.
std::vector<std::string> Settled(const std::vector<std::string>& events);

}  // namespace doorman_test

// A stop to the suite while the activity at play shows a message box (here a print that fails
// at its page's end, Critter Kit's print button pressed): the box goes as cancelled and the
// activity closes as for any stop, through its normal close: it saves the grown-ups' settings,
// tells the doorman and ends. The doorman ends nothing. Headless, and under SDL on an X server as
// a kiosk starts one, where the box is shown in a process of its own.
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/windows_path.h"
#include "tests/doorman/doorman_fixture.h"
#include "tests/doorman/held_box.h"
#include "tests/doorman/suite_run.h"
#include "tests/support/run_checks.h"
#include "tests/support/x_server.h"

namespace doorman_test {
namespace {

class StopDuringPlay : public HeadlessOrKiosk {};

// Where the event stands in the whole trace (program and event), past the end when nowhere.
size_t PlaceOf(const std::vector<lumen::test::TraceLine>& trace, const std::string& program,
               bool (*matches)(const std::string&)) {
    for (size_t i = 0; i < trace.size(); ++i)
        if (trace[i].program == program && matches(trace[i].event)) return i;
    return trace.size();
}

TEST_P(StopDuringPlay, ABoxUpGoesAsCancelledAndTheActivityClosesWithItsSave) {
    lumen::test::TempFolder programs;
    lumen::test::CopyFromProgramFolder(programs,
                                       {"Critter", "Critter0.res", "Critter2.res", "CRVNFNT1.FON"});
    SuiteRun run(StandIn("standin_lobby"),
                 {lumen::platform::HostToWindowsPath(programs.File("Critter")) + ".exe"});
    // The print button, once the scene is there; the page's end fails, and its box comes up.
    // Headless, the picture that says the box is up is taken three seconds later, as the box runs
    // the script (one taken sooner waits only until the program has made what it could of the
    // click, which may be before its print fails); under SDL the box's process tells.
    const HeldBox box(
        run, "Critter", Sdl(),
        Sdl() ? "wait 2500\nclick 600 455\n" : "wait 2500\nclick 600 455\nwait 3000\n");
    std::map<std::string, std::string> environment = box.With(Env());
    environment["LUMEN_PRINT_FAIL"] = "endpage";
    const int doorman = run.StartDoorman(environment);
    ASSERT_NE(doorman, 0);
    std::optional<int> critter;
    ASSERT_TRUE(lumen::test::WaitFor("the activity to start", [&] {
        return (critter = run.ProcessOf(doorman, "Critter")).has_value();
    }));
    ASSERT_TRUE(box.WaitUntilUp(run, "Critter", *critter));
    // Whatever the start wrote goes: what is there at the end was saved as the activity closed.
    const std::string settings = programs.File("Nursry.PRF");
    std::filesystem::remove(settings);

    ASSERT_TRUE(run.Runner().Signal(doorman, SIGTERM));
    EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
    EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
    EXPECT_TRUE(run.WaitForEvent("Critter", "exit 0"));
    const std::vector<std::string> doormanEvents = run.EventsOf("doorman");
    for (const std::string& event : doormanEvents)
        EXPECT_NE(event.rfind("terminate", 0), 0u) << run.Runner().TraceText();
    // The box was answered only after the stop: it was up when the stop came.
    const std::vector<lumen::test::TraceLine> trace = run.Runner().Trace();
    const size_t stop = PlaceOf(trace, "doorman", [](const std::string& e) {
        return e == "signal " + std::to_string(SIGTERM);
    });
    const size_t answered =
        PlaceOf(trace, "Critter", [](const std::string& e) { return e.rfind("msgbox ", 0) == 0; });
    const size_t ended =
        PlaceOf(trace, "Critter", [](const std::string& e) { return e == "exit 0"; });
    EXPECT_LT(stop, answered) << run.Runner().TraceText();
    EXPECT_LT(answered, ended) << run.Runner().TraceText();
    EXPECT_EQ(lumen::test::Boxes(run.EventsOf("Critter")).size(), 1u) << run.Runner().TraceText();
    ASSERT_TRUE(std::filesystem::exists(settings));
    EXPECT_EQ(std::filesystem::file_size(settings), 284u + 44u);
}

// On the backend's own clock unless a case asks for the real one.
INSTANTIATE_TEST_SUITE_P(Backends, StopDuringPlay,
                         ::testing::Values(Setting{"Headless", false, nullptr},
                                           Setting{"SdlOnAKioskXServer", true, nullptr}),
                         SettingName);

}  // namespace
}  // namespace doorman_test

// A message box that SDL cannot show (under Wayland without zenity, which SDL shows its boxes
// with there; here SDL's offscreen driver with no display named and no zenity) has nobody to
// answer it: it goes as cancelled, said once on standard error, and is not asked again. An
// activity that asks for the CD so ends, and the menu comes back, instead of asking again and
// again behind a black screen.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/win/windows_path.h"
#include "tests/doorman/doorman_fixture.h"
#include "tests/doorman/suite_run.h"
#include "tests/support/run_checks.h"

namespace doorman_test {
namespace {

using lumen::test::Boxes;

TEST(UnshowableBox, TheInsertCdBoxGoesAsCancelledOnceAndTheMenuComesBack) {
    lumen::test::TempFolder programs;
    lumen::test::CopyFromProgramFolder(programs, {"Critter"});
    SuiteRun run(StandIn("standin_lobby"),
                 {lumen::platform::HostToWindowsPath(programs.File("Critter")) + ".exe"});
    run.Runner().SendStandardErrorTo(run.Home().File("stderr"));
    run.Runner().Unset("DISPLAY");
    run.Runner().Unset("WAYLAND_DISPLAY");
    // SDL looks for zenity on the PATH, which holds none (it would show its box nowhere anyway).
    const lumen::test::TempFolder noHelpers;
    const int doorman = run.StartDoorman({{"LUMEN_BACKEND", "sdl"},
                                          {"SDL_VIDEODRIVER", "offscreen"},
                                          {"SDL_AUDIODRIVER", "dummy"},
                                          {"PATH", noHelpers.Path()}});
    ASSERT_NE(doorman, 0);
    // Until the activity has ended, or has asked a second time.
    ASSERT_TRUE(lumen::test::WaitFor(
        "the activity to end or to ask again",
        [&] {
            const std::vector<std::string> events = run.EventsOf("Critter");
            return Boxes(events).size() > 1 ||
                   std::any_of(events.begin(), events.end(),
                               [](const std::string& e) { return e.rfind("exit ", 0) == 0; });
        },
        [&] { return run.Runner().TraceText(); }));
    const std::vector<std::string> boxes = Boxes(run.EventsOf("Critter"));
    ASSERT_EQ(boxes.size(), 1u) << run.Runner().TraceText();
    EXPECT_NE(boxes[0].find("insert CD"), std::string::npos) << boxes[0];
    EXPECT_EQ(boxes[0].substr(boxes[0].rfind(" -> ")), " -> cancel");

    EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
    EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
    const std::vector<std::string> doormanEvents = run.EventsOf("doorman");
    EXPECT_NE(std::find(doormanEvents.begin(), doormanEvents.end(),
                        Spawned(StandIn("standin_lobby") + " /LM /LP")),
              doormanEvents.end())
        << run.Runner().TraceText();
    const std::string said = TextOf(run.Home().File("stderr"));
    EXPECT_EQ(Occurrences(said, "lumen: "), 1) << said;
    EXPECT_EQ(Occurrences(said, "lumen: a message box cannot be shown"), 1) << said;
    EXPECT_NE(said.find("so it is answered Cancel: \"Pippin and Tasker Nursery\": Unable to read "
                        "from application CD."),
              std::string::npos)
        << said;
}

}  // namespace
}  // namespace doorman_test

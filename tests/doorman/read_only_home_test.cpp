// The suite on a configuration home it cannot write (a locked-down account, a home the
// administrator made read-only, a full disk), as real programs on both backends: its runtime
// files go to the user's runtime folder, so the suite runs in full; with no runtime folder at all
// the doorman says where and why, and ends.
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "tests/doorman/doorman_fixture.h"
#include "tests/doorman/suite_run.h"
#include "tests/support/killed_write.h"

namespace doorman_test {
namespace {

namespace fs = std::filesystem;

struct Backend {
    const char* name;
    std::map<std::string, std::string> environment;
};

const Backend kBackends[] = {
    {"headless", {}},
    {"sdl",
     {{"LUMEN_BACKEND", "sdl"}, {"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}}},
};

std::map<std::string, std::string> With(std::map<std::string, std::string> environment,
                                        const std::string& name, const std::string& value) {
    environment[name] = value;
    return environment;
}

// The home and the installation are read-only for the suite's programs, as for a system-wide
// installation: the menu starts Count Mill, whose leave button brings the menu back, and the door
// button ends the suite. The settings, which can go nowhere but the home, are reported unsaved.
TEST(ReadOnlyHome, TheMenuStartsAnActivityThatEndsBackInTheMenu) {
    for (const Backend& backend : kBackends) {
        SCOPED_TRACE(backend.name);
        lumen::test::TempFolder outside;  // the test's: the trace and the programs' errors
        const std::string lobby = SampleProgram("Lobby");
        const std::string tally = SampleProgram("Tally");
        SuiteRun run(lobby, SampleModules(), outside.File("trace"));
        run.Runner().SetReadOnlyFolders({run.Home().Path(), lumen::test::ProgramFolder()});
        run.Runner().SendStandardErrorTo(outside.File("errors"));
        std::string leave = "wait 5000\n";
        for (int click = 0; click < lumen::test::WaitLimitMs() / kAgainMs; ++click)
            leave += "click 39 428\nwait " + std::to_string(kAgainMs) + "\n";
        outside.Write("tally.script", leave);
        const int doorman = StartSuiteAtActivity(
            run, "Tally", LobbyExitLater(), "",
            With(backend.environment, "LUMEN_SCRIPT_Tally", outside.File("tally.script")));
        ASSERT_NE(doorman, 0);
        EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
        EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));

        EXPECT_EQ(Settled(run.EventsOf("doorman")),
                  ToActivityAndBack(lobby, tally, "Pippin and Tasker Nursery Count Mill"));
        // The programs met in one runtime folder, the home's, in the user's runtime folder.
        const std::string suite = run.Home().UserRuntimeFolder() + "/pippin-tasker";
        EXPECT_TRUE(fs::is_directory(suite) && lumen::test::NamesIn(suite).size() == 1u);
        EXPECT_NE(TextOf(outside.File("errors")).find("the grown-ups' settings could not be saved"),
                  std::string::npos)
            << TextOf(outside.File("errors"));
    }
}

// Neither the user's runtime folder nor the home can be written, and the home's run/ that an
// earlier run left is read-only too: the doorman names both folders and why, and ends with the
// display as it was, without starting a menu that could start nothing.
TEST(ReadOnlyHome, WithNoRuntimeFolderTheDoormanSaysWhereAndWhyAndEnds) {
    for (const Backend& backend : kBackends) {
        SCOPED_TRACE(backend.name);
        lumen::test::TempFolder outside;
        SuiteRun run(SampleProgram("Lobby"), SampleModules(), outside.File("trace"));
        ::mkdir(run.Home().File("run").c_str(), 0700);
        run.Runner().SetReadOnlyFolders({run.Home().Path(), run.Home().UserRuntimeFolder()});
        outside.Write("doorman.script", "answer ok\n");
        const int doorman = run.StartDoorman(
            With(backend.environment, "LUMEN_SCRIPT_doorman", outside.File("doorman.script")));
        ASSERT_NE(doorman, 0);
        EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
        EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));

        const std::string text = std::string(doorman::kNoRuntimeFolderText) + "\n\n" +
                                 run.Home().UserRuntimeFolder() +
                                 "/pippin-tasker: Read-only file system\n" +
                                 run.Home().File("run") + ": Read-only file system";
        EXPECT_EQ(run.EventsOf("doorman"),
                  (std::vector<std::string>{DoormanStart(),
                                            "msgbox " +
                                                lumen::backend::TraceQuoted(doorman::kTitlePrefix) +
                                                " " + lumen::backend::TraceQuoted(text) + " -> ok",
                                            "display restore", "exit 1"}));
    }
}

}  // namespace
}  // namespace doorman_test

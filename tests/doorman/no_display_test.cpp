// The suite started where no display opens, as by a newcomer on a machine without one: it runs
// without a window, and says so once, for the whole suite, with how to choose a backend. A suite
// told to run headless says nothing.
#include <map>
#include <string>

#include "tests/doorman/doorman_fixture.h"
#include "tests/doorman/standins/standin_program.h"
#include "tests/doorman/suite_run.h"

namespace doorman_test {
namespace {

TEST(NoDisplay, TheSuiteSaysOnceThatItRunsWithoutAWindow) {
    const std::string notice =
        "lumen: no display was found, so the suite runs without a window.\n"
        "lumen: LUMEN_BACKEND=sdl or LUMEN_BACKEND=headless chooses how it runs.\n";
    struct Case {
        const char* what;
        std::map<std::string, std::string> environment;  // without LUMEN_BACKEND: unset
        int notices;
        int lines;  // everything the suite said
    } cases[] = {
        {"nothing chosen, no display named", {}, 1, 2},
        // Said as where none is named: SDL's own reason would only repeat it.
        {"nothing chosen, a display that does not open", {{"DISPLAY", ":65000"}}, 1, 2},
        {"headless asked for", {{"LUMEN_BACKEND", "headless"}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stand-in lobby asks for the activity, which ends back into the lobby, which ends
        // the suite: three programs after the doorman.
        SuiteRun run(StandIn("standin_lobby"), {StandIn("standin_activity")});
        run.Runner().SendStandardErrorTo(run.Home().File("stderr"));
        if (!c.environment.count("LUMEN_BACKEND")) run.Runner().Unset("LUMEN_BACKEND");
        const int doorman = run.StartDoorman(c.environment);
        ASSERT_NE(doorman, 0);
        EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
        EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
        EXPECT_EQ(Occurrences(run.Runner().TraceText(), "standin_lobby exit 0"), 2)
            << run.Runner().TraceText();
        const std::string said = TextOf(run.Home().File("stderr"));
        EXPECT_EQ(Occurrences(said, notice), c.notices) << said;
        EXPECT_EQ(Occurrences(said, "lumen: "), c.lines) << said;
    }
}

}  // namespace
}  // namespace doorman_test

// Links where the doorman keeps its runtime files, as an earlier run in a folder that others could
// write to may have left them: the doorman never makes or locks a file through a link. A refused
// runtime folder gets nothing made in it (the doorman names it and ends); a link at the name of
// its single-instance file is no doorman, and the suite runs.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/doorman/doorman_fixture.h"
#include "tests/doorman/standins/standin_program.h"
#include "tests/doorman/suite_run.h"
#include "tests/support/killed_write.h"

namespace doorman_test {
namespace {

TEST(RuntimeLinks, ARunFolderThatIsALinkGetsNothingMadeWhereItLeads) {
    lumen::test::TempFolder elsewhere;
    SuiteRun run(StandIn("standin_lobby"), {});
    run.Runner().Unset("XDG_RUNTIME_DIR");
    ASSERT_EQ(::symlink(elsewhere.Path().c_str(), run.Home().File("run").c_str()), 0);
    const int doorman = run.StartDoorman();
    ASSERT_NE(doorman, 0);
    EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
    EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
    const std::string text = std::string(doorman::kNoRuntimeFolderText) + "\n\n" +
                             run.Home().File("run") + ": it is a symbolic link";
    EXPECT_EQ(
        run.EventsOf("doorman"),
        (std::vector<std::string>{DoormanStart(),
                                  "msgbox " + lumen::backend::TraceQuoted(doorman::kTitlePrefix) +
                                      " " + lumen::backend::TraceQuoted(text) + " -> ok",
                                  "display restore", "exit 1"}));
    EXPECT_TRUE(lumen::test::NamesIn(elsewhere.Path()).empty());
}

// The name's file in the runtime folder is a link: to a file that does not exist, or to a file
// another process holds locked. Either way the doorman runs the suite (the lobby asks for the
// activity, which leaves it), and what the link leads to is neither made nor changed.
TEST(RuntimeLinks, ALinkAtTheSingleInstanceNameIsNoDoorman) {
    for (const bool toHeldFile : {false, true}) {
        SCOPED_TRACE(toHeldFile ? "to a file held locked" : "to nothing");
        lumen::test::TempFolder elsewhere;
        const std::string target = elsewhere.File("target");
        int held = -1;
        if (toHeldFile) {
            elsewhere.Write("target", "someone's\n");
            held = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        }
        const std::string lobby = StandIn("standin_lobby");
        const std::string activity = StandIn("standin_activity");
        SuiteRun run(lobby + " 1", {activity, activity + " leave"});
        run.Runner().Unset("XDG_RUNTIME_DIR");
        ASSERT_EQ(::mkdir(run.Home().File("run").c_str(), 0700), 0);
        ASSERT_EQ(::symlink(target.c_str(), run.Home().File("run/mutex.CorvaneDoorman").c_str()),
                  0);
        const int doorman = run.StartDoorman();
        ASSERT_NE(doorman, 0);
        EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
        EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
        const std::vector<std::string> events = run.EventsOf("doorman");
        EXPECT_EQ(std::count_if(events.begin(), events.end(),
                                [](const std::string& e) { return e.rfind("spawn ", 0) == 0; }),
                  2)
            << run.Runner().TraceText();
        if (toHeldFile) {
            EXPECT_EQ(elsewhere.Read("target"), "someone's\n");
            ::close(held);
        }
        EXPECT_EQ(lumen::test::NamesIn(elsewhere.Path()),
                  toHeldFile ? std::vector<std::string>{"target"} : std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace doorman_test

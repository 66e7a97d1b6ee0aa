// Whatever a program finds at descriptor 3 when it is started by hand (a launcher that leaks a
// file, a pipe, a socket or a pidfd, its parent's or another's, live or ended) is not the suite's:
// the program is not tied to it, leaves it alone and runs, and leaves alone the display mode
// that another running suite may hold. The programs it starts in turn get only the standard
// descriptors.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/win/config_home.h"
#include "platform/win/display_settings.h"
#include "tests/doorman/doorman_fixture.h"
#include "tests/doorman/suite_run.h"

namespace doorman_test {
namespace {

const char* const kKinds[] = {"file",         "pipe",  "socket",     "parent",
                              "parent-ended", "other", "other-ended"};

std::string WithDescriptor() {
    return std::string(DOORMAN_STANDIN_FOLDER) + "/with_descriptor";
}

std::string DisplayFile() {
    return lumen::platform::RuntimeFolderHostPath() + "/display";
}

bool Exited(const SuiteRun& run, const std::string& program) {
    for (const std::string& event : run.EventsOf(program))
        if (event.rfind("exit", 0) == 0) return true;
    return false;
}

TEST(InheritedDescriptors, AProgramStartedByHandRunsWhateverStandsAtDescriptorThree) {
    for (const char* kind : kKinds) {
        SCOPED_TRACE(kind);
        SuiteRun run(SampleProgram("Lobby"), SampleModules());
        // Another suite, in this home, holds the display switched.
        {
            std::ofstream display(DisplayFile());
            display << "640 480";
        }
        const int id =
            run.Runner().Start(WithDescriptor(), {kind, lumen::test::ProgramFolder() + "/Critter"});
        ASSERT_NE(id, 0);
        ASSERT_TRUE(run.WaitForEvent("Critter", "scene 2"));
        const std::optional<int> critter = run.ProcessOf(id, "Critter");
        ASSERT_TRUE(critter);
        EXPECT_FALSE(Exited(run, "Critter"));
        const std::vector<std::string> events = run.EventsOf("Critter");
        EXPECT_EQ(std::find(events.begin(), events.end(), "display restore"), events.end());
        EXPECT_TRUE(lumen::platform::SwitchedModeInText(TextOf(DisplayFile())));
        // Left where it was: still open at 3.
        EXPECT_TRUE(std::filesystem::is_symlink("/proc/" + std::to_string(*critter) + "/fd/3"));
        ASSERT_EQ(::kill(*critter, SIGTERM), 0);
        EXPECT_TRUE(lumen::test::WaitFor("Critter Kit to end",
                                         [&] { return !run.ProcessOf(id, "Critter"); }));
    }
}

std::vector<std::string> OpenDescriptors(int pid) {
    std::vector<std::string> targets;
    std::error_code error;
    for (const auto& fd :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
        if (std::stoi(fd.path().filename().string()) > 2)
            targets.push_back(std::filesystem::read_symlink(fd.path(), error).string());
    return targets;
}

// The doorman started so starts the menu, which gets neither what the doorman was given nor a
// descriptor of the doorman's own.
TEST(InheritedDescriptors, TheProgramsADoormanStartsGetOnlyTheStandardDescriptors) {
    for (const char* kind : kKinds) {
        SCOPED_TRACE(kind);
        SuiteRun run(SampleProgram("Lobby"), SampleModules());
        const int id =
            run.Runner().Start(WithDescriptor(), {kind, lumen::test::ProgramFolder() + "/doorman"});
        ASSERT_NE(id, 0);
        ASSERT_TRUE(run.WaitForEvent("doorman", Fronted(kRealLobbyTitle)));
        const std::optional<int> doorman = run.ProcessOf(id, "doorman");
        const std::optional<int> lobby = run.ProcessOf(id, "Lobby");
        ASSERT_TRUE(doorman && lobby);
        const std::string given =
            std::filesystem::read_symlink("/proc/" + std::to_string(*doorman) + "/fd/3").string();
        for (const std::string& open : OpenDescriptors(*lobby)) {
            EXPECT_NE(open, given);
            EXPECT_EQ(open.find("pidfd"), std::string::npos) << open;
        }
        ASSERT_EQ(::kill(*doorman, SIGTERM), 0);
        EXPECT_TRUE(lumen::test::WaitFor("the suite to end",
                                         [&] { return run.Runner().ProcessesLeft(id).empty(); }));
    }
}

}  // namespace
}  // namespace doorman_test

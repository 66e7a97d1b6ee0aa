// What may stand at the names of the runtime files (the display mode, the window in front, the
// doorman's name) besides the file the suite makes there: a FIFO, a link to a device that never
// ends, a folder. None of them is read as the file, none blocks or fills a program, and each is
// replaced: the suite runs as on a clean folder, in the user's runtime folder and in the home's
// own. A runtime folder that other users could write to is made private and emptied first, and
// the files of programs that have ended are gone by the next start.
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win/config_home.h"
#include "platform/win/window.h"
#include "tests/doorman/doorman_fixture.h"
#include "tests/doorman/standins/standin_program.h"
#include "tests/doorman/suite_run.h"
#include "tests/support/windowing.h"

namespace doorman_test {
namespace {

enum class Thing { Fifo, LinkToZero, Folder };

const char* NameOf(Thing thing) {
    switch (thing) {
        case Thing::Fifo:
            return "a FIFO";
        case Thing::LinkToZero:
            return "a link to /dev/zero";
        case Thing::Folder:
            return "a folder";
    }
    return "";
}

void Put(Thing thing, const std::string& path) {
    switch (thing) {
        case Thing::Fifo:
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            break;
        case Thing::LinkToZero:
            ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0);
            break;
        case Thing::Folder:
            ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
            std::ofstream(path + "/inside") << "something\n";
            break;
    }
}

// Nothing at the name, or the plain file a program of the suite made.
bool NothingOrAPlainFile(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode);
}

// The stand-in lobby asks for the activity, which ends back into the lobby, which ends the suite:
// the display is switched and restored, the front changes hands and the doorman's name is held.
TEST(RuntimeFiles, WhatStandsAtARuntimeFilesNameIsReplaced) {
    const char* names[] = {"display", "foreground", "mutex.CorvaneDoorman"};
    for (const bool homesOwn : {false, true}) {
        for (const char* name : names) {
            for (Thing thing : {Thing::Fifo, Thing::LinkToZero, Thing::Folder}) {
                SCOPED_TRACE(std::string(NameOf(thing)) + " at " + name +
                             (homesOwn ? " in the home's runtime folder" : ""));
                SuiteRun run(StandIn("standin_lobby"), {StandIn("standin_activity")});
                std::string folder = lumen::platform::RuntimeFolderHostPath();
                if (homesOwn) {
                    run.Runner().Unset("XDG_RUNTIME_DIR");
                    folder = run.Home().File("run");
                    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
                }
                Put(thing, folder + "/" + name);
                const int doorman = run.StartDoorman();
                ASSERT_NE(doorman, 0);
                EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
                EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
                EXPECT_EQ(Occurrences(run.Runner().TraceText(), "standin_lobby exit 0"), 2)
                    << run.Runner().TraceText();
                EXPECT_TRUE(NothingOrAPlainFile(folder + "/" + name));
            }
        }
    }
}

// The real menu with a folder where the display mode is kept: it sees the display switched, so
// the child's click on the door (on the switched display) ends the suite.
TEST(RuntimeFiles, TheMenusDoorEndsTheSuiteWhateverStoodAtTheDisplaysName) {
    SuiteRun run(SampleProgram("Lobby"), SampleModules());
    Put(Thing::Folder, lumen::platform::RuntimeFolderHostPath() + "/display");
    run.Home().Write("lobby.script", LobbyExitLater());
    const int doorman = run.StartDoorman({{"LUMEN_SCRIPT_Lobby", run.Home().File("lobby.script")}});
    ASSERT_NE(doorman, 0);
    EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
    EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
}

// A runtime folder found open to other users: whatever it holds may be theirs, such as a record
// of a window with the menu's title, which would make the menu take itself for a second copy and
// end at once. The folder is made private and emptied, and the menu shows.
TEST(RuntimeFiles, ARuntimeFolderOpenToOthersIsEmptiedBeforeUse) {
    lumen::test::WindowingTest test;  // this process publishes its windows in the test's home
    SuiteRun run(SampleProgram("Lobby"), SampleModules());
    const std::string folder = lumen::platform::RuntimeFolderHostPath();
    HWND planted = CreateWindowEx(0, lumen::test::RecorderClass(), kRealLobbyTitle.c_str(),
                                  WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(planted, nullptr);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    run.Runner().SendStandardErrorTo(run.Home().File("stderr"));
    const int doorman = run.StartDoorman();
    ASSERT_NE(doorman, 0);
    EXPECT_TRUE(run.WaitForEvent("doorman", Fronted(kRealLobbyTitle)));
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_TRUE(run.Runner().Signal(doorman, SIGTERM));
    EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
    EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
    const std::string text = TextOf(run.Home().File("stderr"));
    EXPECT_NE(text.find("was open to other users"), std::string::npos) << text;
    DestroyWindow(planted);
}

// A program killed without a word leaves its published windows and its socket behind; the next
// program of the suite to start clears them.
TEST(RuntimeFiles, TheFilesOfEndedProgramsAreGoneByTheNextStart) {
    SuiteRun run(StandIn("standin_lobby"), {StandIn("standin_activity")});
    const std::string folder = lumen::platform::RuntimeFolderHostPath();
    // An id that no process has: above the host's largest.
    const std::string ended = std::to_string(1 << 22) + "1";
    for (const char* suffix : {".windows", ".sock"})
        std::ofstream(folder + "/" + ended + suffix) << "left behind\n";
    const int doorman = run.StartDoorman();
    ASSERT_NE(doorman, 0);
    EXPECT_EQ(run.Runner().Wait(doorman), std::optional<int>(1));
    EXPECT_TRUE(run.WaitUntilNoneLeft(doorman));
    for (const char* suffix : {".windows", ".sock"})
        EXPECT_FALSE(std::filesystem::exists(folder + "/" + ended + suffix)) << suffix;
}

}  // namespace
}  // namespace doorman_test

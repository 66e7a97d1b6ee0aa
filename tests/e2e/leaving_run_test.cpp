// Leaving an activity, as real programs on the headless backend: its leave button says goodbye
// (the scene's may-leave callback) before the program ends; Ctrl+X and a close by the system end it
// at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/backend/png_writer.h"
#include "tests/support/program_runner.h"
#include "tests/support/run_checks.h"
#include "tests/support/temp_home.h"

namespace {

using lumen::test::ChangedPixels;
using lumen::test::CopyFromProgramFolder;
using lumen::test::ProgramRunner;
using lumen::test::SoundIds;
using lumen::test::TempFolder;
using lumen::test::TempHome;

struct LeavingCase {
    const char* what;
    const char* program;
    const char* scene;  // the program's scene archive
    const char* leave;  // the script step that leaves
    int goodbye;        // the goodbye sound, 0 for none
};

// Starts the program alone, leaves it as the case says and checks what it did on its way out.
void Leave(const LeavingCase& c) {
    TempFolder programs;
    const std::string archive0 = std::string(c.program) + "0.res";
    CopyFromProgramFolder(programs, {c.program, archive0.c_str(), c.scene, "CRVNFNT1.FON"});
    TempHome home;
    // The picture a second into the goodbye; a program that ends at once never takes it.
    home.Write("script", "wait 8000\nscreenshot " + home.File("before.png") + "\n" + c.leave +
                             "\nwait 1000\nscreenshot " + home.File("goodbye.png") +
                             "\nwait 30000\n");
    ProgramRunner runner(home.Path());
    const int id = runner.StartScripted(programs.File(c.program), home.File("script"));
    EXPECT_EQ(runner.Wait(id), 0);
    const std::vector<std::string> events = runner.EventsOf(c.program);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "exit 0");
    const std::vector<int> sounds = SoundIds(events);
    const bool saidGoodbye = std::find(sounds.begin(), sounds.end(), c.goodbye) != sounds.end();
    EXPECT_EQ(saidGoodbye, c.goodbye != 0) << ::testing::PrintToString(events);
    if (c.goodbye == 0) return;
    lumen::backend::PngImage before, goodbye;
    ASSERT_TRUE(lumen::test::ReadScreenshots(home.Path(),
                                             {{"before.png", &before}, {"goodbye.png", &goodbye}}));
    // Above the leave button: the characters move while they say goodbye.
    EXPECT_GT(ChangedPixels(before, goodbye, 0, 0, 640, 430), 200);
}

TEST(LeavingRun, TheLeaveButtonSaysGoodbyeCtrlXAndTheSystemsCloseEndAtOnce) {
    const LeavingCase cases[] = {
        {"Wee's leave button", "WeeMid", "WeeMid3.res", "click 31 459", 3350},
        {"Nibble's leave button", "Nibble", "Nibble8.res", "click 33 457", 8108},
        {"Wee's Ctrl+X", "WeeMid", "WeeMid3.res", "key X +ctrl", 0},
        {"Wee closed by the system", "WeeMid", "WeeMid3.res", "quit", 0},
    };
    for (const LeavingCase& c : cases) {
        SCOPED_TRACE(c.what);
        Leave(c);
    }
}

}  // namespace

// Critter Kit as a real program on the headless backend, played with one switch: the scanning
// chord turns scanning off and on, the highlight walks the hot spots, statics and anims on the scan
// timer, and the space bar acts on the one highlighted: a number says its name, the face speaks,
// and the leave button ends the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_runner.h"
#include "tests/support/scanning_preferences.h"
#include "tests/support/temp_home.h"

namespace {

using lumen::test::CopyFromProgramFolder;
using lumen::test::ProgramRunner;
using lumen::test::TempFolder;
using lumen::test::TempHome;

TEST(CritterScanning, TheSwitchActsOnTheHighlightedSpotStaticAndAnim) {
    TempHome home;
    TempFolder programs;
    CopyFromProgramFolder(programs, {"Critter", "Critter0.res", "Critter2.res"});
    // The grown-ups allow switch input: scanning at 6 s a step, moving on by itself.
    programs.Write("Nursry.PRF", lumen::test::ScanningPreferences(40));

    // With switch input allowed scanning starts on; the chord turns it off and on again. Each walk
    // starts at the game button (target 0), waits 3 s, and then reaches target k after k steps of
    // 6 s, each landing on the view's 55 ms timer. Each press comes 3 s after its target was
    // reached (a press's own sounds delay the next walk by up to 2 s).
    home.Write("script",
               "wait 2500\n"
               "key S +ctrl +shift\n"
               "wait 500\n"
               "key S +ctrl +shift\n"
               "wait 12000\n"  // target 1: the number 0
               "key SPACE\n"
               "wait 115000\n"  // target 18: the face
               "key SPACE\n"
               "wait 5000\n"  // target 0 again: the game button
               "key SPACE\n"
               "wait 3000\n"
               "quit\n");
    ProgramRunner runner(home.Path());
    const int id = runner.StartScripted(programs.File("Critter"), home.File("script"));
    ASSERT_EQ(runner.Wait(id), 0) << ::testing::PrintToString(runner.EventsOf("Critter"));
    std::vector<std::string> sounds;
    for (const std::string& e : runner.EventsOf("Critter"))
        if (e.rfind("sound ", 0) == 0 && e.rfind("sound 2991", 0) != 0)
            sounds.push_back(e.substr(0, 10));
    // The scene-change sound aside: a hot spot, a static and an anim acted, in that order; the
    // game's own sounds follow its start until the quit.
    ASSERT_GE(sounds.size(), 3u) << ::testing::PrintToString(runner.EventsOf("Critter"));
    EXPECT_EQ(sounds[0], "sound 2400");                           // the number 0 says its name
    EXPECT_EQ(sounds[1].substr(0, 9), "sound 210") << sounds[1];  // the face speaks
    EXPECT_EQ(sounds[2], "sound 903 ") << sounds[2];              // the game starts
}

}  // namespace

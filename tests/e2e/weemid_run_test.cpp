// Wee Tween and Grand played through as a real program on the headless backend, started on its
// own: Tween chosen, an item of its size tried on (a dance) and one too small (a complaint), the
// grid shuffled, a question answered in Question mode, then the leave button.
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

// Screen points: the scene's origin is (64, 69).
const char* const kTween = "click 233 319\n";
// Grid position p's item, near the bottom of its cubby, off the gap between two legs.
std::string Cubby(int p) {
    return "click " + std::to_string(64 + 347 + 45 * (p % 3) + 16) + " " +
           std::to_string(69 + 67 + 91 * (p / 3) + 78) + "\n";
}
const char* const kShuffle = "click 419 111\n";
const char* const kModeButton = "click 44 44\n";
const char* const kLeave = "click 31 459\n";

bool Has(const std::vector<int>& sounds, std::initializer_list<int> any) {
    return std::any_of(sounds.begin(), sounds.end(),
                       [&](int id) { return std::find(any.begin(), any.end(), id) != any.end(); });
}

// Starts the activity: on its own for now; from the lobby once the lobby starts activities.
int StartActivity(ProgramRunner& runner, const TempFolder& programs, const std::string& script) {
    return runner.StartScripted(programs.File("WeeMid"), script);
}

TEST(WeeMidRun, TweenTriesThingsOnTheGridIsShuffledAQuestionIsAnsweredAndItLeaves) {
    TempFolder programs;
    CopyFromProgramFolder(programs, {"WeeMid", "WeeMid0.res", "WeeMid3.res", "CRVNFNT1.FON"});
    TempHome home;
    auto shot = [&](const char* name) { return "screenshot " + home.File(name) + "\n"; };
    // Question mode: every cubby in turn, so that whoever is asked finds an item of its size.
    std::string answers;
    for (int p = 0; p < 9; ++p)
        answers += Cubby(p) + "wait 6000\n";
    const std::string script =
        "wait 4000\n" + shot("explore.png") + kTween + "wait 5000\n" + shot("chosen.png") +
        Cubby(4) + "wait 6000\n" + shot("fits.png") + Cubby(7) + "wait 6000\n" + shot("small.png") +
        kShuffle + "wait 6000\n" + shot("shuffled.png") + kModeButton + "wait 12000\n" +
        shot("question.png") + answers + shot("answered.png") + kLeave + "wait 8000\n";
    home.Write("script", script);
    ProgramRunner runner(home.Path());
    const int id = StartActivity(runner, programs, home.File("script"));
    EXPECT_EQ(runner.Wait(id), 0);
    const std::vector<std::string> events = runner.EventsOf("WeeMid");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "exit 0");

    const std::vector<int> sounds = SoundIds(events);
    const std::string all = ::testing::PrintToString(sounds);
    EXPECT_TRUE(Has(sounds, {3101, 3102, 3103, 3104})) << "Tween greets: " << all;
    EXPECT_TRUE(Has(sounds, {3601})) << "the middle-sized class named: " << all;
    EXPECT_TRUE(Has(sounds, {3602})) << "the little class named: " << all;
    EXPECT_GE(std::count(sounds.begin(), sounds.end(), 3700), 2) << "two items tried on: " << all;
    EXPECT_TRUE(Has(sounds, {3800})) << "the shuffle: " << all;
    EXPECT_TRUE(Has(sounds, {903})) << "Question mode begins: " << all;
    EXPECT_TRUE(Has(sounds, {3300, 3301, 3302})) << "a question: " << all;
    EXPECT_TRUE(
        Has(sounds, {3006, 3007, 3008, 3009, 3105, 3106, 3107, 3108, 3205, 3206, 3207, 3208}))
        << "an answer praised: " << all;

    lumen::backend::PngImage explore, chosen, fits, small, shuffled, question, answered;
    ASSERT_TRUE(lumen::test::ReadScreenshots(home.Path(), {{"explore.png", &explore},
                                                           {"chosen.png", &chosen},
                                                           {"fits.png", &fits},
                                                           {"small.png", &small},
                                                           {"shuffled.png", &shuffled},
                                                           {"question.png", &question},
                                                           {"answered.png", &answered}}));
    // Tween's legs (screen 196-270, 331-409) dressed, then in the too-small item.
    EXPECT_GT(ChangedPixels(chosen, fits, 196, 331, 270, 409), 300) << "Tween dressed";
    EXPECT_GT(ChangedPixels(fits, small, 196, 331, 270, 409), 300) << "another item on Tween";
    // The wardrobe's cubbies (screen 411-546, 136-409) after the shuffle.
    EXPECT_GT(ChangedPixels(small, shuffled, 411, 136, 546, 409), 100) << "the grid mixed";
    // The owl and its sign came in; the bunnies at home went.
    EXPECT_GT(ChangedPixels(shuffled, question, 290, 140, 370, 270), 500) << "the owl";
    EXPECT_GT(ChangedPixels(shuffled, question, 20, 150, 200, 400), 500) << "bunnies away";
}

}  // namespace

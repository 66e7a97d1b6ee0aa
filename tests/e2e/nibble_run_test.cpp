// Nibble Nook played through as a real program on the headless backend, started on its own: in
// Explore a circle dragged from the palette snaps onto its silhouette, the guide's eyes follow
// the pointer around him and the picture is printed; in Question at level 1 a wrong piece earns
// a hint and the right one fills the slot; then the leave button.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend/png_writer.h"
#include "tests/support/program_runner.h"
#include "tests/support/run_checks.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using lumen::test::ChangedPixels;
using lumen::test::CopyFromProgramFolder;
using lumen::test::ProgramRunner;
using lumen::test::SoundIds;
using lumen::test::TempFolder;
using lumen::test::TempHome;

// Screen points of the scene (its origin is (0, 0)). At the start Explore shows level 1's second
// layout: the circle's silhouette at (399, 263); the palette's circle at (70, 80) and its oval at
// (125, 335). Question then moves on to the third layout, which asks for the oval first.
const char* const kDragCircle =
    "down 98 108\nwait 50\nmove 200 160\nwait 50\nmove 350 250\nwait 50\nmove 427 291\nwait 50\n"
    "up 427 291\nwait 1500\n";
const char* const kGuide = "click 320 70\n";  // Explore's resting guide: on to Question
const char* const kPickCircle = "click 98 108\n";
const char* const kPickOval = "click 157 360\n";
const char* const kPrint = "click 605 457\n";
const char* const kLeave = "click 33 457\n";
// The guide's picture in Explore, and the circle's slot.
struct Rect {
    int left, top, right, bottom;
};
constexpr Rect kGuideRect{283, 27, 357, 123};
constexpr Rect kCircleSlot{405, 269, 449, 313};

int Changed(const lumen::backend::PngImage& a, const lumen::backend::PngImage& b, Rect r) {
    return ChangedPixels(a, b, r.left, r.top, r.right, r.bottom);
}

// Starts the program with its archives in a folder of its own; the run's id.
int StartNibble(ProgramRunner& runner, TempFolder& programs, const std::string& script) {
    CopyFromProgramFolder(programs, {"Nibble", "Nibble0.res", "Nibble8.res", "CRVNFNT1.FON"});
    return runner.StartScripted(programs.File("Nibble"), script);
}

// The position of the first id of the list in sounds from `from` on; sounds.size() when missing.
size_t FindAny(const std::vector<int>& sounds, size_t from, std::initializer_list<int> ids) {
    for (size_t i = from; i < sounds.size(); ++i)
        if (std::find(ids.begin(), ids.end(), sounds[i]) != ids.end()) return i;
    return sounds.size();
}

TEST(NibbleRun, ExploreSnapsAPieceTheEyesFollowAndQuestionHintsThenFills) {
    TempFolder programs;
    TempHome home;
    const std::string script =
        std::string("wait 9000\nmove 200 300\nwait 200\nscreenshot ") + home.File("start.png") +
        "\n" + kDragCircle + "screenshot " + home.File("snapped.png") + "\n" + kPrint +
        "wait 3000\nmove 420 63\nwait 300\nscreenshot " + home.File("right.png") +
        "\nmove 220 63\nwait 300\nscreenshot " + home.File("left.png") +
        "\nmove 320 200\nwait 300\nscreenshot " + home.File("down.png") + "\n" + kGuide +
        "wait 12000\n" + kPickCircle + "wait 12000\n" + kPickOval + "wait 10000\n" + kLeave +
        "wait 5000\n";
    home.Write("script", script);
    ProgramRunner runner(home.Path());
    const int id = StartNibble(runner, programs, home.File("script"));
    EXPECT_EQ(runner.Wait(id), 0);
    const std::vector<std::string> events = runner.EventsOf("Nibble");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "exit 0");

    // Explore: the snap. Question: the greeting and the oval asked for, a wrong pick named as the
    // circle with a hint, then the right pick's snap and praise, and the next piece asked for.
    const std::vector<int> sounds = SoundIds(events);
    const size_t snap = FindAny(sounds, 0, {8810});
    const size_t question = FindAny(sounds, 0, {903});
    ASSERT_LT(snap, question) << ::testing::PrintToString(sounds);
    const size_t asked = FindAny(sounds, question, {8112});
    const size_t wrong = FindAny(sounds, asked, {8500, 8501, 8502});
    const size_t named = FindAny(sounds, wrong, {8610});
    const size_t hint = FindAny(sounds, named, {8503, 8504});
    const size_t right = FindAny(sounds, hint, {8810});
    const size_t praise = FindAny(sounds, right, {8800, 8801, 8802});
    const size_t next = FindAny(sounds, praise, {8111, 8211, 8311});
    EXPECT_LT(next, sounds.size()) << ::testing::PrintToString(sounds);

    // One print, a PDF.
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& e) { return e.rfind("print ", 0) == 0; }),
              1)
        << ::testing::PrintToString(events);
    bool pdf = false;
    for (const auto& entry : fs::directory_iterator(home.File("print")))
        pdf = pdf || entry.path().extension() == ".pdf";
    EXPECT_TRUE(pdf);

    // The screen: the circle's slot filled in; the guide looking right, left and down.
    lumen::backend::PngImage start, snapped, right_, left, down;
    ASSERT_TRUE(lumen::test::ReadScreenshots(home.Path(), {{"start.png", &start},
                                                           {"snapped.png", &snapped},
                                                           {"right.png", &right_},
                                                           {"left.png", &left},
                                                           {"down.png", &down}}));
    EXPECT_GT(Changed(start, snapped, kCircleSlot), 1000) << "the silhouette filled in";
    EXPECT_GT(Changed(right_, left, kGuideRect), 20) << "the eyes turned";
    EXPECT_GT(Changed(left, down, kGuideRect), 20) << "the eyes turned";
}

}  // namespace

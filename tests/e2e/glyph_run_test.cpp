// Glyph Mill played through as a real program on the headless backend, started on its own: three
// letters explored by click and by typed key, each with its word show; the questions, three wrong
// answers and the keys blanked outside the answer's row, the right answer, then the leave button.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/backend/png_writer.h"
#include "tests/support/program_runner.h"
#include "tests/support/run_checks.h"
#include "tests/support/temp_home.h"

namespace {

using lumen::test::CopyFromProgramFolder;
using lumen::test::HoldsRun;
using lumen::test::ProgramRunner;
using lumen::test::TempFolder;
using lumen::test::TempHome;

constexpr int kBase = 5000;
constexpr int kOriginX = 64, kOriginY = 70;  // the scene's origin on the screen
const char* const kModeButton = "click 65 190\n";
const char* const kLeave = "click 30 456\n";

// The key at position 0-25 in rows of 10, 9 and 7: its top-left on the screen.
struct Point {
    int x, y;
};
Point KeyCorner(int position) {
    const int row = position < 10 ? 0 : position < 19 ? 1 : 2;
    const int column = position - (row == 0 ? 0 : row == 1 ? 10 : 19);
    return {kOriginX + 40 + row * 21 + column * 42, kOriginY + 172 + row * 42};
}
std::string ClickKey(int position) {
    const Point p = KeyCorner(position);
    return "click " + std::to_string(p.x + 19) + " " + std::to_string(p.y + 19) + "\n";
}
std::string TypeLetter(int letter) {
    return "key " + std::string(1, char('A' + letter)) + "\n";
}
int Row(int position) {
    return position < 10 ? 0 : position < 19 ? 1 : 2;
}

// Starts the program on its own with the script; the run's id.
int StartGlyph(ProgramRunner& runner, const TempFolder& programs, const TempHome& home,
               const std::string& script) {
    home.Write("script", script);
    return runner.StartScripted(programs.File("Glyph"), home.File("script"));
}

// Pixels that differ between the screenshots on the keys of one row.
int ChangedInRow(const lumen::backend::PngImage& a, const lumen::backend::PngImage& b, int row) {
    int changed = 0;
    for (int p = 0; p < 26; ++p)
        if (Row(p) == row) {
            const Point k = KeyCorner(p);
            changed += lumen::test::ChangedPixels(a, b, k.x + 2, k.y + 2, k.x + 36, k.y + 36);
        }
    return changed;
}

TEST(GlyphRun, LettersExploredThenAQuestionAnsweredWronglyThriceAndRight) {
    TempFolder programs;
    CopyFromProgramFolder(programs, {"Glyph", "Glyph0.res", "Glyph5.res", "CRVNFNT1.FON"});
    // a clicked, h typed, m clicked: each word show played whole.
    const std::string explore = "wait 3000\nscreenshot %start\n" + ClickKey(0) +
                                "wait 15000\nscreenshot %apple\n" + TypeLetter(7) + "wait 15000\n" +
                                ClickKey(12) + "wait 15000\n" + kModeButton + "wait 15000\n";

    // The first question's letter: the program under the virtual clock asks the same one each
    // run that starts alike.
    int target = -1;
    {
        TempHome home;
        ProgramRunner runner(home.Path());
        std::string script = explore + "key X +ctrl\nwait 2000\n";
        for (size_t at; (at = script.find("%")) != std::string::npos;)
            script.replace(at, script.find('\n', at) - at, home.File("probe.png"));
        const int id = StartGlyph(runner, programs, home, script);
        ASSERT_EQ(runner.Wait(id), 0);
        const std::vector<int> sounds = lumen::test::SoundIds(runner.EventsOf("Glyph"));
        const auto ask = std::find(sounds.begin(), sounds.end(), kBase + 1);
        ASSERT_TRUE(ask != sounds.end() && ask + 1 != sounds.end());
        target = (ask[1] - kBase - 50) / 10;
        ASSERT_GE(target, 1) << "never a first";
        ASSERT_LT(target, 26);
    }

    TempHome home;
    ProgramRunner runner(home.Path());
    std::string script = explore;
    for (const char* name : {"start", "apple"}) {
        const std::string mark = std::string("%") + name;
        script.replace(script.find(mark), mark.size(), home.File(std::string(name) + ".png"));
    }
    // Three wrong letters from rows other than the answer's, typed, the third one blanking
    // every row but the answer's; then the answer clicked.
    std::vector<int> wrong;
    for (int letter = 0; wrong.size() < 3; ++letter)
        if (Row(letter) != Row(target)) wrong.push_back(letter);
    script += TypeLetter(wrong[0]) + "wait 15000\n" + TypeLetter(wrong[1]) +
              "wait 15000\nscreenshot " + home.File("second.png") + "\n" + TypeLetter(wrong[2]) +
              "wait 15000\nscreenshot " + home.File("blanked.png") + "\n" + ClickKey(target) +
              "wait 30000\nscreenshot " + home.File("again.png") + "\n" + kLeave + "wait 3000\n";
    const int id = StartGlyph(runner, programs, home, script);
    EXPECT_EQ(runner.Wait(id), 0);
    const std::vector<std::string> events = runner.EventsOf("Glyph");
    EXPECT_EQ(events.back(), "exit 0");

    // Each explored letter: the key's click, its name, its word word by word.
    const std::vector<int> sounds = lumen::test::SoundIds(events);
    size_t from = 0;
    const std::vector<std::vector<int>> expected = {
        {5010, 5050, 5051, 5052, 5053},  // a red apple
        {5010, 5120, 5121, 5122},        // a hammer
        {5010, 5170, 5171, 5172},        // the moon
        {5020, 5001, kBase + 50 + 10 * target},
    };
    for (const auto& sequence : expected)
        EXPECT_TRUE(HoldsRun(sounds, sequence, &from))
            << ::testing::PrintToString(sequence) << " in " << ::testing::PrintToString(sounds);
    // Each wrong answer names the pressed letter and asks again; the right one praises, names
    // the letter and asks the next question.
    for (int letter : wrong)
        EXPECT_TRUE(HoldsRun(sounds, {5002, kBase + 50 + 10 * letter}, &from) &&
                    HoldsRun(sounds, {5003, kBase + 50 + 10 * target}, &from))
            << letter << " in " << ::testing::PrintToString(sounds);
    EXPECT_TRUE(
        HoldsRun(sounds, {5010, kBase + 50 + 10 * target, kBase + 51 + 10 * target}, &from));
    EXPECT_TRUE(HoldsRun(sounds, {5004}, &from) && HoldsRun(sounds, {5005}, &from) &&
                HoldsRun(sounds, {kBase + 50 + 10 * target, 5001}, &from))
        << ::testing::PrintToString(sounds);

    lumen::backend::PngImage start, apple, second, blanked, again;
    ASSERT_TRUE(lumen::test::ReadScreenshots(home.Path(), {{"start.png", &start},
                                                           {"apple.png", &apple},
                                                           {"second.png", &second},
                                                           {"blanked.png", &blanked},
                                                           {"again.png", &again}}));
    EXPECT_GT(lumen::test::ChangedPixels(start, apple, 314, 6, 434, 126), 2000)
        << "the apple's picture";
    EXPECT_GT(lumen::test::ChangedPixels(start, apple, 200, 205, 440, 232), 100)
        << "the apple's words";
    for (int row = 0; row < 3; ++row) {
        if (row == Row(target)) {
            EXPECT_EQ(ChangedInRow(second, blanked, row), 0) << "the answer's row stays";
        } else {
            EXPECT_GT(ChangedInRow(second, blanked, row), 100) << "row " << row << " blanked";
            EXPECT_GT(ChangedInRow(blanked, again, row), 100) << "row " << row << " back";
        }
    }
}

}  // namespace

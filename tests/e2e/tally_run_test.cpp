// Count Mill played through as a real program on the headless backend, started on its own: three
// and ten counted in the first range and twenty in the third, a question answered wrongly twice
// (keys taken away), then the leave button; and Ctrl+X ending the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "activities/Tally/tally_places.h"
#include "platform/backend/png_writer.h"
#include "tests/support/program_runner.h"
#include "tests/support/run_checks.h"
#include "tests/support/temp_home.h"

namespace {

using lumen::test::ChangedPixels;
using lumen::test::CopyFromProgramFolder;
using lumen::test::HoldsRun;
using lumen::test::ProgramRunner;
using lumen::test::SoundIds;
using lumen::test::TempFolder;
using lumen::test::TempHome;

// The scene's origin on the screen.
constexpr int kOriginX = 70, kOriginY = 40;

std::string ClickKey(int i) {
    const TallyKeyPlaces& p = kTallyKeyPlaces[i];
    return "click " + std::to_string(p.label.x + kOriginX + 26) + " " +
           std::to_string(p.label.y + kOriginY + 20) + "\n";
}
std::string ClickRange(int q) {
    return "click " + std::to_string(kTallyFirstRangeX + kTallyRangeStep * q + kOriginX + 25) +
           " " + std::to_string(kTallyRangeY + kOriginY + 21) + "\n";
}
const char* const kOwlInTheHollow = "click 582 240\n";
const char* const kLeave = "click 39 428\n";

// Runs Count Mill alone with the script; its trace events. This is where it would be started
// from the lobby instead.
std::vector<std::string> RunTally(TempHome& home, const std::string& script) {
    TempFolder programs;
    CopyFromProgramFolder(programs, {"Tally", "Tally0.res", "Tally5.res", "CRVNFNT1.FON"});
    home.Write("script", script);
    ProgramRunner runner(home.Path());
    const int id = runner.StartScripted(programs.File("Tally"), home.File("script"));
    EXPECT_EQ(runner.Wait(id), 0);
    return runner.EventsOf("Tally");
}

std::vector<int> Counting(int from, int to) {
    std::vector<int> ids;
    for (int v = from; v <= to; ++v)
        ids.push_back(5520 + v);
    return ids;
}

// The screen square of object place j of row q.
int ChangedPlace(const lumen::backend::PngImage& a, const lumen::backend::PngImage& b, int q,
                 int j) {
    const int x = 115 + 40 * j, y = 308 + 36 * q;
    return ChangedPixels(a, b, x - 15, y - 15, x + 15, y + 15);
}

// The label of key i.
int ChangedLabel(const lumen::backend::PngImage& a, const lumen::backend::PngImage& b, int i) {
    const TallyKeyPlaces& p = kTallyKeyPlaces[i];
    const int x = p.label.x + kOriginX, y = p.label.y + kOriginY;
    return ChangedPixels(a, b, x + 8, y + 6, x + 44, y + 34);
}

TEST(TallyRun, CountingInTwoRangesThenAQuestionAnsweredWronglyTwice) {
    const std::string counting = "wait 3000\nscreenshot start.png\n" + ClickKey(3) +
                                 "wait 4000\nscreenshot three.png\nwait 5000\n" + ClickKey(10) +
                                 "wait 18000\n" + ClickRange(2) +
                                 "wait 1000\nscreenshot range.png\n" + ClickKey(0) +
                                 "wait 14000\nscreenshot twenty.png\nwait 16000\n" +
                                 kOwlInTheHollow + "wait 1500\nscreenshot asking.png\nwait 6000\n";
    auto resolve = [](TempHome& home, std::string script) {
        for (const char* name : {"start", "three", "range", "twenty", "asking", "taken"}) {
            const std::string file = std::string(name) + ".png";
            for (size_t at = script.find(" " + file); at != std::string::npos;
                 at = script.find(" " + file, at + 1))
                script.replace(at + 1, file.size(), home.File(file));
        }
        return script;
    };

    // The question's number, from a first run as far as the question.
    int n = -1;
    {
        TempHome probe;
        const std::vector<int> sounds =
            SoundIds(RunTally(probe, resolve(probe, counting) + kLeave));
        const auto ask = std::find(sounds.begin(), sounds.end(), 5120);
        ASSERT_TRUE(ask != sounds.end() && ask + 1 != sounds.end())
            << ::testing::PrintToString(sounds);
        n = ask[1] - 5540;
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 10);
    }
    const int wrong1 = (n + 4) % 11, wrong2 = (n + 7) % 11;

    TempHome home;
    const std::string script =
        resolve(home, counting + ClickKey(wrong1) + "wait 12000\n" + ClickKey(wrong2) +
                          "wait 12000\nscreenshot taken.png\n" + kLeave + "wait 3000\n");
    const std::vector<std::string> events = RunTally(home, script);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "exit 0");

    const std::vector<int> sounds = SoundIds(events);
    size_t from = 0;
    auto expect = [&](std::vector<int> run, const char* what) {
        EXPECT_TRUE(HoldsRun(sounds, run, &from)) << what << ": " << ::testing::PrintToString(run)
                                                  << " in " << ::testing::PrintToString(sounds);
    };
    auto join = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The key, the machine, each count, the total, then the objects' name (one kind's plural).
    expect(join({5601, 5600}, join(Counting(1, 3), {5183})), "three");
    ASSERT_LT(from, sounds.size());
    EXPECT_TRUE(sounds[from] % 2 == 1 && sounds[from] >= 5141 && sounds[from] <= 5149)
        << sounds[from];
    expect(join({5601, 5600}, join(Counting(1, 10), {5190})), "ten");
    expect(join({5601, 5600}, join(Counting(1, 20), {5200})), "twenty");
    expect({903, 5120, 5540 + n}, "the question");
    for (int wrong : {wrong1, wrong2})
        expect({5601, 5122, 5540 + wrong, 5123, 5720 + n}, "a wrong answer");

    lumen::backend::PngImage start, three, range, twenty, asking, taken;
    ASSERT_TRUE(lumen::test::ReadScreenshots(home.Path(), {{"start.png", &start},
                                                           {"three.png", &three},
                                                           {"range.png", &range},
                                                           {"twenty.png", &twenty},
                                                           {"asking.png", &asking},
                                                           {"taken.png", &taken}}));
    // Three objects in the middle of the first row, nothing on the others.
    for (int j = 0; j < 10; ++j) {
        if (j >= 3 && j <= 5)
            EXPECT_GT(ChangedPlace(start, three, 0, j), 100) << j;
        else
            EXPECT_EQ(ChangedPlace(start, three, 0, j), 0) << j;
    }
    // The third range: every label shows another number; twenty counted fills the first row.
    for (int i = 0; i <= 10; ++i)
        EXPECT_GT(ChangedLabel(start, range, i), 20) << i;
    for (int j = 0; j < 10; ++j)
        EXPECT_GT(ChangedPlace(range, twenty, 0, j), 100) << j;
    // The owl asks from its branch with the number in its bubble.
    EXPECT_GT(ChangedPixels(range, asking, 455, 15, 635, 140), 2000);
    // After the second wrong answer only the keys of the question's group keep their numbers.
    const int first = n <= 2 ? 0 : n <= 6 ? 3 : 7, last = n <= 2 ? 2 : n <= 6 ? 6 : 10;
    for (int i = 0; i <= 10; ++i) {
        if (i >= first && i <= last)
            EXPECT_EQ(ChangedLabel(range, taken, i), 0) << i;
        else
            EXPECT_GT(ChangedLabel(range, taken, i), 20) << i;
    }
}

TEST(TallyRun, CtrlXEndsTheProgram) {
    TempHome home;
    const std::vector<std::string> events = RunTally(home, "wait 2000\nkey X +ctrl\nwait 2000\n");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "exit 0");
}

}  // namespace

// Chime Verse played through as a real program on the headless backend, started on its own: the
// four blanks of a rhyme filled (each word said, the line read with its words lit, the word's
// show), the next rhyme and the reminder after the child waits, Question mode with three wrong
// picks of one picture (taken away at the third), then the leave button.
#include <gtest/gtest.h>

#include <sstream>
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
using lumen::test::TempFolder;
using lumen::test::TempHome;

// Screen points: the scene's (0, 0) is at (80, 40).
std::string Picture(int p) {
    return "click " + std::to_string(130 + 104 * (p % 2)) + " " +
           std::to_string(80 + 90 * (p / 2)) + "\n";
}
const char* const kNext = "click 550 436\n";
const char* const kMode = "click 48 362\n";
const char* const kLeave = "click 49 428\n";

struct Sound {
    uint32_t ms;
    int id;
};

// The program's sounds with the times they started at.
std::vector<Sound> Sounds(const ProgramRunner& runner) {
    std::vector<Sound> sounds;
    for (const lumen::test::TraceLine& line : runner.Trace()) {
        std::istringstream fields(line.event);
        std::string kind;
        Sound s{uint32_t(line.ms), 0};
        if (line.program == "Chime" && fields >> kind >> s.id && kind == "sound")
            sounds.push_back(s);
    }
    return sounds;
}

// Starts the program on its own with the script; its run id.
int StartChime(ProgramRunner& runner, const TempFolder& programs, const TempHome& home) {
    return runner.StartScripted(programs.File("Chime"), home.File("script"));
}

size_t Find(const std::vector<Sound>& sounds, int id, size_t from = 0) {
    for (size_t i = from; i < sounds.size(); ++i)
        if (sounds[i].id == id) return i;
    return sounds.size();
}

TEST(ChimeRun, ARhymeFilledTheReminderAndThreeWrongPicks) {
    TempFolder programs;
    CopyFromProgramFolder(programs, {"Chime", "Chime0.res", "Chime3.res", "CRVNFNT1.FON"});
    TempHome home;
    std::string script = "wait 6000\n";
    for (int p = 0; p < 4; ++p) {
        script += Picture(p) + "wait 1300\n";
        if (p == 0) script += "screenshot " + home.File("reading.png") + "\n";
        script += "wait 5700\n";
    }
    script += "screenshot " + home.File("filled.png") + "\n" + kNext + "wait 8000\n" + kMode +
              "wait 14000\nscreenshot " + home.File("question.png") + "\n";
    for (int pick = 0; pick < 3; ++pick)
        script += Picture(0) + "wait 15000\n";
    script += "screenshot " + home.File("taken.png") + "\n" + kLeave + "wait 3000\n";
    home.Write("script", script);
    ProgramRunner runner(home.Path());
    const int id = StartChime(runner, programs, home);
    EXPECT_EQ(runner.Wait(id), 0);
    const std::vector<std::string> events = runner.EventsOf("Chime");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "exit 0");
    const std::vector<Sound> sounds = Sounds(runner);
    ASSERT_FALSE(sounds.empty());

    // The intro reads the random rhyme's line with its blank; each picture says its word and the
    // line is read with it, then the word's show sounds.
    const int rhyme = (sounds[0].id - 3200) / 100;
    ASSERT_GE(rhyme, 0);
    ASSERT_LT(rhyme, 7);
    EXPECT_EQ(sounds[0].id, 3200 + 100 * rhyme);
    size_t at = 1;
    for (int p = 0; p < 4; ++p) {
        const int w = 4 * rhyme + p;
        for (int expected : {3040 + w, 3240 + 100 * rhyme + w, 3070 + w}) {
            at = Find(sounds, expected, at);
            ASSERT_LT(at, sounds.size()) << "word " << w << ": sound " << expected;
        }
    }

    // The next rhyme: its sound, and 4.8 s later (the child waits) its line read.
    const std::vector<Sound>& timed = sounds;
    const size_t change = Find(timed, 3140);
    ASSERT_LT(change, timed.size());
    const int next = (rhyme + 1) % 7;
    const size_t reminder = Find(timed, 3200 + 100 * next, change);
    ASSERT_LT(reminder, timed.size());
    EXPECT_GE(timed[reminder].ms - timed[change].ms, 4800u);
    EXPECT_LT(timed[reminder].ms - timed[change].ms, 4900u);

    // Question mode: its sound, the opening, the line asked and its question.
    const size_t mode = Find(timed, 3143, reminder);
    ASSERT_LT(mode, timed.size());
    EXPECT_EQ(timed[mode + 1].id, 3020);
    const int asked = (timed[mode + 2].id - 3200) / 100;
    EXPECT_EQ(timed[mode + 3].id, 3205 + 100 * asked);
    // Three picks of the first picture: its word (of another rhyme), the line read with it, the
    // wrong-answer sound; the third takes the picture away.
    size_t pick = mode + 4;
    int picked = -1;
    for (int n = 0; n < 3; ++n) {
        ASSERT_LT(pick + 2, timed.size()) << n;
        const int w = timed[pick].id - 3040;
        if (picked < 0) picked = w;
        EXPECT_EQ(w, picked) << n;
        EXPECT_NE(w / 4, asked) << "the first picture is the answer of this run's question";
        EXPECT_EQ(timed[pick + 1].id, 3240 + 100 * asked + w) << n;
        EXPECT_EQ(timed[pick + 2].id, 3010) << n;
        if (n == 2) {
            EXPECT_EQ(timed[pick + 3].id, 3143) << "taken away";
        }
        pick = Find(timed, 3205 + 100 * asked, pick) + 1;
    }

    // The screen: a lit word while the line was read; the first picture gone at the end and the
    // second still there.
    lumen::backend::PngImage reading, filled, question, taken;
    ASSERT_TRUE(lumen::test::ReadScreenshots(home.Path(), {{"reading.png", &reading},
                                                           {"filled.png", &filled},
                                                           {"question.png", &question},
                                                           {"taken.png", &taken}}));
    EXPECT_GT(ChangedPixels(reading, filled, 120, 310, 610, 400), 20) << "a lit word of the line";
    EXPECT_GT(ChangedPixels(question, taken, 86, 38, 178, 120), 1000)
        << "the first picture taken away";
    EXPECT_EQ(ChangedPixels(question, taken, 190, 38, 280, 120), 0) << "the second picture stays";
}

}  // namespace

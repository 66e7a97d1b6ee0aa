// A program on the engine as a real process on the headless backend: it enters its first scene
// from generated archives, shows the background and a static, hands clicks and keys to the scene,
// loses clicks while busy, beeps outside its clip rectangle, quits through Back, and sleeps
// through its longer waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/png_writer.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_home.h"
#include "tools/archive/archive_writer.h"
#include "tools/archive/image_items.h"
#include "tools/archive/sound_items.h"

namespace {

namespace fs = std::filesystem;
using lumen::test::ProgramFolder;
using lumen::test::ProgramRunner;
using lumen::test::TempFolder;
using lumen::test::TempHome;
using lumen::tools::ArchiveWriter;
using lumen::tools::IndexedPicture;
using lumen::tools::Rgb;

constexpr int kWidth = 640, kHeight = 480;
// Where the scene's picture sits when the scene gives no origin: centred as 512 x 342.
constexpr int kOriginX = 64, kOriginY = 69;

Rgb Colour(int i) {
    return Rgb{uint8_t(i), uint8_t(255 - i), uint8_t((i * 37 + 11) & 0xFF)};
}

uint8_t Background(int x, int y) {
    return uint8_t(10 + (x / 8 + y / 8) % 200);
}

std::vector<uint8_t> Sprite(int width, int height, uint8_t (*value)(int, int)) {
    IndexedPicture p;
    p.width = width;
    p.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.pixels.push_back(value(x, y));
    return *lumen::tools::MakeSpriteItem(p, lumen::tools::SpriteForm::Compressed);
}

std::vector<uint8_t> Palette() {
    std::vector<Rgb> colours;
    for (int i = 0; i < 256; ++i)
        colours.push_back(Colour(i));
    return *lumen::tools::MakePaletteItem(colours);
}

// The probe program copied into a folder with its two archives.
std::string InstallProbe(const TempFolder& folder) {
    const std::string program = folder.File("Probe");
    fs::copy_file(ProgramFolder() + "/Probe", program);
    ArchiveWriter archive0;
    archive0.Add("PAL", 0, Palette());
    archive0.Add("SPR", 100, Sprite(24, 24, [](int, int) { return uint8_t(230); }));
    archive0.Add("SPR", 101, Sprite(24, 24, [](int, int) { return uint8_t(231); }));
    EXPECT_TRUE(archive0.WriteFile(folder.File("Probe0.res")));
    ArchiveWriter scene;
    scene.Add("PAL", 2000, Palette());
    scene.Add("SPR", 2000, Sprite(kWidth, kHeight, Background));
    scene.Add("SPR", 2005, Sprite(16, 16, [](int, int) { return uint8_t(240); }));
    std::vector<uint8_t> tone(2000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = uint8_t(i % 2 ? 160 : 96);
    scene.Add("SND", 2006, *lumen::tools::MakeSoundItem(tone, lumen::tools::SoundForm::Raw));
    tone.resize(22050, 160);  // two seconds
    scene.Add("SND", 2007, *lumen::tools::MakeSoundItem(tone, lumen::tools::SoundForm::Raw));
    EXPECT_TRUE(scene.WriteFile(folder.File("Probe2.res")));
    return program;
}

// The colour at a point of a screenshot (the program's 640 x 480 window fills the switched screen).
Rgb ShotColour(const lumen::backend::PngImage& shot, int x, int y) {
    const size_t i = size_t(y) * size_t(shot.width) + size_t(x);
    if (shot.indexed) {
        const auto& c = shot.palette[shot.pixels[i]];
        return Rgb{c.red, c.green, c.blue};
    }
    return Rgb{shot.pixels[3 * i], shot.pixels[3 * i + 1], shot.pixels[3 * i + 2]};
}

TEST(SceneRun, AProgramEntersItsSceneAndHandsClicksAndKeysToIt) {
    TempHome home;
    TempFolder programs;
    const std::string program = InstallProbe(programs);
    const int sx = kOriginX + 100 + 4, sy = kOriginY + 100 + 4;  // inside the static
    const std::string click = " " + std::to_string(sx) + " " + std::to_string(sy) + "\n";
    home.Write("script",
               "wait 1000\n"
               "screenshot " +
                   home.File("shot.png") +
                   "\n"
                   "click" +
                   click +
                   "key A\n"
                   "key B\n"
                   "click" +
                   click +  // busy: lost
                   "wait 1000\n"
                   "click" +
                   click +
                   "key C\n"
                   "click 600 400\n"  // outside the clip rectangle: a beep
                   "key D\n"
                   "click 10 445\n");  // Back on the first scene: the program ends
    ProgramRunner runner(home.Path());
    const int id = runner.StartScripted(program, home.File("script"));
    ASSERT_EQ(runner.Wait(id), 0);

    std::vector<std::string> seen;
    for (const std::string& e : runner.EventsOf("Probe"))
        if (e.rfind("scene", 0) == 0 || e.rfind("note", 0) == 0 || e.rfind("beep", 0) == 0 ||
            e.rfind("exit", 0) == 0)
            seen.push_back(e);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"scene 2", "note enter", "note prefs 4 0", "note static 5",
                                        "note key 65", "note key 66", "note idle", "note static 5",
                                        "note key 67", "beep 0", "note key 68", "exit 0"}));

    lumen::backend::PngImage shot;
    std::string error;
    ASSERT_TRUE(lumen::backend::ReadPng(home.File("shot.png"), &shot, &error)) << error;
    for (auto [x, y] : {std::pair{0, 0}, std::pair{333, 222}, std::pair{639, 300}})
        EXPECT_EQ(ShotColour(shot, x, y), Colour(Background(x, y))) << x << "," << y;
    EXPECT_EQ(ShotColour(shot, sx, sy), Colour(240));
    EXPECT_EQ(ShotColour(shot, 10, kHeight - 35),
              Colour(230));  // the Back button of the first scene
}

// An animation script moves a picture, signals a second anim that plays a sound, and calls the
// scene back.
TEST(SceneRun, AnAnimationMovesAPictureSignalsASoundAndCallsTheSceneBack) {
    TempHome home;
    TempFolder programs;
    const std::string program = InstallProbe(programs);
    home.Write("script", "wait 1500\nkey M\nwait 200\nscreenshot " + home.File("a.png") +
                             "\nwait 1500\nscreenshot " + home.File("b.png") + "\nquit\n");
    ProgramRunner runner(home.Path());
    const int id = runner.StartScripted(program, home.File("script"));
    ASSERT_EQ(runner.Wait(id), 0);
    std::vector<std::string> seen;
    for (const std::string& e : runner.EventsOf("Probe"))
        if (e.rfind("note anim", 0) == 0 || e.rfind("sound", 0) == 0) seen.push_back(e);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "note anim 42");
    EXPECT_EQ(seen[1].rfind("sound 2006 ", 0), 0u) << seen[1];

    lumen::backend::PngImage a, b;
    std::string error;
    ASSERT_TRUE(lumen::backend::ReadPng(home.File("a.png"), &a, &error)) << error;
    ASSERT_TRUE(lumen::backend::ReadPng(home.File("b.png"), &b, &error)) << error;
    const int x = kOriginX + 20 + 8, y = kOriginY + 20 + 8;  // inside the picture
    EXPECT_EQ(ShotColour(a, x, y), Colour(240));
    EXPECT_EQ(ShotColour(a, x + 200, y), Colour(Background(x + 200, y)));
    EXPECT_EQ(ShotColour(b, x, y), Colour(Background(x, y)));
    EXPECT_EQ(ShotColour(b, x + 200, y), Colour(240));
}

// Closing the window while a scene callback waits ends the program at once, as a normal close:
// the callback never goes on with the scene's deleted objects.
TEST(SceneRun, ClosingWhileACallbackWaitsEndsTheProgram) {
    TempHome home;
    TempFolder programs;
    const std::string program = InstallProbe(programs);
    home.Write("script", "wait 1500\nkey W\nwait 500\nquit\n");
    ProgramRunner runner(home.Path());
    const int id = runner.StartScripted(program, home.File("script"));
    ASSERT_EQ(runner.Wait(id), 0);
    const auto events = runner.EventsOf("Probe");
    EXPECT_EQ(std::count(events.begin(), events.end(), "note waited"), 0);
    EXPECT_EQ(events.back(), "exit 0");
}

// Waiting for anims comes back when those left can never end by themselves, and lets the window
// close while it waits for one that takes long.
TEST(SceneRun, WaitingForAnimsEndsForEndlessOnesAndLetsTheWindowClose) {
    TempHome home;
    TempFolder programs;
    const std::string program = InstallProbe(programs);
    home.Write("script", "wait 1500\nkey E\nwait 500\nkey F\nwait 500\nquit\n");
    ProgramRunner runner(home.Path());
    const int id = runner.StartScripted(program, home.File("script"));
    ASSERT_EQ(runner.Wait(id), 0);
    std::vector<std::string> seen;
    for (const std::string& e : runner.EventsOf("Probe"))
        if (e.rfind("note anim", 0) == 0 || e.rfind("exit", 0) == 0) seen.push_back(e);
    EXPECT_EQ(seen, (std::vector<std::string>{"note anims ended", "exit 0"}));
}

// The grown-ups' chord leaves the scene for the options and, the child staying, enters it again;
// Ctrl+Q then quits. A letter without its chord reaches the scene.
TEST(SceneRun, TheOptionsChordReentersTheSceneAndCtrlQQuits) {
    TempHome home;
    TempFolder programs;
    const std::string program = InstallProbe(programs);
    // Scene entry (fades and all) is over well within the first second; keys during it are lost.
    home.Write("script",
               "wait 1500\n"
               "key G\n"
               "key G +ctrl +shift\n"
               "answer cancel\n"
               "wait 1500\n"
               "key Q +ctrl\n");
    ProgramRunner runner(home.Path());
    const int id = runner.StartScripted(program, home.File("script"));
    ASSERT_EQ(runner.Wait(id), 0);
    std::vector<std::string> seen;
    for (const std::string& e : runner.EventsOf("Probe"))
        if (e.rfind("scene", 0) == 0 || e.rfind("note", 0) == 0 || e.rfind("exit", 0) == 0)
            seen.push_back(e);
    // Ctrl (17) and Shift (16) are keys of their own for the scene.
    // Re-entering reads the module block again; no file exists yet, so the record keeps its
    // defaults (scan rate 4) and the block stays as it was in memory.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"scene 2", "note enter", "note prefs 4 0", "note key 71",
                                        "note key 17", "note key 16", "scene 2", "note enter",
                                        "note prefs 4 1", "note key 17", "exit 0"}));
}

// The engine's other waits sleep too: the screen brought up to date while a picture's program
// delays two seconds (the anims are run on to their end first), and a two-second sound played
// and waited for. Each leaves the processor to others: the program's processor time from the key
// to the wait's end, on the real clock, is a small share of that time.
TEST(SceneRun, WaitsThatTakeTheirTimeLeaveTheProcessorToOthers) {
    TempHome home;
    TempFolder programs;
    const std::string program = InstallProbe(programs);
    home.Write("script", "wait 1000\nkey U\nwait 3000\nkey P\nwait 3000\nquit\n");
    ProgramRunner runner(home.Path());
    const int id =
        runner.Start(program, {}, {{"LUMEN_CLOCK", "real"}, {"LUMEN_SCRIPT", home.File("script")}});
    struct Case {
        const char* key;
        const char* end;
    } cases[] = {{"note key 85", "note updated"}, {"note key 80", "note played"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        lumen::test::UsageMark start, end;
        ASSERT_TRUE(runner.WaitForUsageAt(id, "Probe", c.key, 1, &start));
        ASSERT_TRUE(runner.WaitForUsageAt(id, "Probe", c.end, 1, &end));
        EXPECT_GE(end.ms - start.ms, 1900) << "it waited";
        const double share = lumen::test::CoreShare(start, end);
        std::printf("[ measured ] \"%s\": %.1f %% of a core\n", c.end, share * 100);
        EXPECT_LE(share, 0.15);
    }
    EXPECT_EQ(runner.Wait(id), std::optional<int>(0));
}

// The preferences file carries the grown-ups' settings and the module block from one run to the
// next; a file cut short or full of junk reads as the defaults and is replaced whole at the end.
TEST(SceneRun, PreferencesPassFromOneRunToTheNext) {
    TempHome home;
    TempFolder programs;
    const std::string program = InstallProbe(programs);
    const std::string prefs = programs.File("Nursry.PRF");
    struct Run {
        std::string before;  // written first when not empty
        std::string note;
    };
    const Run runs[] = {
        {"", "note prefs 4 0"},  // no file: the default scan rate is 4
        {"", "note prefs 5 1"},
        {"", "note prefs 6 2"},
        {std::string(100, '\x5A'), "note prefs 4 0"},  // cut short: the defaults
        {"", "note prefs 5 1"},
    };
    home.Write("script", "wait 1500\nquit\n");
    for (const Run& run : runs) {
        if (!run.before.empty()) programs.Write("Nursry.PRF", run.before);
        ProgramRunner runner(home.Path());
        const int id = runner.StartScripted(program, home.File("script"));
        ASSERT_EQ(runner.Wait(id), 0);
        // The runs share the home's trace: this run's note is the last one.
        std::string note;
        for (const std::string& e : runner.EventsOf("Probe"))
            if (e.rfind("note prefs", 0) == 0) note = e;
        EXPECT_EQ(note, run.note);
        // The whole record and the module block, written in one piece.
        EXPECT_EQ(fs::file_size(prefs), 284u + 44u);
    }
}

}  // namespace

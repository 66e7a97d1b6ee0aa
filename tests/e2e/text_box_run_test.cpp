// The word probe as a real program on the headless backend with the sample installation's font
// file: a scanning pass reaches its text box and acts on it as a whole (word 0), a click on a word
// reaches the scene with that word's number, and a screenshot shows the text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/ext/text.h"
#include "engine/ext/text_api.h"
#include "platform/backend/png_writer.h"
#include "platform/win/fonts.h"
#include "platform/win/windows_path.h"
#include "tests/e2e/probe/words_probe.h"
#include "tests/support/program_runner.h"
#include "tests/support/scanning_preferences.h"
#include "tests/support/temp_home.h"
#include "tools/archive/archive_writer.h"
#include "tools/archive/image_items.h"

namespace {

namespace fs = std::filesystem;
using lumen::test::ProgramFolder;
using lumen::test::ProgramRunner;
using lumen::test::TempFolder;
using lumen::test::TempHome;
using lumen::tools::ArchiveWriter;
using lumen::tools::Rgb;

// Where the scene's picture sits when the scene gives no origin: centred as 512 x 342.
constexpr int kOriginX = 64, kOriginY = 69;
constexpr uint8_t kPaper = 30, kBlack = 31;

std::vector<uint8_t> Palette() {
    std::vector<Rgb> colours;
    for (int i = 0; i < 256; ++i)
        colours.push_back(Rgb{uint8_t(i), uint8_t(255 - i), uint8_t((i * 37 + 11) & 0xFF)});
    colours[kPaper] = Rgb{255, 255, 240};
    colours[kBlack] = Rgb{0, 0, 0};
    return *lumen::tools::MakePaletteItem(colours);
}

// The probe with its archives (a plain pale background) and the sample font file, and the
// grown-ups' settings with switch input on: scanning at 600 ms a step, moving on by itself.
std::string InstallWordProbe(const TempFolder& folder) {
    const std::string program = folder.File("Words");
    fs::copy_file(ProgramFolder() + "/Words", program);
    fs::copy_file(ProgramFolder() + "/CRVNFNT1.FON", folder.File("CRVNFNT1.FON"));
    ArchiveWriter archive0;
    archive0.Add("PAL", 0, Palette());
    EXPECT_TRUE(archive0.WriteFile(folder.File("Words0.res")));
    ArchiveWriter scene;
    scene.Add("PAL", 2000, Palette());
    lumen::tools::IndexedPicture background;
    background.width = 640;
    background.height = 480;
    background.pixels.assign(640 * 480, kPaper);
    scene.Add("SPR", 2000,
              *lumen::tools::MakeSpriteItem(background, lumen::tools::SpriteForm::Compressed));
    EXPECT_TRUE(scene.WriteFile(folder.File("Words2.res")));
    folder.Write("Nursry.PRF", lumen::test::ScanningPreferences(4));
    return program;
}

// The middle of word n of the probe's box, on the screen: the box laid out here again with the
// same font file.
POINT WordPoint(const std::string& fontFile, int n) {
    const std::string font = lumen::platform::HostToWindowsPath(fontFile);
    EXPECT_GT(AddFontResource(font.c_str()), 0);
    SetTextFont(kWordsFont);
    const int x = kOriginX + kWordsRect[0], y = kOriginY + kWordsRect[1];
    CText box(kWordsText, kWordsRect[2] - kWordsRect[0], kWordsRect[3] - kWordsRect[1], x, y, 0);
    SetTextFont(0);
    POINT found{-1, -1};
    for (const CText::Line& line : box.Lines()) {
        const int row = y + line.y + line.height / 2;
        int first = -1, last = -1;
        for (int px = x; px < x + box.Rect().right - box.Rect().left; ++px)
            if (box.WordIndexAt(nullptr, POINT{px, row}) == n) {
                if (first < 0) first = px;
                last = px;
            }
        if (first >= 0) found = POINT{(first + last) / 2, row};
    }
    RemoveFontResource(font.c_str());
    return found;
}

TEST(TextBoxRun, AScanPassAndAClickOnAWordReachTheSceneAndTheTextShows) {
    TempHome home;
    TempFolder programs;
    const std::string program = InstallWordProbe(programs);
    const POINT three = WordPoint(programs.File("CRVNFNT1.FON"), 3);
    ASSERT_GE(three.x, 0);
    // Scanning is on from the start: its first step (after 3.6 s) reaches the box, the only
    // target, and the space bar acts on it. The chord then turns scanning off, so that the click
    // reaches the box's third word.
    home.Write("script",
               "wait 4500\n"
               "key SPACE\n"
               "wait 500\n"
               "key S +ctrl +shift\n"
               "wait 500\n"
               "click " +
                   std::to_string(three.x) + " " + std::to_string(three.y) +
                   "\n"
                   "wait 500\n"
                   "screenshot " +
                   home.File("shot.png") +
                   "\n"
                   "quit\n");
    ProgramRunner runner(home.Path());
    const int id = runner.StartScripted(program, home.File("script"));
    ASSERT_EQ(runner.Wait(id), 0);
    std::vector<std::string> notes;
    for (const std::string& e : runner.EventsOf("Words"))
        if (e.rfind("note", 0) == 0) notes.push_back(e);
    EXPECT_EQ(notes, (std::vector<std::string>{"note enter", "note text 0", "note text 3"}));

    // Black ink in the box, the pale paper elsewhere.
    lumen::backend::PngImage shot;
    std::string error;
    ASSERT_TRUE(lumen::backend::ReadPng(home.File("shot.png"), &shot, &error)) << error;
    ASSERT_TRUE(shot.indexed);
    auto black = [&shot](int x, int y) {
        const auto& c = shot.palette[shot.pixels[size_t(y) * size_t(shot.width) + size_t(x)]];
        return c.red == 0 && c.green == 0 && c.blue == 0;
    };
    int ink = 0, outside = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool inBox = x >= kOriginX + kWordsRect[0] && x < kOriginX + kWordsRect[2] &&
                               y >= kOriginY + kWordsRect[1] && y < kOriginY + kWordsRect[3];
            if (black(x, y)) ++(inBox ? ink : outside);
        }
    EXPECT_GT(ink, 200);
    EXPECT_EQ(outside, 0);
}

}  // namespace

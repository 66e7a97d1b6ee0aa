// Tale Weaver played through as a real program on the headless backend: a story built through
// every page, told by the end page, read back page by page with its words lit, printed as four
// panels on one sheet, and the leave button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/backend/png_writer.h"
#include "tests/support/font_file_run.h"
#include "tests/support/program_runner.h"
#include "tests/support/run_checks.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using lumen::test::CopyFromProgramFolder;
using lumen::test::ProgramRunner;
using lumen::test::SoundIds;
using lumen::test::TempFolder;
using lumen::test::TempHome;

// Screen points (the scene's origin is (64, 69)).
const char* const kNext = "click 614 343\n";
const char* const kMouse = "click 310 200\n";   // character 1
const char* const kBeach = "click 178 118\n";   // choice 1, place 1
const char* const kRain = "click 60 50\n";      // spot 201, event 1
const char* const kMiddle = "click 316 280\n";  // the middle option
const char* const kBook = "click 160 220\n";    // the end page tells the story
const char* const kAgain = "click 372 171\n";   // back to page 1, reading back
const char* const kPrintB = "click 490 457\n";  // print in column order
const char* const kLeave = "click 33 457\n";

// Whether the ids appear in the sounds in this order (others may come between).
bool InOrder(const std::vector<int>& sounds, const std::vector<int>& ids) {
    auto at = sounds.begin();
    for (int id : ids) {
        at = std::find(at, sounds.end(), id);
        if (at == sounds.end()) return false;
        ++at;
    }
    return true;
}

// The text box's row band of a screenshot.
std::vector<uint8_t> TextBand(const lumen::backend::PngImage& shot) {
    const size_t row = size_t(shot.width) * (shot.indexed ? 1 : 3);
    return std::vector<uint8_t>(shot.pixels.begin() + long(row * 380),
                                shot.pixels.begin() + long(row * 404));
}

TEST(TalesRun, BuildEveryPageReadItBackPrintItAndLeave) {
    TempFolder programs;
    CopyFromProgramFolder(programs, {"Tales", "Tales0.res", "Tales2.res", "CRVNFNT1.FON"});
    TempHome home;
    const std::string script =
        std::string("wait 6000\n") + kMouse + "wait 8000\n" + kNext + "wait 5000\n" + kBeach +
        "wait 12000\n" + kNext + "wait 5000\n" + kRain + "wait 15000\n" + kNext + "wait 5000\n" +
        kMiddle + "wait 12000\n" + kNext + "wait 6000\n" + kBook + "wait 9000\n" + kAgain +
        "wait 1600\nscreenshot " + home.File("lit.png") + "\nwait 8000\nscreenshot " +
        home.File("unlit.png") + "\n" + kNext + "wait 15000\n" + kNext + "wait 20000\n" + kNext +
        "wait 20000\n" + kNext + "wait 6000\n" + kPrintB + "wait 5000\n" + kLeave + "wait 2000\n";
    home.Write("script", script);
    ProgramRunner runner(home.Path());
    const int id = runner.StartScripted(programs.File("Tales"), home.File("script"));
    EXPECT_EQ(runner.Wait(id), 0);
    const std::vector<std::string> events = runner.EventsOf("Tales");
    const std::vector<int> sounds = SoundIds(events);

    // Building: each page's sentence, the chosen word, the replays; then the story told, and
    // reading back each page's whole sentence with its replay.
    const std::vector<int> option = [&] {
        for (int id : sounds)
            if (id >= 2751 && id <= 2766) return std::vector<int>{id};
        return std::vector<int>{};
    }();
    ASSERT_EQ(option.size(), 1u) << ::testing::PrintToString(events);
    EXPECT_TRUE(
        InOrder(sounds, {2400, 2050, 2420,      2500, 2504, 2220, 2520, 2600, 2604, 2801,
                         2620, 2700, option[0], 2800, 2420, 2520, 2220, 2620, 2801, option[0]}))
        << ::testing::PrintToString(events);

    // A word is lit while the first page is read back, and none once it has been read.
    lumen::backend::PngImage lit, unlit;
    std::string error;
    ASSERT_TRUE(lumen::backend::ReadPng(home.File("lit.png"), &lit, &error)) << error;
    ASSERT_TRUE(lumen::backend::ReadPng(home.File("unlit.png"), &unlit, &error)) << error;
    EXPECT_NE(TextBand(lit), TextBand(unlit));

    // One sheet of four panels, rendered back: each quarter of the page holds a drawing.
    std::vector<std::string> prints;
    for (const std::string& e : events)
        if (e.rfind("print ", 0) == 0) prints.push_back(e);
    ASSERT_EQ(prints.size(), 1u) << ::testing::PrintToString(events);
    std::vector<fs::path> pdfs;
    for (const auto& entry : fs::directory_iterator(home.File("print")))
        if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path());
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_EQ(events.back(), "exit 0");
    if (std::system("command -v pdftoppm > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const std::string out = home.File("sheet");
    ASSERT_EQ(
        std::system(
            ("pdftoppm -r 30 -singlefile \"" + pdfs[0].string() + "\" \"" + out + "\"").c_str()),
        0);
    std::ifstream in(out + ".ppm", std::ios::binary);
    const std::string ppm((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int width = 0, height = 0, max = 0, header = 0;
    ASSERT_EQ(std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &max, &header), 3);
    const unsigned char* pixels = reinterpret_cast<const unsigned char*>(ppm.data()) + header + 1;
    for (int quarter = 0; quarter < 4; ++quarter) {
        const int x0 = (quarter % 2) * width / 2, y0 = (quarter / 2) * height / 2;
        int coloured = 0;
        for (int y = y0; y < y0 + height / 2; ++y)
            for (int x = x0; x < x0 + width / 2; ++x) {
                const unsigned char* p = pixels + (size_t(y) * width + x) * 3;
                if (p[0] < 200 || p[1] < 200 || p[2] < 200) ++coloured;
            }
        EXPECT_GT(coloured, 100) << quarter;
    }
}

// The page's sentence is in the face FONTSYS: with a face of the font file damaged, or FONTSYS
// renamed, it draws exactly as with the whole file, with the nearest face in FONTSYS's place.
TEST(TalesRun, ThePagesSentenceDrawsAsEverWithAFaceOfTheFontFileDamaged) {
    lumen::test::ExpectTextsAsWithTheWholeFontFile(
        "Tales", {"Tales", "Tales0.res", "Tales2.res"},
        std::string("wait 6000\n") + kMouse + "wait 8000\n", std::string(kLeave) + "wait 2000\n");
}

}  // namespace

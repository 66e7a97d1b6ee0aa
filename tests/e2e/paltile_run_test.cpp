// Pal Tiles played through as a real program on the headless backend, started on its own: a card
// of each kind, its greeting read aloud word by word with the words lit, a sticker dragged onto
// the card and the design's picture let fall into a cell, each card printed (the PDFs rendered
// back), then the leave button.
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
using lumen::test::ChangedPixels;
using lumen::test::CopyFromProgramFolder;
using lumen::test::ProgramRunner;
using lumen::test::SoundIds;
using lumen::test::TempFolder;
using lumen::test::TempHome;

// Screen points of the scene (its origin is (0, 0)).
std::string Kind(int k) {
    return "click " + std::to_string(36 + 64 * (k - 1)) + " 28\n";
}
std::string Design(int d) {
    return "click " + std::to_string(52 + 96 * ((d - 1) % 2)) + " " +
           std::to_string(76 + 44 * ((d - 1) / 2)) + "\n";
}
const char* const kPicture = "click 88 288\n";
const char* const kPrintSheet = "click 577 457\n";
const char* const kPrintArea = "click 490 457\n";
const char* const kLeave = "click 33 457\n";
// The first sticker (a star) dragged from the tray into the card's second cell.
// The star taken off the card again, onto the left-hand page.
const char* const kTakeSticker =
    "down 368 141\nwait 50\nmove 300 200\nwait 50\nmove 100 300\nwait 50\nup 100 300\n"
    "wait 500\n";
const char* const kDragSticker =
    "down 222 23\nwait 50\nmove 260 60\nwait 50\nmove 330 120\nwait 50\nmove 368 141\nwait 50\n"
    "up 368 141\nwait 500\n";

// The share of non-white pixels of the PDF's page rendered at 30 dpi; -1 when it cannot be read.
double InkedShare(const std::string& pdf, const std::string& out) {
    const std::string command = "pdftoppm -r 30 -singlefile \"" + pdf + "\" \"" + out + "\"";
    if (std::system(command.c_str()) != 0) return -1;
    std::ifstream in(out + ".ppm", std::ios::binary);
    const std::string ppm((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int width = 0, height = 0, max = 0, header = 0;
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &max, &header) != 3) return -1;
    const size_t start = size_t(header) + 1, pixels = size_t(width) * size_t(height);
    if (ppm.size() < start + 3 * pixels) return -1;
    size_t inked = 0;
    for (size_t i = 0; i < pixels; ++i) {
        const auto* p = reinterpret_cast<const unsigned char*>(ppm.data() + start + 3 * i);
        inked += p[0] < 200 || p[1] < 200 || p[2] < 200;
    }
    return double(inked) / double(pixels);
}

TEST(PalTileRun, ACardOfEachKindGreetedDecoratedAndPrinted) {
    TempFolder programs;
    CopyFromProgramFolder(programs, {"PalTile", "PalTile0.res", "PalTile4.res", "CRVNFNT1.FON"});
    TempHome home;
    const std::string script =
        "wait 9000\nscreenshot " + home.File("birthday.png") + "\n" + kDragSticker + kPicture +
        "wait 1000\nscreenshot " + home.File("decorated.png") + "\n" + kTakeSticker +
        "screenshot " + home.File("taken.png") + "\n" + kDragSticker + kPrintSheet + "wait 3000\n" +
        Kind(2) + "wait 400\nscreenshot " + home.File("reading.png") + "\nwait 9000\nscreenshot " +
        home.File("hello.png") + "\n" + Design(5) + "wait 9000\n" + kPicture + "wait 1000\n" +
        kPrintArea + "wait 3000\n" + Kind(3) + "wait 9000\n" + kPicture + "wait 1000\nscreenshot " +
        home.File("party.png") + "\n" + kPrintSheet + "wait 3000\n" + kLeave + "wait 3000\n";
    home.Write("script", script);
    ProgramRunner runner(home.Path());
    const int id = runner.StartScripted(programs.File("PalTile"), home.File("script"));
    EXPECT_EQ(runner.Wait(id), 0);
    const std::vector<std::string> events = runner.EventsOf("PalTile");
    EXPECT_EQ(events.back(), "exit 0");

    // Each greeting word by word: birthday's at the start, hello's for its first design and
    // its fifth, the party's; the sticker's name; the picture falling into its cell, three times.
    const std::vector<int> sounds = SoundIds(events);
    const std::vector<std::vector<int>> greetings = {
        {4010, 4011, 4012, 4022},
        {4030, 4038, 4039, 4031, 4032},
        {4030, 4036, 4037, 4031, 4032},
        {4050, 4051, 4052, 4054},
    };
    auto from = sounds.begin();
    for (const auto& greeting : greetings) {
        const auto found = std::search(from, sounds.end(), greeting.begin(), greeting.end());
        EXPECT_NE(found, sounds.end())
            << ::testing::PrintToString(greeting) << " in " << ::testing::PrintToString(sounds);
        if (found != sounds.end()) from = found + long(greeting.size());
    }
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 4101), 3)
        << "the star's name, dragged on, taken off and dragged on again";
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 4001), 3) << "a picture falls, per card";

    // Three prints, each a PDF with the card on it.
    std::vector<std::string> prints;
    for (const std::string& e : events)
        if (e.rfind("print ", 0) == 0) prints.push_back(e);
    EXPECT_EQ(prints.size(), 3u) << ::testing::PrintToString(events);
    std::vector<fs::path> pdfs;
    for (const auto& entry : fs::directory_iterator(home.File("print")))
        if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path());
    ASSERT_FALSE(pdfs.empty());
    if (std::system("command -v pdftoppm > /dev/null 2>&1") == 0) {
        for (const fs::path& pdf : pdfs) {
            const double inked = InkedShare(pdf.string(), home.File("page"));
            EXPECT_GT(inked, 0.002) << pdf;
            EXPECT_LT(inked, 0.9) << pdf;
        }
    }

    // The screen: the sticker and the picture on the birthday card; the first word of hello lit
    // while it was read; a different card for each kind.
    lumen::backend::PngImage birthday, decorated, taken, reading, hello, party;
    ASSERT_TRUE(lumen::test::ReadScreenshots(home.Path(), {{"birthday.png", &birthday},
                                                           {"decorated.png", &decorated},
                                                           {"taken.png", &taken},
                                                           {"reading.png", &reading},
                                                           {"hello.png", &hello},
                                                           {"party.png", &party}}));
    EXPECT_GT(ChangedPixels(birthday, decorated, 353, 126, 383, 156), 100) << "the star in cell 1";
    EXPECT_GT(ChangedPixels(birthday, decorated, 431, 96, 521, 186), 1000)
        << "the picture in cell 2";
    EXPECT_EQ(ChangedPixels(birthday, taken, 353, 126, 383, 156), 0) << "the star taken away";
    EXPECT_GT(ChangedPixels(reading, hello, 205, 205, 637, 241), 20) << "a lit word of line 1";
    EXPECT_GT(ChangedPixels(hello, party, 205, 205, 637, 286), 100) << "another greeting";
}

// Damage in one face of the font file costs that face alone, and a face the greeting asks for
// that is damaged or renamed is replaced by the nearest one: the greeting and its buttons draw
// exactly as with the whole file.
TEST(PalTileRun, TheGreetingDrawsAsEverWithAFaceOfTheFontFileDamaged) {
    lumen::test::ExpectTextsAsWithTheWholeFontFile(
        "PalTile", {"PalTile", "PalTile0.res", "PalTile4.res"}, "wait 9000\n",
        std::string(kLeave) + "wait 3000\n");
}

}  // namespace

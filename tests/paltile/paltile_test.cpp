// Pal Tiles on the sample installation's archives, in process on the headless backend: choosing
// kinds and designs, the greetings read aloud word by word, the pieces on a card, the cells of
// automatic placing, the piece limit and the card kept per kind and design.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "activities/PalTile/paltile_module.h"
#include "activities/PalTile/paltile_scene.h"
#include "engine/core/engine_api.h"
#include "engine/core/scanner.h"
#include "engine/ext/text.h"
#include "engine/ext/text_api.h"
#include "engine/graphics/lum_anim.h"
#include "engine/graphics/picture_print.h"
#include "tests/support/pdf_printing.h"
#include "tests/support/sample_activity.h"
#include "tests/support/scan_ring.h"

namespace {

class PalTileTest : public lumen::test::SampleActivityTest<CPalTileModule> {
protected:
    void SetUp() override {
        Prepare("PalTile", {"PalTile0.res", "PalTile4.res", "CRVNFNT1.FON"});
        module->Settings().printingOn = 1;
        module->Settings().exitAllowed = 1;
        module->Settings().Save();
        Enter(PalTileSceneTable);
    }
    // (image id, x, y) of every static, bottom to top.
    static std::vector<std::tuple<int, int, int>> Pieces() {
        std::vector<std::tuple<int, int, int>> out;
        for (int16_t n = 1; n <= CountStatics(); ++n) {
            int16_t id = 0, x = 0, y = 0;
            if (GetStaticInfo(n, &id, &x, &y)) out.emplace_back(id, x, y);
        }
        return out;
    }
};

TEST_F(PalTileTest, ChoosingTheChosenKindOrDesignAgainDoesNothing) {
    EXPECT_EQ(PalTile().kind, 1);
    EXPECT_EQ(PalTile().design, 1);
    ASSERT_TRUE(PalTileAutoPlace());
    const auto pieces = Pieces();
    MarkSounds();
    PalTileSelectKind(1);
    PalTileSelectDesign(11);
    EXPECT_EQ(SoundsSinceMark(), std::vector<int>{});
    EXPECT_EQ(Pieces(), pieces);
    EXPECT_EQ(PalTile().counters[0][1], 1);
}

TEST_F(PalTileTest, EachDesignReadsItsGreetingWordByWord) {
    EXPECT_EQ(PalTile().line1->FontNumber(), 0);
    EXPECT_EQ(PalTile().line2->FontNumber(), 0);
    struct Case {
        int kind, design;
        std::string line1, line2;
        std::vector<int> sounds;
    };
    const Case cases[] = {
        {1, 3, "Happy birthday to", "my friend!", {4010, 4011, 4012, 4014, 4015}},
        {2, 1, "Hello dear Granny!", "Love, ______", {4030, 4038, 4039, 4031, 4032}},
        {3, 4, "Come and", "play dress up!", {4050, 4051, 4052, 4056, 4057}},
        // No name sounds for the blank: its word stays silent, and the list is not overrun.
        {2, 8, "Hello ______", "Love, ______", {4030, 4031, 4032}},
        {3, 8, "Come and", "______", {4050, 4051}},
        // The plain birthday card has no greeting at all.
        {1, 8, "", "", {}},
    };
    for (const Case& c : cases) {
        PalTileSelectKind(int16_t(c.kind));
        PalTileSelectDesign(int16_t(11 + c.design % 8));  // another design first
        MarkSounds();
        PalTileSelectDesign(int16_t(10 + c.design));
        EXPECT_EQ(PalTile().line1->Text(), c.line1) << c.kind << " " << c.design;
        EXPECT_EQ(PalTile().line2->Text(), c.line2) << c.kind << " " << c.design;
        EXPECT_EQ(SoundsSinceMark(), c.sounds) << c.kind << " " << c.design;
    }
}

TEST_F(PalTileTest, AWordOfUnderscoresReadsNothing) {
    PalTileSelectKind(2);
    MarkSounds();
    EXPECT_EQ(PalTileOnTextClick(PalTile().line2, 2), 0);  // "______"
    EXPECT_EQ(SoundsSinceMark(), std::vector<int>{});
    PalTileOnTextClick(PalTile().line2, 1);  // "Love,"
    EXPECT_EQ(SoundsSinceMark(), std::vector<int>{4031});
    // A word beyond the line's sounds (the blank name) reads nothing either.
    PalTileSelectDesign(18);
    MarkSounds();
    PalTileOnTextClick(PalTile().line1, 2);
    EXPECT_EQ(SoundsSinceMark(), std::vector<int>{});
}

TEST_F(PalTileTest, AutomaticPlacingFillsTheCellsInOrderThenPlacesNothing) {
    std::vector<std::pair<int, int>> corners;
    for (int i = 0; i < kCellCount; ++i) {
        MarkSounds();
        ASSERT_TRUE(PalTileAutoPlace()) << i;
        EXPECT_EQ(SoundsSinceMark(), std::vector<int>{4001});
        const auto [id, x, y] = Pieces().back();
        EXPECT_EQ(id, 100);
        corners.emplace_back(x - 4, y - 4);  // the 90-pixel picture centred in a 98-pixel cell
    }
    const std::vector<std::pair<int, int>> order = {{319, 92},  {427, 92},  {319, 328}, {427, 328},
                                                    {211, 210}, {535, 210}, {211, 92},  {535, 92},
                                                    {211, 328}, {535, 328}};
    EXPECT_EQ(corners, order);
    MarkSounds();
    EXPECT_FALSE(PalTileAutoPlace());
    EXPECT_EQ(SoundsSinceMark(), std::vector<int>{});
    EXPECT_EQ(CountStatics(), kCellCount);
    EXPECT_EQ(PalTile().counters[0][1], kCellCount);
    EXPECT_EQ(PalTile().total, kCellCount);
}

TEST_F(PalTileTest, ADesignAtOneHundredPiecesTakesNoMore) {
    module->Scanner()->SetActive(true);  // while scanning, the picture is placed automatically
    PalTile().counters[0][1] = kPieceLimit;
    PalTileOnDesignPicture(kDesignPictureSpot);
    EXPECT_EQ(CountStatics(), 0);
    PalTile().counters[0][1] = kPieceLimit - 1;
    PalTileOnDesignPicture(kDesignPictureSpot);
    EXPECT_EQ(CountStatics(), 1);
    EXPECT_EQ(PalTile().counters[0][1], kPieceLimit);
    module->Scanner()->SetActive(false);
}

TEST_F(PalTileTest, EachKindAndDesignKeepsItsCard) {
    PalTileAutoPlace();
    PalTileOnAnimClick(PalTile().nextArrow, 0);
    PalTileAutoPlace();
    const auto first = Pieces();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(std::get<0>(first[1]), 101);
    PalTileSelectDesign(12);
    EXPECT_EQ(Pieces().size(), 0u);
    PalTileAutoPlace();
    PalTileSelectKind(3);
    EXPECT_EQ(Pieces().size(), 0u);
    PalTileSelectKind(1);  // back on design 1 of the kind
    const auto back = Pieces();
    EXPECT_EQ(back.size(), first.size());
    for (const auto& piece : first)
        EXPECT_NE(std::find(back.begin(), back.end(), piece), back.end());
    PalTileSelectDesign(12);
    ASSERT_EQ(Pieces().size(), 1u);
    EXPECT_EQ(std::get<0>(Pieces()[0]), 103);
}

TEST_F(PalTileTest, TheArrowsWrapThroughTheVariantsAndADesignWithoutPicturesShowsNone) {
    auto shown = [] {
        WaitTicks(30);
        return PalTile().designPicture->GetImageId() % 1000;
    };
    EXPECT_EQ(shown(), 100);
    PalTileOnAnimClick(PalTile().previousArrow, 0);
    EXPECT_EQ(PalTile().variant, 2);
    EXPECT_EQ(shown(), 102);
    PalTileOnAnimClick(PalTile().nextArrow, 0);
    EXPECT_EQ(PalTile().variant, 0);
    EXPECT_EQ(shown(), 100);
    // A record without pictures: the arrows and the picture place do nothing.
    PalTile().variants.clear();
    MarkSounds();
    EXPECT_EQ(PalTileOnAnimClick(PalTile().nextArrow, 0), 1);
    EXPECT_EQ(PalTileOnAnimClick(PalTile().previousArrow, 0), 1);
    EXPECT_FALSE(PalTileAutoPlace());
    EXPECT_EQ(SoundsSinceMark(), std::vector<int>{});
    EXPECT_EQ(CountStatics(), 0);
}

TEST_F(PalTileTest, OnlyPanelThreePrintsTheCard) {
    for (int panel = 1; panel <= 4; ++panel) {
        int16_t first = -1, second = -1;
        EXPECT_EQ(PalTilePrintPanel(panel, &first, &second), panel == 3 ? 1 : 0);
        if (panel != 3) continue;
        EXPECT_EQ(first, 9);
        EXPECT_EQ(second, 0);
    }
}

// Scanning switched on, the ring stands on each thing the scene scans in turn.
TEST_F(PalTileTest, TheScanRingStandsOnEachTarget) {
    lumen::test::ExpectScanRingOnEveryTarget(*module);
}

// Both greeting lines of a card print alike, without the speaker icons (read-aloud markers) that
// stand in front of them on the screen, in either layout; the markers are back on the screen
// afterwards.
TEST_F(PalTileTest, TheGreetingPrintsWithoutItsSpeakerIcons) {
    if (!lumen::test::CanRenderPrintedPages())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    constexpr int kDpi = 50;
    lumen::test::UsePdfPrinter(module->Settings(), kDpi);
    SetPrintMode(1);
    PalTileState& s = PalTile();
    const std::string home = windowing.Home().Path();
    auto markers = [&](int16_t on) {
        for (CText* line : {s.line1, s.line2}) {
            EnableTextBoxHighlight(line, on);
            HighlightWords(line, 0, 0);
        }
    };
    // The page of one print; with withoutMarkers the lines have none to begin with.
    auto print = [&](bool withoutMarkers) {
        std::error_code ignored;
        for (const auto& e : std::filesystem::directory_iterator(home + "/print", ignored))
            std::filesystem::remove(e.path());
        if (withoutMarkers) markers(0);
        PalTileOnPrintButton();
        if (withoutMarkers) markers(1);
        lumen::backend::PngImage page;
        for (const auto& e : std::filesystem::directory_iterator(home + "/print", ignored))
            EXPECT_TRUE(
                lumen::test::RenderPrintedPage(e.path().string(), home + "/page", kDpi, &page));
        return page;
    };
    for (int16_t style : {0, 1}) {
        SCOPED_TRACE(style == 0 ? "the card area" : "the sheet");
        s.printStyle = style;
        const lumen::backend::PngImage printed = print(false);
        EXPECT_TRUE(s.line1->HighlightEnabled() && s.line2->HighlightEnabled());
        const lumen::backend::PngImage plain = print(true);
        ASSERT_FALSE(printed.pixels.empty());
        ASSERT_EQ(printed.pixels.size(), plain.pixels.size());
        size_t differing = 0;
        for (size_t i = 0; i < printed.pixels.size(); ++i)
            differing += printed.pixels[i] != plain.pixels[i];
        EXPECT_EQ(differing, 0u);
    }
}

}  // namespace

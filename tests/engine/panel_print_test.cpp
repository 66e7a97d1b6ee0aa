// Panel printing: four 200 x 150 hot spots of the scene composed on one 475 x 354 sheet in
// column or reading order, turned by 180 degrees exactly over each panel and framed from its
// first column and row to one pixel past its last, single panels, missing spots and larger
// panels; the turn and the frame on their own; and the printed sheet rendered back from the PDF
// the job wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine_texts.h"
#include "engine/ext/panel_print.h"
#include "engine/graphics/dib_surface.h"
#include "engine/graphics/picture_print.h"
#include "engine/graphics/picture_print_dlg.h"
#include "platform/win/string_table.h"
#include "tests/engine/archive_files.h"
#include "tests/engine/text_fixture.h"
#include "tests/support/golden.h"
#include "tests/support/pdf_printing.h"
#include "tools/archive/scene_items.h"

namespace {

using lumen::test::TextScene;
using lumen::tools::ArchiveWriter;

constexpr int kPanelWidth = 200, kPanelHeight = 150;
constexpr uint8_t kSheet = 10;

// Spots 1 to 4 tile the scene's top-left 400 x 300 in reading order; spot 5 is larger.
ArchiveWriter Spots() {
    ArchiveWriter scene;
    std::vector<uint16_t> ids;
    for (int i = 0; i < 4; ++i) {
        const int16_t left = int16_t(i % 2 * kPanelWidth), top = int16_t(i / 2 * kPanelHeight);
        scene.Add("SPT", uint16_t(2001 + i),
                  lumen::tools::MakeSpotItem(left, top, int16_t(left + kPanelWidth),
                                             int16_t(top + kPanelHeight)));
        ids.push_back(uint16_t(2001 + i));
    }
    scene.Add("SPT", 2005, lumen::tools::MakeSpotItem(400, 0, 620, 170));
    ids.push_back(2005);
    scene.Add("SP#", 2000, lumen::tools::MakeSpotListItem(ids));
    return scene;
}

// What panel p shows at (x, y) of its spot: a checkerboard of 20 x 15 cells in two colours of its
// own, with a black block in its top-left corner, so that a turn, or a shift by one pixel, shows.
uint8_t Content(int panel, int x, int y) {
    if (x < 40 && y < 30) return lumen::test::kTextBlack;
    return uint8_t(panel * 50 + 5 + ((x / 20 + y / 15) & 1));
}

// The panels a callback prints: spot and angle per panel, 0 for a panel not printed.
struct Panels {
    int16_t spot[4];
    int16_t angle[4];
};
Panels g_panels;
TextScene* g_scene = nullptr;

// Draws panel p's content into its spot's rectangle of the work surface, as an activity would.
int16_t Callback(int32_t panel, int16_t* spotId, int16_t* angle) {
    const int16_t spot = g_panels.spot[panel - 1];
    if (!spot) return 0;
    *spotId = spot;
    *angle = g_panels.angle[panel - 1];
    if (spot <= 4) {
        CDibG& work = g_scene->module.WorkSurface();
        const int left = lumen::test::kTextOriginX + (spot - 1) % 2 * kPanelWidth;
        const int top = lumen::test::kTextOriginY + (spot - 1) / 2 * kPanelHeight;
        for (int y = 0; y < kPanelHeight; ++y)
            for (int x = 0; x < kPanelWidth; ++x)
                work.SetPixelAt(left + x, top + y, Content(panel, x, y));
    }
    return 1;
}

class PanelTest : public ::testing::Test {
protected:
    PanelTest() : scene(lumen::test::WriteTestFontFile, Spots()) { g_scene = &scene; }
    ~PanelTest() override { g_scene = nullptr; }
    TextScene scene;
};

TEST_F(PanelTest, PanelsTakeTheirPlacesInEitherOrderTurnedExactlyAndFramed) {
    struct Case {
        const char* what;
        int16_t layout, frame;
        Panels panels;
        POINT places[4];  // (column, row), (-1, -1) for a panel not printed
    } cases[] = {
        {"column order, the story's turns",
         1,
         0,
         {{1, 2, 3, 4}, {180, 0, 0, 180}},
         {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
        {"reading order", 0, 0, {{1, 2, 3, 4}, {0, 0, 0, 0}}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {"angles brought into a turn",
         1,
         0,
         {{1, 2, 3, 4}, {-180, 540, 90, 270}},
         {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
        {"the card's panel 3 framed",
         1,
         1,
         {{0, 0, 3, 0}, {0, 0, 0, 0}},
         {{-1, -1}, {-1, -1}, {1, 1}, {-1, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_panels = c.panels;
        CDibSurface sheet;
        ASSERT_TRUE(ComposePanels(Callback, c.layout, c.frame, &sheet));
        ASSERT_EQ(sheet.GetWidth(), 475);
        ASSERT_EQ(sheet.GetHeight(), 354);
        std::vector<uint8_t> expected(475 * 354, kSheet);
        for (int p = 0; p < 4; ++p) {
            if (c.places[p].x < 0) continue;
            const int left = c.places[p].x ? 250 : 25, top = c.places[p].y ? 186 : 18;
            int turn = c.panels.angle[p];
            turn = ((turn % 360) + 360) % 360;
            // The frame's left and top edges lie on the panel, its right and bottom edges on
            // the sheet one pixel past it.
            for (int y = 0; y <= kPanelHeight; ++y)
                for (int x = 0; x <= kPanelWidth; ++x) {
                    const bool edge = x == 0 || y == 0 || x == kPanelWidth || y == kPanelHeight;
                    const bool panel = x < kPanelWidth && y < kPanelHeight;
                    uint8_t& at = expected[size_t(top + y) * 475 + size_t(left + x)];
                    if (c.frame && edge)
                        at = 0;
                    else if (panel)
                        at = turn == 180 ? Content(p + 1, kPanelWidth - 1 - x, kPanelHeight - 1 - y)
                                         : Content(p + 1, x, y);
                }
        }
        for (int y = 0; y < 354; ++y)
            for (int x = 0; x < 475; ++x)
                ASSERT_EQ(sheet.GetPixelAt(x, y), expected[size_t(y) * 475 + size_t(x)])
                    << x << "," << y;
    }
}

TEST_F(PanelTest, MissingSpotsAreSkippedAndLargerPanelsCutToTheFirstOnesSize) {
    // No panel at all: no sheet.
    g_panels = Panels{{0, 0, 0, 0}, {0, 0, 0, 0}};
    CDibSurface none;
    EXPECT_FALSE(ComposePanels(Callback, 1, 0, &none));
    EXPECT_FALSE(none.IsCreated());
    EXPECT_FALSE(ComposePanels(nullptr, 1, 0, &none));

    // Spot 9 does not exist; spot 5 (220 x 170) is cut to 200 x 150 in panel 4's place.
    g_panels = Panels{{9, 1, 0, 5}, {0, 0, 0, 180}};
    CDibSurface sheet;
    ASSERT_TRUE(ComposePanels(Callback, 0, 0, &sheet));
    EXPECT_EQ(sheet.GetWidth(), 475);
    EXPECT_EQ(sheet.GetPixelAt(25, 18), kSheet);             // panel 1's place stays empty
    EXPECT_EQ(sheet.GetPixelAt(250, 18), Content(2, 0, 0));  // panel 2: spot 1
    CDibG& work = scene.module.WorkSurface();
    const int left = lumen::test::kTextOriginX + 400, top = lumen::test::kTextOriginY;
    // Panel 4 in the bottom right, turned over its 200 x 150 place.
    EXPECT_EQ(sheet.GetPixelAt(250, 186), work.GetPixelAt(left + 199, top + 149));
    EXPECT_EQ(sheet.GetPixelAt(449, 335), work.GetPixelAt(left, top));
    EXPECT_EQ(sheet.GetPixelAt(450, 335), kSheet);
    EXPECT_EQ(sheet.GetPixelAt(449, 336), kSheet);
}

// A 6 x 5 surface whose pixel (x, y) is 10 x y + x + 1.
void Fill(CDibSurface& surface) {
    surface.Create(6, 5, nullptr);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            surface.SetPixelAt(x, y, uint8_t(10 * y + x + 1));
}

std::vector<std::string> Rows(CDibSurface& surface) {
    std::vector<std::string> rows;
    for (int y = 0; y < 5; ++y) {
        std::string row;
        for (int x = 0; x < 6; ++x)
            row += (x ? " " : "") + std::to_string(surface.GetPixelAt(x, y));
        rows.push_back(row);
    }
    return rows;
}

TEST(PanelTurn, TheTurnCoversTheRectangleAndTheFrameEndsOnePastItsRightAndBottom) {
    struct Case {
        const char* what;
        RECT rect;
        bool frame;
        std::vector<std::string> rows;
    } cases[] = {
        {"an odd height: the middle row reversed",
         {1, 1, 4, 4},
         false,
         {"1 2 3 4 5 6", "11 34 33 32 15 16", "21 24 23 22 25 26", "31 14 13 12 35 36",
          "41 42 43 44 45 46"}},
        {"an even height",
         {0, 0, 2, 2},
         false,
         {"12 11 3 4 5 6", "2 1 13 14 15 16", "21 22 23 24 25 26", "31 32 33 34 35 36",
          "41 42 43 44 45 46"}},
        {"past the surface: only its part inside turns",
         {4, 3, 9, 9},
         false,
         {"1 2 3 4 5 6", "11 12 13 14 15 16", "21 22 23 24 25 26", "31 32 33 34 46 45",
          "41 42 43 44 36 35"}},
        {"a frame",
         {1, 1, 4, 3},
         true,
         {"1 2 3 4 5 6", "11 0 0 0 0 16", "21 0 23 24 0 26", "31 0 0 0 0 36", "41 42 43 44 45 46"}},
        {"a frame past the surface",
         {3, 2, 8, 9},
         true,
         {"1 2 3 4 5 6", "11 12 13 14 15 16", "21 22 23 0 0 0", "31 32 33 0 35 36",
          "41 42 43 0 45 46"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDibSurface surface;
        Fill(surface);
        if (c.frame)
            DrawRectFrame(&surface, c.rect);
        else
            EXPECT_EQ(RotateRect180(&surface, c.rect), 1);
        EXPECT_EQ(Rows(surface), c.rows);
    }
}

// A printer that runs out of memory while the sheet goes onto it, or refuses to start the page:
// one box says so, the job ends and nothing is printed; the engine is no longer busy.
TEST_F(PanelTest, AFailedJobIsToldOnceAndEndsTheJob) {
    const struct {
        const char* setting;
        UINT text;
    } cases[] = {{"memory", IDS_PRINT_NO_MEMORY}, {"startpage", IDS_PRINT_START_PAGE}};
    const std::string home = scene.t.Windowing().Home().Path();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        ::setenv("LUMEN_PRINT_FAIL", c.setting, 1);
        const size_t before = lumen::test::BoxesOf(scene.t.Windowing().TraceEvents()).size();
        g_panels = Panels{{1, 2, 3, 4}, {0, 0, 0, 0}};
        PrintPanels(Callback, 1, 0);
        ::unsetenv("LUMEN_PRINT_FAIL");
        const std::vector<std::string> boxes =
            lumen::test::BoxesOf(scene.t.Windowing().TraceEvents());
        ASSERT_EQ(boxes.size(), before + 1);
        EXPECT_EQ(boxes.back(), lumen::test::Box(lumen::platform::LoadStringText(c.text), "ok"));
        EXPECT_EQ(CPrintingDlg::Current(), nullptr);
        EXPECT_EQ(scene.module.BusyCount(), 0);
        EXPECT_TRUE(!std::filesystem::exists(home + "/print") ||
                    std::filesystem::is_empty(home + "/print"));
    }
}

// The sheet printed on a 50 dpi letter page (425 x 550), stretched over all of it, rendered back
// from the PDF.
TEST_F(PanelTest, TheSheetPrintsOverTheWholePage) {
    if (!lumen::test::CanRenderPrintedPages())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    lumen::test::UsePdfPrinter(scene.module.Settings(), 50);
    SetPrintMode(1);
    g_panels = Panels{{1, 2, 3, 4}, {180, 0, 0, 180}};
    PrintPanels(Callback, 1, 0);
    SetPrintMode(0);
    EXPECT_EQ(scene.module.BusyCount(), 0);

    const std::string home = scene.t.Windowing().Home().Path();
    std::vector<std::string> printed;
    for (const auto& e : std::filesystem::directory_iterator(home + "/print"))
        printed.push_back(e.path().string());
    ASSERT_EQ(printed.size(), 1u);
    lumen::backend::PngImage page;
    ASSERT_TRUE(lumen::test::RenderPrintedPage(printed[0], home + "/page", 50, &page));
    EXPECT_EQ(page.width, 425);
    EXPECT_EQ(page.height, 550);
    EXPECT_TRUE(lumen::test::MatchesGolden(page, "printed_panels"));
}

}  // namespace

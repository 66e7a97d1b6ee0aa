// Text boxes on a started engine with the test's block faces (letters 6 wide, 7 in bold, the space
// 5, the marker 8; a line pitch of 15 + 2): line breaking and the layout flags, the word under a
// point with its half-space slack, the marker and the highlighted words, the paper modes, words,
// lit words in faces without a bold twin, the click road, the renderer, failures and a damaged font
// file; colours, moves and new rectangles of a box.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/scene_table.h"
#include "engine/ext/text_list.h"
#include "engine/graphics/dirty_rect_list.h"
#include "platform/win/global_memory.h"
#include "tests/engine/text_fixture.h"

namespace {

using lumen::test::kLetterWidth;
using lumen::test::kSpaceWidth;
using lumen::test::kTextBlack;
using lumen::test::kTextOriginX;
using lumen::test::kTextOriginY;
using lumen::test::kTextRed;
using lumen::test::kTextWhite;
using lumen::test::TextScene;

std::string Str(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

// Whether the box's picture shows ink (the ink colour or red) at (x, y).
bool Ink(const CText* box, int x, int y) {
    const uint8_t p = TextScene::At(box, x, y);
    return p == kTextBlack || p == kTextRed;
}

// "one two" is 41 wide and "one two three" 76, so a box 50 wide breaks it into "one two" and
// "three" (30 wide); the two lines take 2 x 17 of the box's 40 rows.
TEST(TextBox, LinesBreakAtTheLastSpaceThatFitsAndTheFlagsPlaceThem) {
    TextScene s;
    struct Case {
        int32_t flags;
        POINT first, second;
    } cases[] = {
        {0, {4, 3}, {10, 20}},           {CText::kRight, {9, 3}, {20, 20}},
        {CText::kLeft, {0, 3}, {0, 20}}, {CText::kBottom, {4, 8}, {10, 25}},
        {CText::kTop, {4, 0}, {10, 17}}, {CText::kLeft | CText::kTop, {0, 0}, {0, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        CText* box = s.Box("one two three", 10, 10, 60, 50, c.flags);
        ASSERT_EQ(box->LineCount(), 2);
        const auto& lines = box->Lines();
        EXPECT_EQ(lines[0].text, "one two");
        EXPECT_EQ(lines[1].text, "three");
        EXPECT_EQ(lines[0].x, c.first.x);
        EXPECT_EQ(lines[0].y, c.first.y);
        EXPECT_EQ(lines[1].x, c.second.x);
        EXPECT_EQ(lines[1].y, c.second.y);
        EXPECT_EQ(lines[0].width, 41);
        EXPECT_EQ(lines[1].width, 30);
        // The word in the middle of "three" is the third.
        EXPECT_EQ(box->WordIndexAt(nullptr, TextScene::On(box, c.second.x + 15, c.second.y + 7)),
                  3);
        // Ink lies where the lines are: "three"'s first letter, and nothing left of it.
        EXPECT_TRUE(Ink(box, c.second.x + 1, c.second.y + 2));
        if (c.second.x > 0) {
            EXPECT_FALSE(Ink(box, c.second.x - 1, c.second.y + 2));
        }
    }
    CText* centred = s.Box("one two three", 10, 10, 60, 50);
    EXPECT_EQ(Str(centred->TextBounds()), "4,3,45,35");
    EXPECT_EQ(Str(centred->Rect()), "40,30,90,70");  // at the scene origin (30, 20)
}

TEST(TextBox, AWordWiderThanTheBoxKeepsItsLineAndIsClippedOnBothSides) {
    TextScene s;
    // 78 pixels in a box of 50: centred at x = -14, so both edge columns are inked.
    CText* box = s.Box("extraordinary", 0, 0, 50, 40);
    ASSERT_EQ(box->LineCount(), 1);
    EXPECT_EQ(box->Lines()[0].x, -14);
    const int row = box->Lines()[0].y + 5;
    EXPECT_TRUE(Ink(box, 0, row));
    EXPECT_TRUE(Ink(box, 49, row));
    // Two such words: each keeps a line of its own.
    CText* two = s.Box("extraordinary wonderful", 0, 0, 50, 40);
    ASSERT_EQ(two->LineCount(), 2);
    EXPECT_EQ(two->Lines()[0].text, "extraordinary");
    EXPECT_EQ(two->Lines()[1].text, "wonderful");
}

// A text too wide for one line also breaks at its CRs and LFs, stepping over one of them: the LF
// of a CR LF begins the next line, which is empty when the rest is too wide again. A rest that
// fits is one line, its breaks and all. (CR and LF are drawn as the face's default character, a
// space 5 wide here.)
TEST(TextBox, ALineEndsAtACrOrLfAndTheNextStartsAfterOneOfThem) {
    TextScene s;
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"one\r\ntwo\rthree\nfour", 40, {"one", "", "two", "three", "four"}},
        {"one two\r\nthree", 45, {"one two", "\nthree"}},
        {"one two\r\nthree", 90, {"one two\r\nthree"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CText* box = s.Box(c.text, 0, 0, c.width, 100);
        std::vector<std::string> lines;
        for (const CText::Line& line : box->Lines())
            lines.push_back(line.text);
        EXPECT_EQ(lines, c.lines);
    }
}

// "one two three" in a box 200 wide sits at x = 62: one 62-80, two 85-103, three 108-138; half a
// space is 2. With the marker it sits at 51: the marker 51-59, one 59-77, two 82-100, three
// 105-135.
TEST(TextBox, AWordTakesHalfASpaceOnEachSideExceptLeftOfTheMarker) {
    TextScene s;
    CText* box = s.Box("one two three", 0, 0, 200, 40);
    const int y = box->Lines()[0].y + 7;
    struct Case {
        bool marker;
        int x;
        int word;
    } cases[] = {
        {false, 59, -1}, {false, 60, 1},   {false, 81, 1}, {false, 82, 0}, {false, 83, 2},
        {false, 139, 3}, {false, 140, -1}, {true, 50, -1}, {true, 51, 0},  {true, 60, 0},
        {true, 61, 1},   {true, 79, -1},   {true, 80, 2},  {true, 136, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + (c.marker ? " with the marker" : ""));
        EnableTextBoxHighlight(box, c.marker ? 1 : 0);
        SetTextBoxText(box, "one two three");
        EXPECT_EQ(box->WordIndexAt(nullptr, TextScene::On(box, c.x, y)), c.word);
    }
    // Above, below and outside the box: no line.
    EXPECT_EQ(box->WordIndexAt(nullptr, TextScene::On(box, 100, box->Lines()[0].y - 1)), -1);
    EXPECT_EQ(box->WordIndexAt(nullptr, TextScene::On(box, 100, box->Lines()[0].y + 15)), -1);
    EXPECT_EQ(box->WordIndexAt(nullptr, TextScene::On(box, 200, y)), -1);
}

TEST(TextBox, TheMarkerIsRedInItsCellAndHighlightedWordsTakeTheBoldTwin) {
    TextScene s;
    CText* box = s.Box("", 0, 0, 200, 40);
    EnableTextBoxHighlight(box, 1);
    SetTextBoxText(box, "one two three");
    // The marker's cell is 8 x 15 at (51, 11); its ink (rows 0-9, columns 1-6 of the glyph) is
    // drawn 5 rows down, all of it inside the cell.
    EXPECT_EQ(Str(box->MarkerRect()), "51,11,59,26");
    for (int y = 16; y <= 25; ++y)
        for (int x = 52; x <= 57; ++x)
            ASSERT_EQ(TextScene::At(box, x, y), kTextRed) << x << "," << y;
    EXPECT_EQ(TextScene::At(box, 60, 13), kTextBlack);  // "one" follows the marker directly
    // Not lit: "two" at 82, its letters' ink 4 wide; "three" at 105.
    EXPECT_FALSE(Ink(box, 87, 18));
    EXPECT_TRUE(Ink(box, 106, 18));

    HighlightWords(box, 2, 2);
    // "two" in the bold twin (letters 7 wide, ink 5 wide) and in the ink colour; "three" starts
    // where "two" and a space end: 3 pixels later.
    EXPECT_EQ(TextScene::At(box, 87, 18), kTextBlack);
    EXPECT_FALSE(Ink(box, 106, 18));
    EXPECT_TRUE(Ink(box, 109, 18));
    EXPECT_EQ(TextScene::At(box, 52, 16), kTextRed);

    // Two lines: the first word of the second line is numbered after the last of the first.
    CText* narrow = s.Box("", 0, 0, 60, 40);
    EnableTextBoxHighlight(narrow, 1);
    SetTextBoxText(narrow, "one two three");
    ASSERT_EQ(narrow->LineCount(), 2);
    EXPECT_EQ(narrow->Lines()[1].text, "three");
    const CText::Line& second = narrow->Lines()[1];
    EXPECT_EQ(narrow->WordIndexAt(nullptr, TextScene::On(narrow, second.x + 10, second.y + 7)), 3);
    EXPECT_FALSE(Ink(narrow, second.x + 5, second.y + 5));
    HighlightWords(narrow, 3, 3);
    EXPECT_TRUE(Ink(narrow, second.x + 5, second.y + 5));
}

// With a marker inked over its whole 8 x 15 glyph, drawn 5 rows down from its cell's top, only
// the ink strictly inside the cell is red: not its left column, not the 5 rows below the cell.
TEST(TextBox, OnlyTheMarkersInkStrictlyInsideItsCellIsRed) {
    TextScene s([](const std::string& path) {
        std::vector<lumen::tools::FontFace> faces = lumen::test::BlockFaces();
        for (lumen::tools::FontFace& face : faces)
            for (uint8_t& p : face.glyphs[0].pixels)
                p = 1;
        lumen::tools::WriteFontFile(path, faces, "TESTFONT", "full markers");
    });
    CText* box = s.Box("", 0, 0, 200, 40);
    EnableTextBoxHighlight(box, 1);
    SetTextBoxText(box, "one");
    const RECT cell = box->MarkerRect();
    ASSERT_EQ(cell.right - cell.left, 8);
    for (int y = cell.top; y < cell.top + 20; ++y)
        for (int x = cell.left; x < cell.right; ++x) {
            const bool inside = x > cell.left && x < cell.right && y > cell.top && y < cell.bottom;
            const uint8_t expected = y < cell.top + 5 ? 0 : inside ? kTextRed : kTextBlack;
            ASSERT_EQ(TextScene::At(box, x, y), expected) << x << "," << y;
        }
}

TEST(TextBox, TheSceneDefaultsDrawBlackOnATransparentPictureAndModeZeroPaintsThePaper) {
    TextScene s;
    struct Case {
        int16_t mode;
        bool transparent;
        uint8_t paper;
    } cases[] = {{4, true, 0}, {0, false, kTextWhite}, {1, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        s.module.SetTextColours(0, 14, c.mode);
        CText* box = s.Box("one", 0, 0, 40, 20);
        EXPECT_EQ(box->Picture().IsTransparent(), c.transparent);
        const int x = box->Lines()[0].x, y = box->Lines()[0].y;
        EXPECT_EQ(TextScene::At(box, x + 1, y + 2), kTextBlack);
        EXPECT_EQ(TextScene::At(box, 0, 0), c.paper);
        EXPECT_EQ(TextScene::At(box, x, y + 2), c.paper);  // a letter's blank first column
        // Without text: the paper alone.
        SetTextBoxText(box, "");
        EXPECT_EQ(TextScene::At(box, x + 1, y + 2), c.paper);
    }
}

TEST(TextBox, WordsAreSeparatedBySpacesCrsAndLfs) {
    TextScene s;
    CText* box = s.Box("  a\r\nb  c ", 0, 0, 100, 40);
    EXPECT_EQ(GetTextBoxWordCount(box), 3);
    struct Case {
        int16_t n, size;
        const char* word;
    } cases[] = {{1, 10, "a"}, {2, 10, "b"}, {3, 10, "c"}, {4, 10, ""}, {0, 10, ""}};
    for (const Case& c : cases) {
        char buffer[10] = "xxxxxxxxx";
        GetTextBoxWord(box, c.n, buffer, c.size);
        EXPECT_STREQ(buffer, c.word) << c.n;
    }
    SetTextBoxText(box, "three words here");
    char cut[4] = "xxx";
    GetTextBoxWord(box, 1, cut, 3);
    EXPECT_STREQ(cut, "th");
    SetTextBoxText(box, " \r\n ");
    EXPECT_EQ(GetTextBoxWordCount(box), 0);
    EXPECT_EQ(GetTextBoxWordCount(nullptr), 0);
}

// A lit word shows in every face: in the font of the next number where the table names one (the
// bold twins of 15, 21 and 27; 36 after 35), else drawn twice in the box's own face, the second
// time a pixel further right, so that its strokes grow by a column and no other pixel changes.
TEST(TextBox, ALitWordShowsInEveryFace) {
    TextScene s;
    struct Case {
        int16_t font;
        bool nextFont;
    } cases[] = {{0, false}, {10, false}, {13, false}, {15, true}, {17, false},
                 {21, true}, {27, true},  {35, true},  {36, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        SetTextFont(c.font);
        CText* box = s.Box("one two three", 0, 0, 200, 60);
        const CSprite& picture = box->Picture();
        const std::vector<uint8_t> plain(picture.Bits(), picture.Bits() + picture.Size());
        HighlightWords(box, 2, 2);
        const std::vector<uint8_t> lit(picture.Bits(), picture.Bits() + picture.Size());
        EXPECT_NE(plain, lit);
        if (c.nextFont) continue;
        // "two" starts after "one" and a space, and is three letters wide.
        const int from = box->Lines()[0].x + 3 * kLetterWidth + kSpaceWidth;
        const int to = from + 3 * kLetterWidth;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x) {
                const size_t at = size_t(y) * size_t(picture.Stride()) + size_t(x);
                const bool stroke = x - 1 >= from && x - 1 < to && plain[at - 1] == kTextBlack;
                ASSERT_EQ(lit[at], stroke ? kTextBlack : plain[at]) << x << "," << y;
            }
    }
}

struct Clicks {
    std::vector<std::pair<CText*, int>> texts;
    int anims = 0;
    int16_t textAnswer = 1;
};
Clicks g_clicks;

// A scene with a 200 x 100 picture of one colour for an anim under the boxes.
constexpr int16_t kAnimImage = 10;
constexpr uint8_t kAnimColour = 150;

lumen::tools::ArchiveWriter AnimPicture() {
    lumen::tools::ArchiveWriter scene;
    scene.Add("SPR", 2000 + kAnimImage,
              lumen::test::SpriteItem(
                  lumen::test::Picture(200, 100, [](int, int) { return kAnimColour; })));
    return scene;
}

TEST(TextBox, AClickOnAWordReachesTheSceneUnlessItHasNoWordsOrTheSceneDeclines) {
    TextScene s(lumen::test::WriteTestFontFile, AnimPicture());
    g_clicks = Clicks{};
    lumen::test::g_archiveTestScene.onTextClick = [](CText* text, int16_t word) -> int16_t {
        g_clicks.texts.emplace_back(text, word);
        return g_clicks.textAnswer;
    };
    lumen::test::g_archiveTestScene.onAnimClick = [](CLumAnim*, int16_t) -> int16_t {
        ++g_clicks.anims;
        return 1;
    };
    // An anim under both boxes takes the clicks that the texts let through.
    CText* box = s.Box("one two three", 0, 0, 50, 40);
    CText* blank = s.Box("   ", 100, 0, 150, 40);
    struct Case {
        const char* what;
        CText* box;
        POINT at;  // in the box
        int16_t answer;
        int word;  // -1: no text call
        int anims;
    } cases[] = {
        {"a word", box, {25, 27}, 1, 3, 0},
        {"a word the scene declines", box, {25, 27}, 0, 3, 1},
        {"between words", box, {24, 10}, 1, 0, 0},
        {"off the lines", box, {25, 38}, 1, -1, 1},
        {"a box without words", blank, {25, 20}, 1, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_clicks.texts.clear();
        g_clicks.anims = 0;
        g_clicks.textAnswer = c.answer;
        CLumAnim* anim = AddAnimAt(0, 0, kAnimImage);
        s.module.HandleClick(TextScene::On(c.box, c.at.x, c.at.y));
        if (c.word < 0) {
            EXPECT_TRUE(g_clicks.texts.empty());
        } else {
            ASSERT_EQ(g_clicks.texts.size(), 1u);
            EXPECT_EQ(g_clicks.texts[0].first, c.box);
            EXPECT_EQ(g_clicks.texts[0].second, c.word);
        }
        EXPECT_EQ(g_clicks.anims, c.anims);
        RemoveAnim(anim);
    }
}

TEST(TextBox, TheRendererDrawsTextsOverTheAnimsAndLeavingTheSceneDeletesThem) {
    TextScene s(lumen::test::WriteTestFontFile, AnimPicture());
    CLumAnim* anim = AddAnimAt(0, 0, kAnimImage);
    ASSERT_NE(anim, nullptr);
    s.module.SetTextColours(0, 14, 4);
    CText* clear = s.Box("one", 0, 0, 40, 20);
    s.module.SetTextColours(2, 14, 0);  // red ink on white paper
    CText* painted = s.Box("one", 50, 0, 90, 20);
    UpdateScreenWith(0);
    CDibG& work = s.module.WorkSurface();
    const POINT clearInk = TextScene::On(clear, clear->Lines()[0].x + 1, clear->Lines()[0].y + 2);
    const POINT paintedInk =
        TextScene::On(painted, painted->Lines()[0].x + 1, painted->Lines()[0].y + 2);
    // Transparent paper shows the anim below, painted paper hides it.
    EXPECT_EQ(work.GetPixelAt(clearInk.x, clearInk.y), kTextBlack);
    EXPECT_EQ(work.GetPixelAt(clearInk.x - 1, clearInk.y), kAnimColour);
    EXPECT_EQ(work.GetPixelAt(paintedInk.x, paintedInk.y), kTextRed);
    EXPECT_EQ(work.GetPixelAt(paintedInk.x - 1, paintedInk.y), kTextWhite);
    EXPECT_EQ(s.module.TextList()->Texts().size(), 2u);

    s.module.LeaveScene(false);
    EXPECT_TRUE(s.module.TextList()->Texts().empty());
}

TEST(TextBox, ABoxWhosePictureCannotBeHadIsNeitherDrawnNorHit) {
    TextScene s;
    CText* box = s.Box("one two three", 0, 0, 200, 40);
    lumen::platform::SetGlobalMemoryLimit(1);
    EXPECT_FALSE(box->DrawTextBox("one two three", SIZE{200, 40}, 0, 0));
    lumen::platform::SetGlobalMemoryLimit(0);
    EXPECT_EQ(box->Picture().Bits(), nullptr);
    EXPECT_EQ(box->WordIndexAt(nullptr, TextScene::On(box, 100, 18)), -1);
    CDibG& work = s.module.WorkSurface();
    const uint8_t before = work.GetPixelAt(box->Position().x + 63, box->Position().y + 13);
    box->Draw(&work, nullptr);
    EXPECT_EQ(work.GetPixelAt(box->Position().x + 63, box->Position().y + 13), before);
    // Memory back: the next render draws it again.
    SetTextBoxText(box, "one two three");
    EXPECT_NE(box->Picture().Bits(), nullptr);
    EXPECT_EQ(box->WordIndexAt(nullptr, TextScene::On(box, 100, 18)), 2);
}

// A font file without a whole face is not added (the reason goes to stderr); the engine starts
// all the same and its boxes draw no text, though they keep their words.
TEST(TextBox, WithADamagedFontFileBoxesDrawNothing) {
    testing::internal::CaptureStderr();
    TextScene s([](const std::string& path) {
        lumen::test::WriteTestFontFile(path);
        // Cut where the first face begins (the writer's first resource entry, 30 bytes into the
        // resource table at 128, gives its offset in 16-byte units).
        std::ifstream in(path, std::ios::binary);
        uint8_t entry[2] = {};
        in.seekg(128 + 30);
        in.read(reinterpret_cast<char*>(entry), 2);
        in.close();
        std::filesystem::resize_file(path, size_t(entry[0] | entry[1] << 8) << 4);
    });
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("CRVNFNT1.FON"), std::string::npos) << said;
    CText* box = s.Box("one two three", 0, 0, 200, 40);
    EXPECT_EQ(GetTextBoxWordCount(box), 3);
    for (int i = 0; i < box->Picture().Size(); ++i)
        ASSERT_EQ(box->Picture().Bits()[i], 0) << i;
}

// Changing a box in place: colours, position and rectangle, each change marking the areas the
// box left and took.
// What was marked since the last call, as one rectangle.
std::string Marked(TextScene& s) {
    CDirtyRectList& dirty = *s.module.DirtyList();
    const std::string text = dirty.IsEmpty() ? "none" : Str(dirty.Collapse());
    dirty.RemoveAll();
    return text;
}

bool SamePicture(const CText* a, const CText* b) {
    const CSprite& p = a->Picture();
    const CSprite& q = b->Picture();
    return p.Width() == q.Width() && p.Height() == q.Height() && p.Stride() == q.Stride() &&
           std::memcmp(p.Bits(), q.Bits(), size_t(p.Stride()) * size_t(p.Height())) == 0;
}

TEST(TextBox, ColoursComeFromTheCodesAndDropTheHighlight) {
    TextScene s;
    s.module.SetTextColours(0, 14, 0);  // painted paper
    CText* box = s.Box("one two three", 0, 0, 200, 40);
    HighlightWords(box, 2, 2);
    Marked(s);
    SetTextBoxColours(box, 2, 14);
    EXPECT_EQ(Marked(s), Str(box->Rect()));
    // As a box made in these colours, no word lit.
    s.module.SetTextColours(2, 14, 0);
    CText* fresh = s.Box("one two three", 0, 0, 200, 40);
    EXPECT_TRUE(SamePicture(box, fresh));
    const int x = box->Lines()[0].x, y = box->Lines()[0].y;
    EXPECT_EQ(TextScene::At(box, x + 1, y + 2), kTextRed);
    EXPECT_EQ(TextScene::At(box, 0, 0), kTextWhite);
    // Codes the engine does not know give black.
    SetTextBoxColours(box, 3, 99);
    EXPECT_EQ(TextScene::At(box, x + 1, y + 2), kTextBlack);
    EXPECT_EQ(TextScene::At(box, 0, 0), kTextBlack);
    SetTextBoxColours(nullptr, 2, 14);
}

TEST(TextBox, ABoxMovedThereAndBackIsWhereItWasWithBothAreasMarked) {
    TextScene s;
    CText* box = s.Box("one", 10, 10, 60, 30);
    const std::string home = Str(box->Rect());
    EXPECT_EQ(home, "40,30,90,50");
    Marked(s);
    MoveTextBox(box, 3, 2);
    EXPECT_EQ(Str(box->Rect()), "43,32,93,52");
    EXPECT_EQ(Marked(s), "40,30,93,52");
    MoveTextBox(box, -3, -2);
    EXPECT_EQ(Str(box->Rect()), home);
    EXPECT_EQ(Marked(s), "40,30,93,52");
    MoveTextBox(nullptr, 3, 2);
    EXPECT_EQ(Marked(s), "none");
}

TEST(TextBox, ANewRectangleMovesResizesAndRendersTheBoxAgain) {
    TextScene s;
    int16_t rect[4] = {};
    SetBoxRect(rect, 10, 10, 60, 50);
    EXPECT_EQ(Str(RECT{rect[0], rect[1], rect[2], rect[3]}), "10,10,60,50");
    CText* box = CreateTextBox("one two three", rect, 0);
    ASSERT_EQ(box->LineCount(), 2);  // 50 wide: "one two" and "three"
    HighlightWords(box, 1, 1);
    Marked(s);

    // Its own rectangle: rendered again, no word lit, only its own area marked.
    SetTextBoxRect(box, rect);
    EXPECT_EQ(Marked(s), Str(box->Rect()));
    EXPECT_TRUE(SamePicture(box, s.Box("one two three", 10, 10, 60, 50)));

    // A wider one elsewhere: one line, the scene origin added, both areas marked.
    SetBoxRect(rect, 100, 5, 300, 25);
    SetTextBoxRect(box, rect);
    EXPECT_EQ(Str(box->Rect()), Str(RECT{100 + kTextOriginX, 5 + kTextOriginY, 300 + kTextOriginX,
                                         25 + kTextOriginY}));
    EXPECT_EQ(box->LineCount(), 1);
    EXPECT_EQ(box->Picture().Width(), 200);
    EXPECT_EQ(Marked(s), "40,25,330,70");
    SetTextBoxRect(nullptr, rect);
    SetTextBoxRect(box, nullptr);
    EXPECT_EQ(Marked(s), "none");
}

}  // namespace

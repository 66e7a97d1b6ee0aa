// Changing a text box in place: its colours, its position and its rectangle, each change marking
// the areas the box left and took for the next render.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/graphics/dirty_rect_list.h"
#include "tests/engine/text_fixture.h"

namespace {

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

TEST(TextBoxChanges, ColoursComeFromTheCodesAndDropTheHighlight) {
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

TEST(TextBoxChanges, ABoxMovedThereAndBackIsWhereItWasWithBothAreasMarked) {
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

TEST(TextBoxChanges, ANewRectangleMovesResizesAndRendersTheBoxAgain) {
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

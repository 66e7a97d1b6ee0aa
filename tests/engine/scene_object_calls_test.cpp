// The flat calls on the scene's objects: recolouring a static through a translation table,
// clearing animation programs, a spot's corner and the placement of its picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/ext/object_calls.h"
#include "engine/graphics/anim_instr.h"
#include "engine/graphics/lum_anim.h"
#include "engine/graphics/lum_static.h"
#include "engine/graphics/spot.h"
#include "engine/graphics/spot_list.h"
#include "engine/graphics/static_list.h"
#include "tests/engine/anim_fixture.h"
#include "tests/engine/api_scene.h"
#include "tools/archive/scene_items.h"

namespace {

using namespace lumen::test::api_scene;
using lumen::test::DirtyRects;
using lumen::test::ScreenIndex;

// A recolour request: the count, then the pairs.
std::vector<uint8_t> Request(int16_t count, const std::vector<std::pair<uint8_t, uint8_t>>& pairs) {
    // The count goes first as two little-endian bytes, then one byte each for from and to. For
    // example, a count of -1 becomes 0xFF, 0xFF.
    std::vector<uint8_t> bytes{uint8_t(count & 0xFF), uint8_t((count >> 8) & 0xFF)};
    for (auto [from, to] : pairs) {
        bytes.push_back(from);
        bytes.push_back(to);
    }
    return bytes;
}

// Scene 2 with a 6 x 4 static of index 30 (item 10) at (5, 6) and one of index 31 (item 11).
ArchiveWriter TwoStatics() {
    // Ids 2010 and 2011 are scene 2's local items 10 and 11, which the tests add by those local
    // numbers. Their pictures are solid colours 30 and 31, so any recolouring shows directly in
    // the pixels.
    ArchiveWriter scene;
    scene.Add("SPR", 2010, Solid(6, 4, 30));
    scene.Add("SPR", 2011, Solid(4, 4, 31));
    return scene;
}

// Each pair is offset by the base of 10 on both sides. A pair is dropped when either side lands at
// 256 or above: 246 + 10 = 256 falls outside the table, while 245 + 10 = 255 is the last entry.
TEST(SceneObjectCalls, RecolourWritesPairsAboveThePaletteBaseAndDropsThoseThatLeaveTheTable) {
    // The engine's first free palette index is 10: pair (20, 40) maps index 30 to 50.
    struct Case {
        const char* what;
        std::vector<uint8_t> request;
        std::map<int, int> entries;  // index -> drawn index; every other entry is itself
    } cases[] = {
        {"one pair", Request(1, {{20, 40}}), {{30, 50}}},
        {"a later pair overrides", Request(2, {{20, 40}, {20, 41}}), {{30, 51}}},
        {"from past the table", Request(2, {{246, 0}, {20, 40}}), {{30, 50}}},
        {"to past the table", Request(1, {{20, 246}}), {}},
        {"the last entry both ways", Request(2, {{245, 0}, {0, 245}}), {{255, 10}, {10, 255}}},
        {"no pairs", Request(0, {}), {}},
        {"a negative count", Request(-1, {{20, 40}}), {}},
    };
    // Every case starts from a fresh scene, so no table from an earlier case carries over.
    for (const Case& c : cases) {
        ApiScene s(TwoStatics());
        ASSERT_EQ(AddStaticAt(10, 5, 6, 1), 1);
        // A last argument of 1 renders at once, so the screen check below already sees the new
        // colour.
        RecolourObject(1, c.request.data(), 1);
        const BYTE* table = s.module.StaticList()->GetStatic(0)->RemapTable();
        // A table is installed even when no pair survives, as with a zero or negative count.
        ASSERT_NE(table, nullptr) << c.what;
        for (int i = 0; i < 256; ++i) {
            const auto it = c.entries.find(i);
            EXPECT_EQ(table[i], it == c.entries.end() ? i : it->second) << c.what << ": " << i;
        }
        // The static is solid index 30, so table[30] is the colour every one of its pixels should
        // now show.
        const int drawn = table[30];
        EXPECT_EQ(s.BackgroundSurface()->GetPixelAt(kOriginX + 5, kOriginY + 6), drawn) << c.what;
        // Here (10, 9) is the static's last pixel: it spans x 5 to 10 and y 6 to 9.
        EXPECT_EQ(ScreenIndex(kOriginX + 10, kOriginY + 9), drawn) << c.what;
    }
}

TEST(SceneObjectCalls, RecolourRepaintsEveryStaticButMarksOnlyWhatWasDueAndTheStatic) {
    ApiScene s(TwoStatics());
    ASSERT_EQ(AddStaticAt(10, 5, 6, 1), 1);
    // This second 4 x 4 static covers (9..12, 8..11) and overlaps the first at (9..10, 8..9).
    ASSERT_EQ(AddStaticAt(11, 9, 8, 1), 2);  // over the first one's right end
    UpdateScreenWith(0);
    const RECT due[] = {{200, 200, 210, 210}, {300, 250, 305, 260}};
    for (const RECT& r : due)
        s.module.AddDirtyRect(&r);
    const std::vector<uint8_t> request = Request(1, {{20, 40}});
    // A last argument of 0 marks the area instead of rendering it. The marks are the rectangles
    // already due and the recoloured static's own rectangle, but not the overlapping static's,
    // even though it is repainted too.
    RecolourObject(1, request.data(), 0);
    // The two due rectangles merge into their bounding box. The static's rectangle is (5, 6)–(11,
    // 10) shifted by the origin (30, 20).
    EXPECT_EQ(DirtyRects(s.Dirty()), (std::vector<std::string>{"200,200,305,260", "35,26,41,30"}));
    auto pixel = [&](int x, int y) {
        return int(s.BackgroundSurface()->GetPixelAt(kOriginX + x, kOriginY + y));
    };
    EXPECT_EQ(pixel(5, 6), 50);
    EXPECT_EQ(pixel(9, 8), 31) << "the static above stays above";
    EXPECT_EQ(pixel(11, 11), 31);
    // Here (4, 6) lies just left of the first static, so it must still show the scene background.
    EXPECT_EQ(pixel(4, 6), Background(kOriginX + 4, kOriginY + 6));

    // Its own colours again: only a redraw, with the same marks.
    UpdateScreenWith(0);
    // A null request drops the static's table, and the static draws in its own colours again.
    RecolourObject(1, nullptr, 1);
    EXPECT_EQ(s.module.StaticList()->GetStatic(0)->RemapTable(), nullptr);
    EXPECT_TRUE(s.Dirty().IsEmpty()) << "rendered at once";
    EXPECT_EQ(pixel(5, 6), 30);
    EXPECT_EQ(ScreenIndex(kOriginX + 5, kOriginY + 6), 30);
    // Erasing the upper static shows what its saved background holds: the lower one.
    DeleteStatic(2);
    EXPECT_EQ(pixel(9, 8), 30);

    // A static without a table that is cleared is only redrawn.
    UpdateScreenWith(0);
    // Even when there is no table to drop, a last argument of 0 still marks the static's
    // rectangle.
    RecolourObject(1, nullptr, 0);
    EXPECT_EQ(s.module.StaticList()->GetStatic(0)->RemapTable(), nullptr);
    EXPECT_EQ(DirtyRects(s.Dirty()), (std::vector<std::string>{"35,26,41,30"}));
    EXPECT_EQ(pixel(5, 6), 30);
}

TEST(SceneObjectCalls, RecolourOfANumberThatHoldsNoStaticDoesNothing) {
    ApiScene s(TwoStatics());
    ASSERT_EQ(AddStaticAt(10, 5, 6, 1), 1);
    UpdateScreenWith(0);
    const std::vector<uint8_t> request = Request(1, {{20, 40}});
    // Only static 1 exists, so 0, negatives (including the int16 minimum), 2 and 101 all refer to
    // nothing.
    for (int16_t number : {int16_t(0), int16_t(-1), int16_t(-32768), int16_t(2), int16_t(101)}) {
        RecolourObject(number, request.data(), 1);
        EXPECT_TRUE(s.Dirty().IsEmpty()) << number;
    }
    EXPECT_EQ(s.module.StaticList()->GetStatic(0)->RemapTable(), nullptr);
    EXPECT_EQ(s.BackgroundSurface()->GetPixelAt(kOriginX + 5, kOriginY + 6), 30);
}

TEST(SceneObjectCalls, ClearAnimProgramEmptiesOneOrEveryProgramAndKeepsPictureAndPlace) {
    ApiScene s(TwoStatics());
    CLumAnim* a = AddAnimAt(40, 50, 10);
    CLumAnim* b = AddAnimAt(60, 70, 11);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    auto give = [](CLumAnim* anim) {
        AnimShowImage(anim, 11);
        AnimDelay(anim, 30);
        AnimMoveBy(anim, 3, 3);
    };
    give(a);
    give(b);
    // One step runs the picture change and stops inside the delay, so the program counter has
    // moved past 0.
    s.module.AnimList()->StepAll();  // a and b now show 11 and wait in their delay
    ASSERT_GT(a->Pc(), 0);
    const POINT placeA = a->GetPosition(), placeB = b->GetPosition();

    // A null anim clears nothing.
    ClearAnimProgram(nullptr);
    EXPECT_GT(a->Program().GetSize(), 0);

    ClearAnimProgram(a);
    EXPECT_EQ(a->Program().GetSize(), 0);
    // The counter is reset along with the program, so a program given later starts from its first
    // instruction.
    EXPECT_EQ(a->Pc(), 0);
    EXPECT_GT(b->Program().GetSize(), 0);
    EXPECT_EQ(GetAnimImage(a), 11);
    EXPECT_EQ(a->GetPosition().x, placeA.x);
    EXPECT_EQ(a->GetPosition().y, placeA.y);

    give(a);
    // kAllAnims empties the program of every anim in the list, including a's newly given one.
    ClearAnimProgram(kAllAnims);
    for (CLumAnim* anim : {a, b}) {
        EXPECT_EQ(anim->Program().GetSize(), 0);
        EXPECT_EQ(anim->Pc(), 0);
        EXPECT_EQ(GetAnimImage(anim), 11);
    }
    EXPECT_EQ(b->GetPosition().x, placeB.x);
    // The step would have run the move if any program were left.
    s.module.AnimList()->StepAll();
    EXPECT_EQ(b->GetPosition().x, placeB.x) << "the cleared move never runs";
    EXPECT_EQ(GetAnimState(kAllAnims), 1);

    // An empty list is left alone.
    s.module.AnimList()->RemoveAll();
    // This must return without effect on an empty list.
    ClearAnimProgram(kAllAnims);
}

TEST(SceneObjectCalls, SpotCornersAreSceneRelativeAndAMissingSpotAnswersZero) {
    ArchiveWriter scene;
    scene.Add("SP#", 2000, lumen::tools::MakeSpotListItem({2001, 2002}));
    scene.Add("SPT", 2001, lumen::tools::MakeSpotItem(100, 50, 140, 90));
    scene.Add("SPT", 2002, lumen::tools::MakeSpotItem(-5, 7, 10, 20));
    ApiScene s(scene);
    // A spot's item gives its rectangle in scene coordinates.
    struct Case {
        int16_t id, left, top;
    } cases[] = {
        {1, 100, 50}, {2001, 100, 50}, {2, -5, 7}, {3, 0, 0}, {2003, 0, 0}, {-1, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetSpotLeft(c.id), c.left) << c.id;
        EXPECT_EQ(GetSpotTop(c.id), c.top) << c.id;
    }
}

TEST(SceneObjectCalls, SetSpotAlignStoresTheFlagsAsGiven) {
    ArchiveWriter scene;
    scene.Add("SP#", 2000, lumen::tools::MakeSpotListItem({2001}));
    scene.Add("SPT", 2001, lumen::tools::MakeSpotItem(100, 50, 140, 90));
    ApiScene s(scene);
    CSpot* spot = s.module.SpotList()->FindById(2001);
    ASSERT_NE(spot, nullptr);
    // 0x20001 mixes bits outside the named flags to show that the value is not masked. The loop
    // ends on 0, which the check after the unknown spot relies on.
    for (int32_t flags : {0x20001, CSpot::kAlignLeft | CSpot::kAlignTop, 0}) {
        SetSpotAlign(1, flags);
        EXPECT_EQ(spot->Alignment(), flags);
    }
    // The list holds only spot 1.
    SetSpotAlign(2, 0x201);  // no such spot: nothing happens
    EXPECT_EQ(spot->Alignment(), 0);
}

}  // namespace

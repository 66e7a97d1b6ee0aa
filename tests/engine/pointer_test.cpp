// Where the pointer is and what lies under it: the cursor in scene coordinates with the primary
// button's state, or for switch users the current scan target's point.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/scan_target.h"
#include "engine/core/scanner.h"
#include "engine/ext/hit_test_at.h"
#include "engine/ext/pointer_api.h"
#include "engine/ext/text.h"
#include "engine/graphics/spot.h"
#include "engine/graphics/spot_list.h"
#include "platform/win/input.h"
#include "tests/engine/api_scene.h"
#include "tests/engine/text_fixture.h"
#include "tools/archive/scene_items.h"

namespace {

using namespace lumen::test::api_scene;

struct Pointer {
    int16_t x = -99, y = -99, result = -99;
    bool operator==(const Pointer&) const = default;
};

Pointer ReadPointer() {
    Pointer p;
    p.result = GetPointerInScene(&p.x, &p.y);
    EXPECT_EQ(GetPointerX(), p.x);
    EXPECT_EQ(GetPointerY(), p.y);
    return p;
}

std::string Str(const Pointer& p) {
    return std::to_string(p.x) + "," + std::to_string(p.y) + " -> " + std::to_string(p.result);
}

// A scripted pointer: where it is, and whether the (physical) left button is held, while the
// script waits (longer than the scene's opening) before letting it go.
TEST(Pointer, TheCursorInSceneCoordinatesWithThePrimaryButtonRespectingTheSwap) {
    struct Case {
        const char* script;
        bool swapped;
        Pointer expected;
        int16_t buttonDown;  // IsMouseButtonDown
    } cases[] = {
        {"move 100 50\n", false, {70, 30, 0}, 0},
        {"move 10 5\n", false, {-20, -15, 0}, 0},
        {"down 100 50\nwait 60000\nup 100 50\n", false, {70, 30, 1}, 1},
        // With swapped buttons the right one is the primary: a held left one does not count.
        {"down 100 50\nwait 60000\nup 100 50\n", true, {70, 30, 0}, 0},
    };
    for (const Case& c : cases) {
        ApiScene s({}, {}, c.script);
        SwapMouseButton(c.swapped);
        for (int i = 0; i < 3; ++i) {
            s.t.Windowing().DispatchPending();
            s.Advance(10);
        }
        EXPECT_EQ(ReadPointer(), c.expected) << c.script << c.swapped << ": " << Str(ReadPointer());
        EXPECT_EQ(IsMouseButtonDown(), c.buttonDown) << c.script << c.swapped;
        for (int i = 0; i < 3; ++i) {
            s.t.Windowing().DispatchPending();
            s.Advance(60000);
        }
        SwapMouseButton(FALSE);
        ASSERT_EQ(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0) << "let go";
    }
}

// A right click comes and goes within one pump: the swapped primary button's press since the
// last look still counts once.
TEST(Pointer, IsMouseButtonDownSeesAPressOfTheSwappedPrimaryButtonOnce) {
    ApiScene s({}, {}, "rclick 100 50\n");
    SwapMouseButton(TRUE);
    for (int i = 0; i < 3; ++i) {
        s.t.Windowing().DispatchPending();
        s.Advance(10);
    }
    EXPECT_EQ(IsMouseButtonDown(), 1);
    EXPECT_EQ(IsMouseButtonDown(), 0);
    SwapMouseButton(FALSE);
}

TEST(Pointer, WhileScanningThePointerIsTheCurrentTargetsPointAndCountsAsPressed) {
    ArchiveWriter scene;
    scene.Add("SPR", 2010, Solid(6, 4, 30));
    ApiScene s(scene, {}, "move 100 50\n");
    for (int i = 0; i < 3; ++i) {
        s.t.Windowing().DispatchPending();
        s.Advance(10);
    }
    ASSERT_EQ(AddStaticAt(10, 5, 6, 0), 1);
    CScanner& scanner = *s.module.Scanner();
    scanner.SetActive(true);
    ASSERT_TRUE(scanner.IsActive());
    EXPECT_EQ(ReadPointer(), (Pointer{0, 0, 1})) << "no target is current";

    ASSERT_EQ(scanner.AddTarget(new CScanTargetStatic(0, 2, -1, 0, 1), -1), 0);
    scanner.Restart();
    ASSERT_EQ(scanner.Current(), 0);
    // The static's centre, moved by the target's offset.
    EXPECT_EQ(ReadPointer(), (Pointer{5 + 3 + 2, 6 + 2 - 1, 1}));

    scanner.SetActive(false);
    EXPECT_EQ(ReadPointer(), (Pointer{70, 30, 0}));
}

// A text box, a spot, a static and an anim all under one point: the mask says which kinds count,
// and they are tried in the order spots, statics, anims, text boxes.
TEST(Pointer, HitTestAtTriesTheKindsOfTheMaskInOrderAtThePointer) {
    ArchiveWriter scene;
    scene.Add("SPR", 2010, Solid(20, 20, 60));
    scene.Add("SPR", 2011, Solid(20, 20, 61));
    // The box's first line, "one two", starts 4 right and 3 down in the box: the point lies on
    // its first word, at (19, 20) of the scene.
    scene.Add("SP#", 2000, lumen::tools::MakeSpotListItem({2001}));
    scene.Add("SPT", 2001, lumen::tools::MakeSpotItem(17, 18, 22, 23));
    lumen::test::TextScene s(lumen::test::WriteTestFontFile, scene);
    CText* box = s.Box("one two three", 10, 10, 60, 50);
    const auto& line = box->Lines()[0];
    const POINT at = lumen::test::TextScene::On(box, line.x + 5, line.y + 7);
    const POINT sceneAt{at.x - lumen::test::kTextOriginX, at.y - lumen::test::kTextOriginY};
    ASSERT_EQ(sceneAt.x, 19);
    ASSERT_EQ(sceneAt.y, 20);
    ASSERT_GE(box->WordIndexAt(nullptr, at), 0);
    box->SetClickable(true);
    ASSERT_EQ(AddStaticAt(10, int16_t(sceneAt.x - 5), int16_t(sceneAt.y - 5), 0), 1);
    CLumAnim* anim = AddAnimAt(int16_t(sceneAt.x - 2), int16_t(sceneAt.y - 2), 11);
    ASSERT_NE(anim, nullptr);
    CSpot* spot = s.module.SpotList()->FindById(2001);
    ASSERT_NE(spot, nullptr);

    SetCursorPos(at.x, at.y);
    struct Case {
        int16_t mask, kind;
    } cases[] = {{15, kHitSpot}, {14, kHitStatic}, {12, kHitAnim}, {8, kHitText},
                 {4, kHitAnim},  {2, kHitStatic},  {1, kHitSpot},  {0, 0}};
    for (const Case& c : cases) {
        HitObject hit;
        EXPECT_EQ(HitTestAt(c.mask, &hit), 0) << "no button held";
        EXPECT_EQ(hit.kind, c.kind) << c.mask;
        EXPECT_EQ(hit.spot, c.kind == kHitSpot ? spot : nullptr) << c.mask;
        EXPECT_EQ(hit.staticIndex, c.kind == kHitStatic ? 0 : -1) << c.mask;
        EXPECT_EQ(hit.anim, c.kind == kHitAnim ? anim : nullptr) << c.mask;
        EXPECT_EQ(hit.text, c.kind == kHitText ? box : nullptr) << c.mask;
    }
    box->SetClickable(false);
    HitObject hit;
    HitTestAt(8, &hit);
    EXPECT_EQ(hit.kind, 0) << "a box that is not clickable";

    SetCursorPos(600, 400);
    HitTestAt(15, &hit);
    EXPECT_EQ(hit.kind, 0) << "nothing there";

    // While scanning: at the current target, answering 0.
    CScanner& scanner = *s.module.Scanner();
    scanner.SetActive(true);
    ASSERT_EQ(scanner.AddTarget(new CScanTargetAnim(anim, 0, 0, 0, 1), -1), 0);
    scanner.Restart();
    EXPECT_EQ(HitTestAt(4, &hit), 0);
    EXPECT_EQ(hit.anim, anim);
    EXPECT_EQ(HitTestAt(15, nullptr), 0);
    scanner.SetActive(false);
}

}  // namespace

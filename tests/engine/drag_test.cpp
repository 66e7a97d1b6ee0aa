// Dragging an anim with the mouse: scripted moves and releases reach the drag's own message loop;
// the picture stays inside its zones, crosses the bridge between two zones, hides beyond the
// tolerance, and the drop keeps it, deletes it or turns it into a static.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/anim_api.h"
#include "engine/core/engine_api.h"
#include "engine/core/loaded_item_list.h"
#include "engine/ext/picture_drag.h"
#include "engine/graphics/drag_controller.h"
#include "engine/graphics/image_cache.h"
#include "engine/graphics/lum_anim.h"
#include "engine/graphics/lum_anim_list.h"
#include "engine/graphics/lum_static.h"
#include "engine/graphics/movie.h"
#include "engine/graphics/movie_list.h"
#include "engine/graphics/spot_list.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/static_list.h"
#include "platform/win/message_queue.h"
#include "platform/win/process.h"
#include "tests/engine/drawing_fixture.h"
#include "tests/support/test_movie_device.h"
#include "tools/archive/scene_items.h"

namespace {

using lumen::test::Picture;
using lumen::test::SpriteItem;
using lumen::tools::ArchiveWriter;

class DragModule : public lumen::test::DrawingModule {
public:
    // Drawn and updated like a running scene, without entering one.
    void Run() { m_running = 1; }
};

constexpr int kSize = 20;  // the dragged picture is kSize x kSize, hotspot (0, 0)
constexpr int kNoLimit = 32767;

// An engine whose archive 0 holds the picture and two spots, 1 and 2, at the rectangles given, a
// window over the screen for the mouse, and a script of mouse moves and the release.
class DragTest {
public:
    DragTest(const std::string& script, RECT a, RECT b)
        : windowing("wait 50\n" + script), display(lumen::test::DisplayPath::PlainDib) {
        TheLoadedItemList().RemoveAll();
        std::filesystem::create_directories(windowing.Home().File("prog"));
        lumen::platform::SetProcessForTest(windowing.Home().File("prog/Critter"), {});
        ArchiveWriter w;
        w.Add("PAL", 0, lumen::test::PaletteItem(lumen::test::TestColours()));
        w.Add("SPR", 10, SpriteItem(Picture(kSize, kSize, [](int, int) { return uint8_t(50); })));
        std::vector<uint16_t> spots{1};
        w.Add("SPT", 1,
              lumen::tools::MakeSpotItem(int16_t(a.left), int16_t(a.top), int16_t(a.right),
                                         int16_t(a.bottom)));
        if (!IsRectEmpty(&b)) {
            spots.push_back(2);
            w.Add("SPT", 2,
                  lumen::tools::MakeSpotItem(int16_t(b.left), int16_t(b.top), int16_t(b.right),
                                             int16_t(b.bottom)));
        }
        w.Add("SP#", 0, lumen::tools::MakeSpotListItem(spots));
        lumen::test::WriteArchive(windowing.Home().File("prog/Critter0.res"), w);
        module.InitEngine();
        module.Run();
        EXPECT_TRUE(module.SpotList()->Load(0));
        window = CreateWindowEx(0, lumen::test::RecorderClass(), "", WS_POPUP | WS_VISIBLE, 0, 0,
                                640, 480, nullptr, nullptr, nullptr, nullptr);
    }
    ~DragTest() {
        module.Shutdown();
        DestroyWindow(window);
    }
    // Three anims, the middle one dragged: its picture at point, grabbed at the click point.
    CLumAnim* Anims(POINT at) {
        before = AddAnimAt(0, 0, 2);
        CLumAnim* dragged = AddAnimAt(int16_t(at.x), int16_t(at.y), 10);
        after = AddAnimAt(0, 0, 2);
        module.AnimList()->StepAll();
        return dragged;
    }
    int16_t Drag(CLumAnim* anim, POINT click, int16_t second, int16_t tolerance) {
        module.SetLastClick(click);
        return DragAnim(anim, 1, second, tolerance, nullptr);
    }
    std::vector<CLumAnim*> Order() {
        const auto& anims = module.AnimList()->Anims();
        return std::vector<CLumAnim*>(anims.begin(), anims.end());
    }

    lumen::test::WindowingTest windowing;
    lumen::test::DisplayScope display;
    DragModule module;
    HWND window = nullptr;
    CLumAnim* before = nullptr;
    CLumAnim* after = nullptr;
};

std::string Str(POINT p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

TEST(Drag, InsideOneZoneThePictureStopsAtItsEdgeAndKeepsItsPlaceInTheDrawingOrder) {
    DragTest t("move 400 400\nwait 50\nup 400 400\n", RECT{100, 100, 300, 300}, RECT{});
    CLumAnim* anim = t.Anims(POINT{150, 150});
    EXPECT_EQ(t.Drag(anim, POINT{155, 155}, 0, kNoLimit), 0);
    // The rectangle's far corner may reach the zone's last pixel: 300 - 20 = 280.
    EXPECT_EQ(Str(anim->GetPosition()), "280,280");
    EXPECT_EQ(t.Order(), (std::vector<CLumAnim*>{t.before, anim, t.after}));
    EXPECT_EQ(g_dragAccepted, 1);
    EXPECT_FALSE(t.module.RenderLocked());
    EXPECT_FALSE(t.module.DragController()->IsActive());
}

TEST(Drag, ThePictureCrossesTheBridgeToTheSecondZoneAndIsDeletedOutsideTheFirst) {
    DragTest t("move 360 160\nwait 50\nup 360 160\n", RECT{100, 100, 200, 200},
               RECT{300, 100, 400, 200});
    CLumAnim* anim = t.Anims(POINT{150, 150});
    EXPECT_EQ(t.Drag(anim, POINT{155, 155}, 2, kNoLimit), 0);
    EXPECT_EQ(t.Order(), (std::vector<CLumAnim*>{t.before, t.after}));
    EXPECT_EQ(g_dragAccepted, 0);
    // It travelled all the way: the picture's last place is in the second zone.
    EXPECT_EQ(g_dragRect.left, 355);
}

TEST(Drag, TheDraggedPictureIsNotBlittedOverAShowingMovie) {
    DragTest t("move 400 400\nwait 50\nup 400 400\n", RECT{100, 100, 300, 300}, RECT{});
    lumen::test::TestMovieDevice device;
    auto* movie = new CMovie;
    const RECT place{200, 200, 260, 260};
    movie->Attach(device.id, nullptr, nullptr, place, FALSE, FALSE);
    t.module.MovieList()->Add(movie);
    CLumAnim* anim = t.Anims(POINT{150, 150});
    auto& screen = lumen::backend::TheScreen();
    std::fill(screen.Indices(), screen.Indices() + size_t(screen.Pitch()) * screen.Height(), 77);
    // The picture jumps from 150,150 to 280,280: the blit of both places covers the movie.
    EXPECT_EQ(t.Drag(anim, POINT{155, 155}, 0, kNoLimit), 0);
    EXPECT_NE(lumen::test::ScreenIndex(290, 290), 77);
    EXPECT_NE(lumen::test::ScreenIndex(190, 190), 77);
    EXPECT_EQ(lumen::test::ScreenIndex(200, 200), 77);
    EXPECT_EQ(lumen::test::ScreenIndex(259, 259), 77);
}

TEST(Drag, BeyondTheToleranceThePictureHidesAndADropThereLosesIt) {
    struct Case {
        const char* script;
        bool secondZone;
        bool kept;
        const char* at;  // where a kept picture ends
    };
    const Case cases[] = {
        // Out and back in: shown again at the clamped place, and kept.
        {"move 155 400\nwait 50\nmove 155 205\nwait 50\nup 155 205\n", false, true, "150,180"},
        // Released while hidden: deleted with a second zone, lost from the list without one.
        {"move 155 400\nwait 50\nup 155 400\n", true, false, ""},
        {"move 155 400\nwait 50\nup 155 400\n", false, false, ""},
    };
    for (const Case& c : cases) {
        DragTest t(c.script, RECT{100, 100, 200, 200},
                   c.secondZone ? RECT{300, 100, 400, 200} : RECT{});
        CLumAnim* anim = t.Anims(POINT{150, 150});
        t.Drag(anim, POINT{155, 155}, c.secondZone ? 2 : 0, 10);
        const auto order = t.Order();
        const bool listed = std::find(order.begin(), order.end(), anim) != order.end();
        ASSERT_EQ(listed, c.kept) << c.script;
        if (c.kept) {
            EXPECT_EQ(Str(anim->GetPosition()), c.at) << c.script;
        }
    }
}

TEST(Drag, AGrabOutsideTheZoneLeavesAStaticWhereThePictureIsDropped) {
    DragTest t("move 200 200\nwait 50\nup 200 200\n", RECT{100, 100, 300, 300}, RECT{});
    CLumAnim* anim = t.Anims(POINT{90, 150});
    t.Drag(anim, POINT{92, 155}, 0, kNoLimit);
    EXPECT_EQ(t.Order(), (std::vector<CLumAnim*>{t.before, t.after}));
    CLumStatic* left = t.module.StaticList()->GetStatic(t.module.StaticList()->TopIndex());
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(Str(left->GetPosition()), "90,150");
}

TEST(Drag, AQuitDuringTheDragEndsItUnlockedAndTheQuitStays) {
    DragTest t("", RECT{100, 100, 300, 300}, RECT{});
    CLumAnim* anim = t.Anims(POINT{150, 150});
    PostQuitMessage(3);
    EXPECT_EQ(t.Drag(anim, POINT{155, 155}, 0, kNoLimit), 0);
    EXPECT_FALSE(t.module.RenderLocked());
    EXPECT_FALSE(t.module.DragController()->IsActive());
    EXPECT_EQ(t.Order(), (std::vector<CLumAnim*>{t.before, anim, t.after}));
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
}

// The statics as "x,y item" texts, bottom to top.
std::vector<std::string> Statics(DragTest& t) {
    std::vector<std::string> out;
    CStaticList* statics = t.module.StaticList();
    for (int slot = statics->BottomIndex(); slot >= 0; slot = statics->NextAbove(slot)) {
        CLumStatic* item = statics->GetStatic(slot);
        out.push_back(Str(item->GetPosition()) + " " +
                      std::to_string(item->GetImage() ? item->GetImage()->ResourceId() : 0));
    }
    return out;
}

TEST(Drag, ANewPictureBecomesAStaticWhereItIsDroppedInsideTheZoneAndNothingOutside) {
    struct Case {
        const char* script;
        int16_t second;
        bool kept;
        std::vector<std::string> statics;
    };
    const Case cases[] = {
        // Dragged 100 to the right inside the zone: a static there, its number answered.
        {"move 255 155\nwait 50\nup 255 155\n", 0, true, {"250,150 10"}},
        // Into the second zone, outside the first: refused.
        {"move 360 160\nwait 50\nup 360 160\n", 2, false, {}},
    };
    for (const Case& c : cases) {
        DragTest t(c.script, RECT{100, 100, 300, 300}, RECT{300, 100, 400, 200});
        t.module.SetLastClick(POINT{155, 155});
        const int16_t number = DragImage(10, 150, 150, 1, c.second, kNoLimit, nullptr);
        EXPECT_EQ(number != 0, c.kept) << c.script;
        EXPECT_EQ(DragResult(), c.kept ? 1 : 0) << c.script;
        EXPECT_EQ(Statics(t), c.statics) << c.script;
        EXPECT_FALSE(t.module.RenderLocked());
        EXPECT_FALSE(t.module.DragController()->IsActive());
    }
}

TEST(Drag, AStaticIsTakenFromItsPlaceAndPutDownOrTakenAwayAndItsCopyIsFreed) {
    struct Case {
        const char* script;
        bool kept;
        std::vector<std::string> statics;
    };
    const Case cases[] = {
        {"move 205 185\nwait 50\nup 205 185\n", true, {"150,180 10"}},
        {"move 360 160\nwait 50\nup 360 160\n", false, {}},
    };
    for (const Case& c : cases) {
        DragTest t(c.script, RECT{100, 100, 300, 300}, RECT{300, 100, 400, 200});
        const int16_t placed = AddStaticAt(10, 100, 150, 1);
        ASSERT_GT(placed, 0);
        t.module.SetLastClick(POINT{155, 155});
        CLumStatic* item = t.module.StaticList()->GetStatic(placed - 1);
        const int16_t number = DragStatic(item, 1, 2, kNoLimit, nullptr);
        EXPECT_EQ(number != 0, c.kept) << c.script;
        EXPECT_EQ(DragResult(), c.kept ? 1 : 0) << c.script;
        EXPECT_EQ(Statics(t), c.statics) << c.script;
        // The copy that moved was made under the highest free item number, and is gone.
        EXPECT_EQ(t.module.ImageCache()->Get(989, 1), nullptr) << c.script;
        EXPECT_EQ(NewBlankImage(1), 989) << c.script;
    }
}

}  // namespace

// Shared ground of the flat-call tests: a started engine whose scene 2 is drawn from small
// generated pictures with its origin at (30, 20), with the items a test adds.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/loaded_item_list.h"
#include "engine/graphics/dirty_rect_list.h"
#include "platform/win/message_queue.h"
#include "platform/win/process.h"
#include "tests/engine/drawing_fixture.h"

namespace lumen::test::api_scene {

using lumen::test::DrawingModule;
using lumen::test::DrawingTest;
using lumen::test::Picture;
using lumen::test::SpriteItem;
using lumen::tools::ArchiveWriter;

// Both origin coordinates must stay below 256, since the PNT item built from them stores each as
// one low byte followed by a zero byte.
constexpr int kWidth = 640, kHeight = 480;
constexpr int kOriginX = 30, kOriginY = 20;

inline uint8_t Background(int x, int y) {
    // Gives a repeatable pattern of colour indices from 10 to 209, so a test can work out any
    // background pixel; for example, (1, 1) gives 10 + (3 + 7) % 200 = 20.
    return uint8_t(10 + (x * 3 + y * 7) % 200);
}

inline std::vector<uint8_t> Solid(int width, int height, uint8_t index) {
    return SpriteItem(Picture(width, height, [index](int, int) { return index; }));
}

class ApiModule : public DrawingModule {
public:
    // These setters store the flags the module keeps as 0 or 1, so a test can set up a user, a
    // screen size, leaving, or cursors without going through start-up.
    void SetUser(bool playpen, bool network) {
        m_playpenShell = playpen ? 1 : 0;
        m_networkInstallation = network ? 1 : 0;
    }
    void SetScreen(int width, int height) {
        m_screenWidth = width;
        m_screenHeight = height;
    }
    void SetLeaving(bool on) { m_leaving = on ? 1 : 0; }
    void SetCursors(HCURSOR normal, HCURSOR busy) {
        m_normalCursor = normal;
        m_busyCursor = busy;
    }
};

// A started engine in scene 2 (Critter2.res holds the scene's palette, background, origin and the
// test's items; Critter3.res the test's secondary scene items).
struct ApiScene {
    // The archives must be on disk before InitEngine, which searches for archive 0. The
    // loaded-item list and the archive scene table are emptied first, so nothing left from an
    // earlier test is found.
    explicit ApiScene(ArchiveWriter scene = ArchiveWriter(), ArchiveWriter secondary = {},
                      const std::string& script = std::string())
        : t(lumen::test::DisplayPath::PlainDib, script) {
        TheLoadedItemList().RemoveAll();
        lumen::test::g_archiveTestScene = SceneTable{};
        const std::string prog = t.Windowing().Home().File("prog");
        std::filesystem::create_directories(prog);
        // The process runs as prog/Critter, so prog is its folder and the archives below are
        // written beside it as Critter0.res, Critter2.res and Critter3.res.
        lumen::platform::SetProcessForTest(prog + "/Critter", {});
        ArchiveWriter zero;
        // Archive 0 holds only palette 0, which is enough for start-up's search to find it.
        zero.Add("PAL", 0, lumen::test::PaletteItem(lumen::test::TestColours()));
        lumen::test::WriteArchive(prog + "/Critter0.res", zero);
        // Scene 2's palette, full-size background and origin all use id 2000 and are added after
        // whatever items the caller put in the writer.
        scene.Add("PAL", 2000, lumen::test::PaletteItem(lumen::test::TestColours()));
        scene.Add(
            "SPR", 2000,
            SpriteItem(Picture(kWidth, kHeight, Background), lumen::tools::SpriteForm::Compressed));
        scene.Add("PNT", 2000, {uint8_t(kOriginX), 0, uint8_t(kOriginY), 0});
        lumen::test::WriteArchive(prog + "/Critter2.res", scene);
        lumen::test::WriteArchive(prog + "/Critter3.res", secondary);
        // The engine is started only after the window exists and every archive has been written.
        window = t.MakeWindow(100, 100);
        module.InitEngine();
        module.StartEngine();
    }
    ~ApiScene() {
        // Cursors are dropped before Shutdown. The item list and scene table are emptied after it,
        // leaving the next test the same empty start that the constructor makes.
        module.SetCursors(nullptr, nullptr);
        module.Shutdown();
        TheLoadedItemList().RemoveAll();
        lumen::test::g_archiveTestScene = SceneTable{};
    }
    CDibG* BackgroundSurface() { return &module.BackgroundSurface(); }
    CDirtyRectList& Dirty() { return *module.DirtyList(); }
    void Advance(uint64_t ms) { t.Windowing().Advance(ms); }
    // Every message queued for the test's window (paints aside), taken out.
    std::vector<UINT> TakeQueued() {
        std::vector<UINT> kinds;
        MSG msg;
        // PM_REMOVE drains the queue, so a later call sees only what was posted since this one.
        while (PeekMessage(&msg, window, 0, 0, PM_REMOVE))
            if (msg.message != WM_PAINT) kinds.push_back(msg.message);
        return kinds;
    }

    // Because t is declared before module, it is built first and destroyed last, so the module
    // shuts down while the test's windowing still exists.
    DrawingTest t;
    ApiModule module;
    HWND window = nullptr;
};

}  // namespace lumen::test::api_scene

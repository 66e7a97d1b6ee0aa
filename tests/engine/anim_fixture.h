// Shared ground of the animation tests: an engine started over an archive 0 of small generated
// pictures, whose scene table, scene origin and secondary scene a test sets, and helpers that
// look at dirty rectangles.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine_core.h"
#include "engine/core/loaded_item_list.h"
#include "engine/graphics/dirty_rect_list.h"
#include "engine/graphics/lum_anim.h"
#include "engine/graphics/lum_anim_list.h"
#include "platform/win/process.h"
#include "tests/engine/drawing_fixture.h"

namespace lumen::test {

class AnimModule : public DrawingModule {
public:
    void SetSceneTable(SceneTable* table) { CEngineCore::m_sceneTable = table; }
    void SetOrigin(int x, int y) {
        m_sceneOriginX = int16_t(x);
        m_sceneOriginY = int16_t(y);
    }
    void SetSecondaryBase(int base) { m_secondaryIdBase = base; }
};

// A started engine whose archive 0 holds the test palette and the test's items; its work surface
// is filled with Background, the dirty list is empty and rendering is locked.
class AnimEngine {
public:
    static uint8_t Background(int x, int y) { return uint8_t(10 + (x * 3 + y * 7) % 200); }

    explicit AnimEngine(tools::ArchiveWriter writer) {
        TheLoadedItemList().RemoveAll();
        std::filesystem::create_directories(t.Windowing().Home().File("prog"));
        platform::SetProcessForTest(t.Windowing().Home().File("prog/Critter"), {});
        writer.Add("PAL", 0, PaletteItem(TestColours()));
        WriteArchive(t.Windowing().Home().File("prog/Critter0.res"), writer);
        module.InitEngine();
        // No scene was entered: a render would start the engine, so waits only step.
        module.SetRenderLock(1);
        CDibG& work = module.WorkSurface();
        for (int y = 0; y < work.GetHeight(); ++y)
            for (int x = 0; x < work.GetWidth(); ++x)
                work.SetPixelAt(x, y, Background(x, y));
        Dirty().RemoveAll();
    }
    ~AnimEngine() {
        module.SetSceneTable(nullptr);
        module.Shutdown();
        TheLoadedItemList().RemoveAll();
    }
    // Writes the archive of the scene digit beside archive 0 and opens it.
    void OpenArchive(int digit, const tools::ArchiveWriter& writer) {
        const std::string path = WriteArchive(
            t.Windowing().Home().File("prog/Critter" + std::to_string(digit) + ".res"), writer);
        ASSERT_TRUE(module.GetResourceFile(int16_t(digit * 1000))->Open(path.c_str()));
    }
    CLumAnimList& List() { return *module.AnimList(); }
    CDirtyRectList& Dirty() { return *module.DirtyList(); }

    DrawingTest t;
    AnimModule module;
};

// A picture of one index, with index 0 where hole says.
inline tools::IndexedPicture Solid(int width, int height, uint8_t index,
                                   const std::function<bool(int, int)>& hole = nullptr) {
    return Picture(width, height,
                   [&](int x, int y) { return hole && hole(x, y) ? uint8_t(0) : index; });
}

inline std::string Str(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}
inline std::string Str(POINT p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

// The dirty rectangles, sorted, as text.
inline std::vector<std::string> DirtyRects(const CDirtyRectList& dirty) {
    std::vector<std::string> rects;
    for (const RECT& r : dirty.Rects())
        rects.push_back(Str(r));
    std::sort(rects.begin(), rects.end());
    return rects;
}

}  // namespace lumen::test

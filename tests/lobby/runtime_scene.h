// A started engine in scene 2 of a small archive for the lobby runtime's tests: the test adds the
// pictures and sounds it needs to the scene's archive, and to scene 1's for the menu's own ids
// (1000 and up).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/loaded_item_list.h"
#include "engine/graphics/image_cache.h"
#include "engine/graphics/sprite.h"
#include "platform/win/process.h"
#include "tests/engine/drawing_fixture.h"

namespace lumen::test {

class RuntimeScene {
public:
    // script: the headless input script that the engine's waits run through.
    explicit RuntimeScene(tools::ArchiveWriter scene = tools::ArchiveWriter(),
                          const std::string& script = std::string(),
                          std::optional<tools::ArchiveWriter> sceneOne = std::nullopt)
        : m_test(DisplayPath::PlainDib, script) {
        TheLoadedItemList().RemoveAll();
        g_archiveTestScene = SceneTable{};
        const std::string prog = m_test.Windowing().Home().File("prog");
        std::filesystem::create_directories(prog);
        platform::SetProcessForTest(prog + "/Critter", {});
        tools::ArchiveWriter zero;
        zero.Add("PAL", 0, PaletteItem(TestColours()));
        WriteArchive(prog + "/Critter0.res", zero);
        scene.Add("PAL", 2000, PaletteItem(TestColours()));
        scene.Add("SPR", 2000, SpriteItem(Picture(640, 480, [](int, int) { return 10; })));
        WriteArchive(prog + "/Critter2.res", scene);
        if (sceneOne) WriteArchive(prog + "/Critter1.res", *sceneOne);
        m_window = m_test.MakeWindow(100, 100);
        Module().InitEngine();
        Module().StartEngine();
    }
    ~RuntimeScene() {
        Module().Shutdown();
        TheLoadedItemList().RemoveAll();
        g_archiveTestScene = SceneTable{};
    }

    DrawingModule& Module() { return m_test.Module(); }
    // The loaded picture of a scene-local id.
    CSprite* Image(int16_t id) { return Module().ImageCache()->Get(2000 + id, 1); }
    void Advance(uint64_t ms) { m_test.Windowing().Advance(ms); }
    HWND Window() const { return m_window; }
    // The lines traced so far, without their time and program.
    std::vector<std::string> TraceEvents() { return m_test.Windowing().TraceEvents(); }

private:
    DrawingTest m_test;
    HWND m_window = nullptr;
};

}  // namespace lumen::test

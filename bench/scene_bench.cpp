// The engine tick on a running scene with 100 statics over a full-screen background: with the
// whole screen dirty (every layer composed and blitted), idle (nothing changed), and with 50
// animations moving a step on every tick.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/activity_module.h"
#include "engine/core/anim_api.h"
#include "engine/graphics/anim_instr.h"
#include "engine/graphics/dib_g.h"
#include "engine/graphics/lum_anim_list.h"
#include "engine/graphics/static_list.h"
#include "platform/backend/clock.h"
#include "platform/win/config_home.h"
#include "platform/win/process.h"
#include "tools/archive/archive_writer.h"
#include "tools/archive/image_items.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

SceneTable g_benchScene;

class BenchModule : public CActivityModule {
public:
    BenchModule() : CActivityModule("Bench", "Bench", 1, &g_benchScene) {}
};

std::vector<uint8_t> Sprite(int width, int height, uint8_t (*value)(int, int)) {
    lumen::tools::IndexedPicture p;
    p.width = width;
    p.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.pixels.push_back(value(x, y));
    return *lumen::tools::MakeSpriteItem(p, lumen::tools::SpriteForm::Compressed);
}

std::vector<uint8_t> Palette() {
    std::vector<lumen::tools::Rgb> colours;
    for (int i = 0; i < 256; ++i)
        colours.push_back(lumen::tools::Rgb{uint8_t(i), uint8_t(255 - i), uint8_t(i * 37 + 11)});
    return *lumen::tools::MakePaletteItem(colours);
}

// A home of its own, the headless backend, the program's two archives, and the engine started
// in its scene with 100 half-transparent 48 x 48 statics spread over the screen.
struct World {
    std::string folder;
    BenchModule* module = nullptr;

    World() {
        folder = (std::filesystem::temp_directory_path() / "lumen-scene-bench").string();
        std::filesystem::create_directories(folder + "/home");
        ::setenv("LUMEN_HOME", (folder + "/home").c_str(), 1);
        ::setenv("LUMEN_BACKEND", "headless", 1);
        lumen::platform::ReloadConfiguration();
        lumen::platform::SetProcessForTest(folder + "/Bench", {});
        CDibG::SetupDisplay(nullptr, 1, 0);

        lumen::tools::ArchiveWriter archive0;
        archive0.Add("PAL", 0, Palette());
        archive0.WriteFile(folder + "/Bench0.res");
        lumen::tools::ArchiveWriter scene;
        scene.Add("PAL", 1000, Palette());
        scene.Add("SPR", 1000, Sprite(kWidth, kHeight, [](int x, int y) {
                      return uint8_t(10 + (x / 8 + y / 8) % 200);
                  }));
        scene.Add("SPR", 1005, Sprite(48, 48, [](int x, int y) {
                      return (x / 4 + y / 4) % 2 ? uint8_t(240) : uint8_t(0);
                  }));
        scene.WriteFile(folder + "/Bench1.res");

        module = new BenchModule;
        module->InitEngine();
        module->StartEngine();
        for (int i = 0; i < 100; ++i)
            module->StaticList()->AddStatic(&module->BackgroundSurface(),
                                            POINT{(i % 10) * 60, (i / 10) * 45}, 1005, 0, true);
        module->UpdateScreen();
    }
    ~World() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_TickFullScreenDirty(benchmark::State& state) {
    BenchModule& module = *TheWorld().module;
    for (auto _ : state) {
        module.AddDirtyRect(nullptr);
        module.Tick();
    }
}
BENCHMARK(BM_TickFullScreenDirty);

void BM_TickIdle(benchmark::State& state) {
    BenchModule& module = *TheWorld().module;
    for (auto _ : state)
        module.Tick();
}
BENCHMARK(BM_TickIdle);

// 50 anims, each moving one pixel right and back forever, one move every tick; each tick steps
// them all and redraws the rectangles they touched.
void BM_TickFiftyAnims(benchmark::State& state) {
    BenchModule& module = *TheWorld().module;
    std::vector<CLumAnim*> anims;
    for (int i = 0; i < 50; ++i) {
        CLumAnim* anim = AddAnimAt(int16_t((i % 10) * 60 + 5), int16_t((i / 10) * 80 + 20), 1005);
        AnimAddInstr(anim, OpMoveBy, AnimPackHalves(1, 0));
        AnimAddInstr(anim, OpDelay, 1);
        AnimAddInstr(anim, OpMoveBy, AnimPackHalves(-1, 0));
        AnimAddInstr(anim, OpDelay, 1);
        AnimAddInstr(anim, OpRestart, 0);
        anims.push_back(anim);
    }
    for (auto _ : state) {
        // A sixtieth of a second passes on the virtual clock, so every anim has a step due.
        lumen::backend::VirtualClockForTest().Advance(17);
        module.Tick();
    }
    for (CLumAnim* anim : anims)
        RemoveAnim(anim);
}
BENCHMARK(BM_TickFiftyAnims);

}  // namespace

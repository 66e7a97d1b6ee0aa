// The engine tick on a running scene with 100 statics over a full-screen background: with the
// whole screen dirty (every layer composed and blitted), idle (nothing changed), with anims
// moving a step on every tick, with anims that wait and never move, with many small dirty
// rectangles, and the busiest tick of all (whole screen dirty, 50 moving anims, 8 channels
// playing). Each reports its time in copies of one 640 x 480 frame measured in the same run, and
// the series over 0 to 300 anims and 1 to 1000 rectangles show at once how the cost grows.
//
// The virtual clock moves a sixtieth of a second per tick without waking the platform's timer
// thread, so what is measured is the engine's tick, not the hand-over between two threads.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/frame_copy.h"
#include "engine/core/activity_module.h"
#include "engine/core/anim_api.h"
#include "engine/graphics/anim_instr.h"
#include "engine/graphics/dib_g.h"
#include "engine/graphics/lum_anim_list.h"
#include "engine/graphics/static_list.h"
#include "engine/sound/sound_api.h"
#include "platform/backend/clock.h"
#include "platform/win/config_home.h"
#include "platform/win/process.h"
#include "tools/archive/archive_writer.h"
#include "tools/archive/image_items.h"
#include "tools/archive/sound_items.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kSoundCount = 8;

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

// A minute of a different tone per channel, so every channel stays busy through a benchmark.
std::vector<uint8_t> Tone(int channel) {
    std::vector<uint8_t> samples(size_t(11025) * 60);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = uint8_t(128 + int((i * size_t(3 + channel)) % 61) - 30);
    return *lumen::tools::MakeSoundItem(samples, lumen::tools::SoundForm::Raw);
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
        for (int c = 0; c < kSoundCount; ++c)
            scene.Add("SND", int16_t(1100 + c), Tone(c));
        scene.WriteFile(folder + "/Bench1.res");

        module = new BenchModule;
        module->InitEngine();
        module->StartEngine();
        for (int i = 0; i < 100; ++i)
            module->StaticList()->AddStatic(&module->BackgroundSurface(),
                                            POINT{(i % 10) * 60, (i / 10) * 45}, 1005, 0, true);
        module->UpdateScreen();
        // The clock moves by hand from here on; nothing else follows it.
        lumen::backend::VirtualClockForTest().SetMoveHook(nullptr);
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

// One sixtieth of a second passes, then one tick.
void NextTick(BenchModule& module) {
    lumen::backend::VirtualClockForTest().Advance(17);
    module.Tick();
}

// n anims over the screen; each moves one pixel right and back for ever, a move every tick, or
// (waiting) waits for a signal that never comes.
std::vector<CLumAnim*> AddAnims(int n, bool waiting) {
    std::vector<CLumAnim*> anims;
    for (int i = 0; i < n; ++i) {
        CLumAnim* anim = AddAnimAt(int16_t((i % 20) * 30 + 5), int16_t((i / 20) * 28 + 20), 1005);
        if (waiting) {
            AnimAddInstr(anim, OpWaitSignal, 1);
        } else {
            AnimAddInstr(anim, OpMoveBy, AnimPackHalves(1, 0));
            AnimAddInstr(anim, OpDelay, 1);
            AnimAddInstr(anim, OpMoveBy, AnimPackHalves(-1, 0));
            AnimAddInstr(anim, OpDelay, 1);
            AnimAddInstr(anim, OpRestart, 0);
        }
        anims.push_back(anim);
    }
    return anims;
}

void RemoveAnims(const std::vector<CLumAnim*>& anims) {
    for (CLumAnim* anim : anims)
        RemoveAnim(anim);
}

void BM_TickFullScreenDirty(benchmark::State& state) {
    BenchModule& module = *TheWorld().module;
    bench::RunInFrameCopies(state, [&] {
        module.AddDirtyRect(nullptr);
        module.Tick();
    });
}
BENCHMARK(BM_TickFullScreenDirty);

void BM_TickIdle(benchmark::State& state) {
    BenchModule& module = *TheWorld().module;
    bench::RunInFrameCopies(state, [&] { NextTick(module); });
}
BENCHMARK(BM_TickIdle);

// Anims that wait for a signal: nothing moves, nothing is drawn, yet every tick walks them.
void BM_TickWaitingAnims(benchmark::State& state) {
    BenchModule& module = *TheWorld().module;
    std::vector<CLumAnim*> anims = AddAnims(int(state.range(0)), true);
    NextTick(module);
    bench::RunInFrameCopies(state, [&] { NextTick(module); });
    RemoveAnims(anims);
    NextTick(module);
}
BENCHMARK(BM_TickWaitingAnims)->Arg(0)->Arg(50)->Arg(100)->Arg(200)->Arg(300);

// Anims that move a step on every tick: each tick steps them all and redraws what they touched.
void BM_TickMovingAnims(benchmark::State& state) {
    BenchModule& module = *TheWorld().module;
    std::vector<CLumAnim*> anims = AddAnims(int(state.range(0)), false);
    bench::RunInFrameCopies(state, [&] { NextTick(module); });
    RemoveAnims(anims);
    NextTick(module);
}
BENCHMARK(BM_TickMovingAnims)->Arg(0)->Arg(50)->Arg(100)->Arg(200)->Arg(300);

// n separate 8 x 8 rectangles marked dirty, then one tick renders them.
void BM_TickDirtyRects(benchmark::State& state) {
    BenchModule& module = *TheWorld().module;
    const int n = int(state.range(0));
    bench::RunInFrameCopies(state, [&] {
        for (int i = 0; i < n; ++i) {
            const int x = (i % 40) * 16, y = (i / 40) * 16 % kHeight;
            const RECT r{x, y, x + 8, y + 8};
            module.AddDirtyRect(&r);
        }
        NextTick(module);
    });
}
BENCHMARK(BM_TickDirtyRects)->Arg(1)->Arg(10)->Arg(100)->Arg(1000);

// The whole screen dirty, 50 anims moving, and a sound playing on each of the eight channels.
void BM_TickBusiest(benchmark::State& state) {
    BenchModule& module = *TheWorld().module;
    std::vector<CLumAnim*> anims = AddAnims(50, false);
    for (int c = 0; c < kSoundCount; ++c)
        PlaySoundOnChannel(int16_t(1100 + c), int16_t(c + 1));
    bench::RunInFrameCopies(state, [&] {
        module.AddDirtyRect(nullptr);
        NextTick(module);
    });
    StopAllSounds();
    RemoveAnims(anims);
    NextTick(module);
}
BENCHMARK(BM_TickBusiest);


}  // namespace

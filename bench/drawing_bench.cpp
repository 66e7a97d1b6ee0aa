// Drawing: a full-screen (640 x 480) transparent image drawn onto a surface, the full-screen
// present through the palette on both display paths, and building the identity palette (alone,
// and as a 'PAL' item loaded with gamma). The machine's memcpy of the same 307,200 bytes is the
// reference.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/activity_module.h"
#include "engine/core/loaded_item_list.h"
#include "engine/graphics/dib_surface.h"
#include "engine/graphics/image_cache.h"
#include "engine/graphics/pal_id.h"
#include "engine/graphics/palette_item.h"
#include "engine/graphics/sprite.h"
#include "platform/afx/dc.h"
#include "platform/win/config_home.h"
#include "platform/win/gdi.h"
#include "platform/win/window.h"
#include "platform/win/windows_path.h"
#include "tools/archive/archive_writer.h"
#include "tools/archive/image_items.h"

namespace {

// A World built lazily on first use points the home folder at a temporary directory, selects the
// headless backend and sets up the display. It writes archive 0 with palette 0 and a 640 x 480
// sprite 10, opens that archive as a BenchModule's resource file 0, and readies an image cache.
// The benchmarks measure a memcpy of the frame as a reference, a clipped draw of the sprite onto a
// surface, and a blit of the surface to a window under each display path. They also time the
// identity palette build alone and the whole palette item load. The present benchmark switches the
// display path and puts the plain-DIB path back when it finishes.
constexpr int kWidth = 640, kHeight = 480;
constexpr size_t kScreenBytes = size_t(kWidth) * kHeight;

// The module's constructor is given this empty scene table.
SceneTable g_benchScene;

class BenchModule : public CActivityModule {
public:
    BenchModule() : CActivityModule("Bench", "Bench", 1, &g_benchScene) {}
    // Supplies the gamma that the 'PAL' item load applies.
    double GetGamma(int) override { return 1.8; }
    void SetFolder(const std::string& folder) {
        // Stores the folder with a trailing backslash in the module's resource path, truncated to
        // the buffer by snprintf.
        std::snprintf(m_resourcePath, sizeof m_resourcePath, "%s\\", folder.c_str());
    }
};

lumen::tools::Rgb Colour(int i) {
    // The conversions wrap modulo 256: Colour(7) is {7, 248, 14}, because 7 * 37 + 11 = 270.
    return lumen::tools::Rgb{uint8_t(i), uint8_t(255 - i), uint8_t(i * 37 + 11)};
}

// A home of its own, the headless backend, and archive 0 holding a palette and a full-screen
// image whose pixels are half transparent, in runs of 16.
struct World {
    std::string folder;
    BenchModule* module = nullptr;
    CImageCache cache;

    World() {
        folder = (std::filesystem::temp_directory_path() / "lumen-drawing-bench").string();
        std::filesystem::create_directories(folder + "/home");
        ::setenv("LUMEN_HOME", (folder + "/home").c_str(), 1);
        ::setenv("LUMEN_BACKEND", "headless", 1);
        lumen::platform::ReloadConfiguration();
        // A second argument of 1 selects the plain-DIB path, the one left in place between
        // benchmarks.
        CDibG::SetupDisplay(nullptr, 1, 0);
        module = new BenchModule;
        module->SetFolder(lumen::platform::HostToWindowsPath(folder));

        lumen::tools::IndexedPicture picture;
        picture.width = kWidth;
        picture.height = kHeight;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                picture.pixels.push_back(((x / 16 + y / 16) % 2) ? uint8_t(10 + (x + y) % 236) : 0);
        std::vector<lumen::tools::Rgb> colours;
        for (int i = 0; i < 256; ++i)
            colours.push_back(Colour(i));
        lumen::tools::ArchiveWriter writer;
        // Sprite id 10 is what cache.Get(10, 1) later fetches.
        writer.Add("SPR", 10,
                   *lumen::tools::MakeSpriteItem(picture, lumen::tools::SpriteForm::Plain));
        writer.Add("PAL", 0, *lumen::tools::MakePaletteItem(colours));
        writer.WriteFile(folder + "/Bench0.res");
        // The archive becomes the module's resource file 0, which is where the sprite and palette
        // loads read from.
        module->GetResourceFile(0)->Open(
            lumen::platform::HostToWindowsPath(folder + "/Bench0.res").c_str());
        cache.Init(100);
    }
    ~World() {
        // The cache is destroyed before the folder holding its archive is removed.
        cache.Destroy();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_Memcpy307200(benchmark::State& state) {
    std::vector<uint8_t> from(kScreenBytes, 7), to(kScreenBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kScreenBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kScreenBytes));
}
BENCHMARK(BM_Memcpy307200);

void BM_TransparentImageFullScreen(benchmark::State& state) {
    World& world = TheWorld();
    // A null result means the sprite failed to load, and the benchmark is skipped.
    CSprite* image = world.cache.Get(10, 1);
    if (!image) {
        state.SkipWithError("the image did not load");
        return;
    }
    CDibSurface surface;
    surface.Create(kWidth, kHeight, nullptr);
    // A known background under the transparent squares.
    surface.FillIndex(3);
    const RECT screen{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        surface.DrawImageClipped(image, POINT{0, 0}, screen, FALSE);
        benchmark::DoNotOptimize(surface.GetBits());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kScreenBytes));
}
BENCHMARK(BM_TransparentImageFullScreen);

LRESULT BenchWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The work surface blitted to a 640 x 480 window whose DC has the identity palette realised;
// range(0) 1 under WinG, 0 through plain DIBs.
void BM_PresentFullScreen(benchmark::State& state) {
    World& world = TheWorld();
    // range(0) is mapped inversely onto SetupDisplay's second argument: 1 gives 0 (WinG) and 0
    // gives 1 (plain DIBs).
    const bool wing = state.range(0) != 0;
    CDibG::ShutdownDisplay();
    CDibG::SetupDisplay(nullptr, wing ? 0 : 1, 0);
    // The static registers the window class once, across both argument runs.
    static const bool registered = [] {
        WNDCLASS wc;
        wc.lpfnWndProc = BenchWindowProc;
        wc.lpszClassName = "DrawingBench";
        return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    HWND hwnd = CreateWindowEx(0, "DrawingBench", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                               nullptr, nullptr, nullptr, nullptr);
    CPaletteItem palette(0);
    // The palette is loaded, then selected and realised into the window's DC before any blit.
    palette.Load();
    HDC hdc = GetDC(hwnd);
    SelectPalette(hdc, palette.GetPalId()->Handle(), FALSE);
    RealizePalette(hdc);
    // The CDC only wraps the HDC for BlitRect and is detached before ReleaseDC returns the handle.
    CDC dc;
    dc.Attach(hdc);
    {
        CDibSurface surface;
        surface.Create(kWidth, kHeight, palette.GetPalId());
        // The sprite is drawn once, outside the timed loop, so only the blit is measured.
        surface.DrawImageClipped(world.cache.Get(10, 1), POINT{0, 0}, RECT{0, 0, kWidth, kHeight},
                                 FALSE);
        const RECT screen{0, 0, kWidth, kHeight};
        for (auto _ : state)
            benchmark::DoNotOptimize(surface.BlitRect(&dc, screen, screen, SRCCOPY));
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kScreenBytes));
    }
    dc.Detach();
    ReleaseDC(hwnd, hdc);
    DestroyWindow(hwnd);
    // Restores the plain-DIB display that the other benchmarks expect.
    CDibG::ShutdownDisplay();
    CDibG::SetupDisplay(nullptr, 1, 0);
}
BENCHMARK(BM_PresentFullScreen)->Arg(0)->Arg(1);

void BM_IdentityPaletteBuild(benchmark::State& state) {
    // Called only to build the world, so the display is set up before a palette is created.
    TheWorld();
    ColourTriple bgr[256];
    for (int i = 0; i < 256; ++i) {
        const auto c = Colour(i);
        // Colour returns red, green, blue, while ColourTriple is filled in blue, green, red order.
        bgr[i] = ColourTriple{c.blue, c.green, c.red};
    }
    CPalId palette;
    for (auto _ : state) {
        // The same CPalId is rebuilt on every iteration.
        palette.CreateIdentity(bgr);
        benchmark::DoNotOptimize(palette.Handle());
    }
}
BENCHMARK(BM_IdentityPaletteBuild);

// The whole 'PAL' item load: the archive read, gamma 1.8, the black index and the identity build.
void BM_PaletteItemLoad(benchmark::State& state) {
    // The load needs archive 0 with its 'PAL' item and the module's gamma, which the world
    // provides.
    TheWorld();
    for (auto _ : state) {
        CPaletteItem palette(0);
        benchmark::DoNotOptimize(palette.Load());
    }
}
BENCHMARK(BM_PaletteItemLoad);

}  // namespace

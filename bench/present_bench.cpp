// The SDL backend's present of a full 640 x 480 palette screen, on SDL's software renderer into
// output of a monitor's size: the colour-table conversion and the drawing of the picture as large
// as the monitor allows (whole-number step with the nearest pixel, then the smoothed last step),
// beside the drawing it replaced (the largest whole-number scale alone, with wide black bars), in
// the same run. Each is reported in frame copies (frame_copy.h).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "bench/frame_copy.h"
#include "platform/backend/screen.h"
#include "platform/backend/sdl/sdl_picture.h"

namespace {

using lumen::backend::PaletteColor;
using lumen::backend::PixelSize;
using lumen::backend::Screen;
using lumen::backend::SdlPicture;

constexpr PixelSize kOutputs[] = {{1366, 768}, {1920, 1080}, {1280, 1024}, {800, 600}};

// A software renderer drawing into a surface of the output's size: no display needed.
struct Output {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlPicture> picture;
    Screen screen;

    explicit Output(PixelSize size) {
        surface =
            SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_RGB888);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!renderer) return;
        picture = std::make_unique<SdlPicture>(renderer, SDL_PIXELFORMAT_RGB888);
        screen.Reset(640, 480, 8);
        PaletteColor colors[256];
        for (int i = 0; i < 256; ++i)
            colors[i] = PaletteColor{uint8_t(i), uint8_t(255 - i), uint8_t(i * 37)};
        screen.SetPaletteEntries(0, 256, colors);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                screen.Indices()[y * screen.Pitch() + x] = uint8_t((x / 3 + y / 5) & 0xFF);
        if (!picture->Remake(screen)) picture.reset();
    }
    ~Output() {
        picture.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

// Before: the largest whole-number scale that fits, centred, with the nearest pixel.
bool RenderWholeScaleOnly(SDL_Renderer* renderer, SDL_Texture* texture) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    const int scale = std::max(1, std::min(width / 640, height / 480));
    const SDL_Rect target{(width - 640 * scale) / 2, (height - 480 * scale) / 2, 640 * scale,
                          480 * scale};
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    return SDL_RenderCopy(renderer, texture, nullptr, &target) == 0;
}

template <class Draw>
void Present(benchmark::State& state, Draw draw) {
    const PixelSize size = kOutputs[state.range(0)];
    Output output(size);
    if (!output.picture) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    bool drawn = true;
    bench::RunInFrameCopies(state, [&] {
        output.picture->Convert(output.screen);
        drawn = draw(output) && drawn;
        SDL_RenderPresent(output.renderer);
        benchmark::DoNotOptimize(output.surface->pixels);
    });
    if (!drawn) state.SkipWithError("the picture was not drawn");
    state.SetLabel(std::to_string(size.width) + "x" + std::to_string(size.height));
}

void BM_PresentLargestPicture(benchmark::State& state) {
    Present(state, [](Output& output) { return output.picture->Render(); });
}
BENCHMARK(BM_PresentLargestPicture)->DenseRange(0, 3);

void BM_PresentWholeScaleOnly(benchmark::State& state) {
    Present(state, [](Output& output) {
        return RenderWholeScaleOnly(output.renderer, output.picture->Texture());
    });
}
BENCHMARK(BM_PresentWholeScaleOnly)->DenseRange(0, 3);

}  // namespace

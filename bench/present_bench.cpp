// The SDL backend's present of a full 640 x 480 palette screen into output of a monitor's size:
// the picture as large as the monitor allows (SdlPicture: each pixel converted, enlarged by the
// whole number and smoothed in one pass, then copied) beside, in the same run, the ways it
// replaced: the whole-number step drawn by the renderer into a texture of its own and then a
// smoothed draw of that ("ThroughTarget"), and the largest whole-number scale alone, with wide
// black bars ("WholeScaleOnly"). Each way is measured on two renderers: SDL's software renderer
// drawing into a surface (BM_Present..., no display needed), and the renderer SDL picks for a
// real window (BM_WindowPresent..., run with a DISPLAY; on Xvfb that is GL drawn by the
// processor; a private one does, `Xvfb :77 -screen 0 1920x1080x24` and DISPLAY=:77). Each present
// is converted afresh, as in an animation. The time that counts is the whole process's CPU time a
// present (a renderer that draws with the processor works on threads of its own; what the X
// server spends taking the frame is the same for every way and not counted); the wall time is
// also given in frame copies (frame_copy.h).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "bench/frame_copy.h"
#include "platform/backend/screen.h"
#include "platform/backend/sdl/sdl_geometry.h"
#include "platform/backend/sdl/sdl_picture.h"

namespace {

using lumen::backend::PaletteColor;
using lumen::backend::PictureRect;
using lumen::backend::PixelRect;
using lumen::backend::PixelSize;
using lumen::backend::Screen;
using lumen::backend::SdlPicture;
using lumen::backend::WholeScale;

constexpr PixelSize kOutputs[] = {{1366, 768}, {1920, 1080}, {1280, 1024}, {800, 600}};
constexpr PixelSize kScreen = {640, 480};

// Where the picture is drawn: a surface of the output's size under SDL's software renderer, or
// a borderless window of that size under the renderer SDL picks for it.
class Output {
public:
    Output(PixelSize size, bool window) {
        if (window) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
            m_video = true;
            m_window = SDL_CreateWindow("present_bench", 0, 0, size.width, size.height,
                                        SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALLOW_HIGHDPI);
            if (m_window) m_renderer = SDL_CreateRenderer(m_window, -1, 0);
        } else {
            m_surface = SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32,
                                                       SDL_PIXELFORMAT_RGB888);
            if (m_surface) m_renderer = SDL_CreateSoftwareRenderer(m_surface);
        }
    }
    ~Output() {
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_window) SDL_DestroyWindow(m_window);
        if (m_surface) SDL_FreeSurface(m_surface);
        if (m_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    SDL_Renderer* Renderer() const { return m_renderer; }
    uint32_t Format() const {
        return m_window ? SDL_GetWindowPixelFormat(m_window) : uint32_t(SDL_PIXELFORMAT_RGB888);
    }
    // "1920x1080 opengl": the output's size in pixels and the renderer's name.
    std::string Label() const {
        PixelSize size;
        SDL_GetRendererOutputSize(m_renderer, &size.width, &size.height);
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(m_renderer, &info);
        return std::to_string(size.width) + "x" + std::to_string(size.height) + " " +
               (info.name ? info.name : "?");
    }

private:
    bool m_video = false;
    SDL_Window* m_window = nullptr;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
};

void Fill(Screen& screen) {
    screen.Reset(kScreen.width, kScreen.height, 8);
    PaletteColor colors[256];
    for (int i = 0; i < 256; ++i)
        colors[i] = PaletteColor{uint8_t(i), uint8_t(255 - i), uint8_t(i * 37)};
    screen.SetPaletteEntries(0, 256, colors);
    for (int y = 0; y < kScreen.height; ++y)
        for (int x = 0; x < kScreen.width; ++x)
            screen.Indices()[y * screen.Pitch() + x] = uint8_t((x / 3 + y / 5) & 0xFF);
}

// The ways that were replaced start from a texture of the screen's own size, converted through
// the colour table as they converted it.
class ScreenTexture {
public:
    ScreenTexture(SDL_Renderer* renderer, const Screen& screen) {
        m_texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                      kScreen.width, kScreen.height);
        SDL_PixelFormat* format = SDL_AllocFormat(SDL_PIXELFORMAT_RGB888);
        if (!format) return;
        for (size_t i = 0; i < m_table.size(); ++i) {
            const PaletteColor& color = screen.Palette()[i];
            m_table[i] = SDL_MapRGB(format, color.red, color.green, color.blue);
        }
        SDL_FreeFormat(format);
    }
    ~ScreenTexture() {
        if (m_texture) SDL_DestroyTexture(m_texture);
    }
    ScreenTexture(const ScreenTexture&) = delete;
    ScreenTexture& operator=(const ScreenTexture&) = delete;

    SDL_Texture* Texture() const { return m_texture; }
    void Convert(const Screen& screen) {
        void* pixels = nullptr;
        int pitch = 0;
        if (!m_texture || SDL_LockTexture(m_texture, nullptr, &pixels, &pitch) != 0) return;
        for (int y = 0; y < kScreen.height; ++y) {
            const uint8_t* from = screen.Indices() + size_t(y) * size_t(screen.Pitch());
            auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) +
                                                   size_t(y) * size_t(pitch));
            for (int x = 0; x < kScreen.width; ++x)
                to[x] = m_table[from[x]];
        }
        SDL_UnlockTexture(m_texture);
    }

private:
    SDL_Texture* m_texture = nullptr;
    std::array<uint32_t, 256> m_table{};
};

PixelRect OutputPicture(SDL_Renderer* renderer) {
    PixelSize output;
    SDL_GetRendererOutputSize(renderer, &output.width, &output.height);
    return PictureRect(output, kScreen);
}

bool Draw(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* target, bool smooth) {
    SDL_SetTextureScaleMode(texture, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return SDL_RenderCopy(renderer, texture, nullptr, target) == 0;
}

// The largest whole-number scale that fits, centred, with the nearest pixel.
bool DrawWholeScaleOnly(SDL_Renderer* renderer, SDL_Texture* texture) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    const int scale = std::max(1, std::min(width / kScreen.width, height / kScreen.height));
    const SDL_Rect target{(width - kScreen.width * scale) / 2,
                          (height - kScreen.height * scale) / 2, kScreen.width * scale,
                          kScreen.height * scale};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    return Draw(renderer, texture, &target, false);
}

// The largest picture through a render target: the whole-number step drawn by the renderer into
// a texture of its own (`enlarged`, made on first use), then the smoothed step from there.
bool DrawThroughTarget(SDL_Renderer* renderer, SDL_Texture* texture, SDL_Texture** enlarged) {
    const PixelRect picture = OutputPicture(renderer);
    const int scale = WholeScale(picture, kScreen);
    const bool exact =
        picture.width == kScreen.width * scale && picture.height == kScreen.height * scale;
    SDL_Texture* source = texture;
    if (!exact && scale > 1) {
        if (!*enlarged) {
            *enlarged =
                SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                  kScreen.width * scale, kScreen.height * scale);
            if (!*enlarged) return false;
            SDL_SetTextureBlendMode(*enlarged, SDL_BLENDMODE_NONE);
        }
        if (SDL_SetRenderTarget(renderer, *enlarged) != 0 ||
            !Draw(renderer, texture, nullptr, false))
            return false;
        SDL_SetRenderTarget(renderer, nullptr);
        source = *enlarged;
    }
    const SDL_Rect target{picture.x, picture.y, picture.width, picture.height};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    return Draw(renderer, source, &target, !exact);
}

enum class Way { LargestPicture, ThroughTarget, WholeScaleOnly };

void Present(benchmark::State& state, Way way, bool window) {
    const PixelSize size = kOutputs[state.range(0)];
    Output output(size, window);
    if (!output.Renderer()) {
        state.SkipWithError(
            (std::string(window ? "no window (is DISPLAY set?): " : "") + SDL_GetError()).c_str());
        return;
    }
    Screen screen;
    Fill(screen);
    SdlPicture picture(output.Renderer(), output.Format());
    ScreenTexture old(output.Renderer(), screen);
    SDL_Texture* enlarged = nullptr;
    if (!picture.Remake(screen) || !old.Texture()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    bool drawn = true;
    auto present = [&] {
        switch (way) {
            case Way::LargestPicture:
                picture.Convert(screen);
                drawn = picture.Render() && drawn;
                break;
            case Way::ThroughTarget:
                old.Convert(screen);
                drawn = DrawThroughTarget(output.Renderer(), old.Texture(), &enlarged) && drawn;
                break;
            case Way::WholeScaleOnly:
                old.Convert(screen);
                drawn = DrawWholeScaleOnly(output.Renderer(), old.Texture()) && drawn;
                break;
        }
        SDL_RenderPresent(output.Renderer());
    };
    // The first presents make the renderer's shaders and buffers, which happens once.
    for (int i = 0; i < 10; ++i)
        present();
    bench::RunInFrameCopies(state, present);
    if (enlarged) SDL_DestroyTexture(enlarged);
    if (!drawn) state.SkipWithError("the picture was not drawn");
    state.SetLabel(output.Label());
}

// Both renderers, each way; "Window" where a real window is drawn in.
const bool kRegistered = [] {
    struct Entry {
        const char* name;
        Way way;
        bool window;
    };
    for (const Entry& entry : {
             Entry{"BM_PresentLargestPicture", Way::LargestPicture, false},
             Entry{"BM_PresentLargestPictureThroughTarget", Way::ThroughTarget, false},
             Entry{"BM_PresentWholeScaleOnly", Way::WholeScaleOnly, false},
             Entry{"BM_WindowPresentLargestPicture", Way::LargestPicture, true},
             Entry{"BM_WindowPresentLargestPictureThroughTarget", Way::ThroughTarget, true},
             Entry{"BM_WindowPresentWholeScaleOnly", Way::WholeScaleOnly, true},
         }) {
        benchmark::RegisterBenchmark(
            entry.name,
            [entry](benchmark::State& state) { Present(state, entry.way, entry.window); })
            ->DenseRange(0, 3)
            ->MeasureProcessCPUTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

// The emulated screen as an SDL renderer shows it: as large as the output allows with the
// screen's aspect kept (sdl_geometry.h), crisp at any size (enlarged by the largest whole number
// with the nearest pixel, only the step from there to the final size smoothed). One streaming
// texture is filled from the 8-bit screen through a colour table. A picture a whole number of
// times the screen is left to the renderer's nearest pixel; any other is made at its own size
// while each pixel is converted (picture_scaler.h), so the renderer only copies it: a renderer
// that draws with the processor would spend far more on a smoothing pass of its own.
#pragma once

#include <array>
#include <cstdint>

#include "platform/backend/sdl/picture_scaler.h"
#include "platform/backend/sdl/sdl_geometry.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_PixelFormat;

namespace lumen::backend {

class Screen;

class SdlPicture {
public:
    // `windowFormat` is the window's pixel format, which SDL's software renderer takes best.
    SdlPicture(SDL_Renderer* renderer, uint32_t windowFormat);
    ~SdlPicture();
    SdlPicture(const SdlPicture&) = delete;
    SdlPicture& operator=(const SdlPicture&) = delete;

    // Whether the texture can take the screen as it is (same size, same kind of pixels) and
    // holds the picture the renderer's output asks for now.
    bool Fits(const Screen& screen) const;
    // A texture for the screen's size and kind, at the size of the picture the output asks for;
    // false, after saying why, when none can be made.
    bool Remake(const Screen& screen);
    // The screen's pixels into the texture, enlarged. The caller holds the screen's mutex.
    void Convert(const Screen& screen);
    // Clears the renderer's output to black and draws the picture into it, without presenting.
    // An output that changed size since Remake gets the texture stretched over its picture until
    // the next Remake.
    bool Render();

    // The screen's size.
    PixelSize Size() const { return m_size; }

private:
    void DestroyTexture();
    // The size of the picture the renderer's output asks for a `screen`-sized screen.
    PixelSize WantedPicture(PixelSize screen) const;

    SDL_Renderer* m_renderer;
    uint32_t m_windowFormat;
    SDL_Texture* m_texture = nullptr;
    SDL_PixelFormat* m_format = nullptr;  // the texture's, for mapping palette colours
    PixelSize m_size;
    PixelSize m_wanted;  // the picture the output asked for at Remake
    bool m_palette = true;
    PictureScaler m_scaler;
    std::array<uint32_t, 256> m_colorTable{};  // palette index -> texture pixel
    uint64_t m_tableVersion = 0;
    bool m_tableValid = false;
};

}  // namespace lumen::backend

// The emulated screen as an SDL renderer shows it: one streaming texture filled from the 8-bit
// screen through a colour table, drawn as large as the output allows with the screen's aspect
// kept (sdl_geometry.h). Crisp at any size: the texture is enlarged by the largest whole number
// with the nearest pixel into a texture of the renderer's own, and only the step from there to
// the final size is smoothed; a whole-number size is drawn with the nearest pixel alone.
#pragma once

#include <array>
#include <cstdint>

#include "platform/backend/sdl/sdl_geometry.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_PixelFormat;

namespace lumen::backend {

class Screen;

class SdlPicture {
public:
    // `preferredFormat` is the window's pixel format: a palette screen is converted straight into
    // it when it is plain packed RGB.
    SdlPicture(SDL_Renderer* renderer, uint32_t preferredFormat);
    ~SdlPicture();
    SdlPicture(const SdlPicture&) = delete;
    SdlPicture& operator=(const SdlPicture&) = delete;

    // Whether the texture can take the screen as it is (same size, same kind of pixels).
    bool Fits(const Screen& screen) const;
    // A texture for the screen's size and kind; false, after saying why, when none can be made.
    bool Remake(const Screen& screen);
    // The screen's pixels into the texture. The caller holds the screen's mutex.
    void Convert(const Screen& screen);
    // Clears the renderer's output to black and draws the picture into it, without presenting.
    bool Render();

    PixelSize Size() const { return m_size; }
    // The screen's texture at the screen's size (null before Remake), for measuring other ways
    // of drawing it.
    SDL_Texture* Texture() const { return m_texture; }

private:
    void DestroyTextures();
    // The whole-number enlargement as a render target of `size`; null when the renderer has none.
    SDL_Texture* Enlarged(PixelSize size);

    SDL_Renderer* m_renderer;
    uint32_t m_preferredFormat;
    SDL_Texture* m_texture = nullptr;
    SDL_PixelFormat* m_format = nullptr;  // the texture's, for mapping palette colours
    PixelSize m_size;
    bool m_palette = true;
    std::array<uint32_t, 256> m_colorTable{};  // palette index -> texture pixel
    uint64_t m_tableVersion = 0;
    bool m_tableValid = false;
    SDL_Texture* m_enlarged = nullptr;
    PixelSize m_enlargedSize;
    bool m_targetsRefused = false;  // the renderer cannot draw into textures
};

}  // namespace lumen::backend

#include "platform/backend/sdl/sdl_picture.h"

#include <SDL2/SDL.h>
#include <cstdio>

#include "platform/backend/screen.h"

namespace lumen::backend {

namespace {

// Whether the window's own format can take converted pixels directly: 32-bit pixels of four 8-bit
// channels, which the enlargement blends.
bool UsableTextureFormat(uint32_t format) {
    return format != SDL_PIXELFORMAT_UNKNOWN && !SDL_ISPIXELFORMAT_FOURCC(format) &&
           SDL_PIXELTYPE(format) == SDL_PIXELTYPE_PACKED32 &&
           SDL_PIXELLAYOUT(format) == SDL_PACKEDLAYOUT_8888;
}

// The format a palette screen is converted into. SDL's software renderer copies the texture into
// the window, so the window's own format spares it a conversion. A GL renderer takes pixels in
// GL's own byte order (red, green, blue, alpha: SDL's ABGR8888) as they are, while any other
// order is converted on the way in, which where GL is drawn by the processor costs about as much
// as the conversion from palette indices itself.
uint32_t PaletteTextureFormat(SDL_Renderer* renderer, uint32_t windowFormat) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE)) {
        for (uint32_t i = 0; i < info.num_texture_formats; ++i)
            if (info.texture_formats[i] == SDL_PIXELFORMAT_ABGR8888)
                return SDL_PIXELFORMAT_ABGR8888;
    }
    return UsableTextureFormat(windowFormat) ? windowFormat : uint32_t(SDL_PIXELFORMAT_RGB888);
}

// Whether `picture` is `part` enlarged by a whole number.
bool WholeMultiple(PixelSize picture, PixelSize part) {
    return part.width > 0 && part.height > 0 && picture.width % part.width == 0 &&
           picture.height % part.height == 0 &&
           picture.width / part.width == picture.height / part.height;
}

}  // namespace

SdlPicture::SdlPicture(SDL_Renderer* renderer, uint32_t windowFormat)
    : m_renderer(renderer), m_windowFormat(windowFormat) {}

SdlPicture::~SdlPicture() {
    DestroyTexture();
}

PixelSize SdlPicture::WantedPicture(PixelSize screen) const {
    PixelSize output;
    if (SDL_GetRendererOutputSize(m_renderer, &output.width, &output.height) != 0) return screen;
    const PixelRect picture = PictureRect(output, screen);
    if (picture.width <= 0 || picture.height <= 0) return screen;
    return {picture.width, picture.height};
}

bool SdlPicture::Fits(const Screen& screen) const {
    return m_texture && m_size == PixelSize{screen.Width(), screen.Height()} &&
           screen.IsPaletteDevice() == m_palette && WantedPicture(m_size) == m_wanted;
}

bool SdlPicture::Remake(const Screen& screen) {
    DestroyTexture();
    const PixelSize size{screen.Width(), screen.Height()};
    const bool palette = screen.IsPaletteDevice();
    if (size.width <= 0 || size.height <= 0) return false;
    // A palette screen is converted through the colour table, into any format; a true-colour
    // screen is already XRGB.
    const uint32_t format = palette ? PaletteTextureFormat(m_renderer, m_windowFormat)
                                    : uint32_t(SDL_PIXELFORMAT_RGB888);
    // A picture a whole number of times the screen is left to the renderer's nearest pixel: where
    // GL is drawn by the processor, copying a small texture larger costs less than copying a
    // large one as it is. Any other picture is made here. One larger than the renderer's textures
    // can be falls back to the screen's own size, which the renderer stretches, smoothed: not
    // crisp, but shown.
    const PixelSize wanted = WantedPicture(size);
    PixelSize picture = WholeMultiple(wanted, size) ? size : wanted;
    for (PixelSize tried : {picture, size}) {
        picture = tried;
        m_texture = SDL_CreateTexture(m_renderer, format, SDL_TEXTUREACCESS_STREAMING,
                                      picture.width, picture.height);
        if (m_texture) break;
    }
    if (m_texture) m_format = SDL_AllocFormat(format);
    if (!m_texture || !m_format) {
        std::fprintf(stderr, "lumen: cannot show a %dx%d screen: %s\n", size.width, size.height,
                     SDL_GetError());
        DestroyTexture();
        return false;
    }
    SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_NONE);
    m_scaler.Resize(size, picture);
    m_size = size;
    m_wanted = wanted;
    m_palette = palette;
    m_tableValid = false;
    return true;
}

void SdlPicture::DestroyTexture() {
    if (m_texture) SDL_DestroyTexture(m_texture);
    if (m_format) SDL_FreeFormat(m_format);
    m_texture = nullptr;
    m_format = nullptr;
    m_size = {};
    m_wanted = {};
}

void SdlPicture::Convert(const Screen& screen) {
    void* pixels = nullptr;
    int pitch = 0;
    if (!m_texture || SDL_LockTexture(m_texture, nullptr, &pixels, &pitch) != 0) return;
    auto* out = static_cast<uint8_t*>(pixels);
    if (m_palette) {
        // Rebuilt only when the palette moved on; a fade changes the whole picture anyway.
        if (!m_tableValid || m_tableVersion != screen.PaletteVersion()) {
            const std::array<PaletteColor, 256>& palette = screen.Palette();
            for (size_t i = 0; i < palette.size(); ++i) {
                m_colorTable[i] =
                    SDL_MapRGB(m_format, palette[i].red, palette[i].green, palette[i].blue);
            }
            m_tableVersion = screen.PaletteVersion();
            m_tableValid = true;
        }
        m_scaler.Scale(screen.Indices(), screen.Pitch(), m_colorTable, out, pitch);
    } else {
        m_scaler.Scale(screen.Colors(), screen.Pitch(), out, pitch);
    }
    SDL_UnlockTexture(m_texture);
}

bool SdlPicture::Render() {
    if (!m_texture) return false;
    PixelSize output;
    if (SDL_GetRendererOutputSize(m_renderer, &output.width, &output.height) != 0) return false;
    const PixelRect picture = PictureRect(output, m_size);
    const SDL_Rect target{picture.x, picture.y, picture.width, picture.height};
    // The texture is the picture or a whole part of it, unless the output changed under it.
    const bool whole = WholeMultiple({picture.width, picture.height}, m_scaler.Picture());
    SDL_SetTextureScaleMode(m_texture, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    return SDL_RenderCopy(m_renderer, m_texture, nullptr, &target) == 0;
}

}  // namespace lumen::backend

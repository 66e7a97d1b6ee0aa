#include "platform/backend/sdl/sdl_picture.h"

#include <SDL2/SDL.h>
#include <cstdio>
#include <cstring>

#include "platform/backend/screen.h"

namespace lumen::backend {

namespace {

// Whether the window's own format can take converted pixels directly: plain packed RGB of 16 or
// 32 bits. Anything else gets XRGB and SDL converts once more.
bool UsableTextureFormat(uint32_t format) {
    if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_FOURCC(format) ||
        SDL_ISPIXELFORMAT_INDEXED(format))
        return false;
    int bytes = SDL_BYTESPERPIXEL(format);
    return bytes == 2 || bytes == 4;
}

template <typename Pixel>
void ConvertIndices(const uint8_t* in, int inPitch, uint8_t* out, int outPitch, PixelSize size,
                    const std::array<uint32_t, 256>& table) {
    for (int y = 0; y < size.height; ++y) {
        const uint8_t* from = in + size_t(y) * size_t(inPitch);
        Pixel* to = reinterpret_cast<Pixel*>(out + size_t(y) * size_t(outPitch));
        for (int x = 0; x < size.width; ++x)
            to[x] = Pixel(table[from[x]]);
    }
}

// Draws `texture` over `target` with the filter asked for. A renderer that cannot smooth this
// texture (SDL's software one smooths only 32-bit pixels) draws it with the nearest pixel rather
// than not at all.
bool Copy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* target, bool smooth) {
    SDL_SetTextureScaleMode(texture, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    if (SDL_RenderCopy(renderer, texture, nullptr, target) == 0) return true;
    if (!smooth) return false;
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    return SDL_RenderCopy(renderer, texture, nullptr, target) == 0;
}

}  // namespace

SdlPicture::SdlPicture(SDL_Renderer* renderer, uint32_t preferredFormat)
    : m_renderer(renderer), m_preferredFormat(preferredFormat) {}

SdlPicture::~SdlPicture() {
    DestroyTextures();
}

bool SdlPicture::Fits(const Screen& screen) const {
    return m_texture && m_size == PixelSize{screen.Width(), screen.Height()} &&
           screen.IsPaletteDevice() == m_palette;
}

bool SdlPicture::Remake(const Screen& screen) {
    DestroyTextures();
    const PixelSize size{screen.Width(), screen.Height()};
    const bool palette = screen.IsPaletteDevice();
    if (size.width <= 0 || size.height <= 0) return false;
    // A palette screen is converted through the colour table, so it can go straight into the
    // window's own format; a true-colour screen is already XRGB and is copied as it is.
    uint32_t format = SDL_PIXELFORMAT_RGB888;
    if (palette && UsableTextureFormat(m_preferredFormat)) format = m_preferredFormat;
    m_texture =
        SDL_CreateTexture(m_renderer, format, SDL_TEXTUREACCESS_STREAMING, size.width, size.height);
    if (!m_texture && format != SDL_PIXELFORMAT_RGB888) {
        format = SDL_PIXELFORMAT_RGB888;
        m_texture = SDL_CreateTexture(m_renderer, format, SDL_TEXTUREACCESS_STREAMING, size.width,
                                      size.height);
    }
    if (m_texture) m_format = SDL_AllocFormat(format);
    if (!m_texture || !m_format) {
        std::fprintf(stderr, "lumen: cannot show a %dx%d screen: %s\n", size.width, size.height,
                     SDL_GetError());
        DestroyTextures();
        return false;
    }
    SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_NONE);
    m_size = size;
    m_palette = palette;
    m_tableValid = false;
    return true;
}

void SdlPicture::DestroyTextures() {
    if (m_enlarged) SDL_DestroyTexture(m_enlarged);
    if (m_texture) SDL_DestroyTexture(m_texture);
    if (m_format) SDL_FreeFormat(m_format);
    m_enlarged = nullptr;
    m_texture = nullptr;
    m_format = nullptr;
    m_size = {};
    m_enlargedSize = {};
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
        if (m_format->BytesPerPixel == 4)
            ConvertIndices<uint32_t>(screen.Indices(), screen.Pitch(), out, pitch, m_size,
                                     m_colorTable);
        else
            ConvertIndices<uint16_t>(screen.Indices(), screen.Pitch(), out, pitch, m_size,
                                     m_colorTable);
    } else {
        for (int y = 0; y < m_size.height; ++y) {
            std::memcpy(out + size_t(y) * size_t(pitch),
                        screen.Colors() + size_t(y) * size_t(screen.Pitch()),
                        size_t(m_size.width) * sizeof(uint32_t));
        }
    }
    SDL_UnlockTexture(m_texture);
}

SDL_Texture* SdlPicture::Enlarged(PixelSize size) {
    if (m_targetsRefused) return nullptr;
    if (m_enlarged && m_enlargedSize == size) return m_enlarged;
    if (m_enlarged) SDL_DestroyTexture(m_enlarged);
    m_enlargedSize = {};
    // 32-bit pixels, which every renderer can smooth.
    m_enlarged = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                   size.width, size.height);
    if (!m_enlarged) {
        m_targetsRefused = true;
        return nullptr;
    }
    SDL_SetTextureBlendMode(m_enlarged, SDL_BLENDMODE_NONE);
    m_enlargedSize = size;
    return m_enlarged;
}

bool SdlPicture::Render() {
    if (!m_texture) return false;
    PixelSize output;
    if (SDL_GetRendererOutputSize(m_renderer, &output.width, &output.height) != 0) return false;
    const PixelRect picture = PictureRect(output, m_size);
    const int scale = WholeScale(picture, m_size);
    const PixelSize whole{m_size.width * scale, m_size.height * scale};
    const bool exact = picture.width == whole.width && picture.height == whole.height;
    SDL_Texture* source = m_texture;
    if (!exact && scale > 1) {
        // The whole-number step first, into a texture of its own; drawing into it is the
        // renderer's own work, as the final step is.
        if (SDL_Texture* enlarged = Enlarged(whole)) {
            if (SDL_SetRenderTarget(m_renderer, enlarged) == 0 &&
                Copy(m_renderer, m_texture, nullptr, false))
                source = enlarged;
            SDL_SetRenderTarget(m_renderer, nullptr);
        }
    }
    const SDL_Rect target{picture.x, picture.y, picture.width, picture.height};
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    return Copy(m_renderer, source, &target, !exact);
}

}  // namespace lumen::backend

// Windows raster font files (.FON libraries of font resources, and bare .FNT resources) read with
// FreeType's Windows font driver into faces the GDI draws with. A font file is outside input: a
// damaged one is refused with the reason, never half read. Internal to platform/win.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lumen::platform {

// One character as a face draws it: a mask of width x rows, one byte per pixel (0 or 1), placed
// `left` pixels right of the pen and `top` pixels above the baseline.
struct GlyphImage {
    int advance = 0;
    int left = 0, top = 0;
    int width = 0, rows = 0;
    std::vector<uint8_t> mask;
};

// One face of a font file: a fixed cell height and its characters first..last; every other
// character draws as the default character.
struct RasterFace {
    std::string damage;  // why the face cannot be used ("font 2: damaged"); empty when whole
    std::string name;
    int height = 0;  // the cell, internal leading included
    int ascent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int averageWidth = 0;
    int maxWidth = 0;
    int weight = 400;
    bool italic = false;
    uint8_t charSet = 0;
    uint8_t pitchAndFamily = 0;
    uint8_t firstChar = 0, lastChar = 0, defaultChar = 0, breakChar = 0;
    std::vector<GlyphImage> glyphs;  // firstChar..lastChar
    GlyphImage fallback;             // the default character's

    const GlyphImage& Glyph(unsigned char c) const {
        return c >= firstChar && c <= lastChar ? glyphs[c - firstChar] : fallback;
    }
};

// The faces of a font file's bytes, in the file's order; none, with the reason in *error, for
// bytes that are not a raster font file or with any face damaged or unreasonably large.
std::vector<RasterFace> ReadRasterFontFile(const uint8_t* data, size_t size, std::string* error);

// The same in two steps, so that a face's characters are unpacked only once it is drawn with:
// the faces as their headers describe them (no glyphs yet), a face whose header is damaged
// standing in its place with only the reason in `damage`; none, with the reason in *error, for
// bytes that are not a raster font file or have no whole face. Then face `index` of the same
// bytes gets its characters. `pixels` counts the pixels of the file's faces unpacked so far,
// against the file's limit. False, with the reason in *error and the face untouched, when its
// characters are damaged or too many.
std::vector<RasterFace> ReadRasterFontHeaders(const uint8_t* data, size_t size, std::string* error);
bool UnpackRasterFace(const uint8_t* data, size_t size, long index, size_t& pixels,
                      RasterFace& face, std::string* error);

}  // namespace lumen::platform

// Font files come from the installation's folder: any bytes must list raster faces, each whole
// or damaged with a reason and at least one whole, or be refused with a reason; each whole face,
// unpacked as a program unpacks it when a font first chooses it, must hold a glyph of the cell's
// height for each of its characters or be refused with a reason.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win/raster_font_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto faces = lumen::platform::ReadRasterFontHeaders(data, size, &error);
    if (faces.empty() && error.empty()) __builtin_trap();
    size_t pixels = 0;
    bool whole = faces.empty();
    for (size_t index = 0; index < faces.size(); ++index) {
        lumen::platform::RasterFace& face = faces[index];
        if (!face.damage.empty()) {
            if (!face.name.empty()) __builtin_trap();
            continue;
        }
        whole = true;
        if (face.name.empty() || face.height < 1 || face.firstChar > face.lastChar ||
            !face.glyphs.empty())
            __builtin_trap();
        error.clear();
        if (!lumen::platform::UnpackRasterFace(data, size, long(index), pixels, face, &error)) {
            if (error.empty() || !face.glyphs.empty()) __builtin_trap();
            continue;
        }
        if (face.glyphs.size() != size_t(face.lastChar - face.firstChar + 1)) __builtin_trap();
        for (int c = 0; c < 256; ++c) {
            const lumen::platform::GlyphImage& g = face.Glyph(uint8_t(c));
            if (g.rows != face.height || g.mask.size() != size_t(g.width) * size_t(g.rows))
                __builtin_trap();
        }
    }
    if (!whole) __builtin_trap();
    return 0;
}

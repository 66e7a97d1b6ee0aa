// Font files come from the installation's folder: any bytes must read as whole raster faces or be
// refused with a reason, and every face read must hold a glyph of the cell's height for each of
// its characters.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win/raster_font_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto faces = lumen::platform::ReadRasterFontFile(data, size, &error);
    if (faces.empty() && error.empty()) __builtin_trap();
    for (const lumen::platform::RasterFace& face : faces) {
        if (face.name.empty() || face.height < 1 || face.firstChar > face.lastChar ||
            face.glyphs.size() != size_t(face.lastChar - face.firstChar + 1))
            __builtin_trap();
        for (int c = 0; c < 256; ++c) {
            const lumen::platform::GlyphImage& g = face.Glyph(uint8_t(c));
            if (g.rows != face.height || g.mask.size() != size_t(g.width) * size_t(g.rows))
                __builtin_trap();
        }
    }
    return 0;
}

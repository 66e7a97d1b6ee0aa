// Palette items come from archives on disk: any bytes as a 'PAL' item must load into a 256-entry
// identity palette with a black index among the free entries (or 0), or be treated as missing.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/graphics/palette_item.h"
#include "tests/fuzz/image_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& environment = lumen::fuzz::ImageFuzzEnvironment::Get();
    if (!environment.Open({{"PAL", 1000, std::vector<uint8_t>(data, data + size)}})) return 0;
    environment.Engine().SetBlackIndex(7);
    CPaletteItem palette(1000);
    const bool loaded = palette.Load();
    const int black = environment.Engine().BlackIndex();
    if (!loaded) {
        if (palette.GetPalId()->IsCreated() || black != 7) __builtin_trap();
        return 0;
    }
    if (!palette.GetPalId()->IsCreated()) __builtin_trap();
    if (black != 0 && (black < 10 || black > 245)) __builtin_trap();
    PALETTEENTRY entries[256] = {};
    if (palette.GetEntries(0, 256, entries) != 256) __builtin_trap();
    // A kept entry from the input, through one-tick fades on the virtual clock.
    const int keep = size > 2 ? data[2] : 0;
    palette.FadeToBlack(1, keep);
    palette.FadeIn(1, 0, -1, keep);
    return 0;
}

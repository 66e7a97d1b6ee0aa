// PCX pictures are files from outside: any bytes must decode into a surface of the picture's size
// or be refused with the resource exception, never read past the data or write past the pixels.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/graphics/dib_g.h"
#include "engine/graphics/pal_id.h"
#include "platform/afx/exceptions.h"
#include "platform/win/global_memory.h"
#include "tests/fuzz/image_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumen::fuzz::ImageFuzzEnvironment::Get();
    // Pictures far larger than any input could fill are refused before their memory is taken;
    // the limit catches one that is not.
    lumen::platform::SetGlobalMemoryLimit(size_t(64) << 20);
    // An exact copy, so that a read past the input is caught; the palette is its last 768
    // bytes when there is room for them, as in a file.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
    for (size_t i = 0; i < size; ++i)
        copy[i] = data[i];
    const bool withPalette = size >= 128 + 768;
    const size_t imageBytes = withPalette ? size - 768 : size;
    CPalId palette;
    CDibG surface;
    try {
        surface.LoadPcxData(copy.get(), imageBytes, withPalette ? copy.get() + imageBytes : nullptr,
                            &palette);
        if (!surface.IsValid()) __builtin_trap();
        lumen::fuzz::ReadEveryPixel(surface);
    } catch (CResourceException* e) {
        e->Delete();
    } catch (CMemoryException* e) {
        e->Delete();
    }
    lumen::platform::SetGlobalMemoryLimit(0);
    return 0;
}

// BMP pictures are files from outside: any file must load into a surface of the picture's size
// (and give a palette) or be refused with the resource exception, never read or write out of
// bounds.
#include <cstddef>
#include <cstdint>

#include "engine/graphics/dib_g.h"
#include "engine/graphics/pal_id.h"
#include "platform/afx/exceptions.h"
#include "platform/win/global_memory.h"
#include "tests/fuzz/image_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& environment = lumen::fuzz::ImageFuzzEnvironment::Get();
    const std::string file = environment.WriteFile(data, size);
    lumen::platform::SetGlobalMemoryLimit(size_t(64) << 20);
    CPalId palette;
    CDibG surface;
    try {
        surface.Load(file.c_str(), &palette, CDibG::kBmpFile);
        if (!surface.IsValid() || !palette.IsCreated()) __builtin_trap();
        lumen::fuzz::ReadEveryPixel(surface);
    } catch (CResourceException* e) {
        e->Delete();
    } catch (CMemoryException* e) {
        e->Delete();
    }
    CPalId filePalette;
    try {
        filePalette.LoadFromFile(file.c_str(), CPalId::kBmpFile);
    } catch (CResourceException* e) {
        e->Delete();
    }
    lumen::platform::SetGlobalMemoryLimit(0);
    return 0;
}

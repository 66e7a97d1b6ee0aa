// Preload lists ('AN_' items) come from archives on disk: any bytes must be read within the item,
// whatever record count they claim, and preload only what exists.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/anim_api.h"
#include "tests/fuzz/image_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& environment = lumen::fuzz::ImageFuzzEnvironment::Get();
    if (!environment.Open({{"AN_", 1001, std::vector<uint8_t>(data, data + size)}})) return 0;
    PreloadItemList(1);
    return 0;
}

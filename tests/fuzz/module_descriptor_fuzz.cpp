// A module's descriptor comes from that module's archive: any bytes as its 'ILH' 1200 item must
// give the eight values of the item's first 16 bytes, the same on every read, or no descriptor
// when the item is shorter.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lobby/module_descriptor.h"
#include "tests/fuzz/image_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& environment = lumen::fuzz::ImageFuzzEnvironment::Get();
    const std::vector<uint8_t> bytes(data, data + size);
    if (!environment.Open({{"ILH", uint16_t(ModuleDescriptor::kId), bytes}})) return 0;
    CResMgr* archive = environment.Engine().GetResourceFile(1000);
    for (int read = 0; read < 2; ++read) {
        ModuleDescriptor descriptor;
        const bool found = ReadModuleDescriptor(*archive, &descriptor);
        if (found != (size >= ModuleDescriptor::kSize)) __builtin_trap();
        if (!found) continue;
        const int16_t values[8] = {descriptor.image,  descriptor.pressedImage, descriptor.x,
                                   descriptor.y,      descriptor.pressedX,     descriptor.pressedY,
                                   descriptor.sound1, descriptor.sound2};
        for (int i = 0; i < 8; ++i)
            if (uint16_t(values[i]) != uint16_t(data[2 * i] | (data[2 * i + 1] << 8)))
                __builtin_trap();
    }
    return 0;
}

// Writing a module descriptor, 'ILH' 1200 of a module's scene-1 archive: eight signed 16-bit
// little-endian values, 16 bytes: picture, pressed picture, x, y, pressed x, pressed y, first
// and second sound.
#pragma once

#include <cstdint>
#include <vector>

namespace lumen::tools {

struct ModuleDescriptorFields {
    int16_t image = 0;
    int16_t pressedImage = 0;
    int16_t x = 0, y = 0;
    int16_t pressedX = 0, pressedY = 0;
    int16_t sound1 = 0, sound2 = 0;
};

std::vector<uint8_t> MakeModuleDescriptorItem(const ModuleDescriptorFields& fields);

}  // namespace lumen::tools

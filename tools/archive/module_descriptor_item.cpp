/*
 * Writes the eight fields in the struct's order as a 16-byte little-endian item, with negative
 * values in two's complement.
 */
#include "tools/archive/module_descriptor_item.h"

namespace lumen::tools {

std::vector<uint8_t> MakeModuleDescriptorItem(const ModuleDescriptorFields& f) {
    std::vector<uint8_t> out;
    for (int16_t v :
         {f.image, f.pressedImage, f.x, f.y, f.pressedX, f.pressedY, f.sound1, f.sound2}) {
        out.push_back(uint8_t(uint16_t(v) & 0xFF));
        out.push_back(uint8_t(uint16_t(v) >> 8));
    }
    return out;
}

}  // namespace lumen::tools

// A module's descriptor: the item 'ILH' 1200 of its scene-1 archive, which tells the menu how to
// show the module. 16 bytes, eight signed 16-bit little-endian values in the order below.
#pragma once

#include <cstddef>
#include <cstdint>

class CResMgr;

struct ModuleDescriptor {
    static constexpr int32_t kId = 1200;
    static constexpr size_t kSize = 16;

    int16_t image = 0;         // the item's picture on the menu
    int16_t pressedImage = 0;  // its picture while pressed
    int16_t x = 0, y = 0;      // the element's point
    int16_t pressedX = 0, pressedY = 0;
    int16_t sound1 = 0;  // played when the item is clicked
    int16_t sound2 = 0;  // played after the first

    bool operator==(const ModuleDescriptor&) const = default;
};

// The descriptor from the first 16 bytes of data; false when there are fewer.
bool ParseModuleDescriptor(const uint8_t* data, size_t size, ModuleDescriptor* out);

// Reads the archive's descriptor from the start of its item. False when the archive has no
// 'ILH' 1200, the item is shorter than a descriptor, or the read fails (the archive's own
// insert-CD question has then been asked and answered with go on no more).
bool ReadModuleDescriptor(CResMgr& archive, ModuleDescriptor* out);

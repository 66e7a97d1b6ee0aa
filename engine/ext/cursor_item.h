// The 'CUR' item: a colour pointer made of a picture of the archive. Little-endian, 6 bytes:
// the signed 16-bit id of the 'SPR' picture (an engine resource id), then the pointer's hot spot,
// x and y, 16 bits each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

struct CursorItem {
    int16_t imageId = 0;
    int16_t hotX = 0;
    int16_t hotY = 0;
};

constexpr size_t kCursorItemSize = 6;

// The fields at the start of an item's bytes; none for an item shorter than its three fields.
std::optional<CursorItem> ParseCursorItem(const uint8_t* data, size_t size);
// The 'CUR' item of the id (not resolved: its own archive by GetResourceFile); none when the
// archive or the item is missing, the item is short or it cannot be read.
std::optional<CursorItem> ReadCursorItem(int16_t id);

// The counting machine's layout items ('IN#', little-endian signed 16-bit fields). Items 0-2 hold
// the ten object positions of a row: after an unused field, x and y of each position (42 bytes).
// Item 10 holds the five object kinds: after an unused field, per kind the object picture base
// and the tens picture bases for the second and third range (32 bytes). Items come from archives
// on disk: one shorter than its fields is refused, bytes after them are ignored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr int kTallyPositions = 10;
constexpr int kTallyKinds = 5;
constexpr size_t kTallyRowItemSize = 2 + 4 * kTallyPositions;
constexpr size_t kTallyKindItemSize = 2 + 6 * kTallyKinds;

struct TallyPoint {
    int16_t x = 0, y = 0;
};
using TallyRow = std::array<TallyPoint, kTallyPositions>;

struct TallyKind {
    int16_t object = 0;    // the counted object shows object + 0 to object + 6
    int16_t tens[2] = {};  // the tens picture's base in the second and third range
};
using TallyKinds = std::array<TallyKind, kTallyKinds>;

// False, leaving *row as it was, when the item is too short.
bool ReadTallyRow(const uint8_t* item, size_t size, TallyRow* row);
bool ReadTallyKinds(const uint8_t* item, size_t size, TallyKinds* kinds);

// The card program's design table ('I##' item): for each card kind (1 to 3) and design (1 to 8)
// the list of the design's picture variants. Item, little-endian: 24 signed 16-bit byte offsets
// from the item's start, the record of kind k and design d at index (k - 1) x 8 + (d - 1); a
// record is a signed 16-bit count n, then n signed 16-bit image ids. Items come from outside: a
// record whose offset or count leaves the item, or whose count is not above 0, has no pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kDesignKinds = 3;
constexpr int kDesignsPerKind = 8;

// The image ids of the design's variants; empty for a kind or design out of range, a table too
// short for its offsets, or a damaged record.
std::vector<int16_t> DesignVariants(const uint8_t* item, size_t size, int kind, int design);

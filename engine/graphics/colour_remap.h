// The colour translation tables that anims and statics are drawn through.
#pragma once

#include <cstddef>
#include <cstdint>

// Fills the 256-entry table with the identity, then applies a request: a signed 16-bit count
// (little-endian), then count (from, to) byte pairs, both relative to base; the entry written is
// table[from + base] = to + base, a later pair overriding an earlier one. Only whole pairs inside
// the size bytes of request count; a pair whose from + base or to + base lies past the table's
// end is dropped.
void FillColourRemap(uint8_t* table, const uint8_t* request, size_t size, int base);

// The bytes a request holds by its own count: 2, plus 2 per pair when the count is positive.
size_t ColourRemapRequestSize(const uint8_t* request);

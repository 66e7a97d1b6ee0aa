// Memory blocks recorded in one program-wide table of 200 entries, so that code which loses track
// of its blocks (a scene left halfway) can give them all back at once.
#pragma once

#include <cstddef>

constexpr int kTrackedBlockLimit = 200;

// A new block recorded in the first free entry; null when memory runs out or every entry is in
// use (a block the table could not record would never be given back).
void* TrackedAlloc(size_t size);
// Frees a recorded block and clears its entry; a block the table does not hold is left alone.
// Null frees every recorded block.
void TrackedFree(void* block);
// The number of recorded blocks.
int TrackedBlockCount();

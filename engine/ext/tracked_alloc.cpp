/*
 * One fixed array of 200 pointers is the record. A null entry is free, and any other entry is a
 * live block from std::malloc.
 */
#include "engine/ext/tracked_alloc.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

std::array<void*, kTrackedBlockLimit>& Table() {
    static std::array<void*, kTrackedBlockLimit> table{};
    return table;
}

}  // namespace

void* TrackedAlloc(size_t size) {
    auto& table = Table();
    auto slot = std::find(table.begin(), table.end(), nullptr);
    if (slot == table.end()) return nullptr;
    // A zero-byte request still gets a block of its own, so that it can be recorded.
    *slot = std::malloc(std::max<size_t>(size, 1));
    return *slot;
}

void TrackedFree(void* block) {
    for (void*& entry : Table()) {
        // With a null block every occupied entry is freed. With a block only the first matching
        // entry is freed, and the loop stops there.
        if (entry && (!block || entry == block)) {
            std::free(entry);
            entry = nullptr;
            if (block) return;
        }
    }
}

int TrackedBlockCount() {
    const auto& table = Table();
    return static_cast<int>(std::count_if(table.begin(), table.end(), [](void* e) { return e; }));
}

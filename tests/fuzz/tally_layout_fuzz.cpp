// The counting machine's layout items ('IN#') come from archives on disk: any bytes must be read
// from inside the item only, and an item too short for its fields must be refused.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "activities/Tally/tally_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy exactly the input's size, so that the sanitizers see a read past it.
    const std::vector<uint8_t> item(data, data + size);
    TallyRow row;
    if (ReadTallyRow(item.data(), item.size(), &row) != (size >= kTallyRowItemSize))
        __builtin_trap();
    TallyKinds kinds;
    if (ReadTallyKinds(item.data(), item.size(), &kinds) != (size >= kTallyKindItemSize))
        __builtin_trap();
    return 0;
}

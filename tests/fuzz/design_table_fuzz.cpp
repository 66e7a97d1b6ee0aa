// Design tables ('I##' items) come from archives on disk: any bytes must give, for every kind and
// design asked for (in range or not), image ids read from inside the item only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/ext/design_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy exactly the input's size, so that the sanitizers see a read past it.
    const std::vector<uint8_t> item(data, data + size);
    for (int kind = -1; kind <= 4; ++kind) {
        for (int design = 0; design <= 9; ++design) {
            const std::vector<int16_t> ids = DesignVariants(item.data(), item.size(), kind, design);
            const bool inRange = kind >= 1 && kind <= 3 && design >= 1 && design <= 8;
            if (!inRange && !ids.empty()) __builtin_trap();
            if (2 * ids.size() + 2 > size && !ids.empty()) __builtin_trap();
        }
    }
    return 0;
}

// An element's script comes from an archive: any bytes must give the whole records before the
// first end mark and never a record read past the item's end.
#include <cstddef>
#include <cstdint>

#include "lobby/anim_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto records = ParseAnimScript(data, size);
    if (records.size() > size / AnimScriptRecord::kSize) __builtin_trap();
    for (size_t i = 0; i < records.size(); ++i) {
        const uint8_t* at = data + i * AnimScriptRecord::kSize;
        if (uint16_t(records[i].opcode) != uint16_t(at[0] | at[1] << 8) ||
            uint16_t(records[i].opcode) == AnimScriptRecord::kEndMark)
            __builtin_trap();
    }
    return 0;
}

// Show tables ('OAN' items) come from archives on disk: whatever count, loop rows and slots they
// claim, a table is either refused or every row its play order reaches lies inside the item and
// every picture names a slot the activity has.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/ext/oan_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (int slots : {6, 7}) {
        COanTable table;
        if (!table.Parse(data, size, slots)) continue;
        if (size_t(table.Count()) * COanTable::kRowSize + COanTable::kHeaderSize > size)
            std::abort();
        int voice = 40;  // the voice falls silent after a while
        int played = 0;
        table.PlayRows(
            0,
            [&](const OanRow& row) {
                if (row.HasPicture() && (row.slot < 0 || row.slot >= slots)) std::abort();
                ++played;
            },
            [&] { return --voice > 0; });
        (void)table.Row(played);
    }
    return 0;
}

/*
 * Decodes the counting machine's layout items into fixed arrays of signed 16-bit values. Each
 * field is read little-endian after the item's first two bytes are skipped. Each reader checks the
 * size before it writes anything.
 */
#include "activities/Tally/tally_layout.h"

#include "platform/win/little_endian.h"

bool ReadTallyRow(const uint8_t* item, size_t size, TallyRow* row) {
    if (!item || !row || size < kTallyRowItemSize) return false;
    // Position 9 reads bytes 38-41, the last of the 42 bytes that the size check demands.
    for (size_t j = 0; j < size_t(kTallyPositions); ++j) {
        (*row)[j].x = int16_t(lumen::ReadLe16(item + 2 + 4 * j));
        (*row)[j].y = int16_t(lumen::ReadLe16(item + 4 + 4 * j));
    }
    return true;
}

bool ReadTallyKinds(const uint8_t* item, size_t size, TallyKinds* kinds) {
    if (!item || !kinds || size < kTallyKindItemSize) return false;
    for (size_t k = 0; k < size_t(kTallyKinds); ++k) {
        (*kinds)[k].object = int16_t(lumen::ReadLe16(item + 2 + 6 * k));
        (*kinds)[k].tens[0] = int16_t(lumen::ReadLe16(item + 4 + 6 * k));
        (*kinds)[k].tens[1] = int16_t(lumen::ReadLe16(item + 6 + 6 * k));
    }
    return true;
}

/*
 * Splices sub-lists into 0-ended id lists in place. SpliceIdList measures the list with
 * IdListLength and keeps only the positive ids of the sub-list. It then walks the list, replacing
 * each key and shifting the tail, with its 0, by memmove.
 */
#include "engine/ext/id_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

size_t IdListLength(const int16_t* list, size_t room) {
    size_t n = 0;
    // Stops at room, so a list with no 0 is never read past its end.
    while (list && n < room && list[n] != 0)
        ++n;
    return n;
}

bool SpliceIdList(int16_t* list, size_t room, int16_t key, const int16_t* subList) {
    if (!list || room == 0) return false;
    size_t length = IdListLength(list, room);
    // With no 0 within room the end of the list is unknown, so nothing is changed.
    if (length == room) return false;
    std::vector<int16_t> sub;
    for (const int16_t* id = subList; id && *id != 0; ++id)
        if (*id > 0) sub.push_back(*id);
    bool fitted = true;
    for (size_t i = 0; i < length;) {
        if (list[i] != key) {
            ++i;
            continue;
        }
        // The list with its 0 grows by sub.size() - 1 entries.
        if (length + sub.size() > room) {
            fitted = false;
            ++i;
            continue;
        }
        // Moves the tail after the key, its 0 included. For example, [5, -1, 7, 0] with the
        // sub-list [8, 9] becomes [5, 8, 9, 7, 0].
        std::memmove(list + i + sub.size(), list + i + 1, (length - i) * sizeof(int16_t));
        std::copy(sub.begin(), sub.end(), list + i);
        length = length + sub.size() - 1;
        // Skips past the inserted ids, so a key among them is not replaced again.
        i += sub.size();
    }
    return fitted;
}

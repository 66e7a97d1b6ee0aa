/*
 * Shuffles a character's four options, then settles the first three into the columns they are
 * forced to. If the forced columns never settle, it falls back to the plain order 0, 1, 2, 3.
 */
#include "activities/Tales/option_row.h"

#include <utility>

bool ArrangeOptionRow(int16_t order[4], int16_t (*random)(int16_t),
                      int16_t (*forcedColumn)(int16_t option)) {
    for (int i = 0; i < 4; ++i)
        order[i] = int16_t(i);
    for (int swap = 0; swap < 10; ++swap) {
        const int16_t a = random(4), b = random(4);
        // Draws outside 0-3 are skipped, so an odd value from random cannot index past order.
        if (a >= 0 && a < 4 && b >= 0 && b < 4) std::swap(order[a], order[b]);
    }
    for (int pass = 0; pass < kOptionRowPasses; ++pass) {
        bool changed = false;
        for (int i = 0; i < 3; ++i) {
            const int16_t f = forcedColumn(order[i]);
            // Example: if the option at position 0 forces column 3, it swaps with the option at
            // position 2, and the pass counts as changed.
            if (f >= 1 && f <= 3 && f - 1 != i) {
                std::swap(order[i], order[f - 1]);
                changed = true;
            }
        }
        if (!changed) return true;
    }
    // Resetting to 0, 1, 2, 3 still leaves the caller a complete row when forced columns clash.
    for (int i = 0; i < 4; ++i)
        order[i] = int16_t(i);
    return false;
}

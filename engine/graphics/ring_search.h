// The tolerance search of a click that missed: square rings of radius 1 to 8 around the point,
// scanned row by row from the top; the ring's top and bottom rows are scanned whole, the rows
// between only at their two ends (left first). Statics and animation objects share it so that
// both forgive a near miss alike.
#pragma once

#include "platform/win/geometry.h"

constexpr int kClickRingCount = 8;

// The first ring point for which accepts(point) is true; false when there is none.
template <class Accepts>
bool FindFirstRingPoint(POINT point, Accepts&& accepts, POINT* found) {
    for (int r = 1; r <= kClickRingCount; ++r) {
        for (int dy = -r; dy <= r; ++dy) {
            const bool full = dy == -r || dy == r;
            for (int dx = -r; dx <= r; dx += full ? 1 : 2 * r) {
                const POINT p{point.x + dx, point.y + dy};
                if (accepts(p)) {
                    *found = p;
                    return true;
                }
            }
        }
    }
    return false;
}

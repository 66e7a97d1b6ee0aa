// Spot items come from archives on disk: any bytes as a scene's 'SP#' list or as its 'SPT' items
// must load into spots that hit-test inside their own rectangles and masks, or be left out.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/graphics/spot.h"
#include "engine/graphics/spot_list.h"
#include "tests/fuzz/image_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& environment = lumen::fuzz::ImageFuzzEnvironment::Get();
    const std::vector<uint8_t> bytes(data, data + size);
    // The input is both a spot of the scene's list and, taken as a list, the scene's list itself
    // (naming whatever ids its bytes say).
    const std::vector<uint8_t> list{0, 0, 0xE9, 0x03, 0xEA, 0x03};
    const bool asList = size > 0 && (data[0] & 1);
    std::vector<lumen::fuzz::FuzzItem> items{{"SPT", 1001, bytes}, {"SPT", 1002, bytes}};
    items.push_back({"SP#", 1000, asList ? bytes : list});
    if (!environment.Open(items)) return 0;
    CSpotList spots;
    spots.Load(1000);
    for (CSpot* spot : spots.Spots()) {
        const RECT r = spot->Rect();
        for (POINT p : {POINT{r.left, r.top}, POINT{r.right - 1, r.bottom - 1},
                        POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, POINT{-5, 7}}) {
            const bool inside = p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
            if (spot->HitTest(p) && !inside) __builtin_trap();
        }
    }
    spots.RemoveAll();
    return 0;
}

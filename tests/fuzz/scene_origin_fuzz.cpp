// 'PNT' items come from archives on disk: whatever their sizes and values, the scene's origin is
// the first item's two values, or the screen centred on the size the second item gives, or on
// 512 x 342 (an item too short for its two values counts as missing); and a scene's pictures and
// spots placed from any origin are drawn within the surface and taken away without a trace.
//
// The first input byte says which items there are and how long: bit 7 the origin item, bits 0-2
// its length; bit 6 the size item, bits 3-5 its length. Their bytes follow, then the places of
// two pictures (four 16-bit values).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/engine_api.h"
#include "engine/graphics/lum_static.h"
#include "engine/graphics/spot.h"
#include "engine/graphics/spot_list.h"
#include "tests/fuzz/image_fuzz_support.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

// A spot of 20 x 10 at the scene's (2, 3), with a mask of every other column.
std::vector<uint8_t> SpotItem() {
    std::vector<uint8_t> item = {2, 0, 3, 0, 22, 0, 13, 0};
    for (int row = 0; row < 11; ++row)
        item.insert(item.end(), {0xAA, 0xAA});
    return item;
}

int16_t Int16At(const std::vector<uint8_t>& bytes, size_t offset) {
    return int16_t(uint16_t(bytes[offset] | (bytes[offset + 1] << 8)));
}

// The input's next n bytes, zeros past its end.
std::vector<uint8_t> Take(const uint8_t*& data, size_t& size, size_t n) {
    std::vector<uint8_t> bytes(n, 0);
    const size_t have = n < size ? n : size;
    if (have) std::memcpy(bytes.data(), data, have);
    data += have;
    size -= have;
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& environment = lumen::fuzz::ImageFuzzEnvironment::Get();
    static const bool once = [&] {
        environment.Module().MakeSceneObjects(kWidth, kHeight);
        // A background of many values, so that a picture left behind shows.
        CDibG& background = environment.Engine().BackgroundSurface();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                background.SetPixelAt(x, y, uint8_t(x * 7 + y * 3));
        return true;
    }();
    (void)once;
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    ++data;
    --size;
    const std::vector<uint8_t> origin = Take(data, size, flags & 7);
    const std::vector<uint8_t> picture = Take(data, size, (flags >> 3) & 7);
    const std::vector<uint8_t> places = Take(data, size, 8);

    std::vector<lumen::fuzz::FuzzItem> items{{"SPR", 1003, lumen::fuzz::SmallImage()},
                                             {"SP#", 1000, {0, 0, 0xEC, 0x03}},
                                             {"SPT", 1004, SpotItem()}};
    // An item shorter than its two values, empty ones too, is a missing one.
    if (flags & 0x80) items.push_back({"PNT", 1000, origin});
    if (flags & 0x40) items.push_back({"PNT", 1001, picture});
    if (!environment.Open(items)) __builtin_trap();

    environment.Module().ReadOrigin(1);
    POINT expected;
    if ((flags & 0x80) && origin.size() >= 4) {
        expected = POINT{Int16At(origin, 0), Int16At(origin, 2)};
    } else {
        int width = 512, height = 342;
        if ((flags & 0x40) && picture.size() >= 4) {
            width = Int16At(picture, 0);
            height = Int16At(picture, 2);
        }
        expected = POINT{int16_t((kWidth - width) / 2), int16_t((kHeight - height) / 2)};
    }
    const POINT at = environment.Engine().SceneOrigin();
    if (at.x != expected.x || at.y != expected.y) __builtin_trap();

    // Pictures drawn at the scene's places and taken away leave the background as it was.
    CDibG& background = environment.Engine().BackgroundSurface();
    const size_t bytes = size_t(background.GetStride()) * size_t(kHeight);
    std::vector<uint8_t> before(background.GetBits(), background.GetBits() + bytes);
    const int16_t save = CLumStatic::kSaveBackground;
    const int16_t first = AddStaticAt(3, Int16At(places, 0), Int16At(places, 2), save);
    const int16_t second = AddStaticAt(3, Int16At(places, 4), Int16At(places, 6), save);
    DeleteStatic(second);
    DeleteStatic(first);
    if (std::memcmp(before.data(), background.GetBits(), bytes) != 0) __builtin_trap();

    // The scene's spot, placed from the origin, hit only inside itself; its outline is drawn
    // within the surface.
    CSpotList spots;
    spots.Load(1000);
    for (CSpot* spot : spots.Spots()) {
        const RECT r = spot->Rect();
        for (POINT p : {POINT{at.x + 4, at.y + 3}, POINT{at.x + 5, at.y + 3}, POINT{r.left, r.top},
                        POINT{r.right - 1, r.bottom - 1}}) {
            const bool inside = p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
            if (spot->HitTest(p) && !inside) __builtin_trap();
        }
        spot->DrawOutline(&background);
    }
    spots.RemoveAll();
    std::memcpy(background.GetBits(), before.data(), bytes);
    return 0;
}

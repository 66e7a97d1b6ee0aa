// Image items come from archives on disk: any bytes as an 'SPR' item must load into an image whose
// pixels lie inside its block, or be treated as missing; the same bytes as a scene's 'HT#' item
// must only set hotspots. The image is then drawn, hit-tested and stamped, all within bounds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/graphics/dib_g.h"
#include "engine/graphics/image_cache.h"
#include "engine/graphics/sprite.h"
#include "platform/afx/exceptions.h"
#include "tests/fuzz/image_fuzz_support.h"

namespace {

CDibG& Surface() {
    static CDibG* surface = [] {
        auto* s = new CDibG;
        s->Create(64, 48, nullptr);
        return s;
    }();
    return *surface;
}

void Exercise(CImageCache& cache) {
    CSprite* image = cache.Get(1000, 1);
    if (!image) return;
    if (!image->Bits() || image->Width() <= 0 || image->Height() <= 0 ||
        image->Stride() < image->Width() ||
        int64_t(image->Size()) < int64_t(image->Stride()) * image->Height())
        __builtin_trap();
    // Every pixel is read once, so a block shorter than its rows shows.
    unsigned sum = 0;
    for (int y = 0; y < image->Height(); ++y)
        for (int x = 0; x < image->Width(); ++x)
            sum += image->Bits()[y * image->Stride() + x];
    (void)sum;
    CDibG& surface = Surface();
    const RECT all{0, 0, 64, 48};
    surface.DrawImageClipped(image, POINT{20, 10}, all, TRUE);
    BYTE table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = BYTE(i ^ 0x55);
    surface.DrawImageRemapped(image, POINT{-3, 40}, RECT{0, 30, 64, 48}, table, FALSE);
    image->IsOpaqueAt(POINT{1, 1});
    image->IsOpaqueAt(POINT{-image->HotspotX(), -image->HotspotY()});
    if (CSprite* target = cache.Get(1001, 1)) target->Stamp(image, 2, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& environment = lumen::fuzz::ImageFuzzEnvironment::Get();
    std::vector<uint8_t> item(data, data + size);
    if (!environment.Open(
            {{"SPR", 1000, item}, {"SPR", 1001, lumen::fuzz::SmallImage()}, {"HT#", 1000, item}}))
        return 0;
    CImageCache cache;
    cache.Init(100);
    try {
        cache.LoadHotspots(1000);
        Exercise(cache);
    } catch (CMemoryException* e) {
        // A hotspot far away may ask the stamp for more than an image may have.
        e->Delete();
    }
    cache.Destroy();
    return 0;
}

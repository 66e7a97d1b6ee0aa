// Images: 'SPR' items in both forms and damaged ones, the image cache and its special ids, 'HT#'
// hotspots, purging and reloading, stamping, hit tests, remapping, the three image drawings, and
// the items the tools write (from indexed PNG pictures too).
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/core/loaded_item_list.h"
#include "engine/graphics/dib_g.h"
#include "engine/graphics/image_cache.h"
#include "engine/graphics/palette_item.h"
#include "engine/graphics/sprite.h"
#include "platform/afx/exceptions.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/png_writer.h"
#include "tests/engine/drawing_fixture.h"
#include "tools/archive/manifest.h"
#include "tools/archive/png_conversion.h"

namespace {

using lumen::test::DrawingTest;
using lumen::test::Picture;
using lumen::test::SpriteItem;
using lumen::tools::ArchiveWriter;
using lumen::tools::HotspotRecord;
using lumen::tools::IndexedPicture;
using lumen::tools::SpriteForm;

// Gives each pixel a distinct non-zero index while 1 + x + 16 y stays below 256, so that no pixel
// reads as transparent index 0; for example (2, 1) gives 19.
uint8_t Value(int x, int y) {
    return uint8_t(1 + x + 16 * y);
}

// Little-endian fields and bytes of a hand-made item.
std::vector<uint8_t> Fields(std::initializer_list<int64_t> values, size_t extraBytes = 0) {
    std::vector<uint8_t> item;
    for (int64_t v : values)
        for (int i = 0; i < 4; ++i)
            item.push_back(uint8_t(uint64_t(v) >> (8 * i)));
    // Each value becomes four little-endian bytes, so -4 is FC FF FF FF. The extra bytes are
    // filled with 9 to stand for pixels or stream data after the header.
    item.resize(item.size() + extraBytes, 9);
    return item;
}

// An image cache of 100 buckets over the test's archives, cleared before the module goes.
struct CacheTest : DrawingTest {
    CacheTest() {
        // Emptied first so that images loaded by an earlier test are not on the list when this
        // test checks its head or its entries.
        TheLoadedItemList().RemoveAll();
        cache.Init(100);
    }
    ~CacheTest() {
        cache.Destroy();
        TheLoadedItemList().RemoveAll();
    }
    CImageCache cache;
};

// Only the first Width() bytes of each row are compared, because the image is read with its stride
// and the picture with its width. Row padding is never checked here. The ASSERTs return from this
// helper only, not from the calling test.
void ExpectPixels(CSprite* image, const IndexedPicture& p, const std::string& what) {
    ASSERT_NE(image, nullptr) << what;
    ASSERT_EQ(image->Width(), p.width) << what;
    ASSERT_EQ(image->Height(), p.height) << what;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            ASSERT_EQ(image->Bits()[y * image->Stride() + x], p.pixels[size_t(y * p.width + x)])
                << what << " at " << x << "," << y;
}

// Both forms round the stride up to a multiple of 4: width 5 gives 8, 13 gives 16, and 40 stays
// 40.
TEST(Images, BothItemFormsLoadWithTheirStrideAndPixels) {
    struct Case {
        int width, height;
        SpriteForm form;
        int stride;
    } cases[] = {
        {5, 3, SpriteForm::Plain, 8},
        {40, 6, SpriteForm::Compressed, 40},
        {13, 2, SpriteForm::Compressed, 16},
    };
    CacheTest t;
    ArchiveWriter writer;
    for (size_t i = 0; i < std::size(cases); ++i)
        writer.Add("SPR", uint16_t(10 + i),
                   SpriteItem(Picture(cases[i].width, cases[i].height, Value), cases[i].form));
    t.OpenArchive(0, writer);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Passing 1 asks for the pixels to be loaded. With 0 the cache still returns the object,
        // without pixels, as the damaged-item test shows.
        CSprite* image = t.cache.Get(int32_t(10 + i), 1);
        ExpectPixels(image, Picture(c.width, c.height, Value), std::to_string(c.width));
        EXPECT_EQ(image->Stride(), c.stride);
        // Size covers the padding too; the 5 x 3 case gives 8 * 3 = 24.
        EXPECT_EQ(image->Size(), c.stride * c.height);
        EXPECT_TRUE(image->IsTransparent());
        EXPECT_TRUE(image->IsLoaded());
        EXPECT_TRUE(image->IsPurgeable());
        // The last byte of the first row is padding, which reads 0, when stride exceeds width. In
        // the 40-wide case it is the pixel Value(39, 0) = 40.
        EXPECT_EQ(image->Bits()[c.stride - 1], c.stride == c.width ? Value(c.width - 1, 0) : 0);
    }
}

TEST(Images, DamagedItemsAreTreatedAsMissingAndTheObjectStays) {
    const std::vector<uint8_t> good = SpriteItem(Picture(8, 4, Value), SpriteForm::Compressed);
    std::vector<uint8_t> badStream = good;
    // Changes two bytes inside the compressed stream. The header is unchanged, so only inflating
    // the stream can notice the damage.
    badStream[20] ^= 0xFF;
    badStream[21] ^= 0x5A;
    std::vector<uint8_t> cutStream = good;  // the stream and its length cut short
    cutStream.resize(cutStream.size() - 6);
    // Byte 8 is the low byte of the compressed-length field. Lowering it by 6 keeps the header
    // consistent with the shorter item, so the failure comes from the stream itself.
    cutStream[8] = uint8_t(cutStream[8] - 6);
    std::vector<uint8_t> overstated = good;  // twice the rows the stream holds
    // The height goes from 4 to 8 and the stated size from 32 to 64 (8 rows of stride 8). The
    // stream still inflates to only 32 bytes.
    overstated[4] = 8;
    overstated[12] = 64;
    struct Case {
        const char* name;
        std::vector<uint8_t> item;
    } cases[] = {
        {"shorter than its header", Fields({4, 4}, 2)},
        {"size smaller than stride x height", Fields({5, 4, 24}, 24)},
        {"rows past the item's end", Fields({4, 4, 16}, 10)},
        {"no width", Fields({0, 4, 0})},
        {"negative height", Fields({4, -4, 16}, 16)},
        {"sides past 32767", Fields({40000, 1, 40000}, 40000)},
        {"the smallest width", Fields({INT32_MIN, 1, 4, 4}, 4)},
        {"compressed size past the item", Fields({-4, 4, 100, 16}, 20)},
        {"more than a stream could inflate to", Fields({-4000, 4000, 8, 16000000}, 8)},
        {"a damaged stream", badStream},
        {"a stream cut short", cutStream},
        {"a stream shorter than its rows", overstated},
    };
    CacheTest t;
    ArchiveWriter writer;
    for (size_t i = 0; i < std::size(cases); ++i)
        writer.Add("SPR", uint16_t(20 + i), cases[i].item);
    // An intact item after the damaged ones shows that the archive itself still reads.
    writer.Add("SPR", 99, good);
    t.OpenArchive(0, writer);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(t.cache.Get(int32_t(20 + i), 1), nullptr) << cases[i].name;
        // Asking without loading still gives an object, so callers keep a pointer even for an item
        // that cannot load.
        CSprite* kept = t.cache.Get(int32_t(20 + i), 0);
        ASSERT_NE(kept, nullptr) << cases[i].name;
        EXPECT_EQ(kept->Bits(), nullptr) << cases[i].name;
    }
    EXPECT_NE(t.cache.Get(99, 1), nullptr);
    EXPECT_EQ(t.cache.Get(98, 1), nullptr);  // not in the archive at all
}

TEST(Images, ItemTwoIsNeverAnImageAndItemOneIsImageOneOfArchiveZero) {
    CacheTest t;
    ArchiveWriter writer;
    writer.Add("SPR", 1, SpriteItem(Picture(4, 4, Value)));
    t.OpenArchive(0, writer);
    EXPECT_EQ(t.cache.Get(3002, 1), nullptr);  // archive 3 is not even open
    EXPECT_EQ(t.cache.Get(2, 0), nullptr);
    CSprite* one = t.cache.Get(1, 1);
    ASSERT_NE(one, nullptr);
    // The ids 3001 and 7001 resolve to the same object as id 1, even though archive 3 is closed
    // and archive 7 was never opened.
    EXPECT_EQ(t.cache.Get(3001, 1), one);
    EXPECT_EQ(t.cache.Get(7001, 0), one);
    EXPECT_EQ(one->ResourceId(), 1);
}

TEST(Images, HotspotsComeFromTheScenesItemWithoutLoadingPixels) {
    CacheTest t;
    t.Module().SetCurrentScene(2);
    ArchiveWriter scene;
    scene.Add("SPR", 2010, SpriteItem(Picture(4, 4, Value)));
    std::vector<uint8_t> hotspots =
        lumen::tools::MakeHotspotItem({HotspotRecord{10, 3, -2}, HotspotRecord{1011, 7, 8},
                                       HotspotRecord{-12, 1, 1}, HotspotRecord{2, 5, 5}});
    hotspots.insert(hotspots.end(), {0x0A, 0x00, 0x63});  // half a record: left out
    scene.Add("HT#", 2000, hotspots);
    t.OpenArchive(2, scene);
    ArchiveWriter other;
    other.Add("SPR", 1011, SpriteItem(Picture(2, 2, Value)));
    t.OpenArchive(1, other);

    // Applies the hotspots of the 'HT#' item 2000, the one belonging to the current scene 2.
    t.cache.LoadHotspots(2000);
    CSprite* local = t.cache.Get(2010, 0);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->HotspotX(), 3);
    EXPECT_EQ(local->HotspotY(), -2);
    // The hotspot is set on an object whose pixels were never read.
    EXPECT_EQ(local->Bits(), nullptr);
    EXPECT_FALSE(local->IsLoaded());
    EXPECT_EQ(t.cache.Get(1011, 0)->HotspotX(), 7);
    // Loading the pixels later keeps the hotspot.
    ASSERT_EQ(t.cache.Get(2010, 1), local);
    EXPECT_EQ(local->HotspotX(), 3);
    // A scene without the item keeps hotspots at (0, 0).
    t.cache.LoadHotspots(1000);
    EXPECT_EQ(t.cache.Get(1020, 0)->HotspotX(), 0);
}

// The loaded-item list is ordered by last use, and purging frees from its head.
TEST(Images, PurgedPixelsComeBackFromTheArchiveOnTheirNextUse) {
    CacheTest t;
    ArchiveWriter writer;
    for (uint16_t id = 30; id < 34; ++id)
        writer.Add("SPR", id,
                   SpriteItem(Picture(6, 6, [id](int x, int y) { return uint8_t(id + x + y); })));
    t.OpenArchive(0, writer);
    CSprite* images[4];
    for (int i = 0; i < 4; ++i)
        images[i] = t.cache.Get(30 + i, 1);
    t.cache.Get(30, 1);  // used again: now the most recent
    // Image 31 is now the least recently used, because 30 was asked for again after 31 to 33.
    EXPECT_EQ(TheLoadedItemList().Head(), images[1]);
    // Frees one image, the one at the head, so image 30 keeps its pixels.
    TheLoadedItemList().Purge(1);
    EXPECT_EQ(images[1]->Bits(), nullptr);
    EXPECT_FALSE(images[1]->IsLoaded());
    EXPECT_NE(images[0]->Bits(), nullptr);
    // The hit test needs pixels, so it reloads them. With no hotspot, (2, 3) holds 31 + 2 + 3 =
    // 36, which is non-zero.
    EXPECT_TRUE(images[1]->IsOpaqueAt(POINT{2, 3}));  // loads again
    ExpectPixels(images[1], Picture(6, 6, [](int x, int y) { return uint8_t(31 + x + y); }),
                 "reloaded");
    // With memory too short even after purging, the load throws the memory exception.
    CSprite* big = nullptr;
    ArchiveWriter more;
    more.Add("SPR", 40, SpriteItem(Picture(400, 400, Value)));
    t.OpenArchive(0, more);
    // Leaves room for 1000 more bytes, while the 400 x 400 image needs 160000 bytes.
    lumen::platform::SetGlobalMemoryLimit(lumen::platform::GlobalMemoryInUse() + 1000);
    bool thrown = false;
    try {
        // The memory exception arrives as a pointer, and the handler must Delete it.
        big = t.cache.Get(40, 1);
    } catch (CMemoryException* e) {
        e->Delete();
        thrown = true;
    }
    lumen::platform::SetGlobalMemoryLimit(0);
    EXPECT_TRUE(thrown);
    EXPECT_EQ(big, nullptr);
}

TEST(Images, StampingGrowsTheImageAroundTheSourceAndKeepsTheOldPixels) {
    CacheTest t;
    ArchiveWriter writer;
    writer.Add("SPR", 50, SpriteItem(Picture(20, 20, [](int, int) { return uint8_t(7); })));
    writer.Add("SPR", 51, SpriteItem(Picture(10, 10, [](int x, int) {
                   return uint8_t(x < 5 ? 0 : 9);  // its left half transparent
               })));
    t.OpenArchive(0, writer);
    CSprite* target = t.cache.Get(50, 1);
    CSprite* source = t.cache.Get(51, 1);
    ASSERT_TRUE(target && source);

    // With no hotspot, the source covers -5..4 on each axis. The image now spans -5..19, which is
    // 25 pixels wide with a stride of 28, and the old pixels move to (5, 5).
    ASSERT_TRUE(target->Stamp(source, -5, -5));
    EXPECT_EQ(target->Width(), 25);
    EXPECT_EQ(target->Height(), 25);
    EXPECT_EQ(target->Stride(), 28);
    EXPECT_FALSE(target->IsPurgeable());  // its pixels exist nowhere else now
    auto at = [&](int x, int y) { return target->Bits()[y * target->Stride() + x]; };
    EXPECT_EQ(at(2, 2), 0);    // the source's transparent half over nothing
    EXPECT_EQ(at(7, 2), 9);    // the source
    EXPECT_EQ(at(7, 7), 9);    // the source over the old pixels
    EXPECT_EQ(at(2, 7), 0);    // left of the old pixels
    EXPECT_EQ(at(10, 5), 7);   // the old pixels at (5, 5), past the source
    EXPECT_EQ(at(24, 24), 7);  // their far corner

    // Inside the image: no growth; the source's hotspot goes to the point.
    source->SetHotspot(5, 5);
    source->SetTransparent(false);
    ASSERT_TRUE(target->Stamp(source, 20, 20));
    EXPECT_EQ(target->Width(), 25);
    EXPECT_EQ(at(15, 15), 0);  // opaque now: index 0 is copied too
    EXPECT_EQ(at(24, 15), 9);
    // Into the padding of the rows: the image widens to its stride.
    ASSERT_TRUE(target->Stamp(source, 23, 5));
    EXPECT_EQ(target->Width(), 28);
    EXPECT_EQ(target->Height(), 25);
    EXPECT_EQ(at(27, 9), 9);

    // An image without pixels becomes one covering (0, 0) and the source.
    CSprite blank(4000);
    source->SetHotspot(0, 0);
    // The source covers 6..15 by 3..12. Counting from (0, 0), that makes 16 x 13; the uncovered
    // part reads 0.
    ASSERT_TRUE(blank.Stamp(source, 6, 3));
    EXPECT_EQ(blank.Width(), 16);
    EXPECT_EQ(blank.Height(), 13);
    EXPECT_EQ(blank.Bits()[12 * blank.Stride() + 15], 9);
    EXPECT_EQ(blank.Bits()[0], 0);
    // A source that cannot load stamps nothing.
    CSprite nothing(4001);
    EXPECT_FALSE(blank.Stamp(&nothing, 0, 0));
}

TEST(Images, HitTestsFollowTheHotspotAndOnlyNonZeroPixelsAreOpaque) {
    CacheTest t;
    ArchiveWriter writer;
    writer.Add("SPR", 60,
               SpriteItem(Picture(6, 4, [](int x, int) { return uint8_t(x == 0 ? 0 : 5); })));
    t.OpenArchive(0, writer);
    CSprite* image = t.cache.Get(60, 1);
    // Points are now taken relative to (3, 2): point (x, y) reads pixel (x + 3, y + 2).
    image->SetHotspot(3, 2);
    struct Case {
        POINT point;
        bool contains, opaque;
    } cases[] = {
        {{0, 0}, true, true},                           // the hotspot pixel
        {{-3, -2}, true, false},                        // the top-left pixel, index 0
        {{-2, -2}, true, true},  {{2, 1}, true, true},  // the bottom-right pixel
        {{3, 1}, false, false},  {{-4, 0}, false, false}, {{0, 2}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(image->ContainsPoint(c.point), c.contains) << c.point.x << "," << c.point.y;
        EXPECT_EQ(image->IsOpaqueAt(c.point), c.opaque) << c.point.x << "," << c.point.y;
    }
    // Moving the left and top edges by one turns true into false, so these rects sit exactly at
    // the image's bottom-right corner.
    EXPECT_TRUE(image->IntersectsRect(RECT{8, 5, 12, 9}));
    EXPECT_FALSE(image->IntersectsRect(RECT{9, 6, 12, 9}));
}

// Pictures are remapped one after another, between the same palettes or others, whose colours
// may change in between: each follows the colours in force.
TEST(Images, RemappingTakesEachPixelToTheNearestColourOfTheOtherPalette) {
    CacheTest t;
    std::vector<lumen::tools::Rgb> from = lumen::test::TestColours(), to = from, other = from;
    // Index 100 is green in the source palette. The target moves that green to 150, slightly off,
    // and turns its own 100 red.
    from[100] = {10, 200, 30};
    to[150] = {12, 198, 30};
    to[100] = {200, 10, 30};
    // This palette's 100 is the same red as the target's 100.
    other[100] = {200, 10, 30};
    ArchiveWriter writer;
    writer.Add("PAL", 1, lumen::test::PaletteItem(from));
    writer.Add("PAL", 2, lumen::test::PaletteItem(other));
    writer.Add("PAL", 3, lumen::test::PaletteItem(to));
    for (int16_t id : {70, 71, 72, 73})
        writer.Add("SPR", id,
                   SpriteItem(Picture(4, 2, [](int x, int) { return uint8_t(x < 2 ? 100 : 0); })));
    t.OpenArchive(0, writer);
    // a is the source palette 1, c the other palette 2, and b the target palette 3.
    CPaletteItem a(1), c(2), b(3);
    ASSERT_TRUE(a.Load() && b.Load() && c.Load());
    CSprite* image = t.cache.Get(70, 1);
    image->RemapBits(&a, &b);
    // The exact green no longer exists in b, so the nearest colour wins: 150, two steps off in red
    // and green.
    EXPECT_EQ(image->Bits()[0], 150);
    EXPECT_EQ(image->Bits()[4 + 1], 150);
    EXPECT_EQ(image->Bits()[3], 0);  // entry 0 is black in both
    CSprite* fromOther = t.cache.Get(72, 1);
    fromOther->RemapBits(&c, &b);
    // Red maps to red, so 100 stays 100.
    EXPECT_EQ(fromOther->Bits()[0], 100);
    CSprite* again = t.cache.Get(71, 1);
    // Remapping between a and b again, after the c to b remap, gives the same result as the first
    // time.
    again->RemapBits(&a, &b);
    EXPECT_EQ(again->Bits()[0], 150);
    PALETTEENTRY exact = {10, 200, 30, 0};
    // Writes the exact green into entry 151 through b's palette handle, after b was loaded.
    ASSERT_EQ(SetPaletteEntries(b.GetPalId()->Handle(), 151, 1, &exact), 1u);
    CSprite* afterChange = t.cache.Get(73, 1);
    afterChange->RemapBits(&a, &b);
    // The exact match at 151 now wins over 150. This shows that remapping reads b's current
    // entries rather than those it had when it loaded.
    EXPECT_EQ(afterChange->Bits()[0], 151);
}

TEST(Images, TheCacheFreesReloadableImagesAndOthersOnlyWhenForced) {
    CacheTest t;
    ArchiveWriter writer;
    writer.Add("SPR", 2005, SpriteItem(Picture(4, 4, Value)));
    writer.Add("SPR", 2006, SpriteItem(Picture(4, 4, Value)));
    t.OpenArchive(2, writer);
    CSprite* loaded = t.cache.Get(2005, 1);
    CSprite* grown = t.cache.Get(2006, 1);
    // Stamping makes 2006 not purgeable, and removal without force leaves such images in place.
    ASSERT_TRUE(grown->Stamp(loaded, 10, 10));  // no longer reloadable
    // Deletes only the reloadable images in 2000..2999, which here is 2005 alone.
    t.cache.RemoveRange(2000, 2999);
    EXPECT_FALSE(TheLoadedItemList().Find(loaded).has_value());  // deleted, so off the list
    EXPECT_EQ(t.cache.Get(2006, 0), grown);                      // kept
    EXPECT_TRUE(TheLoadedItemList().Find(grown).has_value());
    t.cache.SetForce(true);
    // With force set, 2006 is deleted too. Force is cleared afterwards so later removals behave
    // normally.
    t.cache.RemoveRange(2000, 2999);
    t.cache.SetForce(false);
    EXPECT_FALSE(TheLoadedItemList().Find(grown).has_value());  // deleted, so off the list
    CSprite* fresh = t.cache.Get(2006, 1);
    // A fresh object comes from the archive, 4 wide as written, not the stamped size.
    EXPECT_EQ(fresh->Width(), 4);
}

// Drawing images onto a surface.
struct ImageDrawing : CacheTest {
    ImageDrawing() {
        ArchiveWriter writer;
        // 4 x 3: its first column index 0, the others x + 10 y + 1.
        writer.Add("SPR", 80, SpriteItem(Picture(4, 3, [](int x, int y) {
                       return uint8_t(x == 0 ? 0 : x + 10 * y + 1);
                   })));
        // Every drawing test starts with this 4 x 3 image loaded and a 12 x 10 surface filled with
        // 200, so any pixel left untouched reads 200.
        OpenArchive(0, writer);
        image = cache.Get(80, 1);
        surface.Create(12, 10, nullptr);
        surface.FillIndex(200);
    }
    int At(int x, int y) { return surface.GetPixelAt(x, y); }
    CSprite* image = nullptr;
    CDibG surface;
};

TEST(Images, DrawingPlacesTheImageAtThePointOrItsHotspotAndSkipsIndexZero) {
    ImageDrawing t;
    t.image->SetHotspot(2, 1);
    // With TRUE the hotspot (2, 1) sits at the point: (4, 3) gets image pixel (1, 0) = 2, and (6,
    // 5) gets (3, 2) = 24.
    t.surface.DrawImage(t.image, POINT{5, 4}, TRUE);  // top-left at (3, 3)
    EXPECT_EQ(t.At(3, 3), 200);                       // index 0: transparent
    EXPECT_EQ(t.At(4, 3), 2);
    EXPECT_EQ(t.At(6, 5), 24);
    EXPECT_EQ(t.At(7, 5), 200);
    // With FALSE the point is the top-left corner: (1, 0) gets image pixel (1, 0) = 2, where the
    // hotspot would have given 14.
    t.surface.DrawImage(t.image, POINT{0, 0}, FALSE);
    EXPECT_EQ(t.At(1, 0), 2);
    t.image->SetTransparent(false);
    t.surface.DrawImage(t.image, POINT{8, 7}, FALSE);
    EXPECT_EQ(t.At(8, 7), 0);  // opaque: index 0 drawn
}

TEST(Images, ClippedDrawingsDrawOnlyTheIntersection) {
    struct Case {
        RECT clip;
        int drawn;  // pixels changed
    } cases[] = {
        {{0, 0, 12, 10}, 9},  // the whole image: 3 transparent pixels
        {{5, 0, 7, 10}, 6},   // two columns
        {{0, 5, 12, 10}, 3},  // the last row
        {{8, 0, 12, 10}, 0},  // misses
        {{4, 4, 4, 9}, 0},    // empty
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case, so that changes from one case are not counted in the
        // next.
        ImageDrawing t;
        t.surface.DrawImageClipped(t.image, POINT{4, 3}, c.clip, FALSE);
        int changed = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x)
                changed += t.At(x, y) != 200;
        EXPECT_EQ(changed, c.drawn) << c.clip.left << "," << c.clip.top;
    }
    // Past the surface's edge, nothing is written outside it.
    ImageDrawing t;
    // The image would cover 10..13 by 8..10, but only columns 10 and 11 and rows 8 and 9 exist on
    // the surface. Pixel (11, 9) gets image pixel (1, 1) = 1 + 10 + 1 = 12.
    t.surface.DrawImageClipped(t.image, POINT{10, 8}, RECT{0, 0, 100, 100}, FALSE);
    EXPECT_EQ(t.At(11, 9), 12);
}

TEST(Images, RemappedDrawingWritesTheTablesIndexAndOpaqueImagesRemapZeroToo) {
    ImageDrawing t;
    BYTE table[256];
    // Each index i maps to 255 - i, so every remapped pixel is easy to tell apart.
    for (int i = 0; i < 256; ++i)
        table[i] = BYTE(255 - i);
    t.surface.DrawImageRemapped(t.image, POINT{0, 0}, RECT{0, 0, 12, 10}, table, FALSE);
    // Index 0 is transparent, so it is skipped and not remapped. Index 2 at (1, 0) becomes 253.
    EXPECT_EQ(t.At(0, 0), 200);
    EXPECT_EQ(t.At(1, 0), 253);
    t.image->SetTransparent(false);
    t.surface.DrawImageRemapped(t.image, POINT{0, 5}, RECT{0, 0, 12, 10}, table, FALSE);
    // Once the image is opaque, index 0 goes through the table too and becomes 255.
    EXPECT_EQ(t.At(0, 5), 255);
}

TEST(Images, AnImageThatCannotLoadBeepsOnceAndDrawsNothing) {
    ImageDrawing t;
    // Item 88 is not in the archive, so this object has no pixels.
    CSprite* missing = t.cache.Get(88, 0);
    ASSERT_NE(missing, nullptr);
    const int beeps = t.Windowing().Backend().Beeps();
    t.surface.DrawImage(missing, POINT{0, 0}, FALSE);
    EXPECT_EQ(t.Windowing().Backend().Beeps(), beeps + 1);
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(t.At(x, 0), 200);
}

// An indexed PNG of the picture written as the screenshots are: a palette screen of its size.
void WriteIndexedPng(const std::string& path, const IndexedPicture& p, int bits = 8) {
    lumen::backend::Screen screen;
    screen.Reset(p.width, p.height, bits);
    std::vector<lumen::backend::PaletteColor> colours;
    for (int i = 0; i < 256; ++i) {
        const auto c = lumen::test::TestColour(i);
        colours.push_back({c.red, c.green, c.blue, 0});
    }
    screen.SetPaletteEntries(0, 256, colours.data());
    if (bits == 8) std::memcpy(screen.Indices(), p.pixels.data(), p.pixels.size());
    std::string error;
    ASSERT_TRUE(lumen::backend::WriteScreenPng(screen, path, &error)) << error;
}

TEST(Images, IndexedPngPicturesBecomeImageItemsAndPalettesInTheArchiveBuilder) {
    CacheTest t;
    const auto& home = t.Windowing().Home();
    const IndexedPicture picture = Picture(9, 5, Value);
    WriteIndexedPng(home.File("pic.png"), picture);
    WriteIndexedPng(home.File("rgb.png"), picture, 32);
    {
        std::ofstream manifest(home.File("art.manifest"));
        // The same PNG feeds both an image item and the palette item 0, which is taken from the
        // PNG's colours.
        manifest << "SPR 90 0 pic.png\nPAL 0 0 pic.png\n";
    }
    std::vector<std::string> errors;
    ASSERT_TRUE(lumen::tools::BuildArchiveFromManifest(home.File("art.manifest"),
                                                       home.File("Critter0.res"), &errors))
        << (errors.empty() ? "" : errors[0]);
    // Opens the built archive as archive 0 through its Windows-form path.
    ASSERT_TRUE(t.Module().GetResourceFile(0)->Open(
        lumen::platform::HostToWindowsPath(home.File("Critter0.res")).c_str()));
    ExpectPixels(t.cache.Get(90, 1), picture, "from the PNG");
    CPaletteItem palette(0);
    ASSERT_TRUE(palette.Load());
    PALETTEENTRY e{};
    palette.GetEntries(77, 1, &e);
    // Entry 77's green matches the colour written into the PNG's palette.
    EXPECT_EQ(e.peGreen, lumen::test::TestColour(77).green);

    std::string why;
    // The 32-bit PNG is refused, and the reason mentions "indexed".
    EXPECT_FALSE(lumen::tools::SpriteItemFromPng(home.File("rgb.png"), &why));
    EXPECT_NE(why.find("indexed"), std::string::npos) << why;
    EXPECT_FALSE(lumen::tools::SpriteItemFromPng(home.File("missing.png"), &why));
    {
        std::ofstream manifest(home.File("bad.manifest"));
        manifest << "SPR 91 0 rgb.png\n";
    }
    errors.clear();
    EXPECT_FALSE(lumen::tools::BuildArchiveFromManifest(home.File("bad.manifest"),
                                                        home.File("bad.res"), &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("bad.manifest:1:"), std::string::npos) << errors[0];
}

TEST(Images, TheWritersRefuseWhatTheReaderWouldNotTake) {
    std::string why;
    // A palette of 257 colours is refused.
    EXPECT_FALSE(lumen::tools::MakePaletteItem(lumen::test::TestColours(257), &why));
    IndexedPicture wrong = Picture(4, 4, Value);
    // One pixel short of 4 * 4.
    wrong.pixels.pop_back();
    EXPECT_FALSE(lumen::tools::MakeSpriteItem(wrong, SpriteForm::Plain, &why));
    EXPECT_FALSE(lumen::tools::MakeSpriteItem(Picture(0, 4, Value), SpriteForm::Compressed, &why));
    // Each record is three 16-bit little-endian fields, 6 bytes in all: id -2 gives FE FF, 300
    // gives 2C 01, and -1 gives FF FF. This is why the 3 extra bytes in the hotspot test make half
    // a record.
    EXPECT_EQ(lumen::tools::MakeHotspotItem({HotspotRecord{-2, 300, -1}}),
              (std::vector<uint8_t>{0xFE, 0xFF, 0x2C, 0x01, 0xFF, 0xFF}));
}

}  // namespace

/*
 * Turns palettes, indexed pictures and hotspot lists into item bytes. Pictures are checked, copied
 * into 4-byte-aligned rows by PaddedRows, and then either stored as they are or packed with zlib.
 * The sign of the width field tells the two sprite forms apart. Put16 and Put32 write
 * little-endian and keep only the low 16 or 32 bits.
 */
#include "tools/archive/image_items.h"

#include <zlib.h>

#include <cstring>

namespace lumen::tools {

namespace {

constexpr int kMaxSide = 32767;

void Put16(std::vector<uint8_t>& out, int value) {
    const auto v = static_cast<uint16_t>(value);
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, int64_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

int StrideOf(int width) {
    // Rounds one byte per pixel up to a multiple of 4: width 5 gives (40 + 31) / 32 × 4 = 8, and
    // width 8 also gives 8.
    return ((width * 8 + 31) / 32) * 4;
}

}  // namespace

std::optional<std::vector<uint8_t>> MakePaletteItem(const std::vector<Rgb>& colours,
                                                    std::string* error) {
    if (colours.size() > 256) {
        if (error) *error = "a palette holds at most 256 colours";
        return std::nullopt;
    }
    std::vector<uint8_t> item;
    item.reserve(2 + 3 * colours.size());
    Put16(item, static_cast<int>(colours.size()));
    for (const Rgb& c : colours) {
        item.push_back(c.red);
        item.push_back(c.green);
        item.push_back(c.blue);
    }
    return item;
}

std::vector<uint8_t> PaddedRows(const IndexedPicture& picture) {
    const int stride = StrideOf(picture.width);
    // The rows start zeroed, so the padding past each row's width stays zero. Row y is copied from
    // y × width to y × stride.
    std::vector<uint8_t> rows(size_t(stride) * size_t(picture.height), 0);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(rows.data() + size_t(y) * size_t(stride),
                    picture.pixels.data() + size_t(y) * size_t(picture.width),
                    size_t(picture.width));
    return rows;
}

std::optional<std::vector<uint8_t>> MakeSpriteItem(const IndexedPicture& picture, SpriteForm form,
                                                   std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::vector<uint8_t>> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (picture.width < 1 || picture.width > kMaxSide || picture.height < 1 ||
        picture.height > kMaxSide)
        return fail("a picture's sides are 1 to 32767 pixels");
    // This is checked before PaddedRows, whose memcpy reads width × height bytes from the pixels.
    if (picture.pixels.size() != size_t(picture.width) * size_t(picture.height))
        return fail("the pixels are not width x height bytes");
    const std::vector<uint8_t> rows = PaddedRows(picture);
    std::vector<uint8_t> item;
    if (form == SpriteForm::Plain) {
        item.reserve(12 + rows.size());
        Put32(item, picture.width);
        Put32(item, picture.height);
        Put32(item, int64_t(rows.size()));
        item.insert(item.end(), rows.begin(), rows.end());
        return item;
    }
    // compressBound leaves room for the worst case. compress2 then lowers packedBytes to the
    // stream's real length, and only that many bytes are copied.
    uLongf packedBytes = compressBound(uLong(rows.size()));
    std::vector<uint8_t> packed(packedBytes);
    if (compress2(packed.data(), &packedBytes, rows.data(), uLong(rows.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return fail("zlib could not compress the rows");
    item.reserve(16 + packedBytes);
    // A negated width marks the compressed form. The fourth field is the padded rows' total size
    // before packing.
    Put32(item, -int64_t(picture.width));
    Put32(item, picture.height);
    Put32(item, int64_t(packedBytes));
    Put32(item, int64_t(rows.size()));
    item.insert(item.end(), packed.begin(), packed.begin() + long(packedBytes));
    return item;
}

std::vector<uint8_t> MakeHotspotItem(const std::vector<HotspotRecord>& records) {
    std::vector<uint8_t> item;
    item.reserve(6 * records.size());
    // No count is written: the item is 6 bytes per record, and an empty list gives an empty item.
    for (const HotspotRecord& r : records) {
        Put16(item, r.imageId);
        Put16(item, r.x);
        Put16(item, r.y);
    }
    return item;
}

}  // namespace lumen::tools

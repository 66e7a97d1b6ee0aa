// Writing the image items of an archive, laid out as the engine reads them (little-endian):
//   'PAL': a signed 16-bit count (0-256), then count red, green, blue triples;
//   'SPR': plain (width, height, size, then the rows) or compressed (-width, height, compressed
//          size, size, then a zlib stream of the rows); rows top-down, each padded to a multiple
//          of 4 bytes;
//   'HT#': 6-byte records of image id, hotspot x, hotspot y (signed 16-bit each).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumen::tools {

struct Rgb {
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

// A picture of palette indexes, rows top-down without padding (width x height bytes).
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    std::vector<Rgb> palette;  // when the picture brings its colours (at most 256)
};

enum class SpriteForm { Plain, Compressed };

struct HotspotRecord {
    int16_t imageId = 0;
    int16_t x = 0;
    int16_t y = 0;
};

// Nothing, with the reason in *error, for more than 256 colours.
std::optional<std::vector<uint8_t>> MakePaletteItem(const std::vector<Rgb>& colours,
                                                    std::string* error = nullptr);

// Nothing, with the reason in *error, for sides outside 1..32767 or pixels that do not match
// width x height.
std::optional<std::vector<uint8_t>> MakeSpriteItem(const IndexedPicture& picture, SpriteForm form,
                                                   std::string* error = nullptr);

std::vector<uint8_t> MakeHotspotItem(const std::vector<HotspotRecord>& records);

// The rows of a picture padded to the engine's stride (the width rounded up to 4).
std::vector<uint8_t> PaddedRows(const IndexedPicture& picture);

}  // namespace lumen::tools

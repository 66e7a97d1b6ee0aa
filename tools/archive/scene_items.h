// Writing the scene items of an archive, laid out as the engine reads them (little-endian):
//   'PNT': two signed 16-bit values (the scene origin, or the scene picture's width and height);
//   'SPT': left, top, right, bottom (signed 16-bit), then an optional one-bit mask, rows from the
//          top, each (width + 7) / 8 bytes rounded up to an even count, leftmost pixel in the
//          byte's high bit, of (right - left + 1) x (bottom - top + 1) pixels;
//   'SP#': an unused 16-bit value, then the unsigned 16-bit ids of the scene's spots;
//   'AN_': a signed 16-bit record count, 6 unused bytes, then 14-byte records whose image id
//          (offset 0) and sound id (offset 10) are signed 16-bit, 0 for none;
//   'CUR': a colour pointer: the signed 16-bit id of its 'SPR' picture, then its hot spot x, y.
//   'OAN': a show table: row count, loop start row, loop end row, loop repeat, then 14-byte rows
//          of image id, x, y, picture slot, show flag, sound id and wait code, all signed 16-bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumen::tools {

std::vector<uint8_t> MakePointItem(int16_t a, int16_t b);

// mask: one flag per pixel of the spot's (right - left + 1) x (bottom - top + 1) area, rows from
// the top; empty for a spot without a mask.
std::vector<uint8_t> MakeSpotItem(int16_t left, int16_t top, int16_t right, int16_t bottom,
                                  const std::vector<bool>& mask = {});

std::vector<uint8_t> MakeSpotListItem(const std::vector<uint16_t>& spotIds);

struct PreloadRecord {
    int16_t imageId = 0;
    int16_t soundId = 0;
};
std::vector<uint8_t> MakePreloadItem(const std::vector<PreloadRecord>& records);

std::vector<uint8_t> MakeCursorItem(int16_t imageId, int16_t hotX, int16_t hotY);

struct ShowRow {
    int16_t image = -1, x = 0, y = 0, slot = 0, show = 0, sound = -1, wait = -1;
};
// The row count is the number of rows given.
std::vector<uint8_t> MakeShowItem(int16_t loopStart, int16_t loopEnd, int16_t repeat,
                                  const std::vector<ShowRow>& rows);

}  // namespace lumen::tools

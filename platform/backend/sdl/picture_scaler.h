// The screen's pixels made into the picture the window shows, in one pass over the screen: each
// screen pixel is converted once (through the colour table for a palette screen), enlarged by the
// largest whole number with the nearest pixel, and the step from there to the picture's size is
// smoothed as a renderer's linear filter would smooth it. A renderer that draws with the
// processor then only copies the result, which costs far less than filtering it there.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/backend/sdl/sdl_geometry.h"

namespace lumen::backend {

// One picture pixel along one axis: made of screen pixel `first`, blended with `second` by
// `weight` 256ths (0: `first` alone).
struct ScaleTap {
    int first = 0, second = 0;
    uint32_t weight = 0;
    bool operator==(const ScaleTap&) const = default;
};

// The taps of a `screen`-long axis shown `picture` long: enlarged `whole` times with the nearest
// pixel, then smoothed to `picture` with each picture pixel sampled at its centre, the edges
// clamped. A picture exactly `whole` times the screen blends nothing.
std::vector<ScaleTap> ScaleTaps(int screen, int picture, int whole);

class PictureScaler {
public:
    // Prepares for a `screen`-sized screen shown as a `picture`-sized picture.
    void Resize(PixelSize screen, PixelSize picture);
    PixelSize Picture() const { return m_picture; }

    // A palette screen (`pitch` bytes a row) through `table` (index -> 32-bit pixel of four 8-bit
    // channels, in any order) into `out`, the picture's rows `outPitch` bytes apart.
    void Scale(const uint8_t* indices, int pitch, const std::array<uint32_t, 256>& table,
               uint8_t* out, int outPitch);
    // A screen of 32-bit pixels (`pitch` pixels a row) already in the output's format.
    void Scale(const uint32_t* colors, int pitch, uint8_t* out, int outPitch);

private:
    // `row(y)` gives screen row y as 32-bit pixels.
    template <class Row>
    void Run(Row row, uint8_t* out, int outPitch);

    PixelSize m_screen, m_picture;
    std::vector<ScaleTap> m_rows;
    std::vector<uint32_t> m_columnFirst, m_columnSecond;  // the columns' taps
    // Each column's weight, once for each channel.
    std::vector<uint8_t> m_columnWeights;
    bool m_columnsBlend = false;  // whether any column blends two screen pixels
    // A palette row through the colour table.
    std::vector<uint32_t> m_converted;
    // A screen row's pixels as each column takes them.
    std::vector<uint32_t> m_firsts, m_seconds;
    // Screen rows widened to the picture's width; a blended picture row needs two neighbours.
    std::array<std::vector<uint32_t>, 2> m_lines;
};

}  // namespace lumen::backend

#include "platform/backend/sdl/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace lumen::backend {

namespace {

// The blends run over bytes (every channel alike) in blocks of a fixed length, which the compiler
// turns into vector instructions in every optimised build; the rest of a row goes one by one.
constexpr size_t kBlock = 32;

uint8_t Blend(uint32_t a, uint32_t b, uint32_t weight) {
    return uint8_t((a * (256 - weight) + b * weight + 128) >> 8);
}

// out = a blended with b by `weight(i)` 256ths of b at byte i.
template <class Weight>
void BlendRows(const uint8_t* __restrict a, const uint8_t* __restrict b, Weight weight,
               uint8_t* __restrict out, size_t bytes) {
    size_t i = 0;
    for (; i + kBlock <= bytes; i += kBlock)
        for (size_t j = i; j < i + kBlock; ++j)
            out[j] = Blend(a[j], b[j], weight(j));
    for (; i < bytes; ++i)
        out[i] = Blend(a[i], b[i], weight(i));
}

}  // namespace

std::vector<ScaleTap> ScaleTaps(int screen, int picture, int whole) {
    std::vector<ScaleTap> taps;
    if (screen <= 0 || picture <= 0) return taps;
    whole = std::max(whole, 1);
    const int64_t enlarged = int64_t(screen) * whole;
    const int64_t unit = 2 * int64_t(picture);
    taps.resize(size_t(picture));
    for (int i = 0; i < picture; ++i) {
        // The centre of picture pixel i in enlarged pixels, less half a pixel, in units of
        // 1 / (2 * picture): the linear filter's sample between two enlarged pixels. It is never
        // below -picture, so adding one whole pixel makes the division round down.
        const int64_t at = (2 * int64_t(i) + 1) * enlarged - picture;
        const int64_t left = (at + unit) / unit - 1;
        const int64_t rest = at - left * unit;
        const uint32_t weight = uint32_t((rest * 256 + picture) / unit);
        const int64_t a = std::clamp<int64_t>(left, 0, enlarged - 1);
        const int64_t b = std::clamp<int64_t>(left + 1, 0, enlarged - 1);
        ScaleTap& tap = taps[size_t(i)];
        tap.first = int((weight == 256 ? b : a) / whole);
        tap.second = int(b / whole);
        tap.weight = tap.first == tap.second ? 0 : weight;
        if (tap.weight == 0) tap.second = tap.first;
    }
    return taps;
}

void PictureScaler::Resize(PixelSize screen, PixelSize picture) {
    if (screen == m_screen && picture == m_picture) return;
    const int whole = WholeScale({0, 0, picture.width, picture.height}, screen);
    const std::vector<ScaleTap> columns = ScaleTaps(screen.width, picture.width, whole);
    m_rows = ScaleTaps(screen.height, picture.height, whole);
    const size_t width = columns.size();
    m_columnFirst.resize(width);
    m_columnSecond.resize(width);
    m_columnWeights.assign(width * sizeof(uint32_t), 0);
    m_columnsBlend = false;
    for (size_t x = 0; x < width; ++x) {
        m_columnFirst[x] = uint32_t(columns[x].first);
        m_columnSecond[x] = uint32_t(columns[x].second);
        std::fill_n(&m_columnWeights[x * sizeof(uint32_t)], sizeof(uint32_t),
                    uint8_t(columns[x].weight));
        m_columnsBlend = m_columnsBlend || columns[x].weight != 0;
    }
    m_converted.assign(size_t(std::max(screen.width, 0)), 0);
    m_firsts.assign(width, 0);
    m_seconds.assign(width, 0);
    for (std::vector<uint32_t>& line : m_lines)
        line.assign(width, 0);
    m_screen = screen;
    m_picture = picture;
}

template <class Row>
void PictureScaler::Run(Row row, uint8_t* out, int outPitch) {
    const size_t width = m_columnFirst.size(), bytes = width * sizeof(uint32_t);
    int lineOf[2] = {-1, -1};
    // Each screen row is widened once, however many picture rows it makes. The two rows a blended
    // picture row needs are neighbours, so one of them is even and the other odd.
    auto line = [&](int y) -> const uint8_t* {
        std::vector<uint32_t>& to = m_lines[size_t(y & 1)];
        if (lineOf[y & 1] != y) {
            lineOf[y & 1] = y;
            const uint32_t* from = row(y);
            if (!m_columnsBlend) {
                for (size_t x = 0; x < width; ++x)
                    to[x] = from[m_columnFirst[x]];
            } else {
                for (size_t x = 0; x < width; ++x) {
                    m_firsts[x] = from[m_columnFirst[x]];
                    m_seconds[x] = from[m_columnSecond[x]];
                }
                const uint8_t* weights = m_columnWeights.data();
                BlendRows(
                    reinterpret_cast<const uint8_t*>(m_firsts.data()),
                    reinterpret_cast<const uint8_t*>(m_seconds.data()),
                    [weights](size_t i) { return weights[i]; },
                    reinterpret_cast<uint8_t*>(to.data()), bytes);
            }
        }
        return reinterpret_cast<const uint8_t*>(to.data());
    };
    for (size_t y = 0; y < m_rows.size(); ++y) {
        const ScaleTap& tap = m_rows[y];
        uint8_t* to = out + y * size_t(outPitch);
        if (tap.weight == 0)
            std::memcpy(to, line(tap.first), bytes);
        else
            BlendRows(
                line(tap.first), line(tap.second), [&tap](size_t) { return tap.weight; }, to,
                bytes);
    }
}

void PictureScaler::Scale(const uint8_t* indices, int pitch, const std::array<uint32_t, 256>& table,
                          uint8_t* out, int outPitch) {
    Run(
        [&](int y) {
            const uint8_t* from = indices + size_t(y) * size_t(pitch);
            for (size_t x = 0; x < m_converted.size(); ++x)
                m_converted[x] = table[from[x]];
            return m_converted.data();
        },
        out, outPitch);
}

void PictureScaler::Scale(const uint32_t* colors, int pitch, uint8_t* out, int outPitch) {
    Run([&](int y) { return colors + size_t(y) * size_t(pitch); }, out, outPitch);
}

}  // namespace lumen::backend

#include "platform/win/blits.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/win/gdi_canvas.h"
#include "platform/win/gdi_internal.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/palettes.h"

namespace lumen::platform {
namespace {

// Coordinates and extents further out than this are refused, so that no sum overflows.
constexpr int64_t kFar = int64_t(1) << 30;

bool Near(int64_t v) {
    return v > -kFar && v < kFar;
}

// One axis of a stretch: destination pixel i (0 <= i < count) lies at start + i * step and shows
// source pixel sourceStart + (i * sourceCount / count) * sourceStep.
struct Axis {
    int64_t start = 0, count = 0, step = 1;
    int64_t sourceStart = 0, sourceCount = 0, sourceStep = 1;

    Axis(int64_t d, int64_t extent, int64_t s, int64_t sourceExtent)
        : start(d),
          count(std::abs(extent)),
          step(extent < 0 ? -1 : 1),
          sourceStart(s),
          sourceCount(std::abs(sourceExtent)),
          sourceStep(sourceExtent < 0 ? -1 : 1) {}

    // The destination span [first, last).
    int64_t First() const { return step > 0 ? start : start - count + 1; }
    int64_t Last() const { return First() + count; }
    int64_t SourceOf(int64_t at) const {
        int64_t i = (at - start) * step;
        // Unstretched, the common case, needs no division.
        if (sourceCount == count) return sourceStart + i * sourceStep;
        return sourceStart + (i * sourceCount / count) * sourceStep;
    }
};

// A copy of the part of a source that a stretch reads, for a source that is also the target.
struct Snapshot {
    std::vector<uint8_t> pixels;
    PixelSource source;
    int64_t left = 0, top = 0;
};

Snapshot TakeSnapshot(const PixelSource& source, const Axis& ax, const Axis& ay) {
    auto span = [](int64_t start, int64_t count, int64_t step, int64_t limit) {
        int64_t first = step > 0 ? start : start - count + 1;
        return std::pair{std::clamp<int64_t>(first, 0, limit),
                         std::clamp<int64_t>(first + count, 0, limit)};
    };
    auto [left, right] = span(ax.sourceStart, ax.sourceCount, ax.sourceStep, source.width);
    auto [top, bottom] = span(ay.sourceStart, ay.sourceCount, ay.sourceStep, source.height);
    Snapshot s;
    s.left = left;
    s.top = top;
    int bytes = source.bitsPerPixel / 8;
    s.source.width = static_cast<int>(right - left);
    s.source.height = static_cast<int>(bottom - top);
    s.source.bitsPerPixel = source.bitsPerPixel;
    s.source.stride = size_t(s.source.width) * size_t(bytes);
    s.pixels.resize(s.source.stride * size_t(s.source.height));
    for (int y = 0; y < s.source.height; ++y)
        std::memcpy(s.pixels.data() + size_t(y) * s.source.stride,
                    source.Row(static_cast<int>(top) + y) + left * bytes, s.source.stride);
    s.source.base = s.pixels.data();
    return s;
}

// One row of 8-bit values through `convert` (a plain copy when it is the identity).
template <class Convert>
void CopyRow(uint8_t* to, const uint8_t* from, size_t width, Convert convert, bool identity) {
    if (identity) {
        std::memmove(to, from, width);
        return;
    }
    for (size_t x = 0; x < width; ++x)
        to[x] = static_cast<uint8_t>(convert(from[x]));
}

// The rows top..bottom of an 8-bit target from an 8-bit source that is not stretched either way,
// columns first.. of the target from sourceX.. of the source (width of them, all inside both).
// The rows of both lie evenly apart in memory, so they are walked with a pointer each rather than
// each row's place worked out again; rows that follow on in both go as one copy. Source rows
// outside the source are left out.
template <class Convert>
void CopyRows(Canvas& dst, const Axis& ay, int64_t top, int64_t bottom, int64_t first,
              const PixelSource& src, int64_t sourceX, size_t width, Convert convert,
              bool identity) {
    // Target row y shows source row y - offset (direction +1), or offset - y (direction -1).
    const int64_t direction = ay.step * ay.sourceStep;
    const int64_t offset = direction > 0 ? ay.start - ay.sourceStart : ay.sourceStart + ay.start;
    if (direction > 0) {
        top = std::max(top, offset);
        bottom = std::min(bottom, offset + src.height);
    } else {
        top = std::max(top, offset - src.height + 1);
        bottom = std::min(bottom, offset + 1);
    }
    if (top >= bottom) return;
    const int64_t rows = bottom - top;
    const int sourceTop = static_cast<int>(direction > 0 ? top - offset : offset - top);
    const uint8_t* from = src.Row(sourceTop) + sourceX;
    uint8_t* to = dst.Row8(static_cast<int>(top)) + first;
    // One row on in each picture, in bytes (0 for a single row).
    const std::ptrdiff_t sourceRowStep =
        src.bottomUp ? -std::ptrdiff_t(src.stride) : std::ptrdiff_t(src.stride);
    const std::ptrdiff_t fromStep = rows > 1 ? sourceRowStep * direction : 0;
    const std::ptrdiff_t toStep =
        rows > 1 ? dst.Row8(static_cast<int>(top) + 1) - dst.Row8(static_cast<int>(top)) : 0;
    if (identity && rows > 1 && fromStep == toStep &&
        (toStep == std::ptrdiff_t(width) || toStep == -std::ptrdiff_t(width))) {
        const std::ptrdiff_t lowest = toStep < 0 ? toStep * (rows - 1) : 0;
        std::memmove(to + lowest, from + lowest, width * size_t(rows));
        return;
    }
    for (int64_t r = 0; r < rows; ++r) {
        if (r > 0) {
            from += fromStep;
            to += toStep;
        }
        CopyRow(to, from, width, convert, identity);
    }
}

// Draws the source through `convert` into the target with the raster operation. Source pixels
// outside the source are left out.
// `identity` says that `convert` gives every 8-bit value back unchanged, so rows can be copied.
template <class Convert>
void Stretch(Canvas& dst, const Axis& ax, const Axis& ay, const PixelSource& src, Convert convert,
             uint8_t rop, uint32_t pattern, bool identity) {
    uint32_t mask = dst.ValueMask();
    bool copy = rop == RopCode(SRCCOPY);
    // The common case, an unstretched copy between 8-bit pictures, goes row by row.
    bool straight = copy && dst.BitsPerPixel() == 8 && src.bitsPerPixel == 8 && ax.step > 0 &&
                    ax.sourceStep > 0 && ax.count == ax.sourceCount;
    std::vector<int> columns;
    for (const RECT& a : dst.Area()) {
        int64_t left = std::max<int64_t>(a.left, ax.First()),
                right = std::min<int64_t>(a.right, ax.Last());
        int64_t top = std::max<int64_t>(a.top, ay.First()),
                bottom = std::min<int64_t>(a.bottom, ay.Last());
        if (left >= right || top >= bottom) continue;
        if (straight) {
            // The source columns run on one by one: those inside the source are contiguous.
            int64_t first = std::max(left, ax.start - ax.sourceStart);
            int64_t last = std::min(right, ax.start - ax.sourceStart + src.width);
            if (first >= last) continue;
            const size_t width = size_t(last - first);
            const int64_t sourceX = first - ax.start + ax.sourceStart;
            if (ay.count == ay.sourceCount) {
                CopyRows(dst, ay, top, bottom, first, src, sourceX, width, convert, identity);
                continue;
            }
            for (int64_t y = top; y < bottom; ++y) {
                int64_t sy = ay.SourceOf(y);
                if (sy < 0 || sy >= src.height) continue;
                const uint8_t* from = src.Row(static_cast<int>(sy)) + sourceX;
                CopyRow(dst.Row8(static_cast<int>(y)) + first, from, width, convert, identity);
            }
            continue;
        }
        columns.resize(size_t(right - left));
        for (size_t i = 0; i < columns.size(); ++i) {
            int64_t sx = ax.SourceOf(left + int64_t(i));
            columns[i] = sx >= 0 && sx < src.width ? static_cast<int>(sx) : -1;
        }
        for (int64_t y = top; y < bottom; ++y) {
            int64_t sy = ay.SourceOf(y);
            if (sy < 0 || sy >= src.height) continue;
            for (int64_t x = left; x < right; ++x) {
                int sx = columns[size_t(x - left)];
                if (sx < 0) continue;
                uint32_t s = convert(src.Value(sx, static_cast<int>(sy)));
                int tx = static_cast<int>(x), ty = static_cast<int>(y);
                dst.Put(tx, ty, copy ? s : ApplyRop(rop, pattern, s, dst.Get(tx, ty)) & mask);
            }
        }
    }
    dst.Touch();
}

// The stretch of an indexed source through a table of values, or of a true-colour one pixel by
// pixel, reading from a copy when the source is the target itself.
void StretchSource(Canvas& dst, const Axis& ax, const Axis& ay, const PixelSource& src,
                   const std::array<uint32_t, 256>* values, uint8_t rop, uint32_t pattern) {
    // A palette device showing a picture in its own palette's order maps every value to itself.
    static const std::array<uint32_t, 256> kSameValues = [] {
        std::array<uint32_t, 256> same{};
        for (size_t i = 0; i < same.size(); ++i)
            same[i] = uint32_t(i);
        return same;
    }();
    const bool identity = values != nullptr &&
                          std::memcmp(values->data(), kSameValues.data(), sizeof kSameValues) == 0;
    auto run = [&](const PixelSource& from, const Axis& x, const Axis& y) {
        if (values)
            Stretch(
                dst, x, y, from, [values](uint32_t v) { return (*values)[v & 0xFF]; }, rop, pattern,
                identity);
        else
            Stretch(
                dst, x, y, from, [&dst](uint32_t v) { return dst.ValueForSourceColor(v); }, rop,
                pattern, false);
    };
    if (src.base != dst.AsSource().base) {
        run(src, ax, ay);
        return;
    }
    Snapshot snap = TakeSnapshot(src, ax, ay);
    Axis x = ax, y = ay;
    x.sourceStart -= snap.left;
    y.sourceStart -= snap.top;
    run(snap.source, x, y);
}

// The pattern a raster operation takes from the DC's brush; none when the brush is hollow.
bool PatternFor(const Canvas& dc, uint8_t rop, uint32_t& pattern) {
    pattern = 0;
    if (!RopUsesPattern(rop)) return true;
    std::optional<uint32_t> value = dc.BrushValue(
        dc.Dc().brush ? dc.Dc().brush : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (!value) return false;
    pattern = *value;
    return true;
}

// A raster operation that takes no source, over the rectangle the extents describe.
BOOL CombineOnly(Canvas& dst, int64_t x, int64_t y, int64_t width, int64_t height, uint8_t rop) {
    uint32_t pattern;
    if (!PatternFor(dst, rop, pattern)) return TRUE;  // a hollow brush paints nothing
    Axis ax(x, width, 0, 1), ay(y, height, 0, 1);
    RECT r{static_cast<LONG>(ax.First()), static_cast<LONG>(ay.First()),
           static_cast<LONG>(ax.Last()), static_cast<LONG>(ay.Last())};
    ScreenGuard guard(dst.OnScreen());
    if (rop == RopCode(PATCOPY))
        dst.Fill(r, pattern);
    else
        dst.Combine(r, rop, pattern);
    return TRUE;
}

bool AllNear(std::initializer_list<int64_t> values) {
    return std::all_of(values.begin(), values.end(), Near);
}

// A checked DIB's colour table as values of the target.
std::array<uint32_t, 256> DibValues(const Canvas& dst, const DibLayout& layout, UINT usage) {
    size_t n = size_t(layout.colorCount);
    if (usage == DIB_PAL_COLORS) return dst.ValuesForPaletteIndexes(layout.table, n);
    std::vector<RGBQUAD> colors(n);
    std::memcpy(colors.data(), layout.table, n * sizeof(RGBQUAD));
    return dst.ValuesForColorTable(colors);
}

}  // namespace
}  // namespace lumen::platform

using namespace lumen::platform;

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource,
            DWORD rop) {
    return StretchBlt(dest, x, y, width, height, source, xSource, ySource, width, height, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource,
                int widthSource, int heightSource, DWORD rop) {
    auto lock = LockGdi();
    Canvas dst;
    if (!dst.Open(dest) ||
        !AllNear({x, y, width, height, xSource, ySource, widthSource, heightSource}))
        return FALSE;
    uint8_t code = RopCode(rop);
    if (width == 0 || height == 0) return TRUE;
    if (!RopUsesSource(code)) return CombineOnly(dst, x, y, width, height, code);
    Canvas src;
    if (!source || !src.Open(source)) return FALSE;
    if (widthSource == 0 || heightSource == 0) return TRUE;
    uint32_t pattern;
    if (!PatternFor(dst, code, pattern)) return TRUE;
    Axis ax(int64_t(x) + dst.Origin().x, width, int64_t(xSource) + src.Origin().x, widthSource);
    Axis ay(int64_t(y) + dst.Origin().y, height, int64_t(ySource) + src.Origin().y, heightSource);
    ScreenGuard guard(dst.OnScreen() || src.OnScreen());
    if (src.BitsPerPixel() == 32) {
        StretchSource(dst, ax, ay, src.AsSource(), nullptr, code, pattern);
    } else {
        std::array<uint32_t, 256> values = dst.ValuesForSource(src);
        StretchSource(dst, ax, ay, src.AsSource(), &values, code, pattern);
    }
    return TRUE;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    auto lock = LockGdi();
    uint8_t code = RopCode(rop);
    Canvas dst;
    if (RopUsesSource(code) || !dst.Open(dc) || !AllNear({x, y, width, height})) return FALSE;
    if (width == 0 || height == 0) return TRUE;
    // A negative extent reaches back from the edge: the rectangle between the two edges.
    int64_t left = width < 0 ? int64_t(x) + width : x;
    int64_t top = height < 0 ? int64_t(y) + height : y;
    return CombineOnly(dst, left, top, std::abs(width), std::abs(height), code);
}

int StretchDIBits(HDC dc, int x, int y, int width, int height, int xSource, int ySource,
                  int widthSource, int heightSource, const void* bits, const BITMAPINFO* info,
                  UINT usage, DWORD rop) {
    auto lock = LockGdi();
    DibLayout layout;
    Canvas dst;
    if (!bits || !ReadDibLayout(info, usage, layout) || !dst.Open(dc) ||
        !AllNear({x, y, width, height, xSource, ySource, widthSource, heightSource}))
        return 0;
    uint8_t code = RopCode(rop);
    int rows = std::abs(heightSource);
    if (width == 0 || height == 0 || widthSource == 0 || heightSource == 0) return rows;
    if (!RopUsesSource(code)) return CombineOnly(dst, x, y, width, height, code) ? rows : 0;
    uint32_t pattern;
    if (!PatternFor(dst, code, pattern)) return rows;
    std::array<uint32_t, 256> values = DibValues(dst, layout, usage);
    PixelSource source{layout.width,          layout.height,  8, static_cast<const uint8_t*>(bits),
                       size_t(layout.stride), layout.bottomUp};
    // Bottom-up rows are counted from the picture's bottom edge.
    int64_t top = layout.bottomUp ? int64_t(layout.height) - ySource - heightSource : ySource;
    Axis ax(int64_t(x) + dst.Origin().x, width, xSource, widthSource);
    Axis ay(int64_t(y) + dst.Origin().y, height, top, heightSource);
    ScreenGuard guard(dst.OnScreen());
    StretchSource(dst, ax, ay, source, &values, code, pattern);
    return rows;
}

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int xSource, int ySource,
                      UINT startScan, UINT scans, const void* bits, const BITMAPINFO* info,
                      UINT usage) {
    auto lock = LockGdi();
    DibLayout layout;
    Canvas dst;
    if (!bits || !ReadDibLayout(info, usage, layout) || !dst.Open(dc) ||
        !AllNear({x, y, xSource, ySource}) || width >= kFar || height >= kFar)
        return 0;
    // The band of rows the caller holds must lie inside the picture.
    int64_t h = layout.height;
    if (scans == 0 || startScan >= h || scans > h - startScan) return 0;
    std::array<uint32_t, 256> values = DibValues(dst, layout, usage);
    PixelSource band{
        layout.width,          static_cast<int>(scans), 8, static_cast<const uint8_t*>(bits),
        size_t(layout.stride), layout.bottomUp};
    // The band's first row in the picture (rows from the top), and the source rectangle's.
    int64_t bandTop = layout.bottomUp ? h - startScan - scans : startScan;
    int64_t top = layout.bottomUp ? h - ySource - int64_t(height) : ySource;
    Axis ax(int64_t(x) + dst.Origin().x, width, xSource, width);
    Axis ay(int64_t(y) + dst.Origin().y, height, top - bandTop, height);
    if (width == 0 || height == 0) return static_cast<int>(scans);
    ScreenGuard guard(dst.OnScreen());
    StretchSource(dst, ax, ay, band, &values, RopCode(SRCCOPY), 0);
    return static_cast<int>(scans);
}

COLORREF GetPixel(HDC dc, int x, int y) {
    auto lock = LockGdi();
    Canvas canvas;
    if (!canvas.Open(dc) || !AllNear({x, y})) return CLR_INVALID;
    int tx = x + canvas.Origin().x, ty = y + canvas.Origin().y;
    if (!canvas.Contains(tx, ty)) return CLR_INVALID;
    ScreenGuard guard(canvas.OnScreen());
    return canvas.ColorOfValue(canvas.Get(tx, ty));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    auto lock = LockGdi();
    Canvas canvas;
    if (!canvas.Open(dc) || !AllNear({x, y})) return CLR_INVALID;
    int tx = x + canvas.Origin().x, ty = y + canvas.Origin().y;
    if (!canvas.Contains(tx, ty)) return CLR_INVALID;
    uint32_t value = canvas.ValueForColor(color);
    ScreenGuard guard(canvas.OnScreen());
    canvas.Put(tx, ty, value);
    canvas.Touch();
    return canvas.ColorOfValue(value);
}

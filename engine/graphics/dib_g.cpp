// The surface itself: creation, memory, the row table, pixel access, copies, fills and the colour
// searches. The display side (WinG, palettes, blits) is in dib_display.cpp, the picture loaders
// in dib_loaders.cpp and image drawing in dib_image_draw.cpp.
#include "engine/graphics/dib_g.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "engine/graphics/pal_id.h"
#include "engine/graphics/pixel_rows.h"
#include "engine/graphics/realized_palette.h"
#include "platform/afx/exceptions.h"
#include "platform/win/global_memory.h"

IMPLEMENT_DYNAMIC(CDibG, CObject)

namespace {

// A locked moveable global block, or null (nothing left allocated).
void* AllocLockedBlock(size_t bytes) {
    // The block is freed again when it cannot be locked, so a null answer leaves nothing
    // allocated; FreeLockedBlock undoes both steps.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!block) return nullptr;
    void* memory = GlobalLock(block);
    if (!memory) GlobalFree(block);
    return memory;
}

// Recovers the handle from the locked pointer, then unlocks and frees it. A null pointer does
// nothing, so the failure paths may call it freely.
void FreeLockedBlock(void* memory) {
    if (!memory) return;
    if (HGLOBAL block = GlobalHandle(memory)) {
        GlobalUnlock(block);
        GlobalFree(block);
    }
}

// Rows of one byte per pixel are padded to a multiple of 4 bytes. For example, width 10 gives (80
// + 31) / 32 = 3 words, which is 12 bytes. The 64-bit product keeps very large widths from
// overflowing.
int StrideFor(int width) {
    return static_cast<int>(((int64_t(width) * 8 + 31) / 32) * 4);
}

// The part of a w x h rectangle at (x, y) that lies inside a surface of the given size, with
// the offset the cut moved its origin by.
struct Span {
    // start and length are the clipped span; cut is how far a negative start was moved up to 0.
    int start = 0, length = 0, cut = 0;
};
// Example: at -3, length 10, limit 5. cut becomes 3, length 7 and start 0, then 0 + 7 > 5 cuts
// length to 5. A span lying wholly outside ends with length 0, never negative.
Span Inside(int at, int length, int limit) {
    Span s{at, length, 0};
    if (s.start < 0) {
        s.cut = -s.start;
        s.length += s.start;
        s.start = 0;
    }
    if (int64_t(s.start) + s.length > limit) s.length = limit - s.start;
    if (s.length < 0) s.length = 0;
    return s;
}

}  // namespace

// The width and height stay 0, so IsValid is false until CreateSurface runs.
CDibG::CDibG() {
    m_info.header.biSize = sizeof(BITMAPINFOHEADER);
    m_info.header.biPlanes = 1;
    m_info.header.biBitCount = 8;
}

// The qualified call runs this class's FreeBits. The surface's own WinG DC is deleted separately,
// since FreeBits leaves it alone.
CDibG::~CDibG() {
    CDibG::FreeBits();
    if (m_ownWinGDC) DeleteDC(m_ownWinGDC);
}

BOOL CDibG::IsValid() {
    return GetWidth() > 0 && GetHeight() > 0 && m_bits && m_rowTable;
}

BOOL CDibG::IsOk() {
    return IsValid();
}

BOOL CDibG::IsSelected() {
    return m_selected;
}

// The scope object lives until CreateSurface returns, so the palette is realised for the whole
// creation.
int CDibG::CreateRealized(int width, int height, CPalId* palette) {
    RealizedPaletteScope realized(palette);
    return CreateSurface(width, height, palette);
}

int CDibG::Create(int width, int height, CPalId* palette) {
    return CreateRealized(width, height, palette);
}

void CDibG::CopyAll(CDibG* other) {
    CopyFrom(other, TRUE);
}

void CDibG::CopyAllFrom(CDibG* other) {
    CopyFrom(other, TRUE);
}

void CDibG::Load(LPCSTR name, CPalId* palette, int kind) {
    switch (kind) {
        case kBmpFile:
            LoadBmpFile(name, palette);
            break;
        case kPcxFile:
            LoadPcxFile(name, palette);
            break;
        case kBmpResource:
            LoadBmpResource(name, palette);
            break;
        default:
            break;
    }
}

// Only a created surface is freed. m_created is cleared at the end, so a later CreateSurface can
// build the surface again from the kept header.
void CDibG::FreeBits() {
    if (!m_created) return;
    if (m_wingBitmap) {
        // A bitmap still selected into the shared WinG DC is swapped out for the DC's initial
        // bitmap before DeleteObject, since GDI does not delete an object that is selected into a
        // DC.
        if (s_selectedSurface == this && s_initialBitmap && s_wingDC) {
            SelectObject(s_wingDC, s_initialBitmap);
            s_selectedSurface = nullptr;
        }
        DeleteObject(m_wingBitmap);
        m_wingBitmap = nullptr;
    } else {
        FreeLockedBlock(m_bits);
    }
    // Covers the case where the WinG swap above did not run, so the shared pointer never names a
    // freed surface.
    if (s_selectedSurface == this) s_selectedSurface = nullptr;
    FreeLockedBlock(m_rowTable);
    m_bits = nullptr;
    m_rowTable = nullptr;
    m_created = 0;
    m_selected = 0;
}

void CDibG::LoadInto(LPCSTR name, CPalId* palette, int kind) {
    switch (kind) {
        case kBmpFile:
            LoadBmpFileInto(name, palette);
            break;
        case kPcxFile:
            LoadPcxFileInto(name, palette);
            break;
        case kBmpResource:
            LoadBmpResourceInto(name, palette);
            break;
        default:
            break;
    }
}

// Turning it on twice keeps the first DC. Nothing is made when the WinG entry points were not
// loaded.
void CDibG::SetWinGDC(BOOL on) {
    if (on) {
        if (!m_ownWinGDC && s_wing.createDC) m_ownWinGDC = s_wing.createDC();
    } else if (m_ownWinGDC) {
        DeleteDC(m_ownWinGDC);
        m_ownWinGDC = nullptr;
    }
}

// The size test runs first, so a surface is created here only when its header already holds
// other's size, as after FreeBits, which keeps the header.
void CDibG::AssignSameSize(CDibG* other) {
    if (!other || other == this || other->GetWidth() != GetWidth() ||
        other->GetHeight() != GetHeight())
        return;
    if (!IsCreated()) CreateSurface(other->GetWidth(), other->GetHeight(), other->GetPalette());
    CopyFrom(other, TRUE);
}

// Equal widths give equal strides, so GetImageSize bytes cover other's pixel block exactly. With
// different sizes only the colour table is copied.
void CDibG::CopyFrom(CDibG* other, BOOL copyColourTable) {
    if (!other || other == this) return;
    if (!IsCreated()) CreateRealized(other->GetWidth(), other->GetHeight(), other->GetPalette());
    if (other->GetWidth() == GetWidth() && other->GetHeight() == GetHeight()) {
        if (!IsValid() || !other->IsValid()) ThrowMemoryError();
        std::memcpy(m_bits, other->GetBits(), size_t(GetImageSize()));
    }
    // GetHeader hands out other's own DibInfo256 as a BITMAPINFO; casting it back reaches all 256
    // entries.
    if (copyColourTable)
        std::memcpy(m_info.colours, reinterpret_cast<DibInfo256*>(other->GetHeader())->colours,
                    sizeof m_info.colours);
}

// Swaps memory rows r and height-1-r through a temporary row, so the picture turns upside down
// while the row table stays as it is. For example, height 5 swaps 0 with 4 and 1 with 3, and row 2
// stays.
void CDibG::FlipRows() {
    const int height = GetHeight();
    if (height <= 1 || !m_bits) return;
    const size_t stride = size_t(m_stride);
    std::unique_ptr<BYTE[]> row(new (std::nothrow) BYTE[stride]);
    if (!row) ThrowMemoryError();
    for (int r = 0; r < height / 2; ++r) {
        BYTE* a = m_bits + size_t(r) * stride;
        BYTE* b = m_bits + size_t(height - 1 - r) * stride;
        std::memcpy(row.get(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.get(), stride);
    }
}

// The nearest search never answers index 0, so this never fills with the transparent index.
void CDibG::FillNearestColour(const RGBQUAD* colour) {
    FillIndex(NearestColourIndex(colour));
}

void CDibG::FillIndex(BYTE index) {
    if (m_bits) std::memset(m_bits, index, size_t(GetImageSize()));
}

RECT CDibG::GetBounds() {
    return RECT{0, 0, GetWidth() - 1, GetHeight() - 1};
}

SIZE CDibG::GetSize() {
    return SIZE{GetWidth(), GetHeight()};
}

int CDibG::GetWidth() {
    return m_info.header.biWidth;
}

// SetHeight stores top-down heights as negative numbers, following the DIB convention.
int CDibG::GetHeight() {
    const LONG height = m_info.header.biHeight;
    return height < 0 ? -height : height;
}

int CDibG::GetStride() {
    return m_stride;
}

BITMAPINFO* CDibG::GetHeader() {
    return m_info.AsInfo();
}

BYTE* CDibG::GetBits() {
    return m_bits;
}

int32_t* CDibG::GetRowTable() {
    return m_rowTable;
}

// Includes each row's padding, so it is the size of the whole pixel block.
int CDibG::GetImageSize() {
    return GetHeight() * m_stride;
}

CPalId* CDibG::GetPalette() {
    return m_palette;
}

// There is no bounds check: the row table gives the byte offset of image row y, and x is added to
// it.
BYTE CDibG::GetPixelAt(int x, int y) {
    return m_bits[m_rowTable[y] + x];
}

BYTE CDibG::GetPixel(POINT point) {
    return GetPixelAt(point.x, point.y);
}

BYTE* CDibG::PixelAddressAt(int x, int y) {
    return m_bits + m_rowTable[y] + x;
}

BYTE* CDibG::PixelAddress(POINT point) {
    return PixelAddressAt(point.x, point.y);
}

BYTE* CDibG::RowAddress(int y) {
    return m_bits + m_rowTable[y];
}

int CDibG::PixelOffsetAt(int x, int y) {
    return m_rowTable[y] + x;
}

int CDibG::PixelOffset(POINT point) {
    return PixelOffsetAt(point.x, point.y);
}

int CDibG::RowOffset(int y) {
    return m_rowTable[y];
}

int CDibG::RowOffsetOf(int y) {
    return RowOffset(y);
}

BYTE* CDibG::RowAddressOf(int y) {
    return RowAddress(y);
}

void CDibG::SetPixelAt(int x, int y, BYTE index) {
    m_bits[PixelOffsetAt(x, y)] = index;
}

void CDibG::SetPixel(POINT point, BYTE index) {
    SetPixelAt(point.x, point.y, index);
}

// The first exact match in entries 1-255 wins, and rgbReserved is ignored. Without an exact match
// the nearest entry answers.
BYTE CDibG::ExactColourIndex(const RGBQUAD* colour) {
    for (int i = 1; i < 256; ++i) {
        const RGBQUAD& e = s_rgbInfo.colours[i];
        if (e.rgbRed == colour->rgbRed && e.rgbGreen == colour->rgbGreen &&
            e.rgbBlue == colour->rgbBlue)
            return BYTE(i);
    }
    return NearestColourIndex(colour);
}

// The distance is the sum of the absolute channel differences. For example, (10, 20, 30) against
// (12, 18, 30) gives 4. The start value exceeds the largest possible distance, 3 x 255 = 765, so
// entry 1 always replaces the initial 255.
BYTE CDibG::NearestColourIndex(const RGBQUAD* colour) {
    // Entry 0 is the transparent index and is never chosen; the lowest index wins ties.
    int best = 29999;
    int bestIndex = 255;
    for (int i = 1; i < 256; ++i) {
        const RGBQUAD& e = s_rgbInfo.colours[i];
        const int distance = std::abs(e.rgbRed - colour->rgbRed) +
                             std::abs(e.rgbGreen - colour->rgbGreen) +
                             std::abs(e.rgbBlue - colour->rgbBlue);
        if (distance < best) {
            best = distance;
            bestIndex = i;
        }
    }
    return BYTE(bestIndex);
}

// Each axis is clipped to the source first. The destination then starts later by the source's cut
// and is clipped in turn, and its cut moves the source start forward. Example: source x -2, width
// 10, destination x 5, destination surface width 12. The source becomes start 0, length 8, cut 2;
// the destination becomes start 7, length 5.
void CDibG::CopyRectRows(CDibG* source, POINT sourcePoint, POINT destinationPoint, SIZE size,
                         bool transparent) {
    if (!source || !m_bits || !source->GetBits()) return;
    // Callers clip; a rectangle that leaves either surface all the same loses what lies outside.
    Span sx = Inside(sourcePoint.x, size.cx, source->GetWidth());
    Span dx = Inside(destinationPoint.x + sx.cut, sx.length, GetWidth());
    sx.start += dx.cut;
    Span sy = Inside(sourcePoint.y, size.cy, source->GetHeight());
    Span dy = Inside(destinationPoint.y + sy.cut, sy.length, GetHeight());
    sy.start += dy.cut;
    const int width = dx.length, height = dy.length;
    if (width <= 0 || height <= 0) return;
    // From the bottom image row of the rectangle up, as the rows are laid out in memory for
    // bottom-up surfaces.
    const BYTE* from = source->RowAddress(sy.start + height - 1) + sx.start;
    BYTE* to = RowAddress(dy.start + height - 1) + dx.start;
    // Both surfaces' rows lie evenly apart.
    const std::ptrdiff_t fromStep = height > 1 ? source->RowAddress(sy.start + height - 2) -
                                                     source->RowAddress(sy.start + height - 1)
                                               : 0;
    const std::ptrdiff_t toStep =
        height > 1 ? RowAddress(dy.start + height - 2) - RowAddress(dy.start + height - 1) : 0;
    // A transparent copy from another surface hands the clipped row pointers and steps to
    // CopyOpaqueRows.
    if (transparent && source != this) {
        CopyOpaqueRows(to, toStep, from, fromStep, width, height);
        return;
    }
    // Whole rows following on in memory in both, from another surface: one copy from the lowest
    // address (the top row of top-down surfaces, the bottom row of bottom-up ones).
    const std::ptrdiff_t rowBytes = std::ptrdiff_t(width);
    // A step equal to the width means the rows have no padding between them, so the rectangle is
    // one contiguous block. With a negative step the lowest address lies height-1 steps back; for
    // example, 3 rows at step -64 gives -128. The same surface is excluded because memcpy must not
    // overlap.
    if (source != this && toStep == fromStep && (fromStep == rowBytes || fromStep == -rowBytes)) {
        const std::ptrdiff_t toLowest = fromStep < 0 ? fromStep * (height - 1) : 0;
        std::memcpy(to + toLowest, from + toLowest, size_t(width) * size_t(height));
        return;
    }
    // memmove keeps a row correct when its source and destination bytes overlap in one surface.
    for (int r = height - 1; r >= 0; --r, from += fromStep, to += toStep) {
        if (!transparent) {
            std::memmove(to, from, size_t(width));
            continue;
        }
        // Within one surface the pixels go one by one, in order, as the rectangles may overlap.
        for (int i = 0; i < width; ++i)
            if (from[i]) to[i] = from[i];
    }
}

void CDibG::CopyRect(CDibG* source, POINT sourcePoint, POINT destinationPoint, SIZE size) {
    CopyRectRows(source, sourcePoint, destinationPoint, size, false);
}

void CDibG::CopyRectTransparent(CDibG* source, POINT sourcePoint, POINT destinationPoint,
                                SIZE size) {
    CopyRectRows(source, sourcePoint, destinationPoint, size, true);
}

// Both rectangles are normalised so that left <= right and top <= bottom; right and bottom are
// exclusive here, unlike GetBounds.
void CDibG::ScaledCopy(CDibG* source, const RECT& destinationRect, const RECT& sourceRect) {
    if (!source || !m_bits || !source->GetBits()) return;
    RECT dst = destinationRect, src = sourceRect;
    if (dst.left > dst.right) std::swap(dst.left, dst.right);
    if (dst.top > dst.bottom) std::swap(dst.top, dst.bottom);
    if (src.left > src.right) std::swap(src.left, src.right);
    if (src.top > src.bottom) std::swap(src.top, src.bottom);
    const int64_t dstWidth = int64_t(dst.right) - dst.left;
    const int64_t dstHeight = int64_t(dst.bottom) - dst.top;
    if (dstWidth <= 0 || dstHeight <= 0) return;
    // The source rectangle is read unclipped, so it has to lie inside the source surface.
    if (src.left < 0 || src.top < 0 || src.right > source->GetWidth() ||
        src.bottom > source->GetHeight())
        return;
    // The step is source pixels per destination pixel in 16.16 form. Example: a source width of 10
    // drawn 20 wide gives 32768, half a pixel, so each source pixel is drawn twice.
    const int64_t xStep = ((int64_t(src.right) - src.left) * 65536) / dstWidth;
    const int64_t yStep = ((int64_t(src.bottom) - src.top) * 65536) / dstHeight;
    int64_t xStart = 0, yAccumulator = 0;
    int64_t left = dst.left, top = dst.top;
    // Destination columns and rows left of or above the surface are skipped by advancing the
    // accumulators as many steps as were cut.
    if (left < 0) {
        xStart = -left * xStep;
        left = 0;
    }
    if (top < 0) {
        yAccumulator = -top * yStep;
        top = 0;
    }
    const int64_t right = std::min<int64_t>(dst.right, GetWidth());
    const int64_t bottom = std::min<int64_t>(dst.bottom, GetHeight());
    if (left >= right || top >= bottom) return;
    // The last source position a step reaches stays inside the source rectangle; a rounding
    // step past its edge reads its last pixel instead.
    const int64_t lastColumn = src.right - 1, lastRow = src.bottom - 1;
    for (int64_t y = top; y < bottom; ++y) {
        const int64_t row = std::min(src.top + (yAccumulator >> 16), lastRow);
        const BYTE* from = source->RowAddress(int(row));
        BYTE* to = RowAddress(int(y));
        int64_t xAccumulator = xStart;
        for (int64_t x = left; x < right; ++x) {
            to[x] = from[std::min(src.left + (xAccumulator >> 16), lastColumn)];
            xAccumulator += xStep;
        }
        yAccumulator += yStep;
    }
}

// Both hooks ignore their arguments and do nothing.
void CDibG::EmptyHookA(int, int, int, int, int) {}
void CDibG::EmptyHookB(int, int, int, int, int) {}

int CDibG::CreateSurfaceOf(int width, int height, CPalId* palette) {
    return CreateSurface(width, height, palette);
}

// The checks run before any member changes, so a throw leaves the surface uncreated. The width,
// and with it the stride, and the height must be set before AllocBits, which builds the WinG
// bitmap from the header and sizes the plain block from them. BuildRowTable then needs the same
// values.
int CDibG::CreateSurface(int width, int height, CPalId* palette) {
    if (m_created) return m_created;
    // Sizes outside what a bitmap may have cannot be allocated.
    if (width <= 0 || height <= 0 || width > lumen::platform::kMaxBitmapSide ||
        height > lumen::platform::kMaxBitmapSide ||
        size_t(StrideFor(width)) * size_t(height) > lumen::platform::kMaxBitmapBytes)
        ThrowMemoryError();
    SetWidth(width);
    SetHeight(height);
    SetPalette(palette);
    AllocBits();
    const int rows = BuildRowTable();
    m_created = 1;
    return rows;
}

BOOL CDibG::IsCreated() {
    return m_created;
}

int CDibG::SetWidth(int width) {
    m_info.header.biWidth = width;
    m_stride = StrideFor(width);
    return m_stride;
}

// A top-down orientation is stored as a negative biHeight, the DIB convention for rows that run
// from the top.
void CDibG::SetHeight(int height) {
    m_info.header.biHeight = s_rowOrientation == kTopDown ? -height : height;
}

// Under WinG the pixels belong to a WinG bitmap made from the header, and a bitmap without a pixel
// pointer is deleted again. Either way a failure throws with m_bits null.
BYTE* CDibG::AllocBits() {
    const size_t bytes = size_t(GetHeight()) * size_t(m_stride);
    if (s_useWinG) {
        m_wingBitmap = s_wing.createBitmap(s_wingDC, m_info.AsInfo(), nullptr);
        m_bits = m_wingBitmap ? static_cast<BYTE*>(s_wing.getDIBPointer(m_wingBitmap, nullptr))
                              : nullptr;
        if (!m_bits && m_wingBitmap) {
            DeleteObject(m_wingBitmap);
            m_wingBitmap = nullptr;
        }
    } else {
        m_bits = static_cast<BYTE*>(AllocLockedBlock(bytes));
    }
    if (!m_bits) ThrowMemoryError();
    return m_bits;
}

// A table is allocated only when none exists. Example for height 3, stride 12: bottom-up gives 24,
// 12, 0, and top-down gives 0, 12, 24.
int CDibG::BuildRowTable() {
    const int height = GetHeight();
    if (!m_rowTable) {
        m_rowTable = static_cast<int32_t*>(AllocLockedBlock(size_t(height) * sizeof(int32_t)));
        if (!m_rowTable) {
            // The pixels were made for this table; without it the surface is not created.
            if (m_wingBitmap) {
                DeleteObject(m_wingBitmap);
                m_wingBitmap = nullptr;
            } else {
                FreeLockedBlock(m_bits);
            }
            m_bits = nullptr;
            ThrowMemoryError();
        }
    }
    for (int y = 0; y < height; ++y)
        m_rowTable[y] = s_rowOrientation == kTopDown ? y * m_stride : (height - 1 - y) * m_stride;
    return height;
}

// The source must hold height x stride bytes laid out with this surface's stride. Matching
// orientations take one copy; otherwise memory row r comes from source row height-1-r.
void CDibG::CopyBits(const BYTE* source, int orientation) {
    if (!m_bits || !source) return;
    const int height = GetHeight();
    const size_t stride = size_t(m_stride);
    if (orientation == s_rowOrientation) {
        std::memcpy(m_bits, source, stride * size_t(height));
        return;
    }
    for (int r = 0; r < height; ++r)
        std::memcpy(m_bits + size_t(r) * stride, source + size_t(height - 1 - r) * stride, stride);
}

void CDibG::ThrowMemoryError() {
    AfxThrowMemoryException();
}

void CDibG::ThrowResourceError() {
    AfxThrowResourceException();
}

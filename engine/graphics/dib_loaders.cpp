// Loading pictures into surfaces: bitmap resources of the program, BMP files and PCX files (from a
// file or from memory). Pictures come from outside: every size and count is checked against the
// bytes there are, and a picture that does not fit the rules is a resource error, never a read or
// write past a buffer.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/graphics/dib_g.h"
#include "engine/graphics/pal_id.h"
#include "engine/graphics/realized_palette.h"
#include "platform/win/bitmap_resources.h"
#include "platform/win/crt_files.h"

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kColourTableBytes = 1024;
constexpr size_t kPcxHeaderBytes = 128;
constexpr size_t kPcxPaletteBytes = 768;
// The longest run a PCX count byte can give.
constexpr size_t kPcxLongestRun = 63;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

uint16_t Word(const BYTE* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
int32_t Long(const BYTE* p) {
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                   (uint32_t(p[3]) << 24));
}

int StrideOf(int width) {
    return static_cast<int>(((int64_t(width) * 8 + 31) / 32) * 4);
}

// An 8-bit uncompressed picture of a size a surface may have.
bool AcceptableHeader(const BITMAPINFOHEADER& h) {
    const int64_t height = h.biHeight < 0 ? -int64_t(h.biHeight) : int64_t(h.biHeight);
    return h.biSize == sizeof(BITMAPINFOHEADER) && h.biPlanes == 1 && h.biBitCount == 8 &&
           h.biCompression == BI_RGB && h.biWidth > 0 &&
           h.biWidth <= lumen::platform::kMaxBitmapSide && height > 0 &&
           height <= lumen::platform::kMaxBitmapSide &&
           size_t(StrideOf(h.biWidth)) * size_t(height) <= lumen::platform::kMaxBitmapBytes;
}

BITMAPINFOHEADER ReadHeader(const BYTE* p) {
    BITMAPINFOHEADER h;
    h.biSize = uint32_t(Long(p));
    h.biWidth = Long(p + 4);
    h.biHeight = Long(p + 8);
    h.biPlanes = Word(p + 12);
    h.biBitCount = Word(p + 14);
    h.biCompression = uint32_t(Long(p + 16));
    h.biSizeImage = uint32_t(Long(p + 20));
    h.biXPelsPerMeter = Long(p + 24);
    h.biYPelsPerMeter = Long(p + 28);
    h.biClrUsed = uint32_t(Long(p + 32));
    h.biClrImportant = uint32_t(Long(p + 36));
    return h;
}

void ReadQuads(const BYTE* p, RGBQUAD* quads) {
    for (int i = 0; i < 256; ++i)
        quads[i] = RGBQUAD{p[4 * i], p[4 * i + 1], p[4 * i + 2], p[4 * i + 3]};
}

}  // namespace

void CDibG::LoadBmpResource(LPCSTR name, CPalId* palette) {
    LoadBmpResourceData(name, palette, false);
}
void CDibG::LoadBmpFile(LPCSTR path, CPalId* palette) {
    LoadBmpFileData(path, palette, false);
}
void CDibG::LoadPcxFile(LPCSTR path, CPalId* palette) {
    LoadPcxFileData(path, palette, false);
}
void CDibG::LoadBmpResourceInto(LPCSTR name, CPalId* palette) {
    LoadBmpResourceData(name, palette, true);
}
void CDibG::LoadBmpFileInto(LPCSTR path, CPalId* palette) {
    LoadBmpFileData(path, palette, true);
}
void CDibG::LoadPcxFileInto(LPCSTR path, CPalId* palette) {
    LoadPcxFileData(path, palette, true);
}
void CDibG::LoadPcxData(const BYTE* data, size_t size, const BYTE* palette768, CPalId* palette) {
    DecodePcx(data, size, palette768, palette, false);
}

// Prepares the pixel block for a picture of the given size: the into forms need a created
// surface of that size; the plain forms create one, or reuse a created one of that size (a
// created surface of another size would not hold the picture).
void CDibG::PrepareForPicture(int width, int height, CPalId* palette, bool into) {
    if (m_created) {
        if (GetWidth() != width || GetHeight() != height || !m_bits) ThrowResourceError();
        return;
    }
    if (into) ThrowResourceError();
    CreateSurfaceOf(width, height, palette);
}

// The picture's colours become the surface's colour table, unless the table holds the palette
// indexes that plain DIB output on a palette display uses.
void CDibG::TakePictureColours(const RGBQUAD* quads) {
    if (!s_useWinG && s_dibUsage == DIB_PAL_COLORS) return;
    std::memcpy(m_info.colours, quads, sizeof m_info.colours);
}

void CDibG::LoadBmpResourceData(LPCSTR name, CPalId* palette, bool into) {
    HRSRC resource = FindResource(nullptr, name, RT_BITMAP);
    HGLOBAL handle = resource ? LoadResource(nullptr, resource) : nullptr;
    const auto* data = static_cast<const BYTE*>(handle ? LockResource(handle) : nullptr);
    const size_t size = resource ? SizeofResource(nullptr, resource) : 0;
    if (!data || size < sizeof(BITMAPINFOHEADER) + kColourTableBytes) ThrowResourceError();
    const BITMAPINFOHEADER header = ReadHeader(data);
    if (!AcceptableHeader(header)) ThrowResourceError();
    const int width = header.biWidth;
    const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    const size_t pixelsAt = header.biSize + kColourTableBytes;
    if (size - pixelsAt < size_t(StrideOf(width)) * size_t(height)) ThrowResourceError();
    RGBQUAD quads[256];
    ReadQuads(data + header.biSize, quads);
    if (palette && !palette->IsCreated()) palette->CreateFromQuads(quads);
    RealizedPaletteScope realized(palette);
    PrepareForPicture(width, height, palette, into);
    CopyBits(data + pixelsAt, header.biHeight < 0 ? kTopDown : kBottomUp);
}

void CDibG::LoadBmpFileData(LPCSTR path, CPalId* palette, bool into) {
    File file(path ? crt::fopen(path, "rb") : nullptr);
    if (!file) ThrowResourceError();
    BYTE head[kFileHeaderBytes + sizeof(BITMAPINFOHEADER)];
    if (std::fread(head, 1, sizeof head, file.get()) != sizeof head || head[0] != 'B' ||
        head[1] != 'M')
        ThrowResourceError();
    const BITMAPINFOHEADER header = ReadHeader(head + kFileHeaderBytes);
    if (!AcceptableHeader(header)) ThrowResourceError();
    BYTE table[kColourTableBytes];
    if (std::fread(table, 1, sizeof table, file.get()) != sizeof table) ThrowResourceError();
    RGBQUAD quads[256];
    ReadQuads(table, quads);
    const int width = header.biWidth;
    const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    // A file too short for its rows is refused before memory is taken for them.
    const long rowsAt = std::ftell(file.get());
    if (rowsAt < 0 || std::fseek(file.get(), 0, SEEK_END) != 0) ThrowResourceError();
    const long length = std::ftell(file.get());
    if (length < rowsAt ||
        uint64_t(length - rowsAt) < uint64_t(StrideOf(width)) * uint64_t(height) ||
        std::fseek(file.get(), rowsAt, SEEK_SET) != 0)
        ThrowResourceError();
    if (palette && !palette->IsCreated()) palette->CreateFromQuads(quads);
    RealizedPaletteScope realized(palette);
    TakePictureColours(quads);
    PrepareForPicture(width, height, palette, into);
    const size_t bytes = size_t(GetImageSize());
    if (std::fread(m_bits, 1, bytes, file.get()) != bytes) ThrowResourceError();
    const int fileRows = header.biHeight < 0 ? kTopDown : kBottomUp;
    if (fileRows != s_rowOrientation) FlipRows();
}

void CDibG::LoadPcxFileData(LPCSTR path, CPalId* palette, bool into) {
    File file(path ? crt::fopen(path, "rb") : nullptr);
    if (!file) ThrowResourceError();
    if (std::fseek(file.get(), 0, SEEK_END) != 0) ThrowResourceError();
    const long length = std::ftell(file.get());
    if (length < long(kPcxHeaderBytes + kPcxPaletteBytes) ||
        size_t(length) > lumen::platform::kMaxBitmapBytes + kPcxHeaderBytes + kPcxPaletteBytes ||
        std::fseek(file.get(), 0, SEEK_SET) != 0)
        ThrowResourceError();
    std::vector<BYTE> bytes;
    try {
        bytes.resize(size_t(length));
    } catch (const std::bad_alloc&) {
        ThrowMemoryError();
    }
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) ThrowResourceError();
    file.reset();
    // The palette is the file's last 768 bytes; the runs lie between the header and it.
    const size_t imageBytes = bytes.size() - kPcxPaletteBytes;
    DecodePcx(bytes.data(), imageBytes, bytes.data() + imageBytes, palette, into);
}

void CDibG::DecodePcx(const BYTE* data, size_t size, const BYTE* palette768, CPalId* palette,
                      bool into) {
    if (!data || size < kPcxHeaderBytes) ThrowResourceError();
    const int xMin = Word(data + 4), yMin = Word(data + 6);
    const int xMax = Word(data + 8), yMax = Word(data + 10);
    const int bytesPerLine = Word(data + 66);
    const int width = xMax - xMin + 1, height = yMax - yMin + 1;
    // A line holds at least the picture's width (PCX lines are padded, never cut).
    if (width <= 0 || height <= 0 || width > lumen::platform::kMaxBitmapSide ||
        height > lumen::platform::kMaxBitmapSide || bytesPerLine < width)
        ThrowResourceError();
    const BYTE* run = data + kPcxHeaderBytes;
    const BYTE* end = data + size;
    // Runs that cannot cover every row cannot be a whole picture: refused before any memory is
    // taken for it.
    if (size_t(end - run) * kPcxLongestRun < size_t(bytesPerLine) * size_t(height))
        ThrowResourceError();
    if (palette768) {
        RGBQUAD quads[256];
        for (int i = 0; i < 256; ++i)
            quads[i] = RGBQUAD{palette768[3 * i + 2], palette768[3 * i + 1], palette768[3 * i], 0};
        TakePictureColours(quads);
        if (palette && !palette->IsCreated()) palette->CreateFromQuads(quads);
    }
    RealizedPaletteScope realized(palette);
    PrepareForPicture(width, height, palette, into);

    // Rows are decoded top-down into memory rows 0, 1, ...; a run never crosses the end of a
    // row, and pixels past the row's stride (a line longer than the surface) are dropped.
    const int stride = m_stride;
    for (int r = 0; r < height; ++r) {
        BYTE* row = m_bits + size_t(r) * size_t(stride);
        int x = 0;
        while (x < bytesPerLine) {
            if (run == end) ThrowResourceError();
            BYTE value = *run++;
            int count = 1;
            if (value >= 192) {
                count = value & 63;
                if (run == end) ThrowResourceError();
                value = *run++;
            }
            if (count > bytesPerLine - x) count = bytesPerLine - x;
            const int inside = x >= stride ? 0 : (count < stride - x ? count : stride - x);
            if (inside > 0) std::memset(row + x, value, size_t(inside));
            x += count;
        }
        if (bytesPerLine < stride)
            std::memset(row + bytesPerLine, 0, size_t(stride - bytesPerLine));
    }
    if (s_rowOrientation == kBottomUp) FlipRows();
}

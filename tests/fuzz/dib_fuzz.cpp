// DIB headers and colour tables that programs pass to the GDI come from picture files: whatever
// they say, a blit must not read past the header, the table or the rows the header promises,
// nor write outside its target. The first 20 bytes choose the call and its coordinates; the rest
// is the BITMAPINFO (its table padded as a caller's full one would be), then the rows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/win/gdi.h"
#include "platform/win/wing.h"

namespace {

constexpr size_t kParameters = 20;
constexpr size_t kLargestRows = size_t(1) << 22;

int16_t Int16(const uint8_t* p) {
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kParameters + sizeof(BITMAPINFOHEADER)) return 0;
    int v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = Int16(data + 2 * i);
    const uint8_t call = data[16], usage = data[17] & 3, startScan = data[18], scans = data[19];
    const uint8_t* rest = data + kParameters;
    size_t restSize = size - kParameters;

    // The header and a table as long as the largest the header may name, zero beyond the input.
    BITMAPINFOHEADER header;
    std::memcpy(&header, rest, sizeof header);
    size_t infoSize = std::min<size_t>(header.biSize, 4096) + 256 * sizeof(RGBQUAD);
    std::vector<uint8_t> info(std::max(infoSize, sizeof header), 0);
    std::memcpy(info.data(), rest, std::min(restSize, info.size()));
    const auto* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
    size_t used = std::min(restSize, info.size());

    // Exactly the rows the header promises, as a caller's buffer would hold.
    lumen::platform::DibLayout layout;
    std::vector<uint8_t> rows;
    if (lumen::platform::ReadDibLayout(bmi, DIB_RGB_COLORS, layout)) {
        if (layout.imageSize > kLargestRows) return 0;
        rows.assign(layout.imageSize, 0x5A);
        std::memcpy(rows.data(), rest + used, std::min(restSize - used, rows.size()));
    } else {
        rows.assign(64, 0x5A);
    }

    HDC screen = GetDC(nullptr);
    HBITMAP target = CreateCompatibleBitmap(screen, 64, 48);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ initial = SelectObject(dc, target);
    HDC where = (call & 8) ? screen : dc;
    switch (call & 3) {
        case 0:
            StretchDIBits(where, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], rows.data(), bmi,
                          usage, SRCCOPY);
            break;
        case 1: {
            // The band given must fit the rows there are: a caller passes only what it holds.
            size_t stride = size_t(layout.stride);
            if (size_t(scans) * stride <= rows.size())
                SetDIBitsToDevice(where, v[0], v[1], DWORD(uint16_t(v[2])), DWORD(uint16_t(v[3])),
                                  v[4], v[5], startScan, scans, rows.data(), bmi, usage);
            break;
        }
        default: {
            void* bits = nullptr;
            HBITMAP wing = WinGCreateBitmap(dc, bmi, &bits);
            if (!wing) break;
            if (bits) std::memcpy(bits, rows.data(), layout.imageSize);
            HDC wingDc = WinGCreateDC();
            HGDIOBJ old = SelectObject(wingDc, wing);
            WinGStretchBlt(where, v[0], v[1], v[2], v[3], wingDc, v[4], v[5], v[6], v[7]);
            WinGBitBlt(wingDc, v[0], v[1], v[2], v[3], dc, v[4], v[5]);
            SelectObject(wingDc, old);
            DeleteDC(wingDc);
            DeleteObject(wing);
            break;
        }
    }
    SelectObject(dc, initial);
    DeleteDC(dc);
    DeleteObject(target);
    ReleaseDC(nullptr, screen);
    return 0;
}

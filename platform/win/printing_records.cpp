// The stored forms of the printer records: DEVMODE's 148 bytes and the DEVNAMES block.
#include <cstring>

#include "platform/win/little_endian.h"
#include "platform/win/printing.h"

namespace lumen::platform {
namespace {

// Walks the 148 bytes in field order; the same walk reads and writes, so the two cannot drift.
void WalkDevMode(uint8_t* bytes, DEVMODE& mode, bool write) {
    size_t at = 0;
    auto text = [&](char* field, size_t size) {
        // Name fields are copied as raw bytes of their full size; no NUL is checked for or added.
        if (write)
            std::memcpy(bytes + at, field, size);
        else
            std::memcpy(field, bytes + at, size);
        at += size;
    };
    // Each 16-bit field goes through uint16_t and back, so negative values survive. DMRES_HIGH
    // (-4) is stored as 0xFFFC and reads back as -4.
    auto word = [&]<class T>(T& field) {
        if (write)
            WriteLe16(bytes + at, static_cast<uint16_t>(field));
        else
            field = static_cast<T>(ReadLe16(bytes + at));
        at += 2;
    };
    auto dword = [&](DWORD& field) {
        if (write)
            WriteLe32(bytes + at, field);
        else
            field = ReadLe32(bytes + at);
        at += 4;
    };
    text(mode.dmDeviceName, sizeof mode.dmDeviceName);
    word(mode.dmSpecVersion);
    word(mode.dmDriverVersion);
    word(mode.dmSize);
    word(mode.dmDriverExtra);
    dword(mode.dmFields);
    word(mode.dmOrientation);
    word(mode.dmPaperSize);
    word(mode.dmPaperLength);
    word(mode.dmPaperWidth);
    word(mode.dmScale);
    word(mode.dmCopies);
    word(mode.dmDefaultSource);
    word(mode.dmPrintQuality);
    word(mode.dmColor);
    word(mode.dmDuplex);
    word(mode.dmYResolution);
    word(mode.dmTTOption);
    word(mode.dmCollate);
    text(mode.dmFormName, sizeof mode.dmFormName);
    word(mode.dmLogPixels);
    dword(mode.dmBitsPerPel);
    dword(mode.dmPelsWidth);
    dword(mode.dmPelsHeight);
    dword(mode.dmDisplayFlags);
    dword(mode.dmDisplayFrequency);
    dword(mode.dmICMMethod);
    dword(mode.dmICMIntent);
    dword(mode.dmMediaType);
    dword(mode.dmDitherType);
    dword(mode.dmReserved1);
    dword(mode.dmReserved2);
}

}  // namespace

std::array<uint8_t, kDevModeBytes> DevModeBytes(const DEVMODE& mode) {
    std::array<uint8_t, kDevModeBytes> bytes{};
    // The shared walk needs a non-const DEVMODE; writing only reads from the copy.
    DEVMODE copy = mode;
    WalkDevMode(bytes.data(), copy, true);
    return bytes;
}

DEVMODE DevModeFromBytes(const uint8_t* bytes) {
    DEVMODE mode;
    // The caller's bytes are copied because the walk takes a writable pointer; reading never
    // changes them. The caller must supply kDevModeBytes bytes.
    std::array<uint8_t, kDevModeBytes> copy;
    std::memcpy(copy.data(), bytes, copy.size());
    WalkDevMode(copy.data(), mode, false);
    return mode;
}

std::vector<uint8_t> MakeDevNames(const std::string& driver, const std::string& device,
                                  const std::string& port, WORD flags) {
    // The record is three 16-bit name offsets followed by the 16-bit flags at byte 6.
    constexpr size_t kRecord = 8;
    std::vector<uint8_t> block(kRecord);
    WORD offsets[3];
    const std::string* names[3] = {&driver, &device, &port};
    for (int i = 0; i < 3; ++i) {
        // Offsets are counted from the start of the block. Driver "PDF", device "Lumen PDF" and
        // port "FILE:" land at 8, 12 and 22, making a 28-byte block.
        offsets[i] = static_cast<WORD>(block.size());
        block.insert(block.end(), names[i]->begin(), names[i]->end());
        block.push_back(0);
    }
    for (int i = 0; i < 3; ++i)
        WriteLe16(block.data() + 2 * i, offsets[i]);
    WriteLe16(block.data() + 6, flags);
    return block;
}

std::optional<DevNamesText> ReadDevNames(const uint8_t* block, size_t size) {
    // A null block, or one too short for the record, gives none.
    if (!block || size < 8) return std::nullopt;
    DevNamesText names;
    std::string* fields[3] = {&names.driver, &names.device, &names.port};
    for (int i = 0; i < 3; ++i) {
        size_t offset = ReadLe16(block + 2 * i);
        // Each offset must point past the record and inside the block.
        if (offset < 8 || offset >= size) return std::nullopt;
        // The search is bounded by the block's size, so a name with no NUL before the end gives
        // none instead of reading past it.
        const void* end = std::memchr(block + offset, 0, size - offset);
        if (!end) return std::nullopt;
        fields[i]->assign(reinterpret_cast<const char*>(block + offset),
                          static_cast<const uint8_t*>(end) - (block + offset));
    }
    // The flags are read last and not checked; DN_DEFAULTPRN is one such bit.
    names.flags = ReadLe16(block + 6);
    return names;
}

}  // namespace lumen::platform

// What the drawing tests share: the screen's palette index at a point, palettes made from entries,
// the system palette, and distinct colours for the free entries.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/backend/screen.h"
#include "platform/win/gdi.h"

namespace lumen::test {

inline uint8_t ScreenIndex(int x, int y) {
    auto& screen = backend::TheScreen();
    return screen.Indices()[size_t(y) * size_t(screen.Pitch()) + size_t(x)];
}

// Distinct colours for the free entries, none equal to a static colour.
inline PALETTEENTRY FreeColor(int i) {
    return PALETTEENTRY{BYTE(i), BYTE(255 - i), BYTE((i * 37) & 0xFF), PC_RESERVED};
}

inline HPALETTE MakePalette(const std::vector<PALETTEENTRY>& entries) {
    std::vector<BYTE> record(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
    auto* log = reinterpret_cast<LOGPALETTE*>(record.data());
    log->palVersion = 0x300;
    log->palNumEntries = static_cast<WORD>(entries.size());
    std::memcpy(log->palPalEntry, entries.data(), entries.size() * sizeof(PALETTEENTRY));
    return CreatePalette(log);
}

inline std::vector<PALETTEENTRY> SystemPalette() {
    std::vector<PALETTEENTRY> entries(256);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetSystemPaletteEntries(screen, 0, 256, entries.data()), 256u);
    ReleaseDC(nullptr, screen);
    return entries;
}

// The engine's kind of palette: the static colours at both ends, flagged colours between.
inline std::vector<PALETTEENTRY> IdentityEntries() {
    std::vector<PALETTEENTRY> entries = SystemPalette();
    for (int i = 10; i < 246; ++i)
        entries[size_t(i)] = FreeColor(i);
    return entries;
}

}  // namespace lumen::test

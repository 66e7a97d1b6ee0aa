// The emulated display: what the suite's programs draw on and what the backend shows.
//
// With 8 bits per pixel or fewer it is a palette device: one byte per pixel, an index into the
// system palette, so a palette change (a fade, AnimatePalette) changes the colours on screen
// without touching the pixels, as on a palette display. With more bits it holds 32-bit XRGB.
// The platform draws into it on the program's thread; the backend reads it to present.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "platform/backend/zeroed_array.h"

namespace lumen::backend {

struct PaletteColor {
    uint8_t red = 0, green = 0, blue = 0;
    uint8_t flags = 0;  // PC_RESERVED, PC_NOCOLLAPSE as the palette calls set them
};

class Screen {
public:
    // An empty palette device whose palette holds the platform's 20 static colours (entries 0-9
    // and 246-255; black between). Reset keeps the palette.
    Screen();

    // Sets the size and depth; the pixels are cleared to index 0 / black.
    void Reset(int width, int height, int bitsPerPixel);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitsPerPixel() const { return m_bits; }
    bool IsPaletteDevice() const { return m_bits <= 8; }

    // Palette devices: width x height indices, rows top down, Pitch() bytes apart.
    uint8_t* Indices() { return m_indices.get(); }
    const uint8_t* Indices() const { return m_indices.get(); }
    // Other devices: width x height 0x00RRGGBB values, rows top down.
    uint32_t* Colors() { return m_colors.get(); }
    const uint32_t* Colors() const { return m_colors.get(); }
    int Pitch() const { return m_width; }  // in pixels for either store

    const std::array<PaletteColor, 256>& Palette() const { return m_palette; }
    // Entries outside 0-255 are left out. Only a real change counts as one (PaletteVersion).
    void SetPaletteEntries(int first, int count, const PaletteColor* colors);

    // The colour a pixel shows now as 0x00RRGGBB (through the palette on a palette device); 0
    // outside the screen.
    uint32_t ColorAt(int x, int y) const;

    // Whether anything changed since the last TakeChanges (pixels or palette).
    void MarkChanged() { m_changed = true; }
    bool TakeChanges();
    uint64_t PaletteVersion() const { return m_paletteVersion; }

    // Held while drawing into or presenting the screen from different threads.
    std::mutex& Mutex() { return m_mutex; }

private:
    int m_width = 0, m_height = 0, m_bits = 8;
    ZeroedArray<uint8_t> m_indices;  // only the store of the current depth is held
    ZeroedArray<uint32_t> m_colors;
    std::array<PaletteColor, 256> m_palette{};
    uint64_t m_paletteVersion = 0;
    bool m_changed = true;
    std::mutex m_mutex;
};

// The process's screen, sized from the settings (LUMEN_SCREEN) on first use.
Screen& TheScreen();

}  // namespace lumen::backend

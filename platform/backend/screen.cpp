#include "platform/backend/screen.h"

#include <algorithm>
#include <new>

#include "platform/backend/host_settings.h"

namespace lumen::backend {

namespace {

// The platform's static colours, which a palette device keeps in its first and last ten entries.
constexpr PaletteColor kLowStatic[10] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
};
constexpr PaletteColor kHighStatic[10] = {
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255},
};

}  // namespace

Screen::Screen() {
    std::copy(std::begin(kLowStatic), std::end(kLowStatic), m_palette.begin());
    std::copy(std::begin(kHighStatic), std::end(kHighStatic), m_palette.end() - 10);
}

void Screen::Reset(int width, int height, int bitsPerPixel) {
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_bits = bitsPerPixel;
    size_t pixels = size_t(m_width) * size_t(m_height);
    // Only the store of the current depth is kept; the other is released.
    m_indices.reset();
    m_colors.reset();
    if (IsPaletteDevice())
        m_indices = AllocateZeroed<uint8_t>(pixels);
    else
        m_colors = AllocateZeroed<uint32_t>(pixels);
    if (!m_indices && !m_colors) throw std::bad_alloc();
    m_changed = true;
}

void Screen::SetPaletteEntries(int first, int count, const PaletteColor* colors) {
    if (!colors || first < 0 || count <= 0 || first >= 256) return;
    count = std::min(count, 256 - first);
    bool differs = false;
    for (int i = 0; i < count; ++i) {
        PaletteColor& entry = m_palette[size_t(first + i)];
        const PaletteColor& color = colors[i];
        if (entry.red != color.red || entry.green != color.green || entry.blue != color.blue ||
            entry.flags != color.flags) {
            entry = color;
            differs = true;
        }
    }
    // An unchanged palette keeps its version, so a backend does not convert the screen again.
    if (differs) {
        ++m_paletteVersion;
        m_changed = true;
    }
}

uint32_t Screen::ColorAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    size_t at = size_t(y) * size_t(Pitch()) + size_t(x);
    if (!IsPaletteDevice()) return m_colors[at] & 0xFFFFFF;
    const PaletteColor& c = m_palette[m_indices[at]];
    return (uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | c.blue;
}

bool Screen::TakeChanges() {
    bool changed = m_changed;
    m_changed = false;
    return changed;
}

Screen& TheScreen() {
    // Never destroyed: a backend thread may still present it while the process exits.
    static Screen* screen = [] {
        auto* made = new Screen;
        const platform::HostSettings& settings = platform::Settings();
        made->Reset(settings.screenWidth, settings.screenHeight, settings.screenBits);
        return made;
    }();
    return *screen;
}

}  // namespace lumen::backend

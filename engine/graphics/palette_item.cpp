/*
 * Parses a scene palette item, applies gamma, picks the engine's black index and holds the result
 * as an identity palette plus a copy of its 256 entries. The fades work from that copy. They
 * select the palette into the main view's DC and, tick by tick, animate entries 10 to 245 between
 * black and the stored colours. Once finished, they write the final colours into the engine's work
 * surface, so that surface matches the screen.
 */
#include "engine/graphics/palette_item.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/core/engine_core.h"
#include "engine/core/idle_list.h"
#include "engine/core/res_mgr.h"
#include "engine/graphics/dib_g.h"
#include "engine/graphics/dib_surface.h"
#include "platform/win/device_context.h"
#include "platform/win/timing.h"

namespace {

// Entries 0-9 and 246-255 are left alone by the fades and the black-index search.
constexpr int kFirstAnimated = 10;
constexpr int kLastAnimated = 245;
constexpr int kAnimatedCount = kLastAnimated - kFirstAnimated + 1;  // 236

}  // namespace

bool ReadPaletteItem(const uint8_t* item, size_t bytes, PaletteItemColours* colours) {
    if (!item || !colours || bytes < 2) return false;
    // Two little-endian bytes read as signed, so 0xFFFF gives -1 and is refused below.
    const int count = int16_t(uint16_t(item[0] | (item[1] << 8)));
    // Counts past the 256-entry table, or past the item's bytes, are outside the format.
    if (count < 0 || count > 256 || size_t(3) * size_t(count) > bytes - 2) return false;
    colours->count = count;
    for (int i = 0; i < 256; ++i) {
        if (i < count)
            colours->rgb[i] = ColourTriple{item[2 + 3 * i], item[3 + 3 * i], item[4 + 3 * i]};
        else
            colours->rgb[i] = ColourTriple{};
    }
    return true;
}

BYTE GammaCorrect(BYTE component, double gamma) {
    // Gamma 1, zero, negative or NaN leaves the component unchanged.
    if (gamma == 1.0 || !(gamma > 0.0)) return component;
    // k = 255^(gamma-1) makes (c·k)^(1/gamma) equal 255·(c/255)^(1/gamma). Gamma 2, c 64:
    // sqrt(16320) ≈ 127.75, plus 0.5 truncates to 128.
    const double k = std::pow(255.0, gamma - 1.0);
    const double value = std::pow(component * k, 1.0 / gamma) + 0.5;
    return value >= 255.0 ? BYTE(255) : BYTE(value);
}

BYTE ChooseBlackIndex(const ColourTriple* bgr, int count) {
    const int end = count < 246 ? count : 246;
    for (int i = 10; i < end; ++i)
        if (bgr[i].first == 0 && bgr[i].second == 0 && bgr[i].third == 0) return BYTE(i);
    // 195075 is 3 × 255², the largest sum of squares; when every searched entry is white, or none
    // is searched, the answer stays 0.
    int best = 195075;
    int index = 0;
    for (int i = 10; i < end; ++i) {
        const int sum = bgr[i].first * bgr[i].first + bgr[i].second * bgr[i].second +
                        bgr[i].third * bgr[i].third;
        if (sum < best) {
            best = sum;
            index = i;
        }
    }
    return BYTE(index);
}

CPaletteItem::CPaletteItem(int32_t resourceId) : CResItem(resourceId), m_entries{} {}

CPaletteItem::~CPaletteItem() {
    m_palId.Release();
}

int32_t CPaletteItem::GetTag() {
    return MakeResTag("PAL");
}

bool CPaletteItem::Load() {
    ItemBytes item = ReadItemBytes();
    if (!item.data) return false;

    PaletteItemColours colours;
    if (!ReadPaletteItem(item.data.get(), item.size, &colours)) return false;
    // The raw bytes are freed once parsed.
    item.data.reset();
    const double gamma = g_engine->GetGamma(m_resourceId);
    ColourTriple work[256];  // blue, green, red
    for (int i = 0; i < 256; ++i) {
        const ColourTriple& c = colours.rgb[i];
        // Swapped to blue, green, red for ChooseBlackIndex and CreateIdentity, with gamma applied
        // to each component.
        work[i] = ColourTriple{GammaCorrect(c.third, gamma), GammaCorrect(c.second, gamma),
                               GammaCorrect(c.first, gamma)};
    }
    g_engine->SetBlackIndex(ChooseBlackIndex(work, colours.count));

    if (m_palId.IsCreated()) m_palId.Release();
    m_palId.CreateIdentity(work);
    // Read back from GDI, so m_entries holds the static colours and flags that BuildFrom set.
    if (m_palId.IsCreated()) m_palId.GetPaletteEntries(0, 256, m_entries);
    return true;
}

int CPaletteItem::GetEntries(int first, int count, PALETTEENTRY* out) const {
    if (!out || first < 0 || first >= 256 || count <= 0) return 0;
    // Clamped to the table's end: first 250 with count 10 copies 6 entries.
    if (count > 256 - first) count = 256 - first;
    for (int i = 0; i < count; ++i)
        out[i] = m_entries[first + i];
    return count;
}

void CPaletteItem::FadeToBlack(int ticks, int keep) {
    Fade(true, ticks, 0, 0, keep);
}

void CPaletteItem::FadeIn(int ticks, int startOffset, int stopAt, int keep) {
    Fade(false, ticks, startOffset, stopAt, keep);
}

void CPaletteItem::Fade(bool toBlack, int ticks, int startOffset, int stopAt, int keep) {
    const HPALETTE palette = m_palId.Handle();
    if (!palette) return;
    // A fade in begins startOffset ticks in, by moving its origin back.
    const uint32_t t0 = toBlack ? GetTicks() : GetTicks() - uint32_t(startOffset);
    if (!toBlack && stopAt == -1) stopAt = ticks;
    // Where the loop stops. Ticks 60, startOffset 15, stopAt -1 makes stopAt 60, so elapsed runs
    // from 15 to 75.
    const int64_t end = toBlack ? ticks : int64_t(startOffset) + stopAt;

    // The main view, or the screen itself before there is one.
    const HWND window = CEngineCore::MainViewWindow();
    HDC dc = GetDC(window);
    const HPALETTE previous = SelectPalette(dc, palette, FALSE);
    // Without WinG the DIB code shares this palette for its colour searches.
    if (!CDibG::UsesWinG()) CDibG::SetSharedPalette(&m_palId);

    PALETTEENTRY work[256] = {};
    // Entries start black and flagged, as AnimatePalette changes only PC_RESERVED entries.
    for (int i = kFirstAnimated; i <= kLastAnimated; ++i)
        work[i].peFlags = PC_RESERVED;
    const bool keeps = keep > 0 && keep < 256;
    if (keeps) {
        work[keep].peRed = m_entries[keep].peRed;
        work[keep].peGreen = m_entries[keep].peGreen;
        work[keep].peBlue = m_entries[keep].peBlue;
    }
    // One component at a fraction of the way, in integers; never past the item's colour (a
    // fade in that runs on past its length).
    auto step = [&](BYTE c, int64_t elapsed) {
        // c 200, ticks 60, elapsed 15: part 50, so a fade out gives 150 and a fade in 50.
        const int64_t part = int64_t(c) * elapsed / ticks;
        const int64_t value = toBlack ? c - part : part;
        return BYTE(value < 0 ? 0 : (value > c ? c : value));
    };

    // Taken as a signed 32-bit difference, so the tick counter wrapping between readings still
    // gives a small count.
    int64_t elapsed = int64_t(int32_t(GetTicks() - t0));
    int64_t previousElapsed = elapsed - 1;
    // The loop follows the tick count, sleeping from one tick to the next, without pumping
    // messages, as the picture must not change while the palette moves.
    while (ticks > 0 && elapsed < end) {
        // The palette is animated only when the tick count has moved.
        if (elapsed != previousElapsed) {
            for (int i = kFirstAnimated; i <= kLastAnimated; ++i) {
                if (keeps && i == keep) continue;
                work[i].peRed = step(m_entries[i].peRed, elapsed);
                work[i].peGreen = step(m_entries[i].peGreen, elapsed);
                work[i].peBlue = step(m_entries[i].peBlue, elapsed);
            }
            AnimatePalette(palette, kFirstAnimated, kAnimatedCount, &work[kFirstAnimated]);
        }
        previousElapsed = elapsed;
        Sleep(MsUntilNextTick());
        elapsed = int64_t(int32_t(GetTicks() - t0));
    }

    bool restored = false;
    for (int i = kFirstAnimated; i <= kLastAnimated; ++i) {
        if (toBlack) {
            work[i].peRed = work[i].peGreen = work[i].peBlue = 0;
        } else if (elapsed >= int64_t(ticks) - 1) {
            work[i].peRed = m_entries[i].peRed;
            work[i].peGreen = m_entries[i].peGreen;
            work[i].peBlue = m_entries[i].peBlue;
            restored = true;
        }
    }
    AnimatePalette(palette, kFirstAnimated, kAnimatedCount, &work[kFirstAnimated]);
    // The colour searches follow the palette as it now is, once its colours are back.
    if (restored && !CDibG::UsesWinG()) CDibG::SetSharedPalette(&m_palId);

    // The work surface's colour table follows the screen, so drawing after the fade uses the same
    // colours.
    if (g_engine)
        g_engine->WorkSurface().SetColourTable(kFirstAnimated, kAnimatedCount,
                                               &work[kFirstAnimated]);
    SelectPalette(dc, previous, FALSE);
    ReleaseDC(window, dc);
}

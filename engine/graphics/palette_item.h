// A scene's palette: the 'PAL' item of an archive (little-endian: a signed 16-bit count of 0 to
// 256, then count red, green, blue triples; entries past the count are black), read with the
// engine's gamma into an identity palette (pal_id.h). Loading also chooses the engine's black
// index. The item fades the screen to black and back by animating entries 10 to 245.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/res_item.h"
#include "engine/graphics/pal_id.h"
#include "platform/win/palettes.h"

// The colours of a 'PAL' item, checked against its bytes.
struct PaletteItemColours {
    int count = 0;
    ColourTriple rgb[256];  // red, green, blue; entries past count black
};

// False for an item shorter than its count says, or a count outside 0 to 256.
bool ReadPaletteItem(const uint8_t* item, size_t bytes, PaletteItemColours* colours);
// The engine's gamma applied to one component: 255 x (c / 255)^(1 / gamma), rounded.
BYTE GammaCorrect(BYTE component, double gamma);
// Among entries 10 up to min(count, 246) - 1 (colours in blue, green, red order): the first
// black one, else the darkest (least sum of squares, the first of equals), else 0.
BYTE ChooseBlackIndex(const ColourTriple* bgr, int count);

class CPaletteItem : public CResItem {
public:
    explicit CPaletteItem(int32_t resourceId);
    ~CPaletteItem() override;  // the palette is released first

    void* GetData() override { return nullptr; }
    void SetData(void*) override {}
    int32_t GetTag() override;
    // Reads the item from its archive, applies the engine's gamma, sets the engine's black
    // index and builds the identity palette. False (and no palette kept) when the item is
    // missing, unreadable or damaged.
    bool Load() override;

    CPalId* GetPalId() { return &m_palId; }
    // Copies count entries from first (red, green, blue, flags as GDI holds them after loading);
    // answers the entries copied (none past entry 255).
    int GetEntries(int first, int count, PALETTEENTRY* out) const;
    // Engine ticks of 1/60 second. The screen fades from the item's colours to black; entry keep
    // (when not 0) holds its colour until the last step.
    void FadeToBlack(int ticks, int keep);
    // The screen fades from black to the item's colours, starting startOffset ticks into the
    // fade and stopping stopAt ticks later (-1: at ticks).
    void FadeIn(int ticks, int startOffset, int stopAt, int keep);

private:
    void Fade(bool toBlack, int ticks, int startOffset, int stopAt, int keep);

    CPalId m_palId;
    PALETTEENTRY m_entries[256];
};

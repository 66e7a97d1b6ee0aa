/*
 * Maps the engine's font numbers to GDI font requests through one fixed table. Find searches it,
 * CreateFontByNumber turns an entry into a new HFONT, and IsFontNumber reports whether an entry
 * exists. A bold face sits at the number after its normal twin.
 */
#include "engine/ext/text_fonts.h"

#include "platform/win/text_drawing.h"

namespace {

struct FontEntry {
    int number;
    const char* face;
    int height, width, weight;
    bool italic;
};

// Each bold face is the number after its normal twin.
constexpr FontEntry kFonts[] = {
    {0, "FONTSYS", 15, 4, FW_NORMAL, false},    {10, "TWIRLER", 12, 7, FW_NORMAL, false},
    {13, "FONT0013", 13, 5, FW_NORMAL, false},  {15, "FONT0015", 15, 6, FW_NORMAL, false},
    {16, "FONT0016", 15, 6, FW_BOLD, false},    {17, "FONT0017", 15, 7, FW_NORMAL, true},
    {21, "FONT0021", 21, 9, FW_NORMAL, false},  {22, "FONT0022", 21, 9, FW_BOLD, false},
    {27, "FONT0027", 24, 10, FW_NORMAL, false}, {28, "FONT0028", 24, 10, FW_BOLD, false},
    {35, "FONT0035", 35, 16, FW_NORMAL, false}, {36, "FONT0036", 36, 16, FW_NORMAL, false},
};

// Numbers above this are refused before the search, so it must never fall below the table's
// highest number.
constexpr int kHighestNumber = 36;

const FontEntry* Find(int number) {
    if (number < 0 || number > kHighestNumber) return nullptr;
    for (const FontEntry& entry : kFonts)
        if (entry.number == number) return &entry;
    return nullptr;
}

}  // namespace

HFONT CreateFontByNumber(int number) {
    const FontEntry* entry = Find(number);
    if (!entry) return nullptr;
    // Number 22, for example, asks for FONT0022 at height 21, width 9, bold; OUT_RASTER_PRECIS
    // steers GDI toward raster faces.
    return CreateFont(entry->height, entry->width, 0, 0, entry->weight, entry->italic ? 1 : 0, 0, 0,
                      ANSI_CHARSET, OUT_RASTER_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      VARIABLE_PITCH, entry->face);
}

bool IsFontNumber(int number) {
    return Find(number) != nullptr;
}

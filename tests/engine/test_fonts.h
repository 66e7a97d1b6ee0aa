// A font file for the engine's tests: the faces of the engine's font table with plain block
// characters of known widths, so that a text box's layout can be worked out by hand. Every
// character but the space and the read-aloud marker is a block 6 pixels wide (7 in a bold face),
// inked on its rows 2 to height - 3 and columns 1 to width - 2; the space is 5 wide; the marker
// (0x1F) is 8 wide and inked on its rows 0 to height - 6, columns 1 to 6. The line pitch is the
// height plus an external leading of 2.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/font/font_file_writer.h"

namespace lumen::test {

inline constexpr int kLetterWidth = 6, kBoldLetterWidth = 7, kSpaceWidth = 5, kMarkerWidth = 8;
inline constexpr int kExternalLeading = 2;

inline tools::FontFace BlockFace(const std::string& name, int height, bool bold) {
    tools::FontFace f;
    f.name = name;
    f.height = height;
    f.ascent = height - 3;
    f.internalLeading = 2;
    f.externalLeading = kExternalLeading;
    f.weight = bold ? 700 : 400;
    f.firstChar = 0x1F;
    f.lastChar = 0xFF;
    f.defaultChar = ' ';
    f.breakChar = ' ';
    for (int c = f.firstChar; c <= f.lastChar; ++c) {
        tools::FontGlyph g;
        g.width = c == 0x1F  ? kMarkerWidth
                  : c == ' ' ? kSpaceWidth
                  : bold     ? kBoldLetterWidth
                             : kLetterWidth;
        const int lastRow = c == 0x1F ? height - 6 : height - 3;
        const int firstRow = c == 0x1F ? 0 : 2;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < g.width; ++x)
                g.pixels.push_back(
                    c != ' ' && y >= firstRow && y <= lastRow && x >= 1 && x <= g.width - 2 ? 1
                                                                                            : 0);
        f.glyphs.push_back(g);
    }
    return f;
}

// The twelve faces of the engine's font table.
inline std::vector<tools::FontFace> BlockFaces() {
    struct Entry {
        const char* name;
        int height;
        bool bold;
    };
    const Entry table[] = {
        {"FONTSYS", 15, false},  {"TWIRLER", 12, false},  {"FONT0013", 13, false},
        {"FONT0015", 15, false}, {"FONT0016", 15, true},  {"FONT0017", 15, false},
        {"FONT0021", 21, false}, {"FONT0022", 21, true},  {"FONT0027", 24, false},
        {"FONT0028", 24, true},  {"FONT0035", 35, false}, {"FONT0036", 36, false}};
    std::vector<tools::FontFace> faces;
    for (const Entry& e : table)
        faces.push_back(BlockFace(e.name, e.height, e.bold));
    return faces;
}

// Writes the test font file (making its folder).
inline void WriteTestFontFile(const std::string& hostPath) {
    std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path());
    tools::WriteFontFile(hostPath, BlockFaces(), "TESTFONT", "test faces");
}

}  // namespace lumen::test

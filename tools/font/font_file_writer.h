// Writing Windows raster font files: each face becomes a version 2.0 font resource (the header,
// the character table, every character's bits column by column, the face name), and a font
// file (.FON) is a small new-format executable whose resources are those faces and their font
// directory, as the platform's AddFontResource and FreeType's Windows font driver read them; a
// portable executable holding the faces is the other form a font file takes. All fields are
// little-endian.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumen::tools {

// One character: rows x width pixels, rows top-down, 1 for ink.
struct FontGlyph {
    int width = 0;
    std::vector<uint8_t> pixels;
};

// Font families of the pitch-and-family byte.
constexpr uint8_t kFamilyRoman = 0x10;
constexpr uint8_t kFamilySwiss = 0x20;
constexpr uint8_t kFamilyDecorative = 0x50;

struct FontFace {
    std::string name;  // at most 31 characters
    int height = 0;    // the cell, 1..255 pixels
    int ascent = 0;    // rows above the baseline, the cell's top row included
    int internalLeading = 0;
    int externalLeading = 0;
    int weight = 400;
    bool italic = false;
    uint8_t charSet = 0;
    uint8_t family = kFamilySwiss;
    uint8_t firstChar = 0x20, lastChar = 0xFF;
    // Drawn for characters outside first..last, and the word break character.
    uint8_t defaultChar = 0x20, breakChar = 0x20;
    std::string copyright;          // at most 59 characters
    std::vector<FontGlyph> glyphs;  // firstChar..lastChar
};

// The font resource of one face (also a .FNT file by itself). Nothing, with the reason in
// *error, for a face whose fields are out of range or whose bits do not fit 64 KB.
std::optional<std::vector<uint8_t>> BuildFontResource(const FontFace& face,
                                                      std::string* error = nullptr);

// A font file holding the faces, with the module name and the description a font file shows.
std::optional<std::vector<uint8_t>> BuildFontFile(const std::vector<FontFace>& faces,
                                                  std::string_view moduleName,
                                                  std::string_view description,
                                                  std::string* error = nullptr);

// The faces in a font file of the portable executable format that 32-bit tools make: a library
// with one resource section whose font resources (type 8) are the faces, in order.
std::optional<std::vector<uint8_t>> BuildPortableFontFile(const std::vector<FontFace>& faces,
                                                          std::string* error = nullptr);

// BuildFontFile into a host file; false with the reason in *error.
bool WriteFontFile(const std::string& hostPath, const std::vector<FontFace>& faces,
                   std::string_view moduleName, std::string_view description,
                   std::string* error = nullptr);

}  // namespace lumen::tools

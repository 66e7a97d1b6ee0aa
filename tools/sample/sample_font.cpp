/*
 * Builds the twelve faces of a bitmap font file by rasterising the host's DejaVu TrueType files
 * through FreeType. SampleFontFaces walks the kFaces table and opens each face's source file from
 * the first folder that holds it. It scales the face so that its Windows ascent plus descent fills
 * the cell height. It then fills a FontFace with metrics, a drawn marker glyph for 0x1F and one
 * monochrome glyph per Windows-1252 character from 0x20 to 0xFF. WriteSampleFontFile hands those
 * faces to WriteFontFile, and a missing source file stops the whole list.
 */
#include "tools/sample/sample_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/win/code_page_1252.h"
#include "tools/sample/canvas.h"

namespace lumen::tools::sample {
namespace {

// The marker's code is firstChar, so glyph 0 is the marker and glyph c - 0x1F is character c from
// 0x20 on.
constexpr uint8_t kMarker = 0x1F;

enum class Source { Sans, SansBold, Serif };

// One row of kFaces: the cell height in pixels, the file the glyphs come from, whether they are
// sheared, and the family code copied into the FontFace.
struct FaceSpec {
    const char* name;
    int height;
    Source source;
    bool italic;
    uint8_t family;
};

// The engine's font table: face names, cell heights and the bold and italic members.
const FaceSpec kFaces[] = {
    {"FONTSYS", 15, Source::Sans, false, kFamilySwiss},
    {"TWIRLER", 12, Source::Serif, false, kFamilyDecorative},
    {"FONT0013", 13, Source::Sans, false, kFamilySwiss},
    {"FONT0015", 15, Source::Sans, false, kFamilySwiss},
    {"FONT0016", 15, Source::SansBold, false, kFamilySwiss},
    {"FONT0017", 15, Source::Sans, true, kFamilySwiss},
    {"FONT0021", 21, Source::Sans, false, kFamilySwiss},
    {"FONT0022", 21, Source::SansBold, false, kFamilySwiss},
    {"FONT0027", 24, Source::Sans, false, kFamilySwiss},
    {"FONT0028", 24, Source::SansBold, false, kFamilySwiss},
    {"FONT0035", 35, Source::Sans, false, kFamilySwiss},
    {"FONT0036", 36, Source::Sans, false, kFamilySwiss},
};

// Searched in this order; the first folder where FT_New_Face succeeds wins.
const char* const kFolders[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/TTF/",
                                "/usr/share/fonts/dejavu/"};

const char* FileOf(Source source) {
    switch (source) {
        case Source::Sans:
            return "DejaVuSans.ttf";
        case Source::SansBold:
            return "DejaVuSans-Bold.ttf";
        case Source::Serif:
            return "DejaVuSerif.ttf";
    }
    // Reached only for a value outside the enumeration; the resulting path is a bare folder, which
    // does not open as a face.
    return "";
}

// The caller owns the returned face and releases it with FT_Done_Face; nullptr means no folder had
// the file.
FT_Face OpenSource(FT_Library library, Source source) {
    for (const char* folder : kFolders) {
        FT_Face face = nullptr;
        const std::string path = std::string(folder) + FileOf(source);
        if (FT_New_Face(library, path.c_str(), 0, &face) == 0) return face;
    }
    return nullptr;
}

// The read-aloud marker: a speaker and one sound wave, in the rows a text box shows in its
// marker's cell (it draws the marker 5 rows down), clear of the cell's edges.
FontGlyph Marker(int height) {
    // Only the top height - 5 rows carry ink, which suits the text box's 5-row offset. For a
    // 15-row face: size 10, middle 4.5, body 2, cone 3, width 1 + 2 + 3 + 3 + 2 = 11.
    const int size = height - 5;
    const double middle = (size - 1) / 2.0;
    const int body = std::max(2, size / 4);
    const int cone = std::max(2, size / 3);
    const int width = 1 + body + cone + std::max(2, size / 3) + 2;
    Canvas canvas(width, height);
    // The speaker's box, body wide and about a third of size tall; for size 10 its top row is
    // int(4.5 - 1.67 + 0.5) = 3.
    canvas.FillRect(1, int(middle - size / 6.0 + 0.5), body, std::max(2, size / 3), 1);
    // The two triangles share an edge and together fill the cone, from middle ± size/6 at the
    // box's right edge to rows 0.5 .. size - 1.5 at its wide end.
    canvas.Triangle(1 + body, middle - size / 6.0, 1 + body + cone, 0.5, 1 + body + cone,
                    size - 1.5, 1);
    canvas.Triangle(1 + body, middle - size / 6.0, 1 + body, middle + size / 6.0, 1 + body + cone,
                    size - 1.5, 1);
    const double radius = std::max(2, size / 3);
    // The sound wave: a short arc centred on the cone's wide end.
    canvas.Arc(1 + body + cone, middle, radius, radius, -0.8, 0.8, 1, 1);
    FontGlyph glyph;
    glyph.width = width;
    // Copies the canvas as 0/1 pixels, clearing the bottom 5 rows and the first and last columns
    // so the ink keeps clear of the cell's edges.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            glyph.pixels.push_back(y < size && x > 0 && x < width - 1 && canvas.At(x, y) ? 1 : 0);
    return glyph;
}

// One character in a cell of the face's height, its pen at the cell's left and its baseline
// `ascent` rows down; ink left of the pen or past the advance widens the cell.
FontGlyph Rasterise(FT_Face face, unsigned code, int height, int ascent, int blank) {
    FontGlyph glyph;
    // A code of 0, a character the face lacks, or a glyph that fails to load in mono gives an
    // empty cell blank pixels wide.
    const FT_UInt index = code ? FT_Get_Char_Index(face, code) : 0;
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
        glyph.width = blank;
        glyph.pixels.assign(size_t(blank) * size_t(height), 0);
        return glyph;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& b = slot->bitmap;
    // The advance is 26.6 fixed point; adding 32 before the shift rounds it, so 480 (7.5 px) gives
    // 8.
    const int advance = int((slot->advance.x + 32) >> 6);
    // The cell spans the pen and the advance, widened to cover any ink outside them. With
    // bitmap_left -1, bitmap width 9 and advance 7, from is -1, to is 8 and the cell is 9 wide,
    // capped at 255.
    const int from = std::min(0, slot->bitmap_left);
    const int to = std::max(advance, slot->bitmap_left + int(b.width));
    glyph.width = std::min(255, to - from);
    glyph.pixels.assign(size_t(glyph.width) * size_t(height), 0);
    for (int y = 0; y < int(b.rows); ++y)
        for (int x = 0; x < int(b.width); ++x) {
            const unsigned char* row = b.buffer + ptrdiff_t(y) * b.pitch;
            // Mono bitmaps pack 8 pixels per byte, most significant bit first, and rows are pitch
            // bytes apart.
            if (!((row[x >> 3] >> (7 - (x & 7))) & 1)) continue;
            // The bitmap's top row sits bitmap_top rows above the baseline at row ascent; ink
            // falling outside the cell is dropped.
            const int cx = slot->bitmap_left - from + x, cy = ascent - slot->bitmap_top + y;
            if (cx >= 0 && cx < glyph.width && cy >= 0 && cy < height)
                glyph.pixels[size_t(cy) * size_t(glyph.width) + size_t(cx)] = 1;
        }
    return glyph;
}

}  // namespace

std::vector<FontFace> SampleFontFaces(std::string* error) {
    FT_Library raw = nullptr;
    if (FT_Init_FreeType(&raw) != 0) {
        if (error) *error = "FreeType cannot start";
        return {};
    }
    // Frees the FreeType library on every return; each face is closed separately once its glyphs
    // are drawn.
    const std::unique_ptr<FT_LibraryRec_, FT_Error (*)(FT_Library)> library(raw, FT_Done_FreeType);
    std::vector<FontFace> faces;
    for (const FaceSpec& spec : kFaces) {
        FT_Face source = OpenSource(library.get(), spec.source);
        if (!source) {
            if (error) *error = std::string("no DejaVu face ") + FileOf(spec.source);
            return {};
        }
        // The cell holds the face's Windows ascent and descent, as the platform sizes text.
        long up = source->ascender, down = -source->descender;
        // The OS/2 table's Windows metrics are used when present and not both zero; otherwise
        // FreeType's ascender and descender are used.
        if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(source, FT_SFNT_OS2));
            os2 && os2->usWinAscent + os2->usWinDescent > 0) {
            up = os2->usWinAscent;
            down = os2->usWinDescent;
        }
        // With up 1900, down 500 and 2048 units per em at height 15: scale 0.00625, em 12.8 px,
        // ascent 12, internal leading 15 - 13 = 2.
        const double scale = double(spec.height) / double(up + down);
        const double em = source->units_per_EM * scale;
        // At 72 dpi a point is a pixel, so the char size is the em in pixels, times 64 for 26.6.
        FT_Set_Char_Size(source, 0, FT_F26Dot6(std::lround(em * 64)), 72, 72);
        if (spec.italic) {
            // A 16.16 matrix whose 0x3333 term (about 0.2) shifts each row right by a fifth of its
            // height above the baseline.
            FT_Matrix shear{0x10000, 0x3333, 0, 0x10000};
            FT_Set_Transform(source, &shear, nullptr);
        }

        FontFace face;
        face.name = spec.name;
        face.height = spec.height;
        face.ascent = int(std::lround(up * scale));
        // The rows of the cell outside the em square; never negative.
        face.internalLeading = std::max(0, spec.height - int(std::lround(em)));
        face.externalLeading = spec.height / 8;
        face.weight = spec.source == Source::SansBold ? 700 : 400;
        face.italic = spec.italic;
        face.family = spec.family;
        // The glyph list must match this range: the marker, then the 224 characters 0x20..0xFF
        // pushed in order below.
        face.firstChar = kMarker;
        face.lastChar = 0xFF;
        face.defaultChar = ' ';
        face.breakChar = ' ';
        face.copyright = "Drawn from the DejaVu fonts (Bitstream Vera licence)";
        // A quarter of the cell height and at least 1 pixel, so 3 for a 15-row face.
        const int blank = std::max(1, spec.height / 4);
        face.glyphs.push_back(Marker(spec.height));
        for (int c = 0x20; c <= 0xFF; ++c)
            face.glyphs.push_back(Rasterise(source, platform::Cp1252ToUnicode(uint8_t(c)),
                                            spec.height, face.ascent, blank));
        FT_Done_Face(source);
        faces.push_back(std::move(face));
    }
    return faces;
}

bool WriteSampleFontFile(const std::string& hostPath, std::string* error) {
    // An empty list means SampleFontFaces failed and has already set *error, so no file is
    // written.
    std::vector<FontFace> faces = SampleFontFaces(error);
    if (faces.empty()) return false;
    return WriteFontFile(hostPath, faces, "CRVNFNT1", "Pippin and Tasker Nursery text faces",
                         error);
}

}  // namespace lumen::tools::sample

#include "platform/win/raster_font_file.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_WINFONTS_H

#include <algorithm>

namespace lumen::platform {
namespace {

// Limits that no real raster font comes near, so that a damaged file cannot ask for gigabytes:
// faces per file, the cell height, and the pixels of all the characters of a file.
constexpr long kMaxFaces = 256;
constexpr int kMaxHeight = 255;
constexpr size_t kMaxPixels = size_t(16) << 20;

class Library {
public:
    Library() {
        if (FT_Init_FreeType(&m_library) != 0) m_library = nullptr;
    }
    ~Library() {
        if (m_library) FT_Done_FreeType(m_library);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    FT_Library Get() const { return m_library; }

private:
    FT_Library m_library = nullptr;
};

class Face {
public:
    ~Face() {
        if (m_face) FT_Done_Face(m_face);
    }
    FT_Face* Out() { return &m_face; }
    FT_Face Get() const { return m_face; }

private:
    FT_Face m_face = nullptr;
};

// Opens face `index` with the Windows font driver only, so no other format's reader sees the
// bytes.
FT_Error OpenFace(FT_Library library, const uint8_t* data, size_t size, long index, Face& face) {
    FT_Open_Args args{};
    args.flags = FT_OPEN_MEMORY | FT_OPEN_DRIVER;
    args.memory_base = data;
    args.memory_size = FT_Long(size);
    args.driver = FT_Get_Module(library, "winfonts");
    if (!args.driver) return FT_Err_Missing_Module;
    return FT_Open_Face(library, &args, index, face.Out());
}

// The glyph FreeType loaded, as a mask of the cell's height whose top row lies `top` rows above
// the baseline.
bool TakeGlyph(FT_Face face, FT_UInt index, int height, int top, size_t& pixels,
               GlyphImage& glyph) {
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return false;
    const FT_Bitmap& b = face->glyph->bitmap;
    if (b.pixel_mode != FT_PIXEL_MODE_MONO || int(b.rows) != height) return false;
    pixels += size_t(b.width) * size_t(b.rows);
    if (pixels > kMaxPixels) return false;
    glyph.advance = int(b.width);
    glyph.left = 0;
    glyph.top = top;
    glyph.width = int(b.width);
    glyph.rows = int(b.rows);
    glyph.mask.assign(size_t(glyph.width) * size_t(glyph.rows), 0);
    for (int y = 0; y < glyph.rows; ++y) {
        const unsigned char* row = b.buffer + ptrdiff_t(y) * b.pitch;
        for (int x = 0; x < glyph.width; ++x)
            glyph.mask[size_t(y) * size_t(glyph.width) + size_t(x)] =
                (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
    return true;
}

// How the reasons name a face: "font 2: ".
std::string FaceLabel(long index) {
    return "font " + std::to_string(index + 1) + ": ";
}

// Face `index`'s header into f; null, or why the face cannot be used.
const char* ReadFaceHeader(FT_Library library, const uint8_t* data, size_t size, long index,
                           RasterFace& f) {
    Face face;
    if (OpenFace(library, data, size, index, face) != 0) return "damaged";
    FT_WinFNT_HeaderRec header;
    if (FT_Get_WinFNT_Header(face.Get(), &header) != 0) return "damaged";
    if (header.file_type & 1) return "a vector font";
    if (header.pixel_height < 1 || header.pixel_height > kMaxHeight)
        return "a cell height outside 1..255";
    f.name = face.Get()->family_name ? face.Get()->family_name : "";
    f.height = header.pixel_height;
    f.ascent = std::min<int>(header.ascent, f.height);
    f.internalLeading = std::min<int>(header.internal_leading, f.height);
    f.externalLeading = header.external_leading;
    f.averageWidth = header.avg_width;
    f.maxWidth = header.max_width;
    f.weight = header.weight ? header.weight : 400;
    f.italic = header.italic != 0;
    f.charSet = header.charset;
    f.pitchAndFamily = header.pitch_and_family;
    f.firstChar = header.first_char;
    f.lastChar = header.last_char;
    f.defaultChar = uint8_t(header.first_char + header.default_char);
    f.breakChar = uint8_t(header.first_char + header.break_char);
    if (f.name.empty()) return "no face name";
    return nullptr;
}

}  // namespace

std::vector<RasterFace> ReadRasterFontHeaders(const uint8_t* data, size_t size,
                                              std::string* error) {
    auto refuse = [error](const std::string& why) {
        if (error) *error = why;
        return std::vector<RasterFace>();
    };
    if (!data || size == 0) return refuse("the file is empty");
    Library library;
    if (!library.Get()) return refuse("FreeType cannot start");
    long count = 0;
    {
        // Index -1 reads a new-format file's list of faces without opening one, so that a
        // damaged face costs only itself. The driver takes -1 as face 1 of a portable-format
        // file, which fails where the file has one face or its second is damaged: there face 0
        // is opened instead, which counts the faces of any format.
        Face list;
        FT_Error status = OpenFace(library.Get(), data, size, -1, list);
        if (status == FT_Err_Missing_Module) return refuse("FreeType has no Windows font driver");
        if (status != 0) status = OpenFace(library.Get(), data, size, 0, list);
        if (status != 0) return refuse("not a Windows raster font file, or a damaged one");
        count = list.Get()->num_faces;
    }
    if (count < 1 || count > kMaxFaces) return refuse("the file holds too many fonts");

    std::vector<RasterFace> faces(static_cast<size_t>(count));
    const RasterFace* whole = nullptr;
    for (long index = 0; index < count; ++index) {
        RasterFace& f = faces[size_t(index)];
        if (const char* why = ReadFaceHeader(library.Get(), data, size, index, f)) {
            f = RasterFace();
            f.damage = FaceLabel(index) + why;
        } else if (!whole) {
            whole = &f;
        }
    }
    if (!whole) return refuse(faces.front().damage);
    return faces;
}

bool UnpackRasterFace(const uint8_t* data, size_t size, long index, size_t& pixels,
                      RasterFace& face, std::string* error) {
    auto refuse = [error, index](const char* why) {
        if (error) *error = FaceLabel(index) + why;
        return false;
    };
    Library library;
    if (!library.Get()) return refuse("FreeType cannot start");
    Face opened;
    if (!data || OpenFace(library.Get(), data, size, index, opened) != 0) return refuse("damaged");
    if (opened.Get()->num_fixed_sizes > 0) FT_Select_Size(opened.Get(), 0);
    // Glyph index 0 is the default character, the others follow the characters in order.
    RasterFace f = face;
    if (!TakeGlyph(opened.Get(), 0, f.height, f.ascent, pixels, f.fallback))
        return refuse("a damaged default character");
    f.glyphs.resize(size_t(f.lastChar - f.firstChar + 1));
    for (size_t i = 0; i < f.glyphs.size(); ++i)
        if (!TakeGlyph(opened.Get(), FT_UInt(i + 1), f.height, f.ascent, pixels, f.glyphs[i]))
            return refuse("damaged character bits, or too many");
    face = std::move(f);
    return true;
}

std::vector<RasterFace> ReadRasterFontFile(const uint8_t* data, size_t size, std::string* error) {
    std::vector<RasterFace> faces = ReadRasterFontHeaders(data, size, error);
    size_t pixels = 0;
    for (size_t index = 0; index < faces.size(); ++index) {
        if (!faces[index].damage.empty()) {
            if (error) *error = faces[index].damage;
            return {};
        }
        if (!UnpackRasterFace(data, size, long(index), pixels, faces[index], error)) return {};
    }
    return faces;
}

}  // namespace lumen::platform

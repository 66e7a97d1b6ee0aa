/*
 * Turns a GDI logical font into a sized face that measures and draws code page 1252 characters as
 * one-bit glyph masks. One FaceCache, kept for the program's life, maps each logical font to a
 * SizedFace. That face is an added raster face when FindAddedFace offers one. Otherwise it is a
 * FreeType face opened from the regular or bold path lists and sized by the Windows ascent and
 * descent. Failing both, it uses metrics scaled from an 8-point dialog font. A SizedFace renders
 * each character's glyph on first use and keeps it, and GlyphRows packs narrow glyphs into 64-bit
 * rows.
 */
#include "platform/win/font_faces.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "platform/win/code_page_1252.h"
#include "platform/win/fonts.h"
#include "platform/win/text_drawing.h"

namespace lumen::platform {
namespace {

// The dialog font's character height in pixels (8 points at 96 dots per inch), for a logical
// font that asks for no size.
constexpr int kDefaultEm = 11;
// Limits a logical font's size so that a wild height never asks FreeType for a huge bitmap.
constexpr int kMaxEm = 512;

// Tried in order; the first path FreeType opens is used.
const std::vector<std::string> kRegularPaths = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};
const std::vector<std::string> kBoldPaths = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
};

}  // namespace

// sized owns every SizedFace, and byFont only points into it, so the two maps are always emptied
// together.
struct FaceCache {
    FT_Library library = nullptr;
    std::vector<std::string> regular = kRegularPaths, bold = kBoldPaths;
    // By the added face (null for none), whether it is a raster face or none at all, height,
    // bold, italic and underline.
    std::map<std::tuple<const void*, bool, int, bool, bool, bool>, std::unique_ptr<SizedFace>>
        sized;
    // The face each logical font found (by its face name, height, weight, italic, underline and
    // precision), so that a font's added face is looked up once.
    std::map<std::tuple<std::string, LONG, LONG, bool, bool, BYTE>, const SizedFace*> byFont;

    ~FaceCache() = delete;  // lives for the program: faces may be in use by any thread's GDI

    // Closes each FreeType face and empties both maps; the library itself stays initialised for
    // the next Open.
    void Forget() {
        for (auto& [key, face] : sized)
            if (face->m_face) FT_Done_Face(static_cast<FT_Face>(face->m_face));
        sized.clear();
        byFont.clear();
    }

    // The caller owns the returned face. When no bold file opens, a regular face is returned with
    // embolden set, so Glyph thickens its outlines instead.
    FT_Face Open(bool wantBold, bool& embolden) {
        // A failed init leaves library null, so the next call tries again.
        if (!library && FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            return nullptr;
        }
        embolden = false;
        if (wantBold)
            for (const std::string& path : bold) {
                FT_Face face = nullptr;
                if (FT_New_Face(library, path.c_str(), 0, &face) == 0) return face;
            }
        for (const std::string& path : regular) {
            FT_Face face = nullptr;
            if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
                embolden = wantBold;
                return face;
            }
        }
        return nullptr;
    }

    // Two fonts that differ only in face name and find no added face reach the same sized key. For
    // example, two names at height -11 and weight 400 both give (null, false, -11, false, false,
    // false) and share one SizedFace.
    const SizedFace& Get(const GdiFont& font) {
        auto fontKey = std::make_tuple(std::string(font.faceName), font.height, font.weight,
                                       font.italic, font.underline, font.outPrecision);
        if (auto it = byFont.find(fontKey); it != byFont.end()) return *it->second;
        const SizedFace& face = Find(font);
        byFont.emplace(std::move(fontKey), &face);
        return face;
    }

    const SizedFace& Find(const GdiFont& font) {
        // A negative height is the character height (em), a positive one the cell height; 0 takes
        // the 11-pixel dialog size.
        int height = std::clamp<int>(font.height, -kMaxEm, kMaxEm);
        if (height == 0) height = -kDefaultEm;
        // Weight 700 is bold, 400 is not.
        bool wantBold = font.weight >= 600;
        // A font that asks for raster faces never draws nothing while a raster face is added.
        const bool rasterOnly = font.outPrecision == OUT_RASTER_PRECIS;
        std::shared_ptr<const RasterFace> raster =
            FindAddedFace(font.faceName, font.height, font.weight, font.italic, rasterOnly);
        // The second element keeps a raster-only font without an added face apart from an outline
        // font; both have a null pointer.
        auto key = std::make_tuple(static_cast<const void*>(raster.get()), raster || rasterOnly,
                                   height, wantBold, font.italic, font.underline);
        if (auto it = sized.find(key); it != sized.end()) return *it->second;

        auto made = std::unique_ptr<SizedFace>(new SizedFace);
        SizedFace& s = *made;
        s.m_underline = font.underline;
        if (raster) {
            // An added face draws as it is, whatever size the font asked for.
            FaceMetrics& m = s.m_metrics;
            m.drawable = true;
            m.height = raster->height;
            m.ascent = raster->ascent;
            m.descent = raster->height - raster->ascent;
            m.internalLeading = raster->internalLeading;
            m.externalLeading = raster->externalLeading;
            m.averageWidth = raster->averageWidth;
            m.maxWidth = raster->maxWidth;
            s.m_raster = std::move(raster);
            return *sized.emplace(key, std::move(made)).first->second;
        }
        // One slot per byte value, filled by Glyph on first use.
        s.m_glyphs.resize(256);
        s.m_rendered.assign(256, false);
        FT_Face face = rasterOnly ? nullptr : Open(wantBold, s.m_embolden);
        if (face) {
            // The platform sizes TrueType text by the face's Windows ascent and descent: a cell
            // height is their sum, a character height the em.
            int upem = face->units_per_EM > 0 ? face->units_per_EM : 2048;
            long up = face->ascender, down = -face->descender;
            if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
                os2 && os2->usWinAscent + os2->usWinDescent > 0) {
                up = os2->usWinAscent;
                down = os2->usWinDescent;
            }
            // With no usable ascent and descent, the em becomes the whole cell.
            if (up + down <= 0) {
                up = upem;
                down = 0;
            }
            // Worked example with upem 2048 and ascent plus descent 2384: height 13 gives 13 ×
            // 2048 / 2384 = 11.17, rounded to em 11, and height -11 gives em 11 directly.
            int em = height < 0
                         ? -height
                         : std::max(1, int(std::lround(double(height) * upem / double(up + down))));
            // On failure the face is closed and the fallback metrics below are used.
            if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(em)) != 0) {
                FT_Done_Face(face);
                face = nullptr;
            } else {
                s.m_face = face;
                s.m_em = em;
                if (font.italic) {
                    // The matrix is in 16.16 fixed point: 0x3333 is about 0.2, so x moves a fifth
                    // of y and glyphs lean right.
                    FT_Matrix shear{0x10000, 0x3333, 0, 0x10000};
                    FT_Set_Transform(face, &shear, nullptr);
                }
                FaceMetrics& m = s.m_metrics;
                m.drawable = true;
                // Rounded up: up 1901 at em 11 and upem 2048 gives 10.2, so ascent 11.
                m.ascent = int(std::ceil(double(up) * em / upem));
                m.descent = int(std::ceil(double(down) * em / upem));
                m.height = m.ascent + m.descent;
                m.internalLeading = std::max(0, m.height - em);
                m.maxWidth = int(std::ceil(double(face->max_advance_width) * em / upem));
                // Runs after m_face and m_em are set, because Advance renders 'x' through them.
                m.averageWidth = s.Advance('x');
            }
        }
        if (!face) {
            // No face on the host: the figures of an 8-point dialog font, scaled.
            int em = height < 0 ? -height : std::max(1, height * 11 / 13);
            FaceMetrics& m = s.m_metrics;
            m.height = std::max(1, (em * 13 + 5) / 11);
            m.ascent = std::max(1, (m.height * 10 + 6) / 13);
            m.descent = m.height - m.ascent;
            m.internalLeading = std::max(0, m.height - em);
            m.averageWidth = std::max(1, (em * 6 + 5) / 11);
            m.maxWidth = m.averageWidth * 2;
            s.m_em = em;
        }
        return *sized.emplace(key, std::move(made)).first->second;
    }
};

namespace {
// Made with new and never freed, so the cache outlives static destruction while threads may still
// draw.
FaceCache& Cache() {
    static FaceCache* cache = new FaceCache;
    return *cache;
}
}  // namespace

const SizedFace& SizedFace::For(const GdiFont& font) {
    return Cache().Get(font);
}

int SizedFace::Advance(unsigned char c) const {
    // Without any face every character is the average width.
    if (!m_face && !m_raster) return m_metrics.averageWidth;
    return Glyph(c).advance;
}

const GlyphImage& SizedFace::Glyph(unsigned char c) const {
    if (m_raster) return m_raster->Glyph(c);
    GlyphImage& g = m_glyphs[c];
    if (m_rendered[c]) return g;
    // Marked before rendering, so a glyph that fails to load or render stays blank with zero
    // advance and is not tried again.
    m_rendered[c] = true;
    if (!m_face) {
        g.advance = m_metrics.averageWidth;
        return g;
    }
    auto face = static_cast<FT_Face>(m_face);
    unsigned code = Cp1252ToUnicode(c);
    // A character with no Unicode mapping takes glyph index 0, the face's missing-character glyph.
    FT_UInt index = code ? FT_Get_Char_Index(face, code) : 0;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) return g;
    FT_GlyphSlot slot = face->glyph;
    if (m_embolden && slot->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_Outline_Embolden(&slot->outline, FT_Pos(std::max(1, m_em / 12)) * 64);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return g;
    // advance.x is 26.6 fixed point, rounded to the nearest pixel (450 + 32 >> 6 = 7). The
    // emboldening width is added on top.
    g.advance = int((slot->advance.x + 32) >> 6) + (m_embolden ? std::max(1, m_em / 12) : 0);
    const FT_Bitmap& b = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = int(b.width);
    g.rows = int(b.rows);
    g.mask.assign(size_t(g.width) * size_t(g.rows), 0);
    for (int y = 0; y < g.rows; ++y) {
        // pitch is bytes per row and may be negative for a bottom-up bitmap, so each row is found
        // from it rather than from the width.
        const unsigned char* row = b.buffer + ptrdiff_t(y) * b.pitch;
        for (int x = 0; x < g.width; ++x)
            if (b.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] >> (7 - (x & 7))) & 1
                                                   : row[x] >= 128)
                g.mask[size_t(y) * size_t(g.width) + size_t(x)] = 1;
    }
    return g;
}

const std::vector<uint64_t>& SizedFace::GlyphRows(unsigned char c) const {
    // Both caches are sized on the first call for any character.
    if (m_packed.empty()) {
        m_rows.resize(256);
        m_packed.assign(256, false);
    }
    std::vector<uint64_t>& rows = m_rows[c];
    if (m_packed[c]) return rows;
    m_packed[c] = true;
    const GlyphImage& g = Glyph(c);
    // An empty glyph, or one wider than kPackedWidth, keeps an empty row list, and its mask must
    // be used instead.
    if (g.width <= 0 || g.width > kPackedWidth) return rows;
    rows.assign(size_t(g.rows), 0);
    for (int y = 0; y < g.rows; ++y)
        for (int x = 0; x < g.width; ++x)
            if (g.mask[size_t(y) * size_t(g.width) + size_t(x)])
                rows[size_t(y)] |= 1ULL << (63 - x);
    return rows;
}

void ForgetSizedFaces() {
    Cache().Forget();
}

void SetDialogFacePaths(std::vector<std::string> regular, std::vector<std::string> bold) {
    // Holds the GDI lock so no drawing uses faces while Forget closes them.
    auto lock = LockGdi();
    FaceCache& c = Cache();
    c.Forget();
    c.regular = std::move(regular);
    c.bold = std::move(bold);
}

void ResetDialogFacePaths() {
    SetDialogFacePaths(kRegularPaths, kBoldPaths);
}

}  // namespace lumen::platform

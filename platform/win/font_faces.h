// The faces text is drawn with. A logical font whose face name an added font file holds draws
// with that raster face as it is; one that asks for raster faces only and names a face no file
// holds draws with the nearest added face. Any other draws with one TrueType face (with its bold
// member) from a fixed list of host paths, opened through FreeType, sized per logical font, and
// its glyphs rendered as one-bit masks (the screen is a palette device, so text is never
// blended); without such a face on the host, or for a font that asks for raster faces only while
// no raster face is added, text measures with fixed metrics and draws nothing. Internal to
// platform/win; used with the GDI lock held.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/gdi_internal.h"
#include "platform/win/raster_font_file.h"

namespace lumen::platform {

struct FaceMetrics {
    int height = 0;  // ascent + descent
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;  // height less the character height
    int externalLeading = 0;  // space the face asks for between lines
    int averageWidth = 0;     // of the letter x
    int maxWidth = 0;
    bool drawable = false;  // a host face is there
};

// A logical font at the size it asks for (a character height of `-height`, or a cell of
// `height`; 0 is the dialog font's size).
class SizedFace {
public:
    static const SizedFace& For(const GdiFont& font);

    const FaceMetrics& Metrics() const { return m_metrics; }
    // Windows-1252 character codes.
    int Advance(unsigned char c) const;
    const GlyphImage& Glyph(unsigned char c) const;
    // The glyph's mask rows as bits, its leftmost pixel in the top bit; empty for a glyph wider
    // than kPackedWidth, whose mask is drawn a pixel at a time instead.
    static constexpr int kPackedWidth = 56;
    const std::vector<uint64_t>& GlyphRows(unsigned char c) const;
    bool Underlined() const { return m_underline; }
    // The added raster face it draws with, or null.
    const RasterFace* Raster() const { return m_raster.get(); }

private:
    friend struct FaceCache;
    SizedFace() = default;
    FaceMetrics m_metrics;
    bool m_underline = false;
    mutable std::vector<GlyphImage> m_glyphs;  // 256, rendered on first use
    mutable std::vector<bool> m_rendered;
    mutable std::vector<std::vector<uint64_t>> m_rows;  // 256, packed on first use
    mutable std::vector<bool> m_packed;
    void* m_face = nullptr;  // FT_Face
    int m_em = 0;
    bool m_embolden = false;
    std::shared_ptr<const RasterFace> m_raster;
};

// Forgets every sized face (the added font files changed).
void ForgetSizedFaces();

// The host files tried for the regular and the bold face, in order. Tests point them elsewhere;
// changing them forgets every sized face.
void SetDialogFacePaths(std::vector<std::string> regular, std::vector<std::string> bold);
void ResetDialogFacePaths();

}  // namespace lumen::platform

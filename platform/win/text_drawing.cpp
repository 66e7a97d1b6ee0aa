/*
 * Implements logical fonts, a DC's text colours and background mode, and text drawing and
 * measuring; every entry point that reads or changes GDI state holds LockGdi while it works.
 * Drawing opens a Canvas on the DC and resolves the selected font through FontOf to a SizedFace.
 * It turns the string into a Line of Chars, fills the background cell in OPAQUE mode, then hands
 * the line to DrawLine, which cuts each glyph and underline to the canvas area within the optional
 * clip. DrawText first applies prefixes, line splitting and greedy word wrapping, and measures
 * with Width. The measuring functions read the same face advances, so measured widths match drawn
 * ones.
 */
#include "platform/win/text_drawing.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/font_faces.h"
#include "platform/win/gdi_canvas.h"
#include "platform/win/gdi_internal.h"
#include "platform/win/gdi_objects.h"

using namespace lumen::platform;

namespace {

// Texts longer than this are cut there: no caller draws more, and it keeps widths in range.
constexpr size_t kMaxText = 1 << 16;

// Falls back to the stock SYSTEM_FONT when the DC's font handle no longer resolves; every caller
// here already holds LockGdi.
const GdiFont& FontOf(const GdiDc& dc) {
    if (const GdiFont* f = FindGdi<GdiFont>(dc.font)) return *f;
    return *FindGdi<GdiFont>(GetStockObject(SYSTEM_FONT));
}

// One character to draw, and whether a prefix asked for it to be underlined.
struct Char {
    unsigned char c;
    bool underline;
};
using Line = std::vector<Char>;

// Sums face advances only, ignoring underline flags; DrawText uses it for alignment, background
// cells and DT_CALCRECT, so those agree with what DrawLine advances.
int Width(const SizedFace& face, const Line& line) {
    int width = 0;
    for (const Char& ch : line)
        width += face.Advance(ch.c);
    return width;
}

// The target's rectangles a line may draw on: the canvas's area within the clip (DC coordinates).
std::vector<RECT> DrawableArea(const Canvas& canvas, const std::optional<RECT>& clip) {
    std::vector<RECT> area = canvas.Area();
    if (!clip) return area;
    // Far beyond any target, yet clear of overflow.
    constexpr long kFar = 1L << 30;
    const POINT origin = canvas.Origin();
    // Shifts a clip coordinate by the canvas origin and clamps the result to plus or minus 2^30,
    // so a clip edge near the LONG limits stays representable; e.g. a right edge of 2147483647
    // with origin 10 becomes 1073741824.
    auto at = [&](LONG v, LONG by) { return LONG(std::clamp(long(v) + by, -kFar, kFar)); };
    const RECT limit{at(clip->left, origin.x), at(clip->top, origin.y), at(clip->right, origin.x),
                     at(clip->bottom, origin.y)};
    std::vector<RECT> kept;
    for (const RECT& r : area) {
        RECT common;
        // IntersectRect reports false for an empty overlap, so only rectangles that truly meet the
        // clip are kept.
        if (IntersectRect(&common, &r, &limit)) kept.push_back(common);
    }
    return kept;
}

// Draws one line whose cell's top-left corner is (x, y) in DC coordinates, clipped to clip: each
// glyph a row at a time, cut to the drawable rectangles once per glyph.
void DrawLine(Canvas& canvas, const SizedFace& face, int x, int y, const Line& line,
              const int* advances, const std::optional<RECT>& clip, uint32_t value) {
    const FaceMetrics& m = face.Metrics();
    const POINT origin = canvas.Origin();
    const std::vector<RECT> area = DrawableArea(canvas, clip);
    if (area.empty()) return;
    // Puts the rows of a box of w x h pixels at (left, top) in target coordinates, row r's mask
    // at mask + r * w (all set for a null mask).
    // Packed rows (when given) stand for the mask.
    auto put = [&](long left, long top, long w, long h, const uint8_t* mask,
                   const std::vector<uint64_t>* rows) {
        // Each drawable rectangle cuts the box on its own, so a glyph straddling two rectangles is
        // drawn in both overlaps and nowhere else.
        for (const RECT& r : area) {
            const long x0 = std::max(left, long(r.left)), x1 = std::min(left + w, long(r.right));
            const long y0 = std::max(top, long(r.top)), y1 = std::min(top + h, long(r.bottom));
            if (x0 >= x1 || y0 >= y1) continue;
            if (rows) {
                // Packed rows are indexed by glyph row, so the first row passed is y0 - top; x0 -
                // left is the bit offset of the first visible column within each row.
                canvas.PutBitRows(int(x0), int(y0), rows->data() + (y0 - top), int(y1 - y0),
                                  int(x0 - left), int(x1 - x0), value);
                continue;
            }
            // A mask row is w bytes. For w = 8 and a rectangle starting two pixels into the box,
            // each row starts at mask + r * 8 + 2 and is x1 - x0 pixels long.
            for (long ty = y0; ty < y1; ++ty)
                canvas.PutRow(
                    int(x0), int(ty),
                    mask ? mask + size_t(ty - top) * size_t(w) + size_t(x0 - left) : nullptr,
                    int(x1 - x0), value);
        }
    };
    // One-bit canvases take the face's packed glyph rows instead of byte masks.
    const bool packed = canvas.BitsPerPixel() == 1;
    // g.top counts up from the baseline, so a glyph's box top is baseline - g.top. With y = 0,
    // ascent 10 and descent 3, the baseline is 10 and the underline row is 11.
    const long baseline = long(y) + m.ascent;
    const long underlineY = baseline + std::max(1, m.descent / 2);
    long penX = x;
    for (size_t i = 0; i < line.size(); ++i) {
        const GlyphImage& g = face.Glyph(line[i].c);
        // Glyphs with no pixels, such as a space, draw nothing but still advance the pen below.
        if (g.width > 0 && g.rows > 0) {
            const std::vector<uint64_t>* rows = packed ? &face.GlyphRows(line[i].c) : nullptr;
            // An empty packed-row vector falls back to the byte mask.
            put(penX + g.left + origin.x, baseline - g.top + origin.y, g.width, g.rows,
                g.mask.data(), rows && !rows->empty() ? rows : nullptr);
        }
        // Caller-given advances replace the face's, one entry per drawn character, and only the
        // first line.size() entries are read.
        int advance = advances ? advances[i] : face.Advance(line[i].c);
        // The underline is a one-pixel row across the character's advance, drawn with a null mask
        // (all set); advances of zero or less get none.
        if (m.drawable && (face.Underlined() || line[i].underline) && advance > 0)
            put(penX + origin.x, underlineY + origin.y, advance, 1, nullptr, nullptr);
        penX += advance;
    }
}

// No prefix processing: each byte becomes one character, as ExtTextOut and TextOut need.
Line PlainLine(LPCSTR text, size_t length) {
    Line line;
    line.reserve(length);
    for (size_t i = 0; i < length; ++i)
        line.push_back(Char{static_cast<unsigned char>(text[i]), false});
    return line;
}

// Rejects a negative length before callers turn it into an unsigned count.
bool ValidText(LPCSTR text, int length) {
    return text && length >= 0;
}

}  // namespace

// Only height, weight, italic, underline, output precision and face name are kept; width,
// escapement, orientation, strike-out, character set, clip precision, quality and pitch are
// dropped.
HFONT CreateFontIndirect(const LOGFONT* font) {
    if (!font) return nullptr;
    GdiFont f;
    f.height = font->lfHeight;
    f.weight = font->lfWeight;
    f.italic = font->lfItalic != 0;
    f.underline = font->lfUnderline != 0;
    f.outPrecision = font->lfOutPrecision;
    std::memcpy(f.faceName, font->lfFaceName, sizeof f.faceName);
    // Forces termination in case the caller's face name fills the whole array.
    f.faceName[sizeof f.faceName - 1] = '\0';
    // The lock covers only registering the object; the copy above touches no shared state.
    auto lock = LockGdi();
    return reinterpret_cast<HFONT>(AddGdiObject(f));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
    // LOGFONT's member initializers zero the face name, so strncpy's limit of LF_FACESIZE - 1
    // leaves the last byte zero.
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    // Each DWORD flag keeps only its low byte.
    lf.lfItalic = BYTE(italic);
    lf.lfUnderline = BYTE(underline);
    lf.lfStrikeOut = BYTE(strikeOut);
    lf.lfCharSet = BYTE(charSet);
    lf.lfOutPrecision = BYTE(outPrecision);
    lf.lfClipPrecision = BYTE(clipPrecision);
    lf.lfQuality = BYTE(quality);
    lf.lfPitchAndFamily = BYTE(pitchAndFamily);
    if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    auto lock = LockGdi();
    GdiDc* d = FindGdi<GdiDc>(dc);
    if (!d) return CLR_INVALID;
    // Returns the previous colour; the new one takes effect on the next draw.
    return std::exchange(d->textColor, color);
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    auto lock = LockGdi();
    GdiDc* d = FindGdi<GdiDc>(dc);
    if (!d) return CLR_INVALID;
    return std::exchange(d->bkColor, color);
}

int SetBkMode(HDC dc, int mode) {
    auto lock = LockGdi();
    GdiDc* d = FindGdi<GdiDc>(dc);
    // A mode other than TRANSPARENT or OPAQUE leaves the DC unchanged and answers 0, the same as
    // an unknown DC.
    if (!d || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    return std::exchange(d->bkMode, mode);
}

COLORREF GetTextColor(HDC dc) {
    auto lock = LockGdi();
    GdiDc* d = FindGdi<GdiDc>(dc);
    return d ? d->textColor : CLR_INVALID;
}

COLORREF GetBkColor(HDC dc) {
    auto lock = LockGdi();
    GdiDc* d = FindGdi<GdiDc>(dc);
    return d ? d->bkColor : CLR_INVALID;
}

int GetBkMode(HDC dc) {
    auto lock = LockGdi();
    GdiDc* d = FindGdi<GdiDc>(dc);
    return d ? d->bkMode : 0;
}

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length) {
    if (!ValidText(text, length)) return FALSE;
    return ExtTextOut(dc, x, y, 0, nullptr, text, UINT(length), nullptr);
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length,
                const int* advances) {
    // A null string is accepted with length 0, so ETO_OPAQUE can fill rect with no text.
    if (!text && length) return FALSE;
    auto lock = LockGdi();
    Canvas canvas;
    // Failing to open the DC returns before any fill or drawing.
    if (!canvas.Open(dc)) return FALSE;
    GdiDc& d = canvas.Dc();
    const SizedFace& face = SizedFace::For(FontOf(d));
    // Text past kMaxText is dropped, and so are the matching advances.
    Line line = PlainLine(text, std::min<size_t>(length, kMaxText));
    ScreenGuard guard(canvas.OnScreen());
    uint32_t background = canvas.ValueForColor(d.bkColor);
    // The ETO_OPAQUE fill ignores the background mode and is not further clipped.
    if (rect && (options & ETO_OPAQUE)) canvas.Fill(*rect, background);
    std::optional<RECT> clip;
    if (rect && (options & ETO_CLIPPED)) clip = *rect;
    // The cell width uses the same advances as DrawLine, so the background exactly spans the drawn
    // characters.
    if (d.bkMode == OPAQUE && !line.empty()) {
        long width = 0;
        for (size_t i = 0; i < line.size(); ++i)
            width += advances ? advances[i] : face.Advance(line[i].c);
        // The right edge is capped at 2^30 so a huge advance total still fits a LONG.
        RECT cell{x, y, LONG(std::min<long>(x + width, 1L << 30)), y + face.Metrics().height};
        if (clip) IntersectRect(&cell, &cell, &*clip);
        canvas.Fill(cell, background);
    }
    DrawLine(canvas, face, x, y, line, advances, clip, canvas.ValueForColor(d.textColor));
    canvas.Touch();
    return TRUE;
}

int DrawText(HDC dc, LPCSTR text, int length, RECT* rect, UINT format) {
    // Length -1 means up to the terminating zero; anything below -1 fails with 0.
    if (!text || !rect || length < -1) return 0;
    size_t n = length == -1 ? std::strlen(text) : size_t(length);
    n = std::min(n, kMaxText);
    auto lock = LockGdi();
    GdiDc* d = FindGdi<GdiDc>(dc);
    if (!d) return 0;
    const SizedFace& face = SizedFace::For(FontOf(*d));
    const int lineHeight = face.Metrics().height;

    // Prefixes first, so that breaking lines sees the characters as they show.
    Line chars;
    chars.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // A '&' followed by another '&' gives one literal '&'; followed by any other character,
        // that character is underlined (so "&File" underlines F); a trailing '&' is dropped.
        if (c == '&' && !(format & DT_NOPREFIX)) {
            if (i + 1 < n && text[i + 1] == '&') {
                chars.push_back(Char{'&', false});
                ++i;
            } else if (i + 1 < n) {
                chars.push_back(Char{static_cast<unsigned char>(text[++i]), true});
            }
            continue;
        }
        chars.push_back(Char{c, false});
    }

    std::vector<Line> lines;
    // With DT_SINGLELINE, carriage returns and line feeds stay in the line and are drawn with
    // their own advances.
    if (format & DT_SINGLELINE) {
        lines.push_back(std::move(chars));
    } else {
        Line current;
        for (size_t i = 0; i < chars.size(); ++i) {
            // "\r\n" counts as one break, and a lone '\r' also breaks.
            if (chars[i].c == '\r') {
                if (i + 1 < chars.size() && chars[i + 1].c == '\n') ++i;
                lines.push_back(std::move(current));
                current.clear();
            } else if (chars[i].c == '\n') {
                lines.push_back(std::move(current));
                current.clear();
            } else {
                current.push_back(chars[i]);
            }
        }
        // The last line is always kept, so "a\n" makes two lines and empty text makes one, whose
        // height DrawText still reports.
        lines.push_back(std::move(current));
    }

    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
        const long limit = long(rect->right) - rect->left;
        std::vector<Line> wrapped;
        for (Line& line : lines) {
            // Greedy: words join the line while it fits; a word wider than the rectangle keeps a
            // line of its own. The spaces at a break are dropped.
            Line current;
            long width = 0;
            size_t i = 0;
            // Each step takes a run of spaces and the word after it and measures both with face
            // advances.
            while (i < line.size()) {
                size_t end = i;
                while (end < line.size() && line[end].c == ' ')
                    ++end;
                size_t wordStart = end;
                while (end < line.size() && line[end].c != ' ')
                    ++end;
                long spaces = 0, word = 0;
                for (size_t k = i; k < wordStart; ++k)
                    spaces += face.Advance(line[k].c);
                for (size_t k = wordStart; k < end; ++k)
                    word += face.Advance(line[k].c);
                // With limit 50, "aaa" at 30, a space at 5 and "bbb" at 30: 30 + 5 + 30 = 65
                // exceeds 50, so "bbb" begins the second line and the space is dropped. A word on
                // an empty line is added even when it alone is wider than the limit.
                if (!current.empty() && width + spaces + word > limit) {
                    wrapped.push_back(std::move(current));
                    current.clear();
                    width = 0;
                    i = wordStart;
                    spaces = 0;
                }
                current.insert(current.end(), line.begin() + long(i), line.begin() + long(end));
                width += spaces + word;
                i = end;
            }
            wrapped.push_back(std::move(current));
        }
        lines = std::move(wrapped);
    }

    // The height is the line count times the face's line height, whether or not the text fits the
    // rectangle.
    const int height = lineHeight * int(lines.size());
    int widest = 0;
    for (const Line& line : lines)
        widest = std::max(widest, Width(face, line));
    // DT_CALCRECT returns before opening the canvas and leaves left and top as given.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }

    Canvas canvas;
    if (!canvas.Open(dc)) return 0;
    ScreenGuard guard(canvas.OnScreen());
    std::optional<RECT> clip;
    // The clip is the caller's rectangle unless DT_NOCLIP.
    if (!(format & DT_NOCLIP)) clip = *rect;
    long top = rect->top;
    // Vertical placement applies only to DT_SINGLELINE; multi-line text always starts at
    // rect->top. With top 0, bottom 20 and height 13, DT_VCENTER gives top 3.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rect->top + (long(rect->bottom) - rect->top - height) / 2;
        else if (format & DT_BOTTOM)
            top = long(rect->bottom) - height;
    }
    uint32_t ink = canvas.ValueForColor(d->textColor);
    uint32_t background = canvas.ValueForColor(d->bkColor);
    for (const Line& line : lines) {
        int width = Width(face, line);
        long left = rect->left;
        if (format & DT_CENTER)
            left = rect->left + (long(rect->right) - rect->left - width) / 2;
        else if (format & DT_RIGHT)
            left = long(rect->right) - width;
        // The opaque background covers each line's own width, not the whole rectangle.
        if (d->bkMode == OPAQUE && width > 0) {
            RECT cell{LONG(left), LONG(top), LONG(left + width), LONG(top + lineHeight)};
            if (clip) IntersectRect(&cell, &cell, &*clip);
            canvas.Fill(cell, background);
        }
        // No advances array, so characters move by face advances, matching Width.
        DrawLine(canvas, face, int(left), int(top), line, nullptr, clip, ink);
        top += lineHeight;
    }
    canvas.Touch();
    return height;
}

// Counts every byte, line breaks and '&' included, as one line of height face height.
BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int length, SIZE* size) {
    if (!ValidText(text, length) || !size) return FALSE;
    auto lock = LockGdi();
    GdiDc* d = FindGdi<GdiDc>(dc);
    if (!d) return FALSE;
    const SizedFace& face = SizedFace::For(FontOf(*d));
    const size_t n = std::min<size_t>(size_t(length), kMaxText);
    int width = 0;
    for (size_t i = 0; i < n; ++i)
        width += face.Advance(static_cast<unsigned char>(text[i]));
    size->cx = width;
    size->cy = face.Metrics().height;
    return TRUE;
}

BOOL GetCharWidth32(HDC dc, UINT first, UINT last, int* widths) {
    // widths must hold last - first + 1 entries.
    if (!widths || first > last || last > 255) return FALSE;
    auto lock = LockGdi();
    GdiDc* d = FindGdi<GdiDc>(dc);
    if (!d) return FALSE;
    const SizedFace& face = SizedFace::For(FontOf(*d));
    for (UINT c = first; c <= last; ++c)
        widths[c - first] = face.Advance(static_cast<unsigned char>(c));
    return TRUE;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) {
    if (!metrics) return FALSE;
    auto lock = LockGdi();
    GdiDc* d = FindGdi<GdiDc>(dc);
    if (!d) return FALSE;
    const GdiFont& font = FontOf(*d);
    const SizedFace& face = SizedFace::For(font);
    const FaceMetrics& m = face.Metrics();
    // tmOverhang and tmStruckOut keep their zero defaults.
    TEXTMETRIC tm;
    tm.tmHeight = m.height;
    tm.tmAscent = m.ascent;
    tm.tmDescent = m.descent;
    tm.tmInternalLeading = m.internalLeading;
    tm.tmExternalLeading = m.externalLeading;
    tm.tmAveCharWidth = m.averageWidth;
    tm.tmMaxCharWidth = m.maxWidth;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
    // A raster face supplies its own character descriptors; any other face gets fixed ones, and
    // tmCharSet stays 0 (ANSI_CHARSET).
    if (const RasterFace* raster = face.Raster()) {
        tm.tmWeight = raster->weight;
        tm.tmFirstChar = raster->firstChar;
        tm.tmLastChar = raster->lastChar;
        tm.tmDefaultChar = raster->defaultChar;
        tm.tmBreakChar = raster->breakChar;
        tm.tmItalic = raster->italic;
        tm.tmPitchAndFamily = raster->pitchAndFamily;
        tm.tmCharSet = raster->charSet;
    } else {
        tm.tmWeight = font.weight ? font.weight : FW_NORMAL;
        tm.tmFirstChar = 0x20;
        tm.tmLastChar = 0xFF;
        tm.tmDefaultChar = 0x1F;
        tm.tmBreakChar = 0x20;
        tm.tmItalic = font.italic;
        tm.tmPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    }
    tm.tmUnderlined = font.underline;
    *metrics = tm;
    return TRUE;
}

namespace lumen::platform {

SIZE FontBaseUnits(LONG height, LONG weight) {
    auto lock = LockGdi();
    // The font is a local object that is never registered, used only to look up the sized face.
    GdiFont font;
    font.height = height;
    font.weight = weight;
    const SizedFace& face = SizedFace::For(font);
    int total = 0;
    for (unsigned char c = 'A'; c <= 'Z'; ++c)
        total += face.Advance(c) + face.Advance(static_cast<unsigned char>(c + 32));
    // Adding 26 rounds the 52-letter average to nearest: a total of 364 gives 390 / 52 = 7. Both
    // results are at least 1.
    return SIZE{std::max(1, (total + 26) / 52), std::max(1, face.Metrics().height)};
}

}  // namespace lumen::platform

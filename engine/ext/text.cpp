#include "engine/ext/text.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/core/engine_core.h"
#include "engine/core/scanner.h"
#include "engine/ext/text_fonts.h"
#include "engine/graphics/dib_g.h"
#include "platform/afx/dc.h"
#include "platform/afx/exceptions.h"
#include "platform/win/gdi.h"

IMPLEMENT_DYNAMIC(CText, CObject)

namespace {

int16_t s_defaultFont = 0;

// The read-aloud marker is drawn this far below its line's top.
constexpr int kMarkerDrop = 5;
// How far right a lit word's second stroke lies in a face without a bold twin.
constexpr int kEmboldenShift = 1;
constexpr char kMarkerText[] = {CText::kMarker, '\0'};

SIZE Extent(HDC dc, std::string_view text) {
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, text.data(), int(text.size()), &size);
    return size;
}

void Out(HDC dc, int x, int y, std::string_view text) {
    TextOut(dc, x, y, text.data(), int(text.size()));
}

// The palette index the renderer shows for a colour: the nearest of the scene palette's
// entries 10 to 245, or 0 without an engine.
BYTE IndexOf(COLORREF colour) {
    const int index = g_engine ? g_engine->NearestPaletteIndex(colour, 10, 245) : -1;
    return BYTE(index < 0 ? 0 : index);
}

// A device context to measure in with a box's font selected: the given one, or a memory DC of
// its own; the font goes when the object does.
class MeasuringDc {
public:
    MeasuringDc(CDC* dc, int fontNumber)
        : m_own(dc && dc->GetSafeHdc() ? nullptr : CreateCompatibleDC(nullptr)),
          m_dc(m_own ? m_own : dc->GetSafeHdc()),
          m_font(CreateFontByNumber(fontNumber)),
          m_old(m_font ? SelectObject(m_dc, m_font) : nullptr) {}
    ~MeasuringDc() {
        if (m_old) SelectObject(m_dc, m_old);
        if (m_font) DeleteObject(m_font);
        if (m_own) DeleteDC(m_own);
    }
    MeasuringDc(const MeasuringDc&) = delete;
    MeasuringDc& operator=(const MeasuringDc&) = delete;
    HDC Get() const { return m_dc; }

private:
    HDC m_own;
    HDC m_dc;
    HFONT m_font;
    HGDIOBJ m_old;
};

// Calls f(word, start) for each word of a line, the words separated by single spaces (two
// spaces in a row enclose an empty word, so a line has one word more than its spaces); stops
// when f answers true.
template <class F>
void ForEachWord(std::string_view line, F f) {
    size_t start = 0;
    for (;;) {
        size_t end = line.find(' ', start);
        if (end == std::string_view::npos) end = line.size();
        if (f(line.substr(start, end - start), start)) return;
        if (end == line.size()) return;
        start = end + 1;
    }
}

// Calls f(word) for each word of a text separated by spaces, CRs and LFs; stops when f answers
// true.
template <class F>
void ForEachTextWord(std::string_view text, F f) {
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = text.find_first_not_of(" \r\n", i);
        if (start == std::string_view::npos) return;
        size_t end = text.find_first_of(" \r\n", start);
        if (end == std::string_view::npos) end = text.size();
        if (f(text.substr(start, end - start))) return;
        i = end;
    }
}

}  // namespace

void CText::SetDefaultFont(int16_t number) {
    s_defaultFont = number;
}

int16_t CText::DefaultFont() {
    return s_defaultFont;
}

CText::CText(const char* text, int width, int height, int x, int y, int32_t layoutFlags)
    : m_picture(0),
      m_fontNumber(s_defaultFont),
      m_inkColour(g_engine ? g_engine->TextForeColour() : RGB(0, 0, 0)),
      m_paperColour(g_engine ? g_engine->TextBackColour() : RGB(255, 255, 255)),
      m_paperMode(g_engine ? g_engine->TextThirdValue() : kTransparentPaper),
      m_width(width),
      m_height(height),
      m_x(x),
      m_y(y),
      m_layoutFlags(layoutFlags) {
    DrawTextBox(text, SIZE{width, height}, 0, 0);
}

CText::~CText() {
    if (g_engine && g_engine->Scanner()) g_engine->Scanner()->RemoveTextTargets(this);
    m_picture.FreeBits();
    m_lines.clear();
}

// A memory DC to measure and draw in, with the box's font selected, and the font lit words are
// drawn in: null when the number after the box's names no font, so that they are emboldened.
class CText::Fonts {
public:
    explicit Fonts(int fontNumber)
        : m_dc(CreateCompatibleDC(nullptr)),
          m_box(CreateFontByNumber(fontNumber)),
          m_lit(IsFontNumber(fontNumber + 1) ? CreateFontByNumber(fontNumber + 1) : nullptr),
          m_old(m_dc && m_box ? SelectObject(m_dc, m_box) : nullptr) {}
    ~Fonts() {
        if (m_old) SelectObject(m_dc, m_old);
        if (m_lit) DeleteObject(m_lit);
        if (m_box) DeleteObject(m_box);
        if (m_dc) DeleteDC(m_dc);
    }
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
    HDC Dc() const { return m_dc; }
    HFONT Lit() const { return m_lit; }

private:
    HDC m_dc;
    HFONT m_box, m_lit;
    HGDIOBJ m_old;
};

namespace {

// Selects a font into a DC for as long as it lives; nothing for a null font.
class SelectedFont {
public:
    SelectedFont(HDC dc, HFONT font) : m_dc(dc), m_old(font ? SelectObject(dc, font) : nullptr) {}
    ~SelectedFont() {
        if (m_old) SelectObject(m_dc, m_old);
    }
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// Eight pixels of a one-bit row at once: for each byte, the eight picture pixels it stands for
// (leftmost pixel in the top bit, a set bit paper, a clear one ink).
class BitPatterns {
public:
    BitPatterns(BYTE ink, BYTE paper) {
        BYTE halves[16][4];
        for (int half = 0; half < 16; ++half)
            for (int bit = 0; bit < 4; ++bit)
                halves[half][bit] = (half >> (3 - bit)) & 1 ? paper : ink;
        for (int byte = 0; byte < 256; ++byte) {
            std::memcpy(m_pixels[byte], halves[byte >> 4], 4);
            std::memcpy(m_pixels[byte] + 4, halves[byte & 15], 4);
        }
    }
    // A row of count pixels.
    void PutRow(const uint8_t* bits, BYTE* to, int count) const {
        int x = 0;
        for (; x + 8 <= count; x += 8)
            std::memcpy(to + x, m_pixels[bits[x >> 3]], 8);
        if (x < count) std::memcpy(to + x, m_pixels[bits[x >> 3]], size_t(count - x));
    }

private:
    BYTE m_pixels[256][8];
};

}  // namespace

// The character advances of the font selected in a DC: a text's width is the sum of its
// characters', so that measuring many pieces of a text takes one call.
class CText::Advances {
public:
    explicit Advances(HDC dc) {
        if (!GetCharWidth32(dc, 0, 255, m_widths))
            std::fill(std::begin(m_widths), std::end(m_widths), 0);
    }
    int operator[](char c) const { return m_widths[static_cast<unsigned char>(c)]; }
    int Of(std::string_view text) const {
        int width = 0;
        for (char c : text)
            width += (*this)[c];
        return width;
    }

private:
    int m_widths[256];
};

bool CText::Stroke::SameAs(const Stroke& other) const {
    return x == other.x && y == other.y && line == other.line && start == other.start &&
           length == other.length && kind == other.kind;
}

bool CText::DrawTextBox(const char* text, SIZE size, int first, int last) {
    return Render(text, size, first, last, false);
}

bool CText::Render(const char* text, SIZE size, int first, int last, bool reuse) {
    Rendered& r = m_rendered;
    m_changed.assign(1, RECT{0, 0, size.cx, size.cy});
    // Only the lit words change when nothing that moves words did: the layout and the other
    // words' pixels stay.
    const bool sameLayout = reuse && r.laidOut && m_picture.Bits() &&
                            r.text == (text ? text : "") && r.width == size.cx &&
                            r.height == size.cy && r.fontNumber == m_fontNumber &&
                            r.layoutFlags == m_layoutFlags && r.marked == m_highlightEnabled;
    if (!sameLayout) {
        r = Rendered{};
        m_picture.FreeBits();
        m_width = size.cx;
        m_height = size.cy;
        SetRectEmpty(&m_markerRect);
        SetRectEmpty(&m_textBounds);
        m_lines.clear();
        m_lineCount = 0;
        m_text = text ? text : "";
        if (m_width <= 0 || m_height <= 0) return false;
        try {
            m_picture.CreatePixels(m_width, m_height);
        } catch (CMemoryException* e) {
            e->Delete();
            m_picture.FreeBits();
            return false;
        }
    }
    m_picture.SetTransparent(m_paperMode == kTransparentPaper);
    const BYTE paper = m_paperMode == kPaintedPaper ? IndexOf(m_paperColour) : BYTE(0);
    if (m_text.empty()) {
        // Blank: nothing but the paper.
        BYTE* pixels = m_picture.Bits();
        for (int y = 0; y < m_height; ++y)
            std::memset(pixels + size_t(y) * size_t(m_picture.Stride()), paper, size_t(m_width));
        return true;
    }

    auto fail = [&] {
        r = Rendered{};
        m_changed.assign(1, RECT{0, 0, m_width, m_height});
        m_picture.FreeBits();
        return false;
    };
    Fonts fonts(m_fontNumber);
    if (!fonts.Dc()) return fail();
    if (!r.laidOut) {
        Layout(fonts);
        r.laidOut = true;
        r.text = m_text;
        r.width = m_width;
        r.height = m_height;
        r.fontNumber = m_fontNumber;
        r.layoutFlags = m_layoutFlags;
        r.marked = m_highlightEnabled;
    }
    if ((first != 0 || last != 0) && r.plain.empty()) MeasureWords(fonts);
    std::vector<Stroke> strokes = Strokes(first, last);

    // Where this render differs from the last: per line, the strokes that changed, before and
    // after. Any other change (colours, a palette, lit words against none) paints the whole box.
    const BYTE ink = IndexOf(m_inkColour), red = IndexOf(RGB(255, 0, 0));
    if (r.painted && r.ink == ink && r.paper == paper && r.red == red &&
        r.strokes.size() == strokes.size()) {
        std::vector<RECT> byLine(m_lines.size());
        bool alike = true;
        for (size_t i = 0; i < strokes.size() && alike; ++i) {
            const Stroke &before = r.strokes[i], &after = strokes[i];
            if (before.SameAs(after)) continue;
            alike = before.line == after.line && before.line < byLine.size();
            if (!alike) break;
            RECT& area = byLine[after.line];
            UnionRect(&area, &area, &before.cell);
            UnionRect(&area, &area, &after.cell);
        }
        if (alike) {
            m_changed.clear();
            const RECT box{0, 0, m_width, m_height};
            for (const RECT& area : byLine) {
                RECT inBox;
                if (IntersectRect(&inBox, &area, &box)) m_changed.push_back(inBox);
            }
        }
    }
    r.painted = false;
    r.ink = ink;
    r.paper = paper;
    r.red = red;
    for (const RECT& area : m_changed)
        if (!Paint(fonts, strokes, area)) return fail();
    r.painted = true;
    r.strokes = std::move(strokes);
    return true;
}

bool CText::Paint(const Fonts& fonts, const std::vector<Stroke>& strokes, const RECT& area) {
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return true;
    // The strokes in black on a white one-bit bitmap of the area (rows of whole 16-bit words,
    // leftmost pixel in the top bit, a set bit white). The box's fonts draw only inside their
    // cells, so the strokes that meet the area are all that shows in it.
    const int rowBytes = (width + 15) / 16 * 2;
    std::vector<uint8_t> bits(size_t(rowBytes) * size_t(height), 0xFF);
    HDC dc = fonts.Dc();
    HBITMAP bitmap = CreateBitmap(width, height, 1, 1, bits.data());
    if (!bitmap) return false;
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    for (const Stroke& stroke : strokes) {
        RECT common;
        if (!IntersectRect(&common, &stroke.cell, &area)) continue;
        const std::string_view piece =
            std::string_view(m_lines[stroke.line].text).substr(stroke.start, stroke.length);
        const int x = stroke.x - area.left, y = stroke.y - area.top;
        if (stroke.kind != Stroke::kLit) {
            Out(dc, x, y, piece);
        } else if (fonts.Lit()) {
            SelectedFont lit(dc, fonts.Lit());
            Out(dc, x, y, piece);
        } else {
            // A face without a bold twin draws lit words twice, the second time a pixel further
            // right: emboldened in the box's own font, so the words keep the places they are
            // hit at.
            Out(dc, x, y, piece);
            Out(dc, x + kEmboldenShift, y, piece);
        }
    }
    GetBitmapBits(bitmap, LONG(bits.size()), bits.data());
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);

    // Back to the picture: ink takes the index nearest to the ink colour, or to red inside the
    // marker's cell.
    const Rendered& r = m_rendered;
    const BitPatterns patterns(r.ink, r.paper);
    const RECT& marker = m_markerRect;
    BYTE* pixels = m_picture.Bits();
    const int stride = m_picture.Stride();
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = bits.data() + size_t(y) * size_t(rowBytes);
        BYTE* to = pixels + size_t(area.top + y) * size_t(stride) + area.left;
        patterns.PutRow(row, to, width);
        const int boxY = area.top + y;
        if (!m_highlightEnabled || boxY <= marker.top || boxY >= marker.bottom) continue;
        for (int boxX = std::max<int>(marker.left + 1, area.left);
             boxX < std::min<int>(marker.right, area.right); ++boxX) {
            const int x = boxX - area.left;
            if (!((row[x >> 3] >> (7 - (x & 7))) & 1)) to[x] = r.red;
        }
    }
    return true;
}

void CText::SetText(const char* text) {
    Render(text, SIZE{m_width, m_height}, 0, 0, true);
}

void CText::SetHighlight(int first, int last) {
    // The text is copied: a render stores the text it is given.
    const std::string text = m_text;
    Render(text.c_str(), SIZE{m_width, m_height}, first, last, true);
}

void CText::SetColours(int16_t inkCode, int16_t paperCode) {
    m_inkColour = CEngineCore::ColourCodeToRGB(inkCode);
    m_paperColour = CEngineCore::ColourCodeToRGB(paperCode);
    SetHighlight(0, 0);
}

int CText::SetPosition(POINT point) {
    m_x = point.x;
    m_y = point.y;
    return 1;
}

bool CText::SetRect(const RECT& rect) {
    SetPosition(POINT{rect.left, rect.top});
    // The text is copied: a render stores the text it is given.
    const std::string text = m_text;
    return Render(text.c_str(), SIZE{rect.right - rect.left, rect.bottom - rect.top}, 0, 0, true);
}

void CText::Draw(CDibG* surface, const RECT* clip) {
    if (!surface || !m_picture.Bits()) return;
    RECT area{0, 0, surface->GetWidth(), surface->GetHeight()};
    if (clip) area = *clip;
    const RECT box = Rect();
    RECT common;
    if (!IntersectRect(&common, &area, &box)) return;
    surface->DrawImageClipped(&m_picture, POINT{m_x, m_y}, area, TRUE);
}

std::vector<RECT> CText::ChangedArea() const {
    std::vector<RECT> area = m_changed;
    for (RECT& rect : area)
        OffsetRect(&rect, m_x, m_y);
    return area;
}

std::vector<std::string> CText::BreakLines(const Advances& advances,
                                           const std::string& text) const {
    std::vector<std::string> lines;
    const std::string_view all(text);
    // The width of text[from, to) from the widths of its beginnings.
    std::vector<int64_t> before(all.size() + 1, 0);
    for (size_t i = 0; i < all.size(); ++i)
        before[i + 1] = before[i] + advances[all[i]];
    auto width = [&](size_t from, size_t to) { return before[to] - before[from]; };
    size_t pos = 0;
    while (pos < all.size()) {
        const std::string_view rest = all.substr(pos);
        if (width(pos, all.size()) <= m_width) {
            lines.emplace_back(rest);
            break;
        }
        size_t length = size_t(
            std::find_if(rest.begin(), rest.end(), [](char c) { return c == '\r' || c == '\n'; }) -
            rest.begin());
        while (length > 0 && rest[length - 1] == ' ')
            --length;
        // Too wide: cut at the last space again and again; a line without one stays whole. A
        // shorter piece is never wider, so the cut falls at the last space whose piece fits, or
        // at the first space when none does.
        if (width(pos, pos + length) > m_width) {
            size_t cut = std::string_view::npos;
            for (size_t i = 0; i < length; ++i) {
                if (rest[i] != ' ') continue;
                if (cut != std::string_view::npos && width(pos, pos + i) > m_width) break;
                cut = i;
            }
            if (cut != std::string_view::npos) length = cut;
        }
        lines.emplace_back(rest.substr(0, length));
        const size_t start = pos;
        pos += length;
        while (pos < all.size() && all[pos] == ' ')
            ++pos;
        // One CR or LF: the LF of a CR LF begins the next line.
        if (pos < all.size() && (all[pos] == '\r' || all[pos] == '\n')) ++pos;
        if (pos == start) ++pos;
    }
    return lines;
}

void CText::Layout(const Fonts& fonts) {
    HDC dc = fonts.Dc();
    const bool marked = m_highlightEnabled != 0;
    const std::string text = marked ? std::string{kMarker, ' '} + m_text : m_text;
    const Advances advances(dc);
    const std::vector<std::string> lines = BreakLines(advances, text);
    const int n = int(lines.size());
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // A text's extent is as high as its font.
    const int mw = advances[kMarker], mh = tm.tmHeight;
    const int h = tm.tmHeight, e = tm.tmExternalLeading;
    m_rendered.emboldened = !fonts.Lit();
    m_rendered.markerWidth = mw;
    m_rendered.boxHeight = h;
    m_rendered.litHeight = h;
    if (fonts.Lit()) {
        SelectedFont lit(dc, fonts.Lit());
        TEXTMETRIC litTm{};
        GetTextMetrics(dc, &litTm);
        m_rendered.litHeight = litTm.tmHeight;
    }
    for (int v = 0; v < n; ++v) {
        const std::string& line = lines[size_t(v)];
        const int w = advances.Of(line);
        int x = (m_width - w) / 2;
        if (marked && m_layoutFlags == 0 && v == 0) x -= mw / 2;
        int y = (m_height - n * (h + e)) / 2 + v * (h + e);
        if (m_layoutFlags & kRight) x = m_width - w;
        if (m_layoutFlags & kLeft) x = marked && v > 0 ? mw : 0;
        if (m_layoutFlags & kBottom) y = m_height - (n - v) * h - (n - v - 1) * e;
        if (m_layoutFlags & kTop) y = v * (h + e);

        if (v == 0 && marked) m_markerRect = RECT{x, y, x + mw, y + mh};
        const RECT own{x, y, x + w, y + h};
        if (v == 0)
            m_textBounds = own;
        else
            UnionRect(&m_textBounds, &m_textBounds, &own);
        m_lines.push_back(Line{line, x, y, w, h});
    }
    m_lineCount = n;
}

void CText::MeasureWords(const Fonts& fonts) {
    HDC dc = fonts.Dc();
    auto measure = [&](std::vector<std::vector<WordWidth>>& widths) {
        const Advances advances(dc);
        widths.clear();
        for (const Line& line : m_lines) {
            std::vector<WordWidth>& words = widths.emplace_back();
            ForEachWord(line.text, [&](std::string_view word, size_t) {
                const int width = advances.Of(word);
                words.push_back(WordWidth{width, width + advances[' ']});
                return false;
            });
        }
    };
    measure(m_rendered.plain);
    if (m_rendered.emboldened) {
        m_rendered.lit = m_rendered.plain;
        return;
    }
    SelectedFont lit(dc, fonts.Lit());
    measure(m_rendered.lit);
}

std::vector<CText::Stroke> CText::Strokes(int first, int last) const {
    const Rendered& r = m_rendered;
    const bool marked = m_highlightEnabled != 0;
    const bool ranged = first != 0 || last != 0;
    const int mw = r.markerWidth;
    std::vector<Stroke> strokes;
    auto add = [&](int x, int y, size_t v, size_t start, size_t length, Stroke::Kind kind,
                   int width, int height) {
        strokes.push_back(Stroke{x, y, uint32_t(v), uint32_t(start), uint32_t(length), kind,
                                 RECT{x, y, x + width, y + height}});
    };
    int number = marked ? 0 : 1;
    for (size_t v = 0; v < m_lines.size(); ++v) {
        const Line& line = m_lines[v];
        const int x = line.x, y = line.y;
        const bool markerLine = marked && v == 0 && !line.text.empty() && line.text[0] == kMarker;
        if (!ranged) {
            // Each line whole; the marker dropped below its line's top, the rest after it.
            if (markerLine) {
                const size_t rest = std::min<size_t>(2, line.text.size());
                add(x, y + kMarkerDrop, v, 0, 1, Stroke::kMarker, mw, r.boxHeight);
                add(x + mw, y, v, rest, line.text.size() - rest, Stroke::kPlain, line.width,
                    r.boxHeight);
            } else {
                add(x, y, v, 0, line.text.size(), Stroke::kPlain, line.width, r.boxHeight);
            }
            continue;
        }
        // Word by word, the words first..last lit; each starts where the one before it ended
        // with a space in its own font.
        int pen = x;
        size_t index = 0;
        ForEachWord(line.text, [&](std::string_view word, size_t start) {
            if (markerLine && start == 0) {
                add(pen, y + kMarkerDrop, v, 0, 1, Stroke::kMarker, mw, r.boxHeight);
                pen += mw;
            } else {
                const bool lit = number >= first && number <= last;
                const WordWidth& width = (lit ? r.lit : r.plain)[v][index];
                if (word.empty()) {
                    // Two spaces in a row: nothing to draw.
                } else if (lit) {
                    add(pen, y, v, start, word.size(), Stroke::kLit,
                        width.width + (r.emboldened ? kEmboldenShift : 0), r.litHeight);
                } else {
                    add(pen, y, v, start, word.size(), Stroke::kPlain, width.width, r.boxHeight);
                }
                pen += width.advance;
            }
            ++number;
            ++index;
            return false;
        });
    }
    return strokes;
}

const CText::Line* CText::LineAt(CDC* dc, POINT point) {
    const POINT p{point.x - m_x, point.y - m_y};
    if (p.x < 0 || p.y < 0 || p.x >= m_width || p.y >= m_height || m_lines.empty()) return nullptr;
    MeasuringDc measure(dc, m_fontNumber);
    const int half = Extent(measure.Get(), " ").cx / 2;
    TEXTMETRIC tm{};
    GetTextMetrics(measure.Get(), &tm);
    for (const Line& line : m_lines) {
        const RECT stretch{line.x - half, line.y, line.x + line.width + half, line.y + tm.tmHeight};
        if (PtInRect(&stretch, p)) return &line;
    }
    return nullptr;
}

int CText::WordIndexAt(CDC* dc, POINT point) {
    const Line* hit = LineAt(dc, point);
    if (!hit) return -1;
    const bool marked = m_highlightEnabled != 0;
    int number = marked ? 0 : 1;
    for (const Line& line : m_lines) {
        if (&line == hit) break;
        number += int(std::count(line.text.begin(), line.text.end(), ' ')) + 1;
    }
    MeasuringDc measure(dc, m_fontNumber);
    const bool markerLine =
        hit == &m_lines.front() && !hit->text.empty() && hit->text[0] == kMarker;
    const int word = WordInLine(measure.Get(), *hit, markerLine, point.x - m_x, number);
    if (word >= 0) return word;
    return marked ? -1 : 0;
}

int CText::WordInLine(HDC dc, const Line& line, bool markerLine, int x, int firstNumber) const {
    const int half = Extent(dc, " ").cx / 2;
    // Words lie where they are drawn: after a marker, the rest of its line starts at the
    // marker's right edge.
    const int markerWidth = markerLine ? Extent(dc, kMarkerText).cx : 0;
    const std::string_view text(line.text);
    const size_t restStart = markerLine ? std::min<size_t>(2, text.size()) : 0;
    int number = firstNumber, found = -1;
    ForEachWord(text, [&](std::string_view word, size_t start) {
        int left;
        if (markerLine && start == 0)
            left = line.x;
        else
            left = line.x + markerWidth + Extent(dc, text.substr(restStart, start - restStart)).cx;
        const int right = left + Extent(dc, word).cx;
        const int from = !word.empty() && word[0] == kMarker ? left : left - half;
        if (x >= from && x < right + half) {
            found = number;
            return true;
        }
        ++number;
        return false;
    });
    return found;
}

int16_t CText::CountWords() const {
    int count = 0;
    ForEachTextWord(m_text, [&](std::string_view) {
        ++count;
        return false;
    });
    return int16_t(count);
}

void CText::GetWord(int n, char* buffer, size_t size) const {
    if (!buffer || size == 0) return;
    buffer[0] = '\0';
    int number = 0;
    ForEachTextWord(m_text, [&](std::string_view word) {
        if (++number != n) return false;
        const size_t length = std::min(word.size(), size - 1);
        std::memcpy(buffer, word.data(), length);
        buffer[length] = '\0';
        return true;
    });
}

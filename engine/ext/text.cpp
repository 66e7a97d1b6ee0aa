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

bool CText::DrawTextBox(const char* text, SIZE size, int first, int last) {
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
    m_picture.SetTransparent(m_paperMode == kTransparentPaper);
    const BYTE paper = m_paperMode == kPaintedPaper ? IndexOf(m_paperColour) : BYTE(0);
    BYTE* pixels = m_picture.Bits();
    const int stride = m_picture.Stride();
    if (m_text.empty()) {
        // Blank: nothing but the paper.
        for (int y = 0; y < m_height; ++y)
            std::memset(pixels + size_t(y) * size_t(stride), paper, size_t(m_width));
        return true;
    }

    // The text in black on a white one-bit bitmap of the box's size (rows of whole 16-bit words,
    // leftmost pixel in the top bit, a set bit white).
    const int rowBytes = (m_width + 15) / 16 * 2;
    std::vector<uint8_t> bits(size_t(rowBytes) * size_t(m_height), 0xFF);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = dc ? CreateBitmap(m_width, m_height, 1, 1, bits.data()) : nullptr;
    if (!bitmap) {
        if (dc) DeleteDC(dc);
        return false;
    }
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    HFONT boxFont = CreateFontByNumber(m_fontNumber);
    // Null when the number after the box's names no font: lit words are then emboldened.
    HFONT highlightFont =
        IsFontNumber(m_fontNumber + 1) ? CreateFontByNumber(m_fontNumber + 1) : nullptr;
    HGDIOBJ oldFont = boxFont ? SelectObject(dc, boxFont) : nullptr;
    Layout(dc, highlightFont, first, last);
    if (oldFont) SelectObject(dc, oldFont);
    if (highlightFont) DeleteObject(highlightFont);
    if (boxFont) DeleteObject(boxFont);

    // Back to the picture: ink takes the index nearest to the ink colour, or to red inside the
    // marker's cell.
    GetBitmapBits(bitmap, LONG(bits.size()), bits.data());
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    const BYTE ink = IndexOf(m_inkColour), red = IndexOf(RGB(255, 0, 0));
    const RECT& marker = m_markerRect;
    for (int y = 0; y < m_height; ++y) {
        const uint8_t* row = bits.data() + size_t(y) * size_t(rowBytes);
        BYTE* to = pixels + size_t(y) * size_t(stride);
        const bool markerRow = m_highlightEnabled && y > marker.top && y < marker.bottom;
        for (int x = 0; x < m_width; ++x) {
            // Eight pixels of paper at once: most of a box is paper.
            if ((x & 7) == 0 && row[x >> 3] == 0xFF && x + 8 <= m_width) {
                std::memset(to + x, paper, 8);
                x += 7;
            } else if ((row[x >> 3] >> (7 - (x & 7))) & 1) {
                to[x] = paper;
            } else {
                to[x] = markerRow && x > marker.left && x < marker.right ? red : ink;
            }
        }
    }
    return true;
}

void CText::SetText(const char* text) {
    DrawTextBox(text, SIZE{m_width, m_height}, 0, 0);
}

void CText::SetHighlight(int first, int last) {
    // The text is copied: DrawTextBox stores the text it is given.
    const std::string text = m_text;
    DrawTextBox(text.c_str(), SIZE{m_width, m_height}, first, last);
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
    // The text is copied: DrawTextBox stores the text it is given.
    const std::string text = m_text;
    return DrawTextBox(text.c_str(), SIZE{rect.right - rect.left, rect.bottom - rect.top}, 0, 0);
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

std::vector<std::string> CText::BreakLines(HDC dc, const std::string& text) const {
    std::vector<std::string> lines;
    const std::string_view all(text);
    size_t pos = 0;
    while (pos < all.size()) {
        const std::string_view rest = all.substr(pos);
        if (Extent(dc, rest).cx <= m_width) {
            lines.emplace_back(rest);
            break;
        }
        size_t length = rest.find_first_of("\r\n");
        if (length == std::string_view::npos) length = rest.size();
        while (length > 0 && rest[length - 1] == ' ')
            --length;
        // Too wide: cut at the last space again and again; a line without one stays whole. A
        // shorter piece is never wider, so the cut falls at the last space whose piece fits, or
        // at the first space when none does: found by halving.
        if (Extent(dc, rest.substr(0, length)).cx > m_width) {
            std::vector<size_t> spaces;
            for (size_t i = 0; i < length; ++i)
                if (rest[i] == ' ') spaces.push_back(i);
            if (!spaces.empty()) {
                size_t low = 0, high = spaces.size();  // spaces[low - 1] fits, spaces[high] not
                while (low < high) {
                    const size_t middle = (low + high) / 2;
                    if (Extent(dc, rest.substr(0, spaces[middle])).cx <= m_width)
                        low = middle + 1;
                    else
                        high = middle;
                }
                length = spaces[low > 0 ? low - 1 : 0];
            }
        }
        lines.emplace_back(rest.substr(0, length));
        const size_t before = pos;
        pos += length;
        while (pos < all.size() && all[pos] == ' ')
            ++pos;
        // One CR or LF: the LF of a CR LF begins the next line.
        if (pos < all.size() && (all[pos] == '\r' || all[pos] == '\n')) ++pos;
        if (pos == before) ++pos;
    }
    return lines;
}

void CText::Layout(HDC dc, HFONT highlightFont, int first, int last) {
    const bool marked = m_highlightEnabled != 0;
    const std::string text = marked ? std::string{kMarker, ' '} + m_text : m_text;
    const std::vector<std::string> lines = BreakLines(dc, text);
    const int n = int(lines.size());
    const SIZE markerSize = Extent(dc, kMarkerText);
    const int mw = markerSize.cx, mh = markerSize.cy;
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    const int h = tm.tmHeight, e = tm.tmExternalLeading;
    const bool ranged = first != 0 || last != 0;
    int number = marked ? 0 : 1;
    for (int v = 0; v < n; ++v) {
        const std::string& line = lines[size_t(v)];
        const SIZE extent = Extent(dc, line);
        const int w = extent.cx;
        int x = (m_width - w) / 2;
        if (marked && m_layoutFlags == 0 && v == 0) x -= mw / 2;
        int y = (m_height - n * (h + e)) / 2 + v * (h + e);
        if (m_layoutFlags & kRight) x = m_width - w;
        if (m_layoutFlags & kLeft) x = marked && v > 0 ? mw : 0;
        if (m_layoutFlags & kBottom) y = m_height - (n - v) * h - (n - v - 1) * e;
        if (m_layoutFlags & kTop) y = v * (h + e);

        if (v == 0 && marked) m_markerRect = RECT{x, y, x + mw, y + mh};
        const RECT own{x, y, x + w, y + extent.cy};
        if (v == 0)
            m_textBounds = own;
        else
            UnionRect(&m_textBounds, &m_textBounds, &own);
        m_lines.push_back(Line{line, x, y, w, extent.cy});

        const bool markerLine = marked && v == 0 && !line.empty() && line[0] == kMarker;
        if (!ranged) {
            if (markerLine) {
                Out(dc, x, y + kMarkerDrop, kMarkerText);
                Out(dc, x + mw, y, std::string_view(line).substr(std::min<size_t>(2, line.size())));
            } else {
                Out(dc, x, y, line);
            }
            continue;
        }
        // Word by word, the words first..last in the highlight font. A face without one draws
        // them twice, the second time a pixel further right: emboldened in the box's own font,
        // so the words keep the places they are hit at.
        int pen = x;
        ForEachWord(line, [&](std::string_view word, size_t start) {
            if (markerLine && start == 0) {
                Out(dc, pen, y + kMarkerDrop, kMarkerText);
                pen += mw;
            } else {
                const bool lit = number >= first && number <= last;
                HGDIOBJ unlit = lit && highlightFont ? SelectObject(dc, highlightFont) : nullptr;
                Out(dc, pen, y, word);
                if (lit && !highlightFont) Out(dc, pen + kEmboldenShift, y, word);
                pen += Extent(dc, std::string(word) + ' ').cx;
                if (unlit) SelectObject(dc, unlit);
            }
            ++number;
            return false;
        });
    }
    m_lineCount = n;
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

// A text box: a short text shown in one of the engine's fonts inside a rectangle of the scene. The
// text is word-wrapped, laid out and rendered once into an 8-bit picture that the renderer draws
// like any other picture; it is rendered again when its text or its highlighted words change.
// Words are numbered through the whole text from 1 and can be highlighted (drawn in the font of
// the next number, the bold twin of fonts 15, 21 and 27, or emboldened in the box's own font
// when that number names no font) and hit by a point. While highlighting is enabled the
// read-aloud marker (character 0x1F) and a space come first: the marker is word 0, drawn 5
// pixels below its line's top, red where it lies inside its cell, and the first word follows it
// directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/sprite.h"
#include "platform/afx/object.h"
#include "platform/win/geometry.h"
#include "platform/win/system_metrics.h"
#include "platform/win/types.h"

class CDC;
class CDibG;

class CText : public CObject {
    DECLARE_DYNAMIC(CText)
public:
    // Layout flags: 0 centres every line and the block of lines; these align them instead.
    static constexpr int32_t kBottom = 0x1;
    static constexpr int32_t kTop = 0x2;
    static constexpr int32_t kRight = 0x100;
    static constexpr int32_t kLeft = 0x200;
    // The read-aloud marker.
    static constexpr char kMarker = 0x1F;
    // Paper modes: the paper in the paper colour; any other value draws the paper as index 0,
    // and kTransparentPaper also leaves index 0 undrawn.
    static constexpr int16_t kPaintedPaper = 0;
    static constexpr int16_t kTransparentPaper = 4;

    // One laid-out line, in box coordinates.
    struct Line {
        std::string text;
        int32_t x = 0, y = 0, width = 0, height = 0;
    };

    // A box at (x, y) of the screen with the engine's default font, colours and paper mode,
    // rendered at once with no highlighted words.
    CText(const char* text, int width, int height, int x, int y, int32_t layoutFlags);
    // Drops the box's scan targets; frees the picture's pixels and the lines.
    ~CText() override;
    CText(const CText&) = delete;
    CText& operator=(const CText&) = delete;

    // Renders the text into a new picture of the size, laid out anew, words first..last
    // highlighted (0, 0: none). False, with no pixels kept, when the picture or the bitmap
    // cannot be made.
    bool DrawTextBox(const char* text, SIZE size, int first, int last);
    // Renders again with the new text and no highlight.
    void SetText(const char* text);
    // Renders again with words first..last highlighted (0, 0: none).
    void SetHighlight(int first, int last);
    // Ink and paper from the engine's colour codes (an unknown code gives black); renders again
    // with no highlight.
    void SetColours(int16_t inkCode, int16_t paperCode);
    // Moves the box; nothing is drawn. Always 1.
    int SetPosition(POINT point);
    // Moves and resizes the box to the screen rectangle and renders again at the new size with
    // no highlight; DrawTextBox's answer.
    bool SetRect(const RECT& rect);
    // Draws the picture at the box's position, clipped to clip (null: the surface); nothing
    // without pixels or when the clip misses the box.
    void Draw(CDibG* surface, const RECT* clip);
    // The screen rectangles whose pixels the last render changed: the whole box, or only the
    // words whose look (or place) changed when the same text was rendered with other words lit.
    std::vector<RECT> ChangedArea() const;

    // The first line whose stretch (half a space wider on each side, the font's height high)
    // holds the screen point; null when none does or the point lies outside the box. The DC
    // measures (null: a memory DC of its own).
    const Line* LineAt(CDC* dc, POINT point);
    // The number of the word under the screen point, each word taking half a space of slack on
    // each side (none left of the marker). -1 when no line holds the point; a point between
    // words answers 0 while highlighting is off and -1 while it is on.
    int WordIndexAt(CDC* dc, POINT point);
    // The words of the text, separated by spaces, CRs and LFs.
    int16_t CountWords() const;
    // Word n (from 1) into buffer, cut to its size with its zero; an empty string when there is
    // no such word.
    void GetWord(int n, char* buffer, size_t size) const;

    // The box on the screen.
    RECT Rect() const { return RECT{m_x, m_y, m_x + m_width, m_y + m_height}; }
    POINT Position() const { return POINT{m_x, m_y}; }
    const std::string& Text() const { return m_text; }
    const CSprite& Picture() const { return m_picture; }
    int32_t FontNumber() const { return m_fontNumber; }
    COLORREF InkColour() const { return m_inkColour; }
    COLORREF PaperColour() const { return m_paperColour; }
    int16_t PaperMode() const { return m_paperMode; }
    int32_t LayoutFlags() const { return m_layoutFlags; }
    // In box coordinates: the marker's cell (empty unless highlighting was enabled at the last
    // render) and the union of the laid-out lines.
    const RECT& MarkerRect() const { return m_markerRect; }
    const RECT& TextBounds() const { return m_textBounds; }
    bool HighlightEnabled() const { return m_highlightEnabled != 0; }
    // Takes effect at the next render.
    void EnableHighlight(int16_t on) { m_highlightEnabled = on; }
    bool IsClickable() const { return m_clickable != 0; }
    void SetClickable(bool on) { m_clickable = on ? 1 : 0; }
    int LineCount() const { return m_lineCount; }
    const std::vector<Line>& Lines() const { return m_lines; }

    // The font number new boxes take (SetTextFont).
    static void SetDefaultFont(int16_t number);
    static int16_t DefaultFont();

private:
    class Fonts;
    class Advances;
    // One text drawing of a render, in box coordinates: a whole line, a word or the marker.
    struct Stroke {
        enum Kind : uint8_t { kPlain, kLit, kMarker };
        int32_t x = 0, y = 0;
        uint32_t line = 0, start = 0, length = 0;  // the piece of m_lines[line].text
        Kind kind = kPlain;
        RECT cell{};  // where its ink falls
        bool SameAs(const Stroke& other) const;
    };
    // A word's width and its width with the space after it (where the next word starts).
    struct WordWidth {
        int32_t width = 0, advance = 0;
    };
    // What the picture was last rendered from. The layout holds while text, size, font, layout
    // flags and marker stay; the pixels of the strokes hold while the colours do as well.
    struct Rendered {
        bool laidOut = false;
        std::string text;
        int32_t width = 0, height = 0, fontNumber = 0, layoutFlags = 0, marked = 0;
        bool emboldened = false;  // no font of the next number: lit words drawn twice
        int32_t markerWidth = 0, boxHeight = 0, litHeight = 0;
        // Per line, per word: in the box's font and in the lit words' font; measured for the
        // first render with lit words.
        std::vector<std::vector<WordWidth>> plain, lit;
        bool painted = false;
        BYTE ink = 0, paper = 0, red = 0;
        std::vector<Stroke> strokes;
    };

    // DrawTextBox; with reuse, a render of the same text at the same size in the same font
    // keeps the picture and its layout and redraws only the strokes that changed.
    bool Render(const char* text, SIZE size, int first, int last, bool reuse);
    // The lines of text (already prefixed with the marker) for the box's width.
    std::vector<std::string> BreakLines(const Advances& advances, const std::string& text) const;
    // Breaks and places the lines, measured with the fonts.
    void Layout(const Fonts& fonts);
    // Measures every word in both fonts, once per layout.
    void MeasureWords(const Fonts& fonts);
    // What a render with words first..last lit draws.
    std::vector<Stroke> Strokes(int first, int last) const;
    // Draws the strokes that meet area (box coordinates) over fresh paper into the picture;
    // false when the bitmap cannot be made.
    bool Paint(const Fonts& fonts, const std::vector<Stroke>& strokes, const RECT& area);
    // The word hit in a line, -1 for none; firstNumber is the number of the line's first word.
    int WordInLine(HDC dc, const Line& line, bool markerLine, int x, int firstNumber) const;

    // Members in their fixed order.
    std::string m_text;
    CSprite m_picture;
    int32_t m_fontNumber;
    COLORREF m_inkColour;
    COLORREF m_paperColour;
    int16_t m_paperMode;
    int32_t m_width, m_height;
    int32_t m_x, m_y;
    RECT m_markerRect{};
    RECT m_textBounds{};
    int32_t m_layoutFlags;
    int32_t m_clickable = 0;
    int32_t m_highlightEnabled = 0;
    int32_t m_lineCount = 0;
    std::vector<Line> m_lines;
    Rendered m_rendered;
    std::vector<RECT> m_changed;  // box coordinates
};

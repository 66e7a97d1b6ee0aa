// The flat calls on text boxes. Rectangles are scene rectangles (left, top, right, bottom, the
// scene origin added on the way in); every call on a box does nothing (answering 0) for a null
// box, and every call that changes a box marks its area for the next render.
#pragma once

#include <cstdint>

class CText;

// A box over the rectangle with the default font, colours and paper mode, added to the scene's
// texts; null without an engine or a rectangle.
CText* CreateTextBox(const char* text, const int16_t* rect, int32_t layoutFlags);
// New text, no highlighted words.
void SetTextBoxText(CText* box, const char* text);
// Draws words first..last (from 1) in the font of the next number; 0, 0 lights none.
void HighlightWords(CText* box, int16_t first, int16_t last);
// The marker and its red come with the next SetTextBoxText or HighlightWords.
void EnableTextBoxHighlight(CText* box, int16_t on);
// Word n (from 1) into buffer, cut to size bytes with its zero.
void GetTextBoxWord(CText* box, int16_t n, char* buffer, int16_t size);
int16_t GetTextBoxWordCount(CText* box);
// The font number of the boxes made from now on.
void SetTextFont(int16_t number);
// Ink and paper from the engine's colour codes (unknown codes give black), no highlighted words.
void SetTextBoxColours(CText* box, int16_t inkCode, int16_t paperCode);
// Moves the box by (dx, dy); both the old and the new area are marked.
void MoveTextBox(CText* box, int16_t dx, int16_t dy);
// Moves and resizes the box to the scene rectangle and renders it again with no highlighted
// words; both the old and the new area are marked.
void SetTextBoxRect(CText* box, const int16_t* rect);
// rect[0..3] = left, top, right, bottom: the form CreateTextBox and SetTextBoxRect take.
void SetBoxRect(int16_t* rect, int16_t left, int16_t top, int16_t right, int16_t bottom);

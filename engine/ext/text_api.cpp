/*
 * Flat calls that check their arguments, add g_engine->SceneOrigin() to scene rectangles, forward
 * to the CText and queue dirty rectangles for the next frame. The three helpers mark the whole
 * box, only what its last render changed, or the union of its old and new place.
 */
#include "engine/ext/text_api.h"

#include "engine/core/engine_core.h"
#include "engine/ext/text.h"
#include "engine/ext/text_list.h"

namespace {

void MarkDirty(const CText* box) {
    const RECT rect = box->Rect();
    if (g_engine) g_engine->AddDirtyRect(&rect);
}

// Marks what the box's last render changed: after a change of the lit words, only the words
// that look different.
void MarkChanged(const CText* box) {
    if (!g_engine) return;
    for (const RECT& rect : box->ChangedArea())
        g_engine->AddDirtyRect(&rect);
}

// Marks the union of the box's area before a change and after it.
void MarkDirtySince(const CText* box, const RECT& before) {
    // A box at (0, 0, 100, 20) moved right by 5 marks (0, 0, 105, 20): the strip it left and the
    // place it now covers.
    const RECT after = box->Rect();
    RECT both;
    UnionRect(&both, &before, &after);
    if (g_engine) g_engine->AddDirtyRect(&both);
}

}  // namespace

// rect {10, 20, 110, 60} with the scene origin at (32, 16) makes a 100 by 40 box at screen (42,
// 36); the list owns it from Add on.
CText* CreateTextBox(const char* text, const int16_t* rect, int32_t layoutFlags) {
    CTextList* list = g_engine ? g_engine->TextList() : nullptr;
    if (!list || !rect) return nullptr;
    const POINT origin = g_engine->SceneOrigin();
    auto* box = new CText(text, rect[2] - rect[0], rect[3] - rect[1], rect[0] + origin.x,
                          rect[1] + origin.y, layoutFlags);
    list->Add(box);
    MarkDirty(box);
    return box;
}

void SetTextBoxText(CText* box, const char* text) {
    if (!box) return;
    box->SetText(text);
    MarkDirty(box);
}

void HighlightWords(CText* box, int16_t first, int16_t last) {
    if (!box) return;
    box->SetHighlight(first, last);
    // After a change of lit words only the words whose look changed are marked, not the whole box.
    MarkChanged(box);
}

void EnableTextBoxHighlight(CText* box, int16_t on) {
    if (!box) return;
    box->EnableHighlight(on);
    MarkDirty(box);
}

void GetTextBoxWord(CText* box, int16_t n, char* buffer, int16_t size) {
    // A negative int16_t size would become a huge size_t, so it is refused here.
    if (box && size > 0) box->GetWord(n, buffer, size_t(size));
}

int16_t GetTextBoxWordCount(CText* box) {
    return box ? box->CountWords() : int16_t(0);
}

void SetTextFont(int16_t number) {
    CText::SetDefaultFont(number);
}

void SetTextBoxColours(CText* box, int16_t inkCode, int16_t paperCode) {
    if (!box) return;
    box->SetColours(inkCode, paperCode);
    MarkDirty(box);
}

void MoveTextBox(CText* box, int16_t dx, int16_t dy) {
    if (!box) return;
    const RECT before = box->Rect();
    // Rect() is already in screen coordinates, so the offset is added without the scene origin.
    box->SetPosition(POINT{before.left + dx, before.top + dy});
    MarkDirtySince(box, before);
}

void SetTextBoxRect(CText* box, const int16_t* rect) {
    if (!box || !rect || !g_engine) return;
    const RECT before = box->Rect();
    const POINT origin = g_engine->SceneOrigin();
    box->SetRect(
        RECT{rect[0] + origin.x, rect[1] + origin.y, rect[2] + origin.x, rect[3] + origin.y});
    MarkDirtySince(box, before);
}

void SetBoxRect(int16_t* rect, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    if (!rect) return;
    rect[0] = left;
    rect[1] = top;
    rect[2] = right;
    rect[3] = bottom;
}

#include "engine/ext/text_api.h"

#include "engine/core/engine_core.h"
#include "engine/ext/text.h"
#include "engine/ext/text_list.h"

namespace {

void MarkDirty(const CText* box) {
    const RECT rect = box->Rect();
    if (g_engine) g_engine->AddDirtyRect(&rect);
}

}  // namespace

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
    MarkDirty(box);
}

void EnableTextBoxHighlight(CText* box, int16_t on) {
    if (!box) return;
    box->EnableHighlight(on);
    MarkDirty(box);
}

void GetTextBoxWord(CText* box, int16_t n, char* buffer, int16_t size) {
    if (box && size > 0) box->GetWord(n, buffer, size_t(size));
}

int16_t GetTextBoxWordCount(CText* box) {
    return box ? box->CountWords() : int16_t(0);
}

void SetTextFont(int16_t number) {
    CText::SetDefaultFont(number);
}

/*
 * Keeps the scene's boxes as owned pointers in a std::list. Add appends, Remove and RemoveAll
 * delete, Draw repaints only boxes that touch the dirty list, and HitTest hands the first box with
 * a word under a point to the scene's text callback.
 */
#include "engine/ext/text_list.h"

#include <algorithm>

#include "engine/core/engine_core.h"
#include "engine/core/scene_table.h"
#include "engine/ext/text.h"
#include "engine/graphics/dirty_rect_list.h"

CTextList::~CTextList() {
    RemoveAll();
}

void CTextList::Add(CText* text) {
    if (text) m_texts.push_back(text);
}

void CTextList::Remove(CText* text) {
    auto it = std::find(m_texts.begin(), m_texts.end(), text);
    if (it == m_texts.end()) return;
    m_texts.erase(it);
    delete text;
}

void CTextList::RemoveAll() {
    while (!m_texts.empty()) {
        CText* text = m_texts.front();
        // The pointer is popped before it is deleted, so the list never holds a freed pointer.
        m_texts.pop_front();
        delete text;
    }
}

bool CTextList::Contains(const CText* text) const {
    return std::find(m_texts.begin(), m_texts.end(), text) != m_texts.end();
}

void CTextList::Draw(CDibG* surface, CDirtyRectList* dirty) {
    if (!surface || !dirty) return;
    for (CText* text : m_texts) {
        const RECT rect = text->Rect();
        if (!dirty->Intersects(&rect)) continue;
        // The box draws only inside the dirty list's intersection with its rectangle, so pixels
        // outside the dirty area stay as they are.
        const RECT clip = dirty->GetIntersection(&rect);
        if (!IsRectEmpty(&clip)) text->Draw(surface, &clip);
    }
}

int CTextList::HitTest(CDC* dc, POINT point) {
    for (CText* text : m_texts) {
        const int word = text->WordIndexAt(dc, point);
        // A negative answer means no line of this box holds the point. A 0 (the marker, or a gap
        // while highlighting is off) still counts as a hit and stops the search.
        if (word < 0) continue;
        SceneTable* table = g_engine ? g_engine->CurrentSceneTable() : nullptr;
        if (!table || !table->onTextClick || text->CountWords() == 0) return 0;
        // The callback may delete boxes, this one too: nothing of the list is used afterwards.
        return table->onTextClick(text, int16_t(word)) != 0 ? 1 : 0;
    }
    return 0;
}

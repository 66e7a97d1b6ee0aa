// The text boxes of the scene, in the order they were made: drawn in that order over the
// animation objects, and tried in that order for clicks. The list owns its boxes.
#pragma once

#include <list>

#include "platform/win/geometry.h"

class CDC;
class CDibG;
class CDirtyRectList;
class CText;

class CTextList {
public:
    CTextList() = default;
    ~CTextList();  // deletes every box
    CTextList(const CTextList&) = delete;
    CTextList& operator=(const CTextList&) = delete;

    // Takes ownership of the box, after the others.
    void Add(CText* text);
    // Deletes the box and takes it out of the list; nothing for a box the list does not hold.
    void Remove(CText* text);
    // Deletes every box (leaving a scene).
    void RemoveAll();
    bool Contains(const CText* text) const;
    const std::list<CText*>& Texts() const { return m_texts; }

    // Draws every box that meets a dirty rectangle, clipped to the dirty area.
    void Draw(CDibG* surface, CDirtyRectList* dirty);
    // The click road's text step: the first box with a word (or a gap between words) under the
    // point is the hit; when the scene has a text callback and the box has words, the callback
    // gets the box and the word's number. 1 when it answered non-zero.
    int HitTest(CDC* dc, POINT point);

private:
    std::list<CText*> m_texts;
};

// The rectangles of the screen that changed since the last render. After every Add they are
// non-empty, inside the screen and never overlap (rectangles that only share an edge may both
// stay), so the renderer rebuilds each pixel once.
#pragma once

#include <list>

#include "platform/win/geometry.h"

class CDirtyRectList {
public:
    void SetScreenSize(int width, int height);

    void Add(const RECT* rect);
    bool Intersects(const RECT* rect) const;
    // The bounding rectangle of rect's intersections with every listed rectangle (empty: none).
    RECT GetIntersection(const RECT* rect) const;
    // Replaces all rectangles by their bounding rectangle, added again, and answers it.
    RECT Collapse();
    void ClipTo(const RECT* rect);
    void Subtract(const RECT* rect);
    void RemoveAll() { m_rects.clear(); }

    bool IsEmpty() const { return m_rects.empty(); }
    const std::list<RECT>& Rects() const { return m_rects; }

private:
    std::list<RECT> m_rects;
    int m_width = 640, m_height = 480;
};

#include "engine/graphics/dirty_rect_list.h"

void CDirtyRectList::SetScreenSize(int width, int height) {
    m_width = width;
    m_height = height;
}

void CDirtyRectList::Add(const RECT* rect) {
    if (!rect || IsRectEmpty(rect)) return;
    RECT screen{0, 0, m_width, m_height};
    RECT copy;
    if (!IntersectRect(&copy, rect, &screen)) return;
    // Merge with the first overlapping rectangle and scan again, until nothing overlaps.
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = m_rects.begin(); it != m_rects.end(); ++it) {
            RECT common;
            if (IntersectRect(&common, &*it, &copy)) {
                UnionRect(&copy, &copy, &*it);
                m_rects.erase(it);
                merged = true;
                break;
            }
        }
    }
    m_rects.push_back(copy);
}

bool CDirtyRectList::Intersects(const RECT* rect) const {
    for (const RECT& r : m_rects) {
        RECT common;
        if (rect && IntersectRect(&common, &r, rect)) return true;
    }
    return false;
}

RECT CDirtyRectList::GetIntersection(const RECT* rect) const {
    RECT bounds{0, 0, 0, 0};
    for (const RECT& r : m_rects) {
        RECT common;
        if (rect && IntersectRect(&common, &r, rect)) UnionRect(&bounds, &bounds, &common);
    }
    return bounds;
}

RECT CDirtyRectList::Collapse() {
    RECT bounds{0, 0, 0, 0};
    for (const RECT& r : m_rects)
        UnionRect(&bounds, &bounds, &r);
    m_rects.clear();
    Add(&bounds);
    return bounds;
}

void CDirtyRectList::ClipTo(const RECT* rect) {
    for (auto it = m_rects.begin(); it != m_rects.end();) {
        if (rect && IntersectRect(&*it, &*it, rect))
            ++it;
        else
            it = m_rects.erase(it);
    }
}

void CDirtyRectList::Subtract(const RECT* rect) {
    for (auto it = m_rects.begin(); it != m_rects.end();) {
        if (SubtractRect(&*it, &*it, rect))
            ++it;
        else
            it = m_rects.erase(it);
    }
}

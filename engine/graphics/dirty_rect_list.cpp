#include "engine/graphics/dirty_rect_list.h"

#include <algorithm>

namespace {

// Cells of 32 x 32 pixels: about 300 for a 640 x 480 screen.
constexpr int kCellShift = 5;
// The grid is built when the list grows past this many rectangles, and dropped when merges
// bring it below half as many.
constexpr size_t kGridFrom = 32;

int CellCount(int pixels) {
    return pixels > 0 ? ((pixels - 1) >> kCellShift) + 1 : 0;
}

bool Encloses(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

}  // namespace

CDirtyRectList::CDirtyRectList() {
    Regrid();
}

void CDirtyRectList::SetScreenSize(int width, int height) {
    m_width = width;
    m_height = height;
    Regrid();
}

void CDirtyRectList::Regrid() {
    m_columns = CellCount(m_width);
    m_rows = CellCount(m_height);
    m_gridded = m_entries.size() >= kGridFrom;
    if (m_gridded)
        m_cells.assign(size_t(m_columns) * size_t(m_rows), {});
    else
        m_cells.clear();
    if (m_gridded)
        for (auto at = m_entries.begin(); at != m_entries.end(); ++at)
            File(at);
}

bool CDirtyRectList::GridMisfits() const {
    return m_gridded ? m_entries.size() < kGridFrom / 2 : m_entries.size() >= kGridFrom;
}

bool CDirtyRectList::CellsOf(const RECT& r, int& left, int& top, int& right, int& bottom) const {
    if (m_columns == 0 || m_rows == 0 || r.right <= 0 || r.bottom <= 0 || r.left >= r.right ||
        r.top >= r.bottom)
        return false;
    left = std::clamp(int(r.left) >> kCellShift, 0, m_columns - 1);
    top = std::clamp(int(r.top) >> kCellShift, 0, m_rows - 1);
    right = std::clamp(int(r.right - 1) >> kCellShift, 0, m_columns - 1);
    bottom = std::clamp(int(r.bottom - 1) >> kCellShift, 0, m_rows - 1);
    return r.left < LONG(m_columns) << kCellShift && r.top < LONG(m_rows) << kCellShift;
}

template <class F>
void CDirtyRectList::ForEachNear(const RECT& r, F f) const {
    if (!m_gridded) {
        // Queries are const; Add erases what the walk handed it only after the walk.
        auto& entries = const_cast<std::list<Entry>&>(m_entries);
        for (auto at = entries.begin(); at != entries.end(); ++at)
            f(at);
        return;
    }
    int left, top, right, bottom;
    if (!CellsOf(r, left, top, right, bottom)) return;
    if (++m_visit == 0) {
        // The count wrapped: no rectangle may look visited already.
        for (const Entry& e : m_entries)
            e.visit = 0;
        m_visit = 1;
    }
    const uint32_t visit = m_visit;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            for (EntryAt at : m_cells[size_t(y) * size_t(m_columns) + size_t(x)])
                if (at->visit != visit) {
                    at->visit = visit;
                    f(at);
                }
}

void CDirtyRectList::File(EntryAt at) {
    if (!m_gridded) return;
    Entry& e = *at;
    if (!CellsOf(e.rect, e.cellLeft, e.cellTop, e.cellRight, e.cellBottom)) {
        e.cellLeft = e.cellRight = 0;
        e.cellTop = 0;
        e.cellBottom = -1;  // filed nowhere
        return;
    }
    for (int y = e.cellTop; y <= e.cellBottom; ++y)
        for (int x = e.cellLeft; x <= e.cellRight; ++x)
            m_cells[size_t(y) * size_t(m_columns) + size_t(x)].push_back(at);
}

void CDirtyRectList::Erase(EntryAt at) {
    const Entry& e = *at;
    if (m_gridded)
        for (int y = e.cellTop; y <= e.cellBottom; ++y)
            for (int x = e.cellLeft; x <= e.cellRight; ++x) {
                std::vector<EntryAt>& cell = m_cells[size_t(y) * size_t(m_columns) + size_t(x)];
                cell.erase(std::find(cell.begin(), cell.end(), at));
            }
    m_entries.erase(at);
}

void CDirtyRectList::RemoveAll() {
    m_entries.clear();
    if (m_gridded) Regrid();
}

void CDirtyRectList::Add(const RECT* rect) {
    if (!rect || IsRectEmpty(rect)) return;
    RECT screen{0, 0, m_width, m_height};
    RECT copy;
    if (!IntersectRect(&copy, rect, &screen)) return;
    // Inside the rectangle listed last (the whole screen, while all of it is redrawn): as below,
    // the union is that rectangle, and it is already at the end. Listed rectangles never overlap,
    // so the new one touches no other.
    if (!m_entries.empty() && Encloses(m_entries.back().rect, copy)) {
        if (GridMisfits()) Regrid();
        return;
    }
    // Every rectangle that overlaps joins the new one; the union may then overlap more, so the
    // search runs again over its larger area until nothing overlaps. What joins does not depend
    // on the order of the search, only on what overlaps.
    std::vector<EntryAt>& joined = m_joined;
    for (bool first = true;; first = false) {
        joined.clear();
        ForEachNear(copy, [&](EntryAt at) {
            RECT common;
            if (IntersectRect(&common, &at->rect, &copy)) joined.push_back(at);
        });
        if (joined.empty()) break;
        // Inside one listed rectangle (so touching no other): the union is that rectangle, which
        // moves to the end as a merge would, keeping its place in the grid.
        if (first && joined.size() == 1 && Encloses(joined.front()->rect, copy)) {
            m_entries.splice(m_entries.end(), m_entries, joined.front());
            if (GridMisfits()) Regrid();
            return;
        }
        for (EntryAt at : joined) {
            UnionRect(&copy, &copy, &at->rect);
            Erase(at);
        }
    }
    m_entries.push_back(Entry{copy, 0, 0, 0, -1});
    if (GridMisfits())
        Regrid();
    else
        File(std::prev(m_entries.end()));
}

bool CDirtyRectList::Intersects(const RECT* rect) const {
    if (!rect) return false;
    bool found = false;
    ForEachNear(*rect, [&](EntryAt at) {
        RECT common;
        if (!found && IntersectRect(&common, &at->rect, rect)) found = true;
    });
    return found;
}

RECT CDirtyRectList::GetIntersection(const RECT* rect) const {
    RECT bounds{0, 0, 0, 0};
    if (!rect) return bounds;
    ForEachNear(*rect, [&](EntryAt at) {
        RECT common;
        if (IntersectRect(&common, &at->rect, rect)) UnionRect(&bounds, &bounds, &common);
    });
    return bounds;
}

RECT CDirtyRectList::Collapse() {
    RECT bounds{0, 0, 0, 0};
    for (const Entry& e : m_entries)
        UnionRect(&bounds, &bounds, &e.rect);
    RemoveAll();
    Add(&bounds);
    return bounds;
}

void CDirtyRectList::ClipTo(const RECT* rect) {
    for (auto at = m_entries.begin(); at != m_entries.end();) {
        auto next = std::next(at);
        if (!rect || !IntersectRect(&at->rect, &at->rect, rect)) Erase(at);
        at = next;
    }
}

void CDirtyRectList::Subtract(const RECT* rect) {
    for (auto at = m_entries.begin(); at != m_entries.end();) {
        auto next = std::next(at);
        if (!SubtractRect(&at->rect, &at->rect, rect)) Erase(at);
        at = next;
    }
}

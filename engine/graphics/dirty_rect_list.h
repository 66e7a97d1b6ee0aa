// The rectangles of the screen that changed since the last render. After every Add they are
// non-empty, inside the screen and never overlap (rectangles that only share an edge may both
// stay), so the renderer rebuilds each pixel once.
//
// Once there are many, a coarse grid over the screen remembers which rectangles touch each cell,
// so that adding a rectangle or asking what meets one looks only at its neighbours: a frame with
// a thousand small changes costs a thousand times one, not a million. A few rectangles (the usual
// frame, often large ones) are simply searched one by one.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "platform/win/geometry.h"

class CDirtyRectList {
public:
    CDirtyRectList();

    void SetScreenSize(int width, int height);

    void Add(const RECT* rect);
    bool Intersects(const RECT* rect) const;
    // The bounding rectangle of rect's intersections with every listed rectangle (empty: none).
    RECT GetIntersection(const RECT* rect) const;
    // Replaces all rectangles by their bounding rectangle, added again, and answers it.
    RECT Collapse();
    void ClipTo(const RECT* rect);
    void Subtract(const RECT* rect);
    void RemoveAll();

    bool IsEmpty() const { return m_entries.empty(); }

private:
    struct Entry {
        RECT rect;
        // The cells it was filed under (inclusive): a rectangle only ever shrinks in place, so
        // they stay a cover of it.
        int cellLeft, cellTop, cellRight, cellBottom;
        mutable uint32_t visit = 0;  // the query that last looked at it
    };
    using EntryAt = std::list<Entry>::iterator;

    // The cells a rectangle covers, clamped to the grid; false when it covers none.
    bool CellsOf(const RECT& r, int& left, int& top, int& right, int& bottom) const;
    // Calls f(entry) once for every listed rectangle filed in a cell that r covers.
    template <class F>
    void ForEachNear(const RECT& r, F f) const;
    void File(EntryAt at);
    void Erase(EntryAt at);
    // Files every rectangle in the grid when there are enough of them to need it, drops the grid
    // when there are few.
    void Regrid();
    // Whether the count of rectangles has passed the grid's bounds either way.
    bool GridMisfits() const;

    std::list<Entry> m_entries;

public:
    // The rectangles of the entries, in their order. A hand-made view: the standard library's
    // transform view does not build with every compiler the project is built with.
    class RectView {
    public:
        class iterator {
        public:
            explicit iterator(std::list<Entry>::const_iterator at) : m_at(at) {}
            const RECT& operator*() const { return m_at->rect; }
            iterator& operator++() {
                ++m_at;
                return *this;
            }
            bool operator==(const iterator&) const = default;

        private:
            std::list<Entry>::const_iterator m_at;
        };
        explicit RectView(const std::list<Entry>& entries) : m_entries(entries) {}
        iterator begin() const { return iterator(m_entries.begin()); }
        iterator end() const { return iterator(m_entries.end()); }
        size_t size() const { return m_entries.size(); }
        const RECT& front() const { return m_entries.front().rect; }

    private:
        const std::list<Entry>& m_entries;
    };
    // The rectangles in the order they were added (a merge adds its union last).
    RectView Rects() const { return RectView(m_entries); }

private:
    bool m_gridded = false;
    std::vector<std::vector<EntryAt>> m_cells;
    int m_columns = 0, m_rows = 0;
    mutable uint32_t m_visit = 0;
    std::vector<EntryAt> m_joined;  // Add's scratch list, kept so that adding allocates no list
    int m_width = 640, m_height = 480;
};

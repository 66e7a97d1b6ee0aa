// The lobby runtime's 16-bit points and rectangles. Arithmetic wraps on 16 bits, as the runtime's
// stored coordinates do; right and bottom are exclusive.
#pragma once

#include <algorithm>
#include <cstdint>

struct ShortPoint {
    int16_t x = 0;
    int16_t y = 0;

    friend ShortPoint operator+(ShortPoint a, ShortPoint b) {
        return {int16_t(a.x + b.x), int16_t(a.y + b.y)};
    }
    friend ShortPoint operator-(ShortPoint a, ShortPoint b) {
        return {int16_t(a.x - b.x), int16_t(a.y - b.y)};
    }
    friend bool operator==(ShortPoint a, ShortPoint b) = default;
};

struct ShortRect {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;

    int16_t Width() const { return int16_t(right - left); }
    int16_t Height() const { return int16_t(bottom - top); }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(ShortPoint p) const {
        return left <= p.x && p.x < right && top <= p.y && p.y < bottom;
    }
    ShortPoint TopLeft() const { return {left, top}; }

    friend ShortRect operator+(const ShortRect& r, ShortPoint p) {
        return {int16_t(r.left + p.x), int16_t(r.top + p.y), int16_t(r.right + p.x),
                int16_t(r.bottom + p.y)};
    }
    friend ShortRect operator+(const ShortRect& a, const ShortRect& b) {
        return {int16_t(a.left + b.left), int16_t(a.top + b.top), int16_t(a.right + b.right),
                int16_t(a.bottom + b.bottom)};
    }
    friend ShortRect operator-(const ShortRect& a, const ShortRect& b) {
        return {int16_t(a.left - b.left), int16_t(a.top - b.top), int16_t(a.right - b.right),
                int16_t(a.bottom - b.bottom)};
    }
    friend bool operator==(const ShortRect& a, const ShortRect& b) = default;
};

// x += left, y += top.
inline ShortPoint& operator+=(ShortPoint& p, const ShortRect& r) {
    p = p + r.TopLeft();
    return p;
}

// The common part; the zero rectangle when the two do not overlap (touching edges give an empty
// rectangle of their own).
inline ShortRect Intersect(const ShortRect& a, const ShortRect& b) {
    ShortRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    if (r.right < r.left || r.bottom < r.top) return {};
    return r;
}

// The runtime's screen; as an element's bounds or clip it means no limit.
inline constexpr ShortRect kRuntimeScreen{0, 0, 640, 480};

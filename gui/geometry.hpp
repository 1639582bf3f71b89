/*
 * Gives the two kinds of rectangle used for layout and painting: float ones held as origin and
 * size, integer ones held as two corners. Both leave out their right and bottom edges, so
 * neighbours that share an edge do not overlap. They treat a missing overlap differently: the
 * float intersection is clamped to zero size, while the integer one may come back with its corners
 * reversed and has to be tested with empty().
 */
#pragma once
// Plain value types for positions and rectangles in logical pixels (y grows downwards), and boxes of
// device pixels.

#include <algorithm>
#include <cstdint>
#include <ostream>

namespace gui {

struct Point {
    float x = 0;
    float y = 0;
    friend bool operator==(const Point&, const Point&) = default;
    friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
};

struct Size {
    float width = 0;
    float height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

template <class T>
struct Edges {
    T top{};
    T right{};
    T bottom{};
    T left{};
    static constexpr Edges all(T v) { return {v, v, v, v}; }
    friend bool operator==(const Edges&, const Edges&) = default;
};

template <class T>
struct Corners {
    T top_left{};
    T top_right{};
    T bottom_right{};
    T bottom_left{};
    static constexpr Corners all(T v) { return {v, v, v, v}; }
    friend bool operator==(const Corners&, const Corners&) = default;
};

struct Bounds {
    Point origin;
    Size size;

    // Does not clamp: l = 5 and r = 3 give a width of -2, so callers order the edges first, as
    // intersect does.
    static constexpr Bounds from_ltrb(float l, float t, float r, float b) { return {{l, t}, {r - l, b - t}}; }
    float left() const { return origin.x; }
    float top() const { return origin.y; }
    float right() const { return origin.x + size.width; }
    float bottom() const { return origin.y + size.height; }
    Point center() const { return {origin.x + size.width / 2, origin.y + size.height / 2}; }
    bool empty() const { return size.width <= 0 || size.height <= 0; }
    bool contains(Point p) const { return p.x >= left() && p.x < right() && p.y >= top() && p.y < bottom(); }

    // The overlap of two rectangles; an empty rectangle (never negative sizes) when they do not meet.
    Bounds intersect(const Bounds& o) const {
        const float l = std::max(left(), o.left());
        const float t = std::max(top(), o.top());
        // The max with l keeps the size from going negative: spans 0..10 and 20..30 give l = 20
        // and r = 20, width 0.
        const float r = std::max(l, std::min(right(), o.right()));
        const float b = std::max(t, std::min(bottom(), o.bottom()));
        return from_ltrb(l, t, r, b);
    }
    Bounds inset(const Edges<float>& e) const {
        // Only the size is clamped; the origin moves by the full left and top even when nothing
        // remains.
        return {{origin.x + e.left, origin.y + e.top},
                {std::max(0.f, size.width - e.left - e.right), std::max(0.f, size.height - e.top - e.bottom)}};
    }
    Bounds outset(float d) const { return {{origin.x - d, origin.y - d}, {size.width + 2 * d, size.height + 2 * d}}; }
    Bounds translated(Point d) const { return {origin + d, size}; }
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Point& p) { return os << "(" << p.x << ", " << p.y << ")"; }
inline std::ostream& operator<<(std::ostream& os, const Size& s) { return os << s.width << "x" << s.height; }
inline std::ostream& operator<<(std::ostream& os, const Bounds& b) {
    return os << "[x " << b.origin.x << ", y " << b.origin.y << ", w " << b.size.width << ", h " << b.size.height
              << "]";
}

// Device pixels [x0, x1) x [y0, y1) of a window.
struct PixelBox {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    // The width is widened before multiplying, so 100000 x 100000 does not overflow; the
    // subtractions themselves stay in 32 bits.
    int64_t area() const { return empty() ? 0 : int64_t{x1 - x0} * (y1 - y0); }
    bool meets(const PixelBox& o) const {
        // The empty tests are needed: a box with x0 = x1 = 5 would pass the x comparisons against
        // 0..10.
        return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
    PixelBox intersect(const PixelBox& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    // The smallest box holding both (an empty one adds nothing).
    PixelBox join(const PixelBox& o) const {
        // Without these two tests a default box would stretch the result to the window's origin.
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

}  // namespace gui

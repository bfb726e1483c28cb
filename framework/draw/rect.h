#pragma once

#include <algorithm>
#include <cstdint>

// Rectangles as (x, y, width, height). An empty rectangle is all zeros.
//
// Intersection keeps a zero-width or zero-height overlap: two rectangles that only touch along an edge give a
// rectangle of width (or height) 0 at that edge, not all zeros. Callers that must not draw such a result test
// width > 0 and height > 0 themselves.
namespace rect_detail {

// Shared by both rectangle types, written here: every moved widget clips its bounds twice. An overlap of exactly
// zero width or height is kept; only a negative one is empty.
template <typename R, typename Wide>
[[gnu::always_inline]] inline R Intersect(const R& a, const R& b) {
    const Wide left = std::max<Wide>(a.x, b.x);
    const Wide right = std::min<Wide>(Wide(a.x) + a.width, Wide(b.x) + b.width);
    const Wide w = right - left;
    if (w < 0) {
        return R();
    }
    const Wide top = std::max<Wide>(a.y, b.y);
    const Wide bottom = std::min<Wide>(Wide(a.y) + a.height, Wide(b.y) + b.height);
    const Wide h = bottom - top;
    if (h < 0) {
        return R();
    }
    using T = decltype(a.x);
    return R(static_cast<T>(left), static_cast<T>(top), static_cast<T>(w), static_cast<T>(h));
}

}  // namespace rect_detail

class Rect {
public:
    Rect() = default;
    Rect(int x_, int y_, int width_, int height_) : x(x_), y(y_), width(width_), height(height_) {}

    Rect Intersection(const Rect& other) const { return rect_detail::Intersect<Rect, int64_t>(*this, other); }

    bool operator==(const Rect& other) const = default;

    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class DoubleRect {
public:
    DoubleRect() = default;
    DoubleRect(double x_, double y_, double width_, double height_)
        : x(x_), y(y_), width(width_), height(height_) {}

    DoubleRect Intersection(const DoubleRect& other) const {
        return rect_detail::Intersect<DoubleRect, double>(*this, other);
    }

    bool operator==(const DoubleRect& other) const = default;

    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

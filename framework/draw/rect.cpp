#include "framework/draw/rect.h"

#include <algorithm>
#include <cstdint>

namespace {

// Shared by both rectangle types. An overlap of exactly zero width or height is kept; only a negative one is
// empty.
template <typename R, typename Wide>
R Intersect(const R& a, const R& b) {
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

}  // namespace

Rect Rect::Intersection(const Rect& other) const { return Intersect<Rect, int64_t>(*this, other); }

DoubleRect DoubleRect::Intersection(const DoubleRect& other) const {
    return Intersect<DoubleRect, double>(*this, other);
}

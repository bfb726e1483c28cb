#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/display/surface_target.h"

// Pixel walking shared by the surface renderers: every write goes through these, so that nothing lands
// outside the surface and 16-bit surfaces store the low 16 bits of each result.
namespace Plix::surface::detail {

// The three channel masks of the lock, red first.
struct Masks {
    uint32_t m[3];
    explicit Masks(const SurfaceTarget& t) : m{t.redMask, t.greenMask, t.blueMask} {}
    uint32_t operator[](int c) const { return m[c]; }
};

inline uint32_t ReadPixel(const SurfaceTarget& t, int32_t x, int32_t y) {
    return t.bitsPerPixel == 16 ? t.Row16(y)[x] : t.Row32(y)[x];
}

inline void WritePixel(const SurfaceTarget& t, int32_t x, int32_t y, uint32_t v) {
    if (t.bitsPerPixel == 16) {
        t.Row16(y)[x] = static_cast<uint16_t>(v);
    } else {
        t.Row32(y)[x] = v;
    }
}

inline bool Inside(const SurfaceTarget& t, int64_t x, int64_t y) {
    return x >= 0 && y >= 0 && x < t.width && y < t.height;
}

// D = op(D) for every pixel of the rectangle cut to the surface.
template <typename Op>
void ForRect(const SurfaceTarget& t, const Rect& rect, Op op) {
    const Rect r = t.Clip(rect);
    if (r.width <= 0 || r.height <= 0) {
        return;
    }
    for (int32_t y = r.y; y < r.y + r.height; ++y) {
        if (t.bitsPerPixel == 16) {
            uint16_t* p = t.Row16(y) + r.x;
            for (int32_t i = 0; i < r.width; ++i) {
                p[i] = static_cast<uint16_t>(op(static_cast<uint32_t>(p[i])));
            }
        } else {
            uint32_t* p = t.Row32(y) + r.x;
            for (int32_t i = 0; i < r.width; ++i) {
                p[i] = op(p[i]);
            }
        }
    }
}

// Every pixel of the rectangle cut to the surface becomes v.
inline void FillRect(const SurfaceTarget& t, const Rect& rect, uint32_t v) {
    const Rect r = t.Clip(rect);
    if (r.width <= 0 || r.height <= 0) {
        return;
    }
    for (int32_t y = r.y; y < r.y + r.height; ++y) {
        if (t.bitsPerPixel == 16) {
            std::fill_n(t.Row16(y) + r.x, r.width, static_cast<uint16_t>(v));
        } else {
            std::fill_n(t.Row32(y) + r.x, r.width, v);
        }
    }
}

// trunc toward zero of a value already known to be finite and in range.
inline int64_t Trunc(double v) { return static_cast<int64_t>(v); }

// Coordinates beyond this are no line anyone draws; refusing them keeps the walks short and the conversions
// defined.
inline bool UsableCoordinate(double v) { return std::isfinite(v) && std::fabs(v) < 1048576.0; }

}  // namespace Plix::surface::detail

#pragma once

#include <cstdint>

namespace plat {

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle by its top-left corner and size; it holds the points with x <= px < x + width and likewise
// for y (left and top inclusive, right and bottom exclusive).
struct Rect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool contains(Point p) const {
        return p.x >= x && p.y >= y && int64_t(p.x) < int64_t(x) + width && int64_t(p.y) < int64_t(y) + height;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace plat

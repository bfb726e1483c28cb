/*
 * Integer 2-D point with memberwise equality, at the origin by default.
 */
#pragma once

namespace Plix {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point& other) const = default;
};

}  // namespace Plix

#pragma once

#include <string_view>
#include <vector>

#include "framework/draw/point.h"

// The hit region of a clickable item: a closed polygon in screen coordinates, filled by the non-zero winding
// rule (where lobes of a self-crossing outline overlap, the point is inside). A plain value: made on the level
// loader's thread, tested on the main thread.
class PolygonRegion {
public:
    PolygonRegion() = default;
    explicit PolygonRegion(std::vector<Plix::Point> points);

    // Fewer than two points make no region, which contains nothing.
    bool IsEmpty() const { return mPoints.size() < 2; }
    // Inside by the non-zero winding rule; a point on the left or top edge of a boundary counts as inside, on the
    // right or bottom edge as outside (either border convention would do).
    bool Contains(Plix::Point p) const;
    const std::vector<Plix::Point>& GetPoints() const { return mPoints; }

private:
    std::vector<Plix::Point> mPoints;
};

// The points of a region text: decimal integers separated by white space, x then y. Reading stops at the end or
// at the first word that is not an integer in range; an odd last number is ignored.
std::vector<Plix::Point> ParseRegionPoints(std::string_view text);

#include "board/items/polygon_region.h"

#include <charconv>
#include <cstdint>
#include <utility>

PolygonRegion::PolygonRegion(std::vector<Plix::Point> points) : mPoints(std::move(points)) {}

bool PolygonRegion::Contains(Plix::Point p) const
{
    if (IsEmpty())
        return false;
    // Signed crossings of the ray from p to the right. An edge counts from its upper end inclusive to its lower
    // end exclusive, so a vertex on the ray is counted once. Coordinates are full ints: the cross product needs
    // more than 64 bits.
    int winding = 0;
    const std::size_t n = mPoints.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Plix::Point a = mPoints[i];
        const Plix::Point b = mPoints[(i + 1) % n];
        const __int128 side = static_cast<__int128>(int64_t{b.x} - a.x) * (int64_t{p.y} - a.y) -
                              static_cast<__int128>(int64_t{p.x} - a.x) * (int64_t{b.y} - a.y);
        if (a.y <= p.y) {
            if (b.y > p.y && side > 0)
                ++winding;
        } else if (b.y <= p.y && side < 0) {
            --winding;
        }
    }
    return winding != 0;
}

std::vector<Plix::Point> ParseRegionPoints(std::string_view text)
{
    std::vector<Plix::Point> points;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    int pending = 0;
    bool havePending = false;
    while (true) {
        while (at < end && isBlank(*at))
            ++at;
        if (at == end)
            break;
        int value = 0;
        const char* start = *at == '+' ? at + 1 : at;
        const auto [next, error] = std::from_chars(start, end, value);
        if (error != std::errc() || (next < end && !isBlank(*next)))
            break;
        at = next;
        if (havePending)
            points.push_back({pending, value});
        else
            pending = value;
        havePending = !havePending;
    }
    return points;
}

#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "framework/draw/point.h"

// Screen arithmetic on numbers that come from scene files and effects: sums and truncations are held to the int
// range instead of overflowing.

inline int ClampToInt(std::int64_t value)
{
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

// Truncation toward zero; NaN gives 0.
inline int TruncToInt(float value)
{
    if (std::isnan(value))
        return 0;
    if (value <= -2147483520.0f)
        return std::numeric_limits<int>::min();
    if (value >= 2147483520.0f)
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

// An item's position and offset summed, unbounded: what its parts' places count from.
struct PartBase {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

// Where a part draws: its item's base plus its own offset, then plus its effect's offset, each sum held to the int
// range.
inline Plix::Point PartDrawPoint(PartBase base, Plix::Point offset, const int effectOffset[2])
{
    return {ClampToInt(std::int64_t{ClampToInt(base.x + offset.x)} + effectOffset[0]),
            ClampToInt(std::int64_t{ClampToInt(base.y + offset.y)} + effectOffset[1])};
}

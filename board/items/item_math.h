#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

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

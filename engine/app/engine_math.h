#pragma once

#include <algorithm>
#include <cmath>

#include "framework/draw/point.h"
#include "framework/math/vector2.h"

// The engine's names for the framework's 2-D types, and the little arithmetic the engine does on them.

using PlixVector2 = Plix::Vector2;
// Two ints, both 0 when default-constructed.
using Point = Plix::Point;

namespace Plix {

// Component-wise; in the vector's own namespace so that every caller finds them.
inline Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2& operator-=(Vector2& a, const Vector2& b)
{
    a.x -= b.x;
    a.y -= b.y;
    return a;
}
inline Vector2 operator*(const Vector2& v, float scale) { return {v.x * scale, v.y * scale}; }

}  // namespace Plix

// a + (b - a) * t; t comes first.
inline float Lerp(float t, float a, float b) { return a + (b - a) * t; }
inline PlixVector2 LerpVector(float t, const PlixVector2& a, const PlixVector2& b) { return a + (b - a) * t; }

// Screen coordinates worked out from file values, effect formulas or particle motion stay inside the range where
// the widgets' and parts' pixel arithmetic cannot overflow: truncated toward zero, held to +-2^28, NaN gives 0.
inline constexpr double kCoordinateLimit = 1 << 28;

// Numbers of the interface description (positions, sizes, offsets, spacings, rates) are held to +-2^20 as they
// are read: far beyond any screen, and small enough that sums over the deepest tree of widgets stay inside int.
inline constexpr int kUiNumberLimit = 1 << 20;
inline int HoldUiNumber(int value) { return std::clamp(value, -kUiNumberLimit, kUiNumberLimit); }
inline int HoldCoordinate(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}

#pragma once

#include <algorithm>
#include <cstdint>

// The row walk of the rotated blits (the software image's and the display surface's): where a row's samples
// start in 16.16 and which columns of the row keep every bilinear sample inside the sampled rectangle.
namespace Plix::rotated {

// Narrows [first, last] along one axis so that every sample p = start + k * step of the span, and the texel
// after it, lies in 0 .. size - 1 (16.16). False when the row has no such sample. 64-bit throughout: the
// products of a wide source overflow 32 bits. The vertical axis keeps no half-texel margin at the top when
// stepping upwards.
inline bool NarrowSpan(int64_t start, int64_t step, int64_t size, int64_t& first, int64_t& last, bool vertical) {
    const int64_t one = 0x10000;
    if (step < 0) {
        if (start < 0) {
            return false;
        }
        first = std::max(first, (size * one - start - 0x27FFF) / step);
        last = std::min(last, vertical ? -(start / step) : (0x7FFF - start) / step);
    } else if (step > 0) {
        if ((start >> 16) >= size - 1) {
            return false;
        }
        first = std::max(first, (one - start) / step);
        last = std::min(last, (size * one - start - 0x17FFF) / step);
    } else if (start < 0 || start >= size * one - one) {
        return false;
    }
    return true;
}

// A row start in 16.16, or false when it is not finite or so far away that no span could reach the source.
inline bool FixedPoint(double value, int64_t& out) {
    constexpr double kLimit = 4611686018427387904.0;  // 2^62
    const double scaled = 65536.0 * value;
    if (!(scaled > -kLimit && scaled < kLimit)) {
        return false;
    }
    out = static_cast<int64_t>(scaled);
    return true;
}

}  // namespace Plix::rotated

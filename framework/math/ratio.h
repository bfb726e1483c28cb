#pragma once

#include <cstdint>

namespace Plix {

// An integer ratio kept in lowest terms.
class AspectRatio {
public:
    AspectRatio() = default;

    // Reduces n:d by their greatest common divisor. 0:0 is no ratio at all and keeps the previous one.
    void Set(int32_t numerator, int32_t denominator);

    int32_t mNumerator = 1;
    int32_t mDenominator = 1;
};

}  // namespace Plix

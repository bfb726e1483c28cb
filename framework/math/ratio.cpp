#include "framework/math/ratio.h"

#include <limits>

namespace Plix {

void AspectRatio::Set(int32_t numerator, int32_t denominator) {
    if (numerator == 0 && denominator == 0)
        return;
    // Euclid in 64 bits: INT32_MIN % -1 and INT32_MIN / -1 overflow in 32.
    int64_t a = numerator;
    int64_t b = denominator;
    while (b != 0) {
        const int64_t r = a % b;
        a = b;
        b = r;
    }
    int64_t n = numerator / a;
    int64_t d = denominator / a;
    if (n > std::numeric_limits<int32_t>::max() || d > std::numeric_limits<int32_t>::max()) {
        // Only a divisor of -1 against INT32_MIN gets here; the ratio is already in lowest terms.
        n = numerator;
        d = denominator;
    }
    mNumerator = static_cast<int32_t>(n);
    mDenominator = static_cast<int32_t>(d);
}

}  // namespace Plix

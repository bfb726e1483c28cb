/*
 * The scalar stretch kernels are the reference the SSE2 and AVX2 forms must match byte for byte.
 * Each is a loop that hands one column or pixel at a time to the per-pixel arithmetic of
 * stretch_math.h, which the vector forms also call for their leftover columns.
 */
#include "graphics/software/simd/stretch_kernels.h"

#include "graphics/software/simd/stretch_math.h"

namespace Plix::simd {

namespace scalar {

void StretchTaps(uint32_t* out, const uint32_t* row, const int32_t* first, const int32_t* second,
                 const uint32_t* weights, size_t columns, size_t pairs) {
    for (size_t j = 0; j < columns; ++j) {
        // Column j's four entries start at out + 4j, and pair k of its taps is at k x columns + j,
        // so the helper takes both j and columns.
        pixel::StretchColumn(out + j * 4, row, first, second, weights, columns, pairs, j);
    }
}

void StretchAccumulate(uint32_t* acc, const uint32_t* row, size_t entries, uint32_t w) {
    for (size_t i = 0; i < entries; ++i) {
        // Unsigned products and sums wrap modulo 2^32, the same wrap the vector forms' 32-bit
        // lanes give.
        acc[i] += row[i] * w;
    }
}

void StretchEmit(uint32_t* d, const uint32_t* acc, size_t n, StretchWrite write) {
    for (size_t j = 0; j < n; ++j) {
        pixel::StretchPixel(d + j, acc + j * 4, write);
    }
}

void StretchBlendEmit(uint32_t* d, const uint32_t* upper, const uint32_t* lower, uint32_t w, size_t n,
                      StretchWrite write) {
    for (size_t j = 0; j < n; ++j) {
        pixel::StretchBlendPixel(d + j, upper + j * 4, lower + j * 4, w, write);
    }
}

void StretchPairs16(uint16_t* out, const uint32_t* row, const int32_t* left, const int32_t* right,
                    const uint16_t* laneWeights, size_t columns) {
    for (size_t j = 0; j < columns; ++j) {
        // Only the first of column j's four lane weights is passed, since all four hold the same
        // w.
        pixel::StretchPair16(out + j * 4, row[left[j]], row[right[j]], laneWeights[j * 4]);
    }
}

void StretchBlendEmit16(uint32_t* d, const uint16_t* upper, const uint16_t* lower, uint32_t w, size_t n,
                        StretchWrite write) {
    for (size_t j = 0; j < n; ++j) {
        pixel::StretchBlendPixel(d + j, upper + j * 4, lower + j * 4, w, write);
    }
}

void StretchRowAdd16(uint16_t* v, const uint32_t* row, size_t pixels, uint32_t w, bool fresh) {
    for (size_t t = 0; t < pixels; ++t) {
        // With fresh set, v's entries are assigned rather than added to, so v need not be cleared
        // first.
        pixel::StretchRowAdd16(v + t * 4, row[t], w, fresh);
    }
}

void StretchTapsEmit16(uint32_t* d, const uint16_t* v, const int32_t* first, const int32_t* second,
                       const uint32_t* weights, size_t columns, size_t pairs, StretchWrite write) {
    for (size_t j = 0; j < columns; ++j) {
        pixel::StretchTapsPixel16(d + j, v, first, second, weights, columns, pairs, j, write);
    }
}

}  // namespace scalar

QUILLORY_STRETCH_KERNELS(QUILLORY_KERNEL_ENTRY)

}  // namespace Plix::simd

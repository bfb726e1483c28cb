/*
 * Scalar forms of the row kernels: each one walks the n words of d once, in place, and sets each
 * word to the pixel_math function for that pixel and its source word or colour. These are the
 * reference results that the SSE2 and AVX2 forms must match byte for byte. The macro at the end
 * then expands the kernel list once per kernel.
 */
#include "graphics/software/simd/pixel_kernels.h"

#include "graphics/software/simd/pixel_math.h"

namespace Plix::simd {

namespace scalar {

// With n zero the loop does nothing, so d is not read or written; the same holds for every kernel
// below.
void WhiteOver32(uint32_t* d, const uint32_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        d[i] = pixel::WhiteOver(d[i], p[i]);
    }
}

void FillOver32(uint32_t* d, size_t n, uint32_t c, uint32_t keep) {
    for (size_t i = 0; i < n; ++i) {
        d[i] = pixel::FillOver(d[i], c, keep);
    }
}

void AddSaturate32(uint32_t* d, const uint32_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        d[i] = pixel::AddSaturate(d[i], p[i]);
    }
}

void MixOverOpaque(uint32_t* d, const uint32_t* s, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        d[i] = pixel::MixOverOpaque(d[i], s[i]);
    }
}

void AddScaled32(uint32_t* d, const uint32_t* s, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        d[i] = pixel::AddScaled(d[i], s[i]);
    }
}

// The run table is ignored. Every pixel is worked alone, so the result never depends on runs.
void SourceOverOpaque32(uint32_t* d, const uint32_t* s, size_t n, RunCursor /*runs*/) {
    for (size_t i = 0; i < n; ++i) {
        d[i] = pixel::SourceOverOpaque(d[i], s[i]);
    }
}

void CompositeOver32(uint32_t* d, const uint32_t* s, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        d[i] = pixel::CompositeOver(d[i], s[i]);
    }
}

void GreyTintOver32(uint32_t* d, const uint32_t* s, size_t n, uint32_t k, uint32_t ta) {
    for (size_t i = 0; i < n; ++i) {
        d[i] = pixel::GreyTintOver(d[i], s[i], k, ta);
    }
}

void ColourTintOver32(uint32_t* d, const uint32_t* s, size_t n, uint32_t tr, uint32_t tg, uint32_t tb, uint32_t ta) {
    for (size_t i = 0; i < n; ++i) {
        d[i] = pixel::ColourTintOver(d[i], s[i], tr, tg, tb, ta);
    }
}

// blend::Composite takes the colour and weight first and the destination word last.
void CompositeFill32(uint32_t* d, size_t n, uint32_t c, uint32_t m) {
    for (size_t i = 0; i < n; ++i) {
        d[i] = blend::Composite(c, m, d[i]);
    }
}

}  // namespace scalar

// One QUILLORY_KERNEL_ENTRY expansion for each kernel in QUILLORY_PIXEL_KERNELS, over the scalar
// forms above and the SSE2 and AVX2 forms.
QUILLORY_PIXEL_KERNELS(QUILLORY_KERNEL_ENTRY)

}  // namespace Plix::simd

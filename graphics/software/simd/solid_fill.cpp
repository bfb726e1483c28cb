/*
 * Fills a row of 32-bit words with one value. The scalar form uses std::fill_n, the SSE2 form uses
 * aligned 16-byte stores between unaligned stores at both ends, and the AVX2 form calls the SSE2
 * one.
 */
#include "graphics/software/simd/solid_fill.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Plix::simd {

namespace scalar {

void FillSolid32(uint32_t* d, size_t n, uint32_t c) { std::fill_n(d, n, c); }

}  // namespace scalar

namespace sse2 {

#if defined(__SSE2__)
void FillSolid32(uint32_t* d, size_t n, uint32_t c) {
    // Below four words the unaligned end stores would write outside the row.
    if (n < 4) {
        scalar::FillSolid32(d, n, c);
        return;
    }
    const __m128i v = _mm_set1_epi32(static_cast<int>(c));
    // Words are 4-byte aligned, so the first 16-byte boundary is at most three words in.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
    // i is the first word on a 16-byte boundary; for d ending in 0x8, (16 - 8) & 15 = 8, so i = 2,
    // and words 0 and 1 were already written by the store above.
    size_t i = ((16 - (reinterpret_cast<uintptr_t>(d) & 15)) & 15) / 4;
    for (; i + 16 <= n; i += 16) {
        _mm_store_si128(reinterpret_cast<__m128i*>(d + i), v);
        _mm_store_si128(reinterpret_cast<__m128i*>(d + i + 4), v);
        _mm_store_si128(reinterpret_cast<__m128i*>(d + i + 8), v);
        _mm_store_si128(reinterpret_cast<__m128i*>(d + i + 12), v);
    }
    for (; i + 4 <= n; i += 4) {
        _mm_store_si128(reinterpret_cast<__m128i*>(d + i), v);
    }
    // This covers the up to three words the four-word loop leaves, rewriting c over words already
    // c.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 4), v);
}
#else
QUILLORY_SOLID_FILL(QUILLORY_KERNEL_SCALAR_FORM)
#endif

}  // namespace sse2

namespace avx2 {

void FillSolid32(uint32_t* d, size_t n, uint32_t c) { sse2::FillSolid32(d, n, c); }

}  // namespace avx2

QUILLORY_SOLID_FILL(QUILLORY_KERNEL_ENTRY)

}  // namespace Plix::simd

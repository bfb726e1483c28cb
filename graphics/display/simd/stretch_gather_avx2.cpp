// The column gather on AVX2. Only this function is built for AVX2 (through the target attribute, not a flag
// for the whole program), and it runs only when the CPU has it.

#include "graphics/display/simd/stretch_gather.h"

#if defined(__x86_64__) || defined(__i386__)

#include <algorithm>

#include <immintrin.h>

namespace Plix::simd::avx2 {

namespace {
__attribute__((target("avx2"))) inline __m256i Load(const uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
}  // namespace

__attribute__((target("avx2"))) void GatherColumns(uint32_t* out, const uint32_t* row, uint32_t rowLength,
                                                   const uint32_t* columns, size_t count) {
    if (count < 8) {
        scalar::GatherColumns(out, row, rowLength, columns, count);
        return;
    }
    // Groups of eight; the last one ends at the last column, overlapping the one before when count is not a
    // multiple of eight (it writes the same values again).
    for (size_t n = 0;;) {
        const uint32_t* const c = columns + n;
        // The columns are monotonic, so the group's least and greatest are at its ends.
        const uint32_t low = std::min(c[0], c[7]), high = std::max(c[0], c[7]);
        __m256i v;
        if (high - low < 8 && rowLength >= 8) {
            // One load of eight words that holds them all, kept inside the row.
            const uint32_t base = std::min(low, rowLength - 8);
            v = _mm256_permutevar8x32_epi32(Load(row + base), _mm256_sub_epi32(Load(c), _mm256_set1_epi32(int(base))));
        } else if (high - low < 16 && rowLength >= 16) {
            // Two loads: the permutation reads the low three bits of each offset, and offsets of 8 and above
            // take the second.
            const uint32_t base = std::min(low, rowLength - 16);
            const __m256i offset = _mm256_sub_epi32(Load(c), _mm256_set1_epi32(int(base)));
            const __m256i first = _mm256_permutevar8x32_epi32(Load(row + base), offset);
            const __m256i second = _mm256_permutevar8x32_epi32(Load(row + base + 8), offset);
            v = _mm256_blendv_epi8(first, second, _mm256_cmpgt_epi32(offset, _mm256_set1_epi32(7)));
        } else {
            v = _mm256_setr_epi32(int(row[c[0]]), int(row[c[1]]), int(row[c[2]]), int(row[c[3]]), int(row[c[4]]),
                                  int(row[c[5]]), int(row[c[6]]), int(row[c[7]]));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + n), v);
        if (n + 8 >= count) {
            return;
        }
        n = std::min(n + 8, count - 8);
    }
}

}  // namespace Plix::simd::avx2

#else

namespace Plix::simd::avx2 {
void GatherColumns(uint32_t* out, const uint32_t* row, uint32_t rowLength, const uint32_t* columns, size_t count) {
    scalar::GatherColumns(out, row, rowLength, columns, count);
}
}  // namespace Plix::simd::avx2

#endif

// The column gather on AVX2. Only this function is built for AVX2 (through the target attribute, not a flag
// for the whole program), and it runs only when the CPU has it.

#include "graphics/software/simd/stretch_gather.h"

#if defined(__x86_64__) || defined(__i386__)

#include <algorithm>

#include "rasterizer/simd/vector_ops_avx2.h"

namespace Plix::simd::avx2 {

QUILLORY_SIMD_TARGET void GatherColumns(uint32_t* out, const uint32_t* source, uint32_t rowLength, const size_t* rows,
                                 size_t rowCount, const uint32_t* columns, size_t count) {
    if (count < 8) {
        scalar::GatherColumns(out, source, rowLength, rows, rowCount, columns, count);
        return;
    }
    // Groups of eight columns; the last one ends at the last column, overlapping the one before when count is
    // not a multiple of eight (it writes the same values again). Each group's loads and permutation are worked
    // out once and applied to every row.
    for (size_t n = 0;;) {
        const uint32_t* const c = columns + n;
        // The columns are monotonic, so the group's least and greatest are at its ends.
        const uint32_t low = std::min(c[0], c[7]), high = std::max(c[0], c[7]);
        if (high - low < 8 && rowLength >= 8) {
            // One load of eight words that holds them all, kept inside the row.
            const uint32_t base = std::min(low, rowLength - 8);
            const __m256i offset = _mm256_sub_epi32(Load(c), _mm256_set1_epi32(static_cast<int>(base)));
            for (size_t k = 0; k < rowCount; ++k) {
                Store(out + k * count + n, _mm256_permutevar8x32_epi32(Load(source + rows[k] + base), offset));
            }
        } else if (high - low < 16 && rowLength >= 16) {
            // Two loads: the permutation reads the low three bits of each offset, and offsets of 8 and above
            // take the second.
            const uint32_t base = std::min(low, rowLength - 16);
            const __m256i offset = _mm256_sub_epi32(Load(c), _mm256_set1_epi32(static_cast<int>(base)));
            const __m256i second = _mm256_cmpgt_epi32(offset, _mm256_set1_epi32(7));
            for (size_t k = 0; k < rowCount; ++k) {
                const uint32_t* const at = source + rows[k] + base;
                Store(out + k * count + n, _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(Load(at), offset),
                                                              _mm256_permutevar8x32_epi32(Load(at + 8), offset), second));
            }
        } else {
            for (size_t k = 0; k < rowCount; ++k) {
                const uint32_t* const row = source + rows[k];
                uint32_t* const o = out + k * count + n;
                for (int i = 0; i < 8; ++i) {
                    o[i] = row[c[i]];
                }
            }
        }
        if (n + 8 >= count) {
            return;
        }
        n = std::min(n + 8, count - 8);
    }
}

}  // namespace Plix::simd::avx2

#else

namespace Plix::simd::avx2 {
QUILLORY_STRETCH_GATHER(QUILLORY_KERNEL_SCALAR_FORM)
}  // namespace Plix::simd::avx2

#endif

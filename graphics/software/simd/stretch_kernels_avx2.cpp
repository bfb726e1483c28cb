// The stretch kernels on AVX2, eight lanes at a time, built through the target attribute and run only when the
// CPU has it.

#include "graphics/software/simd/stretch_kernels.h"

#if defined(__x86_64__) || defined(__i386__)

#include "rasterizer/simd/vector_ops_avx2.h"

// The operations only the stretch kernels use, beside the shared ones.
namespace Plix::simd::avx2 {
namespace {

QUILLORY_SIMD_TARGET inline V Splat16(uint16_t v) { return _mm256_set1_epi16(static_cast<short>(v)); }
QUILLORY_SIMD_TARGET inline V Load16(const uint16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
QUILLORY_SIMD_TARGET inline void Store16(uint16_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
QUILLORY_SIMD_TARGET inline V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
QUILLORY_SIMD_TARGET inline V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
QUILLORY_SIMD_TARGET inline V Shl16(V a, int n) { return _mm256_slli_epi16(a, n); }
QUILLORY_SIMD_TARGET inline V CmpGt16(V a, V b) { return _mm256_cmpgt_epi16(a, b); }  // signed
QUILLORY_SIMD_TARGET inline V SubSatU8(V a, V b) { return _mm256_subs_epu8(a, b); }
// Each pixel's fourth 16-bit lane (its alpha, once unpacked) in all four of its lanes.
QUILLORY_SIMD_TARGET inline V SpreadAlpha16(V a) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a, 0xFF), 0xFF);
}
// The unpacks work within each 128-bit half, so UnpackLo8 and UnpackHi8 take pixels 0 1 2 3 and 4 5 6 7 of a
// vector whose pixels stand in the order 0 1 4 5 2 3 6 7 (the order the pack of two such halves leaves): the
// 64-bit quarters' middle two swapped, which is its own inverse.
QUILLORY_SIMD_TARGET inline V ToUnpackOrder(V a) { return _mm256_permute4x64_epi64(a, 0xD8); }
QUILLORY_SIMD_TARGET inline V FromUnpackOrder(V a) { return _mm256_permute4x64_epi64(a, 0xD8); }
// Words at base[index[0 .. 7]] in unpack order.
QUILLORY_SIMD_TARGET inline V GatherUnpackOrder(const uint32_t* base, const int32_t* index) {
    const auto at = [&](int k) { return static_cast<int>(base[index[k]]); };
    return _mm256_setr_epi32(at(0), at(1), at(4), at(5), at(2), at(3), at(6), at(7));
}
// The four 16-bit entries of pixel index[0] (v + 4 index[0]) in the low half of the lower 128 bits, those of
// pixel index[4] in the upper 128 bits.
QUILLORY_SIMD_TARGET inline V LoadTapEntries(const uint16_t* v, const int32_t* index) {
    const auto at = [&](int k) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + static_cast<size_t>(index[k]) * 4));
    };
    return _mm256_inserti128_si256(_mm256_castsi128_si256(at(0)), at(4), 1);
}
// The signed saturating pack of 32-bit lanes to 16 bits, within each 128-bit half.
QUILLORY_SIMD_TARGET inline V PackS32(V a, V b) { return _mm256_packs_epi32(a, b); }

}  // namespace
}  // namespace Plix::simd::avx2

#define QUILLORY_SIMD_NAMESPACE avx2
#include "graphics/software/simd/stretch_kernels_x86.h"

#else

// Without it the level is never chosen; the names still exist and run the scalar forms.
namespace Plix::simd::avx2 {
QUILLORY_STRETCH_KERNELS(QUILLORY_KERNEL_SCALAR_FORM)
}  // namespace Plix::simd::avx2

#endif

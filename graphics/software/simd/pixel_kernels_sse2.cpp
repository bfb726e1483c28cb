// The row kernels on SSE2, four pixels at a time (the x86-64 baseline: no target attribute needed).

#include "graphics/software/simd/pixel_kernels.h"

#if defined(__SSE2__)

#include <emmintrin.h>

namespace Plix::simd::sse2 {
namespace {

using V = __m128i;
constexpr size_t kLanes = 4;

inline V Zero() { return _mm_setzero_si128(); }
inline V Splat(uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
inline V SplatPair(uint32_t even, uint32_t odd) {
    return _mm_set_epi32(static_cast<int>(odd), static_cast<int>(even), static_cast<int>(odd), static_cast<int>(even));
}
inline V Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
inline void Store(uint32_t* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }
inline V And(V a, V b) { return _mm_and_si128(a, b); }
inline V AndNot(V mask, V b) { return _mm_andnot_si128(mask, b); }
inline V Or(V a, V b) { return _mm_or_si128(a, b); }
inline V Add32(V a, V b) { return _mm_add_epi32(a, b); }
inline V Sub32(V a, V b) { return _mm_sub_epi32(a, b); }
inline V Add16(V a, V b) { return _mm_add_epi16(a, b); }
inline V AddSatU8(V a, V b) { return _mm_adds_epu8(a, b); }
inline V Shl32(V a, int n) { return _mm_slli_epi32(a, n); }
inline V ShrU32(V a, int n) { return _mm_srli_epi32(a, n); }
inline V ShrU16(V a, int n) { return _mm_srli_epi16(a, n); }
inline V MulLo16(V a, V b) { return _mm_mullo_epi16(a, b); }
inline V UnpackLo8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
inline V UnpackHi8(V a, V b) { return _mm_unpackhi_epi8(a, b); }
inline V UnpackLo32(V a, V b) { return _mm_unpacklo_epi32(a, b); }
inline V UnpackHi32(V a, V b) { return _mm_unpackhi_epi32(a, b); }
inline V PackUs16(V a, V b) { return _mm_packus_epi16(a, b); }

}  // namespace
}  // namespace Plix::simd::sse2

#define QUILLORY_SIMD_NAMESPACE sse2
#define QUILLORY_SIMD_TARGET
#include "graphics/software/simd/pixel_kernels_x86.h"

#else

// Without SSE2 the level is never chosen; the names still exist and run the scalar forms.
namespace Plix::simd::sse2 {
void WhiteOver32(uint32_t* d, const uint32_t* p, size_t n) { scalar::WhiteOver32(d, p, n); }
void FillOver32(uint32_t* d, size_t n, uint32_t c, uint32_t keep) { scalar::FillOver32(d, n, c, keep); }
void AddSaturate32(uint32_t* d, const uint32_t* p, size_t n) { scalar::AddSaturate32(d, p, n); }
void MixOverOpaque(uint32_t* d, const uint32_t* s, size_t n) { scalar::MixOverOpaque(d, s, n); }
void AddScaled32(uint32_t* d, const uint32_t* s, size_t n) { scalar::AddScaled32(d, s, n); }
}  // namespace Plix::simd::sse2

#endif

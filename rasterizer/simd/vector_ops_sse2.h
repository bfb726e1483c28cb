#pragma once

// The small set of SSE2 operations the vector row kernels are written over (V: four 32-bit pixels), shared by
// every kernel file built for SSE2 (the x86-64 baseline: no target attribute needed). The AVX2 twin is
// vector_ops_avx2.h.

#include <cstddef>
#include <cstdint>

#include <emmintrin.h>

#define QUILLORY_SIMD_TARGET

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
inline V CmpEq32(V a, V b) { return _mm_cmpeq_epi32(a, b); }
inline V CmpGt32(V a, V b) { return _mm_cmpgt_epi32(a, b); }  // signed
inline bool AllSet(V mask) { return _mm_movemask_epi8(mask) == 0xFFFF; }
// The 32-bit product of 32-bit lanes that each hold a value below 2^16: the two 16-bit halves of the product
// joined (SSE2 has no 32-bit multiply of four lanes).
inline V MulU16To32(V a, V b) { return Or(_mm_mullo_epi16(a, b), _mm_slli_epi32(_mm_mulhi_epu16(a, b), 16)); }
// Truncated a / b of non-negative 32-bit lanes below 2^24 through single floats: exact where the quotient's
// distance below the next whole number stays far above the float's rounding (see the callers).
inline V DivTrunc32(V a, V b) { return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(a), _mm_cvtepi32_ps(b))); }

}  // namespace
}  // namespace Plix::simd::sse2

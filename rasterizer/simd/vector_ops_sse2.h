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
inline V MulHiU16(V a, V b) { return _mm_mulhi_epu16(a, b); }
inline V UnpackLo8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
inline V UnpackHi8(V a, V b) { return _mm_unpackhi_epi8(a, b); }
inline V UnpackLo32(V a, V b) { return _mm_unpacklo_epi32(a, b); }
inline V UnpackHi32(V a, V b) { return _mm_unpackhi_epi32(a, b); }
inline V PackUs16(V a, V b) { return _mm_packus_epi16(a, b); }
inline V CmpEq32(V a, V b) { return _mm_cmpeq_epi32(a, b); }
inline V CmpGt32(V a, V b) { return _mm_cmpgt_epi32(a, b); }  // signed
inline bool AllSet(V mask) { return _mm_movemask_epi8(mask) == 0xFFFF; }
inline bool NoneSet(V mask) { return _mm_movemask_epi8(mask) == 0; }
// kLanes 16-bit pixels at p (any alignment), each in the low half of its 32-bit lane; and the low halves of
// the lanes stored back as kLanes 16-bit pixels.
inline V LoadWiden16(const unsigned char* p) {
    return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}
inline void StoreNarrow16(unsigned char* p, V v) {
    const V low = _mm_srai_epi32(_mm_slli_epi32(v, 16), 16);  // the low halves, sign-extended: packed as they are
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packs_epi32(low, low));
}
// The 32-bit product of 32-bit lanes that each hold a value below 2^16: the two 16-bit halves of the product
// joined (SSE2 has no 32-bit multiply of four lanes).
inline V MulU16To32(V a, V b) { return Or(_mm_mullo_epi16(a, b), _mm_slli_epi32(_mm_mulhi_epu16(a, b), 16)); }
// Truncated a / b of non-negative 32-bit lanes below 2^24 through single floats: exact where the quotient's
// distance below the next whole number stays far above the float's rounding (see the callers).
inline V DivTrunc32(V a, V b) { return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(a), _mm_cvtepi32_ps(b))); }
// The low 32 bits of a b for any 32-bit a and b below 2^16 (any b, in fact): the even and the odd lanes'
// 64-bit products, their low halves put back in order.
inline V MulLo32By16(V a, V b) {
    const V even = _mm_mul_epu32(a, b);
    const V odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, 0x08), _mm_shuffle_epi32(odd, 0x08));
}
inline V UnpackLo16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
// Signed 16-bit products, adjacent pairs summed into 32-bit lanes.
inline V MulAddPairs16(V a, V b) { return _mm_madd_epi16(a, b); }
// 32-bit lane kLane copied to all four lanes (on AVX2: within each 128-bit half).
template <int kLane>
inline V BroadcastLane(V a) { return _mm_shuffle_epi32(a, kLane * 0x55); }
// Four vectors of 32-bit entries (blue, green, red, alpha per pixel; entries 0 .. 2^31) as pixel words in
// order, each entry held to 0..255.
inline V PackEntries(V a, V b, V c, V d) { return _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)); }
// Entries of four columns made one column per vector (on AVX2: columns k and k + 4 in vector k), stored in
// column order.
inline void StoreEntries(uint32_t* out, V e0, V e1, V e2, V e3) {
    Store(out, e0);
    Store(out + 4, e1);
    Store(out + 8, e2);
    Store(out + 12, e3);
}
// Words at base[index[0 .. 3]].
inline V Gather(const uint32_t* base, const int32_t* index) {
    return _mm_set_epi32(static_cast<int>(base[index[3]]), static_cast<int>(base[index[2]]),
                         static_cast<int>(base[index[1]]), static_cast<int>(base[index[0]]));
}

}  // namespace
}  // namespace Plix::simd::sse2

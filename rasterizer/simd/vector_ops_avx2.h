#pragma once

// The AVX2 twin of vector_ops_sse2.h (V: eight 32-bit pixels). Only functions marked QUILLORY_SIMD_TARGET are
// built for AVX2 (through the target attribute, not a flag for the whole program); they run only when the CPU
// has it.

#include <cstddef>
#include <cstdint>

#include <immintrin.h>

#define QUILLORY_SIMD_TARGET __attribute__((target("avx2")))

namespace Plix::simd::avx2 {
namespace {

using V = __m256i;
constexpr size_t kLanes = 8;

QUILLORY_SIMD_TARGET inline V Zero() { return _mm256_setzero_si256(); }
QUILLORY_SIMD_TARGET inline V Splat(uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
QUILLORY_SIMD_TARGET inline V SplatPair(uint32_t even, uint32_t odd) {
    const int e = static_cast<int>(even), o = static_cast<int>(odd);
    return _mm256_set_epi32(o, e, o, e, o, e, o, e);
}
QUILLORY_SIMD_TARGET inline V Load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
QUILLORY_SIMD_TARGET inline void Store(uint32_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
QUILLORY_SIMD_TARGET inline V And(V a, V b) { return _mm256_and_si256(a, b); }
QUILLORY_SIMD_TARGET inline V AndNot(V mask, V b) { return _mm256_andnot_si256(mask, b); }
QUILLORY_SIMD_TARGET inline V Or(V a, V b) { return _mm256_or_si256(a, b); }
QUILLORY_SIMD_TARGET inline V Add32(V a, V b) { return _mm256_add_epi32(a, b); }
QUILLORY_SIMD_TARGET inline V Sub32(V a, V b) { return _mm256_sub_epi32(a, b); }
QUILLORY_SIMD_TARGET inline V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
QUILLORY_SIMD_TARGET inline V AddSatU8(V a, V b) { return _mm256_adds_epu8(a, b); }
QUILLORY_SIMD_TARGET inline V Shl32(V a, int n) { return _mm256_slli_epi32(a, n); }
QUILLORY_SIMD_TARGET inline V ShrU32(V a, int n) { return _mm256_srli_epi32(a, n); }
QUILLORY_SIMD_TARGET inline V ShrU16(V a, int n) { return _mm256_srli_epi16(a, n); }
QUILLORY_SIMD_TARGET inline V MulLo16(V a, V b) { return _mm256_mullo_epi16(a, b); }
QUILLORY_SIMD_TARGET inline V MulHiU16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
// The unpacks and the pack work within each 128-bit half, which keeps every pixel's lanes together through
// the round trip.
QUILLORY_SIMD_TARGET inline V UnpackLo8(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
QUILLORY_SIMD_TARGET inline V UnpackHi8(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
QUILLORY_SIMD_TARGET inline V UnpackLo32(V a, V b) { return _mm256_unpacklo_epi32(a, b); }
QUILLORY_SIMD_TARGET inline V UnpackHi32(V a, V b) { return _mm256_unpackhi_epi32(a, b); }
QUILLORY_SIMD_TARGET inline V PackUs16(V a, V b) { return _mm256_packus_epi16(a, b); }
QUILLORY_SIMD_TARGET inline V CmpEq32(V a, V b) { return _mm256_cmpeq_epi32(a, b); }
QUILLORY_SIMD_TARGET inline V CmpGt32(V a, V b) { return _mm256_cmpgt_epi32(a, b); }  // signed
QUILLORY_SIMD_TARGET inline bool AllSet(V mask) { return _mm256_movemask_epi8(mask) == -1; }
QUILLORY_SIMD_TARGET inline bool NoneSet(V mask) { return _mm256_movemask_epi8(mask) == 0; }
QUILLORY_SIMD_TARGET inline V LoadWiden16(const unsigned char* p) {
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}
QUILLORY_SIMD_TARGET inline void StoreNarrow16(unsigned char* p, V v) {
    const V low = _mm256_srai_epi32(_mm256_slli_epi32(v, 16), 16);
    const V packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(low, low), 0x08);  // quarters 0 and 2 in order
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(packed));
}
QUILLORY_SIMD_TARGET inline V MulU16To32(V a, V b) { return _mm256_mullo_epi32(a, b); }
QUILLORY_SIMD_TARGET inline V DivTrunc32(V a, V b) {
    return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(a), _mm256_cvtepi32_ps(b)));
}
QUILLORY_SIMD_TARGET inline V MulLo32By16(V a, V b) { return _mm256_mullo_epi32(a, b); }
QUILLORY_SIMD_TARGET inline V UnpackLo16(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
QUILLORY_SIMD_TARGET inline V MulAddPairs16(V a, V b) { return _mm256_madd_epi16(a, b); }
template <int kLane>
QUILLORY_SIMD_TARGET inline V BroadcastLane(V a) { return _mm256_shuffle_epi32(a, kLane * 0x55); }
// The packs work within each 128-bit half, which leaves the pixels in the order 0 2 4 6 1 3 5 7.
QUILLORY_SIMD_TARGET inline V PackEntries(V a, V b, V c, V d) {
    const V mixed = _mm256_packus_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, d));
    return _mm256_permutevar8x32_epi32(mixed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}
QUILLORY_SIMD_TARGET inline void StoreEntries(uint32_t* out, V e0, V e1, V e2, V e3) {
    Store(out, _mm256_permute2x128_si256(e0, e1, 0x20));
    Store(out + 8, _mm256_permute2x128_si256(e2, e3, 0x20));
    Store(out + 16, _mm256_permute2x128_si256(e0, e1, 0x31));
    Store(out + 24, _mm256_permute2x128_si256(e2, e3, 0x31));
}
// Plain loads: the gather instruction is no faster on every CPU that has it.
QUILLORY_SIMD_TARGET inline V Gather(const uint32_t* base, const int32_t* index) {
    const auto at = [&](int k) { return static_cast<int>(base[index[k]]); };
    return _mm256_setr_epi32(at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7));
}

}  // namespace
}  // namespace Plix::simd::avx2

// The stretch kernels on SSE2, four lanes at a time (the x86-64 baseline: no target attribute needed).

#include "graphics/software/simd/stretch_kernels.h"

#if defined(__SSE2__)

#include "rasterizer/simd/vector_ops_sse2.h"

// The operations only the stretch kernels use, beside the shared ones.
namespace Plix::simd::sse2 {
namespace {

inline V Splat16(uint16_t v) { return _mm_set1_epi16(static_cast<short>(v)); }
inline V Load16(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
inline void Store16(uint16_t* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }
inline V Xor(V a, V b) { return _mm_xor_si128(a, b); }
inline V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
inline V Shl16(V a, int n) { return _mm_slli_epi16(a, n); }
inline V CmpGt16(V a, V b) { return _mm_cmpgt_epi16(a, b); }  // signed
inline V SubSatU8(V a, V b) { return _mm_subs_epu8(a, b); }
// Each pixel's fourth 16-bit lane (its alpha, once unpacked) in all four of its lanes.
inline V SpreadAlpha16(V a) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, 0xFF), 0xFF); }
// The pixel order in which UnpackLo8 and UnpackHi8 take consecutive pixels: on SSE2 the plain one.
inline V ToUnpackOrder(V a) { return a; }
inline V FromUnpackOrder(V a) { return a; }
// Words at base[index[0 .. 3]] in unpack order.
inline V GatherUnpackOrder(const uint32_t* base, const int32_t* index) { return Gather(base, index); }
// The four 16-bit entries of pixel index[0] (v + 4 index[0]) in the low half.
inline V LoadTapEntries(const uint16_t* v, const int32_t* index) {
    return _mm_loadl_epi64(reinterpret_cast<const V*>(v + static_cast<size_t>(index[0]) * 4));
}
// The signed saturating pack of 32-bit lanes to 16 bits, a's then b's.
inline V PackS32(V a, V b) { return _mm_packs_epi32(a, b); }

}  // namespace
}  // namespace Plix::simd::sse2

#define QUILLORY_SIMD_NAMESPACE sse2
#include "graphics/software/simd/stretch_kernels_x86.h"

#else

// Without it the level is never chosen; the names still exist and run the scalar forms.
namespace Plix::simd::sse2 {
QUILLORY_STRETCH_KERNELS(QUILLORY_KERNEL_SCALAR_FORM)
}  // namespace Plix::simd::sse2

#endif

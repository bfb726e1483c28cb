// The texel spans on AVX2, eight pixels at a time, run only when the CPU has it.

#include "rasterizer/simd/texel_spans.h"

#if defined(__x86_64__) || defined(__i386__)

#include "rasterizer/simd/vector_ops_avx2.h"

#define QUILLORY_SIMD_NAMESPACE avx2
#define QUILLORY_SIMD_WIDE
#include "rasterizer/simd/texel_spans_x86.h"

#else

namespace Plix::simd::avx2 {
void SpanOpaque32(unsigned char* d, const uint32_t* t, size_t n) { scalar::SpanOpaque32(d, t, n); }
void SpanAlphaARGB(unsigned char* d, const uint32_t* t, size_t n) { scalar::SpanAlphaARGB(d, t, n); }
void SpanAlphaXRGB(unsigned char* d, const uint32_t* t, size_t n) { scalar::SpanAlphaXRGB(d, t, n); }
void SpanAlphaRGB565(unsigned char* d, const uint32_t* t, size_t n) { scalar::SpanAlphaRGB565(d, t, n); }
void SpanFilteredARGB(unsigned char* d, const uint32_t* t, size_t stride, size_t n, uint32_t fu, uint32_t fv,
                      int32_t du, int32_t dv) {
    scalar::SpanFilteredARGB(d, t, stride, n, fu, fv, du, dv);
}
void SpanFilteredXRGB(unsigned char* d, const uint32_t* t, size_t stride, size_t n, uint32_t fu, uint32_t fv,
                      int32_t du, int32_t dv) {
    scalar::SpanFilteredXRGB(d, t, stride, n, fu, fv, du, dv);
}
void SpanFilteredRGB565(unsigned char* d, const uint32_t* t, size_t stride, size_t n, uint32_t fu, uint32_t fv,
                        int32_t du, int32_t dv) {
    scalar::SpanFilteredRGB565(d, t, stride, n, fu, fv, du, dv);
}
}  // namespace Plix::simd::avx2

#endif

// The texel spans on AVX2, eight pixels at a time, run only when the CPU has it.

#include "rasterizer/simd/texel_spans.h"

#if defined(__x86_64__) || defined(__i386__)

#include "rasterizer/simd/vector_ops_avx2.h"

#define QUILLORY_SIMD_NAMESPACE avx2
#define QUILLORY_SIMD_WIDE
#include "rasterizer/simd/texel_spans_x86.h"

#else

namespace Plix::simd::avx2 {
QUILLORY_TEXEL_SPANS(QUILLORY_KERNEL_SCALAR_FORM)
}  // namespace Plix::simd::avx2

#endif

// The texel spans on SSE2, four pixels at a time.

#include "rasterizer/simd/texel_spans.h"

#if defined(__SSE2__)

#include "rasterizer/simd/vector_ops_sse2.h"

#define QUILLORY_SIMD_NAMESPACE sse2
#include "rasterizer/simd/texel_spans_x86.h"

#else

namespace Plix::simd::sse2 {
QUILLORY_TEXEL_SPANS(QUILLORY_KERNEL_SCALAR_FORM)
}  // namespace Plix::simd::sse2

#endif

// The additive fill kernels on SSE2 (the x86-64 baseline: no target attribute needed).

#include "graphics/display/simd/surface_fill_kernels.h"

#define QUILLORY_SIMD_NAMESPACE sse2
#if defined(__SSE2__)
#include "rasterizer/simd/vector_ops_sse2.h"
#include "graphics/display/simd/surface_fill_kernels_x86.h"
#else
namespace Plix::simd::sse2 {
QUILLORY_SURFACE_FILL_KERNELS(QUILLORY_KERNEL_SCALAR_FORM)
}  // namespace Plix::simd::sse2
#endif

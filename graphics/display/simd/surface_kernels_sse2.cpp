// The surface kernels on SSE2, four pixels at a time (the x86-64 baseline: no target attribute needed).

#include "graphics/display/simd/surface_kernels.h"

#define QUILLORY_SIMD_NAMESPACE sse2
#if defined(__SSE2__)
#include "rasterizer/simd/vector_ops_sse2.h"
#include "graphics/display/simd/surface_kernels_x86.h"
#else
namespace Plix::simd::QUILLORY_SIMD_NAMESPACE {
QUILLORY_SURFACE_KERNELS(QUILLORY_KERNEL_SCALAR_FORM)
}  // namespace Plix::simd::QUILLORY_SIMD_NAMESPACE
#endif

// The row kernels on SSE2, four pixels at a time (the x86-64 baseline: no target attribute needed).

#include "graphics/software/simd/pixel_kernels.h"

#if defined(__SSE2__)

#include "rasterizer/simd/vector_ops_sse2.h"

#define QUILLORY_SIMD_NAMESPACE sse2
#include "graphics/software/simd/pixel_kernels_x86.h"

#else

// Without SSE2 the level is never chosen; the names still exist and run the scalar forms.
namespace Plix::simd::sse2 {
QUILLORY_PIXEL_KERNELS(QUILLORY_KERNEL_SCALAR_FORM)
}  // namespace Plix::simd::sse2

#endif

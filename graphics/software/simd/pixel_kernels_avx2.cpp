// The row kernels on AVX2, eight pixels at a time. Only these functions are built for AVX2 (through the
// target attribute, not a flag for the whole program), and they run only when the CPU has it.

#include "graphics/software/simd/pixel_kernels.h"

#if defined(__x86_64__) || defined(__i386__)

#include "rasterizer/simd/vector_ops_avx2.h"

#define QUILLORY_SIMD_NAMESPACE avx2
#include "graphics/software/simd/pixel_kernels_x86.h"

#else

namespace Plix::simd::avx2 {
QUILLORY_PIXEL_KERNELS(QUILLORY_KERNEL_SCALAR_FORM)
}  // namespace Plix::simd::avx2

#endif

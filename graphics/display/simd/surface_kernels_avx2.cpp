// The surface kernels on AVX2, eight pixels at a time. Only these functions are built for AVX2 (through the
// target attribute, not a flag for the whole program), and they run only when the CPU has it.

#include "graphics/display/simd/surface_kernels.h"

#define QUILLORY_SIMD_NAMESPACE avx2
#if defined(__x86_64__) || defined(__i386__)
#include "rasterizer/simd/vector_ops_avx2.h"
#include "graphics/display/simd/surface_kernels_x86.h"
#else
namespace Plix::simd::QUILLORY_SIMD_NAMESPACE {
QUILLORY_SURFACE_KERNELS(QUILLORY_KERNEL_SCALAR_FORM)
}  // namespace Plix::simd::QUILLORY_SIMD_NAMESPACE
#endif

// The additive fill kernels on SSE2 (the x86-64 baseline: no target attribute needed).

#include "graphics/display/simd/surface_fill_kernels.h"

#define QUILLORY_SIMD_NAMESPACE sse2
#if defined(__SSE2__)
#include "rasterizer/simd/vector_ops_sse2.h"
#include "graphics/display/simd/surface_fill_kernels_x86.h"
#else
namespace Plix::simd::sse2 {
void SurfaceAddFill32(uint32_t* d, size_t n, size_t rows, size_t pitch, uint32_t add, uint32_t keep) {
    scalar::SurfaceAddFill32(d, n, rows, pitch, add, keep);
}
void SurfaceAddFill16(uint16_t* d, size_t n, size_t rows, size_t pitch, const AddFill16& f) {
    scalar::SurfaceAddFill16(d, n, rows, pitch, f);
}
}  // namespace Plix::simd::sse2
#endif

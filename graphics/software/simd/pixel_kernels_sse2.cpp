// The row kernels on SSE2, four pixels at a time (the x86-64 baseline: no target attribute needed).

#include "graphics/software/simd/pixel_kernels.h"

#if defined(__SSE2__)

#include "rasterizer/simd/vector_ops_sse2.h"

#define QUILLORY_SIMD_NAMESPACE sse2
#include "graphics/software/simd/pixel_kernels_x86.h"

#else

// Without SSE2 the level is never chosen; the names still exist and run the scalar forms.
namespace Plix::simd::sse2 {
void WhiteOver32(uint32_t* d, const uint32_t* p, size_t n) { scalar::WhiteOver32(d, p, n); }
void FillOver32(uint32_t* d, size_t n, uint32_t c, uint32_t keep) { scalar::FillOver32(d, n, c, keep); }
void AddSaturate32(uint32_t* d, const uint32_t* p, size_t n) { scalar::AddSaturate32(d, p, n); }
void MixOverOpaque(uint32_t* d, const uint32_t* s, size_t n) { scalar::MixOverOpaque(d, s, n); }
void AddScaled32(uint32_t* d, const uint32_t* s, size_t n) { scalar::AddScaled32(d, s, n); }
void SourceOverOpaque32(uint32_t* d, const uint32_t* s, size_t n, const uint8_t* runs) {
    scalar::SourceOverOpaque32(d, s, n, runs);
}
void CompositeOver32(uint32_t* d, const uint32_t* s, size_t n) { scalar::CompositeOver32(d, s, n); }
void CompositeFill32(uint32_t* d, size_t n, uint32_t c, uint32_t m) { scalar::CompositeFill32(d, n, c, m); }
void GreyTintOver32(uint32_t* d, const uint32_t* s, size_t n, uint32_t k, uint32_t ta) {
    scalar::GreyTintOver32(d, s, n, k, ta);
}
void ColourTintOver32(uint32_t* d, const uint32_t* s, size_t n, uint32_t tr, uint32_t tg, uint32_t tb, uint32_t ta) {
    scalar::ColourTintOver32(d, s, n, tr, tg, tb, ta);
}
}  // namespace Plix::simd::sse2

#endif

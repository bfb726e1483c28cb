#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/display/simd/surface_pixel_math.h"

// Row kernels of the 32-bit display surface renderers: d[i] combined with the native-alpha word p[i] for
// i < n, per surface_pixel_math.h (p and d do not overlap). Each has a scalar form and SSE2 and AVX2 forms
// that give the same bytes; the entry points take the level in force (simd_level.h).
namespace Plix::simd {

void SurfaceTintOver32(uint32_t* d, const uint32_t* p, size_t n, const surface_pixel::Tint& t);
void SurfaceTintSolid32(uint32_t* d, const uint32_t* p, size_t n, const surface_pixel::Tint& t);
void SurfaceTintOverVisible32(uint32_t* d, const uint32_t* p, size_t n, const surface_pixel::Tint& t);
void SurfaceGreyOver32(uint32_t* d, const uint32_t* p, size_t n, uint32_t k, uint32_t alpha);
void SurfaceGreySolid32(uint32_t* d, const uint32_t* p, size_t n, uint32_t k);
void SurfaceWhiteOverVisible32(uint32_t* d, const uint32_t* p, size_t n, const uint32_t mask[3]);
void SurfaceAddTinted32(uint32_t* d, const uint32_t* p, size_t n, const uint32_t k[3], bool skipZero);
void SurfaceAddMasked32(uint32_t* d, const uint32_t* p, size_t n, const surface_pixel::Additive& a);
void SurfaceDirectOver32(uint32_t* d, const uint32_t* q, size_t n);
void SurfaceSpreadOver32(uint32_t* d, const uint32_t* p, size_t n, const surface_pixel::Spreading& t);
// An untinted sprite's words over a 32-bit surface, each by its alpha: 255 stores p, 0 leaves d as it is, any
// other d = p + (each channel of d times (256 - alpha)) >> 8 (pixel::WhiteOver). runs, where not null, is the
// source's run table from p[0] on (MemoryImage::BuildRLAlpha); a vector form may copy or skip long runs whole
// through it.
void SurfaceSpriteOver32(uint32_t* d, const uint32_t* p, size_t n, const uint8_t* runs);
// The same over a 16-bit surface of 565 or 555 (s: its spread mask, per Spreading): 255 stores p's low half, 0
// leaves d as it is, any other the low half of SpreadOver's white form.
void SurfaceSpriteOver16(uint16_t* d, const uint32_t* p, size_t n, uint32_t s);

// The forms of each level, for tests and benchmarks; a level the CPU lacks must not be called.
#define QUILLORY_SURFACE_KERNELS                                                                             \
    void SurfaceTintOver32(uint32_t* d, const uint32_t* p, size_t n, const surface_pixel::Tint& t);          \
    void SurfaceTintSolid32(uint32_t* d, const uint32_t* p, size_t n, const surface_pixel::Tint& t);         \
    void SurfaceTintOverVisible32(uint32_t* d, const uint32_t* p, size_t n, const surface_pixel::Tint& t);   \
    void SurfaceGreyOver32(uint32_t* d, const uint32_t* p, size_t n, uint32_t k, uint32_t alpha);           \
    void SurfaceGreySolid32(uint32_t* d, const uint32_t* p, size_t n, uint32_t k);                          \
    void SurfaceWhiteOverVisible32(uint32_t* d, const uint32_t* p, size_t n, const uint32_t mask[3]);       \
    void SurfaceAddTinted32(uint32_t* d, const uint32_t* p, size_t n, const uint32_t k[3], bool skipZero);   \
    void SurfaceAddMasked32(uint32_t* d, const uint32_t* p, size_t n, const surface_pixel::Additive& a);     \
    void SurfaceDirectOver32(uint32_t* d, const uint32_t* q, size_t n);                                       \
    void SurfaceSpreadOver32(uint32_t* d, const uint32_t* p, size_t n, const surface_pixel::Spreading& t);   \
    void SurfaceSpriteOver32(uint32_t* d, const uint32_t* p, size_t n, const uint8_t* runs);                \
    void SurfaceSpriteOver16(uint16_t* d, const uint32_t* p, size_t n, uint32_t s);
namespace scalar {
QUILLORY_SURFACE_KERNELS
}  // namespace scalar
namespace sse2 {
QUILLORY_SURFACE_KERNELS
}  // namespace sse2
namespace avx2 {
QUILLORY_SURFACE_KERNELS
}  // namespace avx2
#undef QUILLORY_SURFACE_KERNELS

}  // namespace Plix::simd

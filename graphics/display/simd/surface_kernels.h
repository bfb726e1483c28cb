#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/display/simd/surface_pixel_math.h"
#include "graphics/software/run_table.h"
#include "rasterizer/simd/simd_dispatch.h"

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
// other d = p + (each channel of d times (256 - alpha)) >> 8 (pixel::WhiteOver). runs, where not empty, is the
// row of the source's run table from p[0] on (MemoryImage::BuildRLAlpha); a vector form may copy or skip long
// runs whole through it.
void SurfaceSpriteOver32(uint32_t* d, const uint32_t* p, size_t n, RunCursor runs);
// A row picked by each word's alpha after a blend worked all of it: where p[i] is clear d[i] becomes kept[i]
// (the destination as it was), where p[i] is opaque and solid is not null solid[i], elsewhere d[i] stays.
void SurfacePickByAlpha32(uint32_t* d, const uint32_t* p, size_t n, const uint32_t* kept, const uint32_t* solid);
// The same over a 16-bit surface of 565 or 555 (s: its spread mask, per Spreading): 255 stores p's low half, 0
// leaves d as it is, any other the low half of SpreadOver's white form.
void SurfaceSpriteOver16(uint16_t* d, const uint32_t* p, size_t n, uint32_t s);

// Every kernel of the family, once; each level's forms are declared from the list (simd_dispatch.h).
#define QUILLORY_SURFACE_KERNELS(X)                                                                                  \
    X(SurfaceTintOver32, (uint32_t* d, const uint32_t* p, size_t n, const surface_pixel::Tint& t), (d, p, n, t))     \
    X(SurfaceTintSolid32, (uint32_t* d, const uint32_t* p, size_t n, const surface_pixel::Tint& t), (d, p, n, t))    \
    X(SurfaceTintOverVisible32,                                                                                      \
      (uint32_t* d, const uint32_t* p, size_t n, const surface_pixel::Tint& t),                                      \
      (d, p, n, t))                                                                                                  \
    X(SurfaceGreyOver32,                                                                                             \
      (uint32_t* d, const uint32_t* p, size_t n, uint32_t k, uint32_t alpha),                                        \
      (d, p, n, k, alpha))                                                                                           \
    X(SurfaceGreySolid32, (uint32_t* d, const uint32_t* p, size_t n, uint32_t k), (d, p, n, k))                      \
    X(SurfaceWhiteOverVisible32,                                                                                     \
      (uint32_t* d, const uint32_t* p, size_t n, const uint32_t mask[3]),                                            \
      (d, p, n, mask))                                                                                               \
    X(SurfaceAddTinted32,                                                                                            \
      (uint32_t* d, const uint32_t* p, size_t n, const uint32_t k[3], bool skipZero),                                \
      (d, p, n, k, skipZero))                                                                                        \
    X(SurfaceAddMasked32,                                                                                            \
      (uint32_t* d, const uint32_t* p, size_t n, const surface_pixel::Additive& a),                                  \
      (d, p, n, a))                                                                                                  \
    X(SurfaceDirectOver32, (uint32_t* d, const uint32_t* q, size_t n), (d, q, n))                                    \
    X(SurfaceSpreadOver32,                                                                                           \
      (uint32_t* d, const uint32_t* p, size_t n, const surface_pixel::Spreading& t),                                 \
      (d, p, n, t))                                                                                                  \
    X(SurfaceSpriteOver32, (uint32_t* d, const uint32_t* p, size_t n, RunCursor runs), (d, p, n, runs))              \
    X(SurfaceSpriteOver16, (uint16_t* d, const uint32_t* p, size_t n, uint32_t s), (d, p, n, s))                   \
    X(SurfacePickByAlpha32,                                                                                          \
      (uint32_t* d, const uint32_t* p, size_t n, const uint32_t* kept, const uint32_t* solid),                       \
      (d, p, n, kept, solid))
QUILLORY_DECLARE_LEVEL_FORMS(QUILLORY_SURFACE_KERNELS)

}  // namespace Plix::simd

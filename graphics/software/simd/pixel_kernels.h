#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/software/run_table.h"
#include "rasterizer/simd/simd_dispatch.h"

// Row kernels of the 32-bit blends the renderers spend their time in. Each has a scalar form (the reference:
// exactly the renderer's own arithmetic, pixel by pixel) and vector forms for SSE2 and AVX2 that give the same
// bytes; the entry points take the level in force (simd_level.h). Words are 0xAARRGGBB; "the channels" are the
// three low bytes.
namespace Plix::simd {

// d = p + (each channel of d times (256 - alpha of p)) >> 8, as one 32-bit sum: an untinted premultiplied
// source word over a 32-bit surface.
void WhiteOver32(uint32_t* d, const uint32_t* p, size_t n);

// d = c + (each channel of d times keep) >> 8, as one 32-bit sum (keep 0..256): a translucent fill of a 32-bit
// surface whose colour c is packed and weighted already.
void FillOver32(uint32_t* d, size_t n, uint32_t c, uint32_t keep);

// Each channel min(d + p, 255), the top byte 0: an untinted additive source word on a 32-bit surface.
void AddSaturate32(uint32_t* d, const uint32_t* p, size_t n);

// d keeps its alpha; each channel min(d + ((s a) >> 8), 255) with a the alpha of s: an untinted additive ARGB
// source with alpha on an ARGB image.
void AddScaled32(uint32_t* d, const uint32_t* s, size_t n);

// d = 0xFF000000 | the channels of s weighted by its alpha a over d: red and green (s a + d (256 - a)) >> 8,
// blue ((s a) >> 8) + ((d (256 - a)) >> 8): a translucent ARGB source over an opaque ARGB image.
void MixOverOpaque(uint32_t* d, const uint32_t* s, size_t n);

// Each pixel of s by its alpha over an opaque ARGB image: alpha 255 copies s whole, alpha 0 leaves d as it is,
// any other mixes as MixOverOpaque (pixel::SourceOverOpaque). d and s must not overlap. runs, where not empty,
// is the row of s's run table by alpha class (alpha 0, 255, other; MemoryImage::BuildRLAlpha) from s[0] on; a
// vector form may copy or skip long runs whole through it.
void SourceOverOpaque32(uint32_t* d, const uint32_t* s, size_t n, RunCursor runs);

// The blits' composite over a destination of any alpha (pixel_math.h has each pixel's arithmetic): untinted,
// tinted grey (k; tint alpha ta) and tinted by a colour. Tint components 0..255.
void CompositeOver32(uint32_t* d, const uint32_t* s, size_t n);
void GreyTintOver32(uint32_t* d, const uint32_t* s, size_t n, uint32_t k, uint32_t ta);
void ColourTintOver32(uint32_t* d, const uint32_t* s, size_t n, uint32_t tr, uint32_t tg, uint32_t tb, uint32_t ta);

// Each pixel becomes the composite of colour c (its alpha byte not read) with effective alpha m (1..255) over
// it: blend::Composite, the translucent fill over any destination.
void CompositeFill32(uint32_t* d, size_t n, uint32_t c, uint32_t m);

// Every kernel of the family, once; each level's forms are declared from the list (simd_dispatch.h).
#define QUILLORY_PIXEL_KERNELS(X)                                                                                    \
    X(WhiteOver32, (uint32_t* d, const uint32_t* p, size_t n), (d, p, n))                                            \
    X(FillOver32, (uint32_t* d, size_t n, uint32_t c, uint32_t keep), (d, n, c, keep))                               \
    X(AddSaturate32, (uint32_t* d, const uint32_t* p, size_t n), (d, p, n))                                          \
    X(MixOverOpaque, (uint32_t* d, const uint32_t* s, size_t n), (d, s, n))                                          \
    X(AddScaled32, (uint32_t* d, const uint32_t* s, size_t n), (d, s, n))                                            \
    X(SourceOverOpaque32, (uint32_t* d, const uint32_t* s, size_t n, RunCursor runs), (d, s, n, runs))               \
    X(CompositeOver32, (uint32_t* d, const uint32_t* s, size_t n), (d, s, n))                                        \
    X(GreyTintOver32, (uint32_t* d, const uint32_t* s, size_t n, uint32_t k, uint32_t ta), (d, s, n, k, ta))         \
    X(ColourTintOver32,                                                                                              \
      (uint32_t* d, const uint32_t* s, size_t n, uint32_t tr, uint32_t tg, uint32_t tb, uint32_t ta),                \
      (d, s, n, tr, tg, tb, ta))                                                                                     \
    X(CompositeFill32, (uint32_t* d, size_t n, uint32_t c, uint32_t m), (d, n, c, m))
QUILLORY_DECLARE_LEVEL_FORMS(QUILLORY_PIXEL_KERNELS)

}  // namespace Plix::simd

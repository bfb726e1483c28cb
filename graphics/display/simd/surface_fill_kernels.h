#pragma once

#include <cstddef>
#include <cstdint>

#include "rasterizer/simd/simd_dispatch.h"

// Kernels of the display surfaces' additive fill: one colour added to every pixel of a block (n pixels in
// each of rows rows, pitch bytes apart, starting at d) with each channel held to its largest value. Each has a
// scalar form and SSE2 and AVX2 forms that give the same bytes; the entry points take the level in force
// (simd_level.h).
namespace Plix::simd {

// 32-bit pixels whose channels are whole bytes: each byte min(d_b + add_b, 255), then the bytes outside keep
// cleared (keep: the channel masks together).
void SurfaceAddFill32(uint32_t* d, size_t n, size_t rows, size_t pitch, uint32_t add, uint32_t keep);

// 16-bit pixels of channels of up to 8 bits each (mask[c] = limit_c << shift_c with limit_c = 2^bits_c - 1):
// each channel min(((d & mask) >> shift) + k, limit) << shift, the bits outside the masks 0. k[c] is at most
// limit_c. (The vector forms work each channel raised to the top of its pixel, where a byte's saturating add
// holds it to its limit.)
struct AddFill16 {
    uint16_t mask[3];
    uint32_t shift[3];
    uint32_t bits[3];
    uint32_t k[3];
};
void SurfaceAddFill16(uint16_t* d, size_t n, size_t rows, size_t pitch, const AddFill16& f);

// Whether f is one SurfaceAddFill16 takes: each mask 1..8 contiguous bits at its shift within 16, k within
// its channel.
bool Fits(const AddFill16& f);

// Every kernel of the family, once; each level's forms are declared from the list (simd_dispatch.h).
#define QUILLORY_SURFACE_FILL_KERNELS(X)                                                                             \
    X(SurfaceAddFill32,                                                                                              \
      (uint32_t* d, size_t n, size_t rows, size_t pitch, uint32_t add, uint32_t keep),                               \
      (d, n, rows, pitch, add, keep))                                                                                \
    X(SurfaceAddFill16,                                                                                              \
      (uint16_t* d, size_t n, size_t rows, size_t pitch, const AddFill16& f),                                        \
      (d, n, rows, pitch, f))
QUILLORY_DECLARE_LEVEL_FORMS(QUILLORY_SURFACE_FILL_KERNELS)

}  // namespace Plix::simd

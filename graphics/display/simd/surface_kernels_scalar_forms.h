/*
 * Forms of the surface kernels under the level namespace, each of them a single call that passes
 * its arguments unchanged to the scalar form. The level's symbols therefore exist and link, and if
 * one were ever called it would give the reference bytes. No body here reads the CPU's features or
 * the level in force.
 */
#pragma once

// A level the target architecture lacks: its names exist and run the scalar forms, though the level is never
// chosen. Included with QUILLORY_SIMD_NAMESPACE defined.

#include "graphics/display/simd/surface_kernels.h"

namespace Plix::simd::QUILLORY_SIMD_NAMESPACE {
// Because this forwards to the scalar form, the result matches the scalar bytes exactly, as every
// form of a kernel is required to.
void SurfaceTintOver32(uint32_t* d, const uint32_t* p, size_t n, const surface_pixel::Tint& t) {
    scalar::SurfaceTintOver32(d, p, n, t);
}
void SurfaceTintSolid32(uint32_t* d, const uint32_t* p, size_t n, const surface_pixel::Tint& t) {
    scalar::SurfaceTintSolid32(d, p, n, t);
}
void SurfaceTintOverVisible32(uint32_t* d, const uint32_t* p, size_t n, const surface_pixel::Tint& t) {
    scalar::SurfaceTintOverVisible32(d, p, n, t);
}
void SurfaceGreyOver32(uint32_t* d, const uint32_t* p, size_t n, uint32_t k, uint32_t alpha) {
    scalar::SurfaceGreyOver32(d, p, n, k, alpha);
}
// The grey factor k passes through unchanged.
void SurfaceGreySolid32(uint32_t* d, const uint32_t* p, size_t n, uint32_t k) { scalar::SurfaceGreySolid32(d, p, n, k); }
void SurfaceWhiteOverVisible32(uint32_t* d, const uint32_t* p, size_t n, const uint32_t mask[3]) {
    scalar::SurfaceWhiteOverVisible32(d, p, n, mask);
}
void SurfaceAddTinted32(uint32_t* d, const uint32_t* p, size_t n, const uint32_t k[3], bool skipZero) {
    scalar::SurfaceAddTinted32(d, p, n, k, skipZero);
}
void SurfaceAddMasked32(uint32_t* d, const uint32_t* p, size_t n, const surface_pixel::Additive& a) {
    scalar::SurfaceAddMasked32(d, p, n, a);
}
void SurfaceDirectOver32(uint32_t* d, const uint32_t* q, size_t n) { scalar::SurfaceDirectOver32(d, q, n); }
void SurfaceSpreadOver32(uint32_t* d, const uint32_t* p, size_t n, const surface_pixel::Spreading& t) {
    scalar::SurfaceSpreadOver32(d, p, n, t);
}
// runs is handed on as it is; the scalar form decides each word by its alpha and does not read the
// table.
void SurfaceSpriteOver32(uint32_t* d, const uint32_t* p, size_t n, const uint8_t* runs) {
    scalar::SurfaceSpriteOver32(d, p, n, runs);
}
// s passes through as the spread mask of the 565 or 555 surface.
void SurfaceSpriteOver16(uint16_t* d, const uint32_t* p, size_t n, uint32_t s) {
    scalar::SurfaceSpriteOver16(d, p, n, s);
}
}  // namespace Plix::simd::QUILLORY_SIMD_NAMESPACE

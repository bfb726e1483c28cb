#pragma once

// The vector bodies of the row kernels, written once over a small set of operations that the SSE2 and the
// AVX2 files each provide (V: a vector of pixels, 4 or 8 of them). Included only by those two files, after
// their own definitions.

#include <cstddef>
#include <cstdint>

#include "graphics/software/simd/pixel_math.h"

namespace Plix::simd::QUILLORY_SIMD_NAMESPACE {
namespace {

// Each channel of d times the 16-bit factor of its pixel (factors: a vector of 32-bit words, 0..256), shifted
// down by 8; the top byte 0. Every product stays below 2^16, so 16-bit lanes hold it exactly.
QUILLORY_SIMD_TARGET inline V ScaledV(V d, V factors) {
    const V zero = Zero();
    const V f16 = Or(factors, Shl32(factors, 16));  // the factor in both halves of each word
    const V lo = ShrU16(MulLo16(UnpackLo8(d, zero), UnpackLo32(f16, f16)), 8);
    const V hi = ShrU16(MulLo16(UnpackHi8(d, zero), UnpackHi32(f16, f16)), 8);
    return And(PackUs16(lo, hi), Splat(0x00FFFFFFu));
}

}  // namespace

QUILLORY_SIMD_TARGET void WhiteOver32(uint32_t* d, const uint32_t* p, size_t n) {
    size_t i = 0;
    const V full = Splat(256);
    for (; i + kLanes <= n; i += kLanes) {
        const V s = Load(p + i);
        Store(d + i, Add32(s, ScaledV(Load(d + i), Sub32(full, ShrU32(s, 24)))));
    }
    for (; i < n; ++i) {
        d[i] = pixel::WhiteOver(d[i], p[i]);
    }
}

QUILLORY_SIMD_TARGET void FillOver32(uint32_t* d, size_t n, uint32_t c, uint32_t keep) {
    size_t i = 0;
    const V colour = Splat(c);
    const V factors = Splat(keep);
    for (; i + kLanes <= n; i += kLanes) {
        Store(d + i, Add32(colour, ScaledV(Load(d + i), factors)));
    }
    for (; i < n; ++i) {
        d[i] = pixel::FillOver(d[i], c, keep);
    }
}

QUILLORY_SIMD_TARGET void AddSaturate32(uint32_t* d, const uint32_t* p, size_t n) {
    size_t i = 0;
    const V channels = Splat(0x00FFFFFFu);
    for (; i + kLanes <= n; i += kLanes) {
        Store(d + i, And(AddSatU8(Load(d + i), Load(p + i)), channels));
    }
    for (; i < n; ++i) {
        d[i] = pixel::AddSaturate(d[i], p[i]);
    }
}

QUILLORY_SIMD_TARGET void AddScaled32(uint32_t* d, const uint32_t* s, size_t n) {
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const V sv = Load(s + i);
        // The scaled source has a zero top byte, so the saturating add keeps d's alpha.
        Store(d + i, AddSatU8(Load(d + i), ScaledV(sv, ShrU32(sv, 24))));
    }
    for (; i < n; ++i) {
        d[i] = pixel::AddScaled(d[i], s[i]);
    }
}

QUILLORY_SIMD_TARGET void MixOverOpaque(uint32_t* d, const uint32_t* s, size_t n) {
    size_t i = 0;
    const V zero = Zero();
    const V full = Splat(256);
    // In 16-bit lanes: blue is lane 0 of each pixel's four.
    const V blueLanes = SplatPair(0x0000FFFFu, 0);
    const V opaque = Splat(0xFF000000u);
    for (; i + kLanes <= n; i += kLanes) {
        const V sv = Load(s + i);
        const V dv = Load(d + i);
        const V w32 = ShrU32(sv, 24);
        const V w16 = Or(w32, Shl32(w32, 16));
        const V iw32 = Sub32(full, w32);
        const V iw16 = Or(iw32, Shl32(iw32, 16));
        V halves[2];
        for (int h = 0; h < 2; ++h) {
            const V s16 = h == 0 ? UnpackLo8(sv, zero) : UnpackHi8(sv, zero);
            const V d16 = h == 0 ? UnpackLo8(dv, zero) : UnpackHi8(dv, zero);
            const V ws = h == 0 ? UnpackLo32(w16, w16) : UnpackHi32(w16, w16);
            const V is = h == 0 ? UnpackLo32(iw16, iw16) : UnpackHi32(iw16, iw16);
            const V sw = MulLo16(s16, ws);
            const V di = MulLo16(d16, is);
            // Red and green from the whole sum (below 2^16: s w + d (256 - w) <= 255 * 256); blue from the two
            // halves rounded down apart.
            const V whole = ShrU16(Add16(sw, di), 8);
            const V split = Add16(ShrU16(sw, 8), ShrU16(di, 8));
            halves[h] = Or(And(blueLanes, split), AndNot(blueLanes, whole));
        }
        Store(d + i, Or(PackUs16(halves[0], halves[1]), opaque));
    }
    for (; i < n; ++i) {
        d[i] = pixel::MixOverOpaque(d[i], s[i]);
    }
}

}  // namespace Plix::simd::QUILLORY_SIMD_NAMESPACE

#pragma once

// The vector bodies of the texel spans, written once over the operations of vector_ops_sse2.h or
// vector_ops_avx2.h. Included only by texel_spans_sse2.cpp and texel_spans_avx2.cpp, after those.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "rasterizer/simd/texel_spans.h"
#include "rasterizer/simd/vector_ops_x86.h"

namespace Plix::simd::QUILLORY_SIMD_NAMESPACE {
namespace {

QUILLORY_SIMD_TARGET inline V LoadBytes(const unsigned char* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
QUILLORY_SIMD_TARGET inline void StoreBytes(unsigned char* p, V v) { std::memcpy(p, &v, sizeof v); }

// The alpha members' choice per pixel: alpha 8 or less keeps the destination, 240 or more stores the texel
// opaque, anything between takes the blend.
QUILLORY_SIMD_TARGET inline V ChooseByAlpha(V ta, V dv, V t, V blended) {
    const V opaque = Or(t, Splat(0xFF000000u));
    const V out = Select(CmpGt32(ta, Splat(239)), opaque, blended);
    return Select(CmpGt32(ta, Splat(8)), out, dv);
}

}  // namespace

QUILLORY_SIMD_TARGET void SpanOpaque32(unsigned char* d, const uint32_t* t, size_t n) {
    size_t i = 0;
    const V opaque = Splat(0xFF000000u);
    for (; i + kLanes <= n; i += kLanes) {
        StoreBytes(d + 4 * i, Or(Load(t + i), opaque));
    }
    scalar::SpanOpaque32(d + 4 * i, t + i, n - i);
}

// Over an opaque ARGB pixel the composite keeps alpha 255 and works each channel as
// ((c sa) >> 8 << 8 + (e 255 >> 8) (256 - sa)) >> 8, below 2^16 throughout, so 16-bit lanes hold it. A group
// of pixels with any other destination alpha (the division by the coverage) goes the scalar way.
QUILLORY_SIMD_TARGET void SpanAlphaARGB(unsigned char* d, const uint32_t* t, size_t n) {
    size_t i = 0;
    const V zero = Zero();
    const V full = Splat(256);
    const V keep255 = Splat(255 | 255 << 16);
    const V channels = Splat(0x00FFFFFFu);
    const V opaque = Splat(0xFF000000u);
    for (; i + kLanes <= n; i += kLanes) {
        const V tv = Load(t + i);
        const V dv = LoadBytes(d + 4 * i);
        if (!AllSet(CmpEq32(ShrU32(dv, 24), Splat(255)))) {
            scalar::SpanAlphaARGB(d + 4 * i, t + i, kLanes);
            continue;
        }
        const V ta = ShrU32(tv, 24);
        const V inv = Sub32(full, ta);
        V halves[2];
        for (int h = 0; h < 2; ++h) {
            const V c16 = h == 0 ? UnpackLo8(tv, zero) : UnpackHi8(tv, zero);
            const V e16 = h == 0 ? UnpackLo8(dv, zero) : UnpackHi8(dv, zero);
            const V sa = h == 0 ? SpreadLo(ta) : SpreadHi(ta);
            const V iv = h == 0 ? SpreadLo(inv) : SpreadHi(inv);
            const V weighed = And(MulLo16(c16, sa), Splat(0xFF00FF00u));  // ((c sa) >> 8) << 8
            const V dest = MulLo16(ShrU16(MulLo16(e16, keep255), 8), iv);
            halves[h] = ShrU16(Add16(weighed, dest), 8);
        }
        const V blended = Or(And(PackUs16(halves[0], halves[1]), channels), opaque);
        StoreBytes(d + 4 * i, ChooseByAlpha(ta, dv, tv, blended));
    }
    scalar::SpanAlphaARGB(d + 4 * i, t + i, n - i);
}

// The xRGB blend: each channel ((e (255 - sa)) >> 8) + ((c sa) >> 8), the top byte 255.
QUILLORY_SIMD_TARGET void SpanAlphaXRGB(unsigned char* d, const uint32_t* t, size_t n) {
    size_t i = 0;
    const V zero = Zero();
    const V channels = Splat(0x00FFFFFFu);
    const V opaque = Splat(0xFF000000u);
    for (; i + kLanes <= n; i += kLanes) {
        const V tv = Load(t + i);
        const V dv = LoadBytes(d + 4 * i);
        const V ta = ShrU32(tv, 24);
        const V w = Sub32(Splat(255), ta);
        V halves[2];
        for (int h = 0; h < 2; ++h) {
            const V c16 = h == 0 ? UnpackLo8(tv, zero) : UnpackHi8(tv, zero);
            const V e16 = h == 0 ? UnpackLo8(dv, zero) : UnpackHi8(dv, zero);
            const V sa = h == 0 ? SpreadLo(ta) : SpreadHi(ta);
            const V ws = h == 0 ? SpreadLo(w) : SpreadHi(w);
            halves[h] = Add16(ShrU16(MulLo16(e16, ws), 8), ShrU16(MulLo16(c16, sa), 8));
        }
        const V blended = Or(And(PackUs16(halves[0], halves[1]), channels), opaque);
        StoreBytes(d + 4 * i, ChooseByAlpha(ta, dv, tv, blended));
    }
    scalar::SpanAlphaXRGB(d + 4 * i, t + i, n - i);
}

}  // namespace Plix::simd::QUILLORY_SIMD_NAMESPACE

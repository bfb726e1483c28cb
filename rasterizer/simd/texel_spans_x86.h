#pragma once

// The vector bodies of the texel spans, written once over the operations of vector_ops_sse2.h or
// vector_ops_avx2.h. Included only by texel_spans_sse2.cpp and texel_spans_avx2.cpp, after those.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "rasterizer/simd/texel_spans.h"
#include "rasterizer/simd/vector_ops_x86.h"

// The pixels after a span's last whole group: on AVX2 the SSE2 form takes them four at a time before the
// scalar one takes the last few (every AVX2 CPU has SSE2).
#if defined(QUILLORY_SIMD_WIDE)
#define QUILLORY_SIMD_TAIL sse2
#else
#define QUILLORY_SIMD_TAIL scalar
#endif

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
    QUILLORY_SIMD_TAIL::SpanOpaque32(d + 4 * i, t + i, n - i);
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
    QUILLORY_SIMD_TAIL::SpanAlphaARGB(d + 4 * i, t + i, n - i);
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
    QUILLORY_SIMD_TAIL::SpanAlphaXRGB(d + 4 * i, t + i, n - i);
}

namespace {

// The bilinear sample of kLanes pixels that step one texel each at fixed fractions: each tap's weight is its
// alpha times the tap's share, shifted down by 16 (one high multiply of 16-bit lanes); the coverage k their
// sum (at most 255, as the shares sum to at most 2^16); each channel of p the weighted sum of the taps
// (at most 255 x k, so 16-bit lanes hold it) shifted down by 8, per half of the pixels.
struct FilteredShares {
    V i, j, k, l;
};

// The shares of each lane's fractions (0..0xFFFF, forced odd as the shader forces them): products of two
// 16-bit numbers, shifted down by 16.
QUILLORY_SIMD_TARGET inline FilteredShares SharesOf(V fu, V fv) {
    const V fx = Or(And(fu, Splat(0xFFFE)), Splat(1));
    const V fy = Or(And(fv, Splat(0xFFFE)), Splat(1));
    const V ifx = Sub32(Splat(0x10000), fx);
    const V ify = Sub32(Splat(0x10000), fy);
    return {ShrU32(MulU16To32(ifx, ify), 16), ShrU32(MulU16To32(fx, ify), 16), ShrU32(MulU16To32(fy, ifx), 16),
            ShrU32(MulU16To32(fx, fy), 16)};
}

// The fractions of a span's pixels, a group of kLanes at a time: fixed when the span's samples keep them,
// else worked for each group from the first pixel's and the steps.
class SpanFractions {
public:
    QUILLORY_SIMD_TARGET SpanFractions(uint32_t fu, uint32_t fv, int32_t du, int32_t dv)
        : mFu(fu), mFv(fv), mDu(static_cast<uint32_t>(du)), mDv(static_cast<uint32_t>(dv)), mSteady(du == 0 && dv == 0) {
        uint32_t rampU[kLanes], rampV[kLanes];
        for (size_t k = 0; k < kLanes; ++k) {
            rampU[k] = static_cast<uint32_t>(k) * mDu;
            rampV[k] = static_cast<uint32_t>(k) * mDv;
        }
        mRampU = Load(rampU);
        mRampV = Load(rampV);
        mFixed = SharesOf(Splat(fu), Splat(fv));
    }
    // The shares of pixels i .. i + kLanes - 1.
    QUILLORY_SIMD_TARGET FilteredShares At(size_t i) const {
        if (mSteady) {
            return mFixed;
        }
        const uint32_t step = static_cast<uint32_t>(i);
        return SharesOf(Add32(Splat(mFu + step * mDu), mRampU), Add32(Splat(mFv + step * mDv), mRampV));
    }

private:
    uint32_t mFu, mFv, mDu, mDv;
    bool mSteady;
    V mRampU, mRampV;
    FilteredShares mFixed;
};

QUILLORY_SIMD_TARGET inline void FilteredSample(const uint32_t* t, size_t stride, const FilteredShares& s, V& cover,
                                                V p16[2]) {
    const V zero = Zero();
    const V taps[4] = {Load(t), Load(t + 1), Load(t + stride), Load(t + stride + 1)};
    const V shares[4] = {s.i, s.j, s.k, s.l};
    V w[4];
    for (int q = 0; q < 4; ++q) w[q] = MulHiU16(ShrU32(taps[q], 24), shares[q]);
    cover = Add32(Add32(w[0], w[1]), Add32(w[2], w[3]));
    for (int h = 0; h < 2; ++h) {
        V sum = zero;
        for (int q = 0; q < 4; ++q) {
            const V c16 = h == 0 ? UnpackLo8(taps[q], zero) : UnpackHi8(taps[q], zero);
            sum = Add16(sum, MulLo16(c16, h == 0 ? SpreadLo(w[q]) : SpreadHi(w[q])));
        }
        p16[h] = ShrU16(sum, 8);
    }
}

}  // namespace

// When every pixel of a filtered group is covered above 239, writes the group opaque without reading the
// destination and answers true.
QUILLORY_SIMD_TARGET inline bool StoredOpaque(unsigned char* d, V cover, const V* p16) {
    if (!AllSet(CmpGt32(cover, Splat(239)))) {
        return false;
    }
    StoreBytes(d, Or(And(PackUs16(p16[0], p16[1]), Splat(0x00FFFFFFu)), Splat(0xFF000000u)));
    return true;
}

// Over an opaque ARGB pixel the coverage h is 256, so each channel is (p 256 + (e 255 >> 8) (256 - k)) >> 8,
// which is p + (((e 255 >> 8) (256 - k)) >> 8) as p 256 has no low byte (the sum stays below 2^16). A group of
// pixels with any other destination alpha goes the scalar way.
QUILLORY_SIMD_TARGET void SpanFilteredARGB(unsigned char* d, const uint32_t* t, size_t stride, size_t n, uint32_t fu,
                                           uint32_t fv, int32_t stepFu, int32_t stepFv) {
    const SpanFractions fractions(fu, fv, stepFu, stepFv);
    const V zero = Zero();
    const V full = Splat(256);
    const V keep255 = Splat(255 | 255 << 16);
    const V channels = Splat(0x00FFFFFFu);
    const V opaque = Splat(0xFF000000u);
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        V cover, p16[2];
        FilteredSample(t + i, stride, fractions.At(i), cover, p16);
        if (StoredOpaque(d + 4 * i, cover, p16)) {
            continue;
        }
        const V dv = LoadBytes(d + 4 * i);
        if (!AllSet(CmpEq32(ShrU32(dv, 24), Splat(255)))) {
            scalar::SpanFilteredARGB(d + 4 * i, t + i, stride, kLanes, fu + static_cast<uint32_t>(i) * stepFu,
                                     fv + static_cast<uint32_t>(i) * stepFv, stepFu, stepFv);
            continue;
        }
        const V inv = Sub32(full, cover);
        V halves[2];
        for (int h = 0; h < 2; ++h) {
            const V e16 = h == 0 ? UnpackLo8(dv, zero) : UnpackHi8(dv, zero);
            const V dest = MulLo16(ShrU16(MulLo16(e16, keep255), 8), h == 0 ? SpreadLo(inv) : SpreadHi(inv));
            halves[h] = Add16(p16[h], ShrU16(dest, 8));
        }
        const V p = And(PackUs16(p16[0], p16[1]), channels);
        const V blended = Or(And(PackUs16(halves[0], halves[1]), channels), opaque);
        StoreBytes(d + 4 * i, ChooseByAlpha(cover, dv, p, blended));
    }
    QUILLORY_SIMD_TAIL::SpanFilteredARGB(d + 4 * i, t + i, stride, n - i, fu + static_cast<uint32_t>(i) * stepFu,
                                         fv + static_cast<uint32_t>(i) * stepFv, stepFu, stepFv);
}

// The xRGB blend: each channel ((e (255 - k)) >> 8) + p, the top byte 255.
QUILLORY_SIMD_TARGET void SpanFilteredXRGB(unsigned char* d, const uint32_t* t, size_t stride, size_t n, uint32_t fu,
                                           uint32_t fv, int32_t stepFu, int32_t stepFv) {
    const SpanFractions fractions(fu, fv, stepFu, stepFv);
    const V zero = Zero();
    const V channels = Splat(0x00FFFFFFu);
    const V opaque = Splat(0xFF000000u);
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        V cover, p16[2];
        FilteredSample(t + i, stride, fractions.At(i), cover, p16);
        if (StoredOpaque(d + 4 * i, cover, p16)) {
            continue;
        }
        const V dv = LoadBytes(d + 4 * i);
        const V w = Sub32(Splat(255), cover);
        V halves[2];
        for (int h = 0; h < 2; ++h) {
            const V e16 = h == 0 ? UnpackLo8(dv, zero) : UnpackHi8(dv, zero);
            halves[h] = Add16(ShrU16(MulLo16(e16, h == 0 ? SpreadLo(w) : SpreadHi(w)), 8), p16[h]);
        }
        const V p = And(PackUs16(p16[0], p16[1]), channels);
        const V blended = Or(And(PackUs16(halves[0], halves[1]), channels), opaque);
        StoreBytes(d + 4 * i, ChooseByAlpha(cover, dv, p, blended));
    }
    QUILLORY_SIMD_TAIL::SpanFilteredXRGB(d + 4 * i, t + i, stride, n - i, fu + static_cast<uint32_t>(i) * stepFu,
                                         fv + static_cast<uint32_t>(i) * stepFv, stepFu, stepFv);
}

}  // namespace Plix::simd::QUILLORY_SIMD_NAMESPACE

#undef QUILLORY_SIMD_TAIL

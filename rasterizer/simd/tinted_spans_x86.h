#pragma once

// The vector bodies of the tinted spans (texel_spans.h), over the operations and helpers of texel_spans_x86.h,
// which includes this file at its end.

namespace Plix::simd::QUILLORY_SIMD_NAMESPACE {
namespace {

// A group of kLanes pixels of a tinted member, worked in 16-bit lanes as the shader's pixel works them:
// - the colour c: the texel's channels, times the global colour's channel >> 8 for the modulated members;
// - the weight sa: the texel alpha, or the global alpha times it >> 8, or (no texel alpha) the global alpha
//   times 255 >> 8 for every pixel;
// - the weighted colour x: c times sa >> 8 for straight texels; a premultiplied texel's c is weighed already,
//   by the texel alpha, so only the global alpha weighs it further (times 255 >> 8) or nothing does;
// - weight 240 or more stores c opaque, 8 or less (texel-alpha members) leaves the destination, else the blend.
// Groups the lanes cannot take go the scalar way: premultiplied texels stored opaque while partly clear (their
// colour divided back), and over ARGB, destinations not opaque or pixels of weight 0 (whose composite changes
// the destination's alpha).
template <TintedMember kMember, Dest kDest>
QUILLORY_SIMD_TARGET void TintedSpanOf(unsigned char* d, const uint32_t* t, size_t n, const SpanTint& tint) {
    constexpr bool kAlpha = kMember != TintedMember::Modulated;
    constexpr bool kModulated = kMember != TintedMember::AlphaPremultiplied;
    constexpr bool kPremultiplied =
        kMember == TintedMember::AlphaPremultiplied || kMember == TintedMember::AlphaModulatedPremultiplied;
    constexpr size_t kBytes = BytesOf(kDest);
    const V zero = Zero();
    const V all = CmpEq32(zero, zero);
    const V channels = Splat(0x00FFFFFFu);
    const V opaque = Splat(0xFF000000u);
    // Per pixel's 16-bit lanes blue, green, red, alpha: the factors of the channels, 0 for alpha.
    const V factors = SplatPair(tint.b | tint.g << 16, tint.r);
    const V globalAlpha = Splat(tint.a);
    const uint32_t alpha255 = (tint.a * 255) >> 8;
    const V weight255 = Splat(alpha255 | alpha255 << 16);
    // The colour lanes of a premultiplied texel taken as they are.
    const V colourLanes = SplatPair(0xFFFFFFFFu, 0x0000FFFFu);
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        unsigned char* p = d + kBytes * i;
        const V tv = Load(t + i);
        const V ta = ShrU32(tv, 24);
        V sa = Splat(alpha255);
        V drawn = all;
        if constexpr (kAlpha) {
            if (Untouched(ta)) {
                continue;
            }
            sa = kModulated ? ShrU32(MulLo16(ta, globalAlpha), 8) : ta;
            drawn = CmpGt32(ta, Splat(8));
        }
        const V solid = CmpGt32(sa, Splat(239));
        if (AllSet(solid) && (!kPremultiplied || AllSet(CmpEq32(ta, Splat(255))))) {
            // Every pixel stored opaque, its colour as it is or modulated.
            V c = tv;
            if constexpr (kModulated) {
                c = PackUs16(ShrU16(MulLo16(UnpackLo8(tv, zero), factors), 8),
                             ShrU16(MulLo16(UnpackHi8(tv, zero), factors), 8));
            }
            c = And(c, channels);
            if constexpr (kDest == Dest::Rgb565) {
                StoreNarrow16(p, Pack565(c));
            } else {
                StoreBytes(p, Or(c, opaque));
            }
            continue;
        }
        V dv;
        if constexpr (kDest == Dest::Rgb565) {
            dv = LoadWiden16(p);
        } else {
            dv = LoadBytes(p);
        }
        bool lanes = true;
        if constexpr (kPremultiplied) {
            lanes = NoneSet(And(solid, CmpGt32(Splat(255), ta)));
        }
        if constexpr (kDest == Dest::Over) {
            lanes = lanes && AllSet(CmpEq32(ShrU32(dv, 24), Splat(255))) && NoneSet(And(drawn, CmpEq32(sa, zero)));
        }
        if (!lanes) {
            if constexpr (kDest == Dest::Over) {
                scalar::SpanTintedARGB(p, t + i, kLanes, tint);
            } else if constexpr (kDest == Dest::Onto) {
                scalar::SpanTintedXRGB(p, t + i, kLanes, tint);
            } else {
                scalar::SpanTintedRGB565(p, t + i, kLanes, tint);
            }
            continue;
        }
        V c16[2], x16[2];
        for (int h = 0; h < 2; ++h) {
            V c = h == 0 ? UnpackLo8(tv, zero) : UnpackHi8(tv, zero);
            if constexpr (kModulated) {
                c = ShrU16(MulLo16(c, factors), 8);
            }
            c16[h] = c;
            if constexpr (kPremultiplied && kModulated) {
                x16[h] = ShrU16(MulLo16(c, weight255), 8);
            } else if constexpr (kPremultiplied) {
                x16[h] = And(c, colourLanes);
            } else {
                x16[h] = ShrU16(MulLo16(c, h == 0 ? SpreadLo(sa) : SpreadHi(sa)), 8);
            }
        }
        const V c = And(PackUs16(c16[0], c16[1]), channels);
        const V x = And(PackUs16(x16[0], x16[1]), channels);
        V out;
        if constexpr (kDest == Dest::Rgb565) {
            out = Select(solid, Pack565(c), Blend565(dv, sa, x));
            StoreNarrow16(p, kAlpha ? Select(drawn, out, dv) : out);
            continue;
        } else if constexpr (kDest == Dest::Over) {
            // Onto an opaque pixel: each channel (x 256 + (e 255 >> 8) (256 - sa)) >> 8, its low byte, which the
            // 16-bit lanes keep whatever they wrap.
            const V inv = Sub32(Splat(256), sa);
            const V keep255 = Splat(255 | 255 << 16);
            const V shift8 = Splat(256 | 256 << 16);
            V halves[2];
            for (int h = 0; h < 2; ++h) {
                const V e16 = h == 0 ? UnpackLo8(dv, zero) : UnpackHi8(dv, zero);
                const V dest = MulLo16(ShrU16(MulLo16(e16, keep255), 8), h == 0 ? SpreadLo(inv) : SpreadHi(inv));
                halves[h] = ShrU16(Add16(MulLo16(x16[h], shift8), dest), 8);
            }
            out = Or(And(PackUs16(halves[0], halves[1]), channels), opaque);
        } else {
            // Each channel (e (255 - sa)) >> 8, then x added to the packed word, carries and all.
            const V w = Sub32(Splat(255), sa);
            V halves[2];
            for (int h = 0; h < 2; ++h) {
                const V e16 = h == 0 ? UnpackLo8(dv, zero) : UnpackHi8(dv, zero);
                halves[h] = ShrU16(MulLo16(e16, h == 0 ? SpreadLo(w) : SpreadHi(w)), 8);
            }
            out = Or(Add32(And(PackUs16(halves[0], halves[1]), channels), x), opaque);
        }
        out = Select(solid, Or(c, opaque), out);
        StoreBytes(p, kAlpha ? Select(drawn, out, dv) : out);
    }
    if constexpr (kDest == Dest::Over) {
        QUILLORY_SIMD_TAIL::SpanTintedARGB(d + kBytes * i, t + i, n - i, tint);
    } else if constexpr (kDest == Dest::Onto) {
        QUILLORY_SIMD_TAIL::SpanTintedXRGB(d + kBytes * i, t + i, n - i, tint);
    } else {
        QUILLORY_SIMD_TAIL::SpanTintedRGB565(d + kBytes * i, t + i, n - i, tint);
    }
}

template <Dest kDest>
QUILLORY_SIMD_TARGET void TintedSpan(unsigned char* d, const uint32_t* t, size_t n, const SpanTint& tint) {
    switch (tint.member) {
        case TintedMember::Modulated: TintedSpanOf<TintedMember::Modulated, kDest>(d, t, n, tint); return;
        case TintedMember::AlphaModulated: TintedSpanOf<TintedMember::AlphaModulated, kDest>(d, t, n, tint); return;
        case TintedMember::AlphaPremultiplied:
            TintedSpanOf<TintedMember::AlphaPremultiplied, kDest>(d, t, n, tint);
            return;
        case TintedMember::AlphaModulatedPremultiplied:
            TintedSpanOf<TintedMember::AlphaModulatedPremultiplied, kDest>(d, t, n, tint);
            return;
    }
}

}  // namespace

QUILLORY_SIMD_TARGET void SpanTintedARGB(unsigned char* d, const uint32_t* t, size_t n, const SpanTint& tint) {
    TintedSpan<Dest::Over>(d, t, n, tint);
}

QUILLORY_SIMD_TARGET void SpanTintedXRGB(unsigned char* d, const uint32_t* t, size_t n, const SpanTint& tint) {
    TintedSpan<Dest::Onto>(d, t, n, tint);
}

QUILLORY_SIMD_TARGET void SpanTintedRGB565(unsigned char* d, const uint32_t* t, size_t n, const SpanTint& tint) {
    TintedSpan<Dest::Rgb565>(d, t, n, tint);
}

}  // namespace Plix::simd::QUILLORY_SIMD_NAMESPACE

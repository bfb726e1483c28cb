#pragma once

// The vector bodies of the row kernels, written once over a small set of operations that the SSE2 and the
// AVX2 files each provide (V: a vector of pixels, 4 or 8 of them). Included only by those two files, after
// their own definitions.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <immintrin.h>

#include "graphics/software/simd/pixel_math.h"
#include "graphics/software/simd/pixel_ops_x86.h"

namespace Plix::simd::QUILLORY_SIMD_NAMESPACE {
namespace {

// The composite's result alpha A = da + (255 - da) m / 255 and weight w = 255 m / A (m 1..255 where keep is
// clear). The quotient lies on a whole number or at least 1/255 below the next one, so the float division
// truncates to the integer quotient (A <= 255 keeps every operand and quotient far inside a float's 24 bits).
// Where keep is set m is 0 and A may be 0: 1 there keeps the division defined; those lanes are not used.
QUILLORY_SIMD_TARGET inline void CompositeWeights(V da, V m, V keep, V& alpha, V& w) {
    const V opaque = Splat(255);
    if (AllSet(CmpEq32(da, opaque))) {
        alpha = opaque;
        w = m;
        return;
    }
    alpha = Add32(da, Div255(MulU16To32(Sub32(opaque, da), m)));
    w = DivTrunc32(MulU16To32(m, opaque), Or(alpha, And(keep, Splat(1))));
}

enum class Tinting { None, Grey, Colour };

// The blits' composite over a destination of any alpha. The weights are worked in 32-bit lanes (one pixel
// each), and so are the channels where a 32-bit multiply is one instruction (AVX2) or the products reach
// 2^24 (tints); untinted channels on SSE2 go in 16-bit lanes (every sum of products stays below 2^16 because
// w + (256 - w) = 256). Pixels with m = 0 keep their destination.
template <Tinting kTint>
QUILLORY_SIMD_TARGET inline void TintedOver(uint32_t* d, const uint32_t* s, size_t n, uint32_t tr, uint32_t tg,
                                            uint32_t tb, uint32_t ta) {
    const V byte = Splat(0xFF);
    const V zero = Zero();
    const V full = Splat(256);
    const V tintR = Splat(tr), tintG = Splat(tg), tintB = Splat(tb), tintA = Splat(ta);
    // In 16-bit lanes: blue is lane 0 of each pixel's four.
    const V blueLanes = SplatPair(0x0000FFFFu, 0);
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const V sv = Load(s + i);
        const V dv = Load(d + i);
        // A tint alpha of 255 leaves the source alpha as it is.
        const V m = kTint == Tinting::None || ta == 255 ? ShrU32(sv, 24) : Div255(MulU16To32(ShrU32(sv, 24), tintA));
        const V keep = CmpEq32(m, zero);
        if (AllSet(keep)) {
            continue;
        }
        V alpha, w;
        CompositeWeights(ShrU32(dv, 24), m, keep, alpha, w);
        const V iw = Sub32(full, w);
        V channels;
        if constexpr (kTint == Tinting::None && kLanes == 4) {
            V halves[2];
            for (int h = 0; h < 2; ++h) {
                const V s16 = h == 0 ? UnpackLo8(sv, zero) : UnpackHi8(sv, zero);
                const V d16 = h == 0 ? UnpackLo8(dv, zero) : UnpackHi8(dv, zero);
                const V sw = MulLo16(s16, h == 0 ? SpreadLo(w) : SpreadHi(w));
                const V di = MulLo16(d16, h == 0 ? SpreadLo(iw) : SpreadHi(iw));
                // Red and green from the whole sum, blue from the two halves rounded down apart.
                const V whole = ShrU16(Add16(sw, di), 8);
                const V split = Add16(ShrU16(sw, 8), ShrU16(di, 8));
                halves[h] = Or(And(blueLanes, split), AndNot(blueLanes, whole));
            }
            channels = And(PackUs16(halves[0], halves[1]), Splat(0x00FFFFFFu));
        } else {
            const V rs = And(ShrU32(sv, 16), byte), gs = And(ShrU32(sv, 8), byte), bs = And(sv, byte);
            const V rd = And(ShrU32(dv, 16), byte), gd = And(ShrU32(dv, 8), byte), bd = And(dv, byte);
            V r, g, b;
            if constexpr (kTint == Tinting::None) {
                r = ShrU32(Add32(MulU16To32(rs, w), MulU16To32(rd, iw)), 8);
                g = ShrU32(Add32(MulU16To32(gs, w), MulU16To32(gd, iw)), 8);
                b = Add32(ShrU32(MulU16To32(bs, w), 8), ShrU32(MulU16To32(bd, iw), 8));
            } else if constexpr (kTint == Tinting::Grey) {
                const V k = tintR;
                r = ShrU32(Add32(MulU16To32(ShrU32(MulU16To32(rs, k), 8), w), MulU16To32(rd, iw)), 8);
                g = ShrU32(Add32(ShrU32(MulU16To32(MulU16To32(gs, w), k), 8), MulU16To32(gd, iw)), 8);
                b = Add32(ShrU32(MulU16To32(ShrU32(MulU16To32(bs, k), 8), w), 8), ShrU32(MulU16To32(bd, iw), 8));
            } else {
                r = ShrU32(Add32(MulU16To32(MulU16To32(rs, w), tintR), Shl32(MulU16To32(rd, iw), 8)), 16);
                g = ShrU32(Add32(ShrU32(MulU16To32(MulU16To32(gs, w), tintG), 8), MulU16To32(gd, iw)), 8);
                b = Add32(ShrU32(MulU16To32(MulU16To32(bs, w), tintB), 16), ShrU32(MulU16To32(bd, iw), 8));
            }
            channels = Or(Or(Shl32(r, 16), Shl32(g, 8)), b);
        }
        Store(d + i, Select(keep, dv, Or(Shl32(alpha, 24), channels)));
    }
    for (; i < n; ++i) {
        if constexpr (kTint == Tinting::None) {
            d[i] = pixel::CompositeOver(d[i], s[i]);
        } else if constexpr (kTint == Tinting::Grey) {
            d[i] = pixel::GreyTintOver(d[i], s[i], tr, ta);
        } else {
            d[i] = pixel::ColourTintOver(d[i], s[i], tr, tg, tb, ta);
        }
    }
}

}  // namespace

QUILLORY_SIMD_TARGET void CompositeOver32(uint32_t* d, const uint32_t* s, size_t n) {
    TintedOver<Tinting::None>(d, s, n, 255, 255, 255, 255);
}

QUILLORY_SIMD_TARGET void GreyTintOver32(uint32_t* d, const uint32_t* s, size_t n, uint32_t k, uint32_t ta) {
    TintedOver<Tinting::Grey>(d, s, n, k, k, k, ta);
}

QUILLORY_SIMD_TARGET void ColourTintOver32(uint32_t* d, const uint32_t* s, size_t n, uint32_t tr, uint32_t tg,
                                           uint32_t tb, uint32_t ta) {
    TintedOver<Tinting::Colour>(d, s, n, tr, tg, tb, ta);
}

QUILLORY_SIMD_TARGET void CompositeFill32(uint32_t* d, size_t n, uint32_t c, uint32_t m) {
    const V zero = Zero();
    const V mv = Splat(m);
    const V none = Zero();  // no lane is skipped: m is at least 1
    const V opaque = Splat(0xFF000000u);
    const V channels = Splat(0x00FFFFFFu);
    // The colour's channels in 16-bit lanes, and weighted by m for the opaque destination (below 2^16).
    const V c16 = UnpackLo8(Splat(c & 0xFFFFFF), zero);
    const V cm16 = MulLo16(c16, Splat(m | m << 16));
    const V keep16 = Splat((256 - m) | (256 - m) << 16);
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const V dv = Load(d + i);
        const V da = ShrU32(dv, 24);
        if (AllSet(CmpEq32(da, Splat(255)))) {
            // The weight is m for every pixel: (c m + d (256 - m)) >> 8 per channel.
            const V lo = ShrU16(Add16(cm16, MulLo16(UnpackLo8(dv, zero), keep16)), 8);
            const V hi = ShrU16(Add16(cm16, MulLo16(UnpackHi8(dv, zero), keep16)), 8);
            Store(d + i, Or(And(PackUs16(lo, hi), channels), opaque));
            continue;
        }
        V alpha, w;
        CompositeWeights(da, mv, none, alpha, w);
        const V iw = Sub32(Splat(256), w);
        const V lo = ShrU16(Add16(MulLo16(c16, SpreadLo(w)), MulLo16(UnpackLo8(dv, zero), SpreadLo(iw))), 8);
        const V hi = ShrU16(Add16(MulLo16(c16, SpreadHi(w)), MulLo16(UnpackHi8(dv, zero), SpreadHi(iw))), 8);
        Store(d + i, Or(And(PackUs16(lo, hi), channels), Shl32(alpha, 24)));
    }
    for (; i < n; ++i) {
        d[i] = blend::Composite(c, m, d[i]);
    }
}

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

namespace {

// Per 32-bit lane, a where mask is set and b elsewhere; and, of pixels widened to 16-bit lanes, blue from split
// and the other channels from whole. One instruction each on AVX2; both forms are declared in either level's
// namespace and the type of V picks the one in force.
__attribute__((target("avx2"))) inline __m256i PickLanes(__m256i mask, __m256i a, __m256i b) {
    return _mm256_blendv_epi8(b, a, mask);
}
__attribute__((target("avx2"))) inline __m256i BlueFrom(__m256i split, __m256i whole) {
    return _mm256_blend_epi16(whole, split, 0x11);
}
inline __m128i PickLanes(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}
inline __m128i BlueFrom(__m128i split, __m128i whole) {
    const __m128i blue = _mm_set_epi32(0, 0xFFFF, 0, 0xFFFF);
    return _mm_or_si128(_mm_and_si128(blue, split), _mm_andnot_si128(blue, whole));
}

// MixOverOpaque of one group of pixels: each channel in a 16-bit lane.
QUILLORY_SIMD_TARGET inline V MixOverOpaqueV(V sv, V dv) {
    const V zero = Zero();
    const V w32 = ShrU32(sv, 24);
    const V w16 = Or(w32, Shl32(w32, 16));
    const V iw32 = Sub32(Splat(256), w32);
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
        halves[h] = BlueFrom(split, whole);
    }
    return Or(PackUs16(halves[0], halves[1]), Splat(0xFF000000u));
}

}  // namespace

QUILLORY_SIMD_TARGET void MixOverOpaque(uint32_t* d, const uint32_t* s, size_t n) {
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        Store(d + i, MixOverOpaqueV(Load(s + i), Load(d + i)));
    }
    for (; i < n; ++i) {
        d[i] = pixel::MixOverOpaque(d[i], s[i]);
    }
}

namespace {

// The row kernel over at least one group, with (kRuns) or without the run table: AlphaKeyedRow with the mix
// of a translucent pixel over the opaque destination.
template <bool kRuns>
QUILLORY_SIMD_TARGET inline void SourceOverOpaqueRow(uint32_t* d, const uint32_t* s, size_t n, RunCursor runs) {
    AlphaKeyedRow<kRuns>(d, s, n, runs, [&](V sv, V dv, V, V opaque, V clear) QUILLORY_SIMD_TARGET {
        return PickLanes(opaque, sv, PickLanes(clear, dv, MixOverOpaqueV(sv, dv)));
    });
}

// Out of line, so that the loop without the table (text) is laid out as it is alone.
__attribute__((noinline)) QUILLORY_SIMD_TARGET void SourceOverOpaqueRuns(uint32_t* d, const uint32_t* s, size_t n,
                                                                         RunCursor runs) {
    SourceOverOpaqueRow<true>(d, s, n, runs);
}

}  // namespace

// Rows of short runs: no pixel is worked alone. With eight pixels to a group, rows shorter than kTableRow do
// not read the table: their groups copy and skip as fast as the table would, and the loop without it is the
// leaner one (text).
QUILLORY_SIMD_TARGET void SourceOverOpaque32(uint32_t* d, const uint32_t* s, size_t n, RunCursor runs) {
    constexpr size_t kTableRow = kLanes < 8 ? 0 : 512;
    if (n < kLanes) {
        for (size_t i = 0; i < n; ++i) {
            d[i] = pixel::SourceOverOpaque(d[i], s[i]);
        }
        return;
    }
    if (runs && n >= kTableRow) {
        SourceOverOpaqueRuns(d, s, n, runs);
    } else {
        SourceOverOpaqueRow<false>(d, s, n, RunCursor());
    }
}

}  // namespace Plix::simd::QUILLORY_SIMD_NAMESPACE

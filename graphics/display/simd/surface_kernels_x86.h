#pragma once

// The vector bodies of the surface kernels, written once over the operations of vector_ops_sse2.h or
// vector_ops_avx2.h (V: 4 or 8 pixels). Included only by those two files, after their own definitions.
//
// The renderers work each channel in a whole 32-bit word, where a product may run past bit 31 and a sum may
// carry from one channel into the next; the kernels do the same in 32-bit lanes, so every wrap and carry
// falls where it falls in the word.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "graphics/display/simd/surface_pixel_math.h"
#include "graphics/software/simd/pixel_math.h"
#include "graphics/software/simd/pixel_ops_x86.h"
#include "rasterizer/simd/vector_ops_x86.h"

namespace Plix::simd::QUILLORY_SIMD_NAMESPACE {
namespace {

// A factor below 2^16 in both halves of each lane, as Product takes it.
QUILLORY_SIMD_TARGET inline V Halves(V f) { return Or(f, Shl32(f, 16)); }

// x f modulo 2^32 for any 32-bit x and f below 2^16 (f2: Halves(f)). With x = xh 2^16 + xl the product is
// lo(xl f) + (hi(xl f) + lo(xh f)) 2^16: the low products of both halves, plus the low half's high product
// moved up.
QUILLORY_SIMD_TARGET inline V Product(V x, V f2) { return Add32(MulLo16(x, f2), Shl32(MulHiU16(x, f2), 16)); }

// A 16-bit pixel spread into its word by the spread mask s, and a spread word folded back.
QUILLORY_SIMD_TARGET inline V Spread(V v, V s) { return And(Or(v, Shl32(v, 16)), s); }
QUILLORY_SIMD_TARGET inline V Fold(V x) { return And(Or(x, ShrU32(x, 16)), Splat(0xFFFF)); }

// a alpha / 255 in each 16-bit half of the lanes, for word alphas a and the colour's alpha (up to 255) held in
// the same halves (the low ones, or both). a alpha stays below 2^16, where x / 255 = (x 0x8081) >> 23: the
// high half of a 16-bit product shifted by 7.
QUILLORY_SIMD_TARGET inline V WeightedAlpha(V a, V alpha) {
    return ShrU16(MulHiU16(MulLo16(a, alpha), Splat(0x80818081u)), 7);
}

// The rows: every group of kLanes words blended by `blend` (a group of d and of p in, the group's new d out),
// for n >= kLanes. Where kLanes does not divide n the last group starts at n - kLanes and overlaps the one
// before it: it is blended from the destination as it was, before anything is stored, and stored last, so the
// words in both take the same bytes twice and no word is left to a loop of single words.
template <class Blend>
QUILLORY_SIMD_TARGET inline void Groups(uint32_t* d, const uint32_t* p, size_t n, const Blend& blend) {
    const size_t last = n - kLanes;
    const V tail = blend(Load(d + last), Load(p + last));
    for (size_t i = 0; i < last; i += kLanes) {
        Store(d + i, blend(Load(d + i), Load(p + i)));
    }
    Store(d + last, tail);
}

// A row shorter than one group: on AVX2 through the SSE2 form (groups of four), on SSE2 one word at a time.
#define QUILLORY_SHORT_ROW(name, ...)     \
    if (n < kLanes) {                     \
        if constexpr (kLanes == 8) {      \
            sse2::name(__VA_ARGS__);      \
        } else {                          \
            scalar::name(__VA_ARGS__);    \
        }                                 \
        return;                           \
    }

// Whether the masks are red 0xFF0000, green 0xFF00, blue 0xFF. Each channel's result is then bits 8..15 of
// d_c w + p_c k_c (red's sum wraps at bit 32 exactly where a 16-bit lane wraps), which 16-bit lanes give.
inline bool UsualMasks(const uint32_t mask[3]) {
    return mask[0] == 0xFF0000 && mask[1] == 0xFF00 && mask[2] == 0xFF;
}

// On the usual masks the words are worked in their own 16-bit lanes, with no unpacking: the even bytes (blue,
// red) and the odd bytes (green, alpha) apart, each in the low byte of its lane.
QUILLORY_SIMD_TARGET inline V EvenBytes(V v) { return And(v, Splat(0x00FF00FFu)); }
QUILLORY_SIMD_TARGET inline V OddBytes(V v) { return ShrU16(v, 8); }
// The word whose channels are bits 8..15 of the lanes of even and odd: blue and red moved down, green kept in
// place, alpha's lane dropped (the top byte 0).
QUILLORY_SIMD_TARGET inline V Channels(V even, V odd) { return Or(ShrU16(even, 8), And(odd, Splat(0x0000FF00u))); }

// The usual masks: bits 8..15 of d_c w + p_c k_c for each channel (w2: each pixel's weight in both halves of
// its lane; kEven: blue's and red's factors, kOdd: green's and 0).
QUILLORY_SIMD_TARGET inline V UsualSum(V d, V p, V w2, V kEven, V kOdd) {
    return Channels(Add16(MulLo16(EvenBytes(d), w2), MulLo16(EvenBytes(p), kEven)),
                    Add16(MulLo16(OddBytes(d), w2), MulLo16(OddBytes(p), kOdd)));
}

// A tint on the usual masks, its weights worked in both 16-bit halves of each lane.
struct UsualTint {
    V alpha2, full2, kEven, kOdd;
    QUILLORY_SIMD_TARGET explicit UsualTint(const surface_pixel::Tint& t)
        : alpha2(Splat(t.alpha | t.alpha << 16)),
          full2(Splat(0x01000100u)),
          kEven(Splat(t.k[2] | t.k[0] << 16)),
          kOdd(Splat(t.k[1])) {}
    // a alpha / 255 of each word, in both halves of its lane.
    QUILLORY_SIMD_TARGET V Weighted(V p) const { return WeightedAlpha(Halves(ShrU32(p, 24)), alpha2); }
    // The blend with the weight 256 - a alpha / 255.
    QUILLORY_SIMD_TARGET V Over(V d, V p, V weighted) const {
        return UsualSum(d, p, Sub32(full2, weighted), kEven, kOdd);
    }
};

// A tint on any masks: each channel's products in whole 32-bit lanes.
struct MaskedTint {
    V mask[3];
    V k2[3];
    V alpha;
    QUILLORY_SIMD_TARGET explicit MaskedTint(const surface_pixel::Tint& t) : alpha(Splat(t.alpha)) {
        for (int ch = 0; ch < 3; ++ch) {
            mask[ch] = Splat(t.mask[ch]);
            k2[ch] = Splat(t.k[ch] | t.k[ch] << 16);
        }
    }
    // Each channel ((d w + p k) >> 8) within its mask, summed.
    QUILLORY_SIMD_TARGET V Sum(V d, V p, V w) const {
        const V w2 = Halves(w);
        V out = Zero();
        for (int ch = 0; ch < 3; ++ch) {
            const V sum = Add32(Product(And(d, mask[ch]), w2), Product(And(p, mask[ch]), k2[ch]));
            out = Add32(out, And(ShrU32(sum, 8), mask[ch]));
        }
        return out;
    }
    QUILLORY_SIMD_TARGET V Solid(V p) const {
        V out = Zero();
        for (int ch = 0; ch < 3; ++ch) {
            out = Add32(out, And(ShrU32(Product(And(p, mask[ch]), k2[ch]), 8), mask[ch]));
        }
        return out;
    }
};

}  // namespace

QUILLORY_SIMD_TARGET void SurfaceTintOver32(uint32_t* d, const uint32_t* p, size_t n, const surface_pixel::Tint& t) {
    QUILLORY_SHORT_ROW(SurfaceTintOver32, d, p, n, t);
    if (UsualMasks(t.mask)) {
        const UsualTint u(t);
        Groups(d, p, n, [&](V dv, V pv) QUILLORY_SIMD_TARGET { return u.Over(dv, pv, u.Weighted(pv)); });
        return;
    }
    const MaskedTint m(t);
    const V full = Splat(256);
    Groups(d, p, n, [&](V dv, V pv) QUILLORY_SIMD_TARGET {
        return m.Sum(dv, pv, Sub32(full, WeightedAlpha(ShrU32(pv, 24), m.alpha)));
    });
}

QUILLORY_SIMD_TARGET void SurfaceTintOverVisible32(uint32_t* d, const uint32_t* p, size_t n,
                                                   const surface_pixel::Tint& t) {
    QUILLORY_SHORT_ROW(SurfaceTintOverVisible32, d, p, n, t);
    const V zero = Zero();
    if (UsualMasks(t.mask)) {
        const UsualTint u(t);
        Groups(d, p, n, [&](V dv, V pv) QUILLORY_SIMD_TARGET {
            const V a = u.Weighted(pv);
            return Select(CmpEq32(a, zero), dv, u.Over(dv, pv, a));
        });
        return;
    }
    const MaskedTint m(t);
    const V full = Splat(256);
    Groups(d, p, n, [&](V dv, V pv) QUILLORY_SIMD_TARGET {
        const V a = WeightedAlpha(ShrU32(pv, 24), m.alpha);
        return Select(CmpEq32(a, zero), dv, m.Sum(dv, pv, Sub32(full, a)));
    });
}

QUILLORY_SIMD_TARGET void SurfaceTintSolid32(uint32_t* d, const uint32_t* p, size_t n, const surface_pixel::Tint& t) {
    QUILLORY_SHORT_ROW(SurfaceTintSolid32, d, p, n, t);
    if (UsualMasks(t.mask)) {
        const V kEven = Splat(t.k[2] | t.k[0] << 16), kOdd = Splat(t.k[1]);
        Groups(d, p, n, [&](V, V pv) QUILLORY_SIMD_TARGET {
            return Channels(MulLo16(EvenBytes(pv), kEven), MulLo16(OddBytes(pv), kOdd));
        });
        return;
    }
    const MaskedTint m(t);
    Groups(d, p, n, [&](V, V pv) QUILLORY_SIMD_TARGET { return m.Solid(pv); });
}

QUILLORY_SIMD_TARGET void SurfaceGreyOver32(uint32_t* d, const uint32_t* p, size_t n, uint32_t k, uint32_t alpha) {
    QUILLORY_SHORT_ROW(SurfaceGreyOver32, d, p, n, k, alpha);
    const V redBlue = Splat(0xFF00FF), green = Splat(0xFF00);
    const V k2 = Splat(k | k << 16);
    const V alphaV = Splat(alpha);
    const V full = Splat(256);
    Groups(d, p, n, [&](V dv, V pv) QUILLORY_SIMD_TARGET {
        const V w2 = Halves(Sub32(full, WeightedAlpha(ShrU32(pv, 24), alphaV)));
        const V rb = Add32(Product(And(dv, redBlue), w2), Product(And(pv, redBlue), k2));
        const V g = Add32(Product(And(dv, green), w2), Product(And(pv, green), k2));
        return Or(And(ShrU32(rb, 8), redBlue), And(ShrU32(g, 8), green));
    });
}

QUILLORY_SIMD_TARGET void SurfaceGreySolid32(uint32_t* d, const uint32_t* p, size_t n, uint32_t k) {
    QUILLORY_SHORT_ROW(SurfaceGreySolid32, d, p, n, k);
    const V redBlue = Splat(0xFF00FF), green = Splat(0xFF00);
    const V k2 = Splat(k | k << 16);
    Groups(d, p, n, [&](V, V pv) QUILLORY_SIMD_TARGET {
        return Or(And(ShrU32(Product(And(pv, redBlue), k2), 8), redBlue),
                  And(ShrU32(Product(And(pv, green), k2), 8), green));
    });
}

QUILLORY_SIMD_TARGET void SurfaceWhiteOverVisible32(uint32_t* d, const uint32_t* p, size_t n, const uint32_t mask[3]) {
    QUILLORY_SHORT_ROW(SurfaceWhiteOverVisible32, d, p, n, mask);
    const V full = Splat(256);
    const V zero = Zero();
    if (UsualMasks(mask)) {
        Groups(d, p, n, [&](V dv, V pv) QUILLORY_SIMD_TARGET {
            const V a = ShrU32(pv, 24);
            const V w2 = Halves(Sub32(full, a));
            const V kept = Channels(MulLo16(EvenBytes(dv), w2), MulLo16(OddBytes(dv), w2));
            return Select(CmpEq32(a, zero), dv, Add32(pv, kept));
        });
        return;
    }
    const V m[3] = {Splat(mask[0]), Splat(mask[1]), Splat(mask[2])};
    Groups(d, p, n, [&](V dv, V pv) QUILLORY_SIMD_TARGET {
        const V a = ShrU32(pv, 24);
        const V iw2 = Halves(Sub32(full, a));
        V out = pv;
        for (int ch = 0; ch < 3; ++ch) {
            out = Add32(out, And(ShrU32(Product(And(dv, m[ch]), iw2), 8), m[ch]));
        }
        return Select(CmpEq32(a, zero), dv, out);
    });
}

QUILLORY_SIMD_TARGET void SurfaceAddTinted32(uint32_t* d, const uint32_t* p, size_t n, const uint32_t k[3],
                                             bool skipZero) {
    QUILLORY_SHORT_ROW(SurfaceAddTinted32, d, p, n, k, skipZero);
    const V zero = Zero();
    // Every product p_c k (k at most 256) stays below 2^16; alpha's factor is 0.
    const V kEven = Splat(k[2] | k[0] << 16), kOdd = Splat(k[1]);
    const V channels = Splat(0x00FFFFFFu);
    const auto add = [&](V dv, V pv) QUILLORY_SIMD_TARGET {
        return And(AddSatU8(dv, Channels(MulLo16(EvenBytes(pv), kEven), MulLo16(OddBytes(pv), kOdd))), channels);
    };
    if (skipZero) {
        Groups(d, p, n, [&](V dv, V pv) QUILLORY_SIMD_TARGET { return Select(CmpEq32(pv, zero), dv, add(dv, pv)); });
    } else {
        Groups(d, p, n, add);
    }
}

QUILLORY_SIMD_TARGET void SurfaceDirectOver32(uint32_t* d, const uint32_t* q, size_t n) {
    QUILLORY_SHORT_ROW(SurfaceDirectOver32, d, q, n);
    const V redBlue = Splat(0xFF00FF), green = Splat(0xFF00);
    Groups(d, q, n, [&](V dv, V qv) QUILLORY_SIMD_TARGET {
        const V a2 = Halves(ShrU32(qv, 24));
        const V drb = And(dv, redBlue), dg = And(dv, green);
        const V rb = Add32(ShrU32(Product(Sub32(And(qv, redBlue), drb), a2), 8), drb);
        const V g = Add32(ShrU32(Product(Sub32(And(qv, green), dg), a2), 8), dg);
        return Or(And(rb, redBlue), And(g, green));
    });
}

QUILLORY_SIMD_TARGET void SurfaceSpreadOver32(uint32_t* d, const uint32_t* p, size_t n,
                                              const surface_pixel::Spreading& t) {
    QUILLORY_SHORT_ROW(SurfaceSpreadOver32, d, p, n, t);
    using surface_pixel::Spreading;
    const V s = Splat(t.s), low = Splat(0xFFFF), full = Splat(256);
    const V k2 = Halves(Splat(t.k >> 3));
    const V alpha = Splat(t.alpha);
    switch (t.form) {
        case Spreading::kWhite:
            Groups(d, p, n, [&](V dv, V pv) QUILLORY_SIMD_TARGET {
                const V keep2 = Halves(ShrU32(Sub32(full, ShrU32(pv, 24)), 3));
                return Add32(Fold(And(ShrU32(Product(Spread(dv, s), keep2), 5), s)), And(pv, low));
            });
            return;
        case Spreading::kGreySolid:
            Groups(d, p, n, [&](V, V pv) QUILLORY_SIMD_TARGET {
                return Fold(And(ShrU32(Product(Spread(And(pv, low), s), k2), 5), s));
            });
            return;
        case Spreading::kGreyOver: break;
    }
    Groups(d, p, n, [&](V dv, V pv) QUILLORY_SIMD_TARGET {
        const V w2 = Halves(ShrU32(Sub32(full, WeightedAlpha(ShrU32(pv, 24), alpha)), 3));
        const V sum = Add32(Product(Spread(And(pv, low), s), k2), Product(Spread(dv, s), w2));
        return Fold(And(ShrU32(sum, 5), s));
    });
}

QUILLORY_SIMD_TARGET void SurfaceAddMasked32(uint32_t* d, const uint32_t* p, size_t n,
                                             const surface_pixel::Additive& a) {
    QUILLORY_SHORT_ROW(SurfaceAddMasked32, d, p, n, a);
    // (The shifts are the same for every lane: a shift by a count held in a register.)
    V mask[3], limit[3], k[3];
    int shift[3];
    for (int ch = 0; ch < 3; ++ch) {
        mask[ch] = Splat(a.mask[ch]);
        shift[ch] = static_cast<int>(a.shift[ch]);
        limit[ch] = Splat(a.limit[ch]);
        k[ch] = Splat(a.k[ch]);
    }
    const V zero = Zero();
    Groups(d, p, n, [&](V dv, V pv) QUILLORY_SIMD_TARGET {
        V out = zero;
        for (int ch = 0; ch < 3; ++ch) {
            const V dc = ShrU32(And(dv, mask[ch]), shift[ch]);
            const V pc = ShrU32(And(pv, mask[ch]), shift[ch]);
            const V index = Add32(dc, a.white ? pc : ShrU32(MulU16To32(pc, k[ch]), 8));
            out = Or(out, Shl32(Select(CmpGt32(index, limit[ch]), limit[ch], index), shift[ch]));
        }
        return a.skipZero ? Select(CmpEq32(pv, zero), dv, out) : out;
    });
}

namespace {

// The row over at least one group, with (kRuns) or without the run table: AlphaKeyedRow with the display's
// untinted 32-bit blend p + d (256 - a) / 256 of a translucent word (alpha 255 gives p from it too: d's channels
// times 1, shifted down by 8, are 0).
template <bool kRuns>
QUILLORY_SIMD_TARGET inline void SpriteOverRow(uint32_t* d, const uint32_t* p, size_t n, RunCursor runs) {
    AlphaKeyedRow<kRuns>(d, p, n, runs, [&](V pv, V dv, V a, V, V clear) QUILLORY_SIMD_TARGET {
        return Select(clear, dv, Add32(pv, ScaledV(dv, Sub32(Splat(256), a))));
    });
}

// Out of line, so that the loop without the table is laid out as it is alone.
__attribute__((noinline)) QUILLORY_SIMD_TARGET void SpriteOverRuns(uint32_t* d, const uint32_t* p, size_t n,
                                                                   RunCursor runs) {
    SpriteOverRow<true>(d, p, n, runs);
}

}  // namespace

// With eight pixels to a group, rows shorter than kTableRow do not read the table: their groups copy and skip
// as fast as the table would, and the loop without it is the leaner one.
QUILLORY_SIMD_TARGET void SurfaceSpriteOver32(uint32_t* d, const uint32_t* p, size_t n, RunCursor runs) {
    QUILLORY_SHORT_ROW(SurfaceSpriteOver32, d, p, n, runs);
    constexpr size_t kTableRow = kLanes < 8 ? 0 : 512;
    if (runs && n >= kTableRow) {
        SpriteOverRuns(d, p, n, runs);
    } else {
        SpriteOverRow<false>(d, p, n, RunCursor());
    }
}

// Groups from the first on, the last overlapping the one before it: a word picked twice is picked the same
// way again, from what the first pick left.
QUILLORY_SIMD_TARGET void SurfacePickByAlpha32(uint32_t* d, const uint32_t* p, size_t n, const uint32_t* kept,
                                               const uint32_t* solid) {
    QUILLORY_SHORT_ROW(SurfacePickByAlpha32, d, p, n, kept, solid);
    const V zero = Zero(), opaque = Splat(255);
    const auto pick = [&](size_t i) QUILLORY_SIMD_TARGET {
        const V a = ShrU32(Load(p + i), 24);
        V v = Load(d + i);
        if (solid) {
            v = Select(CmpEq32(a, opaque), Load(solid + i), v);
        }
        Store(d + i, Select(CmpEq32(a, zero), Load(kept + i), v));
    };
    for (size_t i = 0; i + kLanes <= n; i += kLanes) {
        pick(i);
    }
    if (n % kLanes != 0) {
        pick(n - kLanes);
    }
}

// SurfaceSpriteOver16 of the group of words pv over the pixels at d, as SpriteOverRow's groups (keep2 and the
// spread mask sv per SpreadOver's white form; an opaque word's blend is its own low half); false where every
// word is transparent and d stays as it is.
QUILLORY_SIMD_TARGET inline bool SpriteOver16V(V pv, const uint16_t* d, V sv, V& out) {
    const V a = ShrU32(pv, 24);
    if (AllSet(CmpEq32(a, Splat(255)))) {
        out = pv;
        return true;
    }
    const V clear = CmpEq32(a, Zero());
    if (AllSet(clear)) {
        return false;
    }
    const V dv = LoadWiden16(reinterpret_cast<const unsigned char*>(d));
    const V keep2 = Halves(ShrU32(Sub32(Splat(256), a), 3));
    const V blended = Add32(Fold(And(ShrU32(Product(Spread(dv, sv), keep2), 5), sv)), And(pv, Splat(0xFFFF)));
    out = Select(clear, dv, blended);
    return true;
}

// Groups as SpriteOverRow's without the table, the last one overlapping the one before it.
QUILLORY_SIMD_TARGET void SurfaceSpriteOver16(uint16_t* d, const uint32_t* p, size_t n, uint32_t s) {
    QUILLORY_SHORT_ROW(SurfaceSpriteOver16, d, p, n, s);
    const V sv = Splat(s);
    const size_t lastAt = n - kLanes;
    V last;
    const bool lastWritten = SpriteOver16V(Load(p + lastAt), d + lastAt, sv, last);
    for (size_t i = 0; i < lastAt; i += kLanes) {
        V out;
        if (SpriteOver16V(Load(p + i), d + i, sv, out)) {
            StoreNarrow16(reinterpret_cast<unsigned char*>(d + i), out);
        }
    }
    if (lastWritten) {
        StoreNarrow16(reinterpret_cast<unsigned char*>(d + lastAt), last);
    }
}

#undef QUILLORY_SHORT_ROW

}  // namespace Plix::simd::QUILLORY_SIMD_NAMESPACE

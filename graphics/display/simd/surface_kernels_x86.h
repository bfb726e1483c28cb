#pragma once

// The vector bodies of the surface kernels, written once over the operations of vector_ops_sse2.h or
// vector_ops_avx2.h (V: 4 or 8 pixels). Included only by those two files, after their own definitions.
//
// The renderers work each channel in a whole 32-bit word, where a product may run past bit 31 and a sum may
// carry from one channel into the next; the kernels do the same in 32-bit lanes, so every wrap and carry
// falls where it falls in the word.

#include <cstddef>
#include <cstdint>

#include "graphics/display/simd/surface_pixel_math.h"
#include "graphics/software/simd/pixel_ops_x86.h"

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

// The weight 256 - a alpha / 255 of each word's alpha a, and a alpha / 255 itself.
QUILLORY_SIMD_TARGET inline V WeightedAlpha(V p, V alpha) { return Div255(MulU16To32(ShrU32(p, 24), alpha)); }

struct TintVectors {
    V mask[3];
    V k2[3];
    V alpha;
    QUILLORY_SIMD_TARGET explicit TintVectors(const surface_pixel::Tint& t) : alpha(Splat(t.alpha)) {
        for (int ch = 0; ch < 3; ++ch) {
            mask[ch] = Splat(t.mask[ch]);
            k2[ch] = Splat(t.k[ch] | t.k[ch] << 16);
        }
    }
};

// Whether the masks are red 0xFF0000, green 0xFF00, blue 0xFF. Each channel's result is then bits 8..15 of
// d_c w + p_c k_c (red's sum wraps at bit 32 exactly where a 16-bit lane wraps), which 16-bit lanes give.
inline bool UsualMasks(const uint32_t mask[3]) {
    return mask[0] == 0xFF0000 && mask[1] == 0xFF00 && mask[2] == 0xFF;
}

// Each channel ((d w + p k) >> 8) within its mask, summed (usual: the masks are the usual ones; k16: the
// factors in 16-bit lanes, blue green red and 0 for the top byte).
QUILLORY_SIMD_TARGET inline V TintSum(V d, V p, V w, const TintVectors& t, bool usual, V k16) {
    if (usual) {
        const V zero = Zero();
        const V lo = ShrU16(Add16(MulLo16(UnpackLo8(d, zero), SpreadLo(w)), MulLo16(UnpackLo8(p, zero), k16)), 8);
        const V hi = ShrU16(Add16(MulLo16(UnpackHi8(d, zero), SpreadHi(w)), MulLo16(UnpackHi8(p, zero), k16)), 8);
        return And(PackUs16(lo, hi), Splat(0x00FFFFFFu));
    }
    const V w2 = Halves(w);
    V out = Zero();
    for (int ch = 0; ch < 3; ++ch) {
        const V sum = Add32(Product(And(d, t.mask[ch]), w2), Product(And(p, t.mask[ch]), t.k2[ch]));
        out = Add32(out, And(ShrU32(sum, 8), t.mask[ch]));
    }
    return out;
}

}  // namespace

QUILLORY_SIMD_TARGET void SurfaceTintOver32(uint32_t* d, const uint32_t* p, size_t n, const surface_pixel::Tint& t) {
    const TintVectors tv(t);
    const bool usual = UsualMasks(t.mask);
    const V k16 = SplatPair(t.k[2] | t.k[1] << 16, t.k[0]);
    const V full = Splat(256);
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const V pv = Load(p + i);
        Store(d + i, TintSum(Load(d + i), pv, Sub32(full, WeightedAlpha(pv, tv.alpha)), tv, usual, k16));
    }
    for (; i < n; ++i) {
        d[i] = surface_pixel::TintOver(d[i], p[i], t);
    }
}

QUILLORY_SIMD_TARGET void SurfaceTintOverVisible32(uint32_t* d, const uint32_t* p, size_t n,
                                                   const surface_pixel::Tint& t) {
    const TintVectors tv(t);
    const bool usual = UsualMasks(t.mask);
    const V k16 = SplatPair(t.k[2] | t.k[1] << 16, t.k[0]);
    const V full = Splat(256);
    const V zero = Zero();
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const V pv = Load(p + i);
        const V a = WeightedAlpha(pv, tv.alpha);
        const V keep = CmpEq32(a, zero);
        if (AllSet(keep)) {
            continue;
        }
        const V dv = Load(d + i);
        Store(d + i, Select(keep, dv, TintSum(dv, pv, Sub32(full, a), tv, usual, k16)));
    }
    for (; i < n; ++i) {
        d[i] = surface_pixel::TintOverVisible(d[i], p[i], t);
    }
}

QUILLORY_SIMD_TARGET void SurfaceTintSolid32(uint32_t* d, const uint32_t* p, size_t n, const surface_pixel::Tint& t) {
    const TintVectors tv(t);
    const bool usual = UsualMasks(t.mask);
    const V k16 = SplatPair(t.k[2] | t.k[1] << 16, t.k[0]);
    const V zero = Zero();
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const V pv = Load(p + i);
        if (usual) {
            const V lo = ShrU16(MulLo16(UnpackLo8(pv, zero), k16), 8);
            const V hi = ShrU16(MulLo16(UnpackHi8(pv, zero), k16), 8);
            Store(d + i, PackUs16(lo, hi));
            continue;
        }
        V out = Zero();
        for (int ch = 0; ch < 3; ++ch) {
            out = Add32(out, And(ShrU32(Product(And(pv, tv.mask[ch]), tv.k2[ch]), 8), tv.mask[ch]));
        }
        Store(d + i, out);
    }
    for (; i < n; ++i) {
        d[i] = surface_pixel::TintSolid(p[i], t);
    }
}

QUILLORY_SIMD_TARGET void SurfaceGreyOver32(uint32_t* d, const uint32_t* p, size_t n, uint32_t k, uint32_t alpha) {
    const V redBlue = Splat(0xFF00FF), green = Splat(0xFF00);
    const V k2 = Splat(k | k << 16);
    const V alphaV = Splat(alpha);
    const V full = Splat(256);
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const V pv = Load(p + i);
        const V dv = Load(d + i);
        const V w2 = Halves(Sub32(full, WeightedAlpha(pv, alphaV)));
        const V rb = Add32(Product(And(dv, redBlue), w2), Product(And(pv, redBlue), k2));
        const V g = Add32(Product(And(dv, green), w2), Product(And(pv, green), k2));
        Store(d + i, Or(And(ShrU32(rb, 8), redBlue), And(ShrU32(g, 8), green)));
    }
    for (; i < n; ++i) {
        d[i] = surface_pixel::GreyOver(d[i], p[i], k, alpha);
    }
}

QUILLORY_SIMD_TARGET void SurfaceGreySolid32(uint32_t* d, const uint32_t* p, size_t n, uint32_t k) {
    const V redBlue = Splat(0xFF00FF), green = Splat(0xFF00);
    const V k2 = Splat(k | k << 16);
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const V pv = Load(p + i);
        Store(d + i, Or(And(ShrU32(Product(And(pv, redBlue), k2), 8), redBlue),
                        And(ShrU32(Product(And(pv, green), k2), 8), green)));
    }
    for (; i < n; ++i) {
        d[i] = surface_pixel::GreySolid(p[i], k);
    }
}

QUILLORY_SIMD_TARGET void SurfaceWhiteOverVisible32(uint32_t* d, const uint32_t* p, size_t n, const uint32_t mask[3]) {
    const V m[3] = {Splat(mask[0]), Splat(mask[1]), Splat(mask[2])};
    const bool usual = UsualMasks(mask);
    const V full = Splat(256);
    const V zero = Zero();
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const V pv = Load(p + i);
        const V a = ShrU32(pv, 24);
        const V keep = CmpEq32(a, zero);
        if (AllSet(keep)) {
            continue;
        }
        const V dv = Load(d + i);
        V out = pv;
        if (usual) {
            out = Add32(out, ScaledV(dv, Sub32(full, a)));
        } else {
            const V iw2 = Halves(Sub32(full, a));
            for (int ch = 0; ch < 3; ++ch) {
                out = Add32(out, And(ShrU32(Product(And(dv, m[ch]), iw2), 8), m[ch]));
            }
        }
        Store(d + i, Select(keep, dv, out));
    }
    for (; i < n; ++i) {
        d[i] = surface_pixel::WhiteOverVisible(d[i], p[i], mask);
    }
}

QUILLORY_SIMD_TARGET void SurfaceAddTinted32(uint32_t* d, const uint32_t* p, size_t n, const uint32_t k[3],
                                             bool skipZero) {
    const V zero = Zero();
    // In 16-bit lanes each pixel is blue, green, red, alpha; alpha's factor 0. Every product (p_c k, k at most
    // 256) stays below 2^16.
    const V factors = SplatPair(k[2] | k[1] << 16, k[0]);
    const V channels = Splat(0x00FFFFFFu);
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const V pv = Load(p + i);
        const V keep = skipZero ? CmpEq32(pv, zero) : zero;
        if (skipZero && AllSet(keep)) {
            continue;
        }
        const V dv = Load(d + i);
        const V lo = ShrU16(MulLo16(UnpackLo8(pv, zero), factors), 8);
        const V hi = ShrU16(MulLo16(UnpackHi8(pv, zero), factors), 8);
        const V out = And(AddSatU8(dv, PackUs16(lo, hi)), channels);
        Store(d + i, skipZero ? Select(keep, dv, out) : out);
    }
    for (; i < n; ++i) {
        d[i] = surface_pixel::AddTinted(d[i], p[i], k, skipZero);
    }
}

QUILLORY_SIMD_TARGET void SurfaceDirectOver32(uint32_t* d, const uint32_t* q, size_t n) {
    const V redBlue = Splat(0xFF00FF), green = Splat(0xFF00);
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const V qv = Load(q + i);
        const V dv = Load(d + i);
        const V a2 = Halves(ShrU32(qv, 24));
        const V drb = And(dv, redBlue), dg = And(dv, green);
        const V rb = Add32(ShrU32(Product(Sub32(And(qv, redBlue), drb), a2), 8), drb);
        const V g = Add32(ShrU32(Product(Sub32(And(qv, green), dg), a2), 8), dg);
        Store(d + i, Or(And(rb, redBlue), And(g, green)));
    }
    for (; i < n; ++i) {
        d[i] = surface_pixel::DirectOver(d[i], q[i]);
    }
}

QUILLORY_SIMD_TARGET void SurfaceSpreadOver32(uint32_t* d, const uint32_t* p, size_t n,
                                              const surface_pixel::Spreading& t) {
    using surface_pixel::Spreading;
    const V s = Splat(t.s), low = Splat(0xFFFF), full = Splat(256);
    const V k2 = Halves(Splat(t.k >> 3));
    const V alpha = Splat(t.alpha);
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const V pv = Load(p + i);
        V out;
        if (t.form == Spreading::kWhite) {
            const V keep2 = Halves(ShrU32(Sub32(full, ShrU32(pv, 24)), 3));
            out = Add32(Fold(And(ShrU32(Product(Spread(Load(d + i), s), keep2), 5), s)), And(pv, low));
        } else if (t.form == Spreading::kGreySolid) {
            out = Fold(And(ShrU32(Product(Spread(And(pv, low), s), k2), 5), s));
        } else {
            const V w2 = Halves(ShrU32(Sub32(full, WeightedAlpha(pv, alpha)), 3));
            const V sum = Add32(Product(Spread(And(pv, low), s), k2), Product(Spread(Load(d + i), s), w2));
            out = Fold(And(ShrU32(sum, 5), s));
        }
        Store(d + i, out);
    }
    for (; i < n; ++i) {
        d[i] = surface_pixel::SpreadOver(d[i], p[i], t);
    }
}

QUILLORY_SIMD_TARGET void SurfaceAddMasked32(uint32_t* d, const uint32_t* p, size_t n,
                                             const surface_pixel::Additive& a) {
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
    size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        const V pv = Load(p + i);
        const V keep = a.skipZero ? CmpEq32(pv, zero) : zero;
        if (a.skipZero && AllSet(keep)) {
            continue;
        }
        const V dv = Load(d + i);
        V out = zero;
        for (int ch = 0; ch < 3; ++ch) {
            const V dc = ShrU32(And(dv, mask[ch]), shift[ch]);
            const V pc = ShrU32(And(pv, mask[ch]), shift[ch]);
            const V index = Add32(dc, a.white ? pc : ShrU32(MulU16To32(pc, k[ch]), 8));
            out = Or(out, Shl32(Select(CmpGt32(index, limit[ch]), limit[ch], index), shift[ch]));
        }
        Store(d + i, a.skipZero ? Select(keep, dv, out) : out);
    }
    for (; i < n; ++i) {
        d[i] = surface_pixel::AddMasked(d[i], p[i], a);
    }
}

}  // namespace Plix::simd::QUILLORY_SIMD_NAMESPACE

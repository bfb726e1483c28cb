#pragma once

// The vector bodies of the stretch kernels, written once over the operations of vector_ops_sse2.h or
// vector_ops_avx2.h (V: four or eight 32-bit lanes). Included only by stretch_kernels_sse2.cpp and
// stretch_kernels_avx2.cpp, after those.

#include <cstddef>
#include <cstdint>

#include "graphics/software/simd/pixel_ops_x86.h"
#include "graphics/software/simd/stretch_math.h"

namespace Plix::simd::QUILLORY_SIMD_NAMESPACE {
namespace {

// v taken to unpack order (see ToUnpackOrder) or back from it when kReordered, else kept.
template <bool kReordered>
QUILLORY_SIMD_TARGET inline V Reordered(V v, bool toUnpackOrder) {
    if constexpr (kReordered) {
        return toUnpackOrder ? ToUnpackOrder(v) : FromUnpackOrder(v);
    } else {
        return v;
    }
}

// The channels of unpacked pixels (d16 the destination's, q16 the source's, whose fourth lane is the alpha a).
QUILLORY_SIMD_TARGET inline V MixChannels(V d16, V q16) {
    const V a8 = SpreadAlpha16(Shl16(q16, 8));
    return Add16(MulHiU16(d16, Sub16(Zero(), a8)), MulHiU16(q16, a8));
}

// Writes kLanes pixels at d whose channels q and alpha a (0..255 each) are the bytes of s; q0 and q1 hold them
// in 16-bit lanes as UnpackLo8 and UnpackHi8 of s give them. With kReordered, s stands in unpack order (see
// ToUnpackOrder), else in pixel order. Straight, s itself is written (alpha 0 keeping the pixel). Else each
// channel ((d (256 - a)) >> 8) + ((a q) >> 8) is taken from the high halves of 16-bit products of the channels
// and the pixel's a x 256 or (256 - a) x 256 (which for a 1..255 is -(a x 256) in 16 bits; alpha 0 keeps the
// pixel anyway); the two terms add up to at most 255. The alpha da + (255 - da) a / 255 is made in 32-bit
// lanes. A group all of alpha 255 is (255 q) >> 8 = q - 1 (0 kept) under alpha 255, whatever the destination.
template <bool kReordered, bool kStraight>
QUILLORY_SIMD_TARGET inline void EmitChannels(uint32_t* d, V s, V q0, V q1) {
    const V a = ShrU32(s, 24);
    const V skip = CmpEq32(a, Zero());
    if (AllSet(skip)) {
        return;
    }
    if constexpr (kStraight) {
        const V keep = Reordered<kReordered>(skip, false);
        const V out = Reordered<kReordered>(s, false);
        Store(d, NoneSet(keep) ? out : Select(keep, Load(d), out));
        return;
    }
    const V opaque = Splat(0xFF000000u);
    if (AllSet(CmpEq32(Or(s, Splat(0x00FFFFFFu)), Splat(0xFFFFFFFFu)))) {
        Store(d, Reordered<kReordered>(Or(SubSatU8(s, Splat(0x01010101u)), opaque), false));
        return;
    }
    const V zero = Zero();
    const V dv = Reordered<kReordered>(Load(d), true);
    const V channels =
        AndNot(opaque, PackUs16(MixChannels(UnpackLo8(dv, zero), q0), MixChannels(UnpackHi8(dv, zero), q1)));
    const V da = ShrU32(dv, 24);
    const V t = MulLo16(Xor(da, Splat(255)), a);  // (255 - da) a < 2^16 in each lane's low half
    const V alpha = Add32(da, ShrU32(MulHiU16(t, Splat(0x8081)), 7));  // t / 255
    Store(d, Reordered<kReordered>(Select(skip, dv, Or(Shl32(alpha, 24), channels)), false));
}

// Writes kLanes pixels at d from their entries, four vectors of them in pixel order. The packs hold each
// upper half to 0..255 as the scalar min does.
template <bool kStraight>
QUILLORY_SIMD_TARGET inline void EmitGroup(uint32_t* d, V e0, V e1, V e2, V e3) {
    const V s = PackEntries(ShrU32(e0, 16), ShrU32(e1, 16), ShrU32(e2, 16), ShrU32(e3, 16));
    EmitChannels<false, kStraight>(d, s, UnpackLo8(s, Zero()), UnpackHi8(s, Zero()));
}

// body.template operator()<kStraight>() for the write asked for: each pixel-writing kernel is made once for
// either write, so the choice costs nothing per pixel.
template <typename Body>
QUILLORY_SIMD_TARGET inline void ForWrite(StretchWrite write, Body body) {
    if (write == StretchWrite::Straight) {
        body.template operator()<true>();
    } else {
        body.template operator()<false>();
    }
}

// (u w + l wl) >> 16 of 16-bit entries u and l with w + wl = 256: the high halves of the two products plus the
// carry out of their low halves (lu + ll >= 2^16, that is lu > 65535 - ll, compared with the sign bits
// flipped). The result is at most 255.
QUILLORY_SIMD_TARGET inline V Interpolate16(V u, V l, V w, V wl) {
    const V high = Add16(MulHiU16(u, w), MulHiU16(l, wl));
    const V carry = CmpGt16(Xor(MulLo16(u, w), Splat16(0x8000)), Xor(MulLo16(l, wl), Splat16(0x7FFF)));
    return Sub16(high, carry);
}

// The entries of a column's two taps interleaved channel by channel, less 32768 each (see StretchTapsEmit16).
QUILLORY_SIMD_TARGET inline V TapPair16(const uint16_t* v, const int32_t* first, const int32_t* second, V offset) {
    return Xor(UnpackLo16(LoadTapEntries(v, first), LoadTapEntries(v, second)), offset);
}

}  // namespace

// Each pair of taps is one multiply-add of 16-bit lanes: a column's two pixels interleaved channel by channel
// against its two weights gives the four 32-bit entries (channels and weights both fit a signed 16-bit lane).
QUILLORY_SIMD_TARGET void StretchTaps(uint32_t* out, const uint32_t* row, const int32_t* first, const int32_t* second,
                                      const uint32_t* weights, size_t columns, size_t pairs) {
    const V zero = Zero();
    size_t j = 0;
    for (; j + kLanes <= columns; j += kLanes) {
        V e0 = zero, e1 = zero, e2 = zero, e3 = zero;
        for (size_t k = 0; k < pairs; ++k) {
            const size_t i = k * columns + j;
            const V f = Gather(row, first + i);
            const V s = Gather(row, second + i);
            const V w = Load(weights + i);
            const V lo = UnpackLo8(f, s);
            const V hi = UnpackHi8(f, s);
            e0 = Add32(e0, MulAddPairs16(UnpackLo8(lo, zero), BroadcastLane<0>(w)));
            e1 = Add32(e1, MulAddPairs16(UnpackHi8(lo, zero), BroadcastLane<1>(w)));
            e2 = Add32(e2, MulAddPairs16(UnpackLo8(hi, zero), BroadcastLane<2>(w)));
            e3 = Add32(e3, MulAddPairs16(UnpackHi8(hi, zero), BroadcastLane<3>(w)));
        }
        StoreEntries(out + j * 4, e0, e1, e2, e3);
    }
    for (; j < columns; ++j) {
        pixel::StretchColumn(out + j * 4, row, first, second, weights, columns, pairs, j);
    }
}

QUILLORY_SIMD_TARGET void StretchAccumulate(uint32_t* acc, const uint32_t* row, size_t entries, uint32_t w) {
    if (w == 0) {
        return;
    }
    const V wv = Splat(w);
    size_t i = 0;
    for (; i + kLanes <= entries; i += kLanes) {
        Store(acc + i, Add32(Load(acc + i), MulLo32By16(Load(row + i), wv)));
    }
    for (; i < entries; ++i) {
        acc[i] += row[i] * w;
    }
}

QUILLORY_SIMD_TARGET void StretchEmit(uint32_t* d, const uint32_t* acc, size_t n, StretchWrite write) {
    size_t j = 0;
    ForWrite(write, [&]<bool kStraight>() QUILLORY_SIMD_TARGET {
        for (; j + kLanes <= n; j += kLanes) {
            const uint32_t* e = acc + j * 4;
            EmitGroup<kStraight>(d + j, Load(e), Load(e + kLanes), Load(e + 2 * kLanes), Load(e + 3 * kLanes));
        }
    });
    for (; j < n; ++j) {
        pixel::StretchPixel(d + j, acc + j * 4, write);
    }
}

QUILLORY_SIMD_TARGET void StretchBlendEmit(uint32_t* d, const uint32_t* upper, const uint32_t* lower, uint32_t w,
                                           size_t n, StretchWrite write) {
    // upper w + lower (256 - w) is lower 256 + (upper - lower) w in wrapping 32-bit arithmetic: one product.
    const V wu = Splat(w);
    size_t j = 0;
    ForWrite(write, [&]<bool kStraight>() QUILLORY_SIMD_TARGET {
        for (; j + kLanes <= n; j += kLanes) {
            V e[4];
            for (size_t m = 0; m < 4; ++m) {
                const size_t at = j * 4 + m * kLanes;
                const V lo = Load(lower + at);
                e[m] = Add32(Shl32(lo, 8), MulLo32By16(Sub32(Load(upper + at), lo), wu));
            }
            EmitGroup<kStraight>(d + j, e[0], e[1], e[2], e[3]);
        }
    });
    for (; j < n; ++j) {
        pixel::StretchBlendPixel(d + j, upper + j * 4, lower + j * 4, w, write);
    }
}

// Each product of a channel (0..255) and a weight (0..257) is at most 65535, and so is the sum of the two, so
// 16-bit lanes hold it exactly.
QUILLORY_SIMD_TARGET void StretchPairs16(uint16_t* out, const uint32_t* row, const int32_t* left, const int32_t* right,
                                         const uint16_t* laneWeights, size_t columns) {
    const V zero = Zero();
    const V total = Splat16(257);
    size_t j = 0;
    for (; j + kLanes <= columns; j += kLanes) {
        const V l = GatherUnpackOrder(row, left + j);
        const V r = GatherUnpackOrder(row, right + j);
        const V w0 = Load16(laneWeights + j * 4);
        const V w1 = Load16(laneWeights + j * 4 + 2 * kLanes);
        Store16(out + j * 4, Add16(MulLo16(UnpackLo8(l, zero), w0), MulLo16(UnpackLo8(r, zero), Sub16(total, w0))));
        Store16(out + j * 4 + 2 * kLanes,
                Add16(MulLo16(UnpackHi8(l, zero), w1), MulLo16(UnpackHi8(r, zero), Sub16(total, w1))));
    }
    for (; j < columns; ++j) {
        pixel::StretchPair16(out + j * 4, row[left[j]], row[right[j]], laneWeights[j * 4]);
    }
}

QUILLORY_SIMD_TARGET void StretchBlendEmit16(uint32_t* d, const uint16_t* upper, const uint16_t* lower, uint32_t w,
                                             size_t n, StretchWrite write) {
    const V wu = Splat16(static_cast<uint16_t>(w));
    const V wl = Splat16(static_cast<uint16_t>(256 - w));
    size_t j = 0;
    ForWrite(write, [&]<bool kStraight>() QUILLORY_SIMD_TARGET {
        for (; j + kLanes <= n; j += kLanes) {
            const size_t at = j * 4;
            const V q0 = Interpolate16(Load16(upper + at), Load16(lower + at), wu, wl);
            const V q1 = Interpolate16(Load16(upper + at + 2 * kLanes), Load16(lower + at + 2 * kLanes), wu, wl);
            EmitChannels<true, kStraight>(d + j, PackUs16(q0, q1), q0, q1);
        }
    });
    for (; j < n; ++j) {
        pixel::StretchBlendPixel(d + j, upper + j * 4, lower + j * 4, w, write);
    }
}

template <bool kFresh>
QUILLORY_SIMD_TARGET inline void PutEntries16(uint16_t* e, V product) {
    if constexpr (kFresh) {
        Store16(e, product);
    } else {
        Store16(e, Add16(Load16(e), product));
    }
}

template <bool kFresh>
QUILLORY_SIMD_TARGET inline void RowAdd16(uint16_t* v, const uint32_t* row, size_t pixels, uint32_t w) {
    const V zero = Zero();
    const V wv = Splat16(static_cast<uint16_t>(w));
    size_t t = 0;
    for (; t + kLanes <= pixels; t += kLanes) {
        const V p = ToUnpackOrder(Load(row + t));
        PutEntries16<kFresh>(v + t * 4, MulLo16(UnpackLo8(p, zero), wv));
        PutEntries16<kFresh>(v + t * 4 + 2 * kLanes, MulLo16(UnpackHi8(p, zero), wv));
    }
    for (; t < pixels; ++t) {
        pixel::StretchRowAdd16(v + t * 4, row[t], w, kFresh);
    }
}

QUILLORY_SIMD_TARGET void StretchRowAdd16(uint16_t* v, const uint32_t* row, size_t pixels, uint32_t w, bool fresh) {
    if (fresh) {
        RowAdd16<true>(v, row, pixels, w);
    } else if (w != 0) {
        RowAdd16<false>(v, row, pixels, w);
    }
}

// A pair of taps is one multiply-add of the two pixels' entries interleaved against the two weights. The
// entries (up to 65535) go in with 32768 taken off, which fits a signed 16-bit lane; the column's weights
// times 32768, added at the end, give the sums back (in wrapping 32-bit arithmetic, like the sums themselves).
// Vector m of a group holds column m (on AVX2: columns m and m + 4), so the plain packs leave the pixels in
// order.
QUILLORY_SIMD_TARGET void StretchTapsEmit16(uint32_t* d, const uint16_t* v, const int32_t* first,
                                            const int32_t* second, const uint32_t* weights, size_t columns,
                                            size_t pairs, StretchWrite write) {
    const V zero = Zero();
    const V offset = Splat16(0x8000);
    const V ones = Splat(0x00010001u);
    size_t j = 0;
    ForWrite(write, [&]<bool kStraight>() QUILLORY_SIMD_TARGET {
        for (; j + kLanes <= columns; j += kLanes) {
            V e0 = zero, e1 = zero, e2 = zero, e3 = zero, total = zero;
            for (size_t k = 0; k < pairs; ++k) {
                const size_t i = k * columns + j;
                const V w = Load(weights + i);
                total = Add32(total, MulAddPairs16(w, ones));
                e0 = Add32(e0, MulAddPairs16(TapPair16(v, first + i, second + i, offset), BroadcastLane<0>(w)));
                e1 = Add32(e1, MulAddPairs16(TapPair16(v, first + i + 1, second + i + 1, offset), BroadcastLane<1>(w)));
                e2 = Add32(e2, MulAddPairs16(TapPair16(v, first + i + 2, second + i + 2, offset), BroadcastLane<2>(w)));
                e3 = Add32(e3, MulAddPairs16(TapPair16(v, first + i + 3, second + i + 3, offset), BroadcastLane<3>(w)));
            }
            const V back = Shl32(total, 15);
            e0 = ShrU32(Add32(e0, BroadcastLane<0>(back)), 16);
            e1 = ShrU32(Add32(e1, BroadcastLane<1>(back)), 16);
            e2 = ShrU32(Add32(e2, BroadcastLane<2>(back)), 16);
            e3 = ShrU32(Add32(e3, BroadcastLane<3>(back)), 16);
            const V s = PackUs16(PackS32(e0, e1), PackS32(e2, e3));
            EmitChannels<false, kStraight>(d + j, s, UnpackLo8(s, zero), UnpackHi8(s, zero));
        }
    });
    for (; j < columns; ++j) {
        pixel::StretchTapsPixel16(d + j, v, first, second, weights, columns, pairs, j, write);
    }
}

}  // namespace Plix::simd::QUILLORY_SIMD_NAMESPACE

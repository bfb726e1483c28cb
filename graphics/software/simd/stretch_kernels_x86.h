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

// Writes kLanes pixels at d from their entries, four vectors of them in pixel order. The packs hold each
// upper half to 0..255 as the scalar min does; the two terms of a channel add up to at most 255, so the sum
// of the two scaled words carries nothing.
QUILLORY_SIMD_TARGET inline void EmitGroup(uint32_t* d, V e0, V e1, V e2, V e3) {
    const V s = PackEntries(ShrU32(e0, 16), ShrU32(e1, 16), ShrU32(e2, 16), ShrU32(e3, 16));
    const V a = ShrU32(s, 24);
    const V skip = CmpEq32(a, Zero());
    if (AllSet(skip)) {
        return;
    }
    const V dv = Load(d);
    const V channels = Add32(ScaledV(dv, Sub32(Splat(256), a)), ScaledV(s, a));
    const V da = ShrU32(dv, 24);
    const V alpha = Add32(da, Div255(MulU16To32(Sub32(Splat(255), da), a)));
    Store(d, Select(skip, dv, Or(Shl32(alpha, 24), channels)));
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

QUILLORY_SIMD_TARGET void StretchEmit(uint32_t* d, const uint32_t* acc, size_t n) {
    size_t j = 0;
    for (; j + kLanes <= n; j += kLanes) {
        const uint32_t* e = acc + j * 4;
        EmitGroup(d + j, Load(e), Load(e + kLanes), Load(e + 2 * kLanes), Load(e + 3 * kLanes));
    }
    for (; j < n; ++j) {
        pixel::StretchPixel(d + j, acc + j * 4);
    }
}

QUILLORY_SIMD_TARGET void StretchBlendEmit(uint32_t* d, const uint32_t* upper, const uint32_t* lower, uint32_t w,
                                           size_t n) {
    // upper w + lower (256 - w) is lower 256 + (upper - lower) w in wrapping 32-bit arithmetic: one product.
    const V wu = Splat(w);
    size_t j = 0;
    for (; j + kLanes <= n; j += kLanes) {
        V e[4];
        for (size_t m = 0; m < 4; ++m) {
            const size_t at = j * 4 + m * kLanes;
            const V lo = Load(lower + at);
            e[m] = Add32(Shl32(lo, 8), MulLo32By16(Sub32(Load(upper + at), lo), wu));
        }
        EmitGroup(d + j, e[0], e[1], e[2], e[3]);
    }
    for (; j < n; ++j) {
        pixel::StretchBlendPixel(d + j, upper + j * 4, lower + j * 4, w);
    }
}

}  // namespace Plix::simd::QUILLORY_SIMD_NAMESPACE

#pragma once

// Pixel operations shared by the vector bodies of the row kernels, the stretch kernels and the surface kernels,
// made from those of vector_ops_sse2.h or vector_ops_avx2.h. Included by those bodies, after the level's own
// operations and with QUILLORY_SIMD_NAMESPACE defined.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "graphics/software/run_table.h"
#include "rasterizer/simd/vector_ops_x86.h"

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

// x / 255 for 32-bit lanes below 2^16 (checked over every such x).
QUILLORY_SIMD_TARGET inline V Div255(V x) { return ShrU32(MulU16To32(x, Splat(0x8081)), 23); }

// A row of words s over d by their alpha, at least one group long, with (kRuns) or without the runs of its
// row (a cursor from s[0] on): a group wholly opaque is stored, one wholly transparent leaves d as it is, and
// any other becomes mix(sv, dv, a, opaque, clear) (a: the words' alphas; opaque, clear: the lanes of alpha 255
// and 0). A group wholly transparent that starts a long run (by the table) has the run skipped whole; one
// wholly opaque that starts a run of kCopyRun or more has that run copied by the library. The
// last group ends at the row's end and may overlap the one before it or a long run; it is worked from the row
// as it stands before any of it is written, so that the pixels of the overlap come out the same from both (d
// and s do not overlap).
template <bool kRuns, typename Mix>
QUILLORY_SIMD_TARGET inline void AlphaKeyedRow(uint32_t* d, const uint32_t* s, size_t n, RunCursor runs,
                                               const Mix& mix) {
    constexpr size_t kSkipRun = 24;
    // Groups of eight pixels store as fast as the library copies up to a couple of hundred pixels (measured).
    constexpr size_t kCopyRun = kLanes < 8 ? 24 : 192;
    const V opaqueAlpha = Splat(255);
    const size_t lastAt = n - kLanes;
    V last = Zero();
    bool lastWritten = true;
    {
        const V sv = Load(s + lastAt);
        const V a = ShrU32(sv, 24);
        const V opaque = CmpEq32(a, opaqueAlpha);
        const V clear = CmpEq32(a, Zero());
        if (AllSet(opaque)) {
            last = sv;
        } else if (AllSet(clear)) {
            lastWritten = false;  // the destination is read only where some word is translucent
        } else {
            last = mix(sv, Load(d + lastAt), a, opaque, clear);
        }
    }
    size_t i = 0;
    while (i < lastAt) {
        const V sv = Load(s + i);
        const V a = ShrU32(sv, 24);
        const V opaque = CmpEq32(a, opaqueAlpha);
        if (AllSet(opaque)) {
            if (kRuns && runs.Length(i) >= kCopyRun) [[unlikely]] {
                const size_t end = i + runs.Length(i, n);
                std::memcpy(d + i, s + i, (end - i) * sizeof(uint32_t));
                i = end;
            } else {
                Store(d + i, sv);
                i += kLanes;
            }
            continue;
        }
        const V clear = CmpEq32(a, Zero());
        if (AllSet(clear)) {
            if (kRuns) {
                const size_t run = runs.Length(i, n);
                i += run >= kSkipRun ? run : kLanes;
            } else {
                i += kLanes;
            }
            continue;
        }
        Store(d + i, mix(sv, Load(d + i), a, opaque, clear));
        i += kLanes;
    }
    if (lastWritten) {
        Store(d + lastAt, last);
    }
}

}  // namespace
}  // namespace Plix::simd::QUILLORY_SIMD_NAMESPACE

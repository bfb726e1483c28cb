#pragma once

// Pixel operations shared by the vector bodies of the row kernels and the stretch kernels, made from those
// of vector_ops_sse2.h or vector_ops_avx2.h. Included by those bodies, after the level's own operations and
// with QUILLORY_SIMD_NAMESPACE defined.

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

}  // namespace
}  // namespace Plix::simd::QUILLORY_SIMD_NAMESPACE

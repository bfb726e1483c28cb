#pragma once

// Operations made from those of vector_ops_sse2.h or vector_ops_avx2.h, shared by the vector bodies of the
// row kernels and the texel spans. Included by those bodies, after the level's own operations and with
// QUILLORY_SIMD_NAMESPACE defined.

namespace Plix::simd::QUILLORY_SIMD_NAMESPACE {
namespace {

// Per 32-bit lane: a where the mask is set, else b.
QUILLORY_SIMD_TARGET inline V Select(V mask, V a, V b) { return Or(And(mask, a), AndNot(mask, b)); }

// A per-pixel factor (32-bit lanes) in each of its pixel's four 16-bit lanes, for the low and the high half of
// the pixels unpacked to 16 bits.
QUILLORY_SIMD_TARGET inline V SpreadLo(V f) {
    const V f16 = Or(f, Shl32(f, 16));
    return UnpackLo32(f16, f16);
}
QUILLORY_SIMD_TARGET inline V SpreadHi(V f) {
    const V f16 = Or(f, Shl32(f, 16));
    return UnpackHi32(f16, f16);
}

}  // namespace
}  // namespace Plix::simd::QUILLORY_SIMD_NAMESPACE

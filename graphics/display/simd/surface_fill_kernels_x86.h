#pragma once

// The vector bodies of the additive fill kernels, written once over the operations of vector_ops_sse2.h or
// vector_ops_avx2.h. Included only by those two files, after their own definitions.

#include <cstddef>
#include <cstdint>

#include "graphics/display/simd/surface_fill_kernels.h"

namespace Plix::simd::QUILLORY_SIMD_NAMESPACE {
namespace {

// Every group of a row by `add` (a vector of the row in, its new value out), for rows of at least one group
// of `lanes` pixels. Where lanes does not divide n the last group starts at n - lanes and overlaps the one
// before it: it is worked from the row as it was, before anything is stored, and stored last, so the pixels
// in both take the same value twice.
template <class Pixel, class Add>
QUILLORY_SIMD_TARGET inline void FillGroups(Pixel* d, size_t n, const Add& add) {
    constexpr size_t lanes = sizeof(V) / sizeof(Pixel);
    const auto at = [d](size_t i) { return reinterpret_cast<uint32_t*>(d + i); };
    const size_t last = n - lanes;
    const V tail = add(Load(at(last)));
    for (size_t i = 0; i < last; i += lanes) {
        Store(at(i), add(Load(at(i))));
    }
    Store(at(last), tail);
}

template <typename Pixel>
inline Pixel* RowAt(Pixel* d, size_t y, size_t pitch) {
    return reinterpret_cast<Pixel*>(reinterpret_cast<unsigned char*>(d) + y * pitch);
}

}  // namespace

QUILLORY_SIMD_TARGET void SurfaceAddFill32(uint32_t* d, size_t n, size_t rows, size_t pitch, uint32_t add,
                                           uint32_t keep) {
    if (n < kLanes) {
        if constexpr (kLanes == 8) {
            sse2::SurfaceAddFill32(d, n, rows, pitch, add, keep);
        } else {
            scalar::SurfaceAddFill32(d, n, rows, pitch, add, keep);
        }
        return;
    }
    const V a = Splat(add), k = Splat(keep);
    for (size_t y = 0; y < rows; ++y) {
        FillGroups(RowAt(d, y, pitch), n, [&](V dv) QUILLORY_SIMD_TARGET { return And(AddSatU8(dv, a), k); });
    }
}

// Each channel is raised (by up = 16 - shift - bits) to the top of its 16-bit pixel, where it is the top bits
// of the pixel's high byte and the rest of the pixel is 0; k is placed the same way. A byte's saturating add
// then gives (d_c + k) << (8 - bits) while the sum stays below 2^bits, and 255 (whose top bits are the limit)
// from there on. Moved back and masked, that is the channel held to its limit; the bits the 32-bit shifts
// carry from one pixel into the other fall outside the mask.
QUILLORY_SIMD_TARGET void SurfaceAddFill16(uint16_t* d, size_t n, size_t rows, size_t pitch, const AddFill16& f) {
    if (n < 2 * kLanes) {
        if constexpr (kLanes == 8) {
            sse2::SurfaceAddFill16(d, n, rows, pitch, f);
        } else {
            scalar::SurfaceAddFill16(d, n, rows, pitch, f);
        }
        return;
    }
    V mask[3], k[3];
    int up[3];
    for (int ch = 0; ch < 3; ++ch) {
        mask[ch] = Splat(f.mask[ch] | static_cast<uint32_t>(f.mask[ch]) << 16);
        const uint32_t placed = f.k[ch] << (16 - f.bits[ch]);
        k[ch] = Splat(placed | placed << 16);
        up[ch] = static_cast<int>(16 - f.shift[ch] - f.bits[ch]);
    }
    const auto add = [&](V dv) QUILLORY_SIMD_TARGET {
        V out = Zero();
        for (int ch = 0; ch < 3; ++ch) {
            const V sum = AddSatU8(Shl32(And(dv, mask[ch]), up[ch]), k[ch]);
            out = Or(out, And(ShrU32(sum, up[ch]), mask[ch]));
        }
        return out;
    };
    for (size_t y = 0; y < rows; ++y) {
        FillGroups(RowAt(d, y, pitch), n, add);
    }
}

}  // namespace Plix::simd::QUILLORY_SIMD_NAMESPACE

#pragma once

// The vector bodies of the additive fill kernels, written once over the operations of vector_ops_sse2.h or
// vector_ops_avx2.h. Included only by those two files, after their own definitions.

#include <cstddef>
#include <cstdint>

#include "graphics/display/simd/surface_fill_kernels.h"

namespace Plix::simd::QUILLORY_SIMD_NAMESPACE {
namespace {

template <typename Pixel>
inline Pixel* RowAt(Pixel* d, size_t y, size_t pitch) {
    return reinterpret_cast<Pixel*>(reinterpret_cast<unsigned char*>(d) + y * pitch);
}

// Every group of each row by `add` (a vector of the row in, its new value out), for rows of at least one
// group of `lanes` pixels (rows apart from one another). The groups after a row's first start on whole
// vectors of memory (a group across two cache lines costs the more, the wider the vector): the first group and
// the one from the first whole vector on are both worked from the row as it was before either is stored.
// Where the groups do not end with the row, its last group starts at n - lanes and overlaps the one before
// it: it too is worked from the row as it was, and stored last. So the pixels in two groups take the same
// value twice. The last group of the next row is read before this row's is stored: on a pitch of a multiple
// of 4096 bytes the read would otherwise wait on the store it seems to share an address with.
template <class Pixel, class Add>
QUILLORY_SIMD_TARGET inline void FillRows(Pixel* d, size_t n, size_t rows, size_t pitch, const Add& add) {
    constexpr size_t lanes = sizeof(V) / sizeof(Pixel);
    const size_t last = n - lanes;
    V tail = rows > 0 ? add(Load(reinterpret_cast<uint32_t*>(d + last))) : Zero();
    for (size_t y = 0; y < rows; ++y) {
        Pixel* const row = RowAt(d, y, pitch);
        const auto at = [row](size_t i) { return reinterpret_cast<uint32_t*>(row + i); };
        size_t i = 0;
        const size_t ahead =
            (sizeof(V) - reinterpret_cast<uintptr_t>(row) % sizeof(V)) % sizeof(V) / sizeof(Pixel);
        if (ahead != 0 && ahead + lanes <= n) {
            const V first = add(Load(at(0))), next = add(Load(at(ahead)));
            Store(at(0), first);
            Store(at(ahead), next);
            i = ahead + lanes;
        }
        for (; i < last; i += lanes) {
            Store(at(i), add(Load(at(i))));
        }
        const V nextTail =
            y + 1 < rows ? add(Load(reinterpret_cast<uint32_t*>(RowAt(d, y + 1, pitch) + last))) : tail;
        Store(at(last), tail);
        tail = nextTail;
    }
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
    FillRows(d, n, rows, pitch, [&](V dv) QUILLORY_SIMD_TARGET { return And(AddSatU8(dv, a), k); });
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
    FillRows(d, n, rows, pitch, add);
}

}  // namespace Plix::simd::QUILLORY_SIMD_NAMESPACE

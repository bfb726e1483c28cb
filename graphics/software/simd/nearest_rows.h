#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "graphics/software/simd/scratch_array.h"
#include "graphics/software/simd/stretch_gather.h"
#include "rasterizer/simd/simd_dispatch.h"

namespace Plix::simd {

// Scratch of a nearest stretch on the stack: enough for every row of a sprite.
constexpr size_t kNearestBlockWords = 2048;

// The rows of a nearest stretch at a vector level, whatever blends them. Destination row i (0 <= i < height)
// takes, at its address n, the sample at sourceRow(i) + columns[n]: a word of `direct`, whose rows are
// rowLength words long, or fetch(offset) where there are no direct words (a palettized source). Where the
// columns map one to one onto a run of the source's own words, the rows are blended from the source in place.
// Otherwise each source row that a run of destination rows samples is gathered once (consecutive rows of an
// enlargement share it), and the whole run is gathered before any of it is blended, so that the kernel's wide
// loads do not wait on the gather's narrow stores. blend(i, samples) blends destination row i with its count
// samples; destination(i) is where that row starts, rowBytes long: a sprite's short rows lie far apart and are
// seldom in cache, so their lines are asked for ahead of the blends and their misses overlap (long rows the
// processor streams well enough itself).
template <typename SourceRow, typename Fetch, typename Destination, typename Blend>
void BlendNearestRows(Level level, const uint32_t* direct, uint32_t rowLength, const Fetch& fetch,
                      const uint32_t* columns, size_t count, size_t height, const SourceRow& sourceRow,
                      size_t rowBytes, const Destination& destination, const Blend& blend) {
    if (count == 0 || height == 0) {
        return;
    }
    const bool fetchAhead = rowBytes <= 512;
    const auto prefetchRow = [&](size_t i) {
        if (!fetchAhead) {
            return;
        }
        const auto* start = reinterpret_cast<const uint8_t*>(destination(i));
        for (size_t offset = 0; offset < rowBytes; offset += 64) {
            __builtin_prefetch(start + offset, 1);
        }
        __builtin_prefetch(start + rowBytes - 1, 1);
    };

    bool inPlace = direct != nullptr;
    for (size_t n = 1; inPlace && n < count; ++n) {
        inPlace = columns[n] == columns[0] + n;
    }
    if (inPlace) {
        constexpr size_t kAhead = 8;
        for (size_t i = 0; i < std::min(height, kAhead); ++i) {
            prefetchRow(i);
        }
        for (size_t i = 0; i < height; ++i) {
            if (i + kAhead < height) {
                prefetchRow(i + kAhead);
            }
            blend(i, direct + sourceRow(i) + columns[0]);
        }
        return;
    }

    ScratchArray<uint32_t, kNearestBlockWords> blockScratch(count);
    uint32_t* const block = blockScratch.data();
    constexpr size_t kMostRows = 64;
    const size_t slots = blockScratch.OnStack() ? std::min(kNearestBlockWords / count, kMostRows) : 1;
    size_t sourceRows[kMostRows];
    size_t firstUse[kMostRows];  // the first destination row on each gathered row
    const auto gather = AtLevel(level, scalar::GatherColumns, sse2::GatherColumns, avx2::GatherColumns);
    for (size_t first = 0; first < height;) {
        // The distinct source rows of as many destination rows as the block holds...
        size_t used = 0;
        size_t end = first;
        for (; end < height; ++end) {
            const size_t row = sourceRow(end);
            if (used == 0 || row != sourceRows[used - 1]) {
                if (used == slots) {
                    break;
                }
                firstUse[used] = end;
                sourceRows[used++] = row;
            }
            prefetchRow(end);
        }
        if (direct) {
            gather(block, direct, rowLength, sourceRows, used, columns, count);
        } else {
            for (size_t k = 0; k < used; ++k) {
                uint32_t* const out = block + k * count;
                for (size_t n = 0; n < count; ++n) {
                    out[n] = fetch(sourceRows[k] + columns[n]);
                }
            }
        }
        // ... then the destination rows, each on its source row's samples.
        size_t slot = 0;
        for (size_t i = first; i < end; ++i) {
            if (slot + 1 < used && i == firstUse[slot + 1]) {
                ++slot;
            }
            blend(i, block + slot * count);
        }
        first = end;
    }
}

}  // namespace Plix::simd

#pragma once

#include <cstddef>
#include <cstdint>

#include "rasterizer/simd/simd_dispatch.h"

// Row kernels of the filtered stretch. Accumulator entries come four to a pixel (blue, green, red, alpha, as
// 32-bit sums that wrap like the renderer's own); a fully covered entry holds 65792 x the channel. Each kernel
// has a scalar form (the renderer's own arithmetic, one pixel at a time: the reference) and SSE2 and AVX2
// forms that give the same bytes; the entry points take the level in force (simd_level.h).
namespace Plix::simd {

// What the kernels that write pixels do with a pixel's channels q and alpha a: composite them over the
// destination pixel (Over), or store them as they are, the filter's own straight colour (Straight). Alpha 0
// leaves the pixel either way.
enum class StretchWrite : uint8_t { Over, Straight };

// The horizontal pass of one window row. Destination column j (0 .. columns - 1) sums `pairs` pairs of taps:
// pair k is window pixels row[first[i]] and row[second[i]] weighted by the low and the high half of
// weights[i] (each 0..257), i = k x columns + j. out gets four entries per column, assigned.
void StretchTaps(uint32_t* out, const uint32_t* row, const int32_t* first, const int32_t* second,
                 const uint32_t* weights, size_t columns, size_t pairs);

// acc[e] += row[e] x w over `entries` entries (w 0..256).
void StretchAccumulate(uint32_t* acc, const uint32_t* row, size_t entries, uint32_t w);

// Writes n pixels from their entries: each entry shifted down by 16 and held to 255 is a channel q or the
// alpha a; alpha 0 leaves the pixel, else Over makes each channel ((d (256 - a)) >> 8) + ((a q) >> 8) and the
// alpha da + (255 - da) a / 255, and Straight makes the pixel (a, q).
void StretchEmit(uint32_t* d, const uint32_t* acc, size_t n, StretchWrite write);

// StretchEmit of the entries upper x w + lower x (256 - w) (w 0..256), the vertical interpolation.
void StretchBlendEmit(uint32_t* d, const uint32_t* upper, const uint32_t* lower, uint32_t w, size_t n,
                      StretchWrite write);

// The enlarging horizontal pass in 16-bit entries: column j interpolates row[left[j]] and row[right[j]] with
// the weights w and 257 - w (w 0..257, held in each of laneWeights[4j .. 4j + 3], one per entry), so every
// entry is at most 255 x 257 = 65535: a 16-bit entry holds the 32-bit sum exactly. out gets four entries per
// column, assigned.
void StretchPairs16(uint16_t* out, const uint32_t* row, const int32_t* left, const int32_t* right,
                    const uint16_t* laneWeights, size_t columns);

// StretchBlendEmit of 16-bit entries.
void StretchBlendEmit16(uint32_t* d, const uint16_t* upper, const uint16_t* lower, uint32_t w, size_t n,
                        StretchWrite write);

// A shrink can sum the window rows of a destination row first, into 16-bit entries four to a window pixel
// (the caller makes sure that a row's weights add up to at most 257, so no entry passes 65535): v[4t + c] +=
// channel c of row[t] x w (w 0..256), for `pixels` pixels; with `fresh` the entries are set to the products
// instead (whatever they held), which spares clearing a row before its first window row.
void StretchRowAdd16(uint16_t* v, const uint32_t* row, size_t pixels, uint32_t w, bool fresh);

// Then the taps of StretchTaps over those entries (pixel t's four at v + 4t) make each column's four sums,
// written out as by StretchEmit to `columns` pixels at d. The sums are the same integers, in another order.
void StretchTapsEmit16(uint32_t* d, const uint16_t* v, const int32_t* first, const int32_t* second,
                       const uint32_t* weights, size_t columns, size_t pairs, StretchWrite write);

// Every kernel of the family, once; each level's forms are declared from the list (simd_dispatch.h).
#define QUILLORY_STRETCH_KERNELS(X)                                                                                  \
    X(StretchTaps,                                                                                                   \
      (uint32_t* out, const uint32_t* row, const int32_t* first, const int32_t* second, const uint32_t* weights,     \
       size_t columns, size_t pairs),                                                                                \
      (out, row, first, second, weights, columns, pairs))                                                            \
    X(StretchAccumulate, (uint32_t* acc, const uint32_t* row, size_t entries, uint32_t w), (acc, row, entries, w))   \
    X(StretchEmit, (uint32_t* d, const uint32_t* acc, size_t n, StretchWrite write), (d, acc, n, write))             \
    X(StretchBlendEmit,                                                                                              \
      (uint32_t* d, const uint32_t* upper, const uint32_t* lower, uint32_t w, size_t n, StretchWrite write),         \
      (d, upper, lower, w, n, write))                                                                                \
    X(StretchPairs16,                                                                                                \
      (uint16_t* out, const uint32_t* row, const int32_t* left, const int32_t* right, const uint16_t* laneWeights,   \
       size_t columns),                                                                                              \
      (out, row, left, right, laneWeights, columns))                                                                 \
    X(StretchBlendEmit16,                                                                                            \
      (uint32_t* d, const uint16_t* upper, const uint16_t* lower, uint32_t w, size_t n, StretchWrite write),         \
      (d, upper, lower, w, n, write))                                                                                \
    X(StretchRowAdd16,                                                                                               \
      (uint16_t* v, const uint32_t* row, size_t pixels, uint32_t w, bool fresh),                                     \
      (v, row, pixels, w, fresh))                                                                                    \
    X(StretchTapsEmit16,                                                                                             \
      (uint32_t* d, const uint16_t* v, const int32_t* first, const int32_t* second, const uint32_t* weights,         \
       size_t columns, size_t pairs, StretchWrite write),                                                            \
      (d, v, first, second, weights, columns, pairs, write))
QUILLORY_DECLARE_LEVEL_FORMS(QUILLORY_STRETCH_KERNELS)

}  // namespace Plix::simd

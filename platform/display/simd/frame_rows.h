#pragma once

#include <cstdint>

// The row steps of the frame scaler: words of 32 bits mixed byte by byte, a weight of 128ths on the second
// word, each result rounded. The vector forms give exactly the bytes of the plain one; the widest the CPU
// runs is taken.
namespace plat::frame_rows {

constexpr int kWeightBits = 7;
constexpr uint32_t kWeightOne = 1u << kWeightBits;

// Per output column (or row): the first of the two picture columns it mixes and the weight of the second,
// 0..128. A tap whose first is the last picture column weighs 0.
struct Tap {
    int32_t first;
    uint16_t weight;
};

// a and b mixed, b weighing w of 128, each byte on its own, rounded.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t v = kWeightOne - w;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t c = (((a >> shift) & 0xFF) * v + ((b >> shift) & 0xFF) * w + kWeightOne / 2) >> kWeightBits;
        out |= c << shift;
    }
    return out;
}

// Rows a and b mixed word by word, b weighing w of 128, count words.
void blendRows(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, int32_t count, bool wide);

// One picture row (length words) mixed along at the taps of columns from..to: out[0] for column from.
// weights holds each tap's two weights four times each (128 - weight, then weight), eight words a tap.
void mixAlong(const uint32_t* row, int32_t length, const Tap* taps, const uint16_t* weights, int32_t from, int32_t to,
              uint32_t* out, bool wide);

// Whether the CPU runs the wide (AVX2) forms.
bool wideRuns();

}  // namespace plat::frame_rows

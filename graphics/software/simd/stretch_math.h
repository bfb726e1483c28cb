#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "graphics/software/blend.h"
#include "graphics/software/simd/stretch_kernels.h"

// One pixel of each stretch kernel: the reference arithmetic, and the tail of the vector loops.
namespace Plix::simd::pixel {

// The four entries of destination column j of the horizontal pass (see StretchTaps).
inline void StretchColumn(uint32_t* e, const uint32_t* row, const int32_t* first, const int32_t* second,
                          const uint32_t* weights, size_t columns, size_t pairs, size_t j) {
    e[0] = e[1] = e[2] = e[3] = 0;
    for (size_t k = 0; k < pairs; ++k) {
        const size_t i = k * columns + j;
        const uint32_t p = row[first[i]];
        const uint32_t q = row[second[i]];
        const uint32_t wp = weights[i] & 0xFFFF;
        const uint32_t wq = weights[i] >> 16;
        e[0] += blend::Blue(p) * wp + blend::Blue(q) * wq;
        e[1] += blend::Green(p) * wp + blend::Green(q) * wq;
        e[2] += blend::Red(p) * wp + blend::Red(q) * wq;
        e[3] += blend::Alpha(p) * wp + blend::Alpha(q) * wq;
    }
}

// A destination pixel from its four entries: channel q and alpha a are the upper 16 bits, held to 255;
// alpha 0 leaves the pixel, else they are composited over it or written as they are.
inline void StretchPixel(uint32_t* dst, const uint32_t* acc, StretchWrite write) {
    const uint32_t a = std::min<uint32_t>(acc[3] >> 16, 255);
    if (a == 0) {
        return;
    }
    if (write == StretchWrite::Straight) {
        *dst = blend::Pack(a, std::min<uint32_t>(acc[2] >> 16, 255), std::min<uint32_t>(acc[1] >> 16, 255),
                           std::min<uint32_t>(acc[0] >> 16, 255));
        return;
    }
    const uint32_t d = *dst;
    const uint32_t da = blend::Alpha(d);
    const uint32_t keep = 256 - a;
    const auto mix = [&](uint32_t dc, uint32_t q) {
        return ((dc * keep) >> 8) + ((a * std::min<uint32_t>(q, 255)) >> 8);
    };
    *dst = blend::Pack(da + (255 - da) * a / 255, mix(blend::Red(d), acc[2] >> 16), mix(blend::Green(d), acc[1] >> 16),
                       mix(blend::Blue(d), acc[0] >> 16));
}

// The pixel from the vertical interpolation of two entry sets (32-bit or 16-bit entries).
template <typename Entry>
inline void StretchBlendPixel(uint32_t* dst, const Entry* upper, const Entry* lower, uint32_t w,
                              StretchWrite write) {
    uint32_t acc[4];
    for (size_t c = 0; c < 4; ++c) {
        acc[c] = uint32_t{upper[c]} * w + uint32_t{lower[c]} * (256 - w);
    }
    StretchPixel(dst, acc, write);
}

// The four 16-bit entries of an enlarging column: pixels l and r weighted w and 257 - w (see StretchPairs16).
inline void StretchPair16(uint16_t* e, uint32_t l, uint32_t r, uint32_t w) {
    const uint32_t wr = 257 - w;
    e[0] = static_cast<uint16_t>(blend::Blue(l) * w + blend::Blue(r) * wr);
    e[1] = static_cast<uint16_t>(blend::Green(l) * w + blend::Green(r) * wr);
    e[2] = static_cast<uint16_t>(blend::Red(l) * w + blend::Red(r) * wr);
    e[3] = static_cast<uint16_t>(blend::Alpha(l) * w + blend::Alpha(r) * wr);
}

// Window pixel p added to its four 16-bit entries with weight w, or with `fresh` put in them (see
// StretchRowAdd16).
inline void StretchRowAdd16(uint16_t* e, uint32_t p, uint32_t w, bool fresh) {
    const uint32_t keep = fresh ? 0 : 0xFFFF;
    e[0] = static_cast<uint16_t>((e[0] & keep) + blend::Blue(p) * w);
    e[1] = static_cast<uint16_t>((e[1] & keep) + blend::Green(p) * w);
    e[2] = static_cast<uint16_t>((e[2] & keep) + blend::Red(p) * w);
    e[3] = static_cast<uint16_t>((e[3] & keep) + blend::Alpha(p) * w);
}

// Destination pixel j from the taps of column j over 16-bit window entries (see StretchTapsEmit16).
inline void StretchTapsPixel16(uint32_t* dst, const uint16_t* v, const int32_t* first, const int32_t* second,
                               const uint32_t* weights, size_t columns, size_t pairs, size_t j, StretchWrite write) {
    uint32_t acc[4] = {0, 0, 0, 0};
    for (size_t k = 0; k < pairs; ++k) {
        const size_t i = k * columns + j;
        const uint16_t* p = v + static_cast<size_t>(first[i]) * 4;
        const uint16_t* q = v + static_cast<size_t>(second[i]) * 4;
        const uint32_t wp = weights[i] & 0xFFFF;
        const uint32_t wq = weights[i] >> 16;
        for (size_t c = 0; c < 4; ++c) {
            acc[c] += p[c] * wp + q[c] * wq;
        }
    }
    StretchPixel(dst, acc, write);
}

}  // namespace Plix::simd::pixel

#pragma once

#include <array>
#include <cstdint>

// The blend arithmetic every software renderer shares. Pixels are ARGB words: alpha in bits 24-31, red 16-23,
// green 8-15, blue 0-7. All arithmetic is 32-bit integer; divisions truncate.
//
// The formulas keep their one-unit quirks on purpose: weights run to 255 while the shifts divide by 256, so an
// opaque colour composited at full weight comes out one below itself (255 gives 254), and the "split" forms
// round the two blue terms separately. Every software renderer gives these exact values; do not "fix" one alone.
namespace Plix::blend {

// Entry i is min(i, 255) for i in 0..511: table[d + s] is the saturating sum of two channel values.
inline constexpr std::array<uint8_t, 512> kSaturatingAddTable = [] {
    std::array<uint8_t, 512> table{};
    for (int i = 0; i < 512; ++i) {
        table[static_cast<size_t>(i)] = static_cast<uint8_t>(i < 256 ? i : 255);
    }
    return table;
}();

// The saturating add of two channel values. The sum is clamped to the table first, so that a term above 255
// (an unclamped colour component) saturates instead of reading past the table.
inline uint32_t Add(uint32_t d, uint32_t s) {
    const uint32_t sum = d + s;
    return kSaturatingAddTable[sum > 511 ? 511 : sum];
}

// A colour component clamped to 0..255, for colours and tints whose components nothing else limits.
inline int ClampChannel(int value) { return value < 0 ? 0 : (value > 255 ? 255 : value); }

// A tint's components held to 0..255: every product of the blends then stays far inside 32 bits and every sum
// inside the saturating-add table.
struct ClampedTint {
    uint32_t r, g, b, a;
    template <typename Colour>
    explicit ClampedTint(const Colour& c)
        : r(static_cast<uint32_t>(ClampChannel(c.red))),
          g(static_cast<uint32_t>(ClampChannel(c.green))),
          b(static_cast<uint32_t>(ClampChannel(c.blue))),
          a(static_cast<uint32_t>(ClampChannel(c.alpha))) {}
};

inline uint32_t Alpha(uint32_t p) { return p >> 24; }
inline uint32_t Red(uint32_t p) { return (p >> 16) & 0xFF; }
inline uint32_t Green(uint32_t p) { return (p >> 8) & 0xFF; }
inline uint32_t Blue(uint32_t p) { return p & 0xFF; }
inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// The result alpha A and the colour's weight w of the composite with effective alpha m (1..255) over a
// destination alpha da: A = da + (255 - da) m / 255, w = 255 m / A. An opaque destination (A = 255, w = m) and
// a transparent one (A = m, w = 255) need no division.
struct Weight {
    uint32_t alpha;
    uint32_t w;
};
inline Weight CompositeWeight(uint32_t m, uint32_t da) {
    if (da == 255) {
        return {255, m};
    }
    if (da == 0) {
        return {m, 255};
    }
    const uint32_t a = da + (255 - da) * m / 255;
    return {a, 255 * m / a};
}

// The composite of colour c with effective alpha m (1..255) over destination d: each channel
// (c w + d (256 - w)) >> 8 from the full products, alpha A. Fills and lines use it.
inline uint32_t Composite(uint32_t c, uint32_t m, uint32_t d) {
    const Weight k = CompositeWeight(m, Alpha(d));
    const uint32_t iw = 256 - k.w;
    return Pack(k.alpha, (Red(c) * k.w + Red(d) * iw) >> 8, (Green(c) * k.w + Green(d) * iw) >> 8,
                (Blue(c) * k.w + Blue(d) * iw) >> 8);
}

// The colour channels (alpha bits zero) of s weighted by w (0..256) over d, the blits' form: red and green
// from the full products, blue as ((s w) >> 8) + ((d (256 - w)) >> 8).
inline uint32_t MixSplitBlue(uint32_t s, uint32_t w, uint32_t d) {
    const uint32_t iw = 256 - w;
    return Pack(0, (Red(s) * w + Red(d) * iw) >> 8, (Green(s) * w + Green(d) * iw) >> 8,
                ((Blue(s) * w) >> 8) + ((Blue(d) * iw) >> 8));
}

// The blits' composite of source pixel s with effective alpha m (1..255) over d: A and w as in Composite,
// channels as in MixSplitBlue.
inline uint32_t CompositeSplitBlue(uint32_t s, uint32_t m, uint32_t d) {
    const Weight k = CompositeWeight(m, Alpha(d));
    return k.alpha << 24 | MixSplitBlue(s, k.w, d);
}

}  // namespace Plix::blend

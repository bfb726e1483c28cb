#pragma once

#include <array>
#include <cstdint>

// The blend arithmetic every software renderer shares. Pixels are ARGB words: alpha in bits 24-31, red 16-23,
// green 8-15, blue 0-7. All arithmetic is 32-bit integer; divisions truncate.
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

// A colour component clamped to 0..255, for tints whose components nothing else limits.
inline int ClampChannel(int value) { return value < 0 ? 0 : (value > 255 ? 255 : value); }

inline uint32_t Alpha(uint32_t p) { return p >> 24; }
inline uint32_t Red(uint32_t p) { return (p >> 16) & 0xFF; }
inline uint32_t Green(uint32_t p) { return (p >> 8) & 0xFF; }
inline uint32_t Blue(uint32_t p) { return p & 0xFF; }
inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// The composite of colour c with effective alpha m (1..255) over destination d: A = da + (255 - da) m / 255,
// w = 255 m / A, each channel (c w + d (256 - w)) >> 8 from the full products, alpha A.
inline uint32_t Composite(uint32_t c, uint32_t m, uint32_t d) {
    const uint32_t da = Alpha(d);
    const uint32_t a = da + (255 - da) * m / 255;
    const uint32_t w = 255 * m / a;
    const uint32_t iw = 256 - w;
    return Pack(a, (Red(c) * w + Red(d) * iw) >> 8, (Green(c) * w + Green(d) * iw) >> 8,
                (Blue(c) * w + Blue(d) * iw) >> 8);
}

}  // namespace Plix::blend

#pragma once

#include <cstdint>

#include "graphics/software/blend.h"

// One pixel of each row kernel: the reference arithmetic, and the tail of the vector loops.
namespace Plix::simd::pixel {

// Each channel of d times keep, shifted down by 8, in place; the top byte 0.
inline uint32_t Scaled(uint32_t d, uint32_t keep) {
    return ((((d & 0xFF00FF) * keep) >> 8) & 0xFF00FF) + ((((d & 0xFF00) * keep) >> 8) & 0xFF00);
}

inline uint32_t WhiteOver(uint32_t d, uint32_t p) { return p + Scaled(d, 256 - (p >> 24)); }

inline uint32_t FillOver(uint32_t d, uint32_t c, uint32_t keep) { return c + Scaled(d, keep); }

inline uint32_t AddSaturate(uint32_t d, uint32_t p) {
    uint32_t out = 0;
    for (uint32_t shift = 0; shift < 24; shift += 8) {
        const uint32_t sum = ((d >> shift) & 0xFF) + ((p >> shift) & 0xFF);
        out |= (sum > 255 ? 255 : sum) << shift;
    }
    return out;
}

// d's alpha kept; each channel min(d + ((s a) >> 8), 255) with a the alpha of s.
inline uint32_t AddScaled(uint32_t d, uint32_t s) {
    const uint32_t a = s >> 24;
    uint32_t out = d & 0xFF000000u;
    for (uint32_t shift = 0; shift < 24; shift += 8) {
        const uint32_t sum = ((d >> shift) & 0xFF) + ((((s >> shift) & 0xFF) * a) >> 8);
        out |= (sum > 255 ? 255 : sum) << shift;
    }
    return out;
}

inline uint32_t MixOverOpaque(uint32_t d, uint32_t s) {
    const uint32_t w = s >> 24, iw = 256 - w;
    const uint32_t r = (((s >> 16) & 0xFF) * w + ((d >> 16) & 0xFF) * iw) >> 8;
    const uint32_t g = (((s >> 8) & 0xFF) * w + ((d >> 8) & 0xFF) * iw) >> 8;
    const uint32_t b = (((s & 0xFF) * w) >> 8) + (((d & 0xFF) * iw) >> 8);
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// The opaque-destination blit's rule for one source pixel: an opaque one replaces d whole, a transparent one
// leaves d as it is, any other is mixed over d as above.
inline uint32_t SourceOverOpaque(uint32_t d, uint32_t s) {
    const uint32_t a = s >> 24;
    return a == 255 ? s : a == 0 ? d : MixOverOpaque(d, s);
}

// The blits' composite of an untinted source pixel over any destination (its alpha kept in the result): a
// transparent source leaves d as it is.
inline uint32_t CompositeOver(uint32_t d, uint32_t s) {
    const uint32_t m = s >> 24;
    return m == 0 ? d : blend::CompositeSplitBlue(s, m, d);
}

// The composite of s tinted grey (every colour component k, alpha ta) over d: each channel keeps the order of
// its own products and shifts.
inline uint32_t GreyTintOver(uint32_t d, uint32_t s, uint32_t k, uint32_t ta) {
    const uint32_t m = (s >> 24) * ta / 255;
    if (m == 0) {
        return d;
    }
    const blend::Weight q = blend::CompositeWeight(m, d >> 24);
    const uint32_t w = q.w, iw = 256 - w;
    const uint32_t rs = (s >> 16) & 0xFF, gs = (s >> 8) & 0xFF, bs = s & 0xFF;
    const uint32_t rd = (d >> 16) & 0xFF, gd = (d >> 8) & 0xFF, bd = d & 0xFF;
    return blend::Pack(q.alpha, (((rs * k) >> 8) * w + rd * iw) >> 8, (((gs * w * k) >> 8) + gd * iw) >> 8,
                       ((((bs * k) >> 8) * w) >> 8) + ((bd * iw) >> 8));
}

// The composite of s tinted by the colour (tr, tg, tb) with alpha ta over d.
inline uint32_t ColourTintOver(uint32_t d, uint32_t s, uint32_t tr, uint32_t tg, uint32_t tb, uint32_t ta) {
    const uint32_t m = (s >> 24) * ta / 255;
    if (m == 0) {
        return d;
    }
    const blend::Weight q = blend::CompositeWeight(m, d >> 24);
    const uint32_t w = q.w, iw = 256 - w;
    const uint32_t rs = (s >> 16) & 0xFF, gs = (s >> 8) & 0xFF, bs = s & 0xFF;
    const uint32_t rd = (d >> 16) & 0xFF, gd = (d >> 8) & 0xFF, bd = d & 0xFF;
    return blend::Pack(q.alpha, (rs * w * tr + rd * iw * 256) >> 16, (((gs * w * tg) >> 8) + gd * iw) >> 8,
                       ((bs * w * tb) >> 16) + ((bd * iw) >> 8));
}

}  // namespace Plix::simd::pixel

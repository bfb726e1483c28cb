#pragma once

#include <cstdint>

// One pixel of each 32-bit surface kernel: the arithmetic of the surface renderers on a native-alpha word p
// (premultiplied, alpha in the top byte) over a surface pixel d, as the renderers' own loops do it. The
// scalar kernels and the tails of the vector loops use these.
namespace Plix::simd::surface_pixel {

// A colour on a 32-bit surface: the lock's three channel masks (red first), the colour factors
// k = alpha * component / 255, and the colour's alpha.
struct Tint {
    uint32_t mask[3];
    uint32_t k[3];
    uint32_t alpha;
};

// Each channel ((d w + p k) >> 8) within its mask, the weight w = 256 - a alpha / 255 with a the alpha of p.
inline uint32_t TintOver(uint32_t d, uint32_t p, const Tint& t) {
    const uint32_t w = 256 - (p >> 24) * t.alpha / 255;
    uint32_t out = 0;
    for (int ch = 0; ch < 3; ++ch) {
        out += ((((d & t.mask[ch]) * w + (p & t.mask[ch]) * t.k[ch]) >> 8)) & t.mask[ch];
    }
    return out;
}

// An opaque word under an opaque colour: each channel (p k) >> 8 within its mask.
inline uint32_t TintSolid(uint32_t p, const Tint& t) {
    uint32_t out = 0;
    for (int ch = 0; ch < 3; ++ch) {
        out += (((p & t.mask[ch]) * t.k[ch]) >> 8) & t.mask[ch];
    }
    return out;
}

// TintOver, except that a word whose weighted alpha comes to 0 leaves d as it is.
inline uint32_t TintOverVisible(uint32_t d, uint32_t p, const Tint& t) {
    return (p >> 24) * t.alpha / 255 == 0 ? d : TintOver(d, p, t);
}

// A grey colour (every factor k) on a surface of byte channels: red and blue weighted in one word, so that a
// carry out of blue's sum reaches red as it does in that word.
inline uint32_t GreyOver(uint32_t d, uint32_t p, uint32_t k, uint32_t alpha) {
    const uint32_t w = 256 - (p >> 24) * alpha / 255;
    return ((((d & 0xFF00FF) * w + (p & 0xFF00FF) * k) >> 8) & 0xFF00FF) |
           ((((d & 0xFF00) * w + (p & 0xFF00) * k) >> 8) & 0xFF00);
}

inline uint32_t GreySolid(uint32_t p, uint32_t k) {
    return (((k * (p & 0xFF00FF)) >> 8) & 0xFF00FF) | ((((p & 0xFF00) * k) >> 8) & 0xFF00);
}

// The untinted word over d: p plus each channel of d times (256 - a) >> 8 within its mask; a word of alpha 0
// leaves d as it is.
inline uint32_t WhiteOverVisible(uint32_t d, uint32_t p, const uint32_t mask[3]) {
    const uint32_t a = p >> 24;
    if (a == 0) {
        return d;
    }
    uint32_t out = p;
    for (int ch = 0; ch < 3; ++ch) {
        out += (((d & mask[ch]) * (256 - a)) >> 8) & mask[ch];
    }
    return out;
}

// Additive on a surface of byte channels (red at 16, green at 8, blue at 0): each channel
// min(d + (p k) >> 8, 255) with k 0..256 (256: p added as it is), the top byte 0. With skipZero a word of 0
// leaves d as it is.
inline uint32_t AddTinted(uint32_t d, uint32_t p, const uint32_t k[3], bool skipZero) {
    if (skipZero && p == 0) {
        return d;
    }
    uint32_t out = 0;
    for (int ch = 0; ch < 3; ++ch) {
        const uint32_t shift = 16 - 8 * static_cast<uint32_t>(ch);
        const uint32_t sum = ((d >> shift) & 0xFF) + ((((p >> shift) & 0xFF) * k[ch]) >> 8);
        out |= (sum > 255 ? 255 : sum) << shift;
    }
    return out;
}

// A straight ARGB pixel q (not premultiplied) over a surface of byte channels in the usual order: red and
// blue moved toward q by alpha in one word, green in another, the differences wrapping as they do in the word.
inline uint32_t DirectOver(uint32_t d, uint32_t q) {
    const uint32_t a = q >> 24;
    return (((((q & 0xFF00FF) - (d & 0xFF00FF)) * a >> 8) + (d & 0xFF00FF)) & 0xFF00FF) |
           (((((q & 0xFF00) - (d & 0xFF00)) * a >> 8) + (d & 0xFF00)) & 0xFF00);
}

// The spread forms on 565 and 555 surfaces (d a 16-bit pixel): the pixel spread into one word (spread mask
// s) so that one product weights its three channels, and folded back. Untinted: p's low half plus d weighted
// by 256 - a; grey solid: p's colour weighted by k; grey over: p weighted by k plus d by
// w = 256 - a alpha / 255. Every weight is taken in 32nds.
struct Spreading {
    enum Form { kWhite, kGreySolid, kGreyOver };
    uint32_t s;
    uint32_t k;
    uint32_t alpha;
    Form form;
};

inline uint32_t SpreadOf(uint32_t v, uint32_t s) { return (v | v << 16) & s; }
inline uint32_t FoldOf(uint32_t x) { return (x | x >> 16) & 0xFFFF; }

inline uint32_t SpreadOver(uint32_t d, uint32_t p, const Spreading& t) {
    const uint32_t a = p >> 24;
    switch (t.form) {
        case Spreading::kWhite: return FoldOf((((256 - a) >> 3) * SpreadOf(d, t.s) >> 5) & t.s) + (p & 0xFFFF);
        case Spreading::kGreySolid: return FoldOf((((t.k >> 3) * SpreadOf(p & 0xFFFF, t.s)) >> 5) & t.s);
        case Spreading::kGreyOver: break;
    }
    const uint32_t w = 256 - a * t.alpha / 255;
    return FoldOf(((SpreadOf(p & 0xFFFF, t.s) * (t.k >> 3) + SpreadOf(d, t.s) * (w >> 3)) >> 5) & t.s);
}

// Additive on a surface of any layout whose channels fit below bit 16: channel c of a word is
// (word & mask) >> shift, and each becomes min(d_c + p_c, limit) untinted, min(d_c + (p_c k) >> 8, limit)
// tinted, the bits outside the masks 0. With skipZero a word of 0 leaves d as it is. The vector forms take
// masks of limit << shift below 2^16 and limits up to 255 (Fits).
struct Additive {
    uint32_t mask[3];
    uint32_t shift[3];
    uint32_t limit[3];
    uint32_t k[3];
    bool white;
    bool skipZero;
};

inline bool Fits(const Additive& a) {
    for (int ch = 0; ch < 3; ++ch) {
        if (a.mask[ch] == 0 || a.mask[ch] >= 0x10000 || a.limit[ch] > 255 || a.shift[ch] > 15 ||
            a.mask[ch] != a.limit[ch] << a.shift[ch]) {
            return false;
        }
    }
    return true;
}

inline uint32_t AddMasked(uint32_t d, uint32_t p, const Additive& a) {
    if (a.skipZero && p == 0) {
        return d;
    }
    uint32_t out = 0;
    for (int ch = 0; ch < 3; ++ch) {
        const uint32_t dc = (d & a.mask[ch]) >> a.shift[ch], pc = (p & a.mask[ch]) >> a.shift[ch];
        const uint32_t index = a.white ? dc + pc : dc + ((pc * a.k[ch]) >> 8);
        out |= (index < a.limit[ch] ? index : a.limit[ch]) << a.shift[ch];
    }
    return out;
}

}  // namespace Plix::simd::surface_pixel

#pragma once

// Internal: the per-pixel work of each filler, chosen at compile time by the table-index flags
// (T textured, A alpha, G vertex colours, M global colour, F bilinear) and by how the texels are held
// (kTexelsPremultiplied). Every decision below is a constant of the instantiation, so the pixel loops test no
// flags.

#include <cstdint>

#include "rasterizer/clipper.h"
#include "rasterizer/filler_types.h"
#include "rasterizer/pixel_formats.h"
#include "rasterizer/triangle_fillers.h"

namespace raster_detail {

// Beside the index bits: the texels are premultiplied (FillerTexture::premultiplied). Each textured filler
// takes the form with this bit for such a texture, a triangle at a time.
inline constexpr unsigned kTexelsPremultiplied = 32;

// What the frame hands every pixel besides the interpolated channels.
struct ShadeContext {
    const uint32_t* texels;
    uint32_t width;
    uint32_t texelCount;
    uint32_t ga, gr, gg, gb;  // global colour (members with M and without G)
};

// Nearest texel: a flat index bounded by the texel count; an index at or past it reads 0. u equal to the
// width therefore reads the first texel of the next row, and a negative coordinate reads 0.
inline uint32_t TexelAt(const ShadeContext& cx, uint32_t u, uint32_t v) {
    const uint32_t index = (v >> 16) * cx.width + (u >> 16);
    return index < cx.texelCount ? cx.texels[index] : 0;
}

struct Filtered {
    uint32_t colour;    // packed RGB, premultiplied by the taps' alpha
    uint32_t coverage;  // 0..255
};

// The colour of a premultiplied texel divided back by its alpha + 1, as the straight texel it stands for;
// an opaque texel's colour is its own.
inline uint32_t Unpremultiplied(uint32_t t) {
    const uint32_t h = (t >> 24) + 1;
    if (h == 256) return t & 0xFFFFFF;
    const auto channel = [&](int shift) { return DivideByCoverage(((t >> shift) & 0xFF) << 8, h) & 0xFF; };
    return (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

// The taps of the 2x2 bilinear sample centred half a texel up and left of (u, v). Neighbours are taken in
// the flat texel array (the right neighbour of a row's last texel is the next row's first), and every tap
// is bounded by the texel count.
struct BilinearTaps {
    uint32_t su, sv;
    int32_t x0, y0;
    uint32_t ti, tj, tk, tl;

    BilinearTaps(const ShadeContext& cx, uint32_t u, uint32_t v)
        : su(u - 0x8000u), sv(v - 0x8000u), x0(TriFixedFloor(static_cast<int32_t>(su))),
          y0(TriFixedFloor(static_cast<int32_t>(sv))) {
        const uint32_t base = cx.width * static_cast<uint32_t>(y0 >> 16) + static_cast<uint32_t>(x0 >> 16);
        auto tap = [&](uint32_t index) { return index < cx.texelCount ? cx.texels[index] : 0u; };
        ti = tap(base);
        tj = tap(base + 1);
        tk = tap(base + cx.width);
        tl = tap(base + cx.width + 1);
    }

    // The four bilinear weights sum to at most 0x10000, so the sample's coverage never exceeds its largest
    // tap alpha: with no tap alpha above 8 the sample is one the alpha members never draw.
    bool AtMost8() const { return ((ti | tj | tk | tl) >> 24) <= 8; }
};

// The bilinear sample: the fractions are forced odd so that no weight is ever exactly 0 or 1. Each tap's
// weight is its alpha times its share; the colours of premultiplied taps carry their alpha already and are
// weighed as an opaque tap's would be (so opaque taps give the same sample either way).
template <bool kPremultiplied>
inline Filtered BilinearTexel(const BilinearTaps& s) {
    const uint32_t ti = s.ti, tj = s.tj, tk = s.tk, tl = s.tl;
    const uint32_t fx = ((s.su - static_cast<uint32_t>(s.x0)) & 0xFFFE) | 1;
    const uint32_t fy = ((s.sv - static_cast<uint32_t>(s.y0)) & 0xFFFE) | 1;
    const uint32_t si = ((0x10000 - fx) * (0x10000 - fy)) >> 16;
    const uint32_t sj = (fx * (0x10000 - fy)) >> 16;
    const uint32_t sk = (fy * (0x10000 - fx)) >> 16;
    const uint32_t sl = (fx * fy) >> 16;
    const uint32_t wi = ((ti >> 24) * si) >> 16;
    const uint32_t wj = ((tj >> 24) * sj) >> 16;
    const uint32_t wk = ((tk >> 24) * sk) >> 16;
    const uint32_t wl = ((tl >> 24) * sl) >> 16;
    const uint32_t ci = kPremultiplied ? (255 * si) >> 16 : wi;
    const uint32_t cj = kPremultiplied ? (255 * sj) >> 16 : wj;
    const uint32_t ck = kPremultiplied ? (255 * sk) >> 16 : wk;
    const uint32_t cl = kPremultiplied ? (255 * sl) >> 16 : wl;
    auto channel = [&](int shift) {
        const uint32_t sum = ((ti >> shift) & 0xFF) * ci + ((tj >> shift) & 0xFF) * cj +
                             ((tk >> shift) & 0xFF) * ck + ((tl >> shift) & 0xFF) * cl;
        return (sum / 256) & 0xFF;
    };
    return {(channel(16) << 16) | (channel(8) << 8) | channel(0), (wi + wj + wk + wl) & 0xFF};
}

// Per channel (c * m) / 256, low 8 bits.
inline uint32_t Modulate(uint32_t c, uint32_t mr, uint32_t mg, uint32_t mb) {
    const uint32_t r = ((((c >> 16) & 0xFF) * mr) >> 8) & 0xFF;
    const uint32_t g = ((((c >> 8) & 0xFF) * mg) >> 8) & 0xFF;
    const uint32_t b = (((c & 0xFF) * mb) >> 8) & 0xFF;
    return (r << 16) | (g << 8) | b;
}

// The colour weighted by an alpha: per channel (c * s) / 256, low 8 bits.
inline uint32_t Weigh(uint32_t c, uint32_t s) { return Modulate(c, s, s, s); }

template <unsigned kFlags>
struct Shader {
    static constexpr bool kT = kFlags & kFillerTextured;
    static constexpr bool kA = kT && (kFlags & kFillerAlpha);
    static constexpr bool kG = kFlags & kFillerVertexColours;
    static constexpr bool kM = kFlags & kFillerModulate;
    static constexpr bool kF = kT && (kFlags & kFillerBilinear);
    static constexpr bool kP = kT && (kFlags & kTexelsPremultiplied);
    static constexpr bool kDraws = kT || kG;
    // Members with G and M fold the global colour into their own copies of the vertices once.
    static constexpr bool kPremodulate = kG && kM;
    static constexpr bool kFactor = kG || kM;

    // Interpolated channels, in this order: a, r, g, b (members with G), then u, v (textured members).
    static constexpr int kColourBase = 0;
    static constexpr int kTextureBase = kG ? 4 : 0;
    static constexpr int kChannels = (kG ? 4 : 0) + (kT ? 2 : 0);

    template <class Format>
    static void Pixel(unsigned char* p, const uint32_t* ch, const ShadeContext& cx) {
        if constexpr (!kT) {
            VertexColour<Format>(p, ch);
        } else {
            uint32_t ma = 0, mr = 0, mg = 0, mb = 0;
            if constexpr (kG) {
                ma = ch[0] >> 16;
                mr = ch[1] >> 16;
                mg = ch[2] >> 16;
                mb = ch[3] >> 16;
            } else if constexpr (kM) {
                ma = cx.ga;
                mr = cx.gr;
                mg = cx.gg;
                mb = cx.gb;
            }
            const uint32_t u = ch[kTextureBase];
            const uint32_t v = ch[kTextureBase + 1];
            if constexpr (!kF) {
                const uint32_t t = TexelAt(cx, u, v);
                if constexpr (!kA && !kFactor) {
                    Format::Opaque(p, t & 0xFFFFFF);
                } else if constexpr (!kA) {
                    const uint32_t c = Modulate(t, mr, mg, mb);
                    const uint32_t sa = (ma * 255) >> 8;
                    if (sa >= 240) Format::Opaque(p, c);
                    else Format::Blend(p, sa, Weigh(c, sa));
                } else if constexpr (!kP) {
                    const uint32_t ta = t >> 24;
                    if (ta <= 8) return;
                    uint32_t sa = ta;
                    uint32_t c = t & 0xFFFFFF;
                    if constexpr (kFactor) {
                        sa = (ma * ta) >> 8;
                        c = Modulate(t, mr, mg, mb);
                    }
                    if (sa >= 240) Format::Opaque(p, c);
                    else Format::Blend(p, sa, Weigh(c, sa));
                } else {
                    // The texel's colour is weighed by its alpha already: only the global colour's alpha
                    // weighs it further (as it weighs an opaque texel's colour).
                    const uint32_t ta = t >> 24;
                    if (ta <= 8) return;
                    const uint32_t sa = kFactor ? (ma * ta) >> 8 : ta;
                    if (sa >= 240) {
                        const uint32_t c = Unpremultiplied(t);
                        Format::Opaque(p, kFactor ? Modulate(c, mr, mg, mb) : c);
                    } else if constexpr (kFactor) {
                        Format::Blend(p, sa, Weigh(Modulate(t, mr, mg, mb), (ma * 255) >> 8));
                    } else {
                        Format::Blend(p, sa, t & 0xFFFFFF);
                    }
                }
            } else {
                const BilinearTaps taps(cx, u, v);
                if constexpr (kA) {
                    if (taps.AtMost8()) return;  // coverage 8 or less: never drawn
                }
                const Filtered s = BilinearTexel<kP>(taps);
                if constexpr (!kA && !kFactor) {
                    Format::Opaque(p, s.colour);
                } else if constexpr (!kA) {
                    const uint32_t x = Weigh(Modulate(s.colour, mr, mg, mb), ma);
                    if (ma * 255 > 0xEFFF) Format::Opaque(p, x);
                    else Format::Blend(p, (ma * 255) >> 8, x);
                } else if constexpr (!kFactor) {
                    if (s.coverage <= 8) return;
                    if (s.coverage > 239) Format::Opaque(p, s.colour);
                    else Format::Blend(p, s.coverage, s.colour);
                } else {
                    if (s.coverage <= 8) return;
                    const uint32_t x = Weigh(Modulate(s.colour, mr, mg, mb), ma);
                    const uint32_t km = s.coverage * ma;
                    if (km > 0xEFFF) Format::Opaque(p, x);
                    else Format::Blend(p, km >> 8, x);
                }
            }
        }
    }

    // Untextured members: the interpolated alpha (unsigned 16.16) decides: above 240.0 opaque, above 8.0
    // blended with its integer part, else unchanged.
    template <class Format>
    static void VertexColour(unsigned char* p, const uint32_t* ch) {
        const uint32_t a = ch[0], r = ch[1], g = ch[2], b = ch[3];
        const uint32_t rgb = (((r >> 16) & 0xFF) << 16) | (((g >> 16) & 0xFF) << 8) | ((b >> 16) & 0xFF);
        if (a > 0xF00000) {
            Format::Opaque(p, rgb);
        } else if (a > 0x80000) {
            const uint32_t sa = a >> 16;
            if constexpr (Format::kBlendOver) {
                // Red keeps all 16 fraction bits, green 8, blue none.
                Format::BlendTerms(p, sa, ((r * sa) >> 24) * 256, (((g >> 8) * sa) >> 16) * 256,
                                   (((b >> 16) * sa) / 256) * 256);
            } else {
                Format::Blend(p, sa, Weigh(rgb, sa));
            }
        }
    }
};

}  // namespace raster_detail

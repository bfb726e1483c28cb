/*
 * Computes the pixel values a triangle fill is expected to produce. DrawReference walks the
 * triangle's bounding pixel range and asks TestPixel whether each pixel centre is covered, using
 * exact 128-bit edge values and a top-left rule for centres exactly on an edge. For each covered
 * pixel, Interpolate gives 8.16 channels at the centre and ShadePixel shades it. ShadePixel splits
 * the index into a format (bits 5-6) and five flag bits; the textured 32-bit and 5-6-5 members
 * share one Outcome decision, which per-format writers store, and the 5-5-5 members take their own
 * path in Shade555. Centres within 2^-8 px of an edge are marked uncertain, and their shaded value
 * goes only to ifCovered.
 */
#include "tests/rasterizer/reference_rasterizer.h"

#include <algorithm>
#include <cmath>

namespace rasterref {

namespace {

using i128 = __int128;

// Distance from an edge line, in 16.16 units, below which a pixel centre counts as uncertain: 2^-8 px.
constexpr long double kEdgeBand = 256.0L;

// Rounds a 16.16 value up to a whole pixel: 0x18000 gives 2, and 0x20000 stays 2.
int64_t Ceil16(int64_t v) { return (v + 0xFFFF) >> 16; }

// (b - a) x (p - a) with the y axis pointing down; exact.
i128 EdgeValue(const Vertex& a, const Vertex& b, int64_t px, int64_t py) {
    // Coordinate differences need up to 33 bits, so their products overflow int64; widening one
    // factor to 128 bits keeps the value exact.
    return static_cast<i128>(static_cast<int64_t>(b.x) - a.x) * (py - a.y) -
           static_cast<i128>(static_cast<int64_t>(b.y) - a.y) * (px - a.x);
}

uint32_t Byte(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }
Rgb RgbOf(uint32_t pixel) { return {Byte(pixel, 16), Byte(pixel, 8), Byte(pixel, 0)}; }
// Each channel is masked to 8 bits, so an overflowing channel wraps instead of spilling into its
// neighbour.
uint32_t Pack(const Rgb& c) { return ((c.r & 0xFF) << 16) | ((c.g & 0xFF) << 8) | (c.b & 0xFF); }

// Divides by 256, not 255, so a factor of 255 still darkens: 255 * 255 / 256 = 254.
Rgb Modulate(const Rgb& c, const Rgb& m) {
    return {(c.r * m.r / 256) & 0xFF, (c.g * m.g / 256) & 0xFF, (c.b * m.b / 256) & 0xFF};
}

// c taken with alpha s, per channel, as a plain 8-bit colour: (c * s) / 256.
Rgb Scaled(const Rgb& c, uint32_t s) {
    return {(c.r * s / 256) & 0xFF, (c.g * s / 256) & 0xFF, (c.b * s / 256) & 0xFF};
}

// What the textured and vertex-colour members of the 32-bit ARGB group decide for one pixel; the other
// formats reuse the decision and only write it differently.
struct Outcome {
    // sa is read only for kBlend, and opaque only for kOpaque.
    enum Kind { kUnchanged, kOpaque, kBlend } kind = kUnchanged;
    Rgb opaque;       // colour of an opaque write
    uint32_t sa = 0;  // alpha of a blend
    Rgb terms;        // source terms handed to the alpha-compositing blend (multiples of 256)
};

Outcome Unchanged() { return {}; }
Outcome Opaque(const Rgb& c) {
    Outcome o;
    o.kind = Outcome::kOpaque;
    o.opaque = c;
    return o;
}
Outcome Blend(uint32_t sa, const Rgb& source) {
    Outcome o;
    o.kind = Outcome::kBlend;
    o.sa = sa;
    // Stored times 256 so that BlendOver can divide the sum by its 1..256 alpha and land back on
    // an 8-bit colour.
    o.terms = {source.r * 256, source.g * 256, source.b * 256};
    return o;
}

Outcome TexturedOutcome(unsigned flags, const Channels& ch, const Texture& tex, const Global& global) {
    const bool alpha = flags & kAlpha, vertex = flags & kVertexColour, modulate = flags & kModulate;
    const bool factor = vertex || modulate;
    Rgb m;
    uint32_t ma = 0;
    // The integer part of the interpolated vertex channels is the factor; vertex colour takes
    // precedence when the modulate flag is also set.
    if (vertex) {
        m = {ch.r >> 16, ch.g >> 16, ch.b >> 16};
        ma = ch.a >> 16;
    } else if (modulate) {
        m = {static_cast<uint32_t>(global.r), static_cast<uint32_t>(global.g), static_cast<uint32_t>(global.b)};
        ma = static_cast<uint32_t>(global.a);
    }

    if (!(flags & kBilinear)) {
        const uint32_t t = TexelAt(tex, ch.u, ch.v);
        const Rgb tc = RgbOf(t);
        const uint32_t ta = t >> 24;
        if (!alpha && !factor) return Opaque(tc);
        if (!alpha) {
            const Rgb c = Modulate(tc, m);
            // The constant opacity is ma * 255 >> 8, so 255 gives 254 and 0 gives 0; a zero alpha
            // still blends, which darkens the destination (255 * 255 >> 8 = 254 in XRGB).
            const uint32_t sa = (ma * 255) >> 8;
            return sa >= 240 ? Opaque(c) : Blend(sa, Scaled(c, sa));
        }
        // The cut-off uses the texel's own alpha, before any factor scales it.
        if (ta <= 8) return Unchanged();
        if (!factor) return ta >= 240 ? Opaque(tc) : Blend(ta, Scaled(tc, ta));
        // Texel alpha and factor alpha combine as a product over 256, e.g. 200 * 128 >> 8 = 100.
        const uint32_t sa = (ma * ta) >> 8;
        const Rgb c = Modulate(tc, m);
        return sa >= 240 ? Opaque(c) : Blend(sa, Scaled(c, sa));
    }

    // The filtered colour is already weighted by tap alpha, so it is premultiplied, and coverage
    // plays the role of alpha.
    const Filtered f = BilinearTexel(tex, ch.u, ch.v);
    const Rgb& p = f.colour;
    const uint32_t k = f.coverage;
    if (!alpha && !factor) return Opaque(p);
    if (!alpha) {
        const Rgb c = Scaled(Modulate(p, m), ma);
        // ma * 255 > 0xEFFF holds from ma = 241 (61455) but not at 240 (61200).
        return ma * 255 > 0xEFFF ? Opaque(c) : Blend((ma * 255) >> 8, c);
    }
    if (k <= 8) return Unchanged();
    // p is not scaled again because the filter has already premultiplied it by coverage.
    if (!factor) return k > 239 ? Opaque(p) : Blend(k, p);
    const Rgb c = Scaled(Modulate(p, m), ma);
    // Both the colour and the threshold take ma on top of coverage; k = 254 with ma = 255 gives
    // 64770, which is opaque.
    return k * ma > 0xEFFF ? Opaque(c) : Blend((k * ma) / 256, c);
}

// Composite over a destination that has its own alpha; the stored colour is not premultiplied.
uint32_t BlendOver(uint32_t dst, uint32_t sa, const Rgb& terms) {
    // h is the combined alpha plus one, in 0..256, and the stored alpha is h - 1. Over a
    // transparent pixel with sa = 128, h = 256 - (256 * 128 >> 8) = 128, and white terms 127 * 256
    // divide back to 254; over an opaque destination h is 256.
    const uint32_t dA = dst >> 24;
    const uint32_t inv = 256 - sa;
    const uint32_t h = 256 - (((256 - dA) * inv) >> 8);
    if (h == 0) return dst;  // nothing to divide by: a transparent source over a transparent pixel
    const Rgb d = RgbOf(dst);
    const uint32_t r = ((terms.r + (d.r * dA / 256) * inv) / h) & 0xFF;
    const uint32_t g = ((terms.g + (d.g * dA / 256) * inv) / h) & 0xFF;
    const uint32_t b = ((terms.b + (d.b * dA / 256) * inv) / h) & 0xFF;
    return ((h - 1) << 24) | (r << 16) | (g << 8) | b;
}

uint32_t WriteARGB(const Outcome& o, uint32_t dst) {
    switch (o.kind) {
        case Outcome::kUnchanged:
            return dst;
        case Outcome::kOpaque:
            // Opaque writes always store alpha 0xFF.
            return 0xFF000000u | Pack(o.opaque);
        case Outcome::kBlend:
            return BlendOver(dst, o.sa, o.terms);
    }
    return dst;
}

// Weighted sum without destination alpha: d * (255 - sa) / 256 per channel plus the source colour.
uint32_t WriteXRGB(const Outcome& o, uint32_t dst) {
    switch (o.kind) {
        case Outcome::kUnchanged:
            return dst;
        case Outcome::kOpaque:
            return 0xFF000000u | Pack(o.opaque);
        case Outcome::kBlend: {
            // The weight is 255 - sa, not 256 - sa, so even sa 0 scales a 255 channel to 254; the
            // top byte is forced to 0xFF on every blended store.
            const uint32_t w = 255 - o.sa;
            const Rgb d = RgbOf(dst);
            const Rgb s{o.terms.r >> 8, o.terms.g >> 8, o.terms.b >> 8};
            return 0xFF000000u | (((d.r * w >> 8) + s.r) << 16) | (((d.g * w >> 8) + s.g) << 8) |
                   ((d.b * w >> 8) + s.b);
        }
    }
    return dst;
}

// Fields scaled by a 5-bit weight, then the packed source added.
uint32_t Write565(const Outcome& o, uint32_t dst) {
    switch (o.kind) {
        case Outcome::kUnchanged:
            return dst;
        case Outcome::kOpaque:
            return Pack565(Pack(o.opaque));
        case Outcome::kBlend: {
            // The weight keeps five bits, e.g. sa 128 gives 127 >> 3 = 15. Black over white then
            // gives red 31 * 15 >> 5 = 14 and green 63 * 15 >> 5 = 29, so the result is 0x73AE.
            const uint32_t w = (255 - o.sa) >> 3;
            const uint32_t dr = (dst >> 11) & 31, dg = (dst >> 5) & 63, db = dst & 31;
            const uint32_t s = Pack565(Pack({o.terms.r >> 8, o.terms.g >> 8, o.terms.b >> 8}));
            const uint32_t sr = (s >> 11) & 31, sg = (s >> 5) & 63, sb = s & 31;
            return ((((dr * w) >> 5) + sr) << 11) | ((((dg * w) >> 5) + sg) << 5) | (((db * w) >> 5) + sb);
        }
    }
    return dst;
}

// The untextured vertex-colour members, per format. A, R, G, B are the full 8.16 values.
uint32_t ShadeVertexColour(Format format, const Channels& ch, uint32_t dst) {
    const uint32_t A = ch.a;
    const uint32_t r = (ch.r >> 16) & 0xFF, g = (ch.g >> 16) & 0xFF, b = (ch.b >> 16) & 0xFF;
    // A pixel at or below 8.0 stays unchanged, and only values above 240.0 are opaque. sa is the
    // integer part, so exactly 240.0 blends with weight 240.
    if (A <= 0x80000) return dst;
    const bool opaque = A > 0xF00000;
    const uint32_t sa = A >> 16;
    switch (format) {
        case Format::kARGB8888: {
            if (opaque) return 0xFF000000u | (r << 16) | (g << 8) | b;
            // Red keeps its whole fraction, green eight bits of it, blue none.
            const Rgb terms{((ch.r * sa) >> 24) * 256, (((ch.g >> 8) * sa) >> 16) * 256, ((b * sa) / 256) * 256};
            return BlendOver(dst, sa, terms);
        }
        case Format::kXRGB888: {
            Outcome o = opaque ? Opaque({r, g, b}) : Blend(sa, {(r * sa) >> 8, (g * sa) >> 8, (b * sa) >> 8});
            return WriteXRGB(o, dst);
        }
        case Format::kRGB565: {
            Outcome o = opaque ? Opaque({r, g, b}) : Blend(sa, {(r * sa) >> 8, (g * sa) >> 8, (b * sa) >> 8});
            return Write565(o, dst);
        }
        case Format::kRGB555:
            // ShadePixel sends 5-5-5 indices to Shade555 before calling this, so this case only
            // returns dst.
            break;  // written on its own below
    }
    return dst;
}

// The 5-5-5 members, written from their own description rather than through the ARGB decision: tinted colour
// P, its premultiplied form P'' for filtered members, one opacity alpha, and a 5-bit blend.
uint32_t Shade555(unsigned flags, const Channels& ch, const Texture& tex, const Global& global, uint32_t dst) {
    // The destination is read as three 5-bit fields and bit 15 is not read; the source fields
    // arrive already reduced to 5 bits.
    auto blend = [dst](uint32_t alpha, uint32_t sr, uint32_t sg, uint32_t sb) {
        const uint32_t w = (255 - alpha) >> 3;
        const uint32_t dr = (dst >> 10) & 31, dg = (dst >> 5) & 31, db = dst & 31;
        return ((((dr * w) >> 5) + sr) << 10) | ((((dg * w) >> 5) + sg) << 5) | (((db * w) >> 5) + sb);
    };

    if (!(flags & kTextured)) {
        if (!(flags & kVertexColour)) return dst;
        // The top five bits of each integer channel: 0x123456 gives (2,6,10), which packs to
        // 0x08CA.
        if (ch.a > 0xF00000) return ((ch.r >> 9) & 0x7C00) | ((ch.g >> 14) & 0x3E0) | ((ch.b >> 19) & 0x1F);
        if (ch.a > 0x80000) {
            const uint32_t alpha = ch.a >> 16;
            // The channel is scaled by alpha and cut to 5 bits in one shift: white at 240 gives
            // 255 * 240 >> 11 = 29 per field, so 0x77BD over black.
            return blend(alpha, ((ch.r >> 16) * alpha) >> 11, ((ch.g >> 16) * alpha) >> 11,
                         ((ch.b >> 16) * alpha) >> 11);
        }
        return dst;
    }

    const bool filtered = flags & kBilinear;
    const bool hasFactor = flags & (kVertexColour | kModulate);
    uint32_t ka = 0, kr = 0, kg = 0, kb = 0;
    if (flags & kVertexColour) {
        ka = ch.a >> 16, kr = ch.r >> 16, kg = ch.g >> 16, kb = ch.b >> 16;
    } else if (flags & kModulate) {
        ka = global.a, kr = global.r, kg = global.g, kb = global.b;
    }

    uint32_t src, srcAlpha;
    if (filtered) {
        const Filtered f = BilinearTexel(tex, ch.u, ch.v);
        src = Pack(f.colour);
        // At most 255 survives the mask; a centred tap of alpha 255 gives 254.
        srcAlpha = f.coverage & 0xFF;
    } else {
        src = TexelAt(tex, ch.u, ch.v);
        srcAlpha = src >> 24;
    }
    uint32_t pr = Byte(src, 16), pg = Byte(src, 8), pb = Byte(src, 0);
    if (hasFactor) {
        pr = (pr * kr) >> 8, pg = (pg * kg) >> 8, pb = (pb * kb) >> 8;
        // Filtered members also take the factor's alpha into the colour, because their alpha is
        // coverage, which the filter has already folded in.
        if (filtered) pr = (pr * ka) >> 8, pg = (pg * ka) >> 8, pb = (pb * ka) >> 8;  // P''
    }
    const uint32_t P = ((pr & 0xFF) << 16) | ((pg & 0xFF) << 8) | (pb & 0xFF);
    auto blendP = [&](uint32_t alpha) {
        // The filtered colour is already premultiplied, so it is only cut to 5 bits; a
        // point-sampled colour is scaled by alpha here.
        if (filtered) return blend(alpha, (pr & 0xFF) >> 3, (pg & 0xFF) >> 3, (pb & 0xFF) >> 3);
        return blend(alpha, (pr * alpha) >> 11, (pg * alpha) >> 11, (pb * alpha) >> 11);
    };

    if (!(flags & kAlpha)) {
        if (!hasFactor) return Pack555(P);       // opaque
        const uint32_t alpha = (ka * 255) >> 8;  // constant opacity
        return alpha >= 240 ? Pack555(P) : blendP(alpha);
    }
    // As in the other formats, the texel or coverage alpha alone decides "unchanged", before the
    // factor applies.
    if (srcAlpha <= 8) return dst;
    const uint32_t alpha = hasFactor ? (ka * srcAlpha) >> 8 : srcAlpha;
    return alpha >= 240 ? Pack555(P) : blendP(alpha);
}

}  // namespace

// For example, (68 >> 5) & 3 = 2; the low five bits are left for the flags.
Format FormatOfIndex(int index) { return static_cast<Format>((index >> 5) & 3); }

int FormatCode(Format format) {
    switch (format) {
        case Format::kARGB8888:
            return 0x8888;
        case Format::kXRGB888:
            return 0x888;
        case Format::kRGB565:
            return 0x565;
        case Format::kRGB555:
            return 0x555;
    }
    // Reached only for a value outside the four enumerators.
    return 0x8888;
}

int BytesPerPixel(Format format) { return format == Format::kARGB8888 || format == Format::kXRGB888 ? 4 : 2; }

// Clears the fraction in two's complement, so it floors negatives too: -0x8000 becomes -0x10000.
int32_t FixedFloor(int32_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value) & 0xFFFF0000u); }

// Pixel (px, py) is sampled at the integer point px.0, py.0 in 16.16. The sign of the area fixes
// the winding, and a zero area leaves the pixel uncovered while the near-edge bits are still
// computed.
PixelTest TestPixel(const Vertex tri[3], int px, int py) {
    const int64_t cx = static_cast<int64_t>(px) * 65536, cy = static_cast<int64_t>(py) * 65536;
    const i128 area = EdgeValue(tri[0], tri[1], tri[2].x, tri[2].y);
    PixelTest result;
    bool inside = area != 0;
    for (int i = 0; i < 3; ++i) {
        const Vertex& a = tri[i];
        const Vertex& b = tri[(i + 1) % 3];
        const int64_t dx = static_cast<int64_t>(b.x) - a.x, dy = static_cast<int64_t>(b.y) - a.y;
        i128 e = EdgeValue(a, b, cx, cy);
        // A zero-length edge has no direction to measure from, so it never marks the pixel as
        // near.
        if (dx != 0 || dy != 0) {
            const long double distance = std::fabs(static_cast<long double>(e)) /
                                         std::hypot(static_cast<long double>(dx), static_cast<long double>(dy));
            // The distance is |e| over the edge length, in 16.16 units, so the band is 1/256 px.
            if (distance < kEdgeBand) result.nearEdges |= static_cast<uint8_t>(1u << i);
        }
        if (area == 0) continue;
        // Orient every edge so that the interior is positive; the inward normal is then s * (-dy, dx).
        const int s = area > 0 ? 1 : -1;
        e *= s;
        if (e > 0) continue;
        if (e < 0) {
            inside = false;
            continue;
        }
        const int64_t nx = -s * dy, ny = s * dx;
        // A centre exactly on an edge counts only for a left edge (inward normal toward +x) or a
        // top edge (horizontal, with the interior below since y points down).
        const bool leftEdge = nx > 0;
        const bool topEdge = nx == 0 && ny > 0;
        if (!leftEdge && !topEdge) inside = false;
    }
    result.covered = inside;
    return result;
}

Cover CoverageAt(const Vertex tri[3], int px, int py) {
    const PixelTest t = TestPixel(tri, px, py);
    if (t.nearEdges) return Cover::kUncertain;
    return t.covered ? Cover::kIn : Cover::kOut;
}

// The loop covers integer centres from ceil(min) up to but excluding ceil(max): x from 0x8000 to
// 0x28000 yields pixels 1 and 2.
Extent PixelExtent(const Vertex tri[3]) {
    const int64_t minX = std::min({tri[0].x, tri[1].x, tri[2].x}), maxX = std::max({tri[0].x, tri[1].x, tri[2].x});
    const int64_t minY = std::min({tri[0].y, tri[1].y, tri[2].y}), maxY = std::max({tri[0].y, tri[1].y, tri[2].y});
    return {static_cast<int>(Ceil16(minX)), static_cast<int>(Ceil16(minY)), static_cast<int>(Ceil16(maxX)),
            static_cast<int>(Ceil16(maxY))};
}

// Barycentric weights in long double, relative to vertex 0; a zero area leaves both weights 0, so
// every channel takes vertex 0's value.
ChannelsF InterpolateF(const Vertex tri[3], int px, int py) {
    using ld = long double;
    const ld x0 = tri[0].x, y0 = tri[0].y;
    const ld e1x = ld(tri[1].x) - x0, e1y = ld(tri[1].y) - y0;
    const ld e2x = ld(tri[2].x) - x0, e2y = ld(tri[2].y) - y0;
    const ld qx = ld(px) * 65536 - x0, qy = ld(py) * 65536 - y0;
    const ld area = e1x * e2y - e1y * e2x;
    ld l1 = 0, l2 = 0;
    if (area != 0) {
        l1 = (qx * e2y - qy * e2x) / area;
        l2 = (e1x * qy - e1y * qx) / area;
    }
    auto at = [&](int32_t Vertex::*field) {
        const ld c0 = tri[0].*field;
        return static_cast<double>(c0 + l1 * (ld(tri[1].*field) - c0) + l2 * (ld(tri[2].*field) - c0));
    };
    return {at(&Vertex::a), at(&Vertex::r), at(&Vertex::g), at(&Vertex::b), at(&Vertex::u), at(&Vertex::v)};
}

Channels Interpolate(const Vertex tri[3], int px, int py) {
    const ChannelsF f = InterpolateF(tri, px, py);
    // Floors, then goes through int64, so a negative channel wraps to its two's-complement uint32.
    auto fixed = [](double value) { return static_cast<uint32_t>(static_cast<int64_t>(std::floor(value))); };
    return {fixed(f.a), fixed(f.r), fixed(f.g), fixed(f.b), fixed(f.u), fixed(f.v)};
}

void PreModulate(Vertex tri[3], const Global& global) {
    auto scale = [](int32_t value, int32_t by) {
        // In unsigned 32-bit, 255.0 (0xFF0000) times 128 >> 8 gives 0x7F8000 (127.5), and alpha
        // times 255 gives 0xFE0100, still above 240.0.
        return static_cast<int32_t>((static_cast<uint32_t>(value) * static_cast<uint32_t>(by)) >> 8);
    };
    for (int i = 0; i < 3; ++i) {
        tri[i].a = scale(tri[i].a, global.a);
        tri[i].r = scale(tri[i].r, global.r);
        tri[i].g = scale(tri[i].g, global.g);
        tri[i].b = scale(tri[i].b, global.b);
    }
}

uint32_t TexelAt(const Texture& texture, uint32_t u, uint32_t v) {
    // Row-major with no column check, so u at the width reads the first texel of the next row:
    // width 2, u = 2.0, v = 0.5 gives index 2. Any index at or past count reads 0.
    const uint32_t index = (v >> 16) * static_cast<uint32_t>(texture.width) + (u >> 16);
    return index < texture.count ? texture.texels[index] : 0;
}

Filtered BilinearTexel(const Texture& texture, uint32_t u, uint32_t v) {
    // The half-texel shift puts the four taps around the sample; for negative offsets, the
    // unsigned index arithmetic below wraps.
    const int32_t su = static_cast<int32_t>(u - 0x8000u), sv = static_cast<int32_t>(v - 0x8000u);
    const int32_t x0 = FixedFloor(su), y0 = FixedFloor(sv);
    const uint32_t width = static_cast<uint32_t>(texture.width);
    const uint32_t base = width * static_cast<uint32_t>(y0 >> 16) + static_cast<uint32_t>(x0 >> 16);
    const uint32_t index[4] = {base, base + 1, base + width, base + width + 1};
    uint32_t tap[4];
    for (int i = 0; i < 4; ++i) tap[i] = index[i] < texture.count ? texture.texels[index[i]] : 0;

    // Forcing the low bit makes the fraction at least 1, so each factor stays at or below 0xFFFF
    // and the products fit in 32 bits; a zero fraction would make 0x10000 * 0x10000 wrap to 0. At
    // a texel centre the first share is therefore 0xFFFE, not 0x10000.
    const uint32_t fx = ((static_cast<uint32_t>(su) - static_cast<uint32_t>(x0)) & 0xFFFE) | 1;
    const uint32_t fy = ((static_cast<uint32_t>(sv) - static_cast<uint32_t>(y0)) & 0xFFFE) | 1;
    const uint32_t share[4] = {((0x10000 - fx) * (0x10000 - fy)) >> 16, (fx * (0x10000 - fy)) >> 16,
                               (fy * (0x10000 - fx)) >> 16, (fx * fy) >> 16};
    Filtered f{};
    uint32_t sum[3] = {0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        // Each weight is tap alpha times share, so alpha 255 at a centre gives (255 * 65534) >> 16
        // = 254; the colour sum is premultiplied by these weights.
        f.weights[i] = ((tap[i] >> 24) * share[i]) >> 16;
        f.coverage += f.weights[i];
        sum[0] += Byte(tap[i], 16) * f.weights[i];
        sum[1] += Byte(tap[i], 8) * f.weights[i];
        sum[2] += Byte(tap[i], 0) * f.weights[i];
    }
    f.colour = {(sum[0] / 256) & 0xFF, (sum[1] / 256) & 0xFF, (sum[2] / 256) & 0xFF};
    return f;
}

uint32_t Pack565(uint32_t rgb) { return ((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F); }
// Bit 15 always stays 0.
uint32_t Pack555(uint32_t rgb) { return ((rgb >> 9) & 0x7C00) | ((rgb >> 6) & 0x03E0) | ((rgb >> 3) & 0x001F); }

uint32_t ShadePixel(int index, const Channels& ch, const Texture& texture, const Global& global, uint32_t dst) {
    const Format format = FormatOfIndex(index);
    const unsigned flags = static_cast<unsigned>(index) & 31;
    // The 5-5-5 members must be routed first, because ShadeVertexColour and the Outcome writers
    // only return dst for that format.
    if (format == Format::kRGB555) return Shade555(flags, ch, texture, global, dst);
    if (!(flags & kTextured)) {
        if (!(flags & kVertexColour)) return dst;
        return ShadeVertexColour(format, ch, dst);
    }
    const Outcome o = TexturedOutcome(flags, ch, texture, global);
    switch (format) {
        case Format::kARGB8888:
            return WriteARGB(o, dst);
        case Format::kXRGB888:
            return WriteXRGB(o, dst);
        case Format::kRGB565:
            return Write565(o, dst);
        case Format::kRGB555:
            break;
    }
    return dst;
}

// image receives only pixels covered with certainty, and coveredCount counts them. Uncertain
// pixels keep their old value in image, and their shaded value goes to ifCovered. coversOutside
// records a certain pixel that falls outside the image.
Expected DrawReference(int index, const Vertex tri[3], const Texture& texture, const Global& global,
                       const Image& before) {
    Expected out;
    out.image = before;
    out.uncertain.assign(before.pixels.size(), 0);
    out.ifCovered = before.pixels;

    const unsigned flags = static_cast<unsigned>(index) & 31;
    if (!(flags & (kTextured | kVertexColour))) return out;  // the empty filler

    Vertex local[3] = {tri[0], tri[1], tri[2]};
    // Only the colour copies are scaled; coverage below still tests the caller's vertices, whose
    // positions are unchanged.
    if ((flags & kVertexColour) && (flags & kModulate)) PreModulate(local, global);

    const Extent e = PixelExtent(tri);
    for (int y = e.y0; y < e.y1; ++y) {
        for (int x = e.x0; x < e.x1; ++x) {
            const PixelTest t = TestPixel(tri, x, y);
            if (!t.covered && !t.nearEdges) continue;
            if (x < 0 || y < 0 || x >= before.width || y >= before.height) {
                if (t.covered) out.coversOutside = true;
                continue;
            }
            const size_t at = static_cast<size_t>(y) * before.width + x;
            // Shading reads the pixel's value from before, so it never depends on pixels already
            // written in this pass.
            const uint32_t shaded = ShadePixel(index, Interpolate(local, x, y), texture, global, before.pixels[at]);
            if (t.nearEdges) {
                out.uncertain[at] = 1;
                out.ifCovered[at] = shaded;
            } else {
                out.image.pixels[at] = shaded;
                out.ifCovered[at] = shaded;
                ++out.coveredCount;
            }
        }
    }
    return out;
}

}  // namespace rasterref

/*
 * Draws a rotated, bilinearly sampled part of an image into a locked surface. BlitRotated finds
 * the destination box and the sampled source window, then runs DrawRows with a texel accessor for
 * palette indices or direct ARGB bits. DrawRows walks each box row in 16.16 texel coordinates and
 * sums four neighbouring texels into a Sample, weighted by position and texel alpha. It hands that
 * Sample and the destination pixel to RotatedWriter, whose constructor has fixed additive, white
 * or coloured normal blending.
 */
#include "graphics/display/surface_rotate.h"

#include <algorithm>
#include <cmath>

#include "graphics/display/surface_pixels.h"
#include "graphics/software/rotated_span.h"

namespace Plix::surface {

using detail::Masks;

namespace {

// The bilinear sums of one sample: the weight total t and the weighted channel sums S (red, green, blue).
struct Sample {
    // t is at most 255, since the four position weights sum to at most 65536 and each is
    // multiplied by an alpha of at most 255 before >> 16; each s is then under 65536.
    uint32_t t;
    uint32_t s[3];
};

// How a sample is written over D, per the colour and mode.
class RotatedWriter {
public:
    RotatedWriter(const SurfaceTarget& t, const SurfaceFormat& f, const ClampedColor& c, int mode)
        : m_(t), f_(f), c_(c), additive_(mode != DrawModeNormal), white_(c.IsWhite()),
          fast565_(f.RgbOrder() && t.bitsPerPixel == 16 && t.greenMask == 0x07E0),
          fast555_(f.RgbOrder() && t.bitsPerPixel == 16 && t.greenMask == 0x03E0) {
        for (int ch = 0; ch < 3; ++ch) {
            // The colour premultiplied by alpha, 0..255, used only by the additive blend.
            k_[ch] = c.Channel(ch) * c.a / 255;
        }
    }

    // In normal mode with a colour the texel weights carry the colour's alpha.
    bool ScalesWeights() const { return !additive_ && !white_; }
    uint32_t ColorAlpha() const { return c_.a; }

    uint32_t operator()(const Sample& smp, uint32_t d) const {
        // As t is at most 255, the destination always keeps at least 1/256.
        const uint32_t inv = 256 - smp.t;
        uint32_t out = 0;
        if (additive_) {
            // Both forms come to about s k / 2^16 cut to the channel's width, then added to the
            // destination channel and saturated.
            const uint32_t idx[3] = {(((smp.s[0] >> (16 - Bits(0))) * k_[0]) >> 8),
                                     (smp.s[1] * k_[1]) >> (24 - Bits(1)), (smp.s[2] * k_[2]) >> (24 - Bits(2))};
            for (int ch = 0; ch < 3; ++ch) {
                out |= f_.Saturate(ch, idx[ch] + ((d & m_[ch]) >> f_.Shift(ch))) << f_.Shift(ch);
            }
            return out;
        }
        if (white_) {
            // Each channel's weighted sum reduced to a byte, packed as 0xRRGGBB.
            const uint32_t q = (smp.s[0] >> 8) << 16 | (smp.s[1] >> 8) << 8 | (smp.s[2] >> 8);
            if (fast565_) {
                const uint32_t s = SpreadMask(true);
                // The weighted destination, (inv >> 3) / 32 of it, is added to the source: red and
                // blue top bits in their 565 places, green's top six bits lifted to bits 21..26.
                return Fold(((((inv >> 3) * Spread(d, s)) >> 5) & s) + ((q & 0xFC00) << 11) + ((q >> 3) & 0x1F) +
                            ((q >> 8) & 0xF800));
            }
            if (fast555_) {
                const uint32_t s = SpreadMask(false);
                // For 555: blue to bits 0..4, red to 10..14, green's top five bits to 21..25.
                return Fold(((((inv >> 3) * Spread(d, s)) >> 5) & s) + ((q >> 3) & 0x1F) + ((q >> 9) & 0x7C00) +
                            ((q & 0xF800) << 10));
            }
            for (int ch = 0; ch < 3; ++ch) {
                out |= ((smp.s[ch] >> (16 - Bits(ch))) << f_.Shift(ch)) + ((((d & m_[ch]) * inv) >> 8) & m_[ch]);
            }
            return out;
        }
        // Each sum times (channel + 1), cut to the channel's bits; the texel weights already carry
        // the colour's alpha, so only the destination is weighted here.
        const uint32_t part[3] = {(smp.s[0] * (c_.r + 1)) >> (24 - Bits(0)), (smp.s[1] * (c_.g + 1)) >> (24 - Bits(1)),
                                  ((smp.s[2] >> 8) * (c_.b + 1)) >> (16 - Bits(2))};
        for (int ch = 0; ch < 3; ++ch) {
            out |= (part[ch] << f_.Shift(ch)) + ((((d & m_[ch]) * inv) >> 8) & m_[ch]);
        }
        return out;
    }

private:
    uint32_t Bits(int ch) const { return f_.Bits(ch); }

    Masks m_;
    // Held by reference: the format must outlive the writer.
    const SurfaceFormat& f_;
    ClampedColor c_;
    bool additive_, white_, fast565_, fast555_;
    uint32_t k_[3];
};

template <typename Texels>
void DrawRows(const SurfaceTarget& target, const RotatedWriter& write, const DoubleRect& box, float x, float y,
              float centerX, float centerY, double angle, int64_t sampledWidth, int64_t sampledHeight,
              int64_t offsetX, int64_t offsetY, const Texels& texels, ptrdiff_t pitch) {
    const double cosA = std::cos(angle);
    const double sinA = std::sin(angle);
    // Per-column steps through the source in 16.16 fixed point.
    const int64_t du = static_cast<int64_t>(cosA * 65536);
    const int64_t dv = static_cast<int64_t>(sinA * 65536);
    const int bx = static_cast<int>(box.x);
    const int by = static_cast<int>(box.y);
    const int64_t lastColumn = static_cast<int64_t>(box.width - 1.0);
    const float x0 = static_cast<float>(bx) - centerX - x;
    for (int r = 0; r < box.height; ++r) {
        const float rowY = static_cast<float>(by + r) - centerY - y;
        int64_t uS, vS;
        // Each row's start is the box's first column rotated about the centre into source space; a
        // start that FixedPoint rejects skips the row.
        if (!rotated::FixedPoint(x0 * cosA - rowY * sinA + centerX, uS) ||
            !rotated::FixedPoint(x0 * sinA + rowY * cosA + centerY, vS)) {
            continue;
        }
        uS -= offsetX * 0x10000;
        vS -= offsetY * 0x10000;
        int64_t first = 0;
        int64_t last = lastColumn;
        // first and last are narrowed by NarrowSpan for u, then for v; an empty span skips the
        // row.
        if (!rotated::NarrowSpan(uS, du, sampledWidth, first, last, false) ||
            !rotated::NarrowSpan(vS, dv, sampledHeight, first, last, true) || first > last) {
            continue;
        }
        int64_t u = uS + first * du;
        int64_t v = vS + first * dv;
        for (int64_t col = first; col <= last; ++col, u += du, v += dv) {
            const ptrdiff_t index = static_cast<ptrdiff_t>(v >> 16) * pitch + static_cast<ptrdiff_t>(u >> 16);
            const uint32_t tex[4] = {texels(index), texels(index + 1), texels(index + pitch),
                                     texels(index + pitch + 1)};
            // The fraction's low bit is cleared and 1 added, giving an odd 1..65535, so every
            // weight product stays below 2^32.
            const uint32_t fx = (static_cast<uint32_t>(u) & 0xFFFE) + 1;
            const uint32_t fy = (static_cast<uint32_t>(v) & 0xFFFE) + 1;
            const uint32_t b[4] = {((65536 - fx) * (65536 - fy)) >> 16, (fx * (65536 - fy)) >> 16,
                                   ((65536 - fx) * fy) >> 16, (fx * fy) >> 16};
            Sample smp{0, {0, 0, 0}};
            for (int i = 0; i < 4; ++i) {
                // Position weight times texel alpha, back on a 0..255 scale.
                uint32_t w = (b[i] * (tex[i] >> 24)) >> 16;
                if (write.ScalesWeights()) {
                    w = (w * write.ColorAlpha()) >> 8;
                }
                smp.t += w;
                smp.s[0] += ((tex[i] >> 16) & 0xFF) * w;
                smp.s[1] += ((tex[i] >> 8) & 0xFF) * w;
                smp.s[2] += (tex[i] & 0xFF) * w;
            }
            const int32_t px = static_cast<int32_t>(bx + col);
            const int32_t py = by + r;
            detail::WritePixel(target, px, py, write(smp, detail::ReadPixel(target, px, py)));
        }
    }
}

}  // namespace

void BlitRotated(const SurfaceTarget& target, const SurfaceFormat& format, MemoryImage& source, float x, float y,
                 const Rect& sourceRect, const Rect& clip, const Color& color, int mode, double angle, float centerX,
                 float centerY) {
    // Marked drawn before any early return.
    source.drawn = true;
    DoubleRect box;
    if (!target.Drawable() || !MemoryImage::RotatedBoundingBox(x, y, sourceRect, clip, angle, box, centerX, centerY)) {
        return;
    }
    box = box.Intersection(DoubleRect(0, 0, target.width, target.height));
    // The sampled window: the source rectangle cut by the source image.
    const int64_t left = std::max<int64_t>(0, -static_cast<int64_t>(sourceRect.x));
    const int64_t top = std::max<int64_t>(0, -static_cast<int64_t>(sourceRect.y));
    const int64_t right = std::min<int64_t>(sourceRect.width, static_cast<int64_t>(source.width) - sourceRect.x);
    const int64_t bottom = std::min<int64_t>(sourceRect.height, static_cast<int64_t>(source.height) - sourceRect.y);
    // The negated tests also reject NaN sizes; bilinear sampling needs at least a 2 x 2 window for
    // the right and lower neighbours.
    if (!(box.width > 0) || !(box.height > 0) || right - left < 2 || bottom - top < 2) {
        return;
    }
    source.CommitBits();
    const RotatedWriter write(target, format, ClampedColor(color), mode);
    const ptrdiff_t pitch = source.width;
    // pitch is one image row in texels; origin is the window's top-left index.
    const ptrdiff_t origin = (sourceRect.y + top) * pitch + (sourceRect.x + left);
    if (!source.mBits && source.mPalette && source.mColorIndices) {
        const uint8_t* indices = source.mColorIndices + origin;
        const uint32_t* palette = source.mPalette;
        DrawRows(target, write, box, x, y, centerX, centerY, angle, right - left, bottom - top, left, top,
                 [indices, palette](ptrdiff_t i) { return palette[indices[i]]; }, pitch);
    } else {
        const uint32_t* bits = source.GetBits() + origin;
        DrawRows(target, write, box, x, y, centerX, centerY, angle, right - left, bottom - top, left, top,
                 [bits](ptrdiff_t i) { return bits[i]; }, pitch);
    }
}

}  // namespace Plix::surface

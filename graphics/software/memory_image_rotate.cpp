#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "graphics/software/blend.h"
#include "graphics/software/memory_image.h"
#include "graphics/software/rotated_span.h"

// The rotated blit walks the destination box and steps backwards through the source in 16.16 fixed point,
// sampling four texels bilinearly. The span of each row is narrowed once so that every sample of the span,
// right and bottom neighbours included, lies inside the sampled rectangle; the inner loop has no bounds test.

namespace Plix {

namespace {

// Texels straight from the ARGB pixels.
struct DirectTexels {
    const uint32_t* origin;
    uint32_t operator()(ptrdiff_t i) const { return origin[i]; }
};

// Texels of a palettized source, looked up through its indices without expanding it.
struct PaletteTexels {
    const uint8_t* origin;
    const uint32_t* palette;
    uint32_t operator()(ptrdiff_t i) const { return palette[origin[i]]; }
};

// One span: `count` destination pixels from `dst`, the source at (u, v) advancing by (du, dv). The caller has
// checked that every sample of the span and its neighbours lies inside the sampled rectangle.
template <bool kAdditive, bool kTinted, typename Texels>
void DrawSpan(uint32_t* dst, int count, int64_t u, int64_t v, int64_t du, int64_t dv, const Texels& texels,
              ptrdiff_t pitch, const blend::ClampedTint& tint) {
    // Additive tint factors per channel; the tint alpha scales the colour, not the weights.
    const uint32_t kr = tint.r * tint.a / 255;
    const uint32_t kg = tint.g * tint.a / 255;
    const uint32_t kb = tint.b * tint.a / 255;
    for (int k = 0; k < count; ++k, u += du, v += dv) {
        const ptrdiff_t index = static_cast<ptrdiff_t>(v >> 16) * pitch + static_cast<ptrdiff_t>(u >> 16);
        const uint32_t tl = texels(index);
        const uint32_t tr = texels(index + 1);
        const uint32_t bl = texels(index + pitch);
        const uint32_t br = texels(index + pitch + 1);

        // Odd fractions 1..65535: never a whole texel, never none.
        const uint32_t fx = (static_cast<uint32_t>(u) & 0xFFFE) + 1;
        const uint32_t fy = (static_cast<uint32_t>(v) & 0xFFFE) + 1;
        const uint32_t ifx = 65536 - fx;
        const uint32_t ify = 65536 - fy;
        uint32_t wtl = ((((ifx * ify) >> 16) * (tl >> 24)) >> 16);
        uint32_t wtr = ((((fx * ify) >> 16) * (tr >> 24)) >> 16);
        uint32_t wbl = ((((ifx * fy) >> 16) * (bl >> 24)) >> 16);
        uint32_t wbr = ((((fx * fy) >> 16) * (br >> 24)) >> 16);
        if constexpr (!kAdditive && kTinted) {
            wtl = (wtl * tint.a) >> 8;
            wtr = (wtr * tint.a) >> 8;
            wbl = (wbl * tint.a) >> 8;
            wbr = (wbr * tint.a) >> 8;
        }
        const uint32_t t = wtl + wtr + wbl + wbr;
        if (t == 0) {
            continue;
        }
        const uint32_t sr = blend::Red(tl) * wtl + blend::Red(tr) * wtr + blend::Red(bl) * wbl + blend::Red(br) * wbr;
        const uint32_t sg =
            blend::Green(tl) * wtl + blend::Green(tr) * wtr + blend::Green(bl) * wbl + blend::Green(br) * wbr;
        const uint32_t sb =
            blend::Blue(tl) * wtl + blend::Blue(tr) * wtr + blend::Blue(bl) * wbl + blend::Blue(br) * wbr;

        const uint32_t d = dst[k];
        if constexpr (kAdditive) {
            uint32_t r, g, b;
            if constexpr (kTinted) {
                r = ((sr >> 8) * kr) >> 8;
                g = (sg * kg) >> 16;
                b = (sb * kb) >> 16;
            } else {
                r = sr >> 8;
                g = sg >> 8;
                b = sb >> 8;
            }
            dst[k] = blend::Pack(blend::Alpha(d), blend::Add(blend::Red(d), r), blend::Add(blend::Green(d), g),
                                 blend::Add(blend::Blue(d), b));
        } else {
            uint32_t r, g, b;
            if constexpr (kTinted) {
                r = (sr * (tint.r + 1)) >> 16;
                g = ((sg >> 8) * (tint.g + 1)) >> 8;
                b = ((sb >> 8) * (tint.b + 1)) >> 8;
            } else {
                r = sr >> 8;
                g = sg >> 8;
                b = sb >> 8;
            }
            if (t > 250) {
                dst[k] = blend::Pack(255, r, g, b);
                continue;
            }
            const uint32_t da = blend::Alpha(d);
            const uint32_t keep = 256 - t;
            const uint32_t big = 256 - (((256 - da) * keep) >> 8);
            const auto mix = [&](uint32_t dc, uint32_t c) { return (((dc * da) >> 8) * keep + 256 * c) / big; };
            dst[k] = blend::Pack(big - 1, mix(blend::Red(d), r), mix(blend::Green(d), g), mix(blend::Blue(d), b));
        }
    }
}

using rotated::FixedPoint;
using rotated::NarrowSpan;

template <typename Texels>
void DrawRows(uint32_t* pixels, int destWidth, const DoubleRect& box, float x, float y, float centerX,
              float centerY, double angle, int64_t sampledWidth, int64_t sampledHeight, int64_t offsetX,
              int64_t offsetY, const Texels& texels, ptrdiff_t pitch, const Color& tint, int mode) {
    const double cosA = std::cos(angle);
    const double sinA = std::sin(angle);
    const int64_t du = static_cast<int64_t>(cosA * 65536);
    const int64_t dv = static_cast<int64_t>(sinA * 65536);
    const int bx = static_cast<int>(box.x);
    const int by = static_cast<int>(box.y);
    const int64_t lastColumn = static_cast<int64_t>(box.width - 1.0);
    const float x0 = static_cast<float>(bx) - centerX - x;

    const bool tinted = tint != Color::White;
    const blend::ClampedTint clamped(tint);
    using SpanFunction = void (*)(uint32_t*, int, int64_t, int64_t, int64_t, int64_t, const Texels&, ptrdiff_t,
                                  const blend::ClampedTint&);
    SpanFunction span;
    if (mode == DrawModeNormal) {
        span = tinted ? &DrawSpan<false, true, Texels> : &DrawSpan<false, false, Texels>;
    } else {
        span = tinted ? &DrawSpan<true, true, Texels> : &DrawSpan<true, false, Texels>;
    }

    for (int r = 0; r < box.height; ++r) {
        const float rowY = static_cast<float>(by + r) - centerY - y;
        int64_t uS, vS;
        if (!FixedPoint(x0 * cosA - rowY * sinA + centerX, uS) ||
            !FixedPoint(x0 * sinA + rowY * cosA + centerY, vS)) {
            continue;
        }
        // The part of the source rectangle that lies inside the source image is what gets sampled.
        uS -= offsetX * 0x10000;
        vS -= offsetY * 0x10000;
        int64_t first = 0;
        int64_t last = lastColumn;
        if (!NarrowSpan(uS, du, sampledWidth, first, last, false) ||
            !NarrowSpan(vS, dv, sampledHeight, first, last, true) || first > last) {
            continue;
        }
        uint32_t* row = pixels + static_cast<ptrdiff_t>(by + r) * destWidth + bx + first;
        span(row, static_cast<int>(last - first + 1), uS + first * du, vS + first * dv, du, dv, texels, pitch,
             clamped);
    }
}

bool Finite(float value) { return std::isfinite(value); }

}  // namespace

void MemoryImage::DrawImageF(Image& source, float x, float y, const Rect& sourceRect, const Rect& clip,
                             const Color& tint, int mode) {
    source.drawn = true;
    DrawImageRotated(source, x, y, sourceRect, clip, tint, mode, 0.0, 0.0f, 0.0f);
}

bool MemoryImage::RotatedBoundingBox(float x, float y, const Rect& sourceRect, const Rect& clip, double angle,
                                     DoubleRect& box, float centerX, float centerY) {
    box = DoubleRect();
    // Nothing sensible can be drawn from a position or angle that is not a finite float.
    if (!Finite(x) || !Finite(y) || !Finite(centerX) || !Finite(centerY) || !std::isfinite(angle) ||
        std::fabs(angle) > FLT_MAX) {
        return false;
    }
    const float c = std::cos(static_cast<float>(angle));
    const float s = std::sin(static_cast<float>(angle));
    const float w = static_cast<float>(sourceRect.width);
    const float h = static_cast<float>(sourceRect.height);
    const float cornersX[4] = {-centerX, w - centerX, w - centerX, -centerX};
    const float cornersY[4] = {-centerY, -centerY, h - centerY, h - centerY};
    float minX = 10000000.0f, minY = 10000000.0f;
    float maxX = -10000000.0f, maxY = -10000000.0f;
    for (int i = 0; i < 4; ++i) {
        const float px = x + centerX + cornersX[i] * c + cornersY[i] * s;
        const float py = y + centerY - cornersX[i] * s + cornersY[i] * c;
        if (!Finite(px) || !Finite(py)) {
            return false;
        }
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
    }
    const DoubleRect unclipped(minX, minY, maxX - minX, maxY - minY);
    box = unclipped.Intersection(DoubleRect(clip.x, clip.y, clip.width, clip.height));
    return box.width > 0 && box.height > 0;
}

void MemoryImage::DrawImageRotated(Image& source, float x, float y, const Rect& sourceRect, const Rect& clip,
                                   const Color& tint, int mode, double angle, float centerX, float centerY) {
    source.drawn = true;
    DoubleRect box;
    if (!RotatedBoundingBox(x, y, sourceRect, clip, angle, box, centerX, centerY)) {
        return;
    }
    auto* src = ReadableSource(source);
    if (!src) {
        return;
    }
    // The clip is meant to lie inside this image; holding the box to it as well keeps a wider clip from
    // writing outside the pixels.
    box = box.Intersection(DoubleRect(0, 0, width, height));
    // The sampled window: the source rectangle cut by the source image. For a rectangle inside the image it
    // is the rectangle itself.
    const int64_t left = std::max<int64_t>(0, -static_cast<int64_t>(sourceRect.x));
    const int64_t top = std::max<int64_t>(0, -static_cast<int64_t>(sourceRect.y));
    const int64_t right = std::min<int64_t>(sourceRect.width, static_cast<int64_t>(src->width) - sourceRect.x);
    const int64_t bottom = std::min<int64_t>(sourceRect.height, static_cast<int64_t>(src->height) - sourceRect.y);
    const int64_t sampledWidth = right - left;
    const int64_t sampledHeight = bottom - top;
    if (box.width > 0 && box.height > 0 && sampledWidth >= 2 && sampledHeight >= 2) {
        uint32_t* pixels = GetBits();
        const ptrdiff_t pitch = src->width;
        const ptrdiff_t origin = (sourceRect.y + top) * pitch + (sourceRect.x + left);
        if (!src->mBits && src->mPalette && src->mColorIndices) {
            DrawRows(pixels, width, box, x, y, centerX, centerY, angle, sampledWidth, sampledHeight, left, top,
                     PaletteTexels{src->mColorIndices + origin, src->mPalette}, pitch, tint, mode);
        } else {
            DrawRows(pixels, width, box, x, y, centerX, centerY, angle, sampledWidth, sampledHeight, left, top,
                     DirectTexels{src->GetBits() + origin}, pitch, tint, mode);
        }
    }
    BitsChanged();
}

}  // namespace Plix

/*
 * Draws rectangles, lines and coverage spans straight into a locked surface, reading and writing
 * through the detail helpers. Each function packs the clamped colour into the surface's channel
 * masks with its own rounding. It then writes that value, blends it over the destination with
 * weight 256 - alpha, or adds it with per-channel saturation. FillRectAdditive tries the row
 * kernels in AddFillRows before look-up tables or the per-pixel formula. The two Bresenham lines
 * share WalkLine, which hands each pixel to a callback; the smooth line runs its own 16.16
 * accumulator.
 */
#include "graphics/display/surface_fills.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "graphics/display/surface_pixels.h"
#include "graphics/display/simd/surface_fill_kernels.h"
#include "graphics/software/simd/pixel_kernels.h"
#include "rasterizer/simd/simd_level.h"

namespace Plix::surface {

using detail::Masks;

namespace {

// The additive colour in channel units: k = (a v / 255) >> (8 - b), not shifted into place.
struct AdditiveColor {
    // Per-channel addend already cut to the channel's width: a = v = 255 on a 5-bit channel gives
    // 255 >> 3 = 31.
    uint32_t k[3];
    AdditiveColor(const ClampedColor& c, const SurfaceFormat& f) {
        for (int ch = 0; ch < 3; ++ch) {
            k[ch] = (c.a * c.Channel(ch) / 255) >> (8 - f.Bits(ch));
        }
    }
    // Channel ch's part of the result, from the destination's bits of that channel.
    uint32_t Term(int ch, uint32_t channelBits, const SurfaceFormat& f) const {
        // The destination's channel value plus k, saturated by the format, then put back at the
        // channel's shift.
        return f.Saturate(ch, k[ch] + (channelBits >> f.Shift(ch))) << f.Shift(ch);
    }
    uint32_t Apply(uint32_t d, const Masks& m, const SurfaceFormat& f) const {
        return Term(0, d & m[0], f) | Term(1, d & m[1], f) | Term(2, d & m[2], f);
    }
};

// The additive fill through the row kernels, where the lock's channels are ones they take (whole bytes on
// 32 bits; up to 8 contiguous bits each on 16, apart from one another) and lie where the format has them.
// The format's saturation gives min(i, limit) for any index i, so each channel comes to
// min(v + k, limit) << shift: the kernels' own formula. False (nothing drawn) otherwise.
bool AddFillRows(const SurfaceTarget& target, const SurfaceFormat& format, const Rect& rect, const Masks& m,
                 const uint32_t shifts[3], const uint32_t k[3]) {
    // Overlapping masks or a non-positive pitch cannot be handed to the kernels.
    if ((m[0] & m[1]) != 0 || (m[0] & m[2]) != 0 || (m[1] & m[2]) != 0 || target.pitch <= 0) {
        return false;
    }
    const bool wide = target.bitsPerPixel == 32;
    uint32_t bits[3];
    for (int ch = 0; ch < 3; ++ch) {
        bits[ch] = static_cast<uint32_t>(std::popcount(m[ch]));
        const uint32_t limit = (1u << bits[ch]) - 1;
        // Each mask must be non-empty, contiguous from its shift, at most 8 bits (exactly a byte
        // on a byte boundary for 32 bits) and agree with the format, and k must not pass the
        // limit; 565 red, 0xF800, has 5 bits and 31 << 11 == 0xF800, so it passes.
        if (m[ch] == 0 || bits[ch] > 8 || (wide && (bits[ch] != 8 || shifts[ch] % 8 != 0)) ||
            m[ch] != limit << shifts[ch] || format.Shift(ch) != shifts[ch] || format.Limit(ch) != limit ||
            k[ch] > limit) {
            return false;
        }
    }
    const simd::AddFill16 narrow{{static_cast<uint16_t>(m[0]), static_cast<uint16_t>(m[1]), static_cast<uint16_t>(m[2])},
                                 {shifts[0], shifts[1], shifts[2]},
                                 {bits[0], bits[1], bits[2]},
                                 {k[0], k[1], k[2]}};
    // The 16-bit kernel has its own limits on the layout; failing them sends the caller to its
    // tables.
    if (!wide && !simd::Fits(narrow)) {
        return false;
    }
    const Rect r = target.Clip(rect);
    if (r.width <= 0 || r.height <= 0) {
        // An empty clip counts as done, so the caller does not draw it again another way.
        return true;
    }
    const size_t n = static_cast<size_t>(r.width), rows = static_cast<size_t>(r.height);
    const size_t pitch = static_cast<size_t>(target.pitch);
    if (wide) {
        // The 32-bit kernel takes all three addends packed in one word, with the union of the
        // channel masks.
        const uint32_t word = k[0] << shifts[0] | k[1] << shifts[1] | k[2] << shifts[2];
        simd::SurfaceAddFill32(target.Row32(r.y) + r.x, n, rows, pitch, word, m[0] | m[1] | m[2]);
    } else {
        simd::SurfaceAddFill16(target.Row16(r.y) + r.x, n, rows, pitch, narrow);
    }
    return true;
}

// The smooth line's and the coverage spans' packing: (v m >> 8) & m.
uint32_t PackPlain(const ClampedColor& c, const Masks& m) {
    uint32_t p = 0;
    for (int ch = 0; ch < 3; ++ch) {
        // v m / 256 falls short of m, so full intensity loses a step: red 255 on 0xF800 gives
        // 0xF708, masked to 0xF000, level 30 of 31.
        p |= (c.Channel(ch) * m[ch] >> 8) & m[ch];
    }
    return p;
}

// Walks a line the Bresenham way on real endpoints and calls plot(x, y) for each pixel. subPixel chooses
// whether the error term starts with the minor axis' sub-pixel offset.
template <typename Plot>
void WalkLine(const SurfaceTarget& t, double x1, double y1, double x2, double y2, bool subPixel, Plot plot) {
    using detail::Trunc;
    if (!detail::UsableCoordinate(x1) || !detail::UsableCoordinate(y1) || !detail::UsableCoordinate(x2) ||
        !detail::UsableCoordinate(y2)) {
        return;
    }
    const double minX = std::min(x1, x2), maxX = std::max(x1, x2);
    const double minY = std::min(y1, y2), maxY = std::max(y1, y2);
    // Strict comparison: an exact diagonal is walked along y.
    const bool xMajor = std::fabs(x2 - x1) > std::fabs(y2 - y1);
    // Major and minor coordinates of the two ends, walked from the smaller major coordinate.
    double ma1 = xMajor ? x1 : y1, mi1 = xMajor ? y1 : x1;
    double ma2 = xMajor ? x2 : y2, mi2 = xMajor ? y2 : x2;
    if (ma2 - ma1 < 0) {
        std::swap(ma1, ma2);
        std::swap(mi1, mi2);
    }
    // twoMin is added while the minor coordinate holds and twoDiff (never positive) when it steps;
    // the truncations stay in range because coordinates are under 2^20.
    const int64_t step = mi2 - mi1 < 0 ? -1 : 1;
    const double dmaj = ma2 - ma1;
    const double dmin = std::fabs(mi2 - mi1);
    const int64_t twoMin = Trunc(2 * dmin);
    const int64_t twoDiff = Trunc(2 * (dmin - dmaj));
    // f is the signed fractional part of the start's minor coordinate, scaling twoMin when
    // subPixel is set.
    const double f = mi1 - std::trunc(mi1);
    int64_t e = subPixel ? Trunc(f * static_cast<double>(twoMin) + std::trunc(2 * dmin - dmaj))
                         : Trunc(2 * dmin - dmaj);
    int64_t minor = Trunc(mi1);
    const auto put = [&](int64_t major, int64_t mn) {
        const int64_t x = xMajor ? major : mn;
        const int64_t y = xMajor ? mn : major;
        if (detail::Inside(t, x, y)) {
            plot(static_cast<int32_t>(x), static_cast<int32_t>(y));
        }
    };
    put(Trunc(ma1), minor);
    // Traced for (0,0) to (4,2) with subPixel: twoMin 4, twoDiff -4, e starts at 0; the pixels are
    // (0,0), (1,0), (2,1), (3,1), (4,2), with e going 4, 0, 4, 0.
    for (int64_t n = Trunc(ma1 + 1); static_cast<double>(n) <= ma2; ++n) {
        if (e < 1) {
            e += twoMin;
        } else {
            minor += step;
            const double mx = static_cast<double>(xMajor ? n : minor);
            const double my = static_cast<double>(xMajor ? minor : n);
            // A minor step leaving the bounding box of the real endpoints ends the whole line, not
            // just this pixel.
            if (mx < minX || mx > maxX || my < minY || my > maxY) {
                return;
            }
            e += twoDiff;
        }
        put(n, minor);
    }
}

}  // namespace

void FillRectNormal(const SurfaceTarget& target, const SurfaceFormat& /*format*/, const Rect& rect,
                    const Color& color) {
    if (!target.Drawable()) {
        return;
    }
    const ClampedColor c(color);
    const Masks m(target);
    const bool wide = target.bitsPerPixel == 32;
    uint32_t cp = 0;
    for (int ch = 0; ch < 3; ++ch) {
        const uint32_t v = c.Channel(ch);
        uint32_t term;
        if (c.a == 255) {
            // Opaque: on 32 bits 255 * 0xFF >> 8 is 254 per byte, while on 16 bits (255 + 1) *
            // 0xF800 >> 8 is the full mask 0xF800.
            term = wide ? v * m[ch] >> 8 : (v + 1) * m[ch] >> 8;
        } else {
            // Translucent: the colour is premultiplied by alpha with rounding, then scaled like
            // the 16-bit opaque case; a = 128, v = 255 on a 32-bit byte gives ((32640 + 127) >> 8)
            // + 1 = 128.
            term = ((((c.a * v + (wide ? 127 : 128)) >> 8) + 1) * m[ch]) >> 8;
        }
        cp |= term & m[ch];
    }
    if (c.a == 255) {
        detail::FillRect(target, rect, cp);
        return;
    }
    // The destination keeps keep / 256 of itself and cp is added on top, channel by channel.
    const uint32_t keep = 256 - c.a;
    // With the three channels whole bytes in place, the 32-bit form is the row kernel's (the sum over the
    // channels does not depend on their order).
    const auto byteMask = [](uint32_t v) { return v == 0xFFu || v == 0xFF00u || v == 0xFF0000u; };
    if (wide && byteMask(m[0]) && byteMask(m[1]) && byteMask(m[2]) && (m[0] | m[1] | m[2]) == 0xFFFFFF) {
        const Rect r = target.Clip(rect);
        // The r.width test also stops the loop at once when the clip is empty.
        for (int32_t y = r.y; y < r.y + r.height && r.width > 0; ++y) {
            simd::FillOver32(target.Row32(y) + r.x, static_cast<size_t>(r.width), cp, keep);
        }
        return;
    }
    const uint32_t round = wide ? 0 : 1;  // 16 bits add the mask before the shift
    detail::ForRect(target, rect, [&](uint32_t d) {
        uint32_t out = cp;
        for (int ch = 0; ch < 3; ++ch) {
            // On 16 bits one mask is added before the shift, a bias below one channel step.
            out += (((d & m[ch]) * keep + m[ch] * round) >> 8) & m[ch];
        }
        return out;
    });
}

void FillRectAdditive(const SurfaceTarget& target, const SurfaceFormat& format, const Rect& rect,
                      const Color& color) {
    if (!target.Drawable()) {
        return;
    }
    const AdditiveColor add(ClampedColor(color), format);
    const Masks m(target);
    // With one colour every channel value of the destination has one result: three small tables, filled by
    // the general formula, turn each pixel into three look-ups.
    uint32_t shifts[3];
    // countr_zero gets 1 for an empty mask so that its shift is 0; small means every channel's
    // values fit a 256-entry table.
    bool small = true;
    for (int ch = 0; ch < 3; ++ch) {
        shifts[ch] = static_cast<uint32_t>(std::countr_zero(m[ch] | (m[ch] == 0 ? 1u : 0u)));
        small = small && (m[ch] >> shifts[ch]) < 256;
    }
    if (!small) {
        // Wider channels take the general formula pixel by pixel.
        detail::ForRect(target, rect, [&](uint32_t d) { return add.Apply(d, m, format); });
        return;
    }
    // The row kernels only when a SIMD level is active; a false from AddFillRows has drawn
    // nothing, so the tables below take over.
    if (simd::ActiveLevel() != simd::Level::Scalar && AddFillRows(target, format, rect, m, shifts, add.k)) {
        return;
    }
    uint32_t lut[3][256];
    for (int ch = 0; ch < 3; ++ch) {
        // (m >> shift) + 1 entries, 32 for 565 red; a non-contiguous mask still indexes no higher
        // than m >> shift, so each look-up hits a filled entry.
        const uint32_t values = (m[ch] >> shifts[ch]) + 1;
        for (uint32_t v = 0; v < values; ++v) {
            lut[ch][v] = add.Term(ch, v << shifts[ch], format);
        }
    }
    detail::ForRect(target, rect, [&](uint32_t d) {
        return lut[0][(d & m[0]) >> shifts[0]] | lut[1][(d & m[1]) >> shifts[1]] | lut[2][(d & m[2]) >> shifts[2]];
    });
}

void DrawLineNormal(const SurfaceTarget& target, const SurfaceFormat& /*format*/, double x1, double y1, double x2,
                    double y2, const Color& color) {
    if (!target.Drawable()) {
        return;
    }
    const ClampedColor c(color);
    const Masks m(target);
    uint32_t cp = 0;
    for (int ch = 0; ch < 3; ++ch) {
        // Translucent colours are premultiplied by alpha with rounding; the m >> 1 term rounds the
        // scaling, yet white on 565 red is (31744 + 255 * 63488) >> 8 = 63364, masked to 0xF000,
        // level 30.
        const uint32_t v = c.a == 255 ? c.Channel(ch) : (c.a * c.Channel(ch) + 128) >> 8;
        cp |= (((m[ch] >> 1) + v * m[ch]) >> 8) & m[ch];
    }
    const uint32_t keep = 256 - c.a;
    WalkLine(target, x1, y1, x2, y2, true, [&](int32_t x, int32_t y) {
        // Opaque pixels are overwritten; others keep 256 - a of the destination with the same
        // half-mask rounding.
        if (c.a == 255) {
            detail::WritePixel(target, x, y, cp);
            return;
        }
        const uint32_t d = detail::ReadPixel(target, x, y);
        uint32_t out = cp;
        for (int ch = 0; ch < 3; ++ch) {
            out += (((m[ch] >> 1) + (d & m[ch]) * keep) >> 8) & m[ch];
        }
        detail::WritePixel(target, x, y, out);
    });
}

void DrawLineAdditive(const SurfaceTarget& target, const SurfaceFormat& format, double x1, double y1, double x2,
                      double y2, const Color& color) {
    if (!target.Drawable()) {
        return;
    }
    const AdditiveColor add(ClampedColor(color), format);
    const Masks m(target);
    // On 32-bit surfaces the error term starts without the sub-pixel offset.
    WalkLine(target, x1, y1, x2, y2, target.bitsPerPixel == 16, [&](int32_t x, int32_t y) {
        detail::WritePixel(target, x, y, add.Apply(detail::ReadPixel(target, x, y), m, format));
    });
}

void DrawLineSmoothNormal(const SurfaceTarget& target, const SurfaceFormat& format, double x1, double y1,
                          double x2, double y2, const Color& color) {
    using detail::Trunc;
    if (!target.Drawable() || !detail::UsableCoordinate(x1) || !detail::UsableCoordinate(y1) ||
        !detail::UsableCoordinate(x2) || !detail::UsableCoordinate(y2)) {
        return;
    }
    const ClampedColor c(color);
    const Masks m(target);
    const uint32_t cp = PackPlain(c, m);
    // 565 and 555 surfaces blend all three channels at once in the spread form; s is SpreadMask's
    // mask for the layout and spreadColor the packed colour in that form.
    const bool spread = target.Is565() || target.Is555();
    const uint32_t s = SpreadMask(target.Is565());
    const uint32_t spreadColor = Spread(cp, s);

    // Blend of pixel (x, y) with line weight 0..255; pixels outside the surface are skipped.
    const auto plot = [&](int64_t x, int64_t y, uint32_t weight) {
        if (!detail::Inside(target, x, y)) {
            return;
        }
        const int32_t px = static_cast<int32_t>(x), py = static_cast<int32_t>(y);
        const uint32_t d = detail::ReadPixel(target, px, py);
        // The line weight scaled by (a + 1) / 256.
        const uint32_t k = c.a == 255 ? weight : (weight * (c.a + 1)) >> 8;
        uint32_t out = 0;
        if (target.bitsPerPixel == 32) {
            for (int ch = 0; ch < 3; ++ch) {
                const uint32_t sh = format.Shift(ch);
                const uint32_t dc = (d & m[ch]) >> sh;
                const uint32_t cc = (cp & m[ch]) >> sh;
                // Each channel is brought down to its byte before weighting, so a channel at bits
                // 16..23 times 256 cannot overflow 32 bits.
                out |= (((dc * (256 - k) + cc * k) >> 8) << sh) & m[ch];
            }
        } else if (spread) {
            uint32_t src, dst;
            if (c.a == 255) {
                src = (((k >> 3) * spreadColor) >> 5) & s;
                dst = ((Spread(d, s) * ((256 - k) >> 3)) >> 5) & s;
            } else {
                // tw >> 8 equals k, so both branches weight the source by k >> 3 and the
                // destination by (256 - k) >> 3, each 0..32, then divide by 32.
                const uint32_t tw = weight * (c.a + 1);
                src = (((tw >> 11) * spreadColor) >> 5) & s;
                dst = ((Spread(d, s) * ((256 - (tw >> 8)) >> 3)) >> 5) & s;
            }
            out = Fold(src) + Fold(dst);
        } else {
            for (int ch = 0; ch < 3; ++ch) {
                // Other 16-bit layouts blend masked values in place; a 16-bit value times 256 fits
                // in 32 bits.
                out |= (((d & m[ch]) * (256 - k) + (cp & m[ch]) * k) >> 8) & m[ch];
            }
        }
        detail::WritePixel(target, px, py, out);
    };

    int64_t ix1 = Trunc(x1), iy1 = Trunc(y1), ix2 = Trunc(x2), iy2 = Trunc(y2);
    // Ends ordered so y never decreases; dx is then made non-negative, with step keeping the x
    // direction.
    if (iy1 > iy2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        std::swap(ix1, ix2);
        std::swap(iy1, iy2);
    }
    int64_t dx = ix2 - ix1;
    const int64_t dy = iy2 - iy1;
    double fdx = x2 - x1;
    const double fdy = y2 - y1;
    int64_t step = 1;
    if (dx < 0) {
        dx = -dx;
        fdx = -fdx;
        step = -1;
    }
    // acc is a 16.16 fraction seeded from the product of the start's fractional offsets; side()
    // takes its top eight fraction bits as the neighbour's weight, and the pixel on the line gets
    // 255 minus that.
    uint32_t acc = static_cast<uint32_t>(
        Trunc(std::fabs(y1 - static_cast<double>(iy1)) * std::fabs(x1 - static_cast<double>(ix1)) * 65536));
    const auto side = [&acc] { return (acc >> 8) & 0xFF; };

    if (dx == 0 && dy == 0) {
        // Both ends in one pixel: that pixel alone.
        plot(ix1, iy1, 255 - side());
        return;
    }
    int64_t x = ix1, y = iy1;
    plot(x, y, 255 - side());
    // Steep lines step y each row and carry x when acc passes 0xFFFF: fdx 1 over fdy 4 gives
    // gradient 16384, side weights 64, 128, 192, then acc reaches 65536, wraps to 0 and x steps.
    if (dx < dy) {
        const uint32_t gradient = static_cast<uint32_t>(static_cast<int32_t>(Trunc(fdx / fdy * 65536)));
        // The dy - 1 rows strictly between the endpoint rows; both endpoints are plotted outside
        // the loop.
        for (int64_t i = 0; i < dy - 1; ++i) {
            acc += gradient;
            if (acc > 0xFFFF) {
                acc &= 0xFFFF;
                x += step;
            }
            ++y;
            plot(x, y, 255 - side());
            if (x + step >= 0 && x + step < target.width) {
                plot(x + step, y, side());
            }
        }
    } else {
        const uint32_t gradient = static_cast<uint32_t>(static_cast<int32_t>(Trunc(fdy / fdx * 65536)));
        for (int64_t i = 0; i < dx - 1; ++i) {
            acc += gradient;
            if (acc > 0xFFFF) {
                acc &= 0xFFFF;
                ++y;
            }
            x += step;
            plot(x, y, 255 - side());
            if (y < target.height - 1) {
                plot(x, y + 1, side());
            }
        }
    }
    // The last endpoint gets the weight acc has reached.
    plot(ix2, iy2, 255 - side());
}

void FillSpansCoverage(const SurfaceTarget& target, const SurfaceFormat& /*format*/, const Span* spans, int count,
                       const Color& color, const uint8_t* coverage, int coverageX, int coverageY,
                       int coveragePitch, int coverageHeight) {
    if (!target.Drawable() || !spans || count <= 0 || !coverage || coveragePitch <= 0 || coverageHeight <= 0) {
        return;
    }
    const ClampedColor c(color);
    const Masks m(target);
    const uint32_t cp = PackPlain(c, m);
    for (int i = 0; i < count; ++i) {
        const Span& span = spans[i];
        const int64_t row = static_cast<int64_t>(span.y) - coverageY;
        if (span.y < 0 || span.y >= target.height || row < 0 || row >= coverageHeight) {
            continue;
        }
        // The span cut to the surface and to the coverage row.
        const int64_t from = std::max<int64_t>({span.x, 0, static_cast<int64_t>(coverageX)});
        const int64_t to = std::min<int64_t>({static_cast<int64_t>(span.x) + span.width, target.width,
                                              static_cast<int64_t>(coverageX) + coveragePitch});
        // cov is offset by coverageX so cov[x] is indexed by surface column; from and to keep x
        // within the map's coveragePitch columns.
        const uint8_t* cov = coverage + row * coveragePitch - coverageX;
        for (int64_t x = from; x < to; ++x) {
            // Full coverage of an opaque colour gives q = 256 * 255 >> 8 = 255, still keeping
            // 1/256 of the destination; coverage 0 gives 0.
            const uint32_t q = ((cov[x] + 1u) * c.a) >> 8;
            const uint32_t d = detail::ReadPixel(target, static_cast<int32_t>(x), span.y);
            uint32_t out = 0;
            for (int ch = 0; ch < 3; ++ch) {
                out |= (((cp & m[ch]) * q + (d & m[ch]) * (256 - q)) >> 8) & m[ch];
            }
            detail::WritePixel(target, static_cast<int32_t>(x), span.y, out);
        }
    }
}

}  // namespace Plix::surface

#include "graphics/display/surface_stretch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <vector>

#include "graphics/display/simd/surface_kernels.h"
#include "graphics/display/surface_blit_walk.h"
#include "graphics/display/surface_blits.h"
#include "graphics/display/surface_pixels.h"
#include "rasterizer/simd/simd_level.h"

namespace Plix::surface {

using detail::Masks;

bool ClipStretchRects(const Rect& sourceRect, const Rect& clip, const Rect& destRect, DoubleRect& sourcePart,
                      Rect& clippedDest, bool mirrored) {
    clippedDest = destRect.Intersection(clip);
    sourcePart = DoubleRect();
    if (destRect.width <= 0 || destRect.height <= 0 || clippedDest.width <= 0 || clippedDest.height <= 0) {
        return false;
    }
    using Wide = long double;
    const Wide sx = static_cast<Wide>(sourceRect.width) / destRect.width;
    const Wide sy = static_cast<Wide>(sourceRect.height) / destRect.height;
    const Wide fromLeft = mirrored ? (static_cast<Wide>(destRect.x) + destRect.width) -
                                         (static_cast<Wide>(clippedDest.x) + clippedDest.width)
                                   : static_cast<Wide>(clippedDest.x) - destRect.x;
    sourcePart.x = static_cast<double>(sourceRect.x + sx * fromLeft);
    sourcePart.y = static_cast<double>(sourceRect.y + sy * (static_cast<Wide>(clippedDest.y) - destRect.y));
    sourcePart.width =
        static_cast<double>(sourceRect.width + sx * (static_cast<Wide>(clippedDest.width) - destRect.width));
    sourcePart.height =
        static_cast<double>(sourceRect.height + sy * (static_cast<Wide>(clippedDest.height) - destRect.height));
    return sourcePart.width > 0 && sourcePart.height > 0;
}

namespace {

// trunc(v) of an extended-precision value, held to a range far beyond any image so the conversion is defined.
int64_t Fixed(long double v) {
    if (!(v == v)) {
        return 0;
    }
    return static_cast<int64_t>(std::clamp<long double>(v, -1e15L, 1e15L));
}

// Entry a * 256 + v: the largest straight colour q with (a q) >> 8 = v (0 for v = 0), the inverse of the
// filter's output over transparent black.
const std::array<uint8_t, 65536> kStraight = [] {
    std::array<uint8_t, 65536> table{};
    for (uint32_t a = 1; a < 256; ++a) {
        for (uint32_t v = 1; v < 256; ++v) {
            table[a << 8 | v] = static_cast<uint8_t>(std::min<uint32_t>(255, (256 * (v + 1) + a - 1) / a - 1));
        }
    }
    return table;
}();

}  // namespace

void StretchNearest(const SurfaceTarget& target, const SurfaceFormat& format, MemoryImage& source,
                    const Rect& clippedDest, const DoubleRect& sourcePart, const Color& color, int mode,
                    bool mirrored) {
    const Rect& cd = clippedDest;
    if (!target.Drawable() || cd.width <= 0 || cd.height <= 0 || source.width <= 0 || source.height <= 0) {
        return;
    }
    source.CommitBits();
    const detail::NativePixels pixels = detail::NativePixels::Of(source, format);
    if (!pixels.Valid()) {
        return;
    }
    using Wide = long double;
    const int64_t u0 = Fixed(static_cast<Wide>(sourcePart.x) * 65536);
    const int64_t v0 = Fixed(static_cast<Wide>(sourcePart.y) * 65536);
    const int64_t du = Fixed(static_cast<Wide>(sourcePart.width) * 65536 / cd.width);
    const int64_t dv = Fixed(static_cast<Wide>(sourcePart.height) * 65536 / cd.height);

    // Columns j of the clipped rectangle that land inside the surface.
    const int64_t right = static_cast<int64_t>(cd.x) + cd.width;
    const int64_t j0 = mirrored ? std::max<int64_t>(0, right - target.width) : std::max<int64_t>(0, -int64_t(cd.x));
    const int64_t j1 = mirrored ? std::min<int64_t>(cd.width, right) : std::min<int64_t>(cd.width, target.width - int64_t(cd.x));
    const int64_t i0 = std::max<int64_t>(0, -int64_t(cd.y));
    const int64_t i1 = std::min<int64_t>(cd.height, target.height - int64_t(cd.y));
    if (j1 <= j0 || i1 <= i0) {
        return;
    }
    const auto sampleIndex = [](int64_t fixed, int32_t size) {
        return static_cast<size_t>(std::clamp<int64_t>(fixed >> 16, 0, size - 1));
    };

    const ClampedColor c(color);
    const bool white = c.IsWhite();
    const bool additive = mode != DrawModeNormal;
    uint32_t k[3];
    for (int ch = 0; ch < 3; ++ch) {
        k[ch] = c.Channel(ch) * c.a / 255;
    }
    const Masks m(target);
    // The combination of native-alpha word p with destination d; false leaves d alone.
    const auto combine = [&](uint32_t p, uint32_t& d) {
        const uint32_t a = p >> 24;
        uint32_t out = 0;
        if (!additive) {
            if (white) {
                if (a == 0) {
                    return;
                }
                out = p;
                for (int ch = 0; ch < 3; ++ch) {
                    out += (((d & m[ch]) * (256 - a)) >> 8) & m[ch];
                }
            } else {
                const uint32_t a2 = a * c.a / 255;
                if (a2 == 0) {
                    return;
                }
                for (int ch = 0; ch < 3; ++ch) {
                    out += ((((d & m[ch]) * (256 - a2)) + ((p & m[ch]) * k[ch])) >> 8) & m[ch];
                }
            }
        } else {
            if (p == 0) {
                return;
            }
            for (int ch = 0; ch < 3; ++ch) {
                const uint32_t s = format.Shift(ch);
                const uint32_t index =
                    white ? ((d & m[ch]) + (p & m[ch])) >> s : ((((p & m[ch]) >> s) * k[ch]) >> 8) + ((d & m[ch]) >> s);
                out |= format.Saturate(ch, index) << s;
            }
        }
        d = out;
    };

    // The source column of every destination column, once for all rows.
    // (A small sprite's rows, the common case, keep their scratch on the stack.)
    constexpr size_t kSmall = 256;
    const size_t columnCount = static_cast<size_t>(j1 - j0);
    size_t smallColumns[kSmall];
    std::vector<size_t> largeColumns(columnCount > kSmall ? columnCount : 0);
    size_t* const columns = columnCount > kSmall ? largeColumns.data() : smallColumns;
    for (int64_t j = j0; j < j1; ++j) {
        columns[static_cast<size_t>(j - j0)] = sampleIndex(u0 + du * j, source.width);
    }
    const int64_t firstX = mirrored ? right - 1 - j0 : cd.x + j0;
    const ptrdiff_t step = mirrored ? -1 : 1;

    // At a vector level each row's samples, in the order of the destination's addresses, go through a row
    // kernel (a 16-bit surface's pixels widened to words and back); the scalar level, and additive draws on
    // layouts the additive kernels do not take, keep the loop below.
    const bool wide = target.bitsPerPixel == 32;
    if (simd::ActiveLevel() != simd::Level::Scalar) {
        // Additive on byte channels (red at 16, green at 8, blue at 0), or on channels below bit 16.
        bool bytes = wide;
        for (int ch = 0; ch < 3; ++ch) {
            bytes = bytes && m[ch] == 0xFFu << (16 - 8 * ch) && format.Shift(ch) == uint32_t(16 - 8 * ch) &&
                    format.Limit(ch) == 255;
        }
        const simd::surface_pixel::Additive masked{{m[0], m[1], m[2]},
                                                   {format.Shift(0), format.Shift(1), format.Shift(2)},
                                                   {format.Limit(0), format.Limit(1), format.Limit(2)},
                                                   {k[0], k[1], k[2]},
                                                   white,
                                                   true};
        const bool addMasked = additive && !bytes && simd::surface_pixel::Fits(masked);
        if (!additive || bytes || addMasked) {
            const size_t count = columnCount;
            uint32_t smallSamples[kSmall], smallWidened[kSmall];
            std::vector<uint32_t> largeSamples(count > kSmall ? count : 0), largeWidened(count > kSmall ? count : 0);
            uint32_t* const samples = count > kSmall ? largeSamples.data() : smallSamples;
            uint32_t* const widened = count > kSmall ? largeWidened.data() : smallWidened;
            const simd::surface_pixel::Tint tint{{m[0], m[1], m[2]}, {k[0], k[1], k[2]}, c.a};
            const uint32_t addFactors[3] = {white ? 256 : k[0], white ? 256 : k[1], white ? 256 : k[2]};
            const int64_t leftX = mirrored ? firstX - static_cast<int64_t>(count - 1) : firstX;
            for (int64_t i = i0; i < i1; ++i) {
                const size_t row = sampleIndex(v0 + dv * i, source.height) * static_cast<size_t>(source.width);
                uint32_t* out = samples;
                if (const uint32_t* words = pixels.Direct(); words && !mirrored) {
                    words += row;
                    for (size_t n = 0; n < count; ++n) {
                        out[n] = words[columns[n]];
                    }
                } else {
                    for (size_t n = 0; n < count; ++n) {
                        out[mirrored ? count - 1 - n : n] = pixels[row + columns[n]];
                    }
                }
                const int32_t y = static_cast<int32_t>(cd.y + i);
                uint32_t* d = wide ? target.Row32(y) + leftX : widened;
                uint16_t* d16 = wide ? nullptr : target.Row16(y) + leftX;
                if (d16) {
                    std::copy(d16, d16 + count, d);
                }
                if (addMasked) {
                    simd::SurfaceAddMasked32(d, samples, count, masked);
                } else if (additive) {
                    simd::SurfaceAddTinted32(d, samples, count, addFactors, true);
                } else if (white) {
                    simd::SurfaceWhiteOverVisible32(d, samples, count, m.m);
                } else {
                    simd::SurfaceTintOverVisible32(d, samples, count, tint);
                }
                if (d16) {
                    for (size_t n = 0; n < count; ++n) {
                        d16[n] = static_cast<uint16_t>(d[n]);
                    }
                }
            }
            return;
        }
    }
    const auto rows = [&](auto rowOf, auto sample) {
        for (int64_t i = i0; i < i1; ++i) {
            const size_t row = sampleIndex(v0 + dv * i, source.height) * static_cast<size_t>(source.width);
            auto* first = rowOf(static_cast<int32_t>(cd.y + i)) + firstX;
            for (size_t n = 0; n < columnCount; ++n) {
                auto& d = first[static_cast<ptrdiff_t>(n) * step];
                uint32_t v = d;
                const uint32_t before = v;
                combine(sample(row + columns[n]), v);
                if (v != before) {
                    d = static_cast<std::remove_reference_t<decltype(d)>>(v);
                }
            }
        }
    };
    const auto pick = [&](auto sample) {
        if (target.bitsPerPixel == 16) {
            rows([&](int32_t y) { return target.Row16(y); }, sample);
        } else {
            rows([&](int32_t y) { return target.Row32(y); }, sample);
        }
    };
    if (pixels.Direct()) {
        pick([words = pixels.Direct()](size_t index) { return words[index]; });
    } else {
        pick([&](size_t index) { return pixels[index]; });
    }
}

void StretchFiltered(const SurfaceTarget& target, const SurfaceFormat& format, MemoryImage& source,
                     const Rect& clippedDest, const DoubleRect& sourcePart, const Color& color, int mode) {
    const Rect& cd = clippedDest;
    if (!target.Drawable() || cd.width <= 0 || cd.height <= 0 || (mode != DrawModeNormal && mode != DrawModeAdditive)) {
        return;
    }
    // Only the part that lands on the surface is resampled.
    const Rect visible = target.Clip(cd);
    if (visible.width <= 0 || visible.height <= 0) {
        return;
    }
    MemoryImage temporary(nullptr);
    temporary.Create(cd.width, cd.height);
    temporary.StretchBltFiltered(source, Rect(0, 0, cd.width, cd.height), sourcePart, Color::White,
                                 DrawModeNormal);
    // Over transparent black the filter leaves each channel as (a q) >> 8 with alpha a. Take it back to the
    // straight colour q: the largest q that gives that value (0 stays 0), which is exact for every opaque
    // pixel and for white at any alpha.
    uint32_t* bits = temporary.GetBits();
    const size_t count = static_cast<size_t>(cd.width) * static_cast<size_t>(cd.height);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = bits[i];
        const uint32_t a = p >> 24;
        if (a == 0) {
            continue;
        }
        const uint8_t* straight = kStraight.data() + (a << 8);
        bits[i] = a << 24 | uint32_t(straight[(p >> 16) & 0xFF]) << 16 | uint32_t(straight[(p >> 8) & 0xFF]) << 8 |
                  straight[p & 0xFF];
    }
    temporary.BitsChanged();
    temporary.CommitBits();
    const Rect whole(0, 0, cd.width, cd.height);
    if (mode == DrawModeAdditive) {
        BlitAdditive(target, format, temporary, cd.x, cd.y, whole, color);
    } else if (color == Color::White && !temporary.HasAlpha) {
        BlitCopy(target, format, temporary, cd.x, cd.y, whole, temporary.HasTrans);
    } else {
        BlitNormal(target, format, temporary, cd.x, cd.y, whole, color);
    }
    source.drawn = true;
}

}  // namespace Plix::surface

#include "graphics/display/surface_stretch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "graphics/display/simd/surface_kernels.h"
#include "graphics/display/surface_blit_walk.h"
#include "graphics/display/surface_blits.h"
#include "graphics/display/surface_pixels.h"
#include "graphics/software/simd/nearest_rows.h"
#include "graphics/software/simd/scratch_array.h"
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
    // An axis the clip leaves whole keeps the source rectangle's own values (the scaled offsets are all 0);
    // only a cut axis needs the extended products.
    using Wide = long double;
    if (clippedDest.x == destRect.x && clippedDest.width == destRect.width) {
        sourcePart.x = sourceRect.x;
        sourcePart.width = sourceRect.width;
    } else {
        const Wide sx = static_cast<Wide>(sourceRect.width) / destRect.width;
        const Wide fromLeft = mirrored ? (static_cast<Wide>(destRect.x) + destRect.width) -
                                             (static_cast<Wide>(clippedDest.x) + clippedDest.width)
                                       : static_cast<Wide>(clippedDest.x) - destRect.x;
        sourcePart.x = static_cast<double>(sourceRect.x + sx * fromLeft);
        sourcePart.width =
            static_cast<double>(sourceRect.width + sx * (static_cast<Wide>(clippedDest.width) - destRect.width));
    }
    if (clippedDest.y == destRect.y && clippedDest.height == destRect.height) {
        sourcePart.y = sourceRect.y;
        sourcePart.height = sourceRect.height;
    } else {
        const Wide sy = static_cast<Wide>(sourceRect.height) / destRect.height;
        sourcePart.y = static_cast<double>(sourceRect.y + sy * (static_cast<Wide>(clippedDest.y) - destRect.y));
        sourcePart.height =
            static_cast<double>(sourceRect.height + sy * (static_cast<Wide>(clippedDest.height) - destRect.height));
    }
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

// Fixed(v * 65536): scaling by a power of two is exact in double as in extended precision, and a product too
// large for a double becomes infinite, which the clamp holds as it holds the extended one.
int64_t FixedOf(double v) {
    const double scaled = v * 65536.0;
    if (!(scaled == scaled)) {
        return 0;
    }
    return static_cast<int64_t>(std::clamp(scaled, -1e15, 1e15));
}

// Fixed(v * 65536 / n) for n > 0, in integers where that is the same. a = v * 65536 is exact; unless a / n is
// a whole number, it lies at least ulp(a) / n >= |a| 2^-53 / n from one, farther than the rounding of the
// extended quotient (|a| 2^-64 / n), so that quotient truncates to trunc(a / n) = trunc(trunc(a) / n).
int64_t FixedStep(double v, int32_t n) {
    const double scaled = v * 65536.0;
    if (std::fabs(scaled) <= 1e15) {
        return static_cast<int64_t>(scaled) / n;
    }
    return Fixed(static_cast<long double>(v) * 65536 / n);
}

// Where the rows of a nearest stretch come from and land: destination rows i0 .. i1 - 1 of the clipped
// rectangle, whose top is row `top` of the surface and whose leftmost drawn pixel is column `left`; row i
// samples source row (v0 + dv i) >> 16, held inside the source, whose words are read from row firstRow on,
// pitch words a row.
struct RowWalk {
    int32_t pitch, sourceHeight;
    size_t firstRow;
    int64_t v0, dv;
    int64_t i0, i1;
    int64_t top, left;

    size_t Sampled(int64_t i) const {
        return static_cast<size_t>(std::clamp<int64_t>((v0 + dv * i) >> 16, 0, sourceHeight - 1));
    }
    size_t SourceRow(int64_t i) const { return (Sampled(i) - firstRow) * static_cast<size_t>(pitch); }
};

constexpr size_t kBlockWords = simd::kNearestBlockWords;
// A packed source's band of rows on the stack: each band is drawn through the row kernels on its own, so a band
// of a few rows (a wide source, or one halved, which reads every other row) pays their set-up again and again.
constexpr size_t kBandWords = 4 * kBlockWords;

// The words a nearest stretch samples, handed to draw(words, walk) for runs of destination rows: the source's
// own, or a packed source's rows read into a band of rows on the stack, walk.pitch words a row from the first
// sampled column on. A packed source's rows are read only where a destination row samples them, each once.
template <typename Draw>
void ForEachBand(const MemoryImage& source, const detail::NativePixels& pixels, const RowWalk& whole,
                 size_t firstColumn, Draw draw) {
    if (!pixels.Packed()) {
        draw(pixels.Direct(), whole);
        return;
    }
    const size_t pitch = static_cast<size_t>(whole.pitch);
    const size_t first = whole.Sampled(whole.i0), last = whole.Sampled(whole.i1 - 1);
    const size_t sampledRows = std::max(first, last) - std::min(first, last) + 1;
    const size_t bandRows = std::clamp<size_t>(kBandWords / pitch, 1, sampledRows);
    simd::ScratchArray<uint32_t, kBandWords> bandScratch(bandRows * pitch);
    uint32_t* const band = bandScratch.data();
    uint32_t hint = RunTable::kNoHint;
    for (int64_t i = whole.i0; i < whole.i1;) {
        RowWalk walk = whole;
        walk.firstRow = whole.Sampled(i);
        walk.i0 = i;
        size_t read = SIZE_MAX;
        // (A walk that ran backwards, which no clipped part gives, would take one row a band.)
        for (size_t row; i < whole.i1 && (row = whole.Sampled(i)) >= walk.firstRow && row < walk.firstRow + bandRows;
             ++i) {
            if (row != read) {
                source.ReadNativeAlphaRow(static_cast<int>(row), static_cast<int>(firstColumn), whole.pitch,
                                          band + (row - walk.firstRow) * pitch, hint);
                read = row;
            }
        }
        walk.i1 = i;
        draw(static_cast<const uint32_t*>(band), walk);
    }
}

// The vector rows of the nearest stretch, through simd::BlendNearestRows: blend(d, samples, count) for every
// destination row, with the row's samples in the order of the destination's addresses (columns[n] is the source
// column of address n, counted in the walk's rows of words). The words are direct, or the source's palette
// entries through pixels. A 16-bit surface's pixels are widened to words for the kernel and their low halves
// stored back.
template <typename Blend>
void BlendRows(simd::Level level, const SurfaceTarget& target, const uint32_t* direct,
               const detail::NativePixels& pixels, const uint32_t* columns, size_t count, const RowWalk& walk,
               Blend blend) {
    const bool wide = target.bitsPerPixel == 32;
    simd::ScratchArray<uint32_t, kBlockWords> widenedScratch(wide ? 0 : count);
    uint32_t* const widened = widenedScratch.data();
    const auto blendRow = [&](int64_t i, const uint32_t* samples) {
        const int32_t y = static_cast<int32_t>(walk.top + i);
        if (wide) {
            blend(target.Row32(y) + walk.left, samples, count);
            return;
        }
        uint16_t* const d16 = target.Row16(y) + walk.left;
        std::copy(d16, d16 + count, widened);
        blend(widened, samples, count);
        for (size_t n = 0; n < count; ++n) {
            d16[n] = static_cast<uint16_t>(widened[n]);
        }
    };

    simd::BlendNearestRows(
        level, direct, static_cast<uint32_t>(walk.pitch),
        [&](size_t offset) { return pixels[offset]; }, columns, count, static_cast<size_t>(walk.i1 - walk.i0),
        [&](size_t i) { return walk.SourceRow(walk.i0 + static_cast<int64_t>(i)); }, count * (wide ? 4 : 2),
        [&](size_t i) -> const void* {
            const int32_t y = static_cast<int32_t>(walk.top + walk.i0 + static_cast<int64_t>(i));
            return wide ? static_cast<const void*>(target.Row32(y) + walk.left)
                        : static_cast<const void*>(target.Row16(y) + walk.left);
        },
        [&](size_t i, const uint32_t* samples) { blendRow(walk.i0 + static_cast<int64_t>(i), samples); });
}

}  // namespace

void StretchNearest(const SurfaceTarget& target, const SurfaceFormat& format, MemoryImage& source,
                    const Rect& clippedDest, const DoubleRect& sourcePart, const Color& color, int mode,
                    bool mirrored) {
    const Rect& cd = clippedDest;
    if (!target.Drawable() || cd.width <= 0 || cd.height <= 0 || source.width <= 0 || source.height <= 0) {
        return;
    }
    source.CommitBits();
    const int64_t u0 = FixedOf(sourcePart.x);
    const int64_t v0 = FixedOf(sourcePart.y);
    const int64_t du = FixedStep(sourcePart.width, cd.width);
    const int64_t dv = FixedStep(sourcePart.height, cd.height);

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
    // A packed source is read row by row (ForEachBand), from its first sampled column to its last: each walk is
    // monotonic, so the ends of the clipped rectangle's columns bound them. Any other source's rows are read
    // whole, where they lie.
    const detail::NativePixels pixels = detail::NativePixels::Of(source, format);
    if (!pixels.Valid()) {
        return;
    }
    size_t firstColumn = 0;
    int32_t pitch = source.width;
    if (pixels.Packed()) {
        const size_t colA = sampleIndex(u0 + du * j0, source.width), colB = sampleIndex(u0 + du * (j1 - 1), source.width);
        firstColumn = std::min(colA, colB);
        pitch = static_cast<int32_t>(std::max(colA, colB) - firstColumn + 1);
    }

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

    const size_t columnCount = static_cast<size_t>(j1 - j0);
    const int64_t firstX = mirrored ? right - 1 - j0 : cd.x + j0;

    // At a vector level each row's samples, in the order of the destination's addresses, go through a row
    // kernel (a 16-bit surface's pixels widened to words and back); the scalar level, and additive draws on
    // layouts the additive kernels do not take, keep the loop below.
    const simd::Level level = simd::ActiveLevel();
    if (level != simd::Level::Scalar) {
        // Additive on byte channels (red at 16, green at 8, blue at 0), or on channels below bit 16.
        bool bytes = target.bitsPerPixel == 32;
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
            const RowWalk whole{pitch, source.height, 0, v0, dv, i0, i1, cd.y,
                                mirrored ? firstX - static_cast<int64_t>(columnCount - 1) : firstX};
            // Source columns in the order of the destination's addresses: right to left when mirrored.
            simd::ScratchArray<uint32_t, kBlockWords> columnScratch(columnCount);
            uint32_t* const columns = columnScratch.data();
            int64_t u = u0 + du * (mirrored ? j1 - 1 : j0);
            const int64_t step = mirrored ? -du : du;
            for (size_t n = 0; n < columnCount; ++n, u += step) {
                columns[n] = static_cast<uint32_t>(sampleIndex(u, source.width) - firstColumn);
            }
            const auto rows = [&](auto blend) {
                ForEachBand(source, pixels, whole, firstColumn, [&](const uint32_t* words, const RowWalk& walk) {
                    BlendRows(level, target, words, pixels, columns, columnCount, walk, blend);
                });
            };
            const simd::surface_pixel::Tint tint{{m[0], m[1], m[2]}, {k[0], k[1], k[2]}, c.a};
            const uint32_t addFactors[3] = {white ? 256 : k[0], white ? 256 : k[1], white ? 256 : k[2]};
            if (addMasked) {
                const auto add = simd::AtLevel(level, simd::scalar::SurfaceAddMasked32, simd::sse2::SurfaceAddMasked32,
                                         simd::avx2::SurfaceAddMasked32);
                rows([&](uint32_t* d, const uint32_t* p, size_t n) { add(d, p, n, masked); });
            } else if (additive) {
                const auto add = simd::AtLevel(level, simd::scalar::SurfaceAddTinted32, simd::sse2::SurfaceAddTinted32,
                                         simd::avx2::SurfaceAddTinted32);
                rows([&](uint32_t* d, const uint32_t* p, size_t n) { add(d, p, n, addFactors, true); });
            } else if (white) {
                const auto over = simd::AtLevel(level, simd::scalar::SurfaceWhiteOverVisible32,
                                          simd::sse2::SurfaceWhiteOverVisible32, simd::avx2::SurfaceWhiteOverVisible32);
                rows([&](uint32_t* d, const uint32_t* p, size_t n) { over(d, p, n, m.m); });
            } else {
                const auto over = simd::AtLevel(level, simd::scalar::SurfaceTintOverVisible32,
                                          simd::sse2::SurfaceTintOverVisible32, simd::avx2::SurfaceTintOverVisible32);
                rows([&](uint32_t* d, const uint32_t* p, size_t n) { over(d, p, n, tint); });
            }
            return;
        }
    }

    // The source column of every destination column, once for all rows.
    // (A small sprite's rows, the common case, keep their scratch on the stack.)
    simd::ScratchArray<size_t, 256> columnScratch(columnCount);
    size_t* const columns = columnScratch.data();
    for (int64_t j = j0; j < j1; ++j) {
        columns[static_cast<size_t>(j - j0)] = sampleIndex(u0 + du * j, source.width) - firstColumn;
    }
    const ptrdiff_t step = mirrored ? -1 : 1;
    const RowWalk whole{pitch, source.height, 0, v0, dv, i0, i1, cd.y, firstX};
    const auto rows = [&](const RowWalk& walk, auto rowOf, auto sample) {
        for (int64_t i = walk.i0; i < walk.i1; ++i) {
            const size_t row = walk.SourceRow(i);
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
    const auto pick = [&](const RowWalk& walk, auto sample) {
        if (target.bitsPerPixel == 16) {
            rows(walk, [&](int32_t y) { return target.Row16(y); }, sample);
        } else {
            rows(walk, [&](int32_t y) { return target.Row32(y); }, sample);
        }
    };
    ForEachBand(source, pixels, whole, firstColumn, [&](const uint32_t* words, const RowWalk& walk) {
        if (words) {
            pick(walk, [words](size_t index) { return words[index]; });
        } else {
            pick(walk, [&](size_t index) { return pixels[index]; });
        }
    });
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
    // The temporary takes the filter's own colour and alpha as they are (transparent black where the alpha is
    // 0), not composited over anything.
    MemoryImage temporary(nullptr);
    temporary.Create(cd.width, cd.height);
    temporary.StretchBltFilteredStraight(source, Rect(0, 0, cd.width, cd.height), sourcePart);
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

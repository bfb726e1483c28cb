#pragma once

// Internal: the scan-conversion frame every filler shares, instantiated once per table entry with a pixel
// format and a shader (pixel_formats.h, pixel_shader.h).
//
// Vertices are sorted by y (stable), rows [ceil(top.y), ceil(bottom.y)) are walked top to bottom along one
// long edge (top to bottom) and two short edges, in 16.16 with 2^48 / d reciprocals and 64-bit products.
// A pixel is drawn when its centre lies inside the triangle, on a left edge or on a horizontal top edge.
// Channels start from the long edge with a per-row prestep and grow by a constant per pixel; all stepping
// wraps at 32 bits. Each row is clamped to the triangle's own pixel extent and to the bounds, so a sliver
// whose slopes wrap cannot draw outside either. Bounds narrower than the clip (a draw made again within a
// damaged rectangle) leave pixels out, never change them: rows and pixels skipped are stepped over with the
// same sums that walk them, so each pixel written has the value the whole draw gives it.

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "rasterizer/filler_types.h"
#include "rasterizer/fixed_math.h"
#include "rasterizer/pixel_formats.h"
#include "rasterizer/pixel_shader.h"
#include "rasterizer/simd/simd_level.h"
#include "rasterizer/simd/texel_spans.h"

namespace raster_detail {

inline constexpr int32_t FixedVertex::*kChannelFields[6] = {&FixedVertex::a, &FixedVertex::r, &FixedVertex::g,
                                                           &FixedVertex::b, &FixedVertex::u, &FixedVertex::v};

template <class Shader>
constexpr int ChannelField(int i) {
    return Shader::kG ? i : i + 4;  // textured-only members interpolate u, v alone
}

// The formats the spans write: the 32-bit ones, and RGB565 for the texel-alpha members.
template <class Format, class Shader>
inline constexpr bool kSpanFormat = Format::kBytes == 4 || (std::is_same_v<Format, FormatRGB565> && Shader::kA);

// The members whose rows a texel span draws: nearest texels, no vertex colours.
template <class Format, class Shader>
inline constexpr bool kTexelSpans = Shader::kT && !Shader::kG && !Shader::kF && kSpanFormat<Format, Shader>;

// The members whose rows a filtered span draws: filtered texel alpha, the one filtered member the driver
// reaches without a colour factor, from straight texels.
template <class Format, class Shader>
inline constexpr bool kFilteredSpans = Shader::kT && Shader::kA && Shader::kF && !Shader::kG && !Shader::kM &&
                                       !Shader::kP && kSpanFormat<Format, Shader>;

// The tinted span's member for a member with a global colour or premultiplied texels.
template <class Shader>
constexpr Plix::simd::TintedMember TintedMemberOf() {
    using Plix::simd::TintedMember;
    if constexpr (!Shader::kA) {
        return TintedMember::Modulated;
    } else if constexpr (!Shader::kP) {
        return TintedMember::AlphaModulated;
    } else {
        return Shader::kM ? TintedMember::AlphaModulatedPremultiplied : TintedMember::AlphaPremultiplied;
    }
}

// Steps this close to one texel across and none down leave long runs of samples that march one texel per
// pixel (a quad drawn 1:1, whose steps come out a hair off); in other rows a nearest member's texels are gathered
// for its span, and a filtered member's go to the pixel loop whole.
inline constexpr int64_t kSpanDriftLimit = 0x1000;
// Shorter runs are not worth a span's set-up (measured on small sprites): a plain texel's pixel costs little,
// a blended one more (on 32-bit rows four of them already pay; 16-bit spans, with their widening and
// narrowing, from two groups on), a filtered one (four taps bounded one by one) more than a span's one group.
template <class Format, class Shader>
inline constexpr int64_t kSpanShortest =
    kFilteredSpans<Format, Shader> ? 2 : Format::kBytes == 2 ? 16 : Shader::kA ? 4 : 8;

// The pixels from the front of a row of count samples, starting at (u, v) and stepping (stepU, stepV), whose
// whole texel column is one past the last one's and whose texel row stays: the fractions drift by
// stepU - 0x10000 and stepV per pixel, linearly, so the run ends where either first leaves 0..0xFFFF. At
// least 1. The steps are within kSpanDriftLimit of one texel across and none down.
inline int64_t MarchingRun(uint32_t u, uint32_t v, int32_t stepU, int32_t stepV, int64_t count) {
    const auto run = [count](int64_t fraction, int64_t drift) -> int64_t {
        // Most rows end with the fraction still in range: the whole row, with no division.
        const int64_t last = fraction + drift * (count - 1);
        if (last >= 0 && last <= 0xFFFF) return count;
        if (drift < 0) return fraction / -drift + 1;
        if (drift > 0) return (0xFFFF - fraction) / drift + 1;
        return INT64_MAX;
    };
    return std::min({count, run(u & 0xFFFF, int64_t{stepU} - 0x10000), run(v & 0xFFFF, stepV)});
}

// The member's texel span: count pixels at p from the texels at `texels`, one after the other.
template <class Format, class Shader>
void SpanOfTexels(unsigned char* p, const uint32_t* texels, uint64_t count, const ShadeContext& cx) {
    if constexpr (!Shader::kA && !Shader::kM) {
        Plix::simd::SpanOpaque32(p, texels, count);
    } else if constexpr (Shader::kM || Shader::kP) {
        const Plix::simd::SpanTint tint{cx.ga, cx.gr, cx.gg, cx.gb, TintedMemberOf<Shader>()};
        if constexpr (Format::kBytes == 2) {
            Plix::simd::SpanTintedRGB565(p, texels, count, tint);
        } else if constexpr (Format::kBlendOver) {
            Plix::simd::SpanTintedARGB(p, texels, count, tint);
        } else {
            Plix::simd::SpanTintedXRGB(p, texels, count, tint);
        }
    } else if constexpr (Format::kBytes == 2) {
        Plix::simd::SpanAlphaRGB565(p, texels, count);
    } else if constexpr (Format::kBlendOver) {
        Plix::simd::SpanAlphaARGB(p, texels, count);
    } else {
        Plix::simd::SpanAlphaXRGB(p, texels, count);
    }
}

// Draws a marching run of n pixels at p as a texel span (nearest texels, read one after the other) unless it
// would wrap u or leave the texture; false leaves it to the pixel loop.
template <class Format, class Shader>
bool TexelSpan(unsigned char* p, int64_t n, uint32_t u, uint32_t v, const ShadeContext& cx) {
    const uint64_t count = static_cast<uint64_t>(n);
    const uint32_t index = (v >> 16) * cx.width + (u >> 16);
    if (uint64_t{u >> 16} + (count - 1) > 0xFFFF || uint64_t{index} + count > cx.texelCount) {
        return false;
    }
    SpanOfTexels<Format, Shader>(p, cx.texels + index, count, cx);
    return true;
}

// Draws a row of n pixels at p whose samples do not march one texel per pixel (a scaled or turned picture): a
// nearest member's pixel depends on its texel alone, so the texels are fetched as the pixel loop fetches them,
// a piece at a time, and each piece drawn by the texel span.
template <class Format, class Shader>
void GatheredSpan(unsigned char* p, int64_t n, uint32_t u, uint32_t v, int32_t stepU, int32_t stepV,
                  const ShadeContext& cx) {
    constexpr int64_t kPiece = 64;
    uint32_t texels[kPiece];
    while (n > 0) {
        const int64_t m = std::min(n, kPiece);
        // A row that stays on one texel row (not turned) and whose u neither wraps nor leaves the texture reads
        // its texels without bounding each: the indices the pixel loop forms, none of them past the count.
        const int64_t last = int64_t{u} + int64_t{stepU} * (m - 1);
        const uint64_t base = uint64_t{v >> 16} * cx.width;
        if (stepV == 0 && last >= 0 && last <= UINT32_MAX &&
            base + (static_cast<uint64_t>(std::max<int64_t>(u, last)) >> 16) < cx.texelCount) {
            const uint32_t* row = cx.texels + base;
            for (int64_t k = 0; k < m; ++k) {
                texels[k] = row[u >> 16];
                u += static_cast<uint32_t>(stepU);
            }
        } else {
            for (int64_t k = 0; k < m; ++k) {
                texels[k] = TexelAt(cx, u, v);
                u += static_cast<uint32_t>(stepU);
                v += static_cast<uint32_t>(stepV);
            }
        }
        SpanOfTexels<Format, Shader>(p, texels, static_cast<uint64_t>(m), cx);
        p += m * Format::kBytes;
        n -= m;
    }
}

// The filtered span of the format.
template <class Format>
void FilteredSpanOf(unsigned char* p, const uint32_t* texels, size_t stride, size_t n, uint32_t fu, uint32_t fv,
                    int32_t du, int32_t dv) {
    if constexpr (Format::kBytes == 2) {
        Plix::simd::SpanFilteredRGB565(p, texels, stride, n, fu, fv, du, dv);
    } else if constexpr (Format::kBlendOver) {
        Plix::simd::SpanFilteredARGB(p, texels, stride, n, fu, fv, du, dv);
    } else {
        Plix::simd::SpanFilteredXRGB(p, texels, stride, n, fu, fv, du, dv);
    }
}

// A filtered run whose taps reach past the texture (the last texel row or column of a quad, whose lower or
// right taps read 0, or a sample left of the first column, whose base index wraps) goes through copies of its
// taps, a piece at a time, each read as the pixel loop reads it.
template <class Format>
[[gnu::noinline]] void BoundedFilteredSpan(unsigned char* p, uint64_t count, uint32_t base, uint32_t fu, uint32_t fv,
                                           int32_t du, int32_t dv, const ShadeContext& cx) {
    constexpr size_t kPiece = 64;
    uint32_t taps[2 * (kPiece + 1)];  // the upper taps' row, then the lower
    const auto tap = [&](uint32_t index) { return index < cx.texelCount ? cx.texels[index] : 0u; };
    for (uint64_t left = count; left > 0;) {
        const size_t m = static_cast<size_t>(std::min<uint64_t>(left, kPiece));
        for (size_t k = 0; k <= m; ++k) {
            taps[k] = tap(base + static_cast<uint32_t>(k));
            taps[kPiece + 1 + k] = tap(base + cx.width + static_cast<uint32_t>(k));
        }
        FilteredSpanOf<Format>(p, taps, kPiece + 1, m, fu, fv, du, dv);
        const uint32_t step = static_cast<uint32_t>(m);
        base += step;
        fu += step * static_cast<uint32_t>(du);
        fv += step * static_cast<uint32_t>(dv);
        p += m * Format::kBytes;
        left -= m;
    }
}

// Draws a run of n pixels whose samples (half a texel up-left of (u, v)) march one texel per pixel as a
// filtered span: their taps then move one texel per pixel too. Only when the samples' columns stay within the
// signed range (so the taps' base index grows by one per pixel); else false leaves the run to the pixel loop.
template <class Format, class Shader>
inline bool FilteredSpan(unsigned char* p, int64_t n, uint32_t u, uint32_t v, int32_t stepU, int32_t stepV,
                         const ShadeContext& cx) {
    const uint32_t su = u - 0x8000u;
    const uint32_t sv = v - 0x8000u;
    const int32_t x0 = TriFixedFloor(static_cast<int32_t>(su));
    const int32_t y0 = TriFixedFloor(static_cast<int32_t>(sv));
    const uint64_t count = static_cast<uint64_t>(n);
    if (int64_t{x0 >> 16} + static_cast<int64_t>(count - 1) > INT16_MAX) {
        return false;
    }
    const uint32_t base = cx.width * static_cast<uint32_t>(y0 >> 16) + static_cast<uint32_t>(x0 >> 16);
    const int32_t du = stepU - 0x10000;
    // The last pixel's lower right tap is the largest index the run reads.
    if (uint64_t{base} + count + cx.width < cx.texelCount) {
        FilteredSpanOf<Format>(p, cx.texels + base, cx.width, count, su & 0xFFFF, sv & 0xFFFF, du, stepV);
    } else {
        BoundedFilteredSpan<Format>(p, count, base, su & 0xFFFF, sv & 0xFFFF, du, stepV, cx);
    }
    return true;
}

template <class Format, class Shader>
void FillTriangleFrame(const FixedVertex* vertices, [[maybe_unused]] void* destBits, [[maybe_unused]] int32_t pitch,
                       [[maybe_unused]] const FillerTexture* texture,
                       [[maybe_unused]] const FillerColor* colour, [[maybe_unused]] const FillerBounds* bounds) {
    constexpr int N = Shader::kChannels;

    FixedVertex modulated[3];
    const FixedVertex* in = vertices;
    if constexpr (Shader::kPremodulate) {
        for (int i = 0; i < 3; ++i) {
            modulated[i] = vertices[i];
            modulated[i].a = static_cast<int32_t>((static_cast<uint32_t>(vertices[i].a) * static_cast<uint32_t>(colour->a)) >> 8);
            modulated[i].r = static_cast<int32_t>((static_cast<uint32_t>(vertices[i].r) * static_cast<uint32_t>(colour->r)) >> 8);
            modulated[i].g = static_cast<int32_t>((static_cast<uint32_t>(vertices[i].g) * static_cast<uint32_t>(colour->g)) >> 8);
            modulated[i].b = static_cast<int32_t>((static_cast<uint32_t>(vertices[i].b) * static_cast<uint32_t>(colour->b)) >> 8);
        }
        in = modulated;
    }

    // Three compare-and-swaps on pointers; equal y keeps the given order.
    const FixedVertex* top = &in[0];
    const FixedVertex* mid = &in[1];
    const FixedVertex* bot = &in[2];
    if (top->y > mid->y) std::swap(top, mid);
    if (mid->y > bot->y) std::swap(mid, bot);
    if (top->y > mid->y) std::swap(top, mid);

    const int32_t y0 = Ceil16(top->y);
    const int32_t y1 = Ceil16(mid->y);
    const int32_t y2 = Ceil16(bot->y);
    if (y0 == y2) return;

    const int64_t invLong = Inverse(WrapSub(bot->y, top->y));
    const int32_t slopeLong = SlopeBy(WrapSub(bot->x, top->x), invLong);
    const int32_t dyMid = WrapSub(mid->y, top->y);
    const int32_t crossing = WrapAdd(top->x, Scale(slopeLong, dyMid));
    if (crossing == mid->x) return;  // no width
    if constexpr (!Shader::kDraws) {
        return;
    } else {
        const bool longIsLeft = crossing < mid->x;
        const int32_t pre = WrapSub(WrapShl16(y0), top->y);
        int32_t longX = WrapAdd(top->x, Scale(slopeLong, pre));

        int32_t along[N > 0 ? N : 1];  // channel values on the long edge
        int32_t stepRow[N > 0 ? N : 1];
        int32_t stepPixel[N > 0 ? N : 1];
        const int64_t invWidth = Inverse(WrapSub(mid->x, crossing));
        for (int i = 0; i < N; ++i) {
            const auto field = kChannelFields[ChannelField<Shader>(i)];
            stepRow[i] = SlopeBy(WrapSub(bot->*field, top->*field), invLong);
            along[i] = WrapAdd(top->*field, Scale(stepRow[i], pre));
            // The long edge's value at mid's height is kept whole (64 bits) in the difference.
            const int64_t diff = int64_t{mid->*field} - ((int64_t{stepRow[i]} * dyMid) >> 16) - int64_t{top->*field};
            stepPixel[i] = static_cast<int32_t>(MulWide(diff, invWidth) >> 32);
        }

        ShadeContext cx{};
        if constexpr (Shader::kT) {
            cx.texels = texture->texels;
            cx.width = static_cast<uint32_t>(texture->width);
            cx.texelCount = texture->texelCount;
        }
        if constexpr (Shader::kM && !Shader::kG) {
            cx.ga = static_cast<uint32_t>(colour->a);
            cx.gr = static_cast<uint32_t>(colour->r);
            cx.gg = static_cast<uint32_t>(colour->g);
            cx.gb = static_cast<uint32_t>(colour->b);
        }

        // The pixels this call may touch: the triangle's own extent, within the bounds.
        int32_t xLo = Ceil16(std::min({top->x, mid->x, bot->x}));
        int32_t xHi = Ceil16(std::max({top->x, mid->x, bot->x}));
        int32_t rowLo = y0;
        int32_t rowHi = y2;
        if (bounds) {
            xLo = std::max(xLo, bounds->x0);
            xHi = std::min(xHi, bounds->x1);
            rowLo = std::max(rowLo, bounds->y0);
            rowHi = std::min(rowHi, bounds->y1);
        }

        // The level is read once a triangle, not once a row. The tinted spans take a global colour of bytes.
        [[maybe_unused]] const bool vectors = (kTexelSpans<Format, Shader> || kFilteredSpans<Format, Shader>) &&
                                              Plix::simd::ActiveLevel() != Plix::simd::Level::Scalar &&
                                              (!Shader::kM || (cx.ga | cx.gr | cx.gg | cx.gb) <= 255);
        auto drawRow = [&](int32_t y, int32_t shortX) {
            const int32_t left = longIsLeft ? longX : shortX;
            const int32_t right = longIsLeft ? shortX : longX;
            const int32_t first = Ceil16(left);
            const int32_t from = std::max(first, xLo);
            const int32_t to = std::min(Ceil16(right), xHi);
            if (to <= from) return;
            uint32_t value[N > 0 ? N : 1];
            const int32_t offset = WrapSub(WrapShl16(first), longX);
            const int32_t skipped = from - first;
            for (int i = 0; i < N; ++i) {
                value[i] = static_cast<uint32_t>(WrapAdd(along[i], Scale(stepPixel[i], offset))) +
                           static_cast<uint32_t>(skipped) * static_cast<uint32_t>(stepPixel[i]);
            }
            unsigned char* p = Format::Row(destBits, pitch, y) + static_cast<std::ptrdiff_t>(from) * Format::kBytes;
            const auto pixels = [&](int64_t count) {
                // Copies the stores cannot reach (the frame's own arrays are reached through the row's
                // closure, which a store to the destination might alias): kept in registers.
                const ShadeContext shade = cx;
                uint32_t step[N > 0 ? N : 1];
                for (int i = 0; i < N; ++i) step[i] = static_cast<uint32_t>(stepPixel[i]);
                for (; count > 0; --count, p += Format::kBytes) {
                    Shader::template Pixel<Format>(p, value, shade);
                    for (int i = 0; i < N; ++i) value[i] += step[i];
                }
            };
            if constexpr (kTexelSpans<Format, Shader> || kFilteredSpans<Format, Shader>) {
                const int32_t stepU = stepPixel[0], stepV = stepPixel[1];
                const bool near = std::abs(int64_t{stepU} - 0x10000) <= kSpanDriftLimit &&
                                  std::abs(int64_t{stepV}) <= kSpanDriftLimit;
                if (near && vectors && to - from >= kSpanShortest<Format, Shader>) {
                    // Runs that march one texel per pixel go to the spans, the pixels between to the loop.
                    for (int64_t count = to - from; count > 0;) {
                        const uint32_t u = value[0], v = value[1];
                        const int64_t run = kFilteredSpans<Format, Shader>
                                                ? MarchingRun(u - 0x8000u, v - 0x8000u, stepU, stepV, count)
                                                : MarchingRun(u, v, stepU, stepV, count);
                        bool drawn = false;
                        if (run >= kSpanShortest<Format, Shader>) {
                            if constexpr (kFilteredSpans<Format, Shader>) {
                                drawn = FilteredSpan<Format, Shader>(p, run, u, v, stepU, stepV, cx);
                            } else {
                                drawn = TexelSpan<Format, Shader>(p, run, u, v, cx);
                            }
                        }
                        if (drawn) {
                            p += run * Format::kBytes;
                            for (int i = 0; i < N; ++i) {
                                value[i] += static_cast<uint32_t>(run) * static_cast<uint32_t>(stepPixel[i]);
                            }
                        } else {
                            pixels(run);
                        }
                        count -= run;
                    }
                    return;
                }
                // (A plain texel's pixel is a store: nothing to gain from gathering.)
                if constexpr (kTexelSpans<Format, Shader> && (Shader::kA || Shader::kM)) {
                    if (vectors && to - from >= kSpanShortest<Format, Shader>) {
                        GatheredSpan<Format, Shader>(p, to - from, value[0], value[1], stepU, stepV, cx);
                        return;
                    }
                }
            }
            pixels(to - from);
        };
        auto stepEdges = [&](int32_t& shortX, int32_t shortSlope) {
            longX = WrapAdd(longX, slopeLong);
            shortX = WrapAdd(shortX, shortSlope);
            for (int i = 0; i < N; ++i) along[i] = WrapAdd(along[i], stepRow[i]);
        };

        int32_t y = y0;
        if (y1 != y0) {
            const int32_t slope = SlopeBy(WrapSub(mid->x, top->x), Inverse(dyMid));
            int32_t shortX = WrapAdd(top->x, Scale(slope, pre));
            for (; y < y1; ++y) {
                if (y >= rowHi) return;
                if (y >= rowLo) drawRow(y, shortX);
                stepEdges(shortX, slope);
            }
        }
        if (y2 != y1) {
            const int32_t slope = SlopeBy(WrapSub(bot->x, mid->x), Inverse(WrapSub(bot->y, mid->y)));
            int32_t shortX = WrapAdd(mid->x, Scale(slope, WrapSub(WrapShl16(y1), mid->y)));
            for (; y < y2; ++y) {
                if (y >= rowHi) return;
                if (y >= rowLo) drawRow(y, shortX);
                stepEdges(shortX, slope);
            }
        }
    }
}

}  // namespace raster_detail

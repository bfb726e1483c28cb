#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "rasterizer/filler_types.h"
#include "rasterizer/simd/simd_level.h"
#include "tests/support/simd_levels.h"
#include "rasterizer/simd/texel_spans.h"
#include "rasterizer/triangle_fillers.h"

namespace {

using Plix::simd::Level;
namespace simd = Plix::simd;

using testing_support::VectorLevels;

using Span = void (*)(unsigned char*, const uint32_t*, size_t);

struct Kernel {
    const char* name;
    Span scalar, sse2, avx2;
};
const Kernel kKernels[] = {
    {"opaque", simd::scalar::SpanOpaque32, simd::sse2::SpanOpaque32, simd::avx2::SpanOpaque32},
    {"alpha ARGB", simd::scalar::SpanAlphaARGB, simd::sse2::SpanAlphaARGB, simd::avx2::SpanAlphaARGB},
    {"alpha xRGB", simd::scalar::SpanAlphaXRGB, simd::sse2::SpanAlphaXRGB, simd::avx2::SpanAlphaXRGB},
};

// Every texel alpha against every pair of texel and destination channel, over opaque destinations and, a row
// in four, destinations of every alpha (the ARGB composite's division); rows of 256 + 3 pixels so that the
// tail runs too, written at an odd byte offset.
TEST(TexelSpans, EveryVectorLevelMatchesTheShadersPixels) {
    constexpr size_t n = 259;
    std::vector<uint32_t> texels(n);
    std::vector<unsigned char> dest(4 * n + 1), want, got;
    for (Level level : VectorLevels()) {
        SCOPED_TRACE(simd::LevelName(level));
        for (const Kernel& k : kKernels) {
            const Span vector = level == Level::Avx2 ? k.avx2 : k.sse2;
            for (uint32_t a = 0; a < 256; ++a) {
                for (uint32_t c = 0; c < 256; ++c) {
                    for (uint32_t e = 0; e < n; ++e) {
                        const uint32_t ch = e & 0xFF;
                        texels[e] = a << 24 | c << 16 | (255 - c) << 8 | c;
                        const uint32_t da = c % 4 == 3 ? (e * 53 + c) & 0xFF : 255;
                        const uint32_t d = da << 24 | ch << 16 | (255 - ch) << 8 | ch;
                        std::memcpy(dest.data() + 1 + 4 * e, &d, 4);
                    }
                    want = dest;
                    got = dest;
                    k.scalar(want.data() + 1, texels.data(), n);
                    vector(got.data() + 1, texels.data(), n);
                    ASSERT_EQ(got, want) << k.name << " texel alpha " << a << " channel " << c;
                }
            }
        }
    }
}

using FilteredSpan = void (*)(unsigned char*, const uint32_t*, size_t, size_t, uint32_t, uint32_t, int32_t, int32_t);

struct FilteredKernel {
    const char* name;
    FilteredSpan scalar, sse2, avx2;
};
const FilteredKernel kFilteredKernels[] = {
    {"filtered ARGB", simd::scalar::SpanFilteredARGB, simd::sse2::SpanFilteredARGB, simd::avx2::SpanFilteredARGB},
    {"filtered xRGB", simd::scalar::SpanFilteredXRGB, simd::sse2::SpanFilteredXRGB, simd::avx2::SpanFilteredXRGB},
};

// The filtered spans: every alpha of the upper left tap against a spread of channels, the other taps' alphas
// and channels varying along the row (0, 255 and between), at fractions that put the sample on a texel, at
// its far edge and between, fixed or drifting across the whole range along the row; destinations opaque and,
// a row in four, of every alpha; 256 + 3 pixels at an odd byte offset.
TEST(TexelSpans, FilteredSpansMatchTheShadersPixelsAtEveryLevel) {
    constexpr size_t n = 259, stride = n + 5;
    // The last rows put one tap's share just below and just at the least that can weigh anything (258), fixed
    // or crossing it along the row: a tap left unread there changes the bytes.
    const int32_t fractions[][4] = {{0, 0, 0, 0},          {0xFFFF, 0xFFFF, 0, 0},    {0x8000, 0x2345, 0, 0},
                                    {0x0001, 0xFFFE, 0, 0}, {0xFFFF, 0, -254, 254}, {0x10, 0x8000, 3, -100},
                                    {256, 0, 0, 0},         {258, 0, 0, 0},            {0, 258, 0, 0},
                                    {0xFFFF, 0xFFFF - 258, 0, 0}, {0, 100, 0, 1},     {0xFFFF - 100, 0, -1, 0}};
    std::vector<uint32_t> texels(2 * stride);
    std::vector<unsigned char> dest(4 * n + 1), want, got;
    for (Level level : VectorLevels()) {
        SCOPED_TRACE(simd::LevelName(level));
        for (const FilteredKernel& k : kFilteredKernels) {
            const FilteredSpan vector = level == Level::Avx2 ? k.avx2 : k.sse2;
            for (const auto& f : fractions) {
                for (uint32_t a = 0; a < 256; ++a) {
                    for (uint32_t c = 0; c < 256; c += 17) {
                        for (size_t e = 0; e < texels.size(); ++e) {
                            const uint32_t other = e % 5 == 0 ? 0 : e % 5 == 1 ? 255 : (e * 97 + a) & 0xFF;
                            const uint32_t ch = (e * 31 + c) & 0xFF;
                            // The last channel value gives every tap alpha a: whole groups drawn opaque.
                            const uint32_t alpha = e % 2 == 0 || c == 255 ? a : other;
                            texels[e] = alpha << 24 | c << 16 | (255 - ch) << 8 | ch;
                        }
                        for (size_t e = 0; e < n; ++e) {
                            const uint32_t ch = e & 0xFF;
                            const uint32_t da = c % 4 == 3 ? (e * 53 + c) & 0xFF : 255;
                            const uint32_t d = da << 24 | ch << 16 | (255 - ch) << 8 | (ch ^ a);
                            std::memcpy(dest.data() + 1 + 4 * e, &d, 4);
                        }
                        want = dest;
                        got = dest;
                        const uint32_t fu = static_cast<uint32_t>(f[0]), fv = static_cast<uint32_t>(f[1]);
                        k.scalar(want.data() + 1, texels.data(), stride, n, fu, fv, f[2], f[3]);
                        vector(got.data() + 1, texels.data(), stride, n, fu, fv, f[2], f[3]);
                        ASSERT_EQ(got, want) << k.name << " alpha " << a << " channel " << c << " fractions "
                                             << f[0] << "," << f[1] << " steps " << f[2] << "," << f[3];
                    }
                }
            }
        }
    }
}

// Filtered spans of every length up to 67 (no whole group, whole groups with and without a rest) at every byte
// offset of the destination, over random texels and destinations (opaque, and of any alpha a span in three),
// at fractions on a texel's centre, between texels and drifting: the scalar bytes, and nothing written outside
// the span.
TEST(TexelSpans, FilteredSpansOfEveryLengthAndAlignment) {
    std::mt19937 random(5);
    const auto word = [&] { return static_cast<uint32_t>(random()); };
    constexpr size_t kLongest = 67, stride = kLongest + 3;
    const int32_t fractions[][4] = {{0, 0, 0, 0}, {0x4000, 0xFFFF, 0, 0}, {0x1234, 0x0100, 0, 0}, {0, 0xF000, 1, -1}};
    std::vector<uint32_t> texels(2 * stride);
    std::vector<unsigned char> dest(4 * (kLongest + 4)), want, got;
    for (Level level : VectorLevels()) {
        SCOPED_TRACE(simd::LevelName(level));
        for (const FilteredKernel& k : kFilteredKernels) {
            const FilteredSpan vector = level == Level::Avx2 ? k.avx2 : k.sse2;
            for (size_t n = 0; n <= kLongest; ++n) {
                for (size_t offset = 0; offset < 4; ++offset) {
                    for (const auto& f : fractions) {
                        for (uint32_t& t : texels) {
                            const uint32_t pick = word() % 4;
                            t = (pick == 0 ? 0u : pick == 1 ? 255u : word() & 0xFF) << 24 | (word() & 0xFFFFFF);
                        }
                        const bool opaque = (n + offset) % 3 != 0;
                        for (size_t e = 0; e + 4 <= dest.size(); e += 4) {
                            const uint32_t d = (opaque ? 0xFF000000u : word() & 0xFF000000u) | (word() & 0xFFFFFF);
                            std::memcpy(dest.data() + e, &d, 4);
                        }
                        want = dest;
                        got = dest;
                        const uint32_t fu = static_cast<uint32_t>(f[0]), fv = static_cast<uint32_t>(f[1]);
                        k.scalar(want.data() + 4 + offset, texels.data() + 1, stride, n, fu, fv, f[2], f[3]);
                        vector(got.data() + 4 + offset, texels.data() + 1, stride, n, fu, fv, f[2], f[3]);
                        ASSERT_EQ(got, want) << k.name << " length " << n << " offset " << offset << " fractions "
                                             << f[0] << "," << f[1] << " steps " << f[2] << "," << f[3];
                    }
                }
            }
        }
    }
}

// A 1:1 textured quad placed as an image blit places it (corners half a pixel up-left of the pixel centres),
// drawn by the T, TA and TAF members on both 32-bit formats at each level: the same bytes as the scalar pixel
// loop, whatever the position, width, destination alphas and texels, including quads that hang off the
// texture's end or whose filtered taps reach past it (their last texel row and column, or a sample left of the
// first column, whose tap index wraps), sit at a fractional position or sample a hair more or less than a
// texel per pixel across or down (the steps of a large quad).
TEST(TexelSpans, AxisAlignedQuadsDrawTheScalarBytesAtEveryLevel) {
    std::mt19937 random(11);
    const auto word = [&] { return static_cast<uint32_t>(random()); };
    constexpr int kWidth = 80, kHeight = 12;
    const Level before = simd::ActiveLevel();
    for (int trial = 0; trial < 300; ++trial) {
        const int tw = 1 + static_cast<int>(word() % 70), th = 1 + static_cast<int>(word() % 8);
        std::vector<uint32_t> texels(static_cast<size_t>(tw) * th);
        for (uint32_t& t : texels) t = (word() % 4 == 0 ? (word() % 2) * 255u : word() & 0xFF) << 24 | (word() & 0xFFFFFF);
        FillerTexture texture{texels.data(), 0, 0, 0, tw, static_cast<uint32_t>(texels.size()), th};
        std::vector<uint32_t> background(kWidth * kHeight);
        const bool opaque = trial % 3 != 0;
        for (uint32_t& p : background) p = (opaque ? 0xFF000000u : word() & 0xFF000000u) | (word() & 0xFFFFFF);
        // Mostly pixel-aligned corners; now and then a fraction, a texture overhang or a clipped edge.
        const int32_t x = static_cast<int32_t>(word() % 40) - 8, y = static_cast<int32_t>(word() % 6) - 2;
        const int32_t fraction = trial % 7 == 0 ? static_cast<int32_t>(word() & 0xFFFF) : 0;
        const int32_t overhang = trial % 5 == 0 ? static_cast<int32_t>(word() % 3) : 0;
        const int32_t vf = trial % 4 == 1 ? static_cast<int32_t>(word() & 0xFFFF) : 0;  // samples between rows
        const int32_t drift = trial % 6 == 2 ? static_cast<int32_t>(word() % 129) - 64 : 0;
        const int32_t tilt = trial % 6 == 3 ? static_cast<int32_t>(word() % 80001) - 40000 : 0;
        const int32_t x0 = (x << 16) - 0x8000 + fraction, y0 = (y << 16) - 0x8000;
        const int32_t x1 = x0 + (tw << 16), y1 = y0 + (th << 16);
        const int32_t u1 = ((tw + overhang) << 16) + drift, v1 = (th << 16) + vf;
        const FixedVertex quad[6] = {{x0, y0, 0, 0, 0, 0, 0, vf},         {x1, y0, 0, 0, 0, 0, u1, vf + tilt},
                                     {x1, y1, 0, 0, 0, 0, u1, v1 + tilt}, {x0, y0, 0, 0, 0, 0, 0, vf},
                                     {x1, y1, 0, 0, 0, 0, u1, v1 + tilt}, {x0, y1, 0, 0, 0, 0, 0, v1}};
        const FillerColor white{255, 255, 255, 255};
        const FillerBounds bounds{0, 0, kWidth, kHeight};
        for (int32_t format : {kRasterFormatARGB8888, kRasterFormatXRGB888}) {
            for (int member = 0; member < 3; ++member) {
                const bool alpha = member > 0, bilinear = member == 2;
                const TriangleFiller fill =
                    gTriangleFillers[TriangleFillerIndex(true, alpha, false, false, format, bilinear)];
                const auto draw = [&](Level level) {
                    simd::ForceLevel(level);
                    std::vector<uint32_t> pixels = background;
                    fill(quad, pixels.data(), kWidth * 4, &texture, &white, &bounds);
                    fill(quad + 3, pixels.data(), kWidth * 4, &texture, &white, &bounds);
                    return pixels;
                };
                const std::vector<uint32_t> want = draw(Level::Scalar);
                for (Level level : VectorLevels()) {
                    ASSERT_EQ(draw(level), want) << simd::LevelName(level) << " trial " << trial << " format "
                                                 << std::hex << format << (bilinear ? " TAF" : alpha ? " TA" : " T");
                }
            }
        }
    }
    simd::ForceLevel(before);
}

}  // namespace

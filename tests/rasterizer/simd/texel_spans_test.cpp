#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "rasterizer/filler_types.h"
#include "rasterizer/scan_frame.h"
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
    {"alpha RGB565", simd::scalar::SpanAlphaRGB565, simd::sse2::SpanAlphaRGB565, simd::avx2::SpanAlphaRGB565},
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

// Texels in stretches: faint ones (alpha 8 or less, which leave the destination as it is), whole groups of
// them beside groups of any alpha, and a few of each kind mixed.
std::vector<uint32_t> FaintStretches(std::mt19937& random, size_t n) {
    std::vector<uint32_t> texels(n);
    for (size_t e = 0; e < n;) {
        const uint32_t kind = random() % 3;
        for (size_t left = 1 + random() % 12; left > 0 && e < n; --left, ++e) {
            const uint32_t alpha = kind == 0 ? random() % 9 : kind == 1 ? random() & 0xFF : (random() % 2) * 255;
            texels[e] = alpha << 24 | (static_cast<uint32_t>(random()) & 0xFFFFFF);
        }
    }
    return texels;
}

// A vector form against its scalar form on spans of every length up to 67 at every byte offset within two
// vectors, over texels in faint stretches and destinations opaque or (a span in three) of any alpha: the scalar
// bytes, and nothing written outside the span. Each form is called as (destination, texels, length, offset).
template <class Scalar, class Vector>
void ExpectEveryLengthAndAlignment(std::mt19937& random, const char* name, Scalar scalar, Vector vector) {
    constexpr size_t kLongest = 67, kOffsets = 68;
    std::vector<unsigned char> dest(4 * kLongest + kOffsets + 8), want, got;
    for (size_t n = 0; n <= kLongest; ++n) {
        for (size_t offset = 0; offset < kOffsets; ++offset) {
            const std::vector<uint32_t> texels = FaintStretches(random, n + 1);
            const bool opaque = (n + offset) % 3 != 0;
            for (size_t e = 0; e + 4 <= dest.size(); e += 4) {
                const uint32_t d = (opaque ? 0xFF000000u : random() & 0xFF000000u) | (random() & 0xFFFFFF);
                std::memcpy(dest.data() + e, &d, 4);
            }
            want = dest;
            got = dest;
            scalar(want.data() + 4 + offset, texels.data(), n, offset);
            vector(got.data() + 4 + offset, texels.data(), n, offset);
            ASSERT_EQ(got, want) << name << " length " << n << " offset " << offset;
        }
    }
}

using TintedSpan = void (*)(unsigned char*, const uint32_t*, size_t, const simd::SpanTint&);

struct TintedKernel {
    const char* name;
    TintedSpan scalar, sse2, avx2;
};
const TintedKernel kTintedKernels[] = {
    {"tinted ARGB", simd::scalar::SpanTintedARGB, simd::sse2::SpanTintedARGB, simd::avx2::SpanTintedARGB},
    {"tinted xRGB", simd::scalar::SpanTintedXRGB, simd::sse2::SpanTintedXRGB, simd::avx2::SpanTintedXRGB},
    {"tinted RGB565", simd::scalar::SpanTintedRGB565, simd::sse2::SpanTintedRGB565, simd::avx2::SpanTintedRGB565},
};
const simd::TintedMember kTintedMembers[] = {simd::TintedMember::Modulated, simd::TintedMember::AlphaModulated,
                                             simd::TintedMember::AlphaPremultiplied,
                                             simd::TintedMember::AlphaModulatedPremultiplied};
// Global colours: a fade from opaque to clear through the weights where the blends change form (240, 8, 1,
// 0), and tints of each channel.
const uint32_t kTints[][4] = {{255, 255, 255, 255}, {240, 255, 255, 255}, {239, 200, 255, 90}, {128, 255, 255, 255},
                              {9, 255, 128, 0},     {1, 255, 255, 255},   {0, 255, 255, 255},  {255, 17, 0, 255}};

// The tinted spans against the shader's pixels, for every member and global colour: every texel alpha on its
// own row, the texels' channels (straight and premultiplied words alike, above their alpha too) and the
// destinations varying along it, destinations opaque and, a row in four, of every alpha; 256 + 3 pixels at an
// odd byte offset.
TEST(TexelSpans, TintedSpansMatchTheShadersPixelsAtEveryLevel) {
    constexpr size_t n = 259;
    std::vector<uint32_t> texels(n);
    std::vector<unsigned char> dest(4 * n + 1), want, got;
    for (Level level : VectorLevels()) {
        SCOPED_TRACE(simd::LevelName(level));
        for (const TintedKernel& k : kTintedKernels) {
            const TintedSpan vector = level == Level::Avx2 ? k.avx2 : k.sse2;
            for (simd::TintedMember member : kTintedMembers) {
                for (const auto& c : kTints) {
                    const simd::SpanTint tint{c[0], c[1], c[2], c[3], member};
                    for (uint32_t a = 0; a < 256; ++a) {
                        for (uint32_t e = 0; e < n; ++e) {
                            const uint32_t ch = (e * 7 + a) & 0xFF;
                            const uint32_t low = a == 0 ? 0 : ch % (a + 1);  // a premultiplied word's channel
                            texels[e] = a << 24 | (e % 3 == 0 ? ch : low) << 16 | (255 - ch) % (a + 1) << 8 | low;
                            const uint32_t da = a % 4 == 3 ? (e * 53 + a) & 0xFF : 255;
                            const uint32_t d = da << 24 | (e & 0xFF) << 16 | (255 - (e & 0xFF)) << 8 | (e * 3 & 0xFF);
                            std::memcpy(dest.data() + 1 + 4 * e, &d, 4);
                        }
                        want = dest;
                        got = dest;
                        k.scalar(want.data() + 1, texels.data(), n, tint);
                        vector(got.data() + 1, texels.data(), n, tint);
                        ASSERT_EQ(got, want) << k.name << " member " << static_cast<int>(member) << " colour "
                                             << c[0] << "," << c[1] << "," << c[2] << "," << c[3] << " alpha " << a;
                    }
                }
            }
        }
    }
}

// The nearest and the tinted spans (each tinted length with its own member and global colour) on spans of every
// length and alignment.
TEST(TexelSpans, SpansOfEveryLengthAndAlignment) {
    std::mt19937 random(3);
    for (Level level : VectorLevels()) {
        SCOPED_TRACE(simd::LevelName(level));
        for (const Kernel& k : kKernels) {
            const Span vector = level == Level::Avx2 ? k.avx2 : k.sse2;
            ExpectEveryLengthAndAlignment(
                random, k.name, [&](unsigned char* d, const uint32_t* t, size_t n, size_t) { k.scalar(d, t, n); },
                [&](unsigned char* d, const uint32_t* t, size_t n, size_t) { vector(d, t, n); });
        }
        const auto tintOf = [](size_t n, size_t offset) {
            const auto& c = kTints[(n * 7 + offset) % std::size(kTints)];
            return simd::SpanTint{c[0], c[1], c[2], c[3], kTintedMembers[(n + offset / 4) % std::size(kTintedMembers)]};
        };
        for (const TintedKernel& k : kTintedKernels) {
            const TintedSpan vector = level == Level::Avx2 ? k.avx2 : k.sse2;
            ExpectEveryLengthAndAlignment(
                random, k.name,
                [&](unsigned char* d, const uint32_t* t, size_t n, size_t offset) { k.scalar(d, t, n, tintOf(n, offset)); },
                [&](unsigned char* d, const uint32_t* t, size_t n, size_t offset) { vector(d, t, n, tintOf(n, offset)); });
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
    {"filtered RGB565", simd::scalar::SpanFilteredRGB565, simd::sse2::SpanFilteredRGB565,
     simd::avx2::SpanFilteredRGB565},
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
// the span. Every other span's taps lie in faint stretches, whose groups leave the destination as it is.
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
                        if ((n + offset) % 2 == 0) {
                            for (uint32_t& t : texels) {
                                const uint32_t pick = word() % 4;
                                t = (pick == 0 ? 0u : pick == 1 ? 255u : word() & 0xFF) << 24 | (word() & 0xFFFFFF);
                            }
                        } else {
                            texels = FaintStretches(random, texels.size());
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

// The marching run against a walk along the row: the pixels from the front whose fractions all stay within
// 0..0xFFFF, at steps up to the drift limit either way, ending in the row, just past it or far beyond.
TEST(TexelSpans, MarchingRunEndsWhereAFractionFirstLeavesItsTexel) {
    std::mt19937 random(17);
    const int32_t limit = static_cast<int32_t>(raster_detail::kSpanDriftLimit);
    for (int trial = 0; trial < 20000; ++trial) {
        uint32_t u = random();
        const uint32_t v = random();
        const auto step = [&] { return trial % 4 == 0 ? 0 : static_cast<int32_t>(random() % (2 * limit + 1)) - limit; };
        const int32_t du = step(), dv = trial % 3 == 0 ? 0 : step();
        const int64_t count = 1 + static_cast<int64_t>(random() % (trial % 2 == 0 ? 40 : 70000));
        if (trial % 5 == 1) {
            // The last pixel's fraction just inside its texel, on its edge or just past it.
            const int64_t edge = du > 0 ? 0xFFFF : 0;
            const int64_t first = edge - int64_t{du} * (count - 1) + static_cast<int64_t>(random() % 3) - 1;
            if (first >= 0 && first <= 0xFFFF) u = (u & 0xFFFF0000u) | static_cast<uint32_t>(first);
        }
        int64_t walked = 0;
        for (int64_t fu = u & 0xFFFF, fv = v & 0xFFFF; walked < count && fu >= 0 && fu <= 0xFFFF && fv >= 0 && fv <= 0xFFFF;
             fu += du, fv += dv) {
            ++walked;
        }
        ASSERT_EQ(raster_detail::MarchingRun(u, v, 0x10000 + du, dv, count), walked)
            << std::hex << u << " " << v << std::dec << " steps " << du << "," << dv << " count " << count;
    }
}

// A 1:1 textured quad placed as an image blit places it (corners half a pixel up-left of the pixel centres),
// drawn by the T, TA, TAF, TM, TAM and TAMF members (the global colour one of a fade's and tints) from straight
// and premultiplied texels on the 32-bit formats and RGB565 at each level: the same bytes as the scalar pixel
// loop, whatever the position, width, destination alphas and texels, including quads that hang off the
// texture's end or whose filtered taps reach past it (their last texel row and column, or a sample left of the
// first column, whose tap index wraps), sit at a fractional position, sample a hair more or less than a
// texel per pixel across or down (the steps of a large quad) or are stretched or squeezed across (their
// nearest texels gathered for the spans).
TEST(TexelSpans, AxisAlignedQuadsDrawTheScalarBytesAtEveryLevel) {
    std::mt19937 random(11);
    const auto word = [&] { return static_cast<uint32_t>(random()); };
    constexpr int kWidth = 80, kHeight = 12;
    const testing_support::LevelRestore restoreLevel;
    for (int trial = 0; trial < 300; ++trial) {
        const int tw = 1 + static_cast<int>(word() % 70), th = 1 + static_cast<int>(word() % 8);
        std::vector<uint32_t> texels(static_cast<size_t>(tw) * th);
        for (uint32_t& t : texels) t = (word() % 4 == 0 ? (word() % 2) * 255u : word() & 0xFF) << 24 | (word() & 0xFFFFFF);
        FillerTexture texture{texels.data(), 0, 0, 0, tw, static_cast<uint32_t>(texels.size()), th, trial % 2 == 1};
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
        const int32_t dw = trial % 5 == 3 ? 1 + static_cast<int32_t>(word() % (3 * tw)) : tw;  // scaled across
        const int32_t x1 = x0 + (dw << 16), y1 = y0 + (th << 16);
        const int32_t u1 = ((tw + overhang) << 16) + drift, v1 = (th << 16) + vf;
        const FixedVertex quad[6] = {{x0, y0, 0, 0, 0, 0, 0, vf},         {x1, y0, 0, 0, 0, 0, u1, vf + tilt},
                                     {x1, y1, 0, 0, 0, 0, u1, v1 + tilt}, {x0, y0, 0, 0, 0, 0, 0, vf},
                                     {x1, y1, 0, 0, 0, 0, u1, v1 + tilt}, {x0, y1, 0, 0, 0, 0, 0, v1}};
        const auto& c = kTints[trial % std::size(kTints)];
        const FillerColor colour{static_cast<int32_t>(c[0]), static_cast<int32_t>(c[1]), static_cast<int32_t>(c[2]),
                                 static_cast<int32_t>(c[3])};
        const FillerBounds bounds{0, 0, kWidth, kHeight};
        for (int32_t format : {kRasterFormatARGB8888, kRasterFormatXRGB888, kRasterFormatRGB565}) {
            const int32_t pitch = format == kRasterFormatRGB565 ? kWidth * 2 : kWidth * 4;
            for (int member = 0; member < 6; ++member) {
                const bool alpha = member % 3 > 0, bilinear = member % 3 == 2, modulate = member >= 3;
                const TriangleFiller fill =
                    gTriangleFillers[TriangleFillerIndex(true, alpha, false, modulate, format, bilinear)];
                const auto draw = [&](Level level) {
                    simd::ForceLevel(level);
                    std::vector<uint32_t> pixels = background;
                    fill(quad, pixels.data(), pitch, &texture, &colour, &bounds);
                    fill(quad + 3, pixels.data(), pitch, &texture, &colour, &bounds);
                    return pixels;
                };
                const std::vector<uint32_t> want = draw(Level::Scalar);
                for (Level level : VectorLevels()) {
                    ASSERT_EQ(draw(level), want) << simd::LevelName(level) << " trial " << trial << " format "
                                                 << std::hex << format << (bilinear ? " TAF" : alpha ? " TA" : " T")
                                                 << (modulate ? "M" : "") << (texture.premultiplied ? " premultiplied" : "");
                }
            }
        }
    }
}

}  // namespace

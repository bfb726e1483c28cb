#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "graphics/software/blend.h"
#include "graphics/software/simd/pixel_kernels.h"
#include "graphics/software/simd/pixel_math.h"
#include "rasterizer/simd/simd_level.h"
#include "tests/support/run_lengths.h"
#include "tests/support/simd_levels.h"

namespace {

using Plix::simd::Level;
namespace simd = Plix::simd;

using testing_support::VectorLevels;

struct Kernels {
    void (*whiteOver)(uint32_t*, const uint32_t*, size_t);
    void (*fillOver)(uint32_t*, size_t, uint32_t, uint32_t);
    void (*addSaturate)(uint32_t*, const uint32_t*, size_t);
    void (*mixOverOpaque)(uint32_t*, const uint32_t*, size_t);
    void (*addScaled)(uint32_t*, const uint32_t*, size_t);
    void (*sourceOverOpaque)(uint32_t*, const uint32_t*, size_t);
};

Kernels KernelsOf(Level l) {
    if (l == Level::Avx2) {
        return {simd::avx2::WhiteOver32, simd::avx2::FillOver32, simd::avx2::AddSaturate32, simd::avx2::MixOverOpaque,
                simd::avx2::AddScaled32,
                [](uint32_t* d, const uint32_t* s, size_t n) { simd::avx2::SourceOverOpaque32(d, s, n, Plix::RunCursor()); }};
    }
    return {simd::sse2::WhiteOver32, simd::sse2::FillOver32, simd::sse2::AddSaturate32, simd::sse2::MixOverOpaque,
            simd::sse2::AddScaled32,
            [](uint32_t* d, const uint32_t* s, size_t n) { simd::sse2::SourceOverOpaque32(d, s, n, Plix::RunCursor()); }};
}

// Every source alpha a, source channel c and destination channel e, in each of the three channels at once
// (green takes 255 - c and 255 - e, so it sees every pair too, next to different neighbours); the destination's
// top byte varies. 255 x 65536 pixels per kernel and level.
void Exhaustive(const std::string& name, void (*kernel)(uint32_t*, const uint32_t*, size_t),
                uint32_t (*reference)(uint32_t, uint32_t)) {
    // The rows are made once and refilled: a new row each time is new pages each time under the address
    // sanitizer, dearer than the kernels.
    std::vector<uint32_t> source(65536), dest(65536), out;
    for (uint32_t a = 0; a < 256; ++a) {
        for (uint32_t i = 0; i < 65536; ++i) {
            const uint32_t c = i >> 8, e = i & 0xFF;
            source[i] = a << 24 | c << 16 | (255 - c) << 8 | c;
            dest[i] = (i * 37u & 0xFF) << 24 | e << 16 | (255 - e) << 8 | e;
        }
        out = dest;
        kernel(out.data(), source.data(), out.size());
        for (uint32_t i = 0; i < 65536; ++i) {
            const uint32_t want = reference(dest[i], source[i]);
            if (out[i] != want) {
                FAIL() << name << ": source " << std::hex << source[i] << " over " << dest[i] << " gave " << out[i]
                       << ", the scalar form " << want;
            }
        }
    }
}

TEST(PixelKernels, EveryVectorLevelMatchesTheScalarArithmeticOnEveryInput) {
    for (Level level : VectorLevels()) {
        SCOPED_TRACE(simd::LevelName(level));
        const Kernels k = KernelsOf(level);
        Exhaustive("white over", k.whiteOver, Plix::simd::pixel::WhiteOver);
        Exhaustive("additive", k.addSaturate, Plix::simd::pixel::AddSaturate);
        Exhaustive("mix over opaque", k.mixOverOpaque, Plix::simd::pixel::MixOverOpaque);
        Exhaustive("additive with alpha", k.addScaled, Plix::simd::pixel::AddScaled);
        Exhaustive("source over opaque", k.sourceOverOpaque, Plix::simd::pixel::SourceOverOpaque);
        // The fill: every weight 0..256 and colour channel against every destination channel.
        std::vector<uint32_t> dest(256);
        for (uint32_t keep = 0; keep <= 256; ++keep) {
            for (uint32_t c = 0; c < 256; ++c) {
                const uint32_t colour = c << 16 | (255 - c) << 8 | c;
                for (uint32_t e = 0; e < 256; ++e) dest[e] = (e * 91u & 0xFF) << 24 | e << 16 | (255 - e) << 8 | e;
                std::vector<uint32_t> out = dest;
                k.fillOver(out.data(), out.size(), colour, keep);
                for (uint32_t e = 0; e < 256; ++e) {
                    ASSERT_EQ(out[e], Plix::simd::pixel::FillOver(dest[e], colour, keep))
                        << "fill colour " << std::hex << colour << " weight " << keep << " over " << dest[e];
                }
            }
        }
    }
}

// The blits' composite, untinted and tinted, at one level against the scalar forms.
struct Composite {
    const char* name;
    void (*kernel)(Level, uint32_t*, const uint32_t*, size_t, uint32_t, uint32_t, uint32_t, uint32_t);
    uint32_t (*reference)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
};

void CompositeAt(Level l, uint32_t* d, const uint32_t* s, size_t n, uint32_t, uint32_t, uint32_t, uint32_t) {
    (l == Level::Avx2 ? simd::avx2::CompositeOver32 : simd::sse2::CompositeOver32)(d, s, n);
}
void GreyAt(Level l, uint32_t* d, const uint32_t* s, size_t n, uint32_t r, uint32_t, uint32_t, uint32_t a) {
    (l == Level::Avx2 ? simd::avx2::GreyTintOver32 : simd::sse2::GreyTintOver32)(d, s, n, r, a);
}
void ColourAt(Level l, uint32_t* d, const uint32_t* s, size_t n, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    (l == Level::Avx2 ? simd::avx2::ColourTintOver32 : simd::sse2::ColourTintOver32)(d, s, n, r, g, b, a);
}

const Composite kComposites[] = {
    {"composite", CompositeAt,
     [](uint32_t d, uint32_t s, uint32_t, uint32_t, uint32_t, uint32_t) { return simd::pixel::CompositeOver(d, s); }},
    {"grey tint", GreyAt,
     [](uint32_t d, uint32_t s, uint32_t r, uint32_t, uint32_t, uint32_t a) {
         return simd::pixel::GreyTintOver(d, s, r, a);
     }},
    {"colour tint", ColourAt,
     [](uint32_t d, uint32_t s, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
         return simd::pixel::ColourTintOver(d, s, r, g, b, a);
     }},
};

void ExpectComposite(const Composite& c, Level level, const std::vector<uint32_t>& source,
                     const std::vector<uint32_t>& dest, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    static std::vector<uint32_t> out;  // refilled, not made anew (see Exhaustive)
    out = dest;
    c.kernel(level, out.data(), source.data(), out.size(), r, g, b, a);
    for (size_t i = 0; i < out.size(); ++i) {
        const uint32_t want = c.reference(dest[i], source[i], r, g, b, a);
        ASSERT_EQ(out[i], want) << c.name << " tint " << r << "," << g << "," << b << "," << a << ": source "
                                << std::hex << source[i] << " over " << dest[i];
    }
}

// The weights: every source alpha against every destination alpha (the composite's division), at tint alphas
// that leave the source alpha, halve it and nearly clear it. The channels: every source channel against every
// destination channel at every source alpha over an opaque destination (every weight 0..255) with translucent
// destinations now and then; other tints at a spread of source alphas.
TEST(PixelKernels, TheBlitsCompositeMatchesTheScalarArithmeticAtEveryLevel) {
    const uint32_t tints[][4] = {{255, 255, 255, 255}, {160, 160, 160, 255}, {255, 200, 120, 255},
                                 {37, 250, 3, 128},    {90, 90, 90, 1},      {0, 0, 0, 200}};
    std::vector<uint32_t> source(65536), dest(65536);
    for (Level level : VectorLevels()) {
        SCOPED_TRACE(simd::LevelName(level));
        for (const Composite& c : kComposites) {
            bool first = true;  // every source alpha under the first tint a kernel reads, a spread under the rest
            for (const auto& t : tints) {
                if (c.kernel == GreyAt && !(t[0] == t[1] && t[1] == t[2])) continue;
                if (c.kernel == CompositeAt && !first) break;  // reads no tint
                for (uint32_t i = 0; i < 65536; ++i) {
                    const uint32_t sa = i >> 8, da = i & 0xFF;
                    source[i] = sa << 24 | (i * 2654435761u >> 8 & 0xFFFFFF);
                    dest[i] = da << 24 | (i * 40503u & 0xFFFFFF);
                }
                ExpectComposite(c, level, source, dest, t[0], t[1], t[2], t[3]);
                for (uint32_t sa = 0; sa < 256; sa += first ? 1 : 17) {
                    const bool opaque = sa % 16 != 7;  // a translucent destination now and then
                    for (uint32_t i = 0; i < 65536; ++i) {
                        const uint32_t cs = i >> 8, cd = i & 0xFF;
                        source[i] = sa << 24 | cs << 16 | (255 - cs) << 8 | cs;
                        dest[i] = (opaque ? 255 : i * 37u & 0xFF) << 24 | cd << 16 | (255 - cd) << 8 | cd;
                    }
                    ExpectComposite(c, level, source, dest, t[0], t[1], t[2], t[3]);
                    if (HasFatalFailure()) return;
                }
                first = false;
            }
        }
    }
}

// The translucent fill: every effective alpha against every destination channel, over opaque destinations
// (one weight for all) and over destinations of every alpha (the division), for a spread of colour channels.
TEST(PixelKernels, TheCompositeFillMatchesTheScalarArithmeticAtEveryLevel) {
    std::vector<uint32_t> dest(512);
    for (uint32_t i = 0; i < 512; ++i) {
        const uint32_t e = i & 0xFF;
        dest[i] = (i < 256 ? 255 : i * 91u & 0xFF) << 24 | e << 16 | (255 - e) << 8 | e;
    }
    for (Level level : VectorLevels()) {
        SCOPED_TRACE(simd::LevelName(level));
        const auto fill = level == Level::Avx2 ? simd::avx2::CompositeFill32 : simd::sse2::CompositeFill32;
        for (uint32_t m = 1; m < 256; ++m) {
            for (uint32_t c = 0; c < 256; c += 3) {
                const uint32_t colour = (c * 77u & 0xFF) << 24 | c << 16 | (255 - c) << 8 | c;
                std::vector<uint32_t> out = dest;
                fill(out.data(), out.size(), colour, m);
                for (size_t i = 0; i < out.size(); ++i) {
                    ASSERT_EQ(out[i], Plix::blend::Composite(colour, m, dest[i]))
                        << "fill " << std::hex << colour << " at " << std::dec << m << " over " << std::hex << dest[i];
                }
            }
        }
    }
}

// Rows of every length 0..67 at every alignment, through the entry points at each level: the vector body
// and its tail together, and nothing written past the row.
TEST(PixelKernels, RowsOfAnyLengthAndAlignmentGiveTheScalarBytes) {
    std::mt19937 random(7);
    const auto word = [&] { return static_cast<uint32_t>(random()); };
    const testing_support::LevelRestore restoreLevel;
    for (Level level : VectorLevels()) {
        SCOPED_TRACE(simd::LevelName(level));
        for (size_t n = 0; n <= 67; ++n) {
            for (size_t offset = 0; offset < 8; ++offset) {
                std::vector<uint32_t> source(n + 16), dest(n + 16);
                for (uint32_t& p : source) p = word();
                for (uint32_t& p : dest) p = word();
                // Runs of transparent and of opaque source pixels among the translucent ones, so that whole
                // groups of either kind occur, and groups that mix them.
                for (size_t i = 0; i < source.size();) {
                    const uint32_t kind = word() % 3, length = word() % 4 == 0 ? 1 + word() % 80 : 1 + word() % 12;
                    for (uint32_t k = 0; k < length && i < source.size(); ++k, ++i) {
                        if (kind != 2) source[i] = (kind == 0 ? 0u : 0xFF000000u) | (source[i] & 0xFFFFFF);
                    }
                }
                const uint32_t colour = word() & 0xFFFFFF, keep = word() % 257;
                const uint32_t tr = word() & 0xFF, tg = word() & 0xFF, tb = word() & 0xFF, ta = word() & 0xFF;
                // Half the rows over a wholly opaque destination, which the composite takes a shorter way.
                if (n % 2 == 0) {
                    for (uint32_t& p : dest) p |= 0xFF000000u;
                }
                const uint32_t m = 1 + word() % 255;
                const auto runs = testing_support::AlphaRunsOfRow(source);
                for (int kernel = 0; kernel < 11; ++kernel) {
                    std::vector<uint32_t> want = dest, got = dest;
                    const auto run = [&](std::vector<uint32_t>& d) {
                        uint32_t* row = d.data() + offset;
                        const uint32_t* s = source.data() + offset;
                        switch (kernel) {
                            case 0: simd::WhiteOver32(row, s, n); break;
                            case 1: simd::FillOver32(row, n, colour, keep); break;
                            case 2: simd::AddSaturate32(row, s, n); break;
                            case 3: simd::MixOverOpaque(row, s, n); break;
                            case 5: simd::CompositeOver32(row, s, n); break;
                            case 6: simd::GreyTintOver32(row, s, n, tr, ta); break;
                            case 7: simd::ColourTintOver32(row, s, n, tr, tg, tb, ta); break;
                            case 8: simd::CompositeFill32(row, n, colour, m); break;
                            case 9: simd::SourceOverOpaque32(row, s, n, Plix::RunCursor()); break;
                            case 10:
                                if (n > 0) simd::SourceOverOpaque32(row, s, n, runs->Row(0, static_cast<int>(offset)));
                                break;
                            default: simd::AddScaled32(row, s, n); break;
                        }
                    };
                    simd::ForceLevel(Level::Scalar);
                    run(want);
                    simd::ForceLevel(level);
                    run(got);
                    ASSERT_EQ(got, want) << "kernel " << kernel << ", " << n << " pixels at offset " << offset;
                }
            }
        }
    }
}

// Rows as wide as a screen, shaped like a sprite's (clear margin, a few edge pixels, a long opaque inside that
// may run past the table's 255, edge pixels, margin) or cut into long runs of each kind, taken from a window
// of a wider source row so that the table's first and last runs reach outside the window.
TEST(PixelKernels, WideRowsOfLongRunsGiveTheScalarBytesThroughTheRunTable) {
    std::mt19937 random(11);
    const auto word = [&] { return static_cast<uint32_t>(random()); };
    const testing_support::LevelRestore restoreLevel;
    for (Level level : VectorLevels()) {
        SCOPED_TRACE(simd::LevelName(level));
        for (int trial = 0; trial < 200; ++trial) {
            const size_t width = 400 + word() % 900;
            std::vector<uint32_t> source(width), dest(width);
            for (uint32_t& p : dest) p = word() | 0xFF000000u;
            const bool sprite = trial % 2 == 0;
            for (size_t i = 0; i < width;) {
                // A sprite row: margin, edge, inside, edge, margin; else runs of 1..700 of a random kind.
                const uint32_t kind = sprite ? (i == 0 ? 0u : 2u) : word() % 3;
                const size_t length = sprite ? (i == 0 ? word() % 200 : 1 + word() % 4) : 1 + word() % 700;
                for (size_t k = 0; k < length && i < width; ++k, ++i) {
                    const uint32_t a = kind == 0 ? 0u : kind == 1 ? 255u : 1 + word() % 254;
                    source[i] = a << 24 | (word() & 0xFFFFFF);
                }
                if (sprite && kind == 2) {
                    const size_t inside = std::min<size_t>(word() % 800, width - i);
                    for (size_t k = 0; k < inside; ++k, ++i) source[i] = 0xFF000000u | (word() & 0xFFFFFF);
                    for (size_t k = 0; k < 3 && i < width; ++k, ++i) source[i] = (1 + word() % 254) << 24;
                    for (; i < width; ++i) source[i] = word() & 0xFFFFFF;
                }
            }
            const auto runs = testing_support::AlphaRunsOfRow(source);
            const size_t from = word() % 40, n = width - from - word() % 40;
            std::vector<uint32_t> want = dest, got = dest;
            simd::ForceLevel(Level::Scalar);
            simd::SourceOverOpaque32(want.data() + from, source.data() + from, n, runs->Row(0, static_cast<int>(from)));
            simd::ForceLevel(level);
            simd::SourceOverOpaque32(got.data() + from, source.data() + from, n, runs->Row(0, static_cast<int>(from)));
            ASSERT_EQ(got, want) << (sprite ? "sprite row " : "row ") << n << " pixels from " << from;
        }
    }
}

TEST(SimdLevel, AForcedLevelIsHeldToWhatTheCpuRuns) {
    const Level before = simd::ActiveLevel();
    EXPECT_EQ(simd::ForceLevel(Level::Scalar), before);
    EXPECT_EQ(simd::ActiveLevel(), Level::Scalar);
    simd::ForceLevel(Level::Avx2);
    EXPECT_EQ(simd::ActiveLevel(), simd::CpuLevel());
    simd::ForceLevel(before);
}

}  // namespace

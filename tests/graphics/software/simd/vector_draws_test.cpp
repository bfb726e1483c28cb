// The renderers that hand rows to the vector kernels give the same bytes at every level: each draw runs on
// like pixels at the scalar level and at each vector level the CPU has, and the results must be equal.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "framework/draw/color.h"
#include "framework/draw/rect.h"
#include "graphics/display/surface_blits.h"
#include "graphics/display/surface_fills.h"
#include "graphics/software/memory_image.h"
#include "graphics/software/simd/pixel_math.h"
#include "rasterizer/simd/simd_level.h"
#include "tests/support/random_art.h"
#include "tests/support/simd_levels.h"
#include "tests/graphics/display/surface_test_support.h"

namespace {

using Plix::simd::Level;
using surfacetest::Layout;

// A width x height image of game art (testing_support::RandomArt) from its own generator.
std::vector<uint32_t> RandomArt(int width, int height, uint32_t seed) {
    std::mt19937 random(seed);
    return testing_support::RandomArt(static_cast<size_t>(width) * height, random);
}

// One case of the level comparison: the surface layout it draws into, and a callable that draws
// onto that surface from the source image; the name labels failures through SCOPED_TRACE.
struct Draw {
    std::string name;
    Layout layout;
    std::function<void(const surfacetest::Surface&, Plix::MemoryImage&)> run;
};

TEST(VectorDraws, EveryLevelDrawsTheScalarBytes) {
    const Color grey(150, 150, 150, 200);
    // Columns 2..62 and rows 1..6 of the 64 x 8 art, so the draw reads neither the art's first two
    // columns nor its last column.
    const Rect part(2, 1, 61, 6);
    const std::vector<Draw> draws = {
        {"white run walk", Layout::k8888,
         [&](const auto& s, auto& src) {
             Plix::surface::BlitNormal(s.Target(), s.Format(), src, 3, 2, part, Color::White);
         }},
        {"white run walk mirrored", Layout::k8888,
         [&](const auto& s, auto& src) {
             // Destination x of -5 starts the draw left of column 0; the trailing true is the only
             // argument that differs from the first case.
             Plix::surface::BlitNormal(s.Target(), s.Format(), src, -5, 1, part, Color::White, true);
         }},
        {"grey run walk", Layout::k8888,
         [&](const auto& s, auto& src) { Plix::surface::BlitNormal(s.Target(), s.Format(), src, 1, 0, part, grey); }},
        {"white run walk 565", Layout::k565,
         [&](const auto& s, auto& src) {
             Plix::surface::BlitNormal(s.Target(), s.Format(), src, 3, 2, part, Color::White);
         }},
        {"additive", Layout::k8888,
         [&](const auto& s, auto& src) {
             Plix::surface::BlitAdditive(s.Target(), s.Format(), src, 7, 3, part, Color::White);
         }},
        {"translucent fill", Layout::k8888,
         [&](const auto& s, auto&) {
             // From x -3 and 67 wide, this covers columns -3..63 of the 70-wide surface and rows
             // 2..6; the source image is not used.
             Plix::surface::FillRectNormal(s.Target(), s.Format(), Rect(-3, 2, 67, 5),
                                           Color(40, 200, 90, 77));
         }},
    };
    // The art matches the 64 x 8 source and the backdrop matches the 70 x 10 surface; seeds 3 and
    // 4 make them differ.
    const std::vector<uint32_t> art = RandomArt(64, 8, 3);
    const std::vector<uint32_t> backdrop = RandomArt(70, 10, 4);
    const testing_support::LevelRestore restoreLevel;
    for (const Draw& draw : draws) {
        SCOPED_TRACE(draw.name);
        std::vector<std::vector<uint32_t>> results;
        for (Level level : testing_support::CpuLevels()) {
            // Every level starts from a new surface holding the same backdrop, so a difference in
            // the results can only come from the draw.
            Plix::simd::ForceLevel(level);
            surfacetest::Surface surface(draw.layout, 70, 10);
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 70; ++x) surface.Set(x, y, backdrop[static_cast<size_t>(y) * 70 + x]);
            Plix::MemoryImage source(nullptr);
            source.SetBits(art.data(), 64, 8, true);
            draw.run(surface, source);
            // Checked before the rows are read, so a write past the surface's pixels fails here
            // under this draw's trace.
            surface.ExpectGuardIntact();
            std::vector<uint32_t> all;
            for (int y = 0; y < 10; ++y) {
                const std::vector<uint32_t> row = surface.Row(y);
                all.insert(all.end(), row.begin(), row.end());
            }
            results.push_back(all);
        }
        // results[0] comes from the first level that CpuLevels returns; each later level must
        // match it exactly, and "level i" is the position in that list, not the Level value.
        for (size_t i = 1; i < results.size(); ++i) EXPECT_EQ(results[i], results[0]) << "level " << i;
    }
    // The memory road's translucent runs over an opaque image, then an additive draw with alpha.
    std::vector<std::vector<uint32_t>> results;
    for (Level level : testing_support::CpuLevels()) {
        Plix::simd::ForceLevel(level);
        std::vector<uint32_t> opaque = backdrop;
        // Setting every alpha to 0xFF makes this destination fully opaque, unlike the surfaces
        // above.
        for (uint32_t& p : opaque) p |= 0xFF000000u;
        Plix::MemoryImage dest(nullptr);
        dest.SetBits(opaque.data(), 70, 10, true);
        Plix::MemoryImage source(nullptr);
        source.SetBits(art.data(), 64, 8, true);
        dest.DrawImage(source, 5, 1, part, Color::White, DrawModeNormal);
        dest.DrawImage(source, 1, 2, part, Color::White, DrawModeAdditive);
        const uint32_t* bits = dest.GetBits();
        // 700 is 70 x 10, the whole destination.
        results.emplace_back(bits, bits + 700);
    }
    for (size_t i = 1; i < results.size(); ++i) EXPECT_EQ(results[i], results[0]) << "memory road, level " << i;
}

// The plain blit onto an opaque image at every level gives each pixel the blit's rule (opaque copied, transparent
// skipped, the rest mixed), worked out here pixel by pixel: rows of runs one to a few pixels long as in text, and
// runs longer than the run table's 255, through source rectangles of every width 0..67 at random places.
TEST(VectorDraws, TheBlitOverAnOpaqueImageGivesEachPixelItsRuleAtEveryLevel) {
    constexpr int kWidth = 600, kHeight = 5;
    std::mt19937 random(11);
    std::vector<uint32_t> art(static_cast<size_t>(kWidth) * kHeight);
    // Fills the art in runs of one kind: opaque (0), transparent (1) or a random alpha 1..254 per
    // pixel (2). About one run in eight is 200..319 long and the rest are 1..5; i advances in the
    // inner loop, and the final run is cut off at the end of the array.
    for (size_t i = 0; i < art.size();) {
        const uint32_t kind = random() % 3;
        const size_t run = random() % 8 == 0 ? 200 + random() % 120 : 1 + random() % 5;
        for (size_t k = 0; k < run && i < art.size(); ++k, ++i) {
            const uint32_t a = kind == 0 ? 255 : kind == 1 ? 0 : 1 + random() % 254;
            art[i] = a << 24 | (static_cast<uint32_t>(random()) & 0xFFFFFF);
        }
    }
    // 610 x 7 opaque pixels. With atX at most 7 and atY 1, the widest part, 600 x 5 at atX 1, ends
    // at column 600 and row 5, inside the image.
    std::vector<uint32_t> backdrop(static_cast<size_t>(kWidth + 10) * (kHeight + 2));
    for (uint32_t& p : backdrop) p = 0xFF000000u | (static_cast<uint32_t>(random()) & 0xFFFFFF);
    std::vector<Rect> parts = {Rect(0, 0, kWidth, kHeight), Rect(3, 1, 597, 4)};
    // Random x lies in 0..532, so x + w is at most 599 and each part stays inside the art; width 0
    // must leave the backdrop unchanged.
    for (int w = 0; w <= 67; ++w) parts.emplace_back(static_cast<int>(random() % (kWidth - 67)), 1, w, 3);
    const testing_support::LevelRestore restoreLevel;
    for (Level level : testing_support::CpuLevels()) {
        SCOPED_TRACE(Plix::simd::LevelName(level));
        Plix::simd::ForceLevel(level);
        for (const Rect& part : parts) {
            Plix::MemoryImage dest(nullptr);
            // A new destination for each part, so earlier draws never show up in the result.
            dest.SetBits(backdrop.data(), kWidth + 10, kHeight + 2, true);
            Plix::MemoryImage source(nullptr);
            source.SetBits(art.data(), kWidth, kHeight, true);
            // The destination offset varies with the part, e.g. part.x 10 gives atX 4.
            const int atX = 1 + part.x % 7, atY = 1;
            dest.DrawImage(source, atX, atY, part, Color::White, DrawModeNormal);
            std::vector<uint32_t> want = backdrop;
            for (int y = 0; y < part.height; ++y) {
                for (int x = 0; x < part.width; ++x) {
                    uint32_t& d = want[static_cast<size_t>(atY + y) * (kWidth + 10) + atX + x];
                    const uint32_t from = art[static_cast<size_t>(part.y + y) * kWidth + part.x + x];
                    // The expected pixel comes from pixel::SourceOverOpaque, so each level is
                    // checked against this per-pixel rule rather than against another level.
                    d = Plix::simd::pixel::SourceOverOpaque(d, from);
                }
            }
            const uint32_t* bits = dest.GetBits();
            // ASSERT ends this test at the first wrong part; the message names that part's size
            // and origin.
            ASSERT_EQ(std::vector<uint32_t>(bits, bits + want.size()), want)
                << part.width << " x " << part.height << " from " << part.x << ", " << part.y;
        }
    }
}

}  // namespace

// The renderers that hand rows to the vector kernels give the same bytes at every level: each draw runs on
// like pixels at the scalar level and at each vector level the CPU has, and the results must be equal.

#include <gtest/gtest.h>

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
#include "rasterizer/simd/simd_level.h"
#include "tests/graphics/display/surface_test_support.h"

namespace {

using Plix::simd::Level;
using surfacetest::Layout;

// Runs of opaque, transparent and translucent pixels of random lengths, as the run walk sees in game art.
std::vector<uint32_t> RandomArt(int width, int height, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    size_t i = 0;
    while (i < pixels.size()) {
        const uint32_t kind = random() % 3;
        const size_t run = 1 + random() % 40;
        for (size_t k = 0; k < run && i < pixels.size(); ++k, ++i) {
            const uint32_t a = kind == 0 ? 255 : kind == 1 ? 0 : 1 + random() % 254;
            pixels[i] = a << 24 | (static_cast<uint32_t>(random()) & 0xFFFFFF);
        }
    }
    return pixels;
}

struct Draw {
    std::string name;
    Layout layout;
    std::function<void(const surfacetest::Surface&, Plix::MemoryImage&)> run;
};

TEST(VectorDraws, EveryLevelDrawsTheScalarBytes) {
    const Color grey(150, 150, 150, 200);
    const Rect part(2, 1, 61, 6);
    const std::vector<Draw> draws = {
        {"white run walk", Layout::k8888,
         [&](const auto& s, auto& src) {
             Plix::surface::BlitNormal(s.Target(), s.Format(), src, 3, 2, part, Color::White);
         }},
        {"white run walk mirrored", Layout::k8888,
         [&](const auto& s, auto& src) {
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
             Plix::surface::FillRectNormal(s.Target(), s.Format(), Rect(-3, 2, 67, 5),
                                           Color(40, 200, 90, 77));
         }},
    };
    const std::vector<uint32_t> art = RandomArt(64, 8, 3);
    const std::vector<uint32_t> backdrop = RandomArt(70, 10, 4);
    const Level before = Plix::simd::ActiveLevel();
    for (const Draw& draw : draws) {
        SCOPED_TRACE(draw.name);
        std::vector<std::vector<uint32_t>> results;
        for (Level level : {Level::Scalar, Level::Sse2, Level::Avx2}) {
            if (static_cast<int>(level) > static_cast<int>(Plix::simd::CpuLevel())) continue;
            Plix::simd::ForceLevel(level);
            surfacetest::Surface surface(draw.layout, 70, 10);
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 70; ++x) surface.Set(x, y, backdrop[static_cast<size_t>(y) * 70 + x]);
            Plix::MemoryImage source(nullptr);
            source.SetBits(art.data(), 64, 8, true);
            draw.run(surface, source);
            surface.ExpectGuardIntact();
            std::vector<uint32_t> all;
            for (int y = 0; y < 10; ++y) {
                const std::vector<uint32_t> row = surface.Row(y);
                all.insert(all.end(), row.begin(), row.end());
            }
            results.push_back(all);
        }
        for (size_t i = 1; i < results.size(); ++i) EXPECT_EQ(results[i], results[0]) << "level " << i;
    }
    // The memory road's translucent runs over an opaque image, then an additive draw with alpha.
    std::vector<std::vector<uint32_t>> results;
    for (Level level : {Level::Scalar, Level::Sse2, Level::Avx2}) {
        if (static_cast<int>(level) > static_cast<int>(Plix::simd::CpuLevel())) continue;
        Plix::simd::ForceLevel(level);
        std::vector<uint32_t> opaque = backdrop;
        for (uint32_t& p : opaque) p |= 0xFF000000u;
        Plix::MemoryImage dest(nullptr);
        dest.SetBits(opaque.data(), 70, 10, true);
        Plix::MemoryImage source(nullptr);
        source.SetBits(art.data(), 64, 8, true);
        dest.DrawImage(source, 5, 1, part, Color::White, DrawModeNormal);
        dest.DrawImage(source, 1, 2, part, Color::White, DrawModeAdditive);
        const uint32_t* bits = dest.GetBits();
        results.emplace_back(bits, bits + 700);
    }
    for (size_t i = 1; i < results.size(); ++i) EXPECT_EQ(results[i], results[0]) << "memory road, level " << i;
    Plix::simd::ForceLevel(before);
}

}  // namespace

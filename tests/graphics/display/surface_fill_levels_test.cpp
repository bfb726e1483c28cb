// The additive fill at every vector level against the scalar level, whose table loop is the reference:
// random surfaces, rectangles past every edge and colours of every alpha, in each layout and on a 32-bit lock
// with blue in the high byte.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "graphics/display/surface_fills.h"
#include "rasterizer/simd/simd_level.h"
#include "tests/graphics/display/surface_test_support.h"
#include "tests/support/simd_levels.h"

using namespace surfacetest;
namespace surface = Plix::surface;
namespace simd = Plix::simd;
using Plix::simd::Level;

namespace {

class SurfaceFillLevels : public testing::TestWithParam<Layout> {
protected:
    const testing_support::LevelRestore restoreLevel_;
};

INSTANTIATE_TEST_SUITE_P(Layouts, SurfaceFillLevels, testing::Values(Layout::k8888, Layout::k565, Layout::k555),
                         [](const testing::TestParamInfo<Layout>& i) { return "L" + Name(i.param); });

TEST_P(SurfaceFillLevels, AdditiveFillsGiveTheScalarBytesAtEveryLevel) {
    std::mt19937 random(0xADD);
    constexpr int kWidth = 75, kHeight = 6;
    for (int trial = 0; trial < 300; ++trial) {
        // Widths up to 80 reach past both sides, so the rows the surface keeps run 0..75 pixels.
        const Rect rect(static_cast<int>(random() % 90) - 10, static_cast<int>(random() % 8) - 2,
                        static_cast<int>(random() % 81), 1 + static_cast<int>(random() % 6));
        const int alpha = random() % 3 == 0 ? 255 : static_cast<int>(random() % 256);
        const Color colour(static_cast<int>(random() % 300) - 20, static_cast<int>(random() % 256),
                           static_cast<int>(random() % 256), alpha);
        const uint32_t seed = static_cast<uint32_t>(random());
        const auto draw = [&](Level level) {
            Surface s(GetParam(), kWidth, kHeight);
            std::mt19937 fill(seed);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) s.Set(x, y, static_cast<uint32_t>(fill()));
            simd::ForceLevel(level);
            surface::FillRectAdditive(s.Target(), s.Format(), rect, colour);
            s.ExpectGuardIntact();
            std::vector<std::vector<uint32_t>> rows;
            for (int y = 0; y < kHeight; ++y) rows.push_back(s.Row(y));
            return rows;
        };
        const auto want = draw(Level::Scalar);
        for (Level level : testing_support::VectorLevels()) {
            ASSERT_EQ(draw(level), want) << simd::LevelName(level) << ", trial " << trial << ": " << rect.x << ", "
                                         << rect.y << " " << rect.width << " x " << rect.height << ", alpha "
                                         << alpha;
        }
    }
}

// Blue in the high byte: the colour's channels must land in their own bytes.
TEST(SurfaceFillLevelsBgr, AdditiveFillFollowsTheChannelsToTheirBytes) {
    const testing_support::LevelRestore restoreLevel;
    Plix::NativeDisplay display;
    display.SetPixelFormat(32, 0xFF, 0xFF00, 0xFF0000);
    const Plix::SurfaceFormat format(display);
    std::mt19937 random(0xB6F);
    const int w = 37, h = 3;
    std::vector<uint32_t> start(static_cast<size_t>(w) * h);
    for (uint32_t& v : start) v = static_cast<uint32_t>(random());
    const auto draw = [&](Level level) {
        std::vector<uint32_t> pixels = start;
        const Plix::SurfaceTarget t = surfacetest::BlueHighTarget(pixels, w, h);
        simd::ForceLevel(level);
        surface::FillRectAdditive(t, format, Rect(1, 0, 35, 3), Color(250, 90, 10, 200));
        return pixels;
    };
    const std::vector<uint32_t> want = draw(Level::Scalar);
    EXPECT_EQ(want[1] & 0xFF, std::min<uint32_t>((start[1] & 0xFF) + 250 * 200 / 255, 255));
    for (Level level : testing_support::VectorLevels()) {
        EXPECT_EQ(draw(level), want) << simd::LevelName(level);
    }
}

}  // namespace

// The surface renderers at every vector level against the scalar level, whose loops are the
// reference: random sources with runs of every alpha class, random surfaces, placements past every edge,
// mirrored draws and colours of every family.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "graphics/display/surface_blits.h"
#include "graphics/display/surface_stretch.h"
#include "rasterizer/simd/simd_level.h"
#include "tests/graphics/display/surface_test_support.h"
#include "tests/graphics/software/software_draw_support.h"
#include "tests/support/simd_levels.h"

using namespace surfacetest;
namespace surface = Plix::surface;
namespace simd = Plix::simd;
using Plix::simd::Level;

namespace {

// A source of runs (1 to 9 pixels) of alpha 0, 255 or between, some of them long enough for whole vectors
// (up to longest pixels).
std::vector<uint32_t> RandomRuns(std::mt19937& random, size_t count, size_t longest = 24) {
    std::vector<uint32_t> pixels;
    while (pixels.size() < count) {
        // One alpha class covers the whole run: 0 for clear, 1 for opaque, 2 for partial.
        const uint32_t kind = random() % 3;
        // One run in four may be up to `longest` pixels. The rest are 1 to 9.
        const size_t length = 1 + random() % (random() % 4 == 0 ? longest : 9);
        for (size_t i = 0; i < length && pixels.size() < count; ++i) {
            const uint32_t rgb = static_cast<uint32_t>(random()) & 0xFFFFFF;
            // Partial alpha lies in 1..254, so it is never clear or opaque.
            const uint32_t a = kind == 0 ? 0 : (kind == 1 ? 255 : 1 + random() % 254);
            pixels.push_back(a << 24 | rgb);
        }
    }
    return pixels;
}

Color RandomColour(std::mt19937& random) {
    // Cases 4 and 5 both reach the default branch, so fully random colours come up twice as often
    // as each other family.
    switch (random() % 6) {
        case 0: return Color::White;
        case 1: {
            const int g = static_cast<int>(random() % 256);
            // A grey, opaque in half the draws.
            return Color(g, g, g, random() % 2 ? 255 : static_cast<int>(random() % 256));
        }
        case 2: return Color(255, 255, 255, static_cast<int>(random() % 256));
        // Components outside 0..255 are held to it.
        case 3: return Color(-20, 300, static_cast<int>(random() % 256), 255);
        default:
            return Color(static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                         static_cast<int>(random() % 256), random() % 2 ? 255 : static_cast<int>(random() % 256));
    }
}

// draw(surface) at the scalar level and at each vector level onto the same random surface: the same bytes.
template <typename Draw>
void ExpectEveryLevelAlike(std::mt19937& random, Layout layout, int width, int height, Draw draw) {
    // Drawn once, so each call to fresh rebuilds the very same background.
    const uint32_t seed = static_cast<uint32_t>(random());
    const auto fresh = [&] {
        Surface s(layout, width, height);
        std::mt19937 fill(seed);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) s.Set(x, y, static_cast<uint32_t>(fill()));
        return s;
    };
    // The scalar level draws the reference on its own copy of the background.
    Surface want = fresh();
    simd::ForceLevel(Level::Scalar);
    draw(want);
    for (Level level : testing_support::VectorLevels()) {
        Surface got = fresh();
        simd::ForceLevel(level);
        draw(got);
        for (int y = 0; y < height; ++y) {
            // The first differing row stops this helper, naming the level.
            ASSERT_EQ(got.Row(y), want.Row(y)) << simd::LevelName(level) << ", row " << y;
        }
        // Vector paths must also stay inside the surface.
        got.ExpectGuardIntact();
    }
}

class SurfaceVectorLevels : public testing::TestWithParam<Layout> {
protected:
    // Held as a member so that each test's forced levels are undone when the fixture is destroyed.
    const testing_support::LevelRestore restoreLevel_;
};

INSTANTIATE_TEST_SUITE_P(Layouts, SurfaceVectorLevels, testing::Values(Layout::k8888, Layout::k565, Layout::k555),
                         [](const testing::TestParamInfo<Layout>& i) {
                             // (Appended, not "L" + Name: GCC 12 sees a false overlap in that insert.)
                             std::string name(1, 'L');
                             return name += Name(i.param);
                         });

TEST_P(SurfaceVectorLevels, BlitsGiveTheScalarBytesAtEveryLevel) {
    std::mt19937 random(0xB117);
    for (int trial = 0; trial < 400; ++trial) {
        // Widths 1..67 (row lengths 0..67 once cut by the surface's edges).
        const int w = 1 + static_cast<int>(random() % 67), h = 1 + static_cast<int>(random() % 5);
        auto source = drawtest::FromPixels(w, h, RandomRuns(random, static_cast<size_t>(w) * h));
        // The part's origin ranges over -2..2 and -1..1 while it keeps the source's size, so it
        // can start before the source or run past its end.
        const Rect part(static_cast<int>(random() % 5) - 2, static_cast<int>(random() % 3) - 1, w, h);
        // Positions from -20 to 69 and from -2 to 5 on the 70 x 8 surface cut rows at either edge.
        const int x = static_cast<int>(random() % 90) - 20, y = static_cast<int>(random() % 8) - 2;
        const Color colour = RandomColour(random);
        const bool mirrored = random() % 3 == 0;
        const int road = static_cast<int>(random() % 4);  // 0 additive, 1 direct, else the run walk
        const bool additive = road == 0;
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << w << " x " << h << " at " << x << ", " << y
                                        << (mirrored ? " mirrored" : "") << " road " << road);
        ExpectEveryLevelAlike(random, GetParam(), 70, 8, [&](Surface& s) {
            if (additive) {
                surface::BlitAdditive(s.Target(), s.Format(), *source, x, y, part, colour, mirrored);
            } else if (road == 1) {
                surface::BlitDirect(s.Target(), s.Format(), *source, x, y, part);
            } else {
                surface::BlitNormal(s.Target(), s.Format(), *source, x, y, part, colour, mirrored);
            }
        });
    }
}

// Wide sources of runs up to 300 pixels (past the 255 a run table stores): the long runs at the start of a
// row and the copies and skips the row kernels take through the table.
TEST_P(SurfaceVectorLevels, BlitsOfLongRunsGiveTheScalarBytesAtEveryLevel) {
    std::mt19937 random(0x10C6);
    for (int trial = 0; trial < 24; ++trial) {
        // Rows of 500 to 799 pixels, three high, with runs up to 300.
        const int w = 500 + static_cast<int>(random() % 300), h = 3;
        auto source = drawtest::FromPixels(w, h, RandomRuns(random, static_cast<size_t>(w) * h, 300));
        const Rect part(static_cast<int>(random() % 40), 0, w, h);
        // Offsets from -60 to 59 let the left edge of the surface cut into the first long runs.
        const int x = static_cast<int>(random() % 120) - 60;
        // Odd trials draw in white. Even trials use a random colour.
        const Color colour = trial % 2 ? Color::White : RandomColour(random);
        // Trials 4, 9, 14 and 19 are mirrored.
        const bool mirrored = trial % 5 == 4;
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << w << " wide at " << x
                                        << (mirrored ? " mirrored" : ""));
        ExpectEveryLevelAlike(random, GetParam(), 720, 3, [&](Surface& s) {
            surface::BlitNormal(s.Target(), s.Format(), *source, x, 0, part, colour, mirrored);
        });
    }
}

TEST_P(SurfaceVectorLevels, NearestStretchesGiveTheScalarBytesAtEveryLevel) {
    std::mt19937 random(0x57E7);
    for (int trial = 0; trial < 300; ++trial) {
        const int w = 1 + static_cast<int>(random() % 20), h = 1 + static_cast<int>(random() % 6);
        auto source = drawtest::FromPixels(w, h, RandomRuns(random, static_cast<size_t>(w) * h));
        // Dest sizes up to 80 x 9 against sources up to 20 x 6 give both reductions and
        // enlargements, and their origins can lie off the 67 x 7 surface.
        const Rect dest(static_cast<int>(random() % 60) - 15, static_cast<int>(random() % 8) - 2,
                        1 + static_cast<int>(random() % 80), 1 + static_cast<int>(random() % 9));
        // The clip starts from -2 to 7 and spans 40 to 79 columns, so it may run past the
        // surface's right edge.
        const Rect clip(static_cast<int>(random() % 10) - 2, 0, 40 + static_cast<int>(random() % 40), 10);
        const Color colour = RandomColour(random);
        const bool mirrored = random() % 2 == 0;
        const int mode = random() % 2 ? DrawModeNormal : DrawModeAdditive;
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << w << " x " << h << " onto " << dest.x << ", "
                                        << dest.y << " " << dest.width << " x " << dest.height
                                        << (mirrored ? " mirrored" : "") << " mode " << mode);
        ExpectEveryLevelAlike(random, GetParam(), 67, 7, [&](Surface& s) {
            DoubleRect sourcePart;
            Rect clipped;
            // Draws only when the clip leaves something, as the other callers do.
            if (surface::ClipStretchRects(Rect(0, 0, w, h), clip, dest, sourcePart, clipped, mirrored)) {
                surface::StretchNearest(s.Target(), s.Format(), *source, clipped, sourcePart, colour, mode, mirrored);
            }
        });
    }
}

// A 32-bit lock with blue in the high byte: the tints' factors must follow the channels to their bytes.
TEST(SurfaceVectorLevelsBgr, TintedDrawsFollowTheChannelsToTheirBytes) {
    const testing_support::LevelRestore restoreLevel;
    Plix::NativeDisplay display;
    // Red in the low byte and blue in bits 16 to 23, the masks BlueHighTarget gives its target.
    display.SetPixelFormat(32, 0xFF, 0xFF00, 0xFF0000);
    const Plix::SurfaceFormat format(display);
    std::mt19937 random(0xB64);
    const int w = 41, h = 5;
    auto source = drawtest::FromPixels(w, h, RandomRuns(random, static_cast<size_t>(w) * h));
    std::vector<uint32_t> start(static_cast<size_t>(w) * h);
    for (uint32_t& v : start) v = static_cast<uint32_t>(random());
    const Color colour(250, 90, 10, 200);
    const auto draw = [&](Level level) {
        // A fresh copy of the shared start for each level, so every level draws onto the same
        // words.
        std::vector<uint32_t> pixels = start;
        const Plix::SurfaceTarget t = surfacetest::BlueHighTarget(pixels, w, h);
        simd::ForceLevel(level);
        // The four draws accumulate on one buffer: additive, a mirrored normal blit at (3, 1),
        // then additive and normal nearest stretches. A channel sent to the wrong byte shows up in
        // any of them.
        surface::BlitAdditive(t, format, *source, 0, 0, Rect(0, 0, w, h), colour, false);
        surface::BlitNormal(t, format, *source, 3, 1, Rect(0, 0, w, h), colour, true);
        DoubleRect part;
        Rect clipped;
        // A 60 x 7 dest from x = -5 enlarges the 41 x 5 source and is cut by a clip of the
        // buffer's own size.
        if (surface::ClipStretchRects(Rect(0, 0, w, h), Rect(0, 0, w, h), Rect(-5, 0, 60, 7), part, clipped, false)) {
            surface::StretchNearest(t, format, *source, clipped, part, colour, DrawModeAdditive, false);
            surface::StretchNearest(t, format, *source, clipped, part, colour, DrawModeNormal, false);
        }
        return pixels;
    };
    // The scalar result is the reference that each vector level's buffer must equal word for word.
    const std::vector<uint32_t> want = draw(Level::Scalar);
    for (Level level : testing_support::VectorLevels()) {
        EXPECT_EQ(draw(level), want) << simd::LevelName(level);
    }
}

}  // namespace

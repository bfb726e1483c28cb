/*
 * Checks the nearest and filtered stretch renderers on guarded surfaces in the 8888, 565 and 555
 * layouts. The local Stretch helper shows the order callers keep: ClipStretchRects first turns a
 * source rectangle, clip and destination into a fractional source part and a clipped destination,
 * and StretchNearest runs only when that call returns true. Results are checked against worked
 * pixels, an extended-precision model of the 16.16 steps, the scalar level as the reference for
 * every vector level, the platform's surface-to-surface blit, and BlitNormal. Tests that force a
 * SIMD level hold a LevelRestore so later tests see the level they started with.
 */
#include "graphics/display/surface_stretch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "graphics/display/surface_blits.h"
#include "platform/surfaces/surface.h"
#include "rasterizer/simd/simd_level.h"
#include "tests/support/simd_levels.h"
#include "tests/graphics/software/software_draw_support.h"
#include "tests/graphics/display/surface_test_support.h"

namespace surface_stretch_test {

using namespace surfacetest;
namespace surface = Plix::surface;
namespace simd = Plix::simd;

namespace {

// Parameterised by layout. The instantiation below runs every test of this fixture once for each
// of the three layouts, with test names such as L565.
class SurfaceStretch : public testing::TestWithParam<Layout> {};

INSTANTIATE_TEST_SUITE_P(Layouts, SurfaceStretch, testing::Values(Layout::k8888, Layout::k565, Layout::k555),
                         [](const testing::TestParamInfo<Layout>& i) { return "L" + Name(i.param); });

// Reduces an ARGB colour to a layout's native word by dropping each channel's low bits and the
// alpha. For example, kA = 0xFF102030 in 565 gives (0x10>>3)<<11 | (0x20>>2)<<5 | 0x30>>3 = 0x1000
// | 0x100 | 6 = 0x1106.
uint32_t Convert(Layout l, uint32_t argb) {
    const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    switch (l) {
        case Layout::k8888: return argb & 0xFFFFFF;
        case Layout::k565: return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
        case Layout::k555: return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    }
    // Not reached for the three enumerators; it gives the function a return on every path.
    return 0;
}

// The renderers can leave alpha in the top byte of an 8888 word (see the 0x80808080 case below),
// so colour comparisons mask it off. 16-bit words are returned whole.
uint32_t Low(Layout l, uint32_t v) { return l == Layout::k8888 ? v & 0xFFFFFF : v; }

// Four opaque colours with distinct channels, so each sampled pixel can be told apart after
// conversion.
const uint32_t kA = 0xFF102030, kB = 0xFF405060, kC = 0xFF708090, kD = 0xFFA0B0C0;

// Clips and stretches source rectangle src to dest inside clip, nearest, onto s.
void Stretch(Surface& s, Plix::MemoryImage& source, const Rect& src, const Rect& dest, const Rect& clip,
             const Color& color = Color::White, int mode = DrawModeNormal, bool mirrored = false) {
    // Receives the fractional source rectangle that the visible part of dest maps to.
    DoubleRect part;
    Rect clipped;
    // A false return means the destination and clip leave nothing to draw, and the outputs are
    // then not used.
    if (surface::ClipStretchRects(src, clip, dest, part, clipped, mirrored)) {
        surface::StretchNearest(s.Target(), s.Format(), source, clipped, part, color, mode, mirrored);
    }
}

// Worked cases of the 16.16 nearest walk: enlargement, reduction, and a mirrored draw cut by the
// clip.
TEST_P(SurfaceStretch, NearestSamplesIn16Dot16Steps) {
    const Layout l = GetParam();
    // Row 0 holds A B C D and row 1 holds D C B A, so a wrong row shows up as a wrong colour.
    auto src = drawtest::FromPixels(4, 2, {kA, kB, kC, kD, kD, kC, kB, kA});
    const Rect all(0, 0, 8, 8);
    {
        // Twice the size: 2 x 2 blocks.
        Surface s(l, 4, 4);
        // The top-left 2 x 2 block drawn onto 4 x 4: (0,2) reads source row 1, column 0 (D), and
        // (3,3) reads row 1, column 1 (C).
        Stretch(s, *src, Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), all);
        const uint32_t a = Convert(l, kA), b = Convert(l, kB), c = Convert(l, kC), d = Convert(l, kD);
        EXPECT_EQ(std::vector<uint32_t>({Low(l, s.At(0, 0)), Low(l, s.At(1, 1)), Low(l, s.At(2, 0)),
                                         Low(l, s.At(3, 1)), Low(l, s.At(0, 2)), Low(l, s.At(3, 3))}),
                  std::vector<uint32_t>({a, a, b, b, d, c}));
    }
    {
        // Three columns onto two: u = 0, then 98304 >> 16 = 1.
        Surface s(l, 2, 1);
        // The step is 3 * 65536 / 2 = 98304. Column 0 starts at u = 0, and column 1 at 98304,
        // whose integer part is 1.
        Stretch(s, *src, Rect(0, 0, 3, 1), Rect(0, 0, 2, 1), all);
        EXPECT_EQ(Low(l, s.At(0, 0)), Convert(l, kA));
        EXPECT_EQ(Low(l, s.At(1, 0)), Convert(l, kB));
    }
    {
        // Mirrored with the clip cutting the right part: [A B C D] onto 8 columns, clip x < 6: D D C C B B.
        Surface s(l, 8, 1);
        // The mirrored walk puts the part's first source column at the right edge of the visible
        // span. The clip stops at x = 6, so x = 6 and 7, where A would land, keep the surface's
        // fill of 0.
        Stretch(s, *src, Rect(0, 0, 4, 1), Rect(0, 0, 8, 1), Rect(0, 0, 6, 1), Color::White, DrawModeNormal, true);
        std::vector<uint32_t> row;
        for (int x = 0; x < 8; ++x) row.push_back(Low(l, s.At(x, 0)));
        const uint32_t b = Convert(l, kB), c = Convert(l, kC), d = Convert(l, kD);
        EXPECT_EQ(row, (std::vector<uint32_t>{d, d, c, c, b, b, 0, 0}));
        // The clip and mirroring must not push writes into the guard band.
        s.ExpectGuardIntact();
    }
}

// The source pixel every destination pixel shows, worked out from the clip and the 16.16 steps in extended
// precision throughout: -1 where nothing lands.
std::vector<int> NearestReference(int sw, int sh, const Rect& src, const Rect& dest, const Rect& clip, bool mirrored,
                                  int surfaceWidth, int surfaceHeight) {
    // Indexed y * surfaceWidth + x. Each entry holds a source index row * sw + column, or -1.
    std::vector<int> out(static_cast<size_t>(surfaceWidth) * surfaceHeight, -1);
    // Only the part of dest inside the clip is walked. The source part shrinks in proportion to
    // it.
    const Rect cd = dest.Intersection(clip);
    if (dest.width <= 0 || dest.height <= 0 || cd.width <= 0 || cd.height <= 0) return out;
    using W = long double;
    // Source pixels per destination pixel on each axis.
    const W sx = W(src.width) / dest.width, sy = W(src.height) / dest.height;
    // Mirrored, the visible span's first source column comes from how far the clip cuts dest on
    // the right. Example: dest 0..8, visible 0..6, mirrored: fromLeft = 8 - 6 = 2, so px = 0 + 0.5
    // * 2 = 1, and x = 5 shows column 1 (B), as the hand-worked test expects.
    const W fromLeft = mirrored ? (W(dest.x) + dest.width) - (W(cd.x) + cd.width) : W(cd.x) - dest.x;
    // Rounded to double, the precision of the DoubleRect part the clip step produces, before the
    // fixed-point steps are derived.
    const double px = double(src.x + sx * fromLeft), py = double(src.y + sy * (W(cd.y) - dest.y));
    const double pw = double(src.width + sx * (W(cd.width) - dest.width));
    const double ph = double(src.height + sy * (W(cd.height) - dest.height));
    // Written as a negation so that a NaN width or height also returns the empty map.
    if (!(pw > 0 && ph > 0)) return out;
    // Clamped so that the cast to int64_t stays in range for extreme products.
    const auto fixed = [](W v) { return static_cast<int64_t>(std::clamp<W>(v, -1e15L, 1e15L)); };
    const int64_t u0 = fixed(W(px) * 65536), v0 = fixed(W(py) * 65536);
    // The step is the part's width in 16.16 divided by the visible width. Example: part width 3
    // over 2 pixels gives 98304.
    const int64_t du = fixed(W(pw) * 65536 / cd.width), dv = fixed(W(ph) * 65536 / cd.height);
    for (int i = 0; i < cd.height; ++i) {
        const int y = cd.y + i;
        // The shifted row is clamped into 0..sh-1, so rounding at the far edge cannot name a row
        // past the source.
        const int64_t row = std::clamp<int64_t>((v0 + dv * i) >> 16, 0, sh - 1);
        for (int j = 0; j < cd.width; ++j) {
            // Mirrored, step j lands j pixels left of the visible span's right edge.
            const int x = mirrored ? cd.x + cd.width - 1 - j : cd.x + j;
            // Pixels of the clipped dest that lie off the surface are skipped, though their steps
            // still advance with j.
            if (x < 0 || y < 0 || x >= surfaceWidth || y >= surfaceHeight) continue;
            const int64_t column = std::clamp<int64_t>((u0 + du * j) >> 16, 0, sw - 1);
            out[static_cast<size_t>(y) * surfaceWidth + x] = static_cast<int>(row * sw + column);
        }
    }
    return out;
}

// Every level samples the pixel its steps name: opaque pixels of distinct colours stretched up, down and 1:1,
// with clips that cut the source at fractions of a pixel, mirrored or not.
TEST(SurfaceStretchSampling, EveryLevelTakesThePixelTheStepsName) {
    // Each trial forces levels, and this restores the level the test started with.
    const testing_support::LevelRestore restoreLevel;
    // A fixed seed keeps the 400 trials the same on every run.
    std::mt19937 random(0x5A3D);
    const int sw = 13, sh = 9, surfaceWidth = 90, surfaceHeight = 40;
    std::vector<uint32_t> pixels(sw * sh);
    // i * 0x010305 + 7 stays below 0x1000000 for all 117 indices, so every source pixel has its
    // own low 24 bits and the drawn colour identifies the sampled pixel.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x010305 + 7);
    auto source = drawtest::FromPixels(sw, sh, pixels);
    for (int trial = 0; trial < 400; ++trial) {
        const int sx = static_cast<int>(random() % 6), sy = static_cast<int>(random() % 4);
        // The width and height are 1 up to what remains past the origin, so src always lies inside
        // the 13 x 9 source.
        const Rect src(sx, sy, 1 + static_cast<int>(random() % (sw - sx)), 1 + static_cast<int>(random() % (sh - sy)));
        // One trial in three is 1:1 across, the rows in place; the others scale each axis by 0.2 to 5.
        const bool across = trial % 3 == 0;
        // Reductions reach 1 / width and enlargements reach five times the width.
        const int dw = across ? src.width : 1 + static_cast<int>(random() % (src.width * 5));
        // Origins from -15 and -5 put dest past the left and top edges in some trials.
        const Rect dest(static_cast<int>(random() % 80) - 15, static_cast<int>(random() % 30) - 5, dw,
                        1 + static_cast<int>(random() % (src.height * 5)));
        // Half the trials clip to the whole surface. The rest clip to a window that can start
        // before the origin or run past the far edges.
        const Rect clip = random() % 2 ? Rect(0, 0, surfaceWidth, surfaceHeight)
                                       : Rect(static_cast<int>(random() % 30) - 5, static_cast<int>(random() % 12) - 3,
                                              10 + static_cast<int>(random() % 80), 5 + static_cast<int>(random() % 30));
        const bool mirrored = random() % 3 == 0;
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << src.x << "," << src.y << " " << src.width << "x"
                                        << src.height << " onto " << dest.x << "," << dest.y << " " << dest.width << "x"
                                        << dest.height << (mirrored ? " mirrored" : ""));
        // Worked out once per trial and shared by every level.
        const std::vector<int> want = NearestReference(sw, sh, src, dest, clip, mirrored, surfaceWidth, surfaceHeight);
        for (simd::Level level : testing_support::CpuLevels()) {
            simd::ForceLevel(level);
            Surface s(Layout::k8888, surfaceWidth, surfaceHeight);
            Stretch(s, *source, src, dest, clip, Color::White, DrawModeNormal, mirrored);
            for (int y = 0; y < surfaceHeight; ++y)
                for (int x = 0; x < surfaceWidth; ++x) {
                    const int index = want[static_cast<size_t>(y) * surfaceWidth + x];
                    // The source is opaque and the colour white, so each drawn pixel must equal
                    // its source pixel's RGB. Where nothing lands, the surface keeps its initial
                    // 0.
                    ASSERT_EQ(s.At(x, y) & 0xFFFFFF, index < 0 ? 0u : pixels[static_cast<size_t>(index)] & 0xFFFFFF)
                        << simd::LevelName(level) << " at " << x << ", " << y;
                }
            // Checked at every level, since each vector walk has its own edge handling.
            s.ExpectGuardIntact();
        }
    }
}

// The row walks of the vector levels against the scalar loop, in the shapes they take apart: rows read in
// place (1:1 across, any scale down), rows shared by an enlargement, rows gathered from a palettized source,
// mirrored rows and rows wider than the stack's scratch.
TEST_P(SurfaceStretch, VectorRowWalksGiveTheScalarBytes) {
    const Layout l = GetParam();
    const testing_support::LevelRestore restoreLevel;
    std::mt19937 random(0x70C4);
    // Each case draws the whole sw x sh source onto dest.
    struct Case {
        const char* name;
        int sw, sh;
        Rect dest;
        bool mirrored, palettized;
    };
    const Case cases[] = {
        {"in place, rows shared", 17, 5, Rect(3, -2, 17, 23), false, false},
        {"in place, rows skipped", 40, 30, Rect(-6, 1, 40, 7), false, false},
        {"enlarged 3x", 6, 4, Rect(1, 1, 18, 12), false, false},
        {"enlarged, mirrored", 6, 4, Rect(-2, 0, 17, 11), true, false},
        {"1:1 mirrored", 9, 3, Rect(2, 2, 9, 3), true, false},
        {"palettized 1:1", 12, 6, Rect(4, 3, 12, 6), false, true},
        {"palettized, shrunk", 30, 10, Rect(0, 0, 11, 4), false, true},
        {"wider than the scratch", 700, 2, Rect(-5, 0, 2300, 3), false, false},
        {"wider, 1:1", 2100, 2, Rect(-7, 1, 2100, 2), false, false},
    };
    // White, a translucent tint and an opaque grey, each run in normal and additive mode.
    const Color colours[] = {Color::White, Color(200, 120, 60, 180), Color(90, 90, 90, 255)};
    for (const Case& c : cases) {
        std::vector<uint32_t> pixels(static_cast<size_t>(c.sw) * c.sh);
        for (uint32_t& p : pixels) {
            // A third of the pixels are clear. The rest are split between opaque and any alpha.
            const uint32_t a = random() % 3 == 0 ? 0 : (random() % 2 ? 255 : random() % 256);
            // A palettized source holds few colours, all opaque or clear.
            p = c.palettized ? (a ? 0xFF000000u : 0u) | (random() % 5) * 0x203040u : a << 24 | (random() & 0xFFFFFF);
        }
        auto source = drawtest::FromPixels(c.sw, c.sh, pixels);
        if (c.palettized) {
            // Palletize must succeed for the palettized cases to run the gathered-row path at all.
            ASSERT_TRUE(source->Palletize()) << c.name;
        }
        // Wide enough for dest plus three pixels, and at least 80.
        const int width = std::max(80, c.dest.x + c.dest.width + 3), height = 24;
        for (const Color& colour : colours)
            for (int mode : {DrawModeNormal, DrawModeAdditive}) {
                SCOPED_TRACE(testing::Message() << c.name << ", mode " << mode << ", colour alpha " << colour.alpha);
                const auto draw = [&](simd::Level level) {
                    simd::ForceLevel(level);
                    Surface s(l, width, height);
                    // The same seed at every level gives every draw the same background, so
                    // differences come only from the drawing.
                    std::mt19937 fill(7);
                    for (int y = 0; y < height; ++y)
                        for (int x = 0; x < width; ++x) s.Set(x, y, static_cast<uint32_t>(fill()));
                    Stretch(s, *source, Rect(0, 0, c.sw, c.sh), c.dest, Rect(0, 0, width, height), colour, mode,
                            c.mirrored);
                    s.ExpectGuardIntact();
                    std::vector<std::vector<uint32_t>> rows;
                    for (int y = 0; y < height; ++y) rows.push_back(s.Row(y));
                    return rows;
                };
                // The scalar level's rows are the reference that each vector level must match byte
                // for byte.
                const auto want = draw(simd::Level::Scalar);
                for (simd::Level level : testing_support::VectorLevels()) {
                    EXPECT_EQ(draw(level), want) << simd::LevelName(level);
                }
            }
    }
}

TEST(SurfaceStretchClip, CutsTheSourceInProportion) {
    struct Case {
        Rect src, dest, clip;
        bool mirrored, ok;
        DoubleRect part;
        Rect clipped;
    };
    // Case 1: 10 source columns over 20 pixels, with the clip from x = 10, keep source x 5..10.
    // Case 2: mirrored, the same visible half shows source 0..5. Case 3: scale 0.5, clip rows 2..6
    // give source rows 3 + 1 = 4, height 2. The last four cases return false: a disjoint clip, a
    // clip touching only the right edge, a zero-width dest and a zero-width source.
    const Case cases[] = {
        {Rect(0, 0, 10, 10), Rect(0, 0, 20, 20), Rect(10, 0, 20, 20), false, true, {5, 0, 5, 10}, Rect(10, 0, 10, 20)},
        {Rect(0, 0, 10, 10), Rect(0, 0, 20, 20), Rect(10, 0, 20, 20), true, true, {0, 0, 5, 10}, Rect(10, 0, 10, 20)},
        {Rect(2, 3, 4, 4), Rect(0, 0, 8, 8), Rect(0, 2, 8, 4), false, true, {2, 4, 4, 2}, Rect(0, 2, 8, 4)},
        {Rect(0, 0, 10, 10), Rect(0, 0, 20, 20), Rect(30, 30, 5, 5), false, false, {}, Rect()},
        {Rect(0, 0, 10, 10), Rect(0, 0, 20, 20), Rect(20, 0, 5, 5), false, false, {}, Rect(20, 0, 0, 5)},
        {Rect(0, 0, 10, 10), Rect(0, 0, 0, 20), Rect(0, 0, 50, 50), false, false, {}, Rect(0, 0, 0, 20)},
        {Rect(0, 0, 0, 10), Rect(0, 0, 20, 20), Rect(0, 0, 50, 50), false, false, {0, 0, 0, 10}, Rect(0, 0, 20, 20)},
    };
    for (const Case& c : cases) {
        DoubleRect part;
        Rect clipped;
        EXPECT_EQ(surface::ClipStretchRects(c.src, c.clip, c.dest, part, clipped, c.mirrored), c.ok);
        // part and clipped are checked only when the call succeeds.
        if (c.ok) {
            EXPECT_EQ(part, c.part);
            EXPECT_EQ(clipped, c.clipped);
        }
    }
}

TEST_P(SurfaceStretch, OpaqueCopyAgreesWithTheSurfaceToSurfaceBlit) {
    const Layout l = GetParam();
    // The platform pixel format with the same channel masks as the test layout, so the blit's
    // native words compare directly.
    const plat::PixelFormat pf = l == Layout::k8888 ? plat::PixelFormat::Xrgb8888
                                 : l == Layout::k565 ? plat::PixelFormat::Rgb565
                                                     : plat::PixelFormat::Xrgb1555;
    std::vector<uint32_t> pixels;
    for (uint32_t i = 0; i < 7 * 5; ++i) pixels.push_back(0xFF000000 | (i * 0x071B35 + 0x102030));
    auto src = drawtest::FromPixels(7, 5, pixels);
    plat::SurfaceRef from = plat::SurfaceRef::adopt(plat::Surface::create(7, 5, pf, 0));
    plat::SurfaceRef to = plat::SurfaceRef::adopt(plat::Surface::create(20, 20, pf, 0));
    plat::LockedPixels lock;
    ASSERT_EQ(from->lock(lock), 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            const uint32_t v = Convert(l, pixels[static_cast<size_t>(y * 7 + x)]);
            // Writes the native word's low bitsPerPixel / 8 bytes, which fits the little-endian
            // layout of the words Convert builds.
            std::memcpy(lock.pixels + y * lock.pitch + x * (lock.bitsPerPixel / 8), &v, lock.bitsPerPixel / 8);
        }
    from->unlock();
    const Rect sizes[] = {Rect(1, 2, 13, 11), Rect(0, 0, 3, 2), Rect(4, 4, 16, 16), Rect(2, 1, 7, 5)};
    const Rect sources[] = {Rect(0, 0, 7, 5), Rect(1, 1, 5, 3)};
    // `to` is reused across iterations and keeps earlier results outside each dest. Only pixels
    // inside dest are compared, against a fresh Surface drawn with the same rectangles.
    for (const Rect& dest : sizes)
        for (const Rect& srcRect : sources) {
            ASSERT_EQ(to->blit({dest.x, dest.y, dest.width, dest.height}, *from,
                               {srcRect.x, srcRect.y, srcRect.width, srcRect.height}, 0),
                      0);
            Surface s(l, 20, 20);
            Stretch(s, *src, srcRect, dest, Rect(0, 0, 20, 20));
            ASSERT_EQ(to->lock(lock), 0);
            for (int y = dest.y; y < dest.y + dest.height; ++y)
                for (int x = dest.x; x < dest.x + dest.width; ++x) {
                    uint32_t v = 0;
                    std::memcpy(&v, lock.pixels + y * lock.pitch + x * (lock.bitsPerPixel / 8), lock.bitsPerPixel / 8);
                    EXPECT_EQ(Low(l, s.At(x, y)), v) << x << "," << y;
                }
            to->unlock();
        }
}

TEST_P(SurfaceStretch, CombinesLikeThePerChannelBlits) {
    const Layout l = GetParam();
    auto src = drawtest::FromPixels(2, 1, {0x00000000, 0x80FFFFFF});
    // The 16-bit keep word 0x1234 splits into 565 channels (2, 17, 20) and 555 channels (4, 17,
    // 20). Adding 128's share, (16, 32, 16) or (16, 16, 16), gives (18, 49, 31) and (20, 31, 31)
    // once saturated at the channel maximum.
    const uint32_t keep = l == Layout::k8888 ? 0xAB102030 : 0x1234;
    const Rect all(0, 0, 4, 1);
    {
        // Additive with native word 0 leaves the word, top byte included; other words clear the top byte.
        Surface s(l, 4, 1, keep);
        // Source column 0 is clear and covers x = 0 and 1. Column 1, half-transparent white,
        // covers x = 2 and 3.
        Stretch(s, *src, Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), all, Color::White, DrawModeAdditive);
        EXPECT_EQ(s.At(0, 0), keep);
        EXPECT_EQ(s.At(1, 0), keep);
        // Each channel plus 128 (16, 32, 16 and 16, 16, 16 on 16 bits), saturated.
        EXPECT_EQ(Channels(l, s.At(2, 0)), (l == Layout::k8888 ? Rgb{144, 160, 176}
                                                               : (l == Layout::k565 ? Rgb{18, 49, 31} : Rgb{20, 31, 31})));
        if (l == Layout::k8888) {
            // Unlike the untouched words at x = 0 and 1, a word the additive path writes has its
            // top byte cleared.
            EXPECT_EQ(s.At(3, 0) >> 24, 0u);
        }
    }
    {
        // Normal mode with a colour of alpha 0 leaves everything.
        Surface s(l, 4, 1, keep);
        // Red at alpha 0: the colour's alpha scales every source pixel to nothing.
        Stretch(s, *src, Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), all, Color(255, 0, 0, 0));
        EXPECT_EQ(s.Row(0), std::vector<uint32_t>(4, keep));
    }
    {
        // Normal white, A = 128 over black: the native word itself, alpha in the 32-bit top byte.
        Surface s(l, 4, 1, 0);
        Stretch(s, *src, Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), all);
        // 0x80 on each 8888 channel with alpha 0x80 on top. 0x8410 is (16, 32, 16) in 565 units
        // and 0x4210 is (16, 16, 16) in 555 units.
        EXPECT_EQ(s.At(3, 0), l == Layout::k8888 ? 0x80808080u : (l == Layout::k565 ? 0x8410u : 0x4210u));
        EXPECT_EQ(s.At(0, 0), 0u);
    }
    {
        // Components outside 0..255 are clamped before the additive tables.
        Surface a(l, 4, 1, 0), b(l, 4, 1, 0);
        // Clamping maps (900, -4, 255, 999) to (255, 0, 255, 255), so both surfaces must come out
        // alike.
        Stretch(a, *src, Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), all, Color(900, -4, 255, 999), DrawModeAdditive);
        Stretch(b, *src, Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), all, Color(255, 0, 255, 255), DrawModeAdditive);
        EXPECT_EQ(a.Row(0), b.Row(0));
    }
}

// Only the guard band is checked. The parts include negative, huge and NaN values, and the dests
// stick out of a 6 x 6 surface.
TEST_P(SurfaceStretch, NothingLandsOutsideTheSurfaceOrReadsOutsideTheSource) {
    const Layout l = GetParam();
    auto src = drawtest::Filled(3, 3, 0xFFFFFFFF);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const DoubleRect parts[] = {{0, 0, 3, 3}, {-5, -5, 40, 40}, {1e12, 0, 3, 3}, {nan, nan, nan, nan}};
    const Rect dests[] = {Rect(-3, -3, 12, 12), Rect(4, 4, 9, 9), Rect(-100, 1, 50, 1)};
    for (const auto& part : parts)
        for (const Rect& dest : dests)
            for (int mode : {DrawModeNormal, DrawModeAdditive})
                for (bool mirrored : {false, true}) {
                    Surface s(l, 6, 6);
                    // Called without ClipStretchRects, so the renderer itself must keep writes on
                    // the surface and reads in the source.
                    surface::StretchNearest(s.Target(), s.Format(), *src, dest, part, Color(1, 2, 3, 200), mode,
                                            mirrored);
                    // The filtered renderer gets the same unclipped dest.
                    surface::StretchFiltered(s.Target(), s.Format(), *src, dest, {0, 0, 3, 3}, Color::White, mode);
                    s.ExpectGuardIntact();
                }
}

// The filtered road clips with its own products: a frame of a sheet (blue, or blue and red) between green
// neighbours, enlarged along either axis and cut by every clip window, draws no green at any level.
TEST(SurfaceStretchFiltered, EnlargementSamplesOnlyItsSourceRectangle) {
    constexpr uint32_t kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kRed = 0xFFFF0000;
    const testing_support::LevelRestore restoreLevel;
    for (simd::Level level : testing_support::CpuLevels()) {
        simd::ForceLevel(level);
        for (const bool vertical : {false, true}) {
            for (const auto& [frame, scale] : {std::pair{1, 40}, std::pair{2, 7}, std::pair{2, 11}}) {
                // The sheet holds green, then the frame's blue or alternating blue and red pixels,
                // then green.
                std::vector<uint32_t> sheet{kGreen};
                for (int i = 0; i < frame; ++i) sheet.push_back(i % 2 ? kRed : kBlue);
                sheet.push_back(kGreen);
                auto source = vertical ? drawtest::FromPixels(1, frame + 2, sheet)
                                       : drawtest::FromPixels(frame + 2, 1, sheet);
                // The source rectangle is the frame alone, between the two green pixels.
                const Rect src = vertical ? Rect(0, 1, 1, frame) : Rect(1, 0, frame, 1);
                const Rect dest = vertical ? Rect(0, 0, 1, scale) : Rect(0, 0, scale, 1);
                // Every clip window from..to along the stretched axis, including single pixels at
                // the edges.
                for (int from = 0; from < scale; ++from) {
                    for (int to = from + 1; to <= scale; ++to) {
                        SCOPED_TRACE(testing::Message() << simd::LevelName(level) << (vertical ? " down" : " across")
                                                        << " frame " << frame << " to " << scale << ", clip " << from
                                                        << ".." << to);
                        const Rect clip = vertical ? Rect(0, from, 1, to - from) : Rect(from, 0, to - from, 1);
                        DoubleRect part;
                        Rect clipped;
                        ASSERT_TRUE(surface::ClipStretchRects(src, clip, dest, part, clipped, false));
                        Surface s(Layout::k8888, dest.width, dest.height);
                        surface::StretchFiltered(s.Target(), s.Format(), *source, clipped, part, Color::White,
                                                 DrawModeNormal);
                        for (int i = 0; i < scale; ++i) {
                            const uint32_t p = vertical ? s.At(0, i) : s.At(i, 0);
                            // Blue and red have no green byte, so any green here was filtered in
                            // from a neighbour outside src.
                            ASSERT_EQ(p & 0xFF00u, 0u) << std::hex << p << " at " << std::dec << i;
                            // The surface starts at 0, and every frame colour is opaque and
                            // nonzero. So a pixel is nonzero exactly where the clip lets it be
                            // drawn.
                            ASSERT_EQ(p != 0, i >= from && i < to) << i;
                        }
                    }
                }
            }
        }
    }
}

// The filter's own straight colour reaches the surface: at scale 1 the filter gives back each source pixel, so
// the road draws what a plain blit of the source draws, for every alpha and channel value (an opaque channel of
// 1 included), at every level.
TEST_P(SurfaceStretch, FilteredRoadDrawsTheFiltersStraightColour) {
    const Layout l = GetParam();
    std::vector<uint32_t> pixels;
    // Row y holds alpha y + 1, and column q holds red q and green 255 - q, with a blue that varies
    // along both.
    for (uint32_t a = 1; a < 256; ++a) {
        for (uint32_t q = 0; q < 256; ++q) {
            pixels.push_back(a << 24 | q << 16 | (255 - q) << 8 | ((q * 7 + a) & 0xFF));
        }
    }
    auto source = drawtest::FromPixels(256, 255, pixels);
    const Rect whole(0, 0, 256, 255);
    Surface blitted(l, 256, 255);
    // The plain blit at scale 1 is the expected output for each level's filtered draw.
    surface::BlitNormal(blitted.Target(), blitted.Format(), *source, 0, 0, whole, Color::White);
    const testing_support::LevelRestore restoreLevel;
    for (simd::Level level : testing_support::CpuLevels()) {
        simd::ForceLevel(level);
        Surface filtered(l, 256, 255);
        surface::StretchFiltered(filtered.Target(), filtered.Format(), *source, whole, DoubleRect(0, 0, 256, 255),
                                 Color::White, DrawModeNormal);
        int wrong = 0;
        for (int y = 0; y < 255; ++y) {
            for (int x = 0; x < 256; ++x) {
                // Only the first five mismatches are reported. The count below still covers them
                // all.
                if (filtered.At(x, y) != blitted.At(x, y) && ++wrong <= 5) {
                    ADD_FAILURE() << simd::LevelName(level) << ": alpha " << y + 1 << ", red " << x << ": "
                                  << std::hex << filtered.At(x, y) << " for " << blitted.At(x, y);
                }
            }
        }
        EXPECT_EQ(wrong, 0) << simd::LevelName(level);
        // Opaque with a red channel of 1: the filtered colour must keep that low value exactly.
        auto opaque = drawtest::FromPixels(1, 1, {0xFF010203});
        Surface one(l, 1, 1);
        surface::StretchFiltered(one.Target(), one.Format(), *opaque, Rect(0, 0, 1, 1), DoubleRect(0, 0, 1, 1),
                                 Color::White, DrawModeNormal);
        EXPECT_EQ(Low(l, one.At(0, 0)), Convert(l, 0x010203)) << simd::LevelName(level);
    }
}

TEST_P(SurfaceStretch, FilteredRoadWeightsAlphaOnceAndCarriesColourAndMode) {
    const Layout l = GetParam();
    // Half-transparent white, drawn 2 x 2 onto 4 x 4 through a clip that covers it.
    auto src = drawtest::Filled(2, 2, 0x80FFFFFF);
    DoubleRect part;
    Rect clipped;
    ASSERT_TRUE(surface::ClipStretchRects(Rect(0, 0, 2, 2), Rect(0, 0, 8, 8), Rect(0, 0, 4, 4), part, clipped, false));
    // Half-transparent white over black lands at half intensity, as on the nearest road.
    Surface nearest(l, 4, 4), filtered(l, 4, 4);
    surface::StretchNearest(nearest.Target(), nearest.Format(), *src, clipped, part, Color::White, DrawModeNormal, false);
    surface::StretchFiltered(filtered.Target(), filtered.Format(), *src, clipped, part, Color::White, DrawModeNormal);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const Rgb n = Channels(l, nearest.At(x, y)), f = Channels(l, filtered.At(x, y));
            // The two renderers may differ by one unit in each channel.
            EXPECT_NEAR(f.r, n.r, 1);
            EXPECT_NEAR(f.g, n.g, 1);
            EXPECT_NEAR(f.b, n.b, 1);
        }
    // An opaque source is exact, and a red tint and additive mode reach the pixels.
    auto opaque = drawtest::Filled(2, 2, 0xFF336699);
    // The additive surface starts at 1 in each channel: 0x00010101 in 8888, and 0x0821 = (1, 1, 1)
    // in 565. In 555 that word reads (2, 1, 1).
    Surface plain(l, 4, 4), red(l, 4, 4), added(l, 4, 4, l == Layout::k8888 ? 0x00010101 : 0x0821);
    surface::StretchFiltered(plain.Target(), plain.Format(), *opaque, clipped, part, Color::White, DrawModeNormal);
    surface::StretchFiltered(red.Target(), red.Format(), *opaque, clipped, part, Color(255, 0, 0, 255), DrawModeNormal);
    surface::StretchFiltered(added.Target(), added.Format(), *opaque, clipped, part, Color::White, DrawModeAdditive);
    EXPECT_EQ(Low(l, plain.At(1, 1)), Convert(l, 0x336699));
    EXPECT_EQ(Channels(l, red.At(1, 1)).g, 0u);
    EXPECT_EQ(Channels(l, red.At(1, 1)).b, 0u);
    EXPECT_NE(Channels(l, red.At(1, 1)).r, 0u);
    // 0x99 blue becomes 19 in 16-bit units or 0x99 in 8888, plus the 1 already in the surface.
    EXPECT_EQ(Channels(l, added.At(1, 1)).b, Channels(l, Convert(l, 0x336699)).b + 1);
}

}  // namespace

}  // namespace surface_stretch_test

#include "graphics/display/surface_fills.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/graphics/display/surface_test_support.h"

namespace surface_fills_test {

using namespace surfacetest;
namespace surface = Plix::surface;

namespace {

class SurfaceFills : public testing::TestWithParam<Layout> {};

INSTANTIATE_TEST_SUITE_P(Layouts, SurfaceFills, testing::Values(Layout::k8888, Layout::k565, Layout::k555),
                         [](const testing::TestParamInfo<Layout>& i) { return "L" + Name(i.param); });

// Per layout: 8888, 565, 555.
struct Expect3 {
    uint32_t v8888, v565, v555;
    uint32_t For(Layout l) const { return l == Layout::k8888 ? v8888 : (l == Layout::k565 ? v565 : v555); }
};

TEST_P(SurfaceFills, FillRectNormalPacksAndBlendsExactly) {
    struct Case {
        const char* name;
        Color color;
        Expect3 over, result;
    };
    const Case cases[] = {
        // Opaque white: full white on 16 bits, 254 per channel on 32 bits.
        {"opaque white", Color(255, 255, 255, 255), {0xFFFFFFFF, 0x1234, 0x1234}, {0x00FEFEFE, 0xFFFF, 0x7FFF}},
        // White at alpha 128 over black: ((((128 v + r) >> 8) + 1) m >> 8) & m, r = 127 on 32 bits, 128 on 16.
        {"half white over black", Color(255, 255, 255, 128), {0, 0, 0}, {0x007F7F7F, 0x7BEF, 0x3DEF}},
        // Half black over white: 16 bits add m before the shift, 32 bits do not.
        {"half black over white", Color(0, 0, 0, 128), {0x00FFFFFF, 0xFFFF, 0x7FFF}, {0x007F7F7F, 0x7BEF, 0x3DEF}},
        // Components outside 0..255 are held to it.
        {"clamped", Color(300, -20, 999, 255), {0, 0, 0}, {0x00FE00FE, 0xF81F, 0x7C1F}},
    };
    const Layout l = GetParam();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s(l, 5, 4, c.over.For(l));
        surface::FillRectNormal(s.Target(), s.Format(), Rect(1, 1, 3, 2), c.color);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                const bool in = x >= 1 && x <= 3 && y >= 1 && y <= 2;
                EXPECT_EQ(s.At(x, y), in ? c.result.For(l) : c.over.For(l)) << std::hex << x << "," << y;
            }
        s.ExpectGuardIntact();
    }
}

TEST_P(SurfaceFills, FillRectAdditiveSaturatesThroughTheTables) {
    const Layout l = GetParam();
    {
        // (64, 0, 0) adds 64 >> (8 - b) to red: 565/555 red 20 becomes 28, 32-bit red 20 becomes 84.
        const uint32_t red20 = l == Layout::k8888 ? 20u << 16 : (l == Layout::k565 ? 20u << 11 : 20u << 10);
        Surface s(l, 2, 1, red20);
        surface::FillRectAdditive(s.Target(), s.Format(), Rect(0, 0, 2, 1), Color(64, 0, 0, 255));
        EXPECT_EQ(Channels(l, s.At(1, 0)), (Rgb{l == Layout::k8888 ? 84u : 28u, 0, 0}));
    }
    {
        // White onto full intensity stays full; bits outside the masks (the 32-bit top byte) become 0.
        const Expect3 full{0xFFFFFFFF, 0xFFFF, 0xFFFF};
        Surface s(l, 3, 3, full.For(l));
        surface::FillRectAdditive(s.Target(), s.Format(), Rect(-5, 1, 100, 1), Color(255, 255, 255, 255));
        EXPECT_EQ(s.At(0, 1), (Expect3{0x00FFFFFF, 0xFFFF, 0x7FFF}.For(l)));
        EXPECT_EQ(s.At(0, 0), full.For(l));
        s.ExpectGuardIntact();
    }
    {
        // A component beyond 255 or below 0 adds as 255 or 0 instead of reading past the table.
        Surface a(l, 1, 1, 0), b(l, 1, 1, 0);
        surface::FillRectAdditive(a.Target(), a.Format(), Rect(0, 0, 1, 1), Color(100000, -7, 128, 400));
        surface::FillRectAdditive(b.Target(), b.Format(), Rect(0, 0, 1, 1), Color(255, 0, 128, 255));
        EXPECT_EQ(a.At(0, 0), b.At(0, 0));
    }
}

// The row of the pixel the line changed in each column 0..10 (-1: none, -2: more than one).
std::vector<int> RowsPerColumn(const Surface& s) {
    std::vector<int> rows;
    for (int x = 0; x <= 10; ++x) {
        int row = -1;
        for (int y = 0; y < s.Height(); ++y)
            if (s.At(x, y) != 0) row = row == -1 ? y : -2;
        rows.push_back(row);
    }
    return rows;
}

TEST_P(SurfaceFills, LinesWalkOnRealEndpoints) {
    const Layout l = GetParam();
    const std::vector<int> withOffset{0, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4};
    const std::vector<int> withoutOffset{0, 0, 1, 1, 2, 2, 2, 3, 3, 4, 4};
    {
        Surface s(l, 12, 6);
        surface::DrawLineNormal(s.Target(), s.Format(), 0, 0.9, 10, 4.9, Color(255, 255, 255, 255));
        EXPECT_EQ(RowsPerColumn(s), withOffset);
        // An opaque white line: (m >> 1) + 255 m, shifted: (30, 62, 30) on 565, 254 on 32 bits.
        EXPECT_EQ(s.At(0, 0), (Expect3{0x00FEFEFE, 0xF7DE, 0x7BDE}.For(l)));
    }
    {
        // The additive walk starts its error term without the sub-pixel offset on 32 bits only.
        Surface s(l, 12, 6);
        surface::DrawLineAdditive(s.Target(), s.Format(), 0, 0.9, 10, 4.9, Color(255, 255, 255, 255));
        EXPECT_EQ(RowsPerColumn(s), l == Layout::k8888 ? withoutOffset : withOffset);
    }
    {
        Surface s(l, 12, 6);
        surface::DrawLineNormal(s.Target(), s.Format(), 0, 0, 10, 3, Color(255, 255, 255, 255));
        EXPECT_EQ(RowsPerColumn(s), (std::vector<int>{0, 0, 1, 1, 1, 1, 2, 2, 2, 3, 3}));
    }
}

TEST_P(SurfaceFills, PartialLinesBlendAndNothingLandsOutsideTheSurface) {
    const Layout l = GetParam();
    Surface s(l, 6, 4);
    // Half white over black: ((m >> 1) + m ((128 * 255 + 128) >> 8)) >> 8, plus the blended black.
    surface::DrawLineNormal(s.Target(), s.Format(), -3, -2, 9, 7, Color(255, 255, 255, 128));
    const Rgb want = l == Layout::k8888 ? Rgb{127, 127, 127} : (l == Layout::k565 ? Rgb{15, 31, 15} : Rgb{15, 15, 15});
    EXPECT_EQ(Channels(l, s.At(0, 0)), want);
    s.ExpectGuardIntact();
    // Coordinates no line has: nothing is drawn.
    Surface t(l, 4, 4);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double bad : {nan, std::numeric_limits<double>::infinity(), 1e300}) {
        surface::DrawLineNormal(t.Target(), t.Format(), 0, 0, bad, 3, Color(255, 255, 255, 255));
        surface::DrawLineAdditive(t.Target(), t.Format(), bad, 0, 3, 3, Color(255, 255, 255, 255));
        surface::DrawLineSmoothNormal(t.Target(), t.Format(), 0, bad, 3, 3, Color(255, 255, 255, 255));
    }
    for (int y = 0; y < 4; ++y) EXPECT_EQ(t.Row(y), std::vector<uint32_t>(4, 0));
}

TEST_P(SurfaceFills, SmoothLineSharesEachStepBetweenTwoPixels) {
    const Layout l = GetParam();
    const Color white(255, 255, 255, 255);
    // The colour packed (v m >> 8) & m (254; 30, 62, 30) at weight 255: 253 on 32 bits; on 16 bits the spread
    // form weights by 255 >> 3 = 31 of 32: (29, 60, 29) and (29, 29, 29).
    const Expect3 fullWeight{0x00FDFDFD, 0xEF9D, 0x77BD};
    {
        // Integer endpoints: accumulator 0, so the first pixel has full weight and no side pixel.
        Surface s(l, 10, 6);
        surface::DrawLineSmoothNormal(s.Target(), s.Format(), 1, 1, 8, 4, white);
        EXPECT_EQ(s.At(1, 1), fullWeight.For(l));
        EXPECT_EQ(s.At(1, 2), 0u);
        EXPECT_NE(s.At(8, 4), 0u);
        // Gradient 3/7: every column 1..8 has a pixel on the line.
        for (int x = 1; x <= 8; ++x) {
            bool any = false;
            for (int y = 0; y < 6; ++y) any = any || s.At(x, y) != 0;
            EXPECT_TRUE(any) << x;
        }
        s.ExpectGuardIntact();
    }
    {
        // Both ends in one pixel: that one pixel, once.
        Surface s(l, 3, 3);
        surface::DrawLineSmoothNormal(s.Target(), s.Format(), 1.2, 1.0, 1.7, 1.0, white);
        EXPECT_EQ(s.At(1, 1), fullWeight.For(l));
        int changed = 0;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) changed += s.At(x, y) != 0;
        EXPECT_EQ(changed, 1);
    }
    {
        // Ends within one column in opposite fractional order, and lines leaving the surface: clipped.
        Surface s(l, 4, 4);
        surface::DrawLineSmoothNormal(s.Target(), s.Format(), 2.9, 0.5, 2.1, 3.5, white);
        surface::DrawLineSmoothNormal(s.Target(), s.Format(), -5, -1, 9, 6, white);
        surface::DrawLineSmoothNormal(s.Target(), s.Format(), 3.5, -4, -2, 9, white);
        s.ExpectGuardIntact();
    }
}

TEST_P(SurfaceFills, CoverageSpansWeightEachPixel) {
    const Layout l = GetParam();
    Surface s(l, 6, 3);
    // Map of 4 x 2 at (1, 1): coverage 255, 128, 0, 255 / 64 ...
    const std::vector<uint8_t> map{255, 128, 0, 255, 64, 64, 64, 64};
    const Plix::Span spans[] = {{1, 0, 6}, {2, 1, 4}, {0, 0, 6}, {5, 0, 3}};
    surface::FillSpansCoverage(s.Target(), s.Format(), spans, 4, Color(255, 255, 255, 255), map.data(), 1, 1, 4, 2);
    // Coverage 255 at alpha 255 gives weight 255: the old pixel keeps 1/256, so white over black is 253.
    EXPECT_EQ(s.At(1, 1), (Expect3{0x00FDFDFD, 0xEFBD, 0x77BD}.For(l)));
    EXPECT_EQ(s.At(3, 1), 0u);  // coverage 0 adds (v m >> 8) & m weighted 0
    // Pixels whose coverage byte lies outside the map are left alone: column 0 and column 5 of row 1, row 0.
    EXPECT_EQ(s.At(0, 1), 0u);
    EXPECT_EQ(s.At(5, 1), 0u);
    EXPECT_EQ(s.Row(0), std::vector<uint32_t>(6, 0));
    EXPECT_NE(s.At(2, 2), 0u);
    s.ExpectGuardIntact();
}

}  // namespace

}  // namespace surface_fills_test

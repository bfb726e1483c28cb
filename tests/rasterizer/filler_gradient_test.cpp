// How channels and texel coordinates travel across a triangle: the stepped 16.16 arithmetic's exact values
// where they are known, and closeness to the true interpolation everywhere else.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>

#include "tests/rasterizer/filler_canvas.h"

namespace {

using namespace filler_test;
using rasterref::Vertex;

Vertex Coloured(double x, double y, int32_t a, int32_t r, int32_t g, int32_t b) {
    Vertex v = At(x, y);
    v.a = a << 16, v.r = r << 16, v.g = g << 16, v.b = b << 16;
    return v;
}

// The gradient of 255 levels over 255 px comes out as 0xFFFF per pixel, not 1.0, so red falls one short of
// x; over 256 px with 256 levels the steps are exact.
TEST(FillerGradient, ChannelStepsUseTheTruncatedInverse) {
    struct Case {
        double span;
        int32_t top;
        int x, y, red;
    };
    const Case cases[] = {
        {255, 255, 100, 10, 99},  {255, 255, 200, 3, 199}, {255, 255, 1, 0, 0},
        {256, 256, 100, 10, 100}, {256, 256, 200, 3, 200}, {256, 256, 1, 0, 1},
    };
    for (int index : {4, 36}) {  // the opaque vertex-colour members of both 32-bit formats
        for (const Case& c : cases) {
            const Vertex tri[3] = {Coloured(0, 0, 255, 0, 0, 0), Coloured(c.span, 0, 255, c.top, 0, 0),
                                   Coloured(0, c.span, 255, 0, 0, 0)};
            Canvas canvas(rasterref::FormatOfIndex(index), 257, 257);
            DrawEntry(index, tri, Texels{}, FillerColor{255, 255, 255, 255}, canvas);
            EXPECT_EQ((canvas.Get(c.x, c.y) >> 16) & 0xFF, static_cast<uint32_t>(c.red))
                << EntryName(index) << " span " << c.span << " at (" << c.x << "," << c.y << ")";
            EXPECT_EQ(canvas.GuardDamage(), "");
        }
    }
}

bool Near(uint32_t got, double want, double tolerance) {
    return got >= static_cast<uint32_t>(std::floor(want - tolerance)) &&
           got <= static_cast<uint32_t>(std::floor(want + tolerance));
}

// Random triangles with steep colour gradients: every covered pixel within half a level of the true value
// (a wrong prestep or a gradient measured from the wrong edge is off by many levels).
TEST(FillerGradient, VertexColoursFollowTheTrueInterpolation) {
    std::mt19937 rng(17);
    std::uniform_int_distribution<int32_t> position(0, 47 * 65536), level(16, 239);
    int checked = 0;
    for (int n = 0; n < 300; ++n) {
        std::array<Vertex, 3> tri;
        for (Vertex& v : tri) {
            v.x = position(rng), v.y = position(rng);
            v.a = 255 << 16, v.r = level(rng) << 16, v.g = level(rng) << 16, v.b = level(rng) << 16;
            v.r += level(rng) * 97;  // some fraction bits
        }
        const int index = n % 2 ? 36 : 4;
        Canvas canvas(rasterref::FormatOfIndex(index), 48, 48);
        DrawEntry(index, tri.data(), Texels{}, FillerColor{255, 255, 255, 255}, canvas);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                if (rasterref::CoverageAt(tri.data(), x, y) != rasterref::Cover::kIn) continue;
                const auto want = rasterref::InterpolateF(tri.data(), x, y);
                const uint32_t got = canvas.Get(x, y);
                ASSERT_TRUE(Near((got >> 16) & 0xFF, want.r / 65536, 0.5) &&
                            Near((got >> 8) & 0xFF, want.g / 65536, 0.5) && Near(got & 0xFF, want.b / 65536, 0.5))
                    << EntryName(index) << " triangle " << n << " pixel (" << x << "," << y << ") got 0x" << std::hex
                    << got << std::dec << ", want (" << want.r / 65536 << "," << want.g / 65536 << "," << want.b / 65536
                    << ")";
                ++checked;
            }
        ASSERT_EQ(canvas.GuardDamage(), "");
    }
    EXPECT_GT(checked, 10000);
}

// The same for texel coordinates: a texture whose texels name their own column and row.
TEST(FillerGradient, TexelCoordinatesFollowTheTrueInterpolation) {
    Texels texels{std::vector<uint32_t>(64 * 64), 64, 64};
    for (uint32_t row = 0; row < 64; ++row)
        for (uint32_t col = 0; col < 64; ++col) texels.data[row * 64 + col] = 0xFF000000u | col << 16 | row << 8;
    std::mt19937 rng(23);
    std::uniform_int_distribution<int32_t> position(0, 47 * 65536), coordinate(0x8000, 63 * 65536 + 0x8000);
    int checked = 0;
    for (int n = 0; n < 300; ++n) {
        std::array<Vertex, 3> tri;
        for (Vertex& v : tri) v.x = position(rng), v.y = position(rng), v.u = coordinate(rng), v.v = coordinate(rng);
        Canvas canvas(Format::kARGB8888, 48, 48);
        DrawEntry(kFillerTextured, tri.data(), texels, FillerColor{255, 255, 255, 255}, canvas);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                if (rasterref::CoverageAt(tri.data(), x, y) != rasterref::Cover::kIn) continue;
                const auto want = rasterref::InterpolateF(tri.data(), x, y);
                const uint32_t got = canvas.Get(x, y);
                ASSERT_TRUE(Near((got >> 16) & 0xFF, want.u / 65536, 1.0 / 16) &&
                            Near((got >> 8) & 0xFF, want.v / 65536, 1.0 / 16))
                    << "triangle " << n << " pixel (" << x << "," << y << ") got texel (" << ((got >> 16) & 0xFF) << ","
                    << ((got >> 8) & 0xFF) << "), want (" << want.u / 65536 << "," << want.v / 65536 << ")";
                ++checked;
            }
        ASSERT_EQ(canvas.GuardDamage(), "");
    }
    EXPECT_GT(checked, 10000);
}

}  // namespace

#include "graphics/display/surface_blits.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/draw/graphics.h"
#include "tests/graphics/software/software_draw_support.h"
#include "tests/graphics/display/surface_test_support.h"

using namespace surfacetest;
namespace surface = Plix::surface;

namespace {

class SurfaceBlits : public testing::TestWithParam<Layout> {};

INSTANTIATE_TEST_SUITE_P(Layouts, SurfaceBlits, testing::Values(Layout::k8888, Layout::k565, Layout::k555),
                         [](const testing::TestParamInfo<Layout>& i) { return "L" + Name(i.param); });

struct Expect3 {
    uint32_t v8888, v565, v555;
    uint32_t For(Layout l) const { return l == Layout::k8888 ? v8888 : (l == Layout::k565 ? v565 : v555); }
};

const Expect3 kWhite{0xFFFFFFFF, 0xFFFF, 0x7FFF};

// An ARGB pixel converted to the layout: each channel's top bits moved into place, alpha dropped.
uint32_t Convert(Layout l, uint32_t argb) {
    const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    switch (l) {
        case Layout::k8888: return argb & 0xFFFFFF;
        case Layout::k565: return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
        case Layout::k555: return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    }
    return 0;
}

TEST_P(SurfaceBlits, BlendFamiliesGiveTheirExactValues) {
    struct Case {
        const char* name;
        uint32_t source;
        Color color;
        Expect3 over, result;
    };
    const Case cases[] = {
        // White, A = 128: the native word (channels premultiplied by A + 1) plus the destination scaled by
        // (256 - A) >> 3 in spread form, or by 256 - A per packed pair on 32 bits (alpha kept in the top byte).
        {"half white over white", 0x80FFFFFF, Color::White, kWhite, {0x80FFFFFF, 0xFFFF, 0x7FFF}},
        {"half white over black", 0x80FFFFFF, Color::White, {0, 0, 0}, {0x80808080, 0x8410, 0x4210}},
        {"opaque white", 0xFFFFFFFF, Color::White, {0, 0, 0}, {0xFFFFFFFF, 0xFFFF, 0x7FFF}},
        // Grey k = 128 on an opaque source: 5-bit weight 16 in spread form, 128 per packed pair on 32 bits.
        {"grey tint", 0xFFFFFFFF, Color(128, 128, 128, 255), {0, 0, 0}, {0x007F7F7F, 0x7BEF, 0x3DEF}},
        // Other colours per channel: ((P & m) * k) >> 8 & m, so pure red gives red 30 on 16 bits, 254 on 32.
        {"red tint", 0xFFFFFFFF, Color(255, 0, 0, 255), kWhite, {0x00FE0000, 0xF000, 0x7800}},
        {"clamped tint", 0xFFFFFFFF, Color(999, -3, 0, 300), kWhite, {0x00FE0000, 0xF000, 0x7800}},
        // A colour of alpha 0 leaves the pixel's colour (the weight of the destination is 256).
        {"alpha 0 tint", 0xFFFFFFFF, Color(255, 0, 0, 0), {0x00123456, 0x1234, 0x1234}, {0x00123456, 0x1234, 0x1234}},
        {"transparent source", 0x00FFFFFF, Color::White, {0xAB123456, 0x1234, 0x1234}, {0xAB123456, 0x1234, 0x1234}},
    };
    const Layout l = GetParam();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto src = drawtest::Filled(2, 2, c.source);
        Surface s(l, 4, 4, c.over.For(l));
        surface::BlitNormal(s.Target(), s.Format(), *src, 1, 1, Rect(0, 0, 2, 2), c.color);
        EXPECT_EQ(s.At(1, 1), c.result.For(l));
        EXPECT_EQ(s.At(2, 2), c.result.For(l));
        EXPECT_EQ(s.At(0, 0), c.over.For(l));
        EXPECT_EQ(s.At(3, 3), c.over.For(l));
        EXPECT_TRUE(src->drawn);
        s.ExpectGuardIntact();
    }
}

TEST_P(SurfaceBlits, RunsAreHandledByTheirClassAndNeverCrossTheRow) {
    const Layout l = GetParam();
    // One row per class change, and a 300-wide opaque row (runs of 255 and 45) started 10 pixels in.
    std::vector<uint32_t> pixels(300 * 2, 0xFF336699);
    pixels[2] = 0x80FFFFFF;
    pixels[3] = 0x00000000;
    pixels[4] = 0x00FFFFFF;
    auto src = drawtest::FromPixels(300, 2, pixels);
    Surface s(l, 290, 2, 0);
    surface::BlitNormal(s.Target(), s.Format(), *src, -10, 0, Rect(0, 0, 300, 2), Color::White);
    const uint32_t opaque = l == Layout::k8888 ? 0xFF336699 : Convert(l, 0x336699);
    std::vector<uint32_t> want(290, opaque);
    EXPECT_EQ(s.Row(1), want);
    // Row 0 started at source column 10: all opaque.
    EXPECT_EQ(s.Row(0), want);
    s.ExpectGuardIntact();

    Surface t(l, 6, 1, 0);
    surface::BlitNormal(t.Target(), t.Format(), *src, 0, 0, Rect(0, 0, 6, 1), Color::White);
    EXPECT_EQ(t.Row(0), (std::vector<uint32_t>{opaque, opaque, Expect3{0x80808080, 0x8410, 0x4210}.For(l), 0, 0,
                                               opaque}));
}

TEST_P(SurfaceBlits, OpaqueAndKeyedBlitsMatchTheMemoryRoadExactly) {
    const Layout l = GetParam();
    // Short runs everywhere; and a wide keyed backdrop (long opaque runs longer than a run table's byte, a
    // transparent border and a hole) placed partly off the surface, so that rows start inside runs.
    struct Case {
        const char* name;
        int width, height;
        bool (*clear)(int x, int y, int width, int height);
        int x, y;
        Rect from;
        int surfaceWidth, surfaceHeight;
    };
    const Case cases[] = {
        {"short runs", 8, 5, [](int x, int y, int w, int) { return (y * w + x) % 7 == 3; }, 1, 2, Rect(0, 0, 8, 5),
         10, 8},
        {"wide backdrop", 600, 6,
         [](int x, int y, int w, int h) {
             return x == 0 || y == 0 || x == w - 1 || y == h - 1 || (y == 3 && x >= 290 && x < 297);
         },
         -3, -1, Rect(0, 0, 600, 6), 560, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> pixels;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                pixels.push_back(c.clear(x, y, c.width, c.height) ? 0x00000000
                                                                  : 0xFF000000 | (uint32_t(y * c.width + x) * 0x0B1D3Fu));
        auto src = drawtest::FromPixels(c.width, c.height, pixels);
        const uint32_t background = 0xFF204060;
        auto memory = drawtest::Filled(c.surfaceWidth, c.surfaceHeight, background);
        Plix::Graphics(memory.get()).DrawImage(*src, c.x, c.y);  // clipped to the picture
        const uint32_t* expected = memory->GetBits();

        // Through the run walk, and through the plain copy that leaves transparent words out.
        for (bool copy : {false, true}) {
            SCOPED_TRACE(copy ? "copy" : "walk");
            Surface s(l, c.surfaceWidth, c.surfaceHeight, Convert(l, background));
            if (copy) {
                surface::BlitCopy(s.Target(), s.Format(), *src, c.x, c.y, c.from, true);
            } else {
                surface::BlitNormal(s.Target(), s.Format(), *src, c.x, c.y, c.from, Color::White);
            }
            int wrong = 0;
            for (int y = 0; y < c.surfaceHeight; ++y)
                for (int x = 0; x < c.surfaceWidth; ++x) {
                    const uint32_t got = l == Layout::k8888 ? s.At(x, y) & 0xFFFFFF : s.At(x, y);
                    const uint32_t want = Convert(l, expected[y * c.surfaceWidth + x]);
                    if (got != want && ++wrong <= 5) ADD_FAILURE() << x << "," << y << ": " << got << " != " << want;
                }
            s.ExpectGuardIntact();
        }
    }
    // Palettized sources read through their indices give the same picture.
    std::vector<uint32_t> pixels;
    for (int i = 0; i < 8 * 5; ++i) {
        pixels.push_back(i % 7 == 3 ? 0x00000000 : 0xFF000000 | (i * 0x0B1D3F));
    }
    auto src = drawtest::FromPixels(8, 5, pixels);
    Surface a(l, 10, 8, 0), b(l, 10, 8, 0);
    surface::BlitNormal(a.Target(), a.Format(), *src, 0, 0, Rect(0, 0, 8, 5), Color(200, 100, 50, 180));
    auto palettized = drawtest::FromPixels(8, 5, pixels);
    ASSERT_TRUE(palettized->Palletize());
    surface::BlitNormal(b.Target(), b.Format(), *palettized, 0, 0, Rect(0, 0, 8, 5), Color(200, 100, 50, 180));
    for (int y = 0; y < 8; ++y) EXPECT_EQ(a.Row(y), b.Row(y));
}

TEST_P(SurfaceBlits, MirroredBlitsRunRightToLeft) {
    const Layout l = GetParam();
    auto src = drawtest::FromPixels(3, 1, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000});
    const uint32_t c0 = Convert(l, 0x0000FF), c1 = Convert(l, 0x00FF00), c2 = Convert(l, 0xFF0000);
    const uint32_t top = l == Layout::k8888 ? 0xFF000000 : 0;
    Surface s(l, 14, 1, 0);
    surface::BlitNormal(s.Target(), s.Format(), *src, 10, 0, Rect(0, 0, 3, 1), Color::White, true);
    EXPECT_EQ(s.At(12, 0), c0 | top);
    EXPECT_EQ(s.At(11, 0), c1 | top);
    EXPECT_EQ(s.At(10, 0), c2 | top);
    EXPECT_EQ(s.At(13, 0), 0u);
    EXPECT_EQ(s.At(9, 0), 0u);
    // Cut by the surface's right edge: source column 0 would land on 14, so columns 1 and 2 land on 13, 12.
    Surface t(l, 14, 1, 0);
    surface::BlitAdditive(t.Target(), t.Format(), *src, 12, 0, Rect(0, 0, 3, 1), Color::White, true);
    EXPECT_EQ(t.At(13, 0), c1);
    EXPECT_EQ(t.At(12, 0), c2);
    t.ExpectGuardIntact();
}

TEST_P(SurfaceBlits, AdditiveSaturatesAndSkipsBlackRuns) {
    const Layout l = GetParam();
    auto src = drawtest::FromPixels(3, 1, {0xFFFFFFFF, 0xFF000000, 0x80404040});
    const uint32_t keep = l == Layout::k8888 ? 0xAB102030 : 0x1234;
    Surface s(l, 3, 1, keep);
    s.Set(0, 0, kWhite.For(l));
    surface::BlitAdditive(s.Target(), s.Format(), *src, 0, 0, Rect(0, 0, 3, 1), Color::White);
    // Full plus white stays full (the top byte is no channel and becomes 0).
    EXPECT_EQ(s.At(0, 0), (Expect3{0x00FFFFFF, 0xFFFF, 0x7FFF}.For(l)));
    // Black adds nothing: the word, top byte included, is untouched.
    EXPECT_EQ(s.At(1, 0), keep);
    // 0x40 at alpha 128 premultiplies to 0x20, added per channel.
    const uint32_t want = l == Layout::k8888 ? 0x00304050 : (l == Layout::k565 ? 0x1234 + (4 << 11) + (8 << 5) + 4
                                                                               : 0x1234 + (4 << 10) + (4 << 5) + 4);
    EXPECT_EQ(s.At(2, 0), want);

    // Tinted: k = a c / 255 scales the premultiplied channel, / 256; components are clamped first.
    Surface t(l, 1, 1, 0), u(l, 1, 1, 0);
    surface::BlitAdditive(t.Target(), t.Format(), *src, 0, 0, Rect(0, 0, 1, 1), Color(255, 128, 0, 255));
    surface::BlitAdditive(u.Target(), u.Format(), *src, 0, 0, Rect(0, 0, 1, 1), Color(4000, 128, -9, 255));
    EXPECT_EQ(Channels(l, t.At(0, 0)), (l == Layout::k8888 ? Rgb{254, 127, 0}
                                                           : (l == Layout::k565 ? Rgb{30, 31, 0} : Rgb{30, 15, 0})));
    EXPECT_EQ(t.At(0, 0), u.At(0, 0));

    // Mirrored, a black word inside an opaque run is left as it is and the words around it are added. The draw
    // walks the alpha run table the other blits read and makes no table of its own.
    auto row = drawtest::FromPixels(4, 1, {0xFF101010, 0xFF000000, 0xFF101010, 0});
    Surface m(l, 4, 1, keep);
    surface::BlitAdditive(m.Target(), m.Format(), *row, 0, 0, Rect(0, 0, 4, 1), Color::White, true);
    EXPECT_EQ(m.At(0, 0), keep);  // the clear word
    EXPECT_EQ(m.At(2, 0), keep);  // the black one
    EXPECT_NE(m.At(1, 0), keep);
    EXPECT_EQ(m.At(3, 0), m.At(1, 0));
    EXPECT_NE(row->RLAlpha, nullptr);
    EXPECT_EQ(row->RLAdditive, nullptr);
}

TEST_P(SurfaceBlits, DirectRoadBlendsVolatileArgbPixels) {
    const Layout l = GetParam();
    auto src = drawtest::FromPixels(2, 1, {0xFFFFFFFF, 0x80FF0000});
    Surface s(l, 2, 1, 0);
    surface::BlitDirect(s.Target(), s.Format(), *src, 0, 0, Rect(0, 0, 2, 1));
    // A 5-bit alpha interpolation on 16 bits (opaque white 0xF7BE on 565), 255/256 on 32 bits.
    EXPECT_EQ(s.At(0, 0), (Expect3{0x00FEFEFE, 0xF7BE, 0x7BDE}.For(l)));
    // Red at A = 128 over black: half red.
    EXPECT_EQ(Channels(l, s.At(1, 0)), (l == Layout::k8888 ? Rgb{127, 0, 0} : Rgb{15, 0, 0}));
    // The same source on the cached road with white at alpha 254 is the grey family (k = 254, w = 2).
    Surface t(l, 2, 1, 0);
    surface::BlitNormal(t.Target(), t.Format(), *src, 0, 0, Rect(0, 0, 2, 1), Color(255, 255, 255, 254));
    EXPECT_EQ(t.At(0, 0), (Expect3{0x00FDFDFD, 0xF7BE, 0x7BDE}.For(l)));
    s.ExpectGuardIntact();
}

TEST_P(SurfaceBlits, RectanglesPastTheSourceOrTheSurfaceDrawOnlyTheirInside) {
    const Layout l = GetParam();
    auto src = drawtest::Filled(4, 4, 0xFFFFFFFF);
    const Rect rects[] = {Rect(-2, -2, 8, 8), Rect(3, 3, 5, 5), Rect(0, 0, 4, 4)};
    const int places[][2] = {{-3, -3}, {4, 4}, {-100, 2}, {2, -100}, {1, 1}};
    for (const Rect& r : rects)
        for (const auto& at : places)
            for (bool mirrored : {false, true}) {
                Surface s(l, 6, 6, 0);
                surface::BlitNormal(s.Target(), s.Format(), *src, at[0], at[1], r, Color(10, 20, 30, 128), mirrored);
                surface::BlitAdditive(s.Target(), s.Format(), *src, at[0], at[1], r, Color::White, mirrored);
                surface::BlitCopy(s.Target(), s.Format(), *src, at[0], at[1], r, false);
                surface::BlitDirect(s.Target(), s.Format(), *src, at[0], at[1], r);
                s.ExpectGuardIntact();
            }
}

}  // namespace

namespace {

// The matrix blit reaches a locked surface through the rasteriser, with the surface's format code.
TEST_P(SurfaceBlits, MatrixBlitDrawsIntoTheSurfaceThroughTheRasteriser) {
    const Layout l = GetParam();
    Surface s(l, 16, 16, 0);
    ASSERT_EQ(s.Target().RasterFormat(), l == Layout::k8888 ? 0x888 : (l == Layout::k565 ? 0x565 : 0x555));
    auto src = drawtest::Filled(6, 6, 0xFFFF0000);
    Plix::Matrix3x3 identity;
    Plix::MemoryImage::BltMatrixHelper(*src, 8, 8, identity, Rect(0, 0, 16, 16), Color::White, DrawModeNormal,
                                       Rect(0, 0, 6, 6), s.Target().bits, s.Target().pitch,
                                       s.Target().RasterFormat(), false);
    int red = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const Rgb c = Channels(l, s.At(x, y));
            EXPECT_EQ(c.g + c.b, 0u) << x << "," << y;
            red += c.r != 0;
        }
    EXPECT_GE(red, 16);
    s.ExpectGuardIntact();
}

}  // namespace

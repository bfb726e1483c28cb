/*
 * Checks surface::BlitRotated, which draws a source rectangle of a software image onto a surface
 * target at a point and an angle, within a clip rectangle, using a tint colour and a draw mode.
 * Each test runs in the 8888, 565 and 555 layouts. The source images come from the drawtest
 * helpers. Each helper Surface's guard check shows that no write lands outside its pixels.
 */
#include "graphics/display/surface_rotate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/graphics/software/software_draw_support.h"
#include "tests/graphics/display/surface_test_support.h"

using namespace surfacetest;
namespace surface = Plix::surface;

namespace {

class SurfaceRotate : public testing::TestWithParam<Layout> {};

INSTANTIATE_TEST_SUITE_P(Layouts, SurfaceRotate, testing::Values(Layout::k8888, Layout::k565, Layout::k555),
                         [](const testing::TestParamInfo<Layout>& i) { return "L" + Name(i.param); });

TEST_P(SurfaceRotate, AtAngleZeroWritesTheSoftwareBlitsPixelsInTheSurfaceFormat) {
    const Layout l = GetParam();
    auto src = drawtest::Filled(4, 4, 0xFFFFFFFF);
    const uint32_t white = l == Layout::k8888 ? 0xFFFFFFFF : (l == Layout::k565 ? 0xFFFF : 0x7FFF);
    // Drawing over both black and white exposes the weight-254 blend: 253 versus 254 on 32 bits.
    for (uint32_t under : {0u, white}) {
        Surface s(l, 20, 30, under);
        surface::BlitRotated(s.Target(), s.Format(), *src, 10, 20, Rect(0, 0, 4, 4), Rect(0, 0, 20, 30),
                             Color::White, DrawModeNormal, 0.0, 0, 0);
        // Columns 11-12 of rows 20-22 and nothing else. Weight 254, inv 2: 253 over black, 254 over white,
        // top byte 0 on 32 bits; 0xFFFF on 565 because inv >> 3 is 0.
        const uint32_t want = l == Layout::k8888 ? (under ? 0x00FEFEFE : 0x00FDFDFD)
                                                 : (l == Layout::k565 ? 0xFFFF : 0x7FFF);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool in = x >= 11 && x <= 12 && y >= 20 && y <= 22;
                EXPECT_EQ(s.At(x, y), in ? want : under) << x << "," << y;
            }
        s.ExpectGuardIntact();
    }
}

TEST_P(SurfaceRotate, TransparentFootprintsKeepTheColourAndClearTheTopByte) {
    const Layout l = GetParam();
    // The source is white with alpha 0, so the draw contributes no colour.
    auto src = drawtest::Filled(4, 4, 0x00FFFFFF);
    const uint32_t under = l == Layout::k8888 ? 0xAB123456 : 0x1234;
    for (int mode : {DrawModeNormal, DrawModeAdditive}) {
        Surface s(l, 8, 8, under);
        surface::BlitRotated(s.Target(), s.Format(), *src, 2, 2, Rect(0, 0, 4, 4), Rect(0, 0, 8, 8),
                             Color(10, 200, 30, 90), mode, 0.0, 0, 0);
        // Inside the footprint, the 32-bit pixel 0xAB123456 becomes 0x00123456. The 16-bit value
        // 0x1234 is unchanged, because its mask covers the whole value.
        EXPECT_EQ(s.At(3, 2), under & (l == Layout::k8888 ? 0xFFFFFF : 0xFFFF));
        // Outside the footprint the pixel is never written, so the top byte stays.
        EXPECT_EQ(s.At(0, 0), under);
    }
}

TEST_P(SurfaceRotate, TurnedAndOversizedDrawsStayInsideBothImages) {
    const Layout l = GetParam();
    std::vector<uint32_t> pixels;
    // Each i * 0x050709 for i < 36 fits in 24 bits, so the alpha byte stays 0xFF.
    for (uint32_t i = 0; i < 36; ++i) pixels.push_back(0xFF000000 | (i * 0x050709));
    auto src = drawtest::FromPixels(6, 6, pixels);
    for (double angle : {0.3, 2.0, -1.2})
        for (const Rect& r : {Rect(0, 0, 6, 6), Rect(-4, -4, 20, 20), Rect(3, 2, 9, 9)})
            for (int mode : {DrawModeNormal, DrawModeAdditive}) {
                Surface s(l, 10, 10);
                // Fractional negative positions, source rectangles past the 6 x 6 image, a clip
                // rectangle far past the surface and out-of-range colour components are used. Only
                // the guard check is asserted.
                surface::BlitRotated(s.Target(), s.Format(), *src, -2.5f, 1.5f, r, Rect(-50, -50, 200, 200),
                                     Color(300, -1, 128, 255), mode, angle, 3, 3);
                s.ExpectGuardIntact();
            }
}

}  // namespace

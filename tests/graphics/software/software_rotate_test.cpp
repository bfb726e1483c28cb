// The rotated blit (and the fractional-position blit, its angle-0 case) onto the software image.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "graphics/software/memory_image.h"
#include "tests/graphics/software/software_draw_support.h"

namespace software_rotate_test {

namespace {

using drawtest::ExpectPixels;
using drawtest::Filled;
using drawtest::FromPixels;
using drawtest::PixelMap;
using drawtest::Pixels;

constexpr uint32_t kGuard = 0x5A3C1E0F;  // destination background: any change to it is a stray write
const Rect kWholeClip(0, 0, 40, 40);

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// Opaque grey levels numbered by position, so that every source pixel is told apart.
std::unique_ptr<Plix::MemoryImage> Numbered(int w, int h) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t c = static_cast<uint32_t>(30 + 7 * y + x) & 0xFF;
            pixels.push_back(Argb(255, c, c, c));
        }
    }
    return FromPixels(w, h, pixels);
}

// An opaque texel sampled whole: each channel c becomes (c * 254) >> 8.
uint32_t Sampled(uint32_t p) {
    const auto s = [](uint32_t c) { return (c * 254) >> 8; };
    return Argb(255, s((p >> 16) & 0xFF), s((p >> 8) & 0xFF), s(p & 0xFF));
}

TEST(SoftwareRotate, AngleZeroDropsTheBorderColumnsAndTheLastRow) {
    for (auto [w, h] : {std::pair{3, 3}, {5, 4}, {8, 6}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        auto source = Numbered(w, h);
        // Opaque white becomes 253.
        source->GetBits()[1] = 0xFFFFFFFF;
        auto dest = Filled(40, 40, kGuard);
        const auto before = Pixels(*dest);
        const int changes = dest->mBitsChangedCount;
        dest->DrawImageF(*source, 10, 20, Rect(0, 0, w, h), kWholeClip, Color::White, 0);

        PixelMap expected;
        const uint32_t* src = source->GetBits();
        for (int y = 0; y <= h - 2; ++y) {
            for (int x = 1; x <= w - 2; ++x) {
                expected[{10 + x, 20 + y}] = Sampled(src[y * w + x]);
            }
        }
        expected[{11, 20}] = Argb(255, 253, 253, 253);
        ExpectPixels(*dest, before, expected);
        EXPECT_TRUE(source->drawn);
        EXPECT_EQ(dest->mBitsChangedCount, changes + 1);
    }
}

TEST(SoftwareRotate, WeightSumAbove250IsOpaqueAndBelowBlends) {
    // A 3 x 3 source draws its centre column, rows 0 and 1; each pixel samples one texel with weight
    // (65534 * alpha) >> 16: 251 for alpha 252, 250 for alpha 251.
    struct Case {
        uint32_t alpha;
        uint32_t want;
    };
    const uint32_t destPixel = Argb(128, 40, 80, 120);
    for (const Case& c : {Case{252, Argb(255, 196, 98, 0)}, Case{251, Argb(252, 197, 99, 1)}}) {
        SCOPED_TRACE(c.alpha);
        auto source = Filled(3, 3, Argb(c.alpha, 200, 100, 0));
        auto dest = Filled(40, 40, destPixel);
        dest->DrawImageF(*source, 10, 20, Rect(0, 0, 3, 3), kWholeClip, Color::White, 0);
        EXPECT_EQ(dest->GetBits()[20 * 40 + 11], c.want);
    }
}

TEST(SoftwareRotate, TransparentTexelsLeaveTheDestinationInEveryMode) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        auto source = Filled(5, 5, 0x00FFFFFF);
        auto dest = Filled(40, 40, kGuard);
        const auto before = Pixels(*dest);
        dest->DrawImageRotated(*source, 10, 10, Rect(0, 0, 5, 5), kWholeClip, Color::White, mode, 0.4, 2, 2);
        ExpectPixels(*dest, before, {});
    }
}

TEST(SoftwareRotate, AnyModeOtherThanZeroIsAdditive) {
    // The saturating add of (c * 254) >> 8; the destination keeps its alpha.
    const uint32_t destPixel = Argb(77, 200, 10, 250);
    for (int mode : {1, 2, -5}) {
        SCOPED_TRACE(mode);
        auto source = Filled(3, 3, Argb(255, 100, 50, 20));
        auto dest = Filled(40, 40, destPixel);
        const auto before = Pixels(*dest);
        dest->DrawImageF(*source, 10, 20, Rect(0, 0, 3, 3), kWholeClip, Color::White, mode);
        ExpectPixels(*dest, before, {{{11, 20}, Argb(77, 255, 59, 255)}, {{11, 21}, Argb(77, 255, 59, 255)}});
    }
}

TEST(SoftwareRotate, TintComponentsOutsideTheByteRangeActAsTheirLimits) {
    const Color wild(300, 50, -20, 400);
    const Color tame(255, 50, 0, 255);
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        auto source = Numbered(6, 6);
        auto a = Filled(40, 40, kGuard);
        auto b = Filled(40, 40, kGuard);
        a->DrawImageRotated(*source, 12, 12, Rect(0, 0, 6, 6), kWholeClip, wild, mode, 0.6, 3, 3);
        b->DrawImageRotated(*source, 12, 12, Rect(0, 0, 6, 6), kWholeClip, tame, mode, 0.6, 3, 3);
        EXPECT_EQ(Pixels(*a), Pixels(*b));
        EXPECT_NE(Pixels(*a), std::vector<uint32_t>(1600, kGuard));
    }
}

TEST(SoftwareRotate, BoxThreeAndAHalfWideDrawsAtMostThreeColumns) {
    // The box is (10, 20, 3.5, 3.5): three columns (last = trunc(2.5)); rows are walked while r < 3.5, and the
    // fourth is left out by the span limits because it would sample the source's last row.
    DoubleRect box;
    ASSERT_TRUE(Plix::MemoryImage::RotatedBoundingBox(9.5f, 19.5f, Rect(0, 0, 4, 4), Rect(10, 20, 30, 20), 0.0,
                                                      box, 0, 0));
    EXPECT_EQ(box, DoubleRect(10, 20, 3.5, 3.5));

    auto source = Filled(4, 4, 0xFFFFFFFF);
    auto dest = Filled(40, 40, kGuard);
    const auto before = Pixels(*dest);
    dest->DrawImageF(*source, 9.5f, 19.5f, Rect(0, 0, 4, 4), Rect(10, 20, 30, 20), Color::White, 0);
    PixelMap expected;
    // Every sample falls halfway between four texels: weights 63 each, so white becomes (255 * 252) >> 8.
    drawtest::AddRect(expected, 10, 20, 3, 3, Argb(255, 251, 251, 251));
    ExpectPixels(*dest, before, expected);
}

TEST(SoftwareRotate, QuarterTurnTransposesTheInterior) {
    // At a quarter turn about the top-left corner, destination (dx, dy) samples source column 20 - dy, row
    // dx - 10.
    auto source = Numbered(6, 6);
    auto dest = Filled(40, 40, kGuard);
    const auto before = Pixels(*dest);
    dest->DrawImageRotated(*source, 10, 20, Rect(0, 0, 6, 6), kWholeClip, Color::White, 0,
                           std::numbers::pi / 2, 0, 0);
    const uint32_t* src = source->GetBits();
    const uint32_t* out = dest->GetBits();
    for (int dx = 11; dx <= 14; ++dx) {
        for (int dy = 16; dy <= 19; ++dy) {
            EXPECT_EQ(out[dy * 40 + dx], Sampled(src[(dx - 10) * 6 + (20 - dy)])) << dx << ", " << dy;
        }
    }
    // Nothing outside the rotated rectangle's box (columns 9..16, rows 14..20).
    PixelMap inside;
    for (int y = 14; y <= 20; ++y) {
        for (int x = 9; x <= 16; ++x) {
            inside[{x, y}] = out[y * 40 + x];
        }
    }
    ExpectPixels(*dest, before, inside);
}

TEST(SoftwareRotate, SamplesStayInsideTheSourceRectangleAtEveryAngle) {
    // The rectangle is opaque green inside a red frame; a red component anywhere means a sample left it.
    const int w = 9, h = 7;
    std::vector<uint32_t> pixels(static_cast<size_t>(w + 4) * (h + 4), 0xFFFF0000);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            pixels[static_cast<size_t>(y + 2) * (w + 4) + x + 2] = 0xFF00FF00;
        }
    }
    auto source = FromPixels(w + 4, h + 4, pixels);
    for (int step = 0; step < 72; ++step) {
        const double angle = step * std::numbers::pi / 36 + 0.013;
        for (float offset : {0.0f, 0.25f, 0.5f, 0.99f}) {
            auto dest = Filled(40, 40, 0);
            dest->DrawImageRotated(*source, 15 + offset, 14 - offset, Rect(2, 2, w, h), kWholeClip, Color::White,
                                   step % 2, angle, 4.5f, 3.5f);
            bool drew = false;
            const std::vector<uint32_t> drawn = Pixels(*dest);
            for (uint32_t p : drawn) {
                ASSERT_EQ((p >> 16) & 0xFF, 0u) << "angle " << angle << ", offset " << offset;
                drew = drew || p != 0;
            }
            EXPECT_TRUE(drew) << angle;
        }
    }
}

TEST(SoftwareRotate, SourceRectangleSamplesItsOwnPixels) {
    // Rows 3-6, columns 2-5 of a wider, taller source against the same pixels on their own; also at an angle.
    auto big = Numbered(8, 10);
    std::vector<uint32_t> part;
    for (int y = 3; y < 7; ++y) {
        for (int x = 2; x < 6; ++x) {
            part.push_back(big->GetBits()[y * 8 + x]);
        }
    }
    auto alone = FromPixels(4, 4, part);
    for (double angle : {0.0, 0.3}) {
        SCOPED_TRACE(angle);
        auto a = Filled(40, 40, kGuard);
        auto b = Filled(40, 40, kGuard);
        a->DrawImageRotated(*big, 10.25f, 12, Rect(2, 3, 4, 4), kWholeClip, Color::White, 0, angle, 2, 2);
        b->DrawImageRotated(*alone, 10.25f, 12, Rect(0, 0, 4, 4), kWholeClip, Color::White, 0, angle, 2, 2);
        EXPECT_EQ(Pixels(*a), Pixels(*b));
    }
}

TEST(SoftwareRotate, RectangleReachingPastTheSourceSamplesOnlyTheImage) {
    // (-2, -1, 6, 6) of a 4 x 4 source draws what (0, 0, 4, 4) draws two columns right and one row down.
    auto source = Numbered(4, 4);
    auto a = Filled(40, 40, kGuard);
    auto b = Filled(40, 40, kGuard);
    a->DrawImageF(*source, 10, 20, Rect(-2, -1, 6, 6), kWholeClip, Color::White, 0);
    b->DrawImageF(*source, 12, 21, Rect(0, 0, 4, 4), kWholeClip, Color::White, 0);
    EXPECT_EQ(Pixels(*a), Pixels(*b));

    auto c = Filled(40, 40, kGuard);
    c->DrawImageRotated(*source, 5, 5, Rect(3, 3, 100, 100), kWholeClip, Color::White, 1, 1.0, 0, 0);
    EXPECT_EQ(Pixels(*c), std::vector<uint32_t>(1600, kGuard)) << "a 1 x 1 window has nothing to interpolate";
}

TEST(SoftwareRotate, SourceWiderThan32768Pixels) {
    // Columns 39980.. of a 40000-wide rectangle: the span limits need more than 32 bits.
    const int w = 40000;
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t c = static_cast<uint32_t>(x) & 0xFF;
            pixels[static_cast<size_t>(y) * w + x] = Argb(255, c, 0, 255 - c);
        }
    }
    auto source = FromPixels(w, 3, pixels);
    auto dest = Filled(40, 40, kGuard);
    const auto before = Pixels(*dest);
    dest->DrawImageF(*source, -39980.0f, 20, Rect(0, 0, w, 3), kWholeClip, Color::White, 0);
    PixelMap expected;
    for (int x = 0; x <= 18; ++x) {
        for (int y = 20; y <= 21; ++y) {
            expected[{x, y}] = Sampled(pixels[39980 + x]);
        }
    }
    ExpectPixels(*dest, before, expected);
}

TEST(SoftwareRotate, PalettizedSourceDrawsLikeItsPixels) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        auto plain = Numbered(6, 6);
        auto palettized = Numbered(6, 6);
        palettized->GetBits()[8] = 0x80402010;
        plain->GetBits()[8] = 0x80402010;
        ASSERT_TRUE(palettized->Palletize());
        auto a = Filled(40, 40, kGuard);
        auto b = Filled(40, 40, kGuard);
        const Color tint(200, 150, 100, 220);
        a->DrawImageRotated(*plain, 12, 12, Rect(0, 0, 6, 6), kWholeClip, tint, mode, 0.7, 3, 3);
        b->DrawImageRotated(*palettized, 12, 12, Rect(0, 0, 6, 6), kWholeClip, tint, mode, 0.7, 3, 3);
        EXPECT_EQ(Pixels(*a), Pixels(*b));
        EXPECT_EQ(palettized->mBits, nullptr) << "the blit expanded the palettized source";
    }
}

TEST(SoftwareRotate, EmptyBoxOrForeignSourceDrawsNothingAndLeavesTheImageUnmarked) {
    auto source = Numbered(5, 5);
    Plix::Image foreign;
    foreign.width = 5;
    foreign.height = 5;
    auto dest = Filled(40, 40, kGuard);
    const int changes = dest->mBitsChangedCount;
    dest->DrawImageF(*source, 50, 50, Rect(0, 0, 5, 5), kWholeClip, Color::White, 0);
    dest->DrawImageF(foreign, 10, 10, Rect(0, 0, 5, 5), kWholeClip, Color::White, 0);
    EXPECT_EQ(dest->mBitsChangedCount, changes);
    EXPECT_TRUE(source->drawn);
    EXPECT_TRUE(foreign.drawn);
}

TEST(SoftwareRotate, NonFiniteAndHugeInputsAreSafe) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto source = Numbered(6, 6);
    // Position, angle or centre not finite: the box is empty and nothing is drawn.
    for (float bad : {nan, inf, -inf}) {
        const float args[5][5] = {{bad, 10, 0.5f, 1, 1}, {10, bad, 0.5f, 1, 1}, {10, 10, bad, 1, 1},
                                  {10, 10, 0.5f, bad, 1}, {10, 10, 0.5f, 1, bad}};
        for (const auto& a : args) {
            DoubleRect box;
            EXPECT_FALSE(Plix::MemoryImage::RotatedBoundingBox(a[0], a[1], Rect(0, 0, 6, 6), kWholeClip, a[2],
                                                               box, a[3], a[4]));
            auto dest = Filled(40, 40, kGuard);
            dest->DrawImageRotated(*source, a[0], a[1], Rect(0, 0, 6, 6), kWholeClip, Color::White, 0, a[2], a[3],
                                   a[4]);
            EXPECT_EQ(Pixels(*dest), std::vector<uint32_t>(1600, kGuard));
        }
    }
    // Huge but finite values, a clip far beyond the image, an angle beyond float range: no stray write.
    for (auto [f, big] : {std::pair{1e30f, 1e30}, {-1e30f, -1e30}, {3e38f, 1e300}}) {
        auto dest = Filled(40, 40, kGuard);
        const Rect hugeClip(-2000000000, -2000000000, 2100000000, 2100000000);
        dest->DrawImageRotated(*source, f, 10, Rect(0, 0, 6, 6), hugeClip, Color::White, 0, 0.5, 1, 1);
        dest->DrawImageRotated(*source, 10, 10, Rect(0, 0, 6, 6), hugeClip, Color::White, 1, big, 1, 1);
        dest->DrawImageRotated(*source, 10, 10, Rect(0, 0, 6, 6), hugeClip, Color::White, 0, 0.5, f, -f);
        EXPECT_EQ(dest->GetBits()[1600], Plix::MemoryImage::kGuardWord);
    }
    // A clip wider than the destination is held to it: the same pixels as the exact clip.
    auto a = Filled(40, 40, kGuard);
    auto b = Filled(40, 40, kGuard);
    a->DrawImageRotated(*source, 36, -3, Rect(0, 0, 6, 6), Rect(-100, -100, 300, 300), Color::White, 0, 0.3, 0, 0);
    b->DrawImageRotated(*source, 36, -3, Rect(0, 0, 6, 6), kWholeClip, Color::White, 0, 0.3, 0, 0);
    EXPECT_EQ(Pixels(*a), Pixels(*b));
}

}  // namespace

}  // namespace software_rotate_test

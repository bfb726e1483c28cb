// The display-surface image's choice of road, and the roads against each other: what must be exact between
// the surface road and the memory road is exact, the rest within the rounding the formulas allow.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "rasterizer/raster_vertex.h"
#include "tests/graphics/display/dd_image_test_support.h"
#include "tests/graphics/software/software_draw_support.h"

using namespace ddtest;

namespace {

class DDImageRoads : public testing::TestWithParam<Layout> {};

INSTANTIATE_TEST_SUITE_P(Layouts, DDImageRoads, testing::Values(Layout::k8888, Layout::k565, Layout::k555),
                         [](const testing::TestParamInfo<Layout>& i) { return "L" + surfacetest::Name(i.param); });

// A w x h picture of distinct opaque colours.
std::vector<uint32_t> Opaque(int w, int h) {
    std::vector<uint32_t> p;
    for (int i = 0; i < w * h; ++i) {
        p.push_back(0xFF000000 | (static_cast<uint32_t>(i * 0x0B1D3F + 0x204060) & 0xFFFFFF));
    }
    return p;
}

TEST(DDImageRoadChoice, EachDrawTakesItsRoad) {
    const Color white = Color::White;
    // HasAlpha: no surface ever; the fill lands in the ARGB bits as the software image draws it.
    {
        App app(Layout::k8888);
        auto image = app.MakeImage(4, 1, {0x80102030, 0xFF102030, 0xFF102030, 0xFF102030});
        auto twin = drawtest::FromPixels(4, 1, {0x80102030, 0xFF102030, 0xFF102030, 0xFF102030});
        EXPECT_FALSE(image->LockSurface());
        image->FillRect(Rect(0, 0, 2, 1), white, DrawModeNormal);
        twin->FillRect(Rect(0, 0, 2, 1), white, DrawModeNormal);
        EXPECT_FALSE(image->mSurface);
        EXPECT_EQ(Pixels(*image), drawtest::Pixels(*twin));
    }
    // 2-D display, flags clear: the surface road; the memory copy is gone and the value reads back.
    {
        App app(Layout::k8888);
        auto image = app.Filled(4, 1, 0xFF000000);
        image->FillRect(Rect(0, 0, 2, 1), white, DrawModeNormal);
        EXPECT_TRUE(image->mSurface);
        EXPECT_EQ(image->mBits, nullptr);
        EXPECT_EQ(Pixels(*image), (std::vector<uint32_t>{0xFFFEFEFE, 0xFFFEFEFE, 0xFF000000, 0xFF000000}));
    }
    // 3-D display, an off-screen image: the memory road, no surface made.
    {
        App app(Layout::k8888, true);
        auto image = app.Filled(4, 1, 0xFF000000);
        image->FillRect(Rect(0, 0, 2, 1), white, DrawModeNormal);
        EXPECT_FALSE(image->mSurface);
        EXPECT_EQ(Pixels(*image), (std::vector<uint32_t>{0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFF000000}));
    }
    // A stretch wholly outside the clip draws nothing and keeps the memory copy.
    {
        App app(Layout::k8888);
        auto image = app.Filled(4, 4, 0xFF000000);
        auto source = app.Filled(2, 2, 0xFFFFFFFF);
        image->DrawImageStretched(*source, Rect(8, 8, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), white, 0, true);
        image->DrawImageStretchedMirrored(*source, Rect(8, 8, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), white, 0,
                                          true);
        EXPECT_FALSE(image->mSurface);
        EXPECT_NE(image->mBits, nullptr);
    }
    // A horizontal line is the fill of the pixels its truncated ends span.
    {
        App app(Layout::k8888);
        auto line = app.Filled(12, 8, 0xFF000000);
        auto fill = app.Filled(12, 8, 0xFF000000);
        line->DrawLine(2.7, 5.2, 9.9, 5.2, white, DrawModeNormal);
        fill->FillRect(Rect(2, 5, 8, 1), white, DrawModeNormal);
        EXPECT_TRUE(line->mSurface);
        EXPECT_EQ(Pixels(*line), Pixels(*fill));
        EXPECT_EQ(Pixels(*line)[5 * 12 + 1], 0xFF000000u);
        EXPECT_EQ(Pixels(*line)[5 * 12 + 9], 0xFFFEFEFEu);
    }
    // Additive fills add on the surface, with components outside 0..255 held in range.
    {
        App app(Layout::k565);
        auto image = app.Filled(2, 1, 0xFFA00000);  // red 20 of 31
        image->FillRect(Rect(0, 0, 1, 1), Color(64, -40, 0, 255), DrawModeAdditive);
        image->FillRect(Rect(1, 0, 1, 1), Color(999, 999, 999, 999), DrawModeAdditive);
        EXPECT_EQ(SurfaceWord(*image, 0, 0), 28u << 11);
        EXPECT_EQ(SurfaceWord(*image, 1, 0), 0xFFFFu);
    }
}

// A draw mode other than normal and additive draws nothing on the surface roads, and touches nothing either:
// no surface is made and the memory copy stays, so an image with transparent pixels reads back as it was.
TEST(DDImageRoadChoice, InvalidModeDrawsNothingAndKeepsThePicture) {
    const std::vector<uint32_t> opaque = Opaque(3, 2);
    std::vector<uint32_t> keyed = opaque;
    keyed[1] = 0x00000000;
    keyed[4] = 0x00FFFFFF;
    const Rect all(0, 0, 3, 2);
    const struct {
        const char* name;
        std::function<void(Plix::DDImage& dest, Plix::DDImage& source, int mode)> draw;
        bool keyedToo;  // takes the surface road on a destination with transparent pixels as well
    } cases[] = {
        {"FillRect", [&](Plix::DDImage& d, Plix::DDImage&, int m) { d.FillRect(all, Color::White, m); }, false},
        {"DrawLine",
         [&](Plix::DDImage& d, Plix::DDImage&, int m) { d.DrawLine(0.5, 0.5, 2.5, 1.5, Color::White, m); },
         false},
        {"DrawLineSmooth",
         [&](Plix::DDImage& d, Plix::DDImage&, int m) { d.DrawLineSmooth(0.5, 0.5, 2.5, 1.5, Color::White, m); },
         false},
        {"DrawImage",
         [&](Plix::DDImage& d, Plix::DDImage& s, int m) { d.DrawImage(s, 0, 0, all, Color::White, m); }, false},
        {"DrawImageMirrored",
         [&](Plix::DDImage& d, Plix::DDImage& s, int m) { d.DrawImageMirrored(s, 0, 0, all, Color::White, m); },
         true},
        {"DrawImageStretched filtered",
         [&](Plix::DDImage& d, Plix::DDImage& s, int m) {
             d.DrawImageStretched(s, Rect(0, 0, 3, 2), Rect(0, 0, 2, 1), all, Color::White, m, false);
         },
         false},
    };
    App app(Layout::k8888);
    auto source = app.MakeImage(3, 2, Opaque(3, 2));
    for (const auto& c : cases) {
        for (const bool keyedDest : {false, true}) {
            if (keyedDest && !c.keyedToo) continue;
            const std::vector<uint32_t>& pixels = keyedDest ? keyed : opaque;
            for (const int mode : {2, -1, 7}) {
                SCOPED_TRACE(testing::Message() << c.name << (keyedDest ? ", keyed" : "") << ", mode " << mode);
                auto image = app.MakeImage(3, 2, pixels);
                c.draw(*image, *source, mode);
                EXPECT_FALSE(image->mSurface);
                EXPECT_NE(image->mBits, nullptr);
                EXPECT_EQ(Pixels(*image), pixels);
            }
        }
    }
}

// A display image whose surface alone holds its pixels and cannot be read now (drawn to video memory only)
// gives no pixels: software images and display images drawing from it draw nothing, and nothing reads through
// the missing pixels.
TEST(DDImageRoadChoice, UnreadableSourceDrawsNothing) {
    App app(Layout::k8888);
    auto source = app.MakeImage(3, 2, Opaque(3, 2));
    ASSERT_TRUE(source->MakeSurface());
    source->DropMemoryCopies();
    ASSERT_EQ(source->mBits, nullptr);
    source->mNoSoftwareDrawing = true;
    ASSERT_EQ(source->GetBits(), nullptr);

    const std::vector<uint32_t> background(6 * 5, 0x80203040);  // partial alpha: no surface, the memory road
    const Rect part(0, 0, 3, 2);
    const Rect clip(0, 0, 6, 5);
    const Plix::Matrix3x3 identity;
    const RasterVertex triangle[3] = {{1, 1, 0, 0, 0}, {5, 1, 1, 0, 0}, {1, 4, 0, 1, 0}};
    const struct {
        const char* name;
        std::function<void(Plix::MemoryImage& dest)> draw;
    } cases[] = {
        {"DrawImage", [&](Plix::MemoryImage& d) { d.DrawImage(*source, 1, 1, part, Color::White, 0); }},
        {"DrawImage additive", [&](Plix::MemoryImage& d) { d.DrawImage(*source, 1, 1, part, Color::White, 1); }},
        {"DrawImageStretched",
         [&](Plix::MemoryImage& d) {
             d.DrawImageStretched(*source, Rect(0, 0, 6, 4), part, clip, Color::White, 0, true);
         }},
        {"DrawImageRotated",
         [&](Plix::MemoryImage& d) {
             d.DrawImageRotated(*source, 2, 2, part, clip, Color::White, 0, 0.5, 1.5f, 1.0f);
         }},
        {"DrawImageMatrix",
         [&](Plix::MemoryImage& d) {
             d.DrawImageMatrix(*source, 2, 2, identity, clip, Color::White, 0, part, false, nullptr, Rect(), Rect(),
                               identity);
         }},
        {"DrawTexturedTriangles",
         [&](Plix::MemoryImage& d) {
             d.DrawTexturedTriangles(*source, triangle, 1, clip, Color::White, 0, 0, 0, false);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto software = drawtest::FromPixels(6, 5, background);
        c.draw(*software);
        EXPECT_EQ(drawtest::Pixels(*software), background);
        auto display = app.MakeImage(6, 5, background);
        c.draw(*display);
        EXPECT_EQ(Pixels(*display), background);
    }
}

// Draws that always want the surface, on a destination with partial alpha, which can have none: they land
// in its memory copy exactly as the software image draws them.
TEST(DDImageRoadChoice, DestinationWithoutSurfaceDrawsInMemory) {
    App app(Layout::k8888);
    std::vector<uint32_t> background(8 * 6, 0xFF203040);
    background[0] = 0x80203040;
    const std::vector<uint32_t> sourcePixels = Opaque(3, 2);
    auto source = drawtest::FromPixels(3, 2, sourcePixels);
    std::vector<uint32_t> flippedPixels = sourcePixels;
    for (int y = 0; y < 2; ++y) std::reverse(flippedPixels.begin() + 3 * y, flippedPixels.begin() + 3 * y + 3);
    auto flipped = drawtest::FromPixels(3, 2, flippedPixels);
    const Rect all(0, 0, 8, 6);
    const Plix::Span spans[] = {{1, 2, 4}, {2, 1, 5}};
    const uint8_t coverage[8 * 6] = {255, 128, 64, 255, 200, 10, 0, 255, 255, 128, 64, 255, 200, 10, 0, 255,
                                     255, 128, 64, 255, 200, 10, 0, 255, 255, 128, 64, 255, 200, 10, 0, 255};
    const RasterVertex triangle[3] = {{1, 1, 0, 0, 0}, {7, 1, 1, 0, 0}, {1, 5, 0, 1, 0}};
    const Plix::Matrix3x3 identity;

    const struct {
        const char* name;
        std::function<void(Plix::MemoryImage& dest, bool display)> draw;
    } cases[] = {
        {"FillSpansCoverage",
         [&](Plix::MemoryImage& d, bool) {
             d.FillSpansCoverage(spans, 2, Color(255, 0, 0, 200), 0, coverage, 0, 0, 8, 6);
         }},
        {"DrawImageMatrix",
         [&](Plix::MemoryImage& d, bool) {
             d.DrawImageMatrix(*source, 2, 2, identity, all, Color::White, 0, Rect(0, 0, 3, 2), false, nullptr,
                               Rect(), Rect(), identity);
         }},
        {"DrawTexturedTriangles",
         [&](Plix::MemoryImage& d, bool) {
             d.DrawTexturedTriangles(*source, triangle, 1, all, Color::White, 0, 0, 0, false);
         }},
        {"DrawImageMirrored",
         [&](Plix::MemoryImage& d, bool display) {
             if (display) {
                 d.DrawImageMirrored(*source, 4, 3, Rect(0, 0, 3, 2), Color::White, 0);
             } else {
                 d.DrawImage(*flipped, 4, 3, Rect(0, 0, 3, 2), Color::White, 0);
             }
         }},
        {"DrawImageStretchedMirrored",
         [&](Plix::MemoryImage& d, bool display) {
             if (display) {
                 d.DrawImageStretchedMirrored(*source, Rect(1, 1, 6, 4), Rect(0, 0, 3, 2), all, Color::White, 0,
                                              true);
             } else {
                 d.DrawImageStretched(*flipped, Rect(1, 1, 6, 4), Rect(0, 0, 3, 2), all, Color::White, 0, true);
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = app.MakeImage(8, 6, background);
        auto twin = drawtest::FromPixels(8, 6, background);
        c.draw(*image, true);
        c.draw(*twin, false);
        EXPECT_FALSE(image->mSurface);
        const std::vector<uint32_t> want = drawtest::Pixels(*twin);
        EXPECT_NE(want, background) << "the reference draw drew nothing";
        EXPECT_EQ(Pixels(*image), want);
    }
}

// Opaque untinted 1:1 blits and colour-keyed transparency: the surface road (from a memory source, and by a
// platform blit from a source with its own surface) gives exactly the memory road's picture in the surface's
// format.
TEST_P(DDImageRoads, OpaqueAndKeyedBlitsMatchTheMemoryRoad) {
    const Layout l = GetParam();
    App app(l);
    DDTEST_REQUIRE_LAYOUT(app, l);
    std::vector<uint32_t> sourcePixels = Opaque(5, 4);
    for (int i : {0, 6, 7, 13, 19}) sourcePixels[static_cast<size_t>(i)] = 0x00000000;
    sourcePixels[1] = 0xFF000000;  // opaque black beside transparent black
    const std::vector<uint32_t> background = Opaque(9, 7);
    auto reference = drawtest::FromPixels(9, 7, background);
    auto memorySource = drawtest::FromPixels(5, 4, sourcePixels);
    reference->DrawImage(*memorySource, 3, 2, Rect(0, 0, 5, 4), Color::White, 0);
    reference->DrawImage(*memorySource, 0, 0, Rect(1, 1, 4, 3), Color::White, 0);
    std::vector<uint32_t> want = drawtest::Pixels(*reference);
    for (uint32_t& p : want) p = Quantised(l, p);

    for (bool surfaceSource : {false, true}) {
        SCOPED_TRACE(surfaceSource ? "platform blit" : "copy from memory");
        auto dest = app.MakeImage(9, 7, background);
        auto source = app.MakeImage(5, 4, sourcePixels);
        if (surfaceSource) {
            ASSERT_TRUE(source->MakeSurface());
        }
        dest->DrawImage(*source, 3, 2, Rect(0, 0, 5, 4), Color::White, 0);
        dest->DrawImage(*source, 0, 0, Rect(1, 1, 4, 3), Color::White, 0);
        EXPECT_TRUE(dest->mSurface);
        EXPECT_EQ(Pixels(*dest), want);
    }
}

// The fast stretch of an opaque display image: the platform's scaled blit and the nearest stretch from the
// premultiplied words give the same pixels.
TEST_P(DDImageRoads, StretchRoadsAgree) {
    const Layout l = GetParam();
    App app(l);
    DDTEST_REQUIRE_LAYOUT(app, l);
    std::vector<uint32_t> sourcePixels = Opaque(5, 3);
    sourcePixels[4] = 0x00000000;
    // Unclipped: the platform blit starts at whole source pixels, the nearest stretch at the clipped part's.
    const Rect dests[] = {Rect(1, 1, 10, 6), Rect(2, 0, 3, 2), Rect(0, 0, 11, 7)};
    const Rect clip(0, 0, 11, 7);
    for (const Rect& d : dests) {
        auto byBlit = app.Filled(11, 7, 0xFF336699);
        auto byNearest = app.Filled(11, 7, 0xFF336699);
        auto displaySource = app.MakeImage(5, 3, sourcePixels);
        auto memorySource = drawtest::FromPixels(5, 3, sourcePixels);
        ASSERT_TRUE(displaySource->MakeSurface());
        byBlit->DrawImageStretched(*displaySource, d, Rect(0, 0, 5, 3), clip, Color::White, 0, true);
        byNearest->DrawImageStretched(*memorySource, d, Rect(0, 0, 5, 3), clip, Color::White, 0, true);
        EXPECT_EQ(Pixels(*byBlit), Pixels(*byNearest)) << d.x << "," << d.y << " " << d.width << "x" << d.height;
    }
}

// Blends: the surface road's integer forms against the memory road's. On 32 bits the two truncate at
// different points, at most 2 apart per channel. On 16 bits the surface road works in the channel's own
// 5 or 6 bits with 5-bit weights: the premultiplied word and the weighted destination each lose under one
// unit of the channel, and the memory result is truncated to the channel once more, so they stay within 2
// units of the channel.
TEST_P(DDImageRoads, BlendsStayWithinTheirRounding) {
    const Layout l = GetParam();
    App app(l);
    DDTEST_REQUIRE_LAYOUT(app, l);
    const std::vector<uint32_t> sourcePixels = {0x80FF8040, 0x40FFFFFF, 0xC0102030, 0xFF80FF80,
                                                0x20E0E0E0, 0xFF000000, 0x00FFFFFF, 0xF0A0B0C0};
    const std::vector<uint32_t> background = {0xFF000000, 0xFFFFFFFF, 0xFF808080, 0xFF2468AC,
                                              0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF7F7F7F};
    const struct {
        const char* name;
        Color tint;
    } tints[] = {{"white", Color::White}, {"grey", Color(128, 128, 128, 255)}, {"colour", Color(200, 100, 50, 255)},
                 {"faded colour", Color(255, 200, 100, 160)}};
    const int unit = l == Layout::k8888 ? 1 : 8;  // one unit of a 5-bit channel is 8 in 8 bits
    for (const auto& t : tints) {
        SCOPED_TRACE(t.name);
        auto reference = drawtest::FromPixels(8, 1, background);
        auto memorySource = drawtest::FromPixels(8, 1, sourcePixels);
        reference->DrawImage(*memorySource, 0, 0, Rect(0, 0, 8, 1), t.tint, 0);
        auto dest = app.MakeImage(8, 1, background);
        auto source = app.MakeImage(8, 1, sourcePixels);
        dest->DrawImage(*source, 0, 0, Rect(0, 0, 8, 1), t.tint, 0);
        ASSERT_TRUE(dest->mSurface);
        const std::vector<uint32_t> got = Pixels(*dest);
        const std::vector<uint32_t> want = drawtest::Pixels(*reference);
        for (size_t i = 0; i < got.size(); ++i) {
            for (int shift : {16, 8, 0}) {
                const int g = static_cast<int>((got[i] >> shift) & 0xFF);
                const int w = static_cast<int>((Quantised(l, want[i]) >> shift) & 0xFF);
                // Green has 6 bits on 565: units of 4.
                const int u = (l == Layout::k565 && shift == 8) ? 4 : unit;
                EXPECT_LE(std::abs(g - w), 2 * u) << "pixel " << i << " shift " << shift << std::hex << " got "
                                                  << got[i] << " want " << want[i];
            }
        }
    }
}

}  // namespace

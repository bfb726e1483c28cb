// A nearest stretch of a picture onto a rectangle of its own size, as the board draws its sprites, takes the
// blits (which skip the transparent runs), mirrored or not; the pixels must be the stretch's, in every form the
// board draws, from a page held a word a pixel or packed.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/display/surface_stretch.h"
#include "tests/graphics/display/dd_image_test_support.h"

namespace {

using ddtest::App;
using ddtest::Layout;

constexpr int kWidth = 24;
constexpr int kHeight = 10;

// A sprite of 9 x 6 as the board's are: a clear margin, an opaque body with a translucent rim, a run of colour
// the premultiplication rounds.
std::vector<uint32_t> Sprite(bool translucent, bool clear) {
    std::vector<uint32_t> p(9 * 6);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 9; ++x) {
            const bool margin = x == 0 || y == 0 || x == 8;
            const bool rim = x == 1 || x == 7 || y == 5;
            const uint32_t colour = 0x204080u + static_cast<uint32_t>(x * 0x170B05 + y * 0x0D1107);
            uint32_t alpha = 255;
            if (margin && clear) {
                alpha = 0;
            } else if (rim && translucent) {
                alpha = 40 + static_cast<uint32_t>(x * 17 + y * 9);
            }
            p[static_cast<size_t>(y * 9 + x)] = alpha << 24 | (colour & 0xFFFFFF);
        }
    }
    return p;
}

// An opaque background that every blend shows through differently.
std::vector<uint32_t> Background() {
    std::vector<uint32_t> p(kWidth * kHeight);
    for (size_t i = 0; i < p.size(); ++i) {
        p[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x0A1B2C) % 0xFFFFFF;
    }
    return p;
}

std::vector<uint32_t> SurfaceWords(Plix::DDImage& image) {
    std::vector<uint32_t> words;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) words.push_back(ddtest::SurfaceWord(image, x, y));
    }
    return words;
}

TEST(DDImageOneToOne, StretchesAtTheirOwnSizeDrawTheNearestStretchsPixels) {
    const struct {
        const char* name;
        bool translucent, clear, packed;
    } sources[] = {{"opaque", false, false, false},
                   {"keyed", false, true, false},
                   {"sprite", true, true, false},
                   {"packed sprite", true, true, true}};
    const struct {
        const char* name;
        Color tint;
    } tints[] = {{"white", Color::White},
                 {"faded", Color(255, 255, 255, 140)},
                 {"grey", Color(128, 128, 128, 200)},
                 {"tinted", Color(255, 90, 30, 77)},
                 {"solid tint", Color(200, 120, 255, 255)}};
    // Whole, cut by the clip on the left and top, and cut on the right and bottom.
    const Rect clips[] = {Rect(0, 0, kWidth, kHeight), Rect(6, 4, 18, 6), Rect(0, 0, 9, 6)};
    for (const Layout layout : {Layout::k8888, Layout::k565}) {
        App app(layout);
        DDTEST_REQUIRE_LAYOUT(app, layout);
        for (const auto& s : sources) {
            // As the factory leaves a decoded picture: the premultiplied words alone.
            auto source = app.MakeImage(9, 6, Sprite(s.translucent, s.clear));
            source->ConvertToNativeAlpha();
            if (s.packed) {
                source->BuildRLAlpha();
                source->PackNativeAlpha(1);
                ASSERT_TRUE(source->NativeAlphaPacked());
            }
            ASSERT_EQ(source->mBits, nullptr);
            for (const auto& t : tints) {
                for (const int mode : {DrawModeNormal, DrawModeAdditive}) {
                    for (const bool mirrored : {false, true}) {
                        for (const Rect& clip : clips) {
                            SCOPED_TRACE(testing::Message()
                                         << surfacetest::Name(layout) << ' ' << s.name << ' ' << t.name << " mode "
                                         << mode << (mirrored ? " mirrored" : "") << " clip " << clip.x << ','
                                         << clip.y);
                            const Rect dest(4, 2, 9, 6);
                            const Rect part(0, 0, 9, 6);
                            // What the stretch itself draws.
                            auto expected = app.MakeImage(kWidth, kHeight, Background());
                            ASSERT_TRUE(expected->LockSurface());
                            DoubleRect sourcePart;
                            Rect clipped;
                            ASSERT_TRUE(
                                Plix::surface::ClipStretchRects(part, clip, dest, sourcePart, clipped, mirrored));
                            Plix::surface::StretchNearest(expected->LockedTarget(),
                                                          app.Display()->GetSurfaceFormat(), *source, clipped,
                                                          sourcePart, t.tint, mode, mirrored);
                            expected->UnlockSurface();

                            auto drawn = app.MakeImage(kWidth, kHeight, Background());
                            if (mirrored) {
                                drawn->DrawImageStretchedMirrored(*source, dest, part, clip, t.tint, mode, true);
                            } else {
                                drawn->DrawImageStretched(*source, dest, part, clip, t.tint, mode, true);
                            }
                            EXPECT_EQ(SurfaceWords(*drawn), SurfaceWords(*expected));
                            // Drawn from the one copy: nothing was made beside it.
                            EXPECT_EQ(source->mBits, nullptr);
                            EXPECT_FALSE(source->mSurface);
                        }
                    }
                }
            }
        }
    }
}

}  // namespace

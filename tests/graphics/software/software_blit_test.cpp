// Plain, matrix and triangle blits onto the software image.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/math/matrix3x3.h"
#include "graphics/software/memory_image.h"
#include "rasterizer/raster_vertex.h"
#include "tests/graphics/software/software_draw_support.h"

namespace software_blit_test {

namespace {

using drawtest::ExpectPixels;
using drawtest::Filled;
using drawtest::FromPixels;
using drawtest::PixelMap;
using drawtest::Pixels;

constexpr uint32_t kGrey = 0xFF646464;  // opaque, channels 100

// A 3 x 3 source whose centre pixel is `centre`, the rest opaque black; drawn through Rect(1, 1, 1, 1) so that
// the source offset matters. Palettized on request.
std::unique_ptr<Plix::MemoryImage> CentreSource(uint32_t centre, bool palettized) {
    std::vector<uint32_t> pixels(9, 0xFF000000);
    pixels[4] = centre;
    auto source = FromPixels(3, 3, pixels);
    if (palettized) {
        EXPECT_TRUE(source->Palletize());
    }
    return source;
}

void ExpectStillPalettized(Plix::MemoryImage& source, bool palettized) {
    if (palettized) {
        EXPECT_EQ(source.mBits, nullptr) << "the blit expanded the palettized source";
        EXPECT_NE(source.mColorIndices, nullptr);
    }
}

TEST(SoftwareBlit, OpaqueDestinationCopiesSkipsAndBlendsRuns) {
    // Source rows 1-2, columns 1-4 of a 6 x 3 source; the rest must not be read.
    const uint32_t x = 0xFF010203;  // outside the source rectangle
    const uint32_t o1 = 0xFF112233, o2 = 0xFF445566, o3 = 0xFF778899;
    const std::vector<uint32_t> source = {
        x, x,          x,          x,          x,          x,  //
        x, o1,         0x00FFFFFF, 0x80C8C8C8, o2,         x,  //
        x, 0x40000000, o3,         o3,         0x00123456, x,
    };
    for (bool palettized : {false, true}) {
        SCOPED_TRACE(palettized ? "palettized source" : "ARGB source");
        auto src = FromPixels(6, 3, source);
        if (palettized) {
            ASSERT_TRUE(src->Palletize());
        }
        auto dest = Filled(10, 6, kGrey);
        ASSERT_FALSE(dest->HasAlpha || dest->HasTrans);
        const auto before = Pixels(*dest);
        dest->DrawImage(*src, 3, 2, Rect(1, 1, 4, 2), Color::White, DrawModeNormal);
        // Opaque: copied exactly. Transparent: left alone. Translucent: (s a + d (256 - a)) >> 8, opaque.
        ExpectPixels(*dest, before,
                     {{{3, 2}, o1}, {{5, 2}, 0xFF969696}, {{6, 2}, o2}, {{3, 3}, 0xFF4B4B4B}, {{4, 3}, o3},
                      {{5, 3}, o3}});
        ExpectStillPalettized(*src, palettized);
        EXPECT_TRUE(src->drawn);
    }
}

TEST(SoftwareBlit, NormalBlitComposites) {
    struct Case {
        const char* name;
        uint32_t source;
        Color tint;
        uint32_t dest;
        bool destHasTrans;
        uint32_t expected;
    };
    const Case cases[] = {
        // A destination that may hold transparent pixels takes the composite: 255 over 0 gives 254.
        {"composite", 0xFFFFFFFF, Color::White, 0xFF000000, true, 0xFFFEFEFE},
        {"transparent", 0x00FFFFFF, Color::White, 0xFF000000, true, 0xFF000000},
        {"over transparent", 0x80FF0000, Color::White, 0x00000000, true, 0x80FE0000},
        {"grey tint", 0xFFFFFFFF, Color(128, 128, 128, 255), 0xFF000000, false, 0xFF7E7F7E},
        {"translucent tint", 0xFFFFFFFF, Color(255, 255, 255, 128), 0xFF000000, false, 0xFF7F7F7F},
        {"colour tint", 0xFFFFFFFF, Color(255, 0, 0, 255), 0xFF000000, false, 0xFFFD0000},
        {"colour tint over white", 0xFFFFFFFF, Color(255, 0, 0, 255), 0xFFFFFFFF, false, 0xFFFE0000},
        // Tint components outside 0..255 are clamped.
        {"tint 300", 0xFFFFFFFF, Color(300, 0, 0, 255), 0xFF000000, false, 0xFFFD0000},
        {"tint alpha 300", 0xFFFFFFFF, Color(128, 128, 128, 300), 0xFF000000, false, 0xFF7E7F7E},
    };
    for (const Case& c : cases) {
        for (bool palettized : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (palettized ? ", palettized" : ""));
            auto src = CentreSource(c.source, palettized);
            auto dest = Filled(5, 5, c.dest);
            if (c.destHasTrans) {
                dest->SetImageMode(true, false);
            }
            const auto before = Pixels(*dest);
            dest->DrawImage(*src, 2, 1, Rect(1, 1, 1, 1), c.tint, DrawModeNormal);
            ExpectPixels(*dest, before, {{{2, 1}, c.expected}});
            ExpectStillPalettized(*src, palettized);
        }
    }
}

TEST(SoftwareBlit, AdditiveBlitAddsAndKeepsTheDestinationAlpha) {
    struct Case {
        const char* name;
        uint32_t source;  // a translucent source pixel gives the source HasAlpha
        Color tint;
        uint32_t expected;  // over 0x80646464
    };
    const Case cases[] = {
        // Without HasAlpha the source alpha is not read: a transparent pixel adds its colour.
        {"transparent, no HasAlpha", 0x000A141E, Color::White, 0x806E7882},
        {"HasAlpha", 0x80C8C8C8, Color::White, 0x80C8C8C8},  // + (200 * 128) >> 8
        {"saturates", 0xFFC8C8C8, Color::White, 0x80FFFFFF},
        {"tinted", 0xFFC8C8C8, Color(255, 128, 0, 255), 0x80FFC864},
        {"tinted, HasAlpha", 0x80C8C8C8, Color(255, 128, 0, 255), 0x80C79664},
        // Clamped to (255, 0, 255, 255).
        {"tint out of range", 0xFFFFFFFF, Color(1000, -5, 300, 1000), 0x80FF64FF},
    };
    for (const Case& c : cases) {
        for (bool palettized : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (palettized ? ", palettized" : ""));
            auto src = CentreSource(c.source, palettized);
            auto dest = Filled(5, 5, 0x80646464);
            const auto before = Pixels(*dest);
            dest->DrawImage(*src, 3, 3, Rect(1, 1, 1, 1), c.tint, DrawModeAdditive);
            ExpectPixels(*dest, before, {{{3, 3}, c.expected}});
            ExpectStillPalettized(*src, palettized);
        }
    }
}

TEST(SoftwareBlit, NothingIsDrawnInAnotherModeOrFromAnotherImageKind) {
    auto src = CentreSource(0xFFFFFFFF, false);
    Plix::Image plain;
    plain.width = 3;
    plain.height = 3;
    for (Plix::Image* source : {static_cast<Plix::Image*>(src.get()), &plain}) {
        for (int mode : {DrawModeNormal, DrawModeAdditive, 2}) {
            if (source == src.get() && mode != 2) {
                continue;
            }
            auto dest = Filled(5, 5, kGrey);
            const auto before = Pixels(*dest);
            const int count = dest->mBitsChangedCount;
            source->drawn = false;
            dest->DrawImage(*source, 1, 1, Rect(1, 1, 1, 1), Color::White, mode);
            ExpectPixels(*dest, before, {});
            EXPECT_EQ(dest->mBitsChangedCount, count);
            EXPECT_TRUE(source->drawn);
        }
    }
}

TEST(SoftwareBlit, MatrixBlitPlacesTheSourceAsThePlainBlitDoes) {
    const std::vector<uint32_t> pixels = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};
    auto src = FromPixels(2, 2, pixels);
    auto mask = FromPixels(2, 2, pixels);
    struct Case {
        float tx, ty;
        int x, y;
    };
    for (const Case& c : {Case{0, 0, 10, 20}, Case{3, 1, 13, 21}}) {
        auto plain = Filled(16, 26, kGrey);
        plain->DrawImage(*src, c.x, c.y, Rect(0, 0, 2, 2), Color::White, DrawModeNormal);
        Plix::Matrix3x3 matrix;
        matrix.Translate(c.tx, c.ty);
        // The draw mode and the mask are not read.
        for (int mode : {DrawModeNormal, DrawModeAdditive}) {
            auto dest = Filled(16, 26, kGrey);
            const int count = dest->mBitsChangedCount;
            src->drawn = false;
            dest->DrawImageMatrix(*src, 10, 20, matrix, Rect(0, 0, 16, 26), Color::White, mode, Rect(0, 0, 2, 2),
                                  false, mask.get(), Rect(0, 0, 2, 2), Rect(0, 0, 2, 2), matrix);
            EXPECT_EQ(Pixels(*dest), Pixels(*plain)) << "translation " << c.tx << ", " << c.ty << " mode " << mode;
            EXPECT_EQ(dest->mBitsChangedCount, count + 1);
            EXPECT_TRUE(src->drawn);
        }
    }
}

// A picture held as premultiplied words (as the 2-D road holds what it decodes) is drawn through a matrix from
// those words: no ARGB copy of it is made. Against the same picture read back into ARGB and drawn from that (as
// the matrix path drew it before), nearest and filtered, plain, faded and tinted, 1:1 and turned, onto ARGB and
// xRGB: an opaque picture draws the same bytes; a picture of every alpha differs only in its partly clear
// texels, by at most the few steps that premultiplying and its read-back round away.
TEST(SoftwareBlit, MatrixDrawsReadPremultipliedPicturesAsTheyAre) {
    std::vector<uint32_t> mixed(256 * 6), opaque(256 * 6);
    for (uint32_t y = 0; y < 6; ++y) {
        for (uint32_t a = 0; a < 256; ++a) {
            const uint32_t c = (a * 37 + y * 91) & 0xFF;
            mixed[y * 256 + a] = a << 24 | c << 16 | (255 - c) << 8 | ((c * 7) & 0xFF);
            opaque[y * 256 + a] = 0xFF000000u | c << 16 | (255 - c) << 8 | ((c * 7) & 0xFF);
        }
    }
    Plix::Matrix3x3 turned;
    turned.RotateDegrees(20.0f);
    turned.Scale(1.5f, 1.5f);
    const Color tints[] = {Color::White, Color(255, 255, 255, 128), Color(200, 100, 50, 200), Color(255, 255, 255, 3)};
    for (const std::vector<uint32_t>* pixels : {&opaque, &mixed}) {
        auto held = FromPixels(256, 6, *pixels);
        held->ConvertToNativeAlpha();
        Plix::MemoryImage readBack(*held);  // the ARGB pixels the words stand for
        ASSERT_NE(readBack.mBits, nullptr);
        int largest = 0;
        for (const Plix::Matrix3x3& matrix : {Plix::Matrix3x3(), turned}) {
            for (const Color& tint : tints) {
                for (bool linear : {false, true}) {
                    for (bool xrgb : {false, true}) {
                        const auto draw = [&](Plix::MemoryImage& source) {
                            auto dest = Filled(300, 40, 0xFF204080);
                            if (xrgb) {
                                dest->SetImageMode(false, false);
                            }
                            dest->DrawImageMatrix(source, 20, 10, matrix, Rect(0, 0, 300, 40), tint, DrawModeNormal,
                                                  Rect(0, 0, 256, 6), linear, nullptr, Rect(), Rect(), matrix);
                            return Pixels(*dest);
                        };
                        const std::vector<uint32_t> got = draw(*held), want = draw(readBack);
                        if (pixels == &opaque) {
                            ASSERT_EQ(got, want) << "tint alpha " << tint.alpha << (linear ? " filtered" : "");
                            continue;
                        }
                        for (size_t i = 0; i < got.size(); ++i) {
                            for (int shift : {0, 8, 16, 24}) {
                                const int g = static_cast<int>((got[i] >> shift) & 0xFF);
                                const int w = static_cast<int>((want[i] >> shift) & 0xFF);
                                largest = std::max(largest, std::abs(g - w));
                            }
                        }
                    }
                }
            }
        }
        EXPECT_EQ(held->mBits, nullptr) << "an ARGB copy was made";
        EXPECT_LE(largest, 3);
    }
}

TEST(SoftwareBlit, TransformedBlitsStayInsideTheImageWhateverTheClip) {
    auto src = Filled(4, 4, 0xFFFFFFFF);
    auto dest = Filled(4, 4, 0xFF000000);
    const auto before = Pixels(*dest);
    // Covers columns and rows 2..5 of a 4 x 4 image. The clip is cut to the image, whose last row and column
    // the rasteriser never covers.
    dest->DrawImageMatrix(*src, 2, 2, Plix::Matrix3x3(), Rect(-50, -50, 200, 200), Color::White, DrawModeNormal,
                          Rect(0, 0, 4, 4), false, nullptr, Rect(), Rect(), Plix::Matrix3x3());
    ExpectPixels(*dest, before, {{{2, 2}, 0xFFFFFFFF}});

    auto dest2 = Filled(4, 4, 0xFF000000);
    const RasterVertex triangle[3] = {{1.5f, 1.5f, 0, 0, 0}, {9.5f, 1.5f, 1, 0, 0}, {1.5f, 9.5f, 0, 1, 0}};
    dest2->DrawTexturedTriangles(*src, triangle, 1, Rect(-50, -50, 200, 200), Color::White, DrawModeNormal, 0, 0,
                                 false);
    ExpectPixels(*dest2, before, {{{2, 2}, 0xFFFFFFFF}});
}

TEST(SoftwareBlit, VertexColoursAreUsedOnlyForTrianglesThatHaveThem) {
    auto src = Filled(4, 4, 0xFFFFFFFF);
    auto dest = Filled(16, 12, kGrey);
    const auto before = Pixels(*dest);
    // Two triangles, shifted by the offset (2, 1): the first with all colours 0, the second with one colour.
    const RasterVertex vertices[6] = {
        {0, 0, 0, 0, 0}, {5, 0, 1, 0, 0}, {0, 5, 0, 1, 0},
        {7, 0, 0, 0, 0}, {12, 0, 1, 0, 0xFF0000FF}, {7, 5, 0, 1, 0},
    };
    dest->DrawTexturedTriangles(*src, vertices, 2, Rect(0, 0, 16, 12), Color::White, DrawModeNormal, 2, 1, false);
    const auto after = Pixels(*dest);
    int first = 0, second = 0;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
            const uint32_t p = after[static_cast<size_t>(y) * 16 + x];
            const bool inFirst = x >= 2 && x < 7 && y >= 1 && y < 6;
            const bool inSecond = x >= 9 && x < 14 && y >= 1 && y < 6;
            if (p == kGrey) {
                continue;
            }
            if (inFirst) {
                EXPECT_EQ(p, 0xFFFFFFFFu) << "plain texel expected at " << x << ", " << y;
                ++first;
            } else if (inSecond) {
                EXPECT_NE(p, 0xFFFFFFFFu) << "texel not modulated at " << x << ", " << y;
                ++second;
            } else {
                ADD_FAILURE() << "pixel outside both triangles changed at " << x << ", " << y;
            }
        }
    }
    EXPECT_GE(first, 10);
    EXPECT_GE(second, 10);
}

// An image drawn onto itself, its rectangles overlapping, reads its pixels as they were before the draw: the
// result is the draw from a copy of it, whichever way the rectangles overlap and in every mode and path.
TEST(SoftwareBlit, AnImageDrawnOntoItselfReadsItsPixelsAsTheyWere) {
    std::vector<uint32_t> opaque(24 * 6), translucent(24 * 6);
    for (size_t i = 0; i < opaque.size(); ++i) {
        const uint32_t colour = static_cast<uint32_t>(i) * 0x9E3779B1u & 0xFFFFFF;
        const uint32_t a = i % 5 == 0 ? 0 : i % 5 == 1 ? 0x80 : 255;
        opaque[i] = 0xFF000000u | colour;
        translucent[i] = a << 24 | colour;
    }
    struct Case {
        const char* name;
        const std::vector<uint32_t>* pixels;
        Color tint;
        int mode;
    };
    const Case cases[] = {
        {"opaque image", &opaque, Color::White, DrawModeNormal},
        {"translucent image", &translucent, Color::White, DrawModeNormal},
        {"tinted", &translucent, Color(200, 100, 50, 180), DrawModeNormal},
        {"additive", &translucent, Color::White, DrawModeAdditive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int shift : {-3, 3}) {
            auto image = FromPixels(24, 6, *c.pixels);
            auto copy = FromPixels(24, 6, *c.pixels);
            auto want = FromPixels(24, 6, *c.pixels);
            const Rect from(shift < 0 ? 3 : 0, 1, 20, 4);
            image->DrawImage(*image, from.x + shift, 2, from, c.tint, c.mode);
            want->DrawImage(*copy, from.x + shift, 2, from, c.tint, c.mode);
            EXPECT_EQ(Pixels(*image), Pixels(*want)) << "shifted by " << shift;
        }
    }
}

}  // namespace

}  // namespace software_blit_test

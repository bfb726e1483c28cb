// Stretched blits onto the software image: the clipping step, the nearest-pixel renderer and the filtered one.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "graphics/software/memory_image.h"
#include "rasterizer/simd/simd_level.h"
#include "tests/graphics/software/software_draw_support.h"
#include "tests/support/simd_levels.h"

namespace software_stretch_test {

namespace {

using drawtest::ExpectPixels;
using drawtest::Filled;
using drawtest::FromPixels;
using drawtest::PixelMap;
using drawtest::Pixels;

constexpr uint32_t kGuard = 0x5A3C1E0F;  // destination background: any change to it is a stray write
constexpr uint32_t kOpaqueBlack = 0xFF000000;
const Rect kWholeClip(0, 0, 32, 32);

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// Distinct pixels, some translucent, so that every source pixel and its blend are told apart.
std::unique_ptr<Plix::MemoryImage> Numbered(int w, int h) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t alpha = (x + y) % 3 == 0 ? 160 : 255;
            pixels.push_back(Argb(alpha, 20 + 30 * x, 15 + 25 * y, 200 - 9 * x - 7 * y));
        }
    }
    return FromPixels(w, h, pixels);
}

// Pixel (x, y) of an image.
uint32_t At(Plix::MemoryImage& image, int x, int y) { return image.GetBits()[y * image.width + x]; }

TEST(SoftwareStretchClip, ClipCuttingTheLeftHalfStartsThePartHalfway) {
    DoubleRect part;
    Rect clipped;
    ASSERT_TRUE(Plix::MemoryImage::ClipStretchRects(Rect(2, 1, 8, 4), Rect(18, 0, 100, 100), Rect(10, 10, 16, 8),
                                                    part, clipped));
    EXPECT_EQ(clipped, Rect(18, 10, 8, 8));
    EXPECT_EQ(part, DoubleRect(6, 1, 4, 4));
}

TEST(SoftwareStretchClip, EmptyDestinationsOrSourcesYieldNothing) {
    struct Case {
        Rect source, dest, clip;
    };
    const Case cases[] = {
        {Rect(0, 0, 4, 4), Rect(0, 0, 0, 5), kWholeClip},     // zero width
        {Rect(0, 0, 4, 4), Rect(0, 0, 5, 0), kWholeClip},     // zero height
        {Rect(0, 0, 4, 4), Rect(10, 0, -3, 5), kWholeClip},   // negative width
        {Rect(0, 0, 4, 4), Rect(40, 40, 5, 5), kWholeClip},   // outside the clip
        {Rect(0, 0, 4, 4), Rect(32, 0, 5, 5), kWholeClip},    // only touching the clip
        {Rect(0, 0, 0, 4), Rect(0, 0, 5, 5), kWholeClip},     // empty source
        {Rect(0, 0, 4, -4), Rect(0, 0, 5, 5), kWholeClip},    // negative source
    };
    for (const Case& c : cases) {
        DoubleRect part;
        Rect clipped;
        EXPECT_FALSE(Plix::MemoryImage::ClipStretchRects(c.source, c.clip, c.dest, part, clipped))
            << c.dest.x << "," << c.dest.y << " " << c.dest.width << "x" << c.dest.height;
        for (bool fast : {true, false}) {
            auto source = Numbered(4, 4);
            auto dest = Filled(32, 32, kGuard);
            const int changes = dest->mBitsChangedCount;
            dest->DrawImageStretched(*source, c.dest, c.source, c.clip, Color::White, 0, fast);
            EXPECT_EQ(dest->mBitsChangedCount, changes);
            EXPECT_EQ(Pixels(*dest), std::vector<uint32_t>(32 * 32, kGuard));
            EXPECT_TRUE(source->drawn);
        }
    }
}

TEST(SoftwareStretchFast, TintOtherThanWhiteDrawsNothingButMarksTheImage) {
    for (const Color& tint : {Color(254, 255, 255, 255), Color(255, 255, 255, 254), Color(300, 255, 255, 255)}) {
        auto source = Numbered(4, 4);
        auto dest = Filled(32, 32, kGuard);
        const int changes = dest->mBitsChangedCount;
        dest->DrawImageStretched(*source, Rect(4, 4, 8, 8), Rect(0, 0, 4, 4), kWholeClip, tint, 0, true);
        EXPECT_EQ(Pixels(*dest), std::vector<uint32_t>(32 * 32, kGuard));
        EXPECT_EQ(dest->mBitsChangedCount, changes + 1);
    }
}

TEST(SoftwareStretchFast, CompositesTheNearestPixel) {
    // Scale 1: opaque 255 over 0 gives 254. A half-transparent sample over opaque (101, 0, 101) gives red
    // 76 from the full products but blue 75, rounded in two halves.
    auto source = FromPixels(2, 1, {0xFFFFFFFF, Argb(128, 51, 0, 51)});
    auto dest = Filled(32, 32, Argb(255, 101, 0, 101));
    const auto before = Pixels(*dest);
    auto black = Filled(1, 1, kOpaqueBlack);
    dest->DrawImageStretched(*source, Rect(3, 4, 2, 1), Rect(0, 0, 2, 1), kWholeClip, Color::White, 0, true);
    EXPECT_EQ(At(*dest, 4, 4), Argb(255, 76, 0, 75));
    black->DrawImageStretched(*source, Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), Color::White, 0, true);
    EXPECT_EQ(At(*black, 0, 0), Argb(255, 254, 254, 254));

    // Doubling a 2 x 2 repeats each pixel in a 2 x 2 block; halving a 4 x 1 takes columns 0 and 2; a
    // transparent sample is skipped. The mode is not read.
    auto quad = FromPixels(2, 2, {0xFF0000FF, 0x00FFFFFF, 0xFF00FF00, 0xFFFF0000});
    auto big = Filled(32, 32, kGuard);
    const auto bigBefore = Pixels(*big);
    big->DrawImageStretched(*quad, Rect(10, 12, 4, 4), Rect(0, 0, 2, 2), kWholeClip, Color::White, 1, true);
    PixelMap expected;
    drawtest::AddRect(expected, 10, 12, 2, 2, Argb(255, 0, 0, 254));
    drawtest::AddRect(expected, 10, 14, 2, 2, Argb(255, 0, 254, 0));
    drawtest::AddRect(expected, 12, 14, 2, 2, Argb(255, 254, 0, 0));
    ExpectPixels(*big, bigBefore, expected);

    auto row = FromPixels(4, 1, {0xFF0000FF, 0xFFFFFFFF, 0xFF00FF00, 0xFFFFFFFF});
    auto half = Filled(32, 32, kGuard);
    const auto halfBefore = Pixels(*half);
    half->DrawImageStretched(*row, Rect(5, 5, 2, 1), Rect(0, 0, 4, 1), kWholeClip, Color::White, 0, true);
    ExpectPixels(*half, halfBefore, {{{5, 5}, Argb(255, 0, 0, 254)}, {{6, 5}, Argb(255, 0, 254, 0)}});
}

TEST(SoftwareStretchFast, SelfSourceReadsThePixelsAsTheyWere) {
    // The drawn rectangle overlaps the rows and columns it samples further on: each draw matches one from an
    // untouched copy.
    for (const Rect& dest : {Rect(1, 1, 11, 9), Rect(0, 0, 3, 4), Rect(2, 3, 6, 8)}) {
        auto self = Numbered(12, 12);
        auto copy = Numbered(12, 12);
        auto reference = Numbered(12, 12);
        self->DrawImageStretched(*self, dest, Rect(0, 0, 6, 8), Rect(0, 0, 12, 12), Color::White, 0, true);
        reference->DrawImageStretched(*copy, dest, Rect(0, 0, 6, 8), Rect(0, 0, 12, 12), Color::White, 0, true);
        EXPECT_EQ(Pixels(*self), Pixels(*reference));
    }
}

TEST(SoftwareStretchFiltered, ShrinkAveragesTheCoveredPixels) {
    // Opaque red and blue into one pixel over opaque black: each channel accumulates to 127, then
    // (255 * 127) >> 8. Tint and mode are not read.
    auto source = FromPixels(2, 1, {0xFFFF0000, 0xFF0000FF});
    auto dest = Filled(32, 32, kOpaqueBlack);
    const auto before = Pixels(*dest);
    dest->DrawImageStretched(*source, Rect(7, 9, 1, 1), Rect(0, 0, 2, 1), kWholeClip, Color(10, 20, 30, 40), 1,
                             false);
    ExpectPixels(*dest, before, {{{7, 9}, Argb(255, 126, 0, 126)}});
}

TEST(SoftwareStretchFiltered, EnlargeInterpolatesNeighbours) {
    // One pixel into 4 x 4: all sixteen alike, over transparent black (255 * c) >> 8 with alpha 255.
    auto one = FromPixels(1, 1, {Argb(255, 200, 100, 50)});
    auto dest = Filled(32, 32, 0);
    auto before = Pixels(*dest);
    dest->DrawImageStretched(*one, Rect(3, 5, 4, 4), Rect(0, 0, 1, 1), kWholeClip, Color::White, 0, false);
    PixelMap expected;
    drawtest::AddRect(expected, 3, 5, 4, 4, Argb(255, 199, 99, 49));
    ExpectPixels(*dest, before, expected);

    // Black and white into four: interpolation weights 257, 171, 85 and 257 on the right pixel give a ramp.
    auto pair = FromPixels(2, 1, {kOpaqueBlack, 0xFFFFFFFF});
    auto ramp = Filled(32, 32, kOpaqueBlack);
    before = Pixels(*ramp);
    ramp->DrawImageStretched(*pair, Rect(20, 2, 4, 1), Rect(0, 0, 2, 1), kWholeClip, Color::White, 0, false);
    ExpectPixels(*ramp, before,
                 {{{20, 2}, Argb(255, 0, 0, 0)},
                  {{21, 2}, Argb(255, 84, 84, 84)},
                  {{22, 2}, Argb(255, 170, 170, 170)},
                  {{23, 2}, Argb(255, 254, 254, 254)}});
}

TEST(SoftwareStretchFiltered, EnlargementSamplesOnlyItsSourceRectangle) {
    // A frame of a sheet (blue and red, no green) between green neighbours, enlarged along one axis and cut by
    // every clip window: no drawn pixel takes any green, nothing outside the clipped destination changes, and a
    // clip that leaves less than one source pixel shows one colour throughout. The sizes after the first are
    // ones where some clip's part has a window that rounds a hair past the frame's edge. Along the other axis
    // the frame is one pixel.
    constexpr uint32_t kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kRed = 0xFFFF0000;
    struct Case {
        int frame, scale;  // frame pixels, destination pixels
    };
    const Case cases[] = {{1, 40}, {2, 7}, {2, 10}, {2, 15}, {2, 18}, {4, 7}};
    const testing_support::LevelRestore restoreLevel;
    for (const auto level : testing_support::CpuLevels()) {
        Plix::simd::ForceLevel(level);
        for (const bool vertical : {false, true}) {
            for (const Case& c : cases) {
                // The sheet: green, the frame, green, along the axis.
                std::vector<uint32_t> sheet{kGreen};
                for (int i = 0; i < c.frame; ++i) sheet.push_back(i % 2 ? kRed : kBlue);
                sheet.push_back(kGreen);
                const int length = c.frame + 2;
                auto source = vertical ? FromPixels(1, length, sheet) : FromPixels(length, 1, sheet);
                const Rect frame = vertical ? Rect(0, 1, 1, c.frame) : Rect(1, 0, c.frame, 1);
                const Rect dest = vertical ? Rect(2, 1, 1, c.scale) : Rect(1, 2, c.scale, 1);
                for (int from = 0; from < c.scale; ++from) {
                    for (int to = from + 1; to <= c.scale; ++to) {
                        const int begin = (vertical ? dest.y : dest.x) + from;
                        const Rect clip = vertical ? Rect(0, begin, 48, to - from) : Rect(begin, 0, to - from, 48);
                        SCOPED_TRACE(testing::Message()
                                     << Plix::simd::LevelName(level) << (vertical ? " down" : " across") << " frame "
                                     << c.frame << " to " << c.scale << ", clip " << from << ".." << to);
                        auto image = Filled(48, 48, kGuard);
                        image->DrawImageStretched(*source, dest, frame, clip, Color::White, 0, false);
                        const Rect drawn = dest.Intersection(clip);
                        std::vector<uint32_t> seen;
                        for (int y = 0; y < 48; ++y) {
                            for (int x = 0; x < 48; ++x) {
                                const uint32_t p = At(*image, x, y);
                                if (x < drawn.x || x >= drawn.x + drawn.width || y < drawn.y ||
                                    y >= drawn.y + drawn.height) {
                                    if (p != kGuard) ADD_FAILURE() << "(" << x << ", " << y << ") changed";
                                    continue;
                                }
                                seen.push_back(p);
                            }
                        }
                        for (uint32_t p : seen) {
                            ASSERT_EQ(p & 0xFF00u, 0u) << std::hex << p;
                        }
                        if ((to - from) * c.frame < c.scale) {
                            ASSERT_EQ(std::count(seen.begin(), seen.end(), seen.front()),
                                      static_cast<ptrdiff_t>(seen.size()));
                        }
                    }
                }
            }
        }
    }
}

TEST(SoftwareStretchFiltered, StraightWriteKeepsTheFiltersOwnValues) {
    // Every alpha against every channel value. At scale 1 the filter gives back each pixel, and written
    // straight it comes back as it was (an opaque channel of 1 included; alpha 0 leaves the destination). At
    // other scales (shrinking and enlarging each way, which take each way of writing rows) the straight pixels
    // composited over transparent black are the filter's own composite draw there. At every level, alike.
    std::vector<uint32_t> pixels;
    for (uint32_t a = 0; a < 256; ++a) {
        for (uint32_t q = 0; q < 256; ++q) {
            pixels.push_back(a << 24 | q << 16 | (255 - q) << 8 | ((q * 7 + a) & 0xFF));
        }
    }
    pixels[255 * 256 + 1] = 0xFF010203;
    auto source = FromPixels(256, 256, pixels);
    const auto over = [](uint32_t p) {
        const uint32_t a = p >> 24;
        const auto channel = [&](int shift) { return (a * ((p >> shift) & 0xFF)) >> 8; };
        return a == 0 ? 0u : Argb(a, channel(16), channel(8), channel(0));
    };
    const Rect sizes[] = {Rect(0, 0, 256, 256), Rect(0, 0, 97, 61), Rect(0, 0, 300, 290), Rect(0, 0, 97, 290),
                          Rect(0, 0, 300, 61)};
    std::vector<std::vector<uint32_t>> scalar;
    const testing_support::LevelRestore restoreLevel;
    for (const auto level : testing_support::CpuLevels()) {
        Plix::simd::ForceLevel(level);
        for (size_t n = 0; n < std::size(sizes); ++n) {
            const Rect& dest = sizes[n];
            SCOPED_TRACE(testing::Message() << Plix::simd::LevelName(level) << ", " << dest.width << "x"
                                            << dest.height);
            auto straight = Filled(dest.width, dest.height, 0);
            straight->StretchBltFilteredStraight(*source, dest, DoubleRect(0, 0, 256, 256));
            const std::vector<uint32_t> got = Pixels(*straight);
            if (n == 0) {
                int wrong = 0;
                for (size_t i = 0; i < got.size(); ++i) {
                    const uint32_t want = pixels[i] >> 24 == 0 ? 0u : pixels[i];
                    if (got[i] != want && ++wrong <= 5) ADD_FAILURE() << std::hex << got[i] << " for " << want;
                }
                EXPECT_EQ(wrong, 0);
            } else {
                auto composite = Filled(dest.width, dest.height, 0);
                composite->StretchBltFiltered(*source, dest, DoubleRect(0, 0, 256, 256), Color::White, 0);
                const std::vector<uint32_t> want = Pixels(*composite);
                int wrong = 0;
                for (size_t i = 0; i < got.size(); ++i) {
                    if (over(got[i]) != want[i] && ++wrong <= 5) {
                        ADD_FAILURE() << std::hex << got[i] << " composites to " << over(got[i]) << " for " << want[i];
                    }
                }
                EXPECT_EQ(wrong, 0);
            }
            if (level == Plix::simd::Level::Scalar) {
                scalar.push_back(got);
            } else {
                EXPECT_EQ(got, scalar[n]);
            }
        }
    }
}

TEST(SoftwareStretchFiltered, OpaqueOutputNeverReachesFullChannels) {
    auto source = FromPixels(3, 3, std::vector<uint32_t>(9, 0xFFFFFFFF));
    for (const Rect& dest : {Rect(0, 0, 1, 1), Rect(0, 0, 2, 3), Rect(0, 0, 3, 3), Rect(0, 0, 7, 5),
                             Rect(0, 0, 30, 31)}) {
        auto image = Filled(32, 32, 0xFFFFFFFF);
        image->DrawImageStretched(*source, dest, Rect(0, 0, 3, 3), kWholeClip, Color::White, 0, false);
        for (int y = 0; y < dest.height; ++y) {
            for (int x = 0; x < dest.width; ++x) {
                const uint32_t p = At(*image, x, y);
                if (p >> 24 == 255) {
                    EXPECT_LE(p & 0xFF, 254u);
                    EXPECT_LE((p >> 8) & 0xFF, 254u);
                    EXPECT_LE((p >> 16) & 0xFF, 254u);
                }
            }
        }
    }
}

TEST(SoftwareStretch, ClipKeepsThePixelsOfTheUnclippedDraw) {
    // Halving 8 columns into 4 and doubling for the fast renderer: the columns the clip keeps are drawn as
    // without it.
    auto source = Numbered(8, 4);
    for (bool fast : {true, false}) {
        SCOPED_TRACE(fast ? "fast" : "filtered");
        const Rect dest = fast ? Rect(4, 6, 16, 8) : Rect(4, 6, 4, 2);
        const int cut = dest.x + dest.width / 2;
        auto whole = Filled(32, 32, kGuard);
        auto clipped = Filled(32, 32, kGuard);
        whole->DrawImageStretched(*source, dest, Rect(0, 0, 8, 4), kWholeClip, Color::White, 0, fast);
        clipped->DrawImageStretched(*source, dest, Rect(0, 0, 8, 4), Rect(cut, 0, 32, 32), Color::White, 0, fast);
        PixelMap right;
        for (int y = dest.y; y < dest.y + dest.height; ++y) {
            for (int x = cut; x < dest.x + dest.width; ++x) {
                right[{x, y}] = At(*whole, x, y);
            }
        }
        ExpectPixels(*clipped, std::vector<uint32_t>(32 * 32, kGuard), right);
    }
}

TEST(SoftwareStretch, SourcePartsOutsideTheSourceAreSafe) {
    // Each draw against its in-range counterpart, compared on the destination pixels both draw; nothing may
    // change outside the destination rectangle.
    struct Case {
        const char* name;
        Rect dest, source;
        Rect inRangeDest, inRangeSource;  // draws the pixels that must match (width 0: none)
        Rect compare;                     // where they must match
    };
    const Case cases[] = {
        {"left of the source", Rect(10, 10, 5, 5), Rect(-3, 0, 5, 5), Rect(13, 10, 2, 5), Rect(0, 0, 2, 5),
         Rect(13, 10, 2, 5)},
        {"one past the bottom", Rect(10, 10, 5, 5), Rect(0, 1, 5, 5), Rect(10, 10, 5, 4), Rect(0, 1, 5, 4),
         Rect(10, 10, 5, 4)},
        {"above and left, enlarged", Rect(4, 4, 20, 20), Rect(-2, -2, 4, 4), Rect(), Rect(), Rect()},
        {"larger than the source", Rect(2, 3, 9, 9), Rect(0, 0, 50, 50), Rect(), Rect(), Rect()},
        {"far outside", Rect(2, 3, 9, 9), Rect(900, -900, 5, 5), Rect(), Rect(), Rect()},
        {"sub-pixel part", Rect(2, 3, 9, 9), Rect(4, 4, 1, 1), Rect(), Rect(), Rect()},
    };
    for (const Case& c : cases) {
        for (bool fast : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (fast ? ", fast" : ", filtered"));
            auto source = Numbered(5, 5);
            auto dest = Filled(32, 32, kGuard);
            dest->DrawImageStretched(*source, c.dest, c.source, kWholeClip, Color::White, 0, fast);
            PixelMap drawn;
            for (int y = c.dest.y; y < c.dest.y + c.dest.height; ++y) {
                for (int x = c.dest.x; x < c.dest.x + c.dest.width; ++x) {
                    drawn[{x, y}] = At(*dest, x, y);
                }
            }
            ExpectPixels(*dest, std::vector<uint32_t>(32 * 32, kGuard), drawn);
            if (c.inRangeDest.width == 0) {
                continue;
            }
            auto reference = Filled(32, 32, kGuard);
            reference->DrawImageStretched(*source, c.inRangeDest, c.inRangeSource, kWholeClip, Color::White, 0,
                                          fast);
            for (int y = c.compare.y; y < c.compare.y + c.compare.height; ++y) {
                for (int x = c.compare.x; x < c.compare.x + c.compare.width; ++x) {
                    EXPECT_EQ(At(*dest, x, y), At(*reference, x, y)) << x << ", " << y;
                }
            }
        }
    }
}

TEST(SoftwareStretch, HugeOrClippedDestinationsAreSafe) {
    auto one = FromPixels(1, 1, {Argb(255, 200, 100, 50)});
    for (bool fast : {true, false}) {
        SCOPED_TRACE(fast ? "fast" : "filtered");
        // 1 x 1 into 1000 x 1, clipped to its first 10 columns: as 1 x 1 into 10 x 1.
        auto a = Filled(32, 32, 0);
        auto b = Filled(32, 32, 0);
        a->DrawImageStretched(*one, Rect(0, 3, 1000, 1), Rect(0, 0, 1, 1), Rect(0, 0, 10, 32), Color::White, 0,
                              fast);
        b->DrawImageStretched(*one, Rect(0, 3, 10, 1), Rect(0, 0, 1, 1), kWholeClip, Color::White, 0, fast);
        EXPECT_EQ(Pixels(*a), Pixels(*b));

        // Destinations and clips at the limits of int, and a clip wider than the image: the image is the limit.
        auto source = Numbered(5, 5);
        auto c = Filled(32, 32, kGuard);
        c->DrawImageStretched(*source, Rect(0, 0, INT_MAX, INT_MAX), Rect(0, 0, 5, 5), kWholeClip, Color::White, 0,
                              fast);
        c->DrawImageStretched(*source, Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), Rect(0, 0, 5, 5),
                              Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), Color::White, 0, fast);
        c->DrawImageStretched(*source, Rect(-1000000000, -1000000000, 2000000000, 2000000000), Rect(0, 0, 5, 5),
                              kWholeClip, Color::White, 0, fast);
        EXPECT_EQ(c->GetBits()[32 * 32], Plix::MemoryImage::kGuardWord);
        auto wide = Filled(32, 32, kGuard);
        auto exact = Filled(32, 32, kGuard);
        wide->DrawImageStretched(*source, Rect(20, -6, 20, 20), Rect(0, 0, 5, 5), Rect(-50, -50, 200, 200),
                                 Color::White, 0, fast);
        exact->DrawImageStretched(*source, Rect(20, -6, 20, 20), Rect(0, 0, 5, 5), kWholeClip, Color::White, 0,
                                  fast);
        EXPECT_EQ(Pixels(*wide), Pixels(*exact));
    }
    // The renderers called directly with a destination reaching past the image draw only inside it.
    auto source = Numbered(5, 5);
    auto d = Filled(32, 32, kGuard);
    d->StretchBltFiltered(*source, Rect(28, 28, 10, 10), DoubleRect(0, 0, 5, 5), Color::White, 0);
    d->StretchBltFast(*source, Rect(-6, -6, 10, 10), DoubleRect(0, 0, 5, 5), Color::White, 0);
    d->StretchBltFiltered(*source, Rect(0, 0, 10, 10), DoubleRect(0, 0, 0, 5), Color::White, 0);
    d->StretchBltFast(*source, Rect(0, 0, 10, 10), DoubleRect(0, 0, 5, -1), Color::White, 0);
    EXPECT_EQ(d->GetBits()[32 * 32], Plix::MemoryImage::kGuardWord);
}

TEST(SoftwareStretchFiltered, PalettizedAndSelfSourcesDrawLikeACopy) {
    // A palettized source reads its indices without being expanded; an image stretched onto itself reads
    // its pixels as they were before the draw.
    auto plain = Numbered(6, 6);
    auto palettized = Numbered(6, 6);
    ASSERT_TRUE(palettized->Palletize());
    for (const Rect& dest : {Rect(1, 2, 3, 4), Rect(3, 1, 20, 17)}) {
        auto a = Filled(32, 32, kGuard);
        auto b = Filled(32, 32, kGuard);
        a->DrawImageStretched(*plain, dest, Rect(1, 0, 5, 6), kWholeClip, Color::White, 0, false);
        b->DrawImageStretched(*palettized, dest, Rect(1, 0, 5, 6), kWholeClip, Color::White, 0, false);
        EXPECT_EQ(Pixels(*a), Pixels(*b));
        EXPECT_EQ(palettized->mBits, nullptr);
    }
    for (const Rect& dest : {Rect(1, 1, 11, 9), Rect(1, 1, 3, 4)}) {
        auto self = Numbered(12, 12);
        auto copy = Numbered(12, 12);
        auto reference = Numbered(12, 12);
        self->DrawImageStretched(*self, dest, Rect(0, 0, 6, 8), Rect(0, 0, 12, 12), Color::White, 0, false);
        reference->DrawImageStretched(*copy, dest, Rect(0, 0, 6, 8), Rect(0, 0, 12, 12), Color::White, 0, false);
        EXPECT_EQ(Pixels(*self), Pixels(*reference));
    }
}

TEST(SoftwareStretch, ForeignSourceDrawsNothing) {
    Plix::Image foreign;
    foreign.width = 4;
    foreign.height = 4;
    auto dest = Filled(32, 32, kGuard);
    const int changes = dest->mBitsChangedCount;
    dest->DrawImageStretched(foreign, Rect(0, 0, 8, 8), Rect(0, 0, 4, 4), kWholeClip, Color::White, 0, false);
    EXPECT_EQ(dest->mBitsChangedCount, changes);
    dest->DrawImageStretched(foreign, Rect(0, 0, 8, 8), Rect(0, 0, 4, 4), kWholeClip, Color::White, 0, true);
    EXPECT_EQ(dest->mBitsChangedCount, changes + 1) << "the fast renderer marks the image all the same";
    EXPECT_EQ(Pixels(*dest), std::vector<uint32_t>(32 * 32, kGuard));
    EXPECT_TRUE(foreign.drawn);
}

}  // namespace

}  // namespace software_stretch_test

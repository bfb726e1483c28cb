// Fills, lines and coverage spans of the software image.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/software/memory_image.h"
#include "tests/graphics/software/software_draw_support.h"

namespace software_fill_test {

namespace {

using drawtest::AddRect;
using drawtest::ExpectPixels;
using drawtest::Filled;
using drawtest::PixelMap;
using drawtest::Pixels;

constexpr uint32_t kOpaqueBlue = 0xFF0000FF;
constexpr uint32_t kOpaqueBlack = 0xFF000000;

TEST(SoftwareFill, FillRectBlendsTheSameInEitherModeInsideItsRectangleOnly) {
    struct Case {
        Color colour;
        uint32_t dest;
        uint32_t expected;
    };
    const Case cases[] = {
        {Color(255, 0, 0, 128), kOpaqueBlue, 0xFF7F007F},  // A = 255, w = 128
        {Color(255, 0, 0, 128), 0x00000000, 0x80FE0000},   // A = 128, w = 255
        {Color(255, 0, 0, 128), 0x80000000, 0xBFA90000},   // A = 128 + 127 * 128 / 255 = 191, w = 170
        {Color(0, 255, 0, 255), 0x12345678, 0xFF00FF00},   // opaque: stored as it is
    };
    for (const Case& c : cases) {
        for (int mode : {DrawModeNormal, DrawModeAdditive}) {
            SCOPED_TRACE(testing::Message() << std::hex << c.dest << " mode " << mode);
            auto image = Filled(10, 8, c.dest);
            const auto before = Pixels(*image);
            const int count = image->mBitsChangedCount;
            image->FillRect(Rect(2, 3, 5, 2), c.colour, mode);
            PixelMap expected;
            AddRect(expected, 2, 3, 5, 2, c.expected);
            ExpectPixels(*image, before, expected);
            EXPECT_EQ(image->mBitsChangedCount, count + 1);
        }
    }
}

TEST(SoftwareFill, EmptyRectanglesAndZeroAlphaChangeNothing) {
    for (uint32_t dest : {0x00000000u, 0xFF112233u}) {
        auto image = Filled(6, 6, dest);
        const auto before = Pixels(*image);
        const int count = image->mBitsChangedCount;
        for (const Rect& r : {Rect(1, 1, 0, 3), Rect(1, 1, 3, 0), Rect(1, 1, 3, -1), Rect(1, 1, -2, 2)}) {
            image->FillRect(r, Color(255, 0, 0, 128), DrawModeNormal);
            image->FillRect(r, Color(255, 0, 0, 255), DrawModeNormal);
            image->ClearRect(r);
        }
        // Alpha 0 over a transparent pixel would divide by a result alpha of 0.
        image->FillRect(Rect(1, 1, 3, 3), Color(255, 0, 0, 0), DrawModeNormal);
        ExpectPixels(*image, before, {});
        EXPECT_EQ(image->mBitsChangedCount, count);
    }
}

TEST(SoftwareFill, DegenerateOutlineFillsItsOnePixelOnly) {
    // The outline of (2, 3, 0, 0) is two 1 x 1 fills and two fills of height -1.
    auto image = Filled(6, 6, kOpaqueBlack);
    const auto before = Pixels(*image);
    image->DrawRect(Rect(2, 3, 0, 0), Color(10, 20, 30), DrawModeNormal);
    ExpectPixels(*image, before, {{{2, 3}, 0xFF0A141E}});
}

TEST(SoftwareFill, ClearRectMakesItsRectangleTransparentBlack) {
    auto image = Filled(7, 5, 0xFFABCDEF);
    const auto before = Pixels(*image);
    image->ClearRect(Rect(1, 2, 4, 2));
    PixelMap expected;
    AddRect(expected, 1, 2, 4, 2, 0);
    ExpectPixels(*image, before, expected);
}

TEST(SoftwareLine, LinesPlotTheSteppedPixelsOnly) {
    struct Case {
        double x1, y1, x2, y2;
        int mode;
        std::vector<std::pair<int, int>> pixels;
    };
    const Case cases[] = {
        {2, 2, 5, 3, DrawModeNormal, {{2, 2}, {3, 2}, {4, 3}, {5, 3}}},
        {5, 3, 2, 2, DrawModeNormal, {{2, 2}, {3, 2}, {4, 3}, {5, 3}}},
        {2, 2, 3, 5, DrawModeNormal, {{2, 2}, {2, 3}, {3, 4}, {3, 5}}},
        {6, 2, 3, 3, DrawModeNormal, {{3, 3}, {4, 3}, {5, 2}, {6, 2}}},
        // The plain line starts its error term from the start point's fraction; the additive line does not.
        {2, 2.5, 6, 3.5, DrawModeNormal, {{2, 2}, {3, 2}, {4, 3}, {5, 3}, {6, 3}}},
        {2, 2.5, 6, 3.5, DrawModeAdditive, {{2, 2}, {3, 2}, {4, 2}, {5, 3}, {6, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2 << " mode " << c.mode);
        auto image = Filled(9, 8, kOpaqueBlack);
        const auto before = Pixels(*image);
        const int count = image->mBitsChangedCount;
        image->DrawLine(c.x1, c.y1, c.x2, c.y2, Color(255, 255, 255), c.mode);
        // Opaque white is drawn as 254 (plain) and saturates at 255 (additive).
        const uint32_t value = c.mode == DrawModeNormal ? 0xFFFEFEFE : 0xFFFFFFFF;
        PixelMap expected;
        for (const auto& p : c.pixels) {
            expected[p] = value;
        }
        ExpectPixels(*image, before, expected);
        EXPECT_EQ(image->mBitsChangedCount, count + 1);
    }
}

TEST(SoftwareLine, LineColours) {
    struct Case {
        Color colour;
        int mode;
        uint32_t dest;
        uint32_t expected;
    };
    const Case cases[] = {
        {Color(255, 0, 0, 128), DrawModeNormal, kOpaqueBlue, 0xFF7F007F},
        {Color(255, 0, 0, 128), DrawModeNormal, 0x00000000, 0xFF7F0000},  // always opaque
        {Color(100, 100, 100, 255), DrawModeAdditive, 0x80C8C8C8, 0xFFFFFFFF},
        {Color(200, 100, 0, 128), DrawModeAdditive, 0x00000000, 0xFF643200},  // k = c * a / 255
        // Components outside 0..255 are clamped before the saturating add.
        {Color(-50, 300, 100, 255), DrawModeAdditive, 0xFF646464, 0xFF64FFC8},
        {Color(100, 100, 100, 1000), DrawModeAdditive, 0xFF646464, 0xFFC8C8C8},
        {Color(7, 8, 9, 17), 2, 0xFF646464, 0xFF646464},  // no other mode draws
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.colour.ToArgb() << " over " << c.dest);
        auto image = Filled(6, 6, c.dest);
        const auto before = Pixels(*image);
        image->DrawLine(1, 1, 4, 2, c.colour, c.mode);
        PixelMap expected;
        for (const auto& p : {std::pair{1, 1}, {2, 1}, {3, 2}, {4, 2}}) {
            expected[p] = c.expected;
        }
        ExpectPixels(*image, before, expected);
    }
}

// Records the fills that lines along a row or a column turn into.
class FillRecordingImage : public Plix::MemoryImage {
public:
    FillRecordingImage() : MemoryImage(nullptr) {}
    void FillRect(const Rect& rect, const Color& color, int mode) override {
        fills.push_back({rect, mode});
        MemoryImage::FillRect(rect, color, mode);
    }
    std::vector<std::pair<Rect, int>> fills;
};

TEST(SoftwareLine, LinesAlongARowOrAColumnAreFills) {
    struct Case {
        double x1, y1, x2, y2;
        Rect rect;
    };
    const Case cases[] = {
        {2.7, 5.0, 9.2, 5.0, Rect(2, 5, 8, 1)},
        {9.2, 5.0, 2.7, 5.0, Rect(2, 5, 8, 1)},
        {3.0, 4.9, 3.0, 1.5, Rect(3, 1, 1, 4)},
    };
    for (const Case& c : cases) {
        for (bool smooth : {false, true}) {
            for (int mode : {DrawModeNormal, DrawModeAdditive}) {
                FillRecordingImage image;
                const std::vector<uint32_t> pixels(12 * 8, kOpaqueBlack);
                image.SetBits(pixels.data(), 12, 8, true);
                const int count = image.mBitsChangedCount;
                if (smooth) {
                    image.DrawLineSmooth(c.x1, c.y1, c.x2, c.y2, Color(1, 2, 3), mode);
                } else {
                    image.DrawLine(c.x1, c.y1, c.x2, c.y2, Color(1, 2, 3), mode);
                }
                ASSERT_EQ(image.fills.size(), 1u);
                EXPECT_EQ(image.fills[0].first, c.rect);
                EXPECT_EQ(image.fills[0].second, mode);
                EXPECT_EQ(image.mBitsChangedCount, count + 1);  // the fill's own, nothing more
            }
        }
    }
}

TEST(SoftwareLine, SmoothLineWeighsEachPixelByItsCoverage) {
    // x-major, step 0.5 per column: the pixels split their weight with the row below at half steps.
    auto image = Filled(9, 7, kOpaqueBlack);
    const auto before = Pixels(*image);
    image->DrawLineSmooth(2, 2, 6, 4, Color(255, 0, 0), DrawModeNormal);
    // Over opaque black, red = (255 * weight) >> 8.
    const uint32_t full = 0xFFFE0000, w127 = 0xFF7E0000, w128 = 0xFF7F0000;
    ExpectPixels(*image, before,
                 {{{2, 2}, full}, {{3, 2}, w127}, {{3, 3}, w128}, {{4, 3}, full}, {{5, 3}, w127}, {{5, 4}, w128},
                  {{6, 4}, w127}});
}

TEST(SoftwareLine, SmoothLineNeverWritesOutsideTheImage) {
    // An end point left of (or above) the start within the same pixel gives a negative step, which wraps the
    // accumulator and moves the line one pixel on, out of the image. Those pixels are dropped.
    struct Case {
        int width, height;
        double x1, y1, x2, y2;
        PixelMap expected;  // over opaque black, red = (255 * weight) >> 8
    };
    const Case cases[] = {
        // Moves right past the last column: those writes would land on the next rows.
        {3, 5, 2.9, 0, 2.1, 3, {{{2, 0}, 0xFFFE0000}, {{2, 3}, 0xFF870000}}},
        // Moves down below the last row, past the end of the pixels.
        {6, 3, 0, 2.9, 5, 2.1, {{{0, 2}, 0xFFFE0000}, {{5, 2}, 0xFFA20000}}},
    };
    for (const Case& c : cases) {
        auto image = Filled(c.width, c.height, kOpaqueBlack);
        const auto before = Pixels(*image);
        image->DrawLineSmooth(c.x1, c.y1, c.x2, c.y2, Color(255, 0, 0), DrawModeNormal);
        ExpectPixels(*image, before, c.expected);
    }
}

TEST(SoftwareLine, SmoothLineInAnotherModeDrawsNothingButMarksTheImage) {
    auto image = Filled(8, 8, kOpaqueBlack);
    const auto before = Pixels(*image);
    const int count = image->mBitsChangedCount;
    image->DrawLineSmooth(1, 1, 6, 4, Color(255, 255, 255), DrawModeAdditive);
    ExpectPixels(*image, before, {});
    EXPECT_EQ(image->mBitsChangedCount, count + 1);
}

TEST(SoftwareFill, CoverageSpansWeighTheColourByTheirCoverageByte) {
    // A 3 x 3 map at (2, 1) with a row pitch of 5; the padding bytes would show if they were read.
    const uint8_t coverage[] = {
        255, 0,   127, 9, 9,  //
        200, 255, 0,   9, 9,  //
        127, 0,   255, 9, 9,
    };
    const Plix::Span spans[] = {
        {1, 2, 3},   // row 1, all three columns
        {2, 3, 1},   // row 2, the middle column only
        {3, 2, 2},   // row 3, the first two columns
        {2, 2, 0},   // empty spans are ignored
        {2, 2, -3},
    };
    auto image = Filled(8, 6, kOpaqueBlue);
    const auto before = Pixels(*image);
    image->FillSpansCoverage(spans, 5, Color(255, 0, 0), DrawModeNormal, coverage, 2, 1, 5, 3);
    // Effective alpha (255 * (coverage + 1)) >> 8: 255 -> 255, 127 -> 127, 0 -> 0 (left as it was).
    const uint32_t full = 0xFFFE0000, half = 0xFF7E0080;
    ExpectPixels(*image, before, {{{2, 1}, full}, {{4, 1}, half}, {{3, 2}, full}, {{2, 3}, half}});
}

#ifndef NDEBUG
TEST(SoftwareFillDeathTest, CoverageSpanOutsideTheMapIsCaught) {
    const uint8_t coverage[9] = {};
    const Plix::Span span{4, 2, 3};  // row 4 lies below the 3-row map at row 1
    auto image = Filled(8, 6, kOpaqueBlue);
    EXPECT_DEATH(image->FillSpansCoverage(&span, 1, Color(255, 0, 0), DrawModeNormal, coverage, 2, 1, 3, 3), "");
}
#endif

}  // namespace

}  // namespace software_fill_test

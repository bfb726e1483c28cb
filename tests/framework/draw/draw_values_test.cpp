/*
 * Checks the plain values used for drawing: Color packing to and from 32-bit ARGB, Rect and
 * DoubleRect intersection, and the Image base class's outline and spans built on FillRect. It also
 * checks how copying carries an image's attributes, and how ImageAnimation builds its frame
 * sequence, per-frame delays and total duration.
 */
#include <gtest/gtest.h>

#include "framework/draw/color.h"
#include "framework/draw/image.h"
#include "framework/draw/image_animation.h"
#include "framework/draw/rect.h"
#include "tests/framework/widgets/widget_test_support.h"

namespace {

using widget_test::RecordingImage;

// The packed word runs alpha, red, green, blue from the high byte down, so 0x80FF4020 gives alpha
// 128, red 255, green 64 and blue 32. ToArgb shifts each channel without masking, so a red of 256
// lands in the alpha byte, and a word whose top byte is zero is fully transparent. Passing true
// forces alpha to 255.
TEST(DrawColor, PacksAndUnpacksWithoutMasking) {
    const Color unpacked(0x80FF4020u);
    EXPECT_EQ(unpacked, Color(255, 64, 32, 128));
    EXPECT_EQ(unpacked.ToArgb(), 0x80FF4020u);

    EXPECT_EQ(Color(255, 255, 255, 255).ToArgb(), 0xFFFFFFFFu);
    EXPECT_EQ(Color(0, 0, 0, 0).ToArgb(), 0u);
    EXPECT_EQ(Color(256, 0, 0, 0).ToArgb(), 0x01000000u);  // red spills into alpha
    EXPECT_EQ(Color(0xFFFFFFu).alpha, 0);                  // a word without alpha is transparent

    EXPECT_EQ(Color(), Color::Black);
    EXPECT_EQ(Color(1, 2, 3).alpha, 255);
    EXPECT_EQ(Color(Color(1, 2, 3, 4), true), Color(1, 2, 3, 255));
    EXPECT_NE(Color::White, Color(255, 255, 255, 254));
    EXPECT_NE(Color(1, 2, 3, 4), Color(1, 2, 4, 4));
}

// Rects that touch along an edge intersect in a zero-width rect on that edge. Any gap, or a
// negative size, gives the all-zero rect, and swapping the two rects gives the same result here.
// DoubleRect follows the same rules with fractional edges.
TEST(DrawRect, IntersectionKeepsEdgeContactButNotGaps) {
    struct Case {
        Rect a, b, expected;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 0, 10, 10}, {10, 0, 0, 10}},  // touching: zero width, not empty
        {{0, 0, 10, 10}, {11, 0, 10, 10}, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {0, 20, 10, 10}, {0, 0, 0, 0}},  // full horizontal overlap, vertical gap
        {{-5, -5, 10, 10}, {0, 0, 100, 100}, {0, 0, 5, 5}},
        {{5, 5, -3, 4}, {5, 5, -3, 4}, {0, 0, 0, 0}},
        {{2, 3, 4, 5}, {0, 0, 100, 100}, {2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Intersection(c.b), c.expected) << widget_test::R(c.a) << " x " << widget_test::R(c.b);
        EXPECT_EQ(c.b.Intersection(c.a), c.expected) << "symmetric";
    }
    EXPECT_EQ(DoubleRect(0, 0, 1.5, 1).Intersection(DoubleRect(1.5, 0, 1, 1)), DoubleRect(1.5, 0, 0, 1));
    EXPECT_EQ(DoubleRect(0, 0, 1, 1).Intersection(DoubleRect(1.25, 0, 1, 1)), DoubleRect());
}

// A 4 x 3 outline covers 5 x 4 pixels: full-width top and bottom rows, then the side columns on
// the two rows between them. For a 0 x 0 rect the top and bottom are the same pixel, and the sides
// get height -1, passed on as it is. Each span is {y, x, width} and becomes a one-row fill; a
// count of zero fills nothing.
TEST(DrawImage, BaseOutlineAndSpansAreBuiltFromFills) {
    // The base class's outline and spans, reached through a subclass that only records fills.
    class FillOnly : public Plix::Image {
    public:
        void FillRect(const Rect& r, const Color&, int) override { fills.push_back(widget_test::R(r)); }
        std::vector<std::string> fills;
    };
    FillOnly image;
    image.Plix::Image::DrawRect(Rect(0, 0, 4, 3), Color::Black, DrawModeNormal);
    EXPECT_EQ(image.fills, (std::vector<std::string>{"0,0,5,1", "0,3,5,1", "0,1,1,2", "4,1,1,2"}));

    image.fills.clear();
    image.Plix::Image::DrawRect(Rect(10, 20, 0, 0), Color::Black, DrawModeNormal);
    EXPECT_EQ(image.fills, (std::vector<std::string>{"10,20,1,1", "10,20,1,1", "10,21,1,-1", "10,21,1,-1"}));

    image.fills.clear();
    const Plix::Span spans[] = {{7, 2, 5}, {8, 3, 1}};
    image.FillSpans(spans, 2, Color::Black, DrawModeNormal);
    image.FillSpans(spans, 0, Color::Black, DrawModeNormal);
    EXPECT_EQ(image.fills, (std::vector<std::string>{"2,7,5,1", "3,8,1,1"}));
}

// The copy takes the size, the grid and a separate animation with equal frames, but leaves the
// file path empty. CopyAttributes takes the grid and animation but keeps the target's size.
// Copying from an image without an animation removes the target's animation.
TEST(DrawImage, CopyTakesSizeGridAndAnimationButNotPath) {
    RecordingImage source(20, 10);
    source.filePath = "a.png";
    source.rows = 2;
    source.columns = 3;
    source.animation = std::make_unique<Plix::ImageAnimation>();
    source.animation->frameMap = {0, 1};

    const Plix::Image copy(source);
    EXPECT_TRUE(copy.filePath.empty());
    EXPECT_EQ(copy.width, 20);
    EXPECT_EQ(copy.rows, 2);
    ASSERT_TRUE(copy.animation);
    EXPECT_NE(copy.animation.get(), source.animation.get());
    EXPECT_EQ(copy.animation->frameMap, source.animation->frameMap);

    Plix::Image other;
    other.width = 5;
    other.CopyAttributes(source);
    EXPECT_EQ(other.columns, 3);
    EXPECT_EQ(other.width, 5);
    ASSERT_TRUE(other.animation);
    other.CopyAttributes(Plix::Image());
    EXPECT_FALSE(other.animation);
}

// Ping-pong over 4 frames runs 0,1,2,3,2,1: six frames of 10, 60 in all. With one frame the map
// stays empty. A loop with begin 50 and end 80 puts those delays on its first and last frames, so
// 50 + 10 + 80 = 140. With no frames there is still one frame and a duration of 1. In these cases,
// per-frame delays are filled in only when a begin or end delay is set, and sums past the int
// range stop at 2147483647.
TEST(DrawImageAnimation, SetUpBuildsSequenceAndDuration) {
    struct Case {
        int kind, frameDelay, count, beginDelay, endDelay;
        std::vector<int32_t> frameMap, delays;
        int frameCount, total;
    };
    const Case cases[] = {
        {Plix::ImageAnimation::KindPingPong, 10, 4, 0, 0, {0, 1, 2, 3, 2, 1}, {}, 6, 60},
        {Plix::ImageAnimation::KindPingPong, 10, 1, 0, 0, {}, {}, 1, 10},
        {Plix::ImageAnimation::KindLoop, 10, 3, 50, 80, {}, {50, 10, 80}, 3, 140},
        {Plix::ImageAnimation::KindLoop, 0, 0, 0, 0, {}, {}, 1, 1},
        // Delays from a file that add up past the largest int are held there.
        {Plix::ImageAnimation::KindLoop, 2147483647, 3, 0, 0, {}, {}, 3, 2147483647},
        {Plix::ImageAnimation::KindLoop, 10, 3, 2147483647, 2, {}, {2147483647, 10, 2}, 3, 2147483647},
    };
    for (const Case& c : cases) {
        Plix::ImageAnimation animation;
        animation.kind = c.kind;
        animation.frameDelay = c.frameDelay;
        animation.SetUp(c.count, c.beginDelay, c.endDelay);
        EXPECT_EQ(animation.frameMap, c.frameMap) << c.count;
        EXPECT_EQ(animation.perFrameDelays, c.delays) << c.count;
        EXPECT_EQ(animation.frameCount, c.frameCount) << c.count;
        EXPECT_EQ(animation.totalDuration, c.total) << c.count;
    }
}

}  // namespace

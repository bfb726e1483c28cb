// The smooth scaling of a picture into an output, area by area.
#include "platform/display/frame_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using plat::FrameScaler;
using plat::Rect;
using plat::Size;

constexpr uint32_t kUntouched = 0x5A5A5A5Au;

struct Output {
    Size size;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(size.width) + size_t(x)]; }
    uint32_t* data() { return pixels.data(); }
    int32_t pitch() const { return size.width * 4; }
};

Output Blank(Size size) { return {size, std::vector<uint32_t>(size_t(size.width) * size_t(size.height), kUntouched)}; }

std::vector<uint32_t> Noise(Size size, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint32_t> p(size_t(size.width) * size_t(size.height));
    for (uint32_t& v : p) v = random();
    return p;
}

struct ScaleCase {
    const char* what;
    Size picture;
    Size output;
    Rect target;
};

const ScaleCase kCases[] = {
    {"1:1", {64, 48}, {64, 48}, {0, 0, 64, 48}},
    {"a quarter larger, between bars", {64, 48}, {100, 70}, {10, 5, 80, 60}},
    {"two and a half times", {64, 48}, {160, 120}, {0, 0, 160, 120}},
    {"smaller", {64, 48}, {50, 40}, {3, 4, 40, 30}},
    {"odd sizes", {37, 23}, {91, 60}, {5, 1, 83, 57}},
};

TEST(FrameScaler, AnAreaScaledAloneGivesThePixelsTheWholePictureGivesThere) {
    for (const ScaleCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint32_t> picture = Noise(c.picture, 7);
        FrameScaler scaler;
        scaler.prepare(c.picture, c.target);
        Output whole = Blank(c.output);
        scaler.scaleArea(picture.data(), c.picture.width * 4, whole.data(), whole.pitch(),
                         {0, 0, c.output.width, c.output.height});
        for (int y = 0; y < c.output.height; ++y) {
            for (int x = 0; x < c.output.width; ++x) {
                const bool inside = x >= c.target.x && x < c.target.x + c.target.width && y >= c.target.y &&
                                    y < c.target.y + c.target.height;
                if (!inside) {
                    ASSERT_EQ(whole.at(x, y), kUntouched) << x << "," << y;
                }
            }
        }
        if (c.picture.width == c.target.width && c.picture.height == c.target.height) {
            for (int y = 0; y < c.picture.height; ++y) {
                for (int x = 0; x < c.picture.width; ++x) {
                    ASSERT_EQ(whole.at(c.target.x + x, c.target.y + y), picture[size_t(y * c.picture.width + x)]);
                }
            }
        }
        // Areas of every width (one pixel, odd, even, across the target's edge), each alone into a blank output.
        std::mt19937 random(11);
        for (int n = 0; n < 200; ++n) {
            const int x = int(random() % uint32_t(c.output.width)), y = int(random() % uint32_t(c.output.height));
            const Rect area{x - 2, y, int(random() % 13) + 1, int(random() % 5) + 1};
            Output part = Blank(c.output);
            scaler.scaleArea(picture.data(), c.picture.width * 4, part.data(), part.pitch(), area);
            for (int py = 0; py < c.output.height; ++py) {
                for (int px = 0; px < c.output.width; ++px) {
                    const bool inArea = px >= area.x && px < area.x + area.width && py >= area.y &&
                                        py < area.y + area.height;
                    ASSERT_EQ(part.at(px, py), inArea ? whole.at(px, py) : kUntouched) << px << "," << py;
                }
            }
        }
    }
}

TEST(FrameScaler, TheOutputAreaOfAPictureAreaHoldsEveryPixelThatChangesWithIt) {
    for (const ScaleCase& c : kCases) {
        SCOPED_TRACE(c.what);
        FrameScaler scaler;
        scaler.prepare(c.picture, c.target);
        std::vector<uint32_t> picture = Noise(c.picture, 3);
        Output before = Blank(c.output);
        const Rect all{0, 0, c.output.width, c.output.height};
        scaler.scaleArea(picture.data(), c.picture.width * 4, before.data(), before.pitch(), all);
        std::mt19937 random(5);
        for (int n = 0; n < 40; ++n) {
            const Rect changed{int(random() % uint32_t(c.picture.width)), int(random() % uint32_t(c.picture.height)),
                               int(random() % 4) + 1, int(random() % 4) + 1};
            std::vector<uint32_t> after = picture;
            for (int y = changed.y; y < std::min(changed.y + changed.height, c.picture.height); ++y) {
                for (int x = changed.x; x < std::min(changed.x + changed.width, c.picture.width); ++x) {
                    after[size_t(y * c.picture.width + x)] ^= 0x00FFFFFFu;
                }
            }
            Output scaled = Blank(c.output);
            scaler.scaleArea(after.data(), c.picture.width * 4, scaled.data(), scaled.pitch(), all);
            const Rect reach = scaler.outputAreaOf(changed);
            for (int y = 0; y < c.output.height; ++y) {
                for (int x = 0; x < c.output.width; ++x) {
                    if (scaled.at(x, y) == before.at(x, y)) continue;
                    ASSERT_TRUE(x >= reach.x && x < reach.x + reach.width && y >= reach.y &&
                                y < reach.y + reach.height)
                        << x << "," << y << " outside the reach of " << changed.x << "," << changed.y;
                }
            }
            // And no larger than what the area and a pixel beside it cover when scaled.
            EXPECT_LE(reach.width, (changed.width + 1) * c.target.width / c.picture.width + 2);
            EXPECT_LE(reach.height, (changed.height + 1) * c.target.height / c.picture.height + 2);
        }
    }
}

// A black and a white pixel made four: the edges held, the middle mixed by where each pixel's centre falls.
TEST(FrameScaler, PixelCentresFallOnPixelCentres) {
    const uint32_t picture[2] = {0xFF000000u, 0xFFFFFFFFu};
    FrameScaler scaler;
    scaler.prepare({2, 1}, {0, 0, 4, 1});
    uint32_t out[4] = {};
    scaler.scaleArea(picture, 8, out, 16, {0, 0, 4, 1});
    EXPECT_EQ(out[0], 0xFF000000u);
    EXPECT_EQ(out[1], 0xFF404040u);
    EXPECT_EQ(out[2], 0xFFBFBFBFu);
    EXPECT_EQ(out[3], 0xFFFFFFFFu);
}

}  // namespace

// The smooth scaling of a picture into an output, area by area.
#include "platform/display/frame_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using plat::FrameScaler;
using plat::Rect;
using plat::Size;

// Blank outputs are filled with this value, so any pixel the scaler writes, or leaves alone, can
// be told apart.
constexpr uint32_t kUntouched = 0x5A5A5A5Au;

// The way in force for a test's scope.
class WayInForce {
public:
    // forceWay sets a way for every scaler and returns the one it replaces. The destructor puts
    // that one back, so a test leaves no way forced behind it. Copying is deleted so the way is
    // restored only once.
    explicit WayInForce(FrameScaler::Way way) : previous_(FrameScaler::forceWay(way)) {}
    ~WayInForce() { FrameScaler::forceWay(previous_); }
    WayInForce(const WayInForce&) = delete;
    WayInForce& operator=(const WayInForce&) = delete;

private:
    FrameScaler::Way previous_;
};

// The tests run under both ways, so each way is held to the same pixels.
constexpr FrameScaler::Way kWays[] = {FrameScaler::Way::RowsOnce, FrameScaler::Way::TwoPasses};

// Pixels are stored in packed rows, four bytes each, so the pitch in bytes is the width times
// four.
struct Output {
    Size size;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(size.width) + size_t(x)]; }
    uint32_t* data() { return pixels.data(); }
    int32_t pitch() const { return size.width * 4; }
};

Output Blank(Size size) { return {size, std::vector<uint32_t>(size_t(size.width) * size_t(size.height), kUntouched)}; }

// The noise depends only on the seed, so every run scales the same picture.
std::vector<uint32_t> Noise(Size size, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint32_t> p(size_t(size.width) * size_t(size.height));
    for (uint32_t& v : p) v = random();
    return p;
}

// The picture is scaled into the target rectangle of an output of the given size. Output pixels
// outside the target are never written.
struct ScaleCase {
    const char* what;
    Size picture;
    Size output;
    Rect target;
};

// The cases are 1:1, enlarging into a target with bars around it, a non-integer enlargement,
// shrinking, and odd sizes where every division leaves a remainder.
const ScaleCase kCases[] = {
    {"1:1", {64, 48}, {64, 48}, {0, 0, 64, 48}},
    {"a quarter larger, between bars", {64, 48}, {100, 70}, {10, 5, 80, 60}},
    {"two and a half times", {64, 48}, {160, 120}, {0, 0, 160, 120}},
    {"smaller", {64, 48}, {50, 40}, {3, 4, 40, 30}},
    {"odd sizes", {37, 23}, {91, 60}, {5, 1, 83, 57}},
};

// The whole output, scaled once, is the reference. Outside the target nothing may change. At 1:1
// the picture must come through exactly. Then random areas, each scaled alone into a blank output,
// must match the reference inside the area and leave everything else untouched.
TEST(FrameScaler, AnAreaScaledAloneGivesThePixelsTheWholePictureGivesThere) {
    for (const auto way : kWays)
    for (const ScaleCase& c : kCases) {
        // The way is forced before the scaler is made and prepared, for each case.
        const WayInForce inForce(way);
        SCOPED_TRACE(c.what + std::string(way == FrameScaler::Way::RowsOnce ? ", rows once" : ", two passes"));
        const std::vector<uint32_t> picture = Noise(c.picture, 7);
        FrameScaler scaler;
        // prepare fixes the picture size and the target. Every scaleArea after it uses them.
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
        // With no scaling, each target pixel must be the picture's pixel unchanged.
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
            // Starting two pixels left of a random point, an area can begin off the output. Widths
            // run from 1 to 13 and heights from 1 to 5, so single, odd and even widths cross the
            // target's edges.
            const Rect area{x - 2, y, int(random() % 13) + 1, int(random() % 5) + 1};
            Output part = Blank(c.output);
            scaler.scaleArea(picture.data(), c.picture.width * 4, part.data(), part.pitch(), area);
            for (int py = 0; py < c.output.height; ++py) {
                for (int px = 0; px < c.output.width; ++px) {
                    const bool inArea = px >= area.x && px < area.x + area.width && py >= area.y &&
                                        py < area.y + area.height;
                    // The area is clipped to the output. A pixel inside it equals the reference,
                    // and a pixel outside it stays untouched.
                    ASSERT_EQ(part.at(px, py), inArea ? whole.at(px, py) : kUntouched) << px << "," << py;
                }
            }
        }
    }
}

// Every output pixel that differs after a picture area changes must lie in outputAreaOf of that
// area. The area is not allowed to be much larger than the change scaled.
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
            // A random area may reach past the picture, so the loops below clamp it to the
            // picture's edges.
            const Rect changed{int(random() % uint32_t(c.picture.width)), int(random() % uint32_t(c.picture.height)),
                               int(random() % 4) + 1, int(random() % 4) + 1};
            std::vector<uint32_t> after = picture;
            for (int y = changed.y; y < std::min(changed.y + changed.height, c.picture.height); ++y) {
                for (int x = changed.x; x < std::min(changed.x + changed.width, c.picture.width); ++x) {
                    // Flipping the colour bits and keeping alpha makes every changed picture pixel
                    // differ from the one before.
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
            // For "two and a half times" (64 to 160), a change four pixels wide allows (4 + 1) *
            // 160 / 64 + 2 = 12 + 2 = 14 output pixels.
            EXPECT_LE(reach.height, (changed.height + 1) * c.target.height / c.picture.height + 2);
        }
    }
}

// A black and a white pixel made four: the edges held, the middle mixed by where each pixel's centre falls.
TEST(FrameScaler, PixelCentresFallOnPixelCentres) {
    // With two pixels made four, the output centres map to picture positions -0.25, 0.25, 0.75 and
    // 1.25. The ends are clamped to the end pixels. The middle two lie a quarter and three
    // quarters of the way from black to white: 0x40 and 0xBF, alpha kept at 0xFF.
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

// Rows mixed once and then blended, or blended and then mixed along: two roundings in another order, each
// byte within one of the other's, and the same where no mixing is done (1:1).
TEST(FrameScaler, RowsOnceGiveTheTwoPassesPixelsWithinOne) {
    // The first five cases are joined by full-size pictures scaled into common desktop sizes,
    // where the two ways' rounding has far more pixels to differ on.
    const ScaleCase cases[] = {
        kCases[0], kCases[1], kCases[2], kCases[3], kCases[4],
        {"the frame in a 1920 x 1080 desktop", {1024, 768}, {1920, 1080}, {240, 0, 1440, 1080}},
        {"the frame in a 1280 x 1024 desktop", {1024, 768}, {1280, 1024}, {0, 32, 1280, 960}},
        {"the frame a little larger", {1024, 768}, {1100, 800}, {0, 0, 1100, 800}},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint32_t> picture = Noise(c.picture, 13);
        const Rect all{0, 0, c.output.width, c.output.height};
        Output once = Blank(c.output);
        Output twice = Blank(c.output);
        {
            const WayInForce inForce(FrameScaler::Way::RowsOnce);
            FrameScaler scaler;
            scaler.prepare(c.picture, c.target);
            scaler.scaleArea(picture.data(), c.picture.width * 4, once.data(), once.pitch(), all);
        }
        {
            const WayInForce inForce(FrameScaler::Way::TwoPasses);
            FrameScaler scaler;
            scaler.prepare(c.picture, c.target);
            scaler.scaleArea(picture.data(), c.picture.width * 4, twice.data(), twice.pitch(), all);
        }
        // At 1:1 no mixing happens, so the two ways must give identical bytes.
        const bool oneToOne = c.picture.width == c.target.width && c.picture.height == c.target.height;
        for (size_t i = 0; i < once.pixels.size(); ++i) {
            for (int shift = 0; shift < 32; shift += 8) {
                // Every byte is compared on its own, alpha included, so a difference carried from
                // one channel into the next would show.
                const int a = int(once.pixels[i] >> shift & 0xFF), b = int(twice.pixels[i] >> shift & 0xFF);
                ASSERT_LE(std::abs(a - b), oneToOne ? 0 : 1) << "pixel " << i << ", bits " << shift;
            }
        }
    }
}

// The wide (AVX2) forms of the row steps give the plain bytes at every length and start, taps reaching the
// row's last word included; where the CPU lacks them the narrow forms run and are held to the same.
TEST(FrameScaler, TheRowStepsGiveThePlainBytesAtEveryLength) {
    namespace rows = plat::frame_rows;
    std::mt19937 random(21);
    // Here a Size is a pair: the row length, and the number of outputs made from it. The pairs
    // enlarge, shrink and keep the length.
    for (const Size scale : {Size{37, 91}, Size{64, 90}, Size{90, 64}, Size{33, 33}}) {
        const int32_t length = scale.width, outputs = scale.height;
        std::vector<uint32_t> a(static_cast<size_t>(length)), b(static_cast<size_t>(length));
        for (uint32_t& v : a) v = random();
        for (uint32_t& v : b) v = random();
        // The taps of a scale of the row, from pixel centre to pixel centre, as the scaler makes them.
        std::vector<rows::Tap> taps(static_cast<size_t>(outputs));
        std::vector<uint16_t> weights(static_cast<size_t>(outputs) * 8);
        for (int32_t x = 0; x < outputs; ++x) {
            // This is the tap position in 128ths of a pixel: the centre of output x mapped into
            // the row, less half a pixel. For a length of 37 and 91 outputs, x = 0 gives 4736 /
            // 182 - 64 = 26 - 64 = -38, which is clamped to pixel 0. x = 90 gives 4709 - 64 =
            // 4645, at least 36 * 128 = 4608, so it is held on pixel 36.
            const int64_t at = (int64_t(2 * x + 1) * length * 128) / (2 * outputs) - 64;
            // A clamped tap has weight 0, so no tap mixes in a pixel past either end of the row.
            taps[size_t(x)] = at <= 0 ? rows::Tap{0, 0}
                              : at >= int64_t(length - 1) * 128 ? rows::Tap{length - 1, 0}
                                                                : rows::Tap{int32_t(at >> 7), uint16_t(at & 127)};
            // Each output has eight weights: four copies of 128 - w, then four of w.
            for (size_t k = 0; k < 4; ++k) {
                weights[size_t(x) * 8 + k] = uint16_t(128 - taps[size_t(x)].weight);
                weights[size_t(x) * 8 + 4 + k] = taps[size_t(x)].weight;
            }
        }
        // Every range from..to is tried: empty ones, ones that end at the last output, and every
        // start.
        for (int32_t from = 0; from < outputs; ++from) {
            for (int32_t to = from; to <= outputs; ++to) {
                for (const bool wide : {false, true}) {
                    // One slot more than the largest range is kept at kUntouched, to catch a write
                    // past the end.
                    std::vector<uint32_t> out(size_t(outputs + 1), kUntouched);
                    rows::mixAlong(a.data(), length, taps.data(), weights.data(), from, to, out.data(), wide);
                    for (int32_t x = from; x < to; ++x) {
                        const rows::Tap t = taps[size_t(x)];
                        const size_t c = size_t(t.first);
                        // A weight of 0 copies the pixel, so the neighbour past the row's last
                        // word is never read.
                        const uint32_t plain = t.weight ? rows::mix(a[c], a[c + 1], t.weight) : a[c];
                        ASSERT_EQ(out[size_t(x - from)], plain)
                            << from << ".." << to << " at " << x << ", wide " << wide;
                    }
                    ASSERT_EQ(out[size_t(to - from)], kUntouched) << from << ".." << to;
                }
            }
        }
        // Every count from 0 to the whole row is tried, with weights at the low end, the middle
        // and the top of the 128 scale.
        for (int32_t count = 0; count <= length; ++count) {
            for (const uint32_t w : {1u, 64u, 127u}) {
                for (const bool wide : {false, true}) {
                    std::vector<uint32_t> out(size_t(count) + 1, kUntouched);
                    rows::blendRows(a.data(), b.data(), w, out.data(), count, wide);
                    for (int32_t i = 0; i < count; ++i) {
                        ASSERT_EQ(out[size_t(i)], rows::mix(a[size_t(i)], b[size_t(i)], w)) << count << " at " << i;
                    }
                    ASSERT_EQ(out[size_t(count)], kUntouched);
                }
            }
        }
    }
}

}  // namespace

// A draw cut to the ink of its picture: the box of the pixels that are not clear, and the destination pixels a
// scaled, moved or turned draw of them can reach.

#include "graphics/software/ink_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/draw/color.h"
#include "framework/draw/graphics.h"
#include "graphics/software/memory_image.h"
#include "tests/graphics/software/software_draw_support.h"

namespace ink_box_test {

namespace {

using drawtest::FromPixels;

// w x h clear pixels with the given ones set.
struct Dot {
    int x, y;
    uint32_t argb;
};
std::vector<uint32_t> Clear(int w, int h, std::initializer_list<Dot> dots) {
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, 0u);
    for (const Dot& d : dots) {
        pixels[static_cast<size_t>(d.y) * w + d.x] = d.argb;
    }
    return pixels;
}

TEST(InkBox, IsTheBoxOfThePixelsNotWhollyClear) {
    const struct {
        const char* what;
        std::vector<uint32_t> pixels;
        Rect box;
    } cases[] = {
        {"none", Clear(8, 6, {}), Rect()},
        {"one pixel", Clear(8, 6, {{3, 2, 0xFF102030}}), Rect(3, 2, 1, 1)},
        {"a faint corner and a solid one", Clear(8, 6, {{0, 5, 0x01FFFFFF}, {6, 1, 0xFF000000}}), Rect(0, 1, 7, 5)},
        // Colour without alpha is no ink: a draw with the picture's alpha leaves such a pixel out.
        {"colour at no alpha", Clear(8, 6, {{7, 0, 0x00FFFFFF}, {2, 3, 0x80FFFFFF}}), Rect(2, 3, 1, 1)},
        {"opaque throughout", std::vector<uint32_t>(48, 0xFF336699u), Rect(0, 0, 8, 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = FromPixels(8, 6, c.pixels);
        EXPECT_EQ(Plix::InkBox(*image), c.box);
    }
}

// Stripes of every colour, so that a pixel written in vain (even with what was there) or left out shows.
std::vector<uint32_t> Board(int w, int h) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            pixels.push_back(0xFF000000u | static_cast<uint32_t>((x * 37 + y * 11) % 256) << 16 |
                             static_cast<uint32_t>((x * 5 + y * 23) % 256) << 8 | static_cast<uint32_t>(x ^ y) % 256);
        }
    }
    return pixels;
}

// A text's image as a splash shows it: a wide clear box with a line of ink across its middle, its edges
// translucent.
std::unique_ptr<Plix::MemoryImage> TextLike() {
    constexpr int kW = 480, kH = 128;
    std::vector<uint32_t> pixels(kW * kH, 0u);
    for (int y = 44; y < 84; ++y) {
        for (int x = 60; x < 421; ++x) {
            const bool edge = y == 44 || y == 83 || x == 60 || x == 420;
            if ((x / 3 + y) % 4 != 0) {
                pixels[static_cast<size_t>(y) * kW + x] = (edge ? 0x60000000u : 0xFF000000u) | (x % 256u) << 8 | 0xC0u;
            }
        }
    }
    return FromPixels(kW, kH, pixels);
}

// The pixels of the board with the text drawn through matrix, whole or cut to its ink.
std::vector<uint32_t> Drawn(Plix::MemoryImage& text, const Plix::Matrix3x3& matrix, int alpha, bool filtered,
                            bool cut, int w, int h) {
    auto board = FromPixels(w, h, Board(w, h));
    Plix::Graphics g(board.get());
    g.SetColorizeImages(true);
    g.SetColor(Color(255, 255, 255, alpha));
    g.SetLinearBlend(filtered);
    const Rect source(0, 0, text.width, text.height);
    if (cut) {
        g.DrawImageMatrixWithin(text, matrix, source, 0.0f, 0.0f, Plix::InkClip(matrix, Plix::InkBox(text)));
    } else {
        g.DrawImageMatrix(text, matrix, source, 0.0f, 0.0f);
    }
    return drawtest::Pixels(*board);
}

TEST(InkClip, ADrawCutToItsInkChangesThePixelsOfTheWholeDraw) {
    constexpr int kW = 1024, kH = 768;
    auto text = TextLike();
    ASSERT_EQ(Plix::InkBox(*text), Rect(60, 44, 361, 40));
    const std::vector<uint32_t> board = Board(kW, kH);
    struct Case {
        float scale, angle, x, y;
        int alpha;
        bool filtered;
    };
    // A splash's fall: from four times its size to its own about the screen's middle, fading in (the stamp's
    // steps at 60 frames a second); then placed at half a pixel, turned, filtered.
    std::vector<Case> cases;
    for (int step = 1; step <= 30; step += 2) {
        const float u = 0.7f * static_cast<float>(step) / 30.0f;
        cases.push_back({u < 0.5f ? 4.0f - 6.0f * u : 1.0f, 0.0f, 512.0f, 380.0f,
                         u < 0.4f ? static_cast<int>(255 * u) : 255, false});
    }
    cases.push_back({1.0f, 0.0f, 400.5f, 300.25f, 255, false});
    cases.push_back({1.7f, 0.3f, 512.0f, 380.0f, 200, false});
    cases.push_back({2.3f, 0.0f, 500.0f, 390.5f, 255, true});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " angle " << c.angle << " at " << c.x << ", "
                                        << c.y << " alpha " << c.alpha << (c.filtered ? " filtered" : ""));
        // Each call puts its step after those before, as a widget's transform is made.
        Plix::Matrix3x3 matrix;
        matrix.Translate(-240.0f, -64.0f);
        matrix.Scale(c.scale, c.scale);
        matrix.RotateRadians(c.angle);
        matrix.Translate(c.x, c.y);
        const Rect clip = Plix::InkClip(matrix, Plix::InkBox(*text));
        if (c.angle == 0.0f) {
            EXPECT_LT(static_cast<int64_t>(clip.width) * clip.height,
                      static_cast<int64_t>(text->width * c.scale) * static_cast<int64_t>(text->height * c.scale) / 3);
        }
        const std::vector<uint32_t> whole = Drawn(*text, matrix, c.alpha, c.filtered, false, kW, kH);
        const std::vector<uint32_t> cut = Drawn(*text, matrix, c.alpha, c.filtered, true, kW, kH);
        int changed = 0;
        for (size_t i = 0; i < whole.size(); ++i) {
            changed += whole[i] != board[i];
            ASSERT_EQ(cut[i], whole[i]) << i % kW << ", " << i / kW;
        }
        EXPECT_GT(changed, 5000);
    }
}

TEST(InkClip, IsEmptyWithoutInkAndCutsNothingOfADrawPlacedBeyondReason) {
    const Rect screen(0, 0, 1024, 768);
    Plix::Matrix3x3 scaled;
    scaled.Scale(2.0f, 2.0f);
    Plix::Matrix3x3 far;
    far.Scale(1e30f, 1e30f);
    EXPECT_EQ(Plix::InkClip(scaled, Rect(60, 44, 361, 40)), Rect(116, 84, 730, 88));
    EXPECT_EQ(Plix::InkClip(scaled, Rect()), Rect());
    EXPECT_EQ(screen.Intersection(Plix::InkClip(far, Rect(0, 0, 4, 4))), screen);
    // Nothing to write, nothing drawn.
    auto board = FromPixels(16, 16, Board(16, 16));
    auto solid = FromPixels(4, 4, std::vector<uint32_t>(16, 0xFF00FF00u));
    Plix::Graphics g(board.get());
    g.DrawImageMatrixWithin(*solid, scaled, Rect(0, 0, 4, 4), 0.0f, 0.0f, Rect());
    EXPECT_EQ(drawtest::Pixels(*board), Board(16, 16));
}

}  // namespace

}  // namespace ink_box_test

/*
 * Tests the exact-palette builder and how MemoryImage uses it. BuildExactPalette maps each pixel
 * to a byte index into a 256-entry palette that lists each distinct colour once, in order of first
 * appearance, and fails past 256 colours. Its output is checked against hand-written cases and
 * against a first-seen list built over random images. The MemoryImage tests follow Palletize,
 * which swaps the ARGB pixels and premultiplied cache for palette and indices; a later read of the
 * pixels restores ARGB, and too many colours leaves the image unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "graphics/software/exact_palette.h"
#include "tests/graphics/software/memory_image_test_support.h"

namespace {

using imagetest::DisplayApp;
using imagetest::Pixels;
using Plix::MemoryImage;

// One hand-made case: the pixels in, and the expected palette prefix and per-pixel indices out.
struct PaletteCase {
    std::string name;
    std::vector<uint32_t> pixels;
    std::vector<uint32_t> palette;
    std::vector<uint8_t> indices;
};

TEST(ExactPalette, ColoursInOrderOfFirstAppearance) {
    // p and q are near black yet distinct, so any matching must be exact.
    const uint32_t p = 0xFF800000, q = 0xFF000001, r = 0xFFFFFFFF;
    const PaletteCase cases[] = {
        {"P Q P R", {p, q, p, r}, {p, q, r}, {0, 1, 0, 2}},
        {"R Q P Q", {r, q, p, q}, {r, q, p}, {0, 1, 2, 1}},
        {"alpha-only difference", {0x80123456, 0xFF123456}, {0x80123456, 0xFF123456}, {0, 1}},
        {"one pixel", {0x00000000}, {0x00000000}, {0}},
    };
    for (const PaletteCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> indices(c.pixels.size());
        // Prefilled with a marker so the comparison proves all 256 entries are written, not only
        // the used ones.
        std::vector<uint32_t> palette(256, 0x12345678);
        // The pixels are passed as a single row: width is the pixel count, height 1.
        ASSERT_TRUE(Plix::BuildExactPalette(c.pixels.data(), static_cast<int>(c.pixels.size()), 1, indices.data(),
                                            palette.data()));
        EXPECT_EQ(indices, c.indices);
        std::vector<uint32_t> expected = c.palette;
        expected.resize(256, 0xFF000000);  // the unused entries are opaque black
        EXPECT_EQ(palette, expected);
    }
}

// Random images of few colours, some past the limit: every pixel finds its colour through its index, each
// colour once, in order of first appearance.
TEST(ExactPalette, EveryPixelReadsBackThroughItsIndex) {
    // A fixed seed makes a failing round repeat with the same pixels.
    std::mt19937 random(20261210);
    for (int round = 0; round < 200; ++round) {
        const int width = 1 + static_cast<int>(random() % 40);
        const int height = 1 + static_cast<int>(random() % 40);
        // Up to 300 candidate colours, so some rounds exceed 256; only the colours actually drawn
        // count, which is what firstSeen measures.
        const int colours = 1 + static_cast<int>(random() % 300);
        std::vector<uint32_t> choices(static_cast<size_t>(colours));
        for (uint32_t& c : choices) c = static_cast<uint32_t>(random());
        std::vector<uint32_t> pixels(static_cast<size_t>(width * height));
        for (uint32_t& p : pixels) p = choices[random() % choices.size()];

        std::vector<uint32_t> firstSeen;
        for (uint32_t p : pixels) {
            if (std::find(firstSeen.begin(), firstSeen.end(), p) == firstSeen.end()) firstSeen.push_back(p);
        }
        std::vector<uint8_t> indices(pixels.size());
        std::vector<uint32_t> palette(256);
        const bool built = Plix::BuildExactPalette(pixels.data(), width, height, indices.data(), palette.data());
        // Building succeeds exactly when the distinct colours fit in 256.
        ASSERT_EQ(built, firstSeen.size() <= 256) << round;
        if (!built) continue;
        for (size_t i = 0; i < pixels.size(); ++i) {
            ASSERT_EQ(palette[indices[i]], pixels[i]) << round << " " << i;
        }
        EXPECT_TRUE(std::equal(firstSeen.begin(), firstSeen.end(), palette.begin())) << round;
    }
}

std::vector<uint32_t> DistinctColours(int count) {
    std::vector<uint32_t> pixels;
    // i * 977 stays below 2^24 for every i used here (256 * 977 = 250112), so the colours differ
    // in their low 24 bits and all are opaque.
    for (int i = 0; i < count; ++i) pixels.push_back(0xFF000000u | static_cast<uint32_t>(i * 977));
    return pixels;
}

TEST(MemoryImagePalette, PalletizeTradesThePixelsForPaletteAndIndices) {
    DisplayApp app;
    MemoryImage image(&app);
    const std::vector<uint32_t> pixels = DistinctColours(256);
    // 16 x 16 gives 256 distinct colours, exactly the palette's limit.
    image.SetBits(pixels.data(), 16, 16, true);
    image.BuildNativeAlpha(app.GetDisplay());
    // Runs built before palettizing must survive, since the colours did not change.
    const Plix::RunTable* const runs = image.BuildRLAlpha();

    ASSERT_TRUE(image.Palletize());
    EXPECT_TRUE(image.mWantPalletize);
    EXPECT_EQ(image.mBits, nullptr);
    EXPECT_EQ(image.NativeAlpha, nullptr);
    EXPECT_EQ(image.RLAlpha, runs);  // the pixels did not change
    ASSERT_NE(image.mColorIndices, nullptr);
    // The 256th new colour takes the last index, 255.
    EXPECT_EQ(image.mColorIndices[255], 255);

    // Already palettized: true at once, after the alpha scan.
    uint32_t* const palette = image.mPalette;
    // Setting the flag checks that the early return for an already palettized image still runs the
    // alpha scan.
    image.mAlphaScanPending = true;
    EXPECT_TRUE(image.Palletize());
    EXPECT_FALSE(image.mAlphaScanPending);
    EXPECT_EQ(image.mPalette, palette);

    // Any read of the pixels makes them ARGB again.
    EXPECT_EQ(Pixels(image), pixels);
    // Pixels reads through GetBits, which turns the image back into ARGB words.
    EXPECT_EQ(image.mPalette, nullptr);
    EXPECT_EQ(image.mColorIndices, nullptr);
}

TEST(MemoryImagePalette, TooManyColoursLeaveThePixelsAlone) {
    MemoryImage image(nullptr);
    // 257 distinct colours, one past the limit.
    const std::vector<uint32_t> pixels = DistinctColours(257);
    image.SetBits(pixels.data(), 257, 1, true);
    uint32_t* const bits = image.mBits;
    // Set beforehand to show that a failed Palletize clears it.
    image.mWantPalletize = true;
    EXPECT_FALSE(image.Palletize());
    EXPECT_FALSE(image.mWantPalletize);
    EXPECT_EQ(image.mPalette, nullptr);
    EXPECT_EQ(image.mColorIndices, nullptr);
    EXPECT_EQ(image.mBits, bits);
    EXPECT_EQ(Pixels(image), pixels);
}

// The alpha scan of a palettized image reads all 256 entries: the unused ones must not invent transparent or
// translucent pixels.
TEST(MemoryImagePalette, UnusedEntriesKeepTheAlphaFlagsExact) {
    MemoryImage image(nullptr);
    // Only two colours, so entries 2 to 255 are unused; the first test shows they are opaque
    // black, which keeps the scan from seeing alpha.
    const std::vector<uint32_t> pixels = {0xFFFFFFFF, 0xFF000000, 0xFF000000};
    image.SetBits(pixels.data(), 3, 1, true);
    ASSERT_TRUE(image.Palletize());
    image.mAlphaScanPending = true;
    image.CommitBits();
    EXPECT_FALSE(image.HasTrans);
    EXPECT_FALSE(image.HasAlpha);
}

}  // namespace

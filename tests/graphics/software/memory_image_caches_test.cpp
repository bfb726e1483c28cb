/*
 * Tests the caches a MemoryImage derives from its pixels: run tables of alpha classes, additive
 * runs, and premultiplied words in the display's format. Each is built from plain bits, from a
 * palette after Palletize, or after PurgeBits, and must give the same result. The tests also pin
 * down when a cache is reused, when the pending alpha scan is cleared, and that BitsChanged or
 * GetBits drops the caches. DisplayApp provides the display whose pixel format (32, 16 or 15 bits)
 * decides the words.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/graphics/software/memory_image_test_support.h"
#include "tests/support/run_lengths.h"

namespace {

using imagetest::DisplayApp;
using Plix::MemoryImage;

void Fill(MemoryImage& image, int width, int height, const std::vector<uint32_t>& pixels) {
    image.SetBits(pixels.data(), width, height, true);
}

using testing_support::RunLengths;

// The three alpha classes, each in a different colour.
constexpr uint32_t kClear = 0x00FFFFFF;
constexpr uint32_t kSolid = 0xFF102030;
constexpr uint32_t kHalf = 0x80FF0000;

struct RunCase {
    std::string name;
    int width;
    int height;
    std::vector<uint32_t> pixels;
    std::vector<uint32_t> runs;  // per pixel, the length of its run from there
    // The number of runs in the whole image. For "runs restart on every row", row 0 is one clear
    // run and row 1 is a clear run then a half run, so the count is 3.
    size_t runCount;
};

std::vector<RunCase> AlphaRunCases() {
    std::vector<uint32_t> long_run;
    // Each pixel of a single opaque run of 300 holds its remaining length, from 300 down to 1.
    for (uint32_t i = 0; i < 300; ++i) {
        long_run.push_back(300 - i);
    }
    return {
        {"opaque run of 300", 300, 1, std::vector<uint32_t>(300, kSolid), long_run, 1},
        {"run ends at a class change", 3, 1, {kSolid, kSolid, kHalf}, {2, 1, 1}, 2},
        {"one pixel wide", 1, 4, {kSolid, kSolid, kHalf, kClear}, {1, 1, 1, 1}, 4},
        {"runs restart on every row", 3, 2, {kClear, kClear, kClear, kClear, kClear, kHalf}, {3, 2, 1, 2, 1, 1}, 3},
        {"last pixel differs", 5, 1, {kHalf, kClear, kClear, kSolid, kHalf}, {1, 2, 1, 1, 1}, 4},
    };
}

// The classes come from the pixels, from the palette of a palettized image or from the premultiplied cache of
// a purged one: all three give the same runs.
TEST(MemoryImageCaches, AlphaRunsFromEveryStore) {
    DisplayApp app;
    for (const RunCase& c : AlphaRunCases()) {
        SCOPED_TRACE(c.name);
        MemoryImage bits(&app);
        Fill(bits, c.width, c.height, c.pixels);
        EXPECT_EQ(RunLengths(*bits.BuildRLAlpha()), c.runs);
        EXPECT_EQ(bits.RLAlpha->RunCount(), c.runCount);

        MemoryImage palettized(&app);
        Fill(palettized, c.width, c.height, c.pixels);
        // Palletize must succeed. After it mBits is null, so the classes can only come from the
        // palette.
        ASSERT_TRUE(palettized.Palletize());
        EXPECT_EQ(RunLengths(*palettized.BuildRLAlpha()), c.runs);
        EXPECT_EQ(palettized.mBits, nullptr);

        MemoryImage purged(&app);
        Fill(purged, c.width, c.height, c.pixels);
        // With the pixels purged, the runs are read back from what remains of the image.
        purged.PurgeBits();
        EXPECT_EQ(RunLengths(*purged.BuildRLAlpha()), c.runs);
        EXPECT_EQ(purged.mBits, nullptr);
    }
}

TEST(MemoryImageCaches, AdditiveRunsSplitPixelsThatAddNothing) {
    DisplayApp app(16);
    // Transparent white, opaque black and a dark pixel whose premultiplied colour rounds to 0 on 565 add
    // nothing; the others do.
    const std::vector<uint32_t> pixels = {kClear, 0xFF000000, 0x10070307, kSolid, kHalf, 0x00000000};
    // The first three pixels add nothing, giving 3,2,1. kSolid and kHalf add, giving 2,1. The
    // final clear pixel is a run of its own, giving 1.
    const std::vector<uint32_t> runs = {3, 2, 1, 2, 1, 1};
    MemoryImage bits(&app);
    Fill(bits, 6, 1, pixels);
    EXPECT_EQ(RunLengths(*bits.BuildRLAdditive(app.GetDisplay())), runs);

    MemoryImage palettized(&app);
    Fill(palettized, 6, 1, pixels);
    ASSERT_TRUE(palettized.Palletize());
    EXPECT_EQ(RunLengths(*palettized.BuildRLAdditive(app.GetDisplay())), runs);
}

struct NativeCase {
    int format;
    uint32_t pixel;
    uint32_t entry;
};

TEST(MemoryImageCaches, NativeAlphaIsPremultipliedInTheDisplayFormat) {
    // The alpha stays in the top byte with the colour premultiplied below it. For example,
    // 0x80FF0000 at 32 bits scales red 255 by 0x80/255 to 0x80, giving 0x80800000. Opaque white at
    // 16 bits packs to 565 as 0xFFFF, giving 0xFF00FFFF.
    const NativeCase cases[] = {
        {32, 0x80FF0000, 0x80800000},
        {32, 0xFF123456, 0xFF123456},
        {32, 0x00FFFFFF, 0x00000000},
        {16, 0xFFFFFFFF, 0xFF00FFFF},
        {16, 0x80FFFFFF, 0x80008410},
        {16, 0xFF123456, 0xFF0011AA},
        {15, 0xFFFFFFFF, 0xFF007FFF},
    };
    for (const NativeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << std::hex << c.pixel);
        DisplayApp app(c.format);
        MemoryImage image(&app);
        Fill(image, 1, 1, {c.pixel});
        EXPECT_EQ(image.BuildNativeAlpha(app.GetDisplay())[0], c.entry);
    }
    // Without a display the format is 32-bit ARGB.
    MemoryImage image(nullptr);
    Fill(image, 1, 1, {0x80FF0000});
    EXPECT_EQ(image.BuildNativeAlpha(nullptr)[0], 0x80800000u);
}

TEST(MemoryImageCaches, RunsCommitOnEveryCallThePremultipliedCacheOnlyWhenItBuilds) {
    DisplayApp app;
    MemoryImage image(&app);
    const std::vector<uint32_t> pixels = {kSolid, kClear};
    // The false argument leaves the alpha scan pending, which the checks below rely on.
    image.SetBits(pixels.data(), 2, 1, false);
    EXPECT_TRUE(image.mAlphaScanPending);

    uint32_t* native = image.BuildNativeAlpha(app.GetDisplay());
    EXPECT_FALSE(image.mAlphaScanPending);
    EXPECT_TRUE(image.HasTrans);
    image.mAlphaScanPending = true;
    // A second call returns the same buffer without building, so the pending flag set by hand
    // survives.
    EXPECT_EQ(image.BuildNativeAlpha(app.GetDisplay()), native);
    EXPECT_TRUE(image.mAlphaScanPending);

    const Plix::RunTable* runs = image.BuildRLAlpha();
    EXPECT_FALSE(image.mAlphaScanPending);
    image.mAlphaScanPending = true;
    // BuildRLAlpha clears the flag on every call, even when it reuses its table.
    EXPECT_EQ(image.BuildRLAlpha(), runs);
    EXPECT_FALSE(image.mAlphaScanPending);

    // Any change drops all three.
    image.BuildRLAdditive(app.GetDisplay());
    // RLAdditive is built just before, so all three caches exist when BitsChanged is called.
    image.BitsChanged();
    EXPECT_EQ(image.NativeAlpha, nullptr);
    EXPECT_EQ(image.RLAlpha, nullptr);
    EXPECT_EQ(image.RLAdditive, nullptr);
}

TEST(MemoryImageCaches, PalettizedImageCachesOneEntryPerPaletteEntry) {
    DisplayApp app;
    MemoryImage image(&app);
    const std::vector<uint32_t> pixels = {kHalf, kSolid, kHalf, kSolid, kSolid, kHalf};
    Fill(image, 3, 2, pixels);
    ASSERT_TRUE(image.Palletize());
    const uint32_t* perEntry = image.BuildNativeAlpha(app.GetDisplay());
    // There is one entry per palette entry, in order of first use: kHalf premultiplied, then
    // kSolid.
    EXPECT_EQ(std::vector<uint32_t>(perEntry, perEntry + 3), (std::vector<uint32_t>{0x80800000, kSolid, 0xFF000000}));
    EXPECT_EQ(perEntry[255], 0xFF000000u);  // entries past the colours in use: opaque black

    // Back to pixels: the cache goes, and comes back with one entry per pixel.
    image.GetBits();
    EXPECT_EQ(image.NativeAlpha, nullptr);
    const uint32_t* perPixel = image.BuildNativeAlpha(app.GetDisplay());
    EXPECT_EQ(std::vector<uint32_t>(perPixel, perPixel + 6),
              (std::vector<uint32_t>{0x80800000, kSolid, 0x80800000, kSolid, kSolid, 0x80800000}));
}

}  // namespace

/*
 * Tests how an image is turned into device textures: the side-length table, the split of an image
 * into a grid of cells by LayoutPieces under process-wide texture limits, the pixel format choice,
 * and the upload, re-upload, read-back and release done through PrepareImage on a recording
 * device. The Limits guard swaps the global limits for one case and restores them when it goes out
 * of scope, so one case's limits never reach the next case or another test. RecordingD3D counts
 * created textures and uploads, which lets the tests tell a refill from a new texture.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/graphics/d3d/d3d_test_support.h"

namespace {

using d3dtest::Fill;
using d3dtest::RecordingD3D;
using d3dtest::Texel;
using Plix::ImageTextureSet;
using Plix::MemoryImage;

// Sets the process-wide texture limits for one test and puts the previous ones back.
class Limits {
public:
    // The saved values are taken in the initialiser list, before the body overwrites them, so the
    // destructor restores what was in force before this guard. Minimum and maximum each apply to
    // both width and height.
    Limits(int minSide, int maxSide, int ratio)
        : saved_{Plix::gMinTextureWidth, Plix::gMinTextureHeight, Plix::gMaxTextureWidth, Plix::gMaxTextureHeight,
                 Plix::gMaxTextureAspectRatio} {
        Plix::gMinTextureWidth = Plix::gMinTextureHeight = minSide;
        Plix::gMaxTextureWidth = Plix::gMaxTextureHeight = maxSide;
        Plix::gMaxTextureAspectRatio = ratio;
    }
    // Restores in the same index order the initialiser list filled saved_.
    ~Limits() {
        Plix::gMinTextureWidth = saved_[0];
        Plix::gMinTextureHeight = saved_[1];
        Plix::gMaxTextureWidth = saved_[2];
        Plix::gMaxTextureHeight = saved_[3];
        Plix::gMaxTextureAspectRatio = saved_[4];
    }

private:
    // Order: minimum width, minimum height, maximum width, maximum height, aspect ratio.
    int saved_[5];
};

TEST(TextureSizes, GoodSizesGrowToAPowerOfTwoOrSplit) {
    // Pairs of side length and expected table entry. 100 grows to 128, but 129 drops to 128 rather
    // than growing to 256. 300 gives 256, leaving 44 columns for a further cell, which the layout
    // table shows as 64 wide.
    const int cases[][2] = {{100, 128}, {129, 128}, {300, 256}, {384, 256}, {400, 128}, {600, 64},
                            {700, 128}, {800, 256}, {1000, 1024}, {1124, 64}, {2047, 2048}, {0, 1}, {1, 1}};
    for (const auto& c : cases) {
        // Entries up to index 2047 are read, so the table holds at least 2048 of them.
        EXPECT_EQ(Plix::gGoodTextureSizes[static_cast<size_t>(c[0])], c[1]) << c[0];
    }
}

struct LayoutCase {
    int width, height, flags, minSide, maxSide, ratio;
    int columns, rows;
    // Sizes of the first cell, the last cell of the first row, the first cell of the last row, the last cell.
    int cells[4][2];
    // In every row of the table this is the image side over the first cell's side. For example,
    // 300 / 256 = 1.171875, and 768 / 512 = 1.5.
    float maxU, maxV;
};

TEST(TextureSizes, LayoutPiecesTable) {
    // With limits 64, 64 and ratio 1, 300 x 200 becomes 5 columns (4 x 64 + 44) and 4 rows of 64 x
    // 64 cells. With ratio 8, a 256 x 16 image gets one 256 x 32 cell.
    const LayoutCase cases[] = {
        {100, 100, 8, 1, 2048, 65536, 1, 1, {{128, 128}, {128, 128}, {128, 128}, {128, 128}}, 0.78125f, 0.78125f},
        {300, 200, 8, 1, 2048, 65536, 2, 1, {{256, 256}, {64, 256}, {256, 256}, {64, 256}}, 1.171875f, 0.78125f},
        {1024, 768, 8, 1, 2048, 65536, 1, 2, {{1024, 512}, {1024, 512}, {1024, 256}, {1024, 256}}, 1.0f, 1.5f},
        {800, 600, 8, 1, 2048, 65536, 4, 10, {{256, 64}, {32, 64}, {256, 32}, {32, 32}}, 3.125f, 9.375f},
        {2100, 100, 8, 1, 2048, 65536, 2, 1, {{2048, 128}, {64, 128}, {2048, 128}, {64, 128}}, 2100.0f / 2048,
         0.78125f},
        {300, 200, 10, 1, 2048, 65536, 5, 4, {{64, 64}, {64, 64}, {64, 64}, {64, 64}}, 4.6875f, 3.125f},
        {300, 200, 9, 1, 2048, 65536, 1, 1, {{512, 256}, {512, 256}, {512, 256}, {512, 256}}, 0.5859375f,
         0.78125f},
        // The limits of a device that reports none.
        {300, 200, 8, 64, 64, 1, 5, 4, {{64, 64}, {64, 64}, {64, 64}, {64, 64}}, 4.6875f, 3.125f},
        {256, 16, 8, 1, 2048, 8, 1, 1, {{256, 32}, {256, 32}, {256, 32}, {256, 32}}, 1.0f, 0.5f},
    };
    for (const LayoutCase& c : cases) {
        // Failures inside the loop are labelled with the case's size and flags.
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " flags " << c.flags);
        // Destroyed at the end of each iteration, before the next case installs its own limits.
        Limits limits(c.minSide, c.maxSide, c.ratio);
        MemoryImage image(nullptr);
        image.Create(c.width, c.height);
        // Set after Create and before LayoutPieces, which reads the flags.
        image.mImageFlags = c.flags;
        ImageTextureSet set;
        set.LayoutPieces(image);
        // ASSERT rather than EXPECT, because the picks below index mCells by columns and rows.
        ASSERT_EQ(set.mColumns, c.columns);
        ASSERT_EQ(set.mRows, c.rows);
        ASSERT_EQ(set.mCells.size(), static_cast<size_t>(c.columns * c.rows));
        // Cells are stored row by row, so row r, column c sits at r * columns + c.
        const size_t picks[4] = {0, static_cast<size_t>(c.columns - 1), static_cast<size_t>((c.rows - 1) * c.columns),
                                 set.mCells.size() - 1};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(set.mCells[picks[i]].width, c.cells[i][0]) << "cell pick " << i;
            EXPECT_EQ(set.mCells[picks[i]].height, c.cells[i][1]) << "cell pick " << i;
        }
        EXPECT_FLOAT_EQ(set.mMaxU, c.maxU);
        EXPECT_FLOAT_EQ(set.mMaxV, c.maxV);
    }
}

// A zero width yields no cells, and PrepareImage fails without creating any texture.
TEST(TextureSizes, ZeroSizeImageHasNoGridAndIsNotPrepared) {
    RecordingD3D r;
    MemoryImage image(nullptr);
    image.Create(0, 10);
    ImageTextureSet set;
    set.LayoutPieces(image);
    EXPECT_TRUE(set.mCells.empty());
    EXPECT_FALSE(r.d3d.PrepareImage(image));
    EXPECT_EQ(r.device.createdTextureCount(), 0);
}

TEST(TextureFormats, ChoiceByAlphaFlagsAndDevice) {
    struct Case {
        bool opaque;
        int flags, supported, expected;
    };
    // The expected format codes share the bit values of the supported mask (1, 2, 4). An opaque
    // image with flags 0 takes 4. Flag 8 keeps 1. Flags 12 take 2 when it is offered and fall back
    // to 1 when it is not. 8 is never picked.
    const Case cases[] = {
        {true, 0, 1 | 2 | 4, 4},   // opaque, 565 offered
        {true, 8, 1 | 2 | 4, 1},   // keep alpha
        {false, 0, 1 | 2 | 4, 1},  // transparent pixels
        {true, 12, 1 | 2 | 4, 2},  // prefer 4444
        {true, 12, 1 | 4, 1},      // 4444 preferred but not offered
        {true, 8, 2 | 4, 2},       // no 8888
        {true, 8, 1 | 8, 1},       // palettes are never chosen
    };
    for (const Case& c : cases) {
        MemoryImage image(nullptr);
        // When not opaque, column 0 is fully transparent.
        Fill(image, 4, 4, [&](int x, int) { return c.opaque ? 0xFF102030u : (x ? 0xFF102030u : 0u); });
        image.mImageFlags = c.flags;
        EXPECT_EQ(ImageTextureSet::ChooseFormat(image, c.supported), c.expected)
            << "opaque " << c.opaque << " flags " << c.flags << " supported " << c.supported;
    }
}

TEST(TextureUpload, RoundTripsKeepWhatEachFormatHolds) {
    const uint32_t pixels[] = {0x12345678u, 0xFFFFFFFFu, 0x80FF0040u, 0x00000000u};
    // Cycles diagonally through full, partial and zero alpha.
    const auto pixel = [&](int x, int y) { return pixels[(x + y) % 4]; };
    // 4444: each channel's top four bits, alpha included.
    {
        // The device offers formats 1, 2 and 4, so flags 12 select 2.
        RecordingD3D r({1, 2, 4});
        MemoryImage image(nullptr);
        Fill(image, 5, 3, pixel);
        image.mImageFlags = 12;
        ASSERT_TRUE(r.d3d.PrepareImage(image));
        EXPECT_EQ(image.mTextureSet->mFormat, 2);
        std::vector<uint32_t> back(15);
        ASSERT_TRUE(image.mTextureSet->RecoverBits(image, back.data(), &r.d3d));
        for (int i = 0; i < 15; ++i) {
            // 0xF0F0F0F0 keeps the top four bits of every channel.
            EXPECT_EQ(back[static_cast<size_t>(i)], pixel(i % 5, i / 5) & 0xF0F0F0F0u) << i;
        }
    }
    // 565 of an opaque image: alpha comes back 0xFF, channels keep their top 5/6/5 bits.
    {
        RecordingD3D r({1, 4});
        MemoryImage image(nullptr);
        // The low bits vary from pixel to pixel, so any truncation shows in the comparison.
        Fill(image, 3, 3, [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x * 0x51 + y * 0x1F3B7); });
        image.mImageFlags = 0;
        ASSERT_TRUE(r.d3d.PrepareImage(image));
        EXPECT_EQ(image.mTextureSet->mFormat, 4);
        std::vector<uint32_t> back(9);
        ASSERT_TRUE(image.mTextureSet->RecoverBits(image, back.data(), &r.d3d));
        for (int i = 0; i < 9; ++i) {
            const uint32_t p = image.GetBits()[i];
            // 0xF8FCF8 keeps 5 bits of red, 6 of green and 5 of blue.
            EXPECT_EQ(back[static_cast<size_t>(i)], 0xFF000000u | (p & 0xF8FCF8u)) << i;
        }
    }
}

TEST(TextureUpload, RemainderCellsRepeatTheirLastColumnAndRow) {
    RecordingD3D r;
    MemoryImage image(nullptr);
    // Each pixel encodes x above bit 8 and y in the low byte, so a texel shows where it came from.
    Fill(image, 300, 200, [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x << 8 | y); });
    ASSERT_TRUE(r.d3d.PrepareImage(image));
    const ImageTextureSet& set = *image.mTextureSet;
    ASSERT_EQ(set.mCells.size(), 2u);
    const auto* remainder = r.device.texture(set.mCells[1].texture);
    ASSERT_NE(remainder, nullptr);
    ASSERT_EQ(remainder->width, 64);
    for (int y : {0, 99, 199}) {
        // Remainder column 43 holds image column 299 (256 + 43).
        EXPECT_EQ(Texel(*remainder, 43, y), 0xFF000000u | static_cast<uint32_t>(299 << 8 | y));
        // Column 44 lies past the image's right edge and copies column 43.
        EXPECT_EQ(Texel(*remainder, 44, y), Texel(*remainder, 43, y)) << y;
    }
    // 200 rows in a 256-high cell: row 200 repeats row 199.
    const auto* first = r.device.texture(set.mCells[0].texture);
    for (int x : {0, 128, 255}) {
        EXPECT_EQ(Texel(*first, x, 200), Texel(*first, x, 199)) << x;
    }
}

TEST(TextureUpload, PrepareUploadsOnlyWhenThePixelsChange) {
    RecordingD3D r;
    MemoryImage image(nullptr);
    Fill(image, 300, 200, [](int x, int) { return 0xFF000000u | static_cast<uint32_t>(x); });
    ASSERT_TRUE(r.d3d.PrepareImage(image));
    EXPECT_EQ(r.device.createdTextureCount(), 2);
    // Copied before re-preparing so the texture handles can be compared afterwards.
    const std::vector<Plix::TexturePiece> cells = image.mTextureSet->mCells;
    const int uploads = r.device.texture(cells[0].texture)->uploads;

    // Nothing changed since the last prepare, so no upload happens.
    ASSERT_TRUE(r.d3d.PrepareImage(image));
    EXPECT_EQ(r.device.texture(cells[0].texture)->uploads, uploads);

    image.GetBits()[0] = 0xFF123456u;
    // BitsChanged marks the pixels dirty. The next prepare refills the same textures instead of
    // creating new ones.
    image.BitsChanged();
    ASSERT_TRUE(r.d3d.PrepareImage(image));
    EXPECT_EQ(r.device.createdTextureCount(), 2);  // the same textures, filled again
    EXPECT_EQ(image.mTextureSet->mCells[0].texture, cells[0].texture);
    EXPECT_EQ(r.device.texture(cells[0].texture)->uploads, uploads + 1);
    EXPECT_EQ(Texel(*r.device.texture(cells[0].texture), 0, 0), 0xFF123456u);

    // A new size builds a new grid.
    Fill(image, 100, 100, [](int, int) { return 0xFF000000u; });
    ASSERT_TRUE(r.d3d.PrepareImage(image));
    EXPECT_EQ(image.mTextureSet->mCells.size(), 1u);
    // createdTextureCount is cumulative (2 + 1), while textures() counts live ones, so the old two
    // were released.
    EXPECT_EQ(r.device.createdTextureCount(), 3);
    EXPECT_EQ(r.device.textures().size(), 1u);
}

TEST(TextureUpload, FailedCreationDrawsNothingAndRetries) {
    RecordingD3D r;
    MemoryImage image(nullptr);
    Fill(image, 300, 200, [](int, int) { return 0xFF000000u; });
    // Fails every createTexture call with out-of-memory. The format stays 0, and once the failure
    // is cleared the same image prepares again.
    r.device.failures["createTexture"] = plat::kGLErrOutOfMemory;
    EXPECT_FALSE(r.d3d.PrepareImage(image));
    EXPECT_EQ(image.mTextureSet->mFormat, 0);
    r.device.failures.clear();
    EXPECT_TRUE(r.d3d.PrepareImage(image));
}

TEST(TextureUpload, RecoverBitsRefusesStaleTextures) {
    RecordingD3D r;
    MemoryImage image(nullptr);
    Fill(image, 70, 5, [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x * 3 + y); });
    ASSERT_TRUE(r.d3d.PrepareImage(image));
    std::vector<uint32_t> back(70 * 5);
    ASSERT_TRUE(image.mTextureSet->RecoverBits(image, back.data()));
    EXPECT_EQ(back, std::vector<uint32_t>(image.GetBits(), image.GetBits() + 70 * 5));
    // After BitsChanged the textures no longer match the pixels, so both read-backs refuse.
    image.BitsChanged();
    EXPECT_FALSE(image.mTextureSet->RecoverBits(image, back.data()));
    EXPECT_FALSE(r.d3d.RecoverBits(image));
}

TEST(TextureUpload, DroppingTheTextureForgetsTheImage) {
    RecordingD3D r;
    {
        MemoryImage image(nullptr);
        Fill(image, 8, 8, [](int, int) { return 0xFF000000u; });
        ASSERT_TRUE(r.d3d.PrepareImage(image));
        // mImageSet holds each prepared image. DropTexture removes the entry and releases its
        // textures, and a later prepare registers the image again.
        EXPECT_EQ(r.d3d.mImageSet.count(&image), 1u);
        image.DropTexture();
        EXPECT_EQ(image.mTextureSet, nullptr);
        EXPECT_EQ(r.d3d.mImageSet.count(&image), 0u);
        EXPECT_TRUE(r.device.textures().empty());
        ASSERT_TRUE(r.d3d.PrepareImage(image));
    }
    // Destroyed with its set: the device's clean-up finds nothing left of it.
    EXPECT_TRUE(r.d3d.mImageSet.empty());
    EXPECT_TRUE(r.device.textures().empty());
}

}  // namespace

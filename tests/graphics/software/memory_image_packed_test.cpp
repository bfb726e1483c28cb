// An image whose premultiplied words keep only its runs that are not clear serves every reader of its pixels as
// the same image holding a word a pixel does: rows read back, the ARGB pixels, a copy of the image, the words
// asked for one a pixel, and the words made again (and packed again) when the display's format changes.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "framework/math/matrix3x3.h"
#include "graphics/imagefiles/image_lib_image.h"
#include "graphics/imagefiles/packed_page.h"
#include "tests/graphics/software/memory_image_test_support.h"
#include "tests/support/run_lengths.h"

namespace {

using imagetest::DisplayApp;
using imagetest::Pixels;
using Plix::MemoryImage;

// Rows of a sprite page from patterns of equal length: '.' clear (some colour with alpha 0, as a decoder may
// leave it), '#' opaque, '%' partly transparent.
std::vector<uint32_t> FromRows(const std::vector<std::string>& rows, std::mt19937& random) {
    std::vector<uint32_t> pixels;
    for (const std::string& row : rows) {
        for (char c : row) {
            const uint32_t rgb = static_cast<uint32_t>(random()) & 0xFFFFFF;
            const uint32_t alpha = c == '.' ? 0 : c == '#' ? 255 : 1 + random() % 254;
            pixels.push_back(alpha << 24 | rgb);
        }
    }
    return pixels;
}

// Clear rows, clear margins, runs at both edges, single pixels between clear runs, frames side by side.
const std::vector<std::string> kPage = {
    "................",
    "..####....%%##..",
    "#..............%",
    ".#.%.#.%.#.%.#.%",
    "%%%%%%%%%%%%%%%%",
    "....##%%##......",
};

size_t NotClear(const std::vector<uint32_t>& pixels) {
    size_t n = 0;
    for (uint32_t p : pixels) n += p >> 24 != 0;
    return n;
}

// The image as a decoded sprite page is held: the premultiplied words alone, with their run table.
// Packed with every clear run left out, or (as a page) only the long ones.
void Hold(MemoryImage& image, const std::vector<uint32_t>& pixels, int w, int h, bool packed, bool asPage = false) {
    image.SetBits(pixels.data(), w, h, true);
    image.ConvertToNativeAlpha();
    image.BuildRLAlpha();
    if (packed) {
        image.PackNativeAlpha(asPage ? MemoryImage::kShortestClearRunLeftOut : 1);
    }
}

// Rows with clear runs as long as a page leaves out, and one shorter inside a figure.
std::vector<std::string> LongPage() {
    const uint32_t kLong = MemoryImage::kShortestClearRunLeftOut;
    const std::string margin(kLong, '.'), shorter(kLong - 1, '.');
    const std::string row0 = margin + "#%" + shorter + "##" + margin + ".";
    return {row0, std::string(row0.size(), '.'), "%" + shorter + "#" + std::string(row0.size() - kLong - 2, '.') + "#"};
}

TEST(MemoryImagePacked, EveryReaderGetsTheWordsOfTheDenseImage) {
    std::mt19937 random(0x9AC4);
    const int w = static_cast<int>(kPage[0].size()), h = static_cast<int>(kPage.size());
    const std::vector<uint32_t> pixels = FromRows(kPage, random);
    for (int format : {32, 16, 15}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        DisplayApp app(format);
        MemoryImage dense(&app), packed(&app);
        Hold(dense, pixels, w, h, false);
        Hold(packed, pixels, w, h, true);
        ASSERT_TRUE(packed.NativeAlphaPacked());
        EXPECT_EQ(packed.NativeAlphaWords(), NotClear(pixels));
        EXPECT_EQ(packed.mBits, nullptr);
        // The runs are the dense image's; the stretches come on top.
        EXPECT_EQ(testing_support::RunLengths(*packed.RLAlpha), testing_support::RunLengths(*dense.RLAlpha));
        EXPECT_TRUE(packed.RLAlpha->HasStretches());

        // Any part of any row.
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                for (int count : {1, 2, w - x}) {
                    if (x + count > w) continue;
                    std::vector<uint32_t> out(static_cast<size_t>(count), 0xDEADBEEFu);
                    packed.ReadNativeAlphaRow(y, x, count, out.data());
                    const uint32_t* want = dense.NativeAlpha + y * w + x;
                    ASSERT_EQ(out, std::vector<uint32_t>(want, want + count)) << y << ", " << x << " + " << count;
                }
            }
        }
        // One word a pixel on demand, counted and not held.
        const uint64_t copies = MemoryImage::DenseCopies();
        const std::unique_ptr<uint32_t[]> all = packed.DenseNativeAlpha();
        EXPECT_EQ(std::vector<uint32_t>(all.get(), all.get() + w * h),
                  std::vector<uint32_t>(dense.NativeAlpha, dense.NativeAlpha + w * h));
        EXPECT_EQ(MemoryImage::DenseCopies(), copies + 1);
        EXPECT_TRUE(packed.NativeAlphaPacked());

        // A copy keeps the packed words; the ARGB pixels read back are the dense image's.
        MemoryImage copy(packed), denseCopy(dense);
        EXPECT_TRUE(copy.NativeAlphaPacked());
        EXPECT_EQ(Pixels(copy), Pixels(denseCopy));
        EXPECT_EQ(Pixels(packed), Pixels(dense));

        // Asked for a word a pixel, the image unpacks them for good.
        MemoryImage unpacked(&app);
        Hold(unpacked, pixels, w, h, true);
        const uint32_t* words = unpacked.BuildNativeAlpha(app.GetDisplay());
        EXPECT_FALSE(unpacked.NativeAlphaPacked());
        EXPECT_EQ(std::vector<uint32_t>(words, words + w * h),
                  std::vector<uint32_t>(dense.NativeAlpha, dense.NativeAlpha + w * h));
    }
}

// Every row of image reads back as the dense image's.
void ExpectRowsOf(const MemoryImage& image, const MemoryImage& dense) {
    std::vector<uint32_t> words(static_cast<size_t>(dense.width));
    for (int y = 0; y < dense.height; ++y) {
        image.ReadNativeAlphaRow(y, 0, dense.width, words.data());
        const uint32_t* want = dense.NativeAlpha + static_cast<size_t>(y) * static_cast<size_t>(dense.width);
        EXPECT_EQ(words, std::vector<uint32_t>(want, want + dense.width)) << "row " << y;
    }
}

// A sprite page leaves out its long clear runs and keeps the short ones, so that a figure's row with a few
// clear pixels inside stays in one piece; made again in another format as the display's changes, its words are
// packed again.
TEST(MemoryImagePacked, APageLeavesOutItsLongClearRunsAndFollowsTheDisplay) {
    std::mt19937 random(0x3307);
    const std::vector<std::string> rows = LongPage();
    const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
    const std::vector<uint32_t> pixels = FromRows(rows, random);
    DisplayApp app(32);
    MemoryImage dense(&app), page(&app);
    Hold(dense, pixels, w, h, false);
    Hold(page, pixels, w, h, true, true);
    ASSERT_TRUE(page.NativeAlphaPacked());
    // Row 0 keeps its figure with the short run inside, row 2 all but its long run, row 1 nothing.
    const size_t shorter = MemoryImage::kShortestClearRunLeftOut - 1;
    EXPECT_EQ(page.NativeAlphaWords(), (2 + shorter + 2) + (1 + shorter + 1 + 1));
    ExpectRowsOf(page, dense);

    for (MemoryImage* image : {&dense, &page}) {
        image->DropNativeAlpha();
    }
    app.GetDisplay()->SetPixelFormat(16, 0xF800, 0x7E0, 0x1F);
    for (MemoryImage* image : {&dense, &page}) {
        image->Reinitialize();
    }
    EXPECT_EQ(page.mBits, nullptr);
    EXPECT_TRUE(page.NativeAlphaPacked());
    ExpectRowsOf(page, dense);
}

// Nothing is left out of an image with no clear pixel, nor of one whose clear pixels carry a colour in their
// words (they would read back as 0).
TEST(MemoryImagePacked, AnImageWithNothingToLeaveOutKeepsEveryWord) {
    DisplayApp app(32);
    MemoryImage opaque(&app);
    const std::vector<uint32_t> solid(12, 0xFF336699u);
    Hold(opaque, solid, 4, 3, true);
    EXPECT_FALSE(opaque.NativeAlphaPacked());
    EXPECT_EQ(opaque.NativeAlphaWords(), 12u);

    MemoryImage coloured(&app);
    coloured.SetBits(solid.data(), 4, 3, true);
    coloured.ConvertToNativeAlpha();
    coloured.NativeAlpha[5] = 0x00000001u;  // not a premultiplied word: alpha 0, some colour
    coloured.BuildRLAlpha();
    coloured.PackNativeAlpha(1);
    EXPECT_FALSE(coloured.NativeAlphaPacked());
    EXPECT_EQ(coloured.NativeAlpha[5], 0x00000001u);
}

// Rows of random runs of clear, opaque and partly transparent pixels, as a page of figures side by side.
std::vector<std::string> RandomPage(std::mt19937& random, int w, int h) {
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string row;
        while (static_cast<int>(row.size()) < w) {
            const char kind = ".#%"[random() % 3];
            row.append(std::min<size_t>(1 + random() % 20, static_cast<size_t>(w) - row.size()), kind);
        }
        rows.push_back(row);
    }
    return rows;
}

// Of each row, the stretches of stored columns a blit of the whole row walks: (column, word, count) each.
std::vector<std::vector<uint32_t>> StretchesOf(const Plix::RunTable& table) {
    std::vector<std::vector<uint32_t>> all;
    for (int y = 0; y < table.Height(); ++y) {
        uint32_t hint = Plix::RunTable::kNoHint;
        std::vector<uint32_t> row;
        table.Stretches(y, 0, static_cast<uint32_t>(table.Width()), hint,
                        [&](uint32_t at, uint32_t word, uint32_t count, Plix::RunCursor) {
                            row.insert(row.end(), {at, word, count});
                        });
        all.push_back(row);
    }
    return all;
}

// A sprite page the content build wrote in the packed form is held as the display's own packing holds the page
// decoded whole: the same words in the same places, the same runs and stretches, the same pixels read back, in
// each format the display may have; a page with nothing to leave out keeps a word a pixel.
TEST(MemoryImagePacked, APageReadInThePackedFormIsHeldAsTheDisplayPacksIt) {
    std::mt19937 random(0x2C51);
    const std::vector<std::vector<std::string>> pages = {kPage, LongPage(), RandomPage(random, 300, 40),
                                                         {"####", "#%%#", "####"}};
    for (const std::vector<std::string>& rows : pages) {
        const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
        const std::vector<uint32_t> pixels = FromRows(rows, random);
        ImageLib::Image argb;
        ASSERT_TRUE(argb.Allocate(w, h));
        std::copy(pixels.begin(), pixels.end(), argb.GetBits());
        const std::string file = ImageLib::EncodePackedPage(*ImageLib::PackPage(argb));
        for (int format : {32, 16, 15}) {
            SCOPED_TRACE(testing::Message() << w << " x " << h << ", format " << format);
            DisplayApp app(format);
            MemoryImage packed(&app), read(&app);
            Hold(packed, pixels, w, h, true, true);
            std::unique_ptr<ImageLib::PackedPage> page =
                ImageLib::DecodePackedPage(reinterpret_cast<const uint8_t*>(file.data()), file.size());
            ASSERT_NE(page, nullptr);
            read.AdoptPackedPage(std::move(*page));
            EXPECT_EQ(read.mBits, nullptr);
            EXPECT_EQ(read.NativeAlphaPacked(), packed.NativeAlphaPacked());
            ASSERT_EQ(read.NativeAlphaWords(), packed.NativeAlphaWords());
            EXPECT_EQ(std::vector<uint32_t>(read.NativeAlpha, read.NativeAlpha + read.NativeAlphaWords()),
                      std::vector<uint32_t>(packed.NativeAlpha, packed.NativeAlpha + packed.NativeAlphaWords()));
            EXPECT_EQ(testing_support::RunLengths(*read.RLAlpha), testing_support::RunLengths(*packed.RLAlpha));
            if (packed.NativeAlphaPacked()) {
                EXPECT_EQ(StretchesOf(*read.RLAlpha), StretchesOf(*packed.RLAlpha));
            }
            EXPECT_EQ(read.HasTrans, packed.HasTrans);
            EXPECT_EQ(read.HasAlpha, packed.HasAlpha);
            EXPECT_EQ(Pixels(read), Pixels(packed));
        }
    }
}

// A page drawn through a matrix (turned, scaled) is read by the rasteriser as its ARGB pixels, never as its packed
// words taken for a word a pixel.
TEST(MemoryImagePacked, APageDrawnThroughAMatrixDrawsItsPixels) {
    std::mt19937 random(0x51A7);
    const int w = static_cast<int>(kPage[0].size()), h = static_cast<int>(kPage.size());
    const std::vector<uint32_t> pixels = FromRows(kPage, random);
    DisplayApp app(32);
    MemoryImage packed(&app), reference(&app);
    Hold(reference, pixels, w, h, true);
    MemoryImage argb(&app);
    argb.SetBits(Pixels(reference).data(), w, h, true);  // the page's pixels, held as ARGB only
    Plix::Matrix3x3 turned;
    turned.RotateDegrees(15.0f);
    turned.Scale(1.5f, 1.5f);
    for (const Plix::Matrix3x3& matrix : {Plix::Matrix3x3(), turned}) {
        Hold(packed, pixels, w, h, true);
        ASSERT_TRUE(packed.NativeAlphaPacked());
        const auto draw = [&](MemoryImage& source) {
            MemoryImage dest(&app);
            const std::vector<uint32_t> ground(40 * 30, 0xFF204080u);
            dest.SetBits(ground.data(), 40, 30, true);
            dest.DrawImageMatrix(source, 12, 8, matrix, Rect(0, 0, 40, 30), Color::White,
                                 DrawModeNormal, Rect(0, 0, w, h), false, nullptr, Rect(),
                                 Rect(), matrix);
            return Pixels(dest);
        };
        EXPECT_EQ(draw(packed), draw(argb));
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "tests/graphics/software/memory_image_test_support.h"
#include "tests/support/run_lengths.h"

namespace memory_image_storage_test {

namespace {

using imagetest::DisplayApp;
using imagetest::FakeTextureSet;
using imagetest::Pixels;
using Plix::MemoryImage;

void Fill(MemoryImage& image, int width, int height, std::vector<uint32_t> pixels) {
    image.SetBits(pixels.data(), width, height, true);
}

TEST(MemoryImageStorage, NewImageReadsAsZeroesFollowedByTheGuardWord) {
    MemoryImage image(nullptr);
    image.Create(100, 50);
    EXPECT_TRUE(image.HasTrans);
    EXPECT_TRUE(image.HasAlpha);
    const uint32_t* bits = image.GetBits();
    EXPECT_EQ(std::vector<uint32_t>(bits, bits + 5000), std::vector<uint32_t>(5000, 0u));
    EXPECT_EQ(bits[5000], MemoryImage::kGuardWord);
}

TEST(MemoryImageStorage, ImagesRegisterWithTheirApplicationForTheirLifetime) {
    DisplayApp app;
    auto image = std::make_unique<MemoryImage>();  // the process-wide application
    EXPECT_EQ(image->mApp, &app);
    EXPECT_EQ(app.MemoryImages().count(image.get()), 1u);
    {
        MemoryImage copy(*image);
        EXPECT_EQ(app.MemoryImages().count(&copy), 1u);
    }
    EXPECT_EQ(app.MemoryImages().size(), 1u);
    image.reset();
    EXPECT_TRUE(app.MemoryImages().empty());
}

TEST(MemoryImageStorage, SetBitsCopiesReusesOrReallocatesAndDropsThePalette) {
    MemoryImage image(nullptr);
    Fill(image, 2, 2, {1, 2, 3, 4});
    uint32_t* const first = image.mBits;
    EXPECT_EQ(first[4], MemoryImage::kGuardWord);

    // Its own pixels: nothing happens, not even BitsChanged.
    image.BuildRLAlpha();
    const int changes = image.mBitsChangedCount;
    image.SetBits(image.mBits, 2, 2, true);
    EXPECT_EQ(image.mBitsChangedCount, changes);
    EXPECT_NE(image.RLAlpha, nullptr);

    // The same size reuses the buffer.
    Fill(image, 2, 2, {5, 6, 7, 8});
    EXPECT_EQ(image.mBits, first);
    EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{5, 6, 7, 8}));
    EXPECT_EQ(image.mBitsChangedCount, changes + 1);
    EXPECT_EQ(image.RLAlpha, nullptr);

    // A palettized image gets its pixels back in a new buffer of the new size, the palette gone.
    ASSERT_TRUE(image.Palletize());
    Fill(image, 3, 1, {9, 9, 10});
    EXPECT_EQ(image.mPalette, nullptr);
    EXPECT_EQ(image.mColorIndices, nullptr);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{9, 9, 10}));
    EXPECT_EQ(image.mBits[3], MemoryImage::kGuardWord);
}

struct AlphaCase {
    std::vector<uint32_t> pixels;
    bool hasTrans;
    bool hasAlpha;
};

TEST(MemoryImageStorage, CommitBitsFindsTransparentAndTranslucentPixels) {
    const AlphaCase cases[] = {
        {{0xFF000000, 0xFFFFFFFF}, false, false},
        {{0xFF000000, 0x00FFFFFF}, true, false},
        {{0xFF000000, 0x01FFFFFF}, false, true},
        {{0xFE000000, 0x00000000}, true, true},
    };
    for (const AlphaCase& c : cases) {
        MemoryImage image(nullptr);
        Fill(image, 2, 1, c.pixels);
        EXPECT_EQ(image.HasTrans, c.hasTrans) << std::hex << c.pixels[1];
        EXPECT_EQ(image.HasAlpha, c.hasAlpha) << std::hex << c.pixels[1];
        EXPECT_FALSE(image.mAlphaScanPending);
    }
}

TEST(MemoryImageStorage, CommitBitsScansOnlyAfterAChangeAndNeverWhenForced) {
    MemoryImage image(nullptr);
    Fill(image, 2, 1, {0xFF000000, 0xFF000000});
    image.mBits[0] = 0;  // changed behind the image's back: no rescan
    image.CommitBits();
    EXPECT_FALSE(image.HasTrans);
    image.BitsChanged();
    image.CommitBits();
    EXPECT_TRUE(image.HasTrans);

    image.SetImageMode(false, true);
    image.BitsChanged();
    image.CommitBits();
    EXPECT_FALSE(image.HasTrans);
    EXPECT_TRUE(image.HasAlpha);

    // No pixel store at all.
    MemoryImage empty(nullptr);
    empty.Create(4, 4);
    empty.CommitBits();
    EXPECT_TRUE(empty.HasTrans);
    EXPECT_FALSE(empty.HasAlpha);
}

TEST(MemoryImageStorage, SizesBeyondThirtyTwoBitCountsThrowAndLeaveTheImageAsItWas) {
    MemoryImage image(nullptr);
    Fill(image, 2, 1, {1, 2});
    uint32_t* const bits = image.mBits;
    EXPECT_THROW(image.Create(70000, 70000), std::bad_alloc);
    EXPECT_THROW(image.SetBits(bits + 1, 70000, 70000, true), std::bad_alloc);
    EXPECT_EQ(image.mBits, bits);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{1, 2}));

    MemoryImage store(nullptr);
    store.width = 70000;
    store.height = 70000;
    EXPECT_THROW(store.GetBits(), std::bad_alloc);
    EXPECT_EQ(store.mBits, nullptr);
}

TEST(MemoryImageStorage, ClearZeroesThePixelsAsAChange) {
    MemoryImage image(nullptr);
    Fill(image, 2, 1, {0xFF123456, 0x80FFFFFF});
    const int changes = image.mBitsChangedCount;
    image.Clear();
    EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(image.mBitsChangedCount, changes + 1);

    // A new image without pixels yet (a text's), and one held as a palette: cleared whole, the guard in place.
    MemoryImage fresh(nullptr);
    fresh.Create(3, 2);
    MemoryImage indexed(nullptr);
    Fill(indexed, 3, 2, {7, 8, 7, 8, 7, 8});
    ASSERT_TRUE(indexed.Palletize());
    for (MemoryImage* cleared : {&fresh, &indexed}) {
        const int before = cleared->mBitsChangedCount;
        cleared->Clear();
        EXPECT_EQ(Pixels(*cleared), std::vector<uint32_t>(6, 0u));
        EXPECT_EQ(cleared->mBits[6], MemoryImage::kGuardWord);
        EXPECT_EQ(cleared->mBitsChangedCount, before + 1);
    }
    EXPECT_EQ(indexed.mPalette, nullptr);
}

TEST(MemoryImageStorage, CreateDropsAPaletteOfTheOldSize) {
    MemoryImage image(nullptr);
    Fill(image, 2, 1, {7, 8});
    ASSERT_TRUE(image.Palletize());
    image.Create(40, 40);
    EXPECT_EQ(image.mPalette, nullptr);
    EXPECT_EQ(Pixels(image), std::vector<uint32_t>(1600, 0u));
}

struct PurgeCase {
    int format;
    uint32_t pixel;
    uint32_t readBack;
};

// On a 2-D display the pixels survive premultiplied in the display's format: opaque pixels on a 32-bit
// display exactly, translucent ones with the rounding of the premultiplication, and 16-bit channels with their
// top 5 or 6 bits only.
TEST(MemoryImageStorage, PurgeOnA2dDisplayKeepsThePixelsInTheDisplayFormat) {
    const PurgeCase cases[] = {
        {32, 0xFF123456, 0xFF123456},
        {32, 0x80FF0000, 0x80FE0000},
        {32, 0x00FFFFFF, 0x00000000},
        {16, 0x80FFFFFF, 0x80F8FCF8},
        {16, 0xFF123456, 0xFF103450},
        {15, 0xFFFFFFFF, 0xFFF8F8F8},
    };
    for (const PurgeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << std::hex << c.pixel);
        DisplayApp app(c.format);
        MemoryImage image(&app);
        Fill(image, 3, 2, std::vector<uint32_t>(6, c.pixel));
        image.PurgeBits();
        EXPECT_TRUE(image.mPurgeBits);
        EXPECT_EQ(image.mBits, nullptr);
        ASSERT_NE(image.NativeAlpha, nullptr);
        EXPECT_EQ(Pixels(image), std::vector<uint32_t>(6, c.readBack));
        EXPECT_NE(image.NativeAlpha, nullptr);
    }
}

TEST(MemoryImageStorage, PurgeOnA3dDisplayWithoutTexturesKeepsTheOnlyCopy) {
    DisplayApp app(32, true);
    MemoryImage image(&app);
    Fill(image, 2, 1, {0xFF123456, 0x80FFFFFF});
    uint32_t* const bits = image.mBits;
    image.PurgeBits();
    EXPECT_TRUE(image.mPurgeBits);
    EXPECT_EQ(image.mBits, bits);
    EXPECT_EQ(image.NativeAlpha, nullptr);
}

// With textures holding the pixels the palette goes; a premultiplied cache built from the palette must not be
// read as if it had one entry per pixel.
TEST(MemoryImageStorage, PurgeToTexturesKeepsAPalettizedCacheReadablePerPixel) {
    DisplayApp app(32, true);
    MemoryImage image(&app);
    std::vector<uint32_t> pixels(20 * 20, 0xFF0000FF);
    pixels[7] = 0xFF00FF00;
    Fill(image, 20, 20, pixels);
    ASSERT_TRUE(image.Palletize());
    image.BuildNativeAlpha(app.GetDisplay());
    image.mTextureSet = FakeTextureSet();
    image.PurgeBits();
    EXPECT_EQ(image.mPalette, nullptr);
    EXPECT_EQ(image.mColorIndices, nullptr);
    image.mTextureSet = nullptr;  // the textures went with the 3-D display
    EXPECT_EQ(Pixels(image), pixels);
}

TEST(MemoryImageStorage, ReinitializeRestoresTheCompactForms) {
    DisplayApp app(16);
    MemoryImage image(&app);
    // Colours a 565 display holds exactly.
    const std::vector<uint32_t> pixels = {0xFFF8FCF8, 0xFF000000, 0xFFF8FCF8, 0x00000000};
    Fill(image, 2, 2, pixels);
    ASSERT_TRUE(image.Palletize());
    image.PurgeBits();
    // On a 2-D display a palettized image keeps its palette and indices.
    EXPECT_NE(image.mPalette, nullptr);
    EXPECT_EQ(image.mBits, nullptr);
    EXPECT_NE(image.NativeAlpha, nullptr);

    // A draw brings the pixels back...
    image.GetBits()[3] = 0xFF000000;
    image.BitsChanged();
    EXPECT_EQ(image.mPalette, nullptr);
    // ...and the display's rebuild makes the image compact again.
    image.Reinitialize();
    EXPECT_NE(image.mPalette, nullptr);
    EXPECT_EQ(image.mBits, nullptr);
    EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{0xFFF8FCF8, 0xFF000000, 0xFFF8FCF8, 0xFF000000}));

    // An image that is only purged is purged again.
    MemoryImage plain(&app);
    Fill(plain, 2, 2, pixels);
    plain.PurgeBits();
    plain.GetBits();
    plain.Reinitialize();
    EXPECT_EQ(plain.mBits, nullptr);
    EXPECT_EQ(plain.mPalette, nullptr);
    EXPECT_EQ(Pixels(plain), pixels);
}

TEST(MemoryImageStorage, DroppingCachesKeepsThePixelsOfAPurgedImage) {
    DisplayApp app;
    MemoryImage image(&app);
    const std::vector<uint32_t> pixels = {0xFF123456, 0x00000000, 0xFFABCDEF};
    Fill(image, 3, 1, pixels);
    image.BuildRLAlpha();
    image.BuildRLAdditive(app.GetDisplay());
    image.PurgeBits();

    // The premultiplied words are the picture now: they stay, the additive runs made from them go.
    image.DropNativeAlpha();
    EXPECT_NE(image.NativeAlpha, nullptr);
    EXPECT_EQ(image.RLAdditive, nullptr);
    EXPECT_NE(image.RLAlpha, nullptr);
    EXPECT_EQ(image.mBits, nullptr);
    EXPECT_EQ(Pixels(image), pixels);

    image.BuildRLAdditive(app.GetDisplay());
    image.DropExtraBuffers();
    EXPECT_EQ(image.NativeAlpha, nullptr);
    EXPECT_EQ(image.RLAdditive, nullptr);
    EXPECT_EQ(image.RLAlpha, nullptr);
    EXPECT_EQ(Pixels(image), pixels);
}

// Opaque, clear, translucent (with a colour the premultiplication rounds) and nearly clear pixels.
const std::vector<uint32_t> kMixedPixels = {0xFF123456, 0x00ABCDEF, 0x80FF8040, 0x64283C50, 0x01FFFFFF, 0xFFFFFFFF};

std::unique_ptr<uint32_t[]> Adoptable(const std::vector<uint32_t>& pixels) {
    std::unique_ptr<uint32_t[]> words(new uint32_t[pixels.size() + 1]);
    std::copy(pixels.begin(), pixels.end(), words.get());
    return words;
}

TEST(MemoryImageStorage, ConvertedAtDecodeTheImageHoldsOnlyTheWordsItIsDrawnFrom) {
    for (int format : {32, 16, 15}) {
        SCOPED_TRACE(format);
        DisplayApp app(format);
        // The premultiplied words as the draws have always made them, beside the ARGB pixels.
        MemoryImage reference(&app);
        Fill(reference, 3, 2, kMixedPixels);
        const uint32_t* expected = reference.BuildNativeAlpha(app.GetDisplay());

        MemoryImage image(&app);
        std::unique_ptr<uint32_t[]> decoded = Adoptable(kMixedPixels);
        const uint32_t* const buffer = decoded.get();
        image.AdoptBits(std::move(decoded), 3, 2, false);
        EXPECT_EQ(image.mBits, buffer);
        image.ConvertToNativeAlpha();

        // One array: the decoded one, turned into the premultiplied words in place.
        EXPECT_EQ(image.mBits, nullptr);
        EXPECT_EQ(image.NativeAlpha, buffer);
        EXPECT_EQ(std::vector<uint32_t>(buffer, buffer + 6), std::vector<uint32_t>(expected, expected + 6));
        EXPECT_EQ(image.BuildNativeAlpha(app.GetDisplay()), buffer);
        EXPECT_EQ(image.RLAlpha, nullptr);
        EXPECT_TRUE(image.HasTrans);
        EXPECT_TRUE(image.HasAlpha);
        EXPECT_TRUE(image.mPurgeBits);
    }
}

TEST(MemoryImageStorage, ConvertedWordsFollowTheDisplayIntoAnotherFormat) {
    DisplayApp app(32);
    MemoryImage image(&app);
    Fill(image, 3, 2, kMixedPixels);
    image.ConvertToNativeAlpha();

    // The display's format changes as a re-initialised display changes it: the words made in 32 bits are
    // read back as such and made again in 565, and the image still holds them alone.
    image.DropNativeAlpha();
    app.GetDisplay()->SetPixelFormat(16, 0xF800, 0x7E0, 0x1F);
    image.Reinitialize();

    DisplayApp app16(16);
    MemoryImage reference(&app16);
    Fill(reference, 3, 2, kMixedPixels);
    const uint32_t* expected = reference.BuildNativeAlpha(app16.GetDisplay());
    ASSERT_NE(image.NativeAlpha, nullptr);
    EXPECT_EQ(image.mBits, nullptr);
    // Opaque and clear pixels come through exactly; a translucent one's colour went through its straight form
    // (with the rounding that has), its alpha exactly.
    for (size_t i = 0; i < kMixedPixels.size(); ++i) {
        const uint32_t alpha = kMixedPixels[i] >> 24;
        if (alpha == 0 || alpha == 255) {
            EXPECT_EQ(image.NativeAlpha[i], expected[i]) << i;
        } else {
            EXPECT_EQ(image.NativeAlpha[i] >> 24, alpha) << i;
        }
    }
    const std::vector<uint32_t> back = Pixels(image);
    EXPECT_EQ(back[0], 0xFF103450u);
    EXPECT_EQ(back[1], 0u);
    EXPECT_EQ(back[5], 0xFFF8FCF8u);
}

TEST(MemoryImageStorage, CopyOfAnImageWithoutStoreLeavesTheSourceWithoutOne) {
    MemoryImage source(nullptr);
    source.Create(3, 2);
    MemoryImage copy(source);
    EXPECT_EQ(source.mBits, nullptr);
    ASSERT_NE(copy.mBits, nullptr);
    EXPECT_EQ(Pixels(copy), std::vector<uint32_t>(6, 0u));
    EXPECT_EQ(copy.mBits[6], MemoryImage::kGuardWord);
    EXPECT_TRUE(copy.HasTrans);
    EXPECT_TRUE(copy.mAlphaScanPending);

    // A purged source: the copy reads the pixels back, the source stays purged.
    DisplayApp app;
    MemoryImage purged(&app);
    Fill(purged, 2, 1, {0xFF102030, 0xFF405060});
    purged.PurgeBits();
    MemoryImage fromPurged(purged);
    EXPECT_EQ(purged.mBits, nullptr);
    EXPECT_EQ(Pixels(fromPurged), (std::vector<uint32_t>{0xFF102030, 0xFF405060}));
}

TEST(MemoryImageStorage, CopyIsDeep) {
    DisplayApp app(16);
    MemoryImage bits(&app);
    Fill(bits, 3, 1, {0xFF0000FF, 0x80FFFFFF, 0x00000000});
    bits.SetVolatile(true);
    bits.mImageFlags = 2;
    bits.BuildRLAdditive(app.GetDisplay());
    bits.BuildRLAlpha();

    MemoryImage palettized(&app);
    Fill(palettized, 3, 1, {0xFF0000FF, 0x80FFFFFF, 0xFF0000FF});
    ASSERT_TRUE(palettized.Palletize());
    palettized.BuildRLAdditive(app.GetDisplay());
    palettized.BuildRLAlpha();

    for (MemoryImage* source : {&bits, &palettized}) {
        MemoryImage copy(*source);
        EXPECT_EQ(copy.width, 3);
        EXPECT_EQ(copy.mImageFlags, source->mImageFlags);
        EXPECT_EQ(copy.Volatile, source->Volatile);
        EXPECT_EQ(copy.mWantPalletize, source->mWantPalletize);
        EXPECT_EQ(copy.mBitsChangedCount, source->mBitsChangedCount);
        const auto same = [](const auto* a, const auto* b, size_t n) {
            if (a == nullptr || b == nullptr) return a == b;
            return a != b && std::equal(a, a + n, b);
        };
        EXPECT_TRUE(same(copy.mBits, source->mBits, 4));
        EXPECT_TRUE(same(copy.mPalette, source->mPalette, 256));
        EXPECT_TRUE(same(copy.mColorIndices, source->mColorIndices, 3));
        EXPECT_TRUE(same(copy.NativeAlpha, source->NativeAlpha, source->mPalette ? 256 : 3));
        for (const auto& [mine, theirs] : {std::pair(copy.RLAlpha, source->RLAlpha),
                                           std::pair(copy.RLAdditive, source->RLAdditive)}) {
            ASSERT_NE(mine, nullptr);
            EXPECT_NE(mine, theirs);
            EXPECT_EQ(testing_support::RunLengths(*mine), testing_support::RunLengths(*theirs));
        }
        EXPECT_EQ(copy.mTextureSet, nullptr);
        EXPECT_EQ(Pixels(copy), Pixels(*source));
    }
}

}  // namespace

}  // namespace memory_image_storage_test

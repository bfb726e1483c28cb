// The packed form of a sprite page: what the content build writes comes back as it was packed, its ARGB pixels
// come back for the readers of pictures, and a damaged file is refused before anything is read past its counts.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/imagefiles/image_readers.h"
#include "graphics/imagefiles/packed_page.h"
#include "tests/graphics/imagefiles/image_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace image_test;
using ImageLib::PackedPage;

std::string Le16s(std::initializer_list<uint32_t> values) {
    std::string out;
    for (uint32_t v : values) out += {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
    return out;
}

std::string File(uint32_t width, uint32_t height, uint32_t runs, uint32_t words, const std::string& runBlock,
                 const std::string& wordBlock) {
    return "LZP2" + Le32Bytes(width) + Le32Bytes(height) + Le32Bytes(runs) + Le32Bytes(words) + Le32Bytes(uint32_t(runBlock.size())) +
           Le32Bytes(uint32_t(wordBlock.size())) + runBlock + wordBlock;
}

std::unique_ptr<PackedPage> Decode(const std::string& bytes, bool* otherForm = nullptr) {
    return ImageLib::DecodePackedPage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), otherForm);
}

std::unique_ptr<ImageLib::Image> ImageOf(int w, int h, const std::vector<uint32_t>& argb) {
    auto image = std::make_unique<ImageLib::Image>();
    EXPECT_TRUE(image->Allocate(w, h));
    std::copy(argb.begin(), argb.end(), image->GetBits());
    return image;
}

// A 12 x 2 page built by hand as the format gives it: row 0 an opaque pixel, a clear run of 2 (kept: short), a
// pixel in between, then a clear run of 8 (left out); row 1 a clear run of 12 (left out).
TEST(PackedPage, ReadsTheFormatAndPacksAsItSays) {
    const std::string runs = Le16s({4, 1, 0 | 0x8000, 2 | 0x8000, 3 | 0x8000, 11, 11});
    const std::string words = Le32Bytes(0xFF102030) + Le32Bytes(0) + Le32Bytes(0) + Le32Bytes(0x80402010);
    const std::string file = File(12, 2, 5, 4, Lz4Literals(runs), Lz4Literals(words));
    const std::unique_ptr<PackedPage> page = Decode(file);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->rows, (std::vector<uint32_t>{0, 4, 5}));
    EXPECT_EQ(page->ends, (std::vector<uint32_t>{1, 3, 4, 12, 12}));
    EXPECT_EQ(page->kept, (std::vector<uint8_t>{1, 1, 1, 0, 0}));
    ASSERT_EQ(page->wordCount, 4u);
    EXPECT_EQ(std::vector<uint32_t>(page->words.get(), page->words.get() + 4),
              (std::vector<uint32_t>{0xFF102030, 0, 0, 0x80402010}));
    EXPECT_TRUE(page->hasAlpha);
    EXPECT_TRUE(page->hasTransparency);

    // The same pixels packed by the writer's rule give the same page: premultiplied, the long clear runs out.
    std::vector<uint32_t> argb(24, 0x00ABCDEF);
    argb[0] = 0xFF102030;
    argb[3] = 0x80804020;  // 0x80 * 129 >> 8 = 0x40, and so on
    const std::unique_ptr<PackedPage> packed = ImageLib::PackPage(*ImageOf(12, 2, argb));
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->rows, page->rows);
    EXPECT_EQ(packed->ends, page->ends);
    EXPECT_EQ(packed->kept, page->kept);
    EXPECT_EQ(std::vector<uint32_t>(packed->words.get(), packed->words.get() + 4),
              std::vector<uint32_t>(page->words.get(), page->words.get() + 4));
}

// Written, read and unpacked: clear and opaque pixels come back exactly, one in between as a colour that packs to
// the same word, so that the page packed again is the same file. The readers of pictures take the packed form
// through ReadLzpImage; a page asked for in the packed form that is in the dense one is told apart.
TEST(PackedPage, RoundTripsThroughTheFileAndThePictureReaders) {
    testing_support::TempDir dir;
    auto source = MakePattern(300, 40, true);
    uint32_t* bits = source->GetBits();
    for (int i = 0; i < 300 * 40; ++i)
        if (i % 300 < 120 || i % 7 == 0) bits[i] &= 0x00FFFFFF;  // clear margins and pixels
    const std::string path = dir.file("page.lzp");
    ASSERT_TRUE(ImageLib::WritePackedPage(path, *source));

    const std::unique_ptr<PackedPage> page = ImageLib::ReadPackedPage(path);
    ASSERT_NE(page, nullptr);
    const std::string encoded = ImageLib::EncodePackedPage(*page);
    EXPECT_EQ(encoded, ImageLib::EncodePackedPage(*ImageLib::PackPage(*source)));

    const std::unique_ptr<ImageLib::Image> back = ReadLzpImage(path);
    ASSERT_NE(back, nullptr);
    const Pixels want = FromImage(*source), got = FromImage(*back);
    for (size_t i = 0; i < want.argb.size(); ++i) {
        const uint32_t a = want.argb[i] >> 24;
        if (a == 0)
            ASSERT_EQ(got.argb[i], 0u) << i;
        else if (a == 255)
            ASSERT_EQ(got.argb[i], want.argb[i]) << i;
        else
            ASSERT_EQ(got.argb[i] >> 24, a) << i;
    }
    EXPECT_EQ(ImageLib::EncodePackedPage(*ImageLib::PackPage(*back)), encoded);
    EXPECT_EQ(FromImage(*LoadImageFile(path, false)).argb, got.argb);

    ASSERT_TRUE(WriteLzpImage(dir.file("dense.lzp"), *source));
    bool otherForm = false;
    EXPECT_EQ(ImageLib::ReadPackedPage(dir.file("dense.lzp"), &otherForm), nullptr);
    EXPECT_TRUE(otherForm);
    EXPECT_EQ(ImageLib::ReadPackedPage(dir.file("missing.lzp"), &otherForm), nullptr);
    EXPECT_FALSE(otherForm);
}

// Every count, run and length is checked before it is used: a damaged page is refused whole.
TEST(PackedPage, DamagedFilesAreRefused) {
    const std::string runs = Lz4Literals(Le16s({1, 2, 1 | 0x8000, 0 | 0x8000, 1}));
    const std::string words = Lz4Literals(Le32Bytes(0xFF000001) + Le32Bytes(0xFF000002) + Le32Bytes(0xFF000003));
    const std::string good = File(2, 2, 3, 3, runs, words);
    ASSERT_NE(Decode(good), nullptr);
    const std::string noWords = File(2, 2, 3, 0, Lz4Literals(Le16s({1, 2, 1, 0, 1})), "");
    ASSERT_NE(Decode(noWords), nullptr) << "a page whose runs are all left out";

    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"header cut short", good.substr(0, 27)},
        {"bytes after the blocks", good + "x"},
        {"blocks cut short", good.substr(0, good.size() - 1)},
        {"zero width", File(0, 2, 3, 3, runs, words)},
        {"wider than any picture", File(20000, 1, 3, 3, runs, words)},
        {"fewer runs than rows", File(2, 2, 1, 3, runs, words)},
        {"more runs than pixels", File(2, 2, 5, 3, runs, words)},
        {"more words than pixels", File(2, 2, 3, 5, runs, words)},
        {"no runs' block", File(2, 2, 3, 3, "", words)},
        {"a words' block without words", File(2, 2, 3, 0, Lz4Literals(Le16s({1, 2, 1, 0, 1})), words)},
        {"runs' block short of its fields", File(2, 2, 3, 3, Lz4Literals(Le16s({1, 2, 1 | 0x8000, 0 | 0x8000})), words)},
        {"runs' block past its fields", File(2, 2, 3, 3, Lz4Literals(Le16s({1, 2, 1 | 0x8000, 0 | 0x8000, 1, 1})), words)},
        {"a row without runs", File(2, 2, 3, 3, Lz4Literals(Le16s({0, 3, 1 | 0x8000, 0 | 0x8000, 1})), words)},
        {"rows holding more runs than there are", File(2, 2, 3, 3, Lz4Literals(Le16s({2, 2, 0, 1, 1})), words)},
        {"runs that do not rise", File(2, 2, 3, 3, Lz4Literals(Le16s({1, 2, 1 | 0x8000, 1 | 0x8000, 1})), words)},
        {"a row short of its width", File(2, 2, 3, 3, Lz4Literals(Le16s({1, 2, 0 | 0x8000, 0 | 0x8000, 1})), words)},
        {"a run past the width", File(2, 2, 3, 3, Lz4Literals(Le16s({1, 2, 2 | 0x8000, 0 | 0x8000, 1})), words)},
        {"kept runs holding other than the words", File(2, 2, 3, 3, Lz4Literals(Le16s({1, 2, 1 | 0x8000, 0, 1})), words)},
        {"words' block short of the words", File(2, 2, 3, 3, runs, Lz4Literals(Le32Bytes(1) + Le32Bytes(2)))},
        {"words' block past the words", File(2, 2, 3, 2, Lz4Literals(Le16s({1, 2, 1, 0 | 0x8000, 1 | 0x8000})), words)},
        {"a match before the start", File(2, 2, 3, 3, runs, std::string("\x44" "abcd" "\x28\x00", 7) + Lz4Literals("xxxxxxxx"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool otherForm = true;
        EXPECT_EQ(Decode(c.bytes, &otherForm), nullptr);
        EXPECT_FALSE(otherForm);
    }
    bool otherForm = false;
    EXPECT_EQ(Decode("LZP1" + good.substr(4), &otherForm), nullptr);
    EXPECT_TRUE(otherForm);
}

}  // namespace

#include <string>

#include <gtest/gtest.h>

#include "graphics/imagefiles/image_readers.h"
#include "tests/graphics/imagefiles/image_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace image_test;

std::string LzpHeader(uint32_t width, uint32_t height, uint32_t blockSize) {
    return std::string("LZP1") + Le32Bytes(width) + Le32Bytes(height) + Le32Bytes(blockSize);
}

// The file as the format gives it, built by hand: the pixels are the bytes B, G, R, A of each word, rows from
// the top, whatever our writer does.
TEST(LzpReader, ReadsTheFormatAndWhatTheWriterWrites) {
    testing_support::TempDir dir;
    const std::string pixels = "\x01\x02\x03\x04" "\x11\x12\x13\x14" "\x21\x22\x23\x24" "\x31\x32\x33\x34";
    const std::string block = Lz4Literals(pixels);
    auto image = ReadLzpImage(dir.write("hand.lzp", LzpHeader(2, 2, uint32_t(block.size())) + block));
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetWidth(), 2);
    ASSERT_EQ(image->GetHeight(), 2);
    EXPECT_EQ(FromImage(*image).argb, (std::vector<uint32_t>{0x04030201, 0x14131211, 0x24232221, 0x34333231}));

    // A sprite page's look: clear runs around varied pixels, and a large flat picture, both back exactly.
    for (const auto& [width, height] : {std::pair{37, 23}, std::pair{1024, 600}}) {
        auto source = MakePattern(width, height, true);
        uint32_t* bits = source->GetBits();
        for (int i = 0; i < width * height; i += 3) bits[i] = 0;
        const std::string path = dir.file("page.lzp");
        ASSERT_TRUE(WriteLzpImage(path, *source));
        auto back = LoadImageFile(path, false);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(FromImage(*back).argb, FromImage(*source).argb);
    }
}

// Short, oversized, padded and malformed files are refused rather than returned with unset pixels.
TEST(LzpReader, DamagedFilesGiveNull) {
    testing_support::TempDir dir;
    const std::string pixels(16, '\x7f');
    const std::string block = Lz4Literals(pixels);
    const uint32_t size = uint32_t(block.size());
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"header cut short", LzpHeader(2, 2, size).substr(0, 15)},
        {"another magic", "LZP3" + LzpHeader(2, 2, size).substr(4) + block},
        {"zero width", LzpHeader(0, 2, size) + block},
        {"wider than any picture", LzpHeader(20000, 1, size) + block},
        {"more pixels than any picture", LzpHeader(16384, 16384, size) + block},
        {"no block", LzpHeader(2, 2, 0)},
        {"block longer than the pixels could need", LzpHeader(2, 2, 1000) + block + std::string(1000 - size, '\0')},
        {"block cut short", LzpHeader(2, 2, size) + block.substr(0, block.size() - 1)},
        {"bytes after the block", LzpHeader(2, 2, size) + block + "x"},
        {"block short of the pixels", LzpHeader(2, 2, size - 1) + Lz4Literals(pixels.substr(0, 15))},
        {"block past the pixels", LzpHeader(1, 2, size) + block},
        {"match before the start", [] {
             // Four literals, then a match reaching 40 bytes back.
             std::string b = "\x44" "abcd" "\x28";
             b += '\0';
             b += Lz4Literals(std::string(5, 'x'));
             return LzpHeader(2, 2, uint32_t(b.size())) + b;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadLzpImage(dir.write("bad.lzp", c.bytes)), nullptr);
    }

    // LZ4 makes at most 255 bytes of one: a block of a few bytes cannot fill the largest picture, which is
    // refused before its 256 MiB are allocated.
    const int64_t peakBefore = PeakResidentBytes();
    EXPECT_EQ(ReadLzpImage(dir.write("hungry.lzp", LzpHeader(8192, 8192, size) + block)), nullptr);
    EXPECT_LT(PeakResidentBytes() - peakBefore, int64_t{32} << 20);
    ASSERT_NE(ReadLzpImage(dir.write("good.lzp", LzpHeader(2, 2, size) + block)), nullptr);
    EXPECT_EQ(ReadLzpImage(dir.file("missing.lzp")), nullptr);
}

}  // namespace

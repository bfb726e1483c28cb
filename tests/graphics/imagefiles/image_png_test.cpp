#include <zlib.h>

#include <string>

#include <gtest/gtest.h>

#include "graphics/imagefiles/image_readers.h"
#include "tests/graphics/imagefiles/image_test_support.h"
#include "tests/support/temp_dir.h"

namespace image_png_test {

namespace {

using namespace image_test;

bool Is16Bit(const std::string& path) { return path.find("16") != std::string::npos; }

// Every valid PNG of the Go test data (the PngSuite subset plus gradients and interlaced files) decodes as
// ImageMagick decodes it: exactly at 8 bits, within one step where 16-bit samples are scaled down.
TEST(PngReader, MatchesImageMagickOnPublicTestImages) {
    std::vector<std::string> files = FilesIn(GoPngData() + "/pngsuite", "", ".png");
    for (const char* extra : {"gray-gradient.png", "gray-gradient.interlaced.png", "benchRGB-interlace.png",
                                     "benchNRGBA-gradient.png", "benchPaletted.png", "benchGray.png"})
        files.push_back(GoPngData() + "/" + extra);
    ASSERT_GE(files.size(), 40u);
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        auto image = ReadPngImage(path);
        ASSERT_NE(image, nullptr);
        EXPECT_LE(MaxChannelDiff(FromImage(*image), MagickDecode(path)), Is16Bit(path) ? 1 : 0);
    }
}

TEST(PngReader, PaletteTransparencyGivesAlphaZero) {
    auto image = ReadPngImage(GoPngData() + "/pngsuite/ftbbn3p08.png");
    ASSERT_NE(image, nullptr);
    const uint32_t* bits = image->GetBits();
    const size_t count = size_t(image->GetWidth()) * size_t(image->GetHeight());
    size_t clear = 0, opaque = 0;
    for (size_t i = 0; i < count; ++i) {
        clear += (bits[i] >> 24) == 0;
        opaque += (bits[i] >> 24) == 0xFF;
    }
    EXPECT_GT(clear, 0u);
    EXPECT_GT(opaque, 0u);
}

// (invalid-palette.png, whose pixels index past its palette, is not among them: libpng decodes those pixels as
// opaque black, and so does the reader.)
TEST(PngReader, DamagedFilesGiveNull) {
    for (const char* name : {"invalid-crc32.png", "invalid-noend.png", "invalid-trunc.png", "invalid-zlib.png"}) {
        const std::string path = GoPngData() + "/" + name;
        SCOPED_TRACE(path);
        EXPECT_EQ(ReadPngImage(path), nullptr);
    }
    EXPECT_EQ(ReadPngImage("/nonexistent/none.png"), nullptr);
}

std::string Chunk(const std::string& type, const std::string& data) {
    std::string out;
    const uint32_t length = static_cast<uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(length >> shift);
    out += type + data;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), static_cast<uInt>(type.size()));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(crc >> shift);
    return out;
}

std::string Be32(uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A header asking for more than the cap is refused before any pixel memory is taken; within the cap, a file
// whose data stops early is refused too.
TEST(PngReader, OversizedOrShortFilesGiveNull) {
    testing_support::TempDir dir;
    const std::string signature = "\x89PNG\r\n\x1a\n";
    struct Case {
        uint32_t width, height;
    };
    for (const Case c : {Case{65535, 65535}, Case{16385, 1}, Case{16384, 16384}, Case{2000, 2000}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::string ihdr = Be32(c.width) + Be32(c.height) + std::string("\x08\x06\x00\x00\x00", 5);
        const std::string idat = std::string("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9);
        const std::string path = dir.write("big.png", signature + Chunk("IHDR", ihdr) + Chunk("IDAT", idat) +
                                                          Chunk("IEND", ""));
        EXPECT_EQ(ReadPngImage(path), nullptr);
    }
}

TEST(PngWriter, WrittenFileReadsBackExactly) {
    testing_support::TempDir dir;
    auto source = MakePattern(23, 9, true);
    const std::string path = dir.file("out.png");
    ASSERT_TRUE(WritePngImage(path, *source));
    const Pixels expected = FromImage(*source);
    EXPECT_EQ(MaxChannelDiff(MagickDecode(path), expected), 0);
    auto back = ReadPngImage(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(FromImage(*back).argb, expected.argb);

    EXPECT_FALSE(WritePngImage(dir.file("missing-folder/out.png"), *source));
    EXPECT_FALSE(WritePngImage(dir.file("empty.png"), ImageLib::Image()));
}

}  // namespace

}  // namespace image_png_test

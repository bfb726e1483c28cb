#include <string>

#include <gtest/gtest.h>

#include "graphics/imagefiles/image_readers.h"
#include "tests/graphics/imagefiles/image_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace image_test;

// djpeg runs the same library with the same defaults, so every pixel must be equal: this checks the data
// source, the colour handling and the row placement.
TEST(JpegReader, MatchesDjpegOnPublicTestImages) {
    std::vector<std::string> files = FilesIn(GoImageData(), "video-001", ".jpeg");
    for (const std::string& gray : FilesIn(GoImageData(), "video-005.gray", ".jpeg")) files.push_back(gray);
    ASSERT_GE(files.size(), 20u);
    for (const std::string& path : files) {
        if (path.find("cmyk") != std::string::npos) continue;
        SCOPED_TRACE(path);
        auto image = ReadJpegImage(path);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(MaxChannelDiff(FromImage(*image), ParsePnm(RunTool("djpeg -pnm " + Quote(path)))), 0);
    }
}

TEST(JpegReader, GreyFileGivesOpaqueGrey) {
    auto image = ReadJpegImage(GoImageData() + "/video-005.gray.jpeg");
    ASSERT_NE(image, nullptr);
    const uint32_t* bits = image->GetBits();
    for (size_t i = 0; i < size_t(image->GetWidth()) * size_t(image->GetHeight()); ++i) {
        const uint32_t v = bits[i] & 0xFF;
        ASSERT_EQ(bits[i], 0xFF000000u | v << 16 | v << 8 | v) << i;
    }
}

// Inverted (Adobe) CMYK is turned into RGB; the reference is the PNG published beside the file, made by another
// decoder with its own conversion, hence the tolerance.
TEST(JpegReader, CmykFileIsConvertedToRgb) {
    auto image = ReadJpegImage(GoImageData() + "/video-001.cmyk.jpeg");
    ASSERT_NE(image, nullptr);
    auto reference = ReadPngImage(GoImageData() + "/video-001.cmyk.png");
    ASSERT_NE(reference, nullptr);
    EXPECT_LE(MaxChannelDiff(FromImage(*image), FromImage(*reference)), 8);
}

TEST(JpegReader, TruncatedProgressiveFileStillGivesTheImage) {
    auto image = ReadJpegImage(GoImageData() + "/video-001.progressive.truncated.jpeg");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 150);
    EXPECT_EQ(image->GetHeight(), 103);
}

std::string ReadFile(const std::string& path) { return testing_support::readWholeFile(path); }

// The frame header's height and width (big-endian, 3 and 5 bytes after the SOF0 length) set to a new size.
std::string WithFrameSize(std::string jpeg, uint16_t width, uint16_t height) {
    const size_t sof = jpeg.find("\xFF\xC0");
    EXPECT_NE(sof, std::string::npos);
    if (sof == std::string::npos) return jpeg;
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width);
    return jpeg;
}

TEST(JpegReader, DamagedFilesGiveNull) {
    testing_support::TempDir dir;
    const std::string good = ReadFile(GoImageData() + "/video-001.jpeg");
    ASSERT_FALSE(good.empty());
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"not a jpeg", "hello, world"},
        {"header only", good.substr(0, 100)},
        {"65535 x 65535", WithFrameSize(good, 65535, 65535)},
        {"zero height", WithFrameSize(good, 150, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadJpegImage(dir.write("bad.jpg", c.bytes)), nullptr);
    }
    EXPECT_EQ(ReadJpegImage(dir.file("missing.jpg")), nullptr);
}

// The writer keeps the colours of transparent pixels and drops the alpha.
TEST(JpegWriter, WritesOpaqueColourCloseToTheSource) {
    testing_support::TempDir dir;
    // A smooth picture (JPEG keeps those close), its top half fully transparent.
    ImageLib::Image source;
    ASSERT_TRUE(source.Allocate(40, 24));
    for (uint32_t y = 0; y < 24; ++y)
        for (uint32_t x = 0; x < 40; ++x)
            source.GetBits()[y * 40 + x] = (y < 12 ? 0u : 0xFFu << 24) | (40 + x * 4) << 16 | (200 - y * 6) << 8 | 90;
    const std::string path = dir.file("out.jpg");
    ASSERT_TRUE(WriteJpegImage(path, source));
    const Pixels expected = WithOpaqueAlpha(FromImage(source));
    EXPECT_LE(MaxChannelDiff(MagickDecode(path), expected), 12);
    auto back = ReadJpegImage(path);
    ASSERT_NE(back, nullptr);
    EXPECT_LE(MaxChannelDiff(FromImage(*back), expected), 12);
    EXPECT_EQ(MaxChannelDiff(FromImage(*back), ParsePnm(RunTool("djpeg -pnm " + Quote(path)))), 0);
    EXPECT_EQ(RunTool("identify -format '%Q' " + Quote(path)), "80");

    EXPECT_FALSE(WriteJpegImage(dir.file("missing-folder/out.jpg"), source));
}

}  // namespace

#include <string>

#include <gtest/gtest.h>

#include "graphics/imagefiles/image_readers.h"
#include "tests/graphics/image_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace image_test;

class Jpeg2000Reader : public testing::Test {
protected:
    void SetUp() override {
        source_ = dir_.file("source.png");
        ASSERT_TRUE(WritePngImage(source_, *MakePattern(19, 11, true)));
    }

    std::string Compress(const std::string& input, const std::string& output, const std::string& options = "") {
        const std::string path = dir_.file(output);
        // Two resolution levels: the default five need a picture at least 16 samples on each side.
        RunTool("opj_compress -n 2 -i " + Quote(input) + " -o " + Quote(path) + " " + options);
        return path;
    }

    testing_support::TempDir dir_;
    std::string source_;
};

// Lossless files in grey, RGB and RGBA, as code streams and in JP2 boxes, give the source's samples exactly,
// always opaque.
TEST_F(Jpeg2000Reader, LosslessFilesGiveTheSourcePixels) {
    const std::string rgb = dir_.file("rgb.ppm");
    const std::string grey = dir_.file("grey.pgm");
    RunTool("convert " + Quote(source_) + " -alpha off -depth 8 " + Quote(rgb));
    RunTool("convert " + Quote(source_) + " -alpha off -colorspace Gray -depth 8 " + Quote(grey));
    struct Case {
        std::string input;
        Pixels expected;
    };
    const Case cases[] = {
        {rgb, ParsePnm(testing_support::readWholeFile(rgb))},
        {grey, ParsePnm(testing_support::readWholeFile(grey))},
        {source_, WithOpaqueAlpha(MagickDecode(source_))},
    };
    for (const Case& c : cases) {
        for (const char* extension : {".j2k", ".jp2"}) {
            SCOPED_TRACE(c.input + extension);
            auto image = ReadJpeg2000Image(Compress(c.input, "out" + std::string(extension)));
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(MaxChannelDiff(FromImage(*image), c.expected), 0);
        }
    }
}

// Lossy files decode as the library's own command-line decoder decodes them. The container is found from the
// file's first bytes, not its name.
TEST_F(Jpeg2000Reader, LossyFileMatchesOpjDecompress) {
    const std::string rgb = dir_.file("rgb.ppm");
    RunTool("convert " + Quote(source_) + " -alpha off -depth 8 " + Quote(rgb));
    const std::string j2k = Compress(rgb, "lossy.j2k", "-I -r 20");
    const std::string reference = dir_.file("reference.ppm");
    RunTool("opj_decompress -i " + Quote(j2k) + " -o " + Quote(reference));
    const std::string renamed = dir_.file("lossy.jp2");
    std::filesystem::copy_file(j2k, renamed);
    auto image = ReadJpeg2000Image(renamed);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(MaxChannelDiff(FromImage(*image), ParsePnm(testing_support::readWholeFile(reference))), 0);
}

// Chroma components stored at half size are stretched by repeating each sample.
TEST_F(Jpeg2000Reader, SubsampledComponentsAreStretched) {
    std::string raw;
    for (int i = 0; i < 8 * 6; ++i) raw += char(i * 5);  // full-size first component
    for (int i = 0; i < 4 * 3; ++i) raw += char(200 - i * 7);
    for (int i = 0; i < 4 * 3; ++i) raw += char(30 + i * 9);
    const std::string j2k = Compress(dir_.write("in.raw", raw), "sub.j2k", "-F 8,6,3,8,u@1x1:2x2:2x2");
    auto image = ReadJpeg2000Image(j2k);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetWidth(), 8);
    ASSERT_EQ(image->GetHeight(), 6);
    for (uint32_t y = 0; y < 6; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
            const uint32_t r = (y * 8 + x) * 5, g = 200 - (y / 2 * 4 + x / 2) * 7, b = 30 + (y / 2 * 4 + x / 2) * 9;
            EXPECT_EQ(image->GetBits()[y * 8 + x], 0xFF000000u | r << 16 | g << 8 | b) << x << "," << y;
        }
}

TEST_F(Jpeg2000Reader, DamagedFilesGiveNull) {
    const std::string good = testing_support::readWholeFile(Compress(source_, "good.j2k"));
    ASSERT_GT(good.size(), 60u);
    // The picture size is the first two 32-bit fields after the SIZ marker, its length and capabilities.
    std::string huge = good;
    const size_t siz = huge.find("\xFF\x51");
    ASSERT_NE(siz, std::string::npos);
    for (size_t i = siz + 6; i < siz + 14; ++i) huge[i] = i % 4 < 2 ? '\0' : '\xFF';
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"unknown container", "not a picture at all"},
        {"magic only", good.substr(0, 4)},
        {"header cut", good.substr(0, 40)},
        {"65535 x 65535", huge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadJpeg2000Image(dir_.write("bad.j2k", c.bytes)), nullptr);
    }
    EXPECT_EQ(ReadJpeg2000Image(dir_.file("missing.jp2")), nullptr);
    // Cut inside the tile data: either refused or a whole picture of the right size, never a crash.
    auto cut = ReadJpeg2000Image(dir_.write("cut.j2k", good.substr(0, good.size() / 2)));
    if (cut) {
        EXPECT_EQ(cut->GetWidth(), 19);
    }
}

}  // namespace

#include <sys/resource.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "graphics/imagefiles/image_readers.h"
#include "tests/graphics/imagefiles/image_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace image_test;

std::string Be16(uint32_t v) { return {char(v >> 8), char(v)}; }
std::string Be32(uint32_t v) { return Be16(v >> 16) + Be16(v & 0xFFFF); }

// The code stream with its SIZ segment replaced: a picture of width x height in tiles of tile x tile, with
// `components` copies of the first component.
std::string WithSiz(const std::string& stream, uint32_t width, uint32_t height, uint32_t tile, int components) {
    const size_t siz = stream.find("\xFF\x51");
    const uint32_t oldLength = uint8_t(stream[siz + 2]) << 8 | uint8_t(stream[siz + 3]);
    std::string segment = "\xFF\x51" + Be16(38 + 3 * components) + Be16(0) + Be32(width) + Be32(height) +
                          Be32(0) + Be32(0) + Be32(tile) + Be32(tile) + Be32(0) + Be32(0) + Be16(components);
    for (int i = 0; i < components; ++i) segment += stream.substr(siz + 2 + 38, 3);
    return stream.substr(0, siz) + segment + stream.substr(siz + 2 + oldLength);
}

// A COD segment: one layer, `levels` decomposition levels, code-blocks of 4 x 4 and precincts of 2 x 2 at
// every resolution (so each code-block above the lowest resolution holds a single sample).
std::string TinyBlocksCod(int levels) {
    std::string body = std::string("\x01\x00", 2) + Be16(1) + std::string("\x00", 1) + char(levels) +
                       std::string("\x00\x00\x00\x01", 4) + std::string(levels + 1, '\x11');
    return "\xFF\x52" + Be16(2 + body.size()) + body;
}

std::string WithMainCod(const std::string& stream, const std::string& cod) {
    const size_t at = stream.find("\xFF\x52");
    const uint32_t length = uint8_t(stream[at + 2]) << 8 | uint8_t(stream[at + 3]);
    return stream.substr(0, at) + cod + stream.substr(at + 2 + length);
}

// The segment added to the header of the first tile-part, whose length grows by its size.
std::string WithTilePartSegment(const std::string& stream, const std::string& segment) {
    const size_t sot = stream.find("\xFF\x90");
    std::string out = stream.substr(0, sot + 12) + segment + stream.substr(sot + 12);
    const uint32_t length = uint32_t(uint8_t(out[sot + 6])) << 24 | uint8_t(out[sot + 7]) << 16 |
                            uint8_t(out[sot + 8]) << 8 | uint8_t(out[sot + 9]);
    out.replace(sot + 6, 4, Be32(length + uint32_t(segment.size())));
    return out;
}

// Bytes put into the main header just before the first tile-part.
std::string BeforeFirstTilePart(const std::string& stream, const std::string& bytes) {
    const size_t sot = stream.find("\xFF\x90");
    return stream.substr(0, sot) + bytes + stream.substr(sot);
}

// A JP2 file whose image header and code-stream box are replaced (the code-stream box comes last).
std::string InJp2(const std::string& jp2, const std::string& stream, uint32_t width, uint32_t height,
                  int components) {
    std::string out = jp2;
    const size_t ihdr = out.find("ihdr");
    out.replace(ihdr + 4, 10, Be32(height) + Be32(width) + Be16(components));
    const size_t box = out.find("jp2c") - 4;
    return out.substr(0, box) + Be32(8 + uint32_t(stream.size())) + "jp2c" + stream;
}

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

// A few hundred bytes can declare pictures, tiles and code-blocks that would make the decoder allocate
// gigabytes for samples that are not there. They are refused from their headers, at once.
TEST_F(Jpeg2000Reader, FilesAskingForTooMuchMemoryAreRefusedCheaply) {
    const std::string grey = dir_.file("grey.pgm");
    RunTool("convert " + Quote(source_) + " -alpha off -colorspace Gray -depth 8 " + Quote(grey));
    const std::string seed = testing_support::readWholeFile(Compress(grey, "seed.j2k"));
    const std::string seedJp2 = testing_support::readWholeFile(Compress(grey, "seed.jp2"));
    const std::string fourPlanes = WithSiz(seed, 8192, 8192, 256, 4);  // 1 GiB of component planes
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"8192 x 8192, four components", fourPlanes},
        {"the same in a JP2 box", InJp2(seedJp2, fourPlanes, 8192, 8192, 4)},
        {"62001 tiles", WithSiz(seed, 8192, 8192, 33, 1)},
        {"single-sample code-blocks", WithMainCod(WithSiz(seed, 1024, 1024, 1024, 1), TinyBlocksCod(2))},
        {"single-sample code-blocks from a tile-part header",
         WithTilePartSegment(WithSiz(seed, 1024, 1024, 1024, 1), TinyBlocksCod(2))},
        // The decoder does not skip a marker it does not know by its length, nor an end of code stream in the
        // main header: it looks on for the next marker it knows, and finds the tile-part.
        {"a tile-part header behind a marker the decoder does not know",
         BeforeFirstTilePart(WithTilePartSegment(WithSiz(seed, 1024, 1024, 1024, 1), TinyBlocksCod(2)),
                             std::string("\xFF\x56\xFF\xFF", 4))},
        {"a tile-part header behind an end of code stream",
         BeforeFirstTilePart(WithTilePartSegment(WithSiz(seed, 1024, 1024, 1024, 1), TinyBlocksCod(2)),
                             std::string("\xFF\xD9", 2))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_.write("hungry.j2k", c.bytes);
        const int64_t peakBefore = PeakResidentBytes();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ReadJpeg2000Image(path), nullptr);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
        EXPECT_LT(PeakResidentBytes() - peakBefore, int64_t{32} << 20);
    }

    // Small tiles, the smallest code-blocks and small precincts are fine in a picture of ordinary size.
    const std::string rgb = dir_.file("rgb.ppm");
    RunTool("convert " + Quote(source_) + " -alpha off -depth 8 " + Quote(rgb));
    auto tiled = ReadJpeg2000Image(Compress(rgb, "tiled.j2k", "-t 8,8 -b 4,4 -c [4,4]"));
    ASSERT_NE(tiled, nullptr);
    EXPECT_EQ(MaxChannelDiff(FromImage(*tiled), ParsePnm(testing_support::readWholeFile(rgb))), 0);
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

/*
 * Checks which TGA files ReadTgaImage decodes. Files written by ImageMagick's convert from a PNG
 * must match that PNG pixel for pixel. Hand-built files that are short, oversized or of an
 * unsupported type must give null, and SCOPED_TRACE names the case that fails.
 */
#include <string>

#include <gtest/gtest.h>

#include "graphics/imagefiles/image_readers.h"
#include "tests/graphics/imagefiles/image_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace image_test;

// TGA files written by ImageMagick from a known picture. Only the uncompressed 32-bit top-left form is read;
// an identification field before the pixels is skipped; other forms are refused.
TEST(TgaReader, ReadsOnlyUncompressedTopLeft32Bit) {
    testing_support::TempDir dir;
    auto source = MakePattern(13, 7, true);
    const std::string png = dir.file("source.png");
    ASSERT_TRUE(WritePngImage(png, *source));
    // The PNG's own pixels are the reference, so a decoded TGA must match them exactly, alpha
    // included.
    const Pixels expected = FromImage(*source);

    struct Case {
        const char* name;
        const char* options;
        bool decodes;
    };
    const Case cases[] = {
        {"top-left", "-orient TopLeft -compress none", true},
        {"id field", "-set comment hello -orient TopLeft -compress none", true},
        {"run-length", "-orient TopLeft -compress RLE", false},
        {"bottom-left", "-compress none", false},
        {"24-bit", "-alpha off -orient TopLeft -compress none", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tga = dir.file(std::string(c.name) + ".tga");
        // Only the convert options differ from case to case: without -orient TopLeft the file
        // keeps a bottom-left origin, and -alpha off makes it 24 bits.
        RunTool("convert " + Quote(png) + " " + c.options + " " + Quote(tga));
        auto image = ReadTgaImage(tga);
        if (!c.decodes) {
            EXPECT_EQ(image, nullptr);
            continue;
        }
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(FromImage(*image).argb, expected.argb);
    }
}

// Builds the 18-byte header: byte 2 is the image type, bytes 12 to 15 hold the little-endian width
// and height, byte 16 the bits per pixel and byte 17 the descriptor. The defaults 2, 32 and 0x28
// mean uncompressed true colour, 32 bits, and a top-left origin with 8 alpha bits.
std::string Header(uint16_t width, uint16_t height, uint8_t type = 2, uint8_t depth = 32, uint8_t descriptor = 0x28) {
    std::string h(18, '\0');
    h[2] = static_cast<char>(type);
    h[12] = static_cast<char>(width & 0xFF);
    h[13] = static_cast<char>(width >> 8);
    h[14] = static_cast<char>(height & 0xFF);
    h[15] = static_cast<char>(height >> 8);
    h[16] = static_cast<char>(depth);
    h[17] = static_cast<char>(descriptor);
    return h;
}

// Short, oversized and malformed files are refused rather than returned with unset pixels.
TEST(TgaReader, DamagedFilesGiveNull) {
    testing_support::TempDir dir;
    const std::string pixels2x2(16, '\x7f');
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"header cut after height", Header(2, 2).substr(0, 16)},
        {"pixels cut short", Header(2, 2) + pixels2x2.substr(0, 15)},
        {"id field past the end", [&] {
             std::string h = Header(2, 2);
             // Byte 0 gives the length of the identification field: 40 bytes are claimed where
             // only 16 follow.
             h[0] = 40;
             return h + pixels2x2;
         }()},
        {"65535 x 65535", Header(65535, 65535) + pixels2x2},
        {"zero width", Header(0, 2) + pixels2x2},
        {"colour-mapped", Header(2, 2, 1) + pixels2x2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadTgaImage(dir.write("bad.tga", c.bytes)), nullptr);
    }
    // Every byte is 0x7F, so the word read back is 0x7F7F7F7F whatever order the channels are
    // stored in.
    auto good = ReadTgaImage(dir.write("good.tga", Header(2, 2) + pixels2x2));
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->GetBits()[3], 0x7F7F7F7Fu);
    EXPECT_EQ(ReadTgaImage(dir.file("missing.tga")), nullptr);
}

}  // namespace

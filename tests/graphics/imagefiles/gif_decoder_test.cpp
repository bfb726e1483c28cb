// The GIF decoder on hand-built files: structure, transparency, interlacing, the LZW cases, and hostile streams.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "graphics/imagefiles/image_readers.h"
#include "tests/graphics/imagefiles/gif_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace gif_test;
using namespace std::string_literals;

// Fixture whose tests build GIF bytes in memory and decode them through a file in mDir, a
// temporary directory.
class GifDecoderTest : public ::testing::Test {
 protected:
  // Every call writes to the same file name, so each call replaces the previous picture before
  // ReadGifImage decodes it.
  std::unique_ptr<ImageLib::Image> Read(const std::string& bytes) {
    return ReadGifImage(mDir.write("picture.gif", bytes));
  }

  // The decoded pixels, or an empty list for null.
  std::vector<uint32_t> Pixels(const std::string& bytes, int expectWidth, int expectHeight) {
    auto image = Read(bytes);
    if (!image) {
      // Null is recorded as a failure but the empty list is still returned, so the caller's
      // comparison also fails and the other cases in a loop still run.
      ADD_FAILURE() << "decoded to null";
      return {};
    }
    EXPECT_EQ(image->GetWidth(), expectWidth);
    EXPECT_EQ(image->GetHeight(), expectHeight);
    const uint32_t* bits = image->GetBits();
    // The width is cast to size_t before the multiplication, so the pixel count is computed in
    // size_t rather than int.
    return {bits, bits + static_cast<size_t>(image->GetWidth()) * image->GetHeight()};
  }

  testing_support::TempDir mDir;
};

// The colours the decoder should give when every index lies inside a global table built by
// ColourTable.
std::vector<uint32_t> Colours(const std::vector<uint8_t>& indices) {
  std::vector<uint32_t> out;
  for (uint8_t i : indices) out.push_back(TableColour(i));
  return out;
}

// The fixed seed gives the same indices on every run; each value lies in 0 .. colours - 1, so
// colours must be at least 1.
std::vector<uint8_t> RandomIndices(size_t count, int colours, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> out(count);
  for (auto& i : out) i = static_cast<uint8_t>(random() % colours);
  return out;
}

// A 4 x 2 image of indices 0..7 at minimum code size 3.
const std::vector<uint8_t> kSmall = {0, 1, 2, 3, 4, 5, 6, 7};
// Image data only: callers add the header and, where they want one, the trailer.
std::string SmallImage() { return Descriptor(4, 2) + Lzw(kSmall, 3); }

TEST_F(GifDecoderTest, BothVersionsDecodeAndOtherSignaturesAreRefused) {
  EXPECT_EQ(Pixels(Header(4, 2, 3, "GIF87a") + SmallImage() + ";", 4, 2), Colours(kSmall));
  EXPECT_EQ(Pixels(Header(4, 2, 3, "GIF89a") + SmallImage() + ";", 4, 2), Colours(kSmall));
  // Only the exact signatures GIF87a and GIF89a are accepted; "GIF" is three bytes long, so every
  // field after it is also shifted.
  for (const char* signature : {"GIF8xa", "GIF88a", "GIF", "gif89a", "PNG89a"}) {
    EXPECT_EQ(Read(Header(4, 2, 3, signature) + SmallImage()), nullptr) << signature;
  }
  EXPECT_EQ(ReadGifImage(mDir.file("missing.gif")), nullptr);
}

// Header(4, 2, 3) is 37 bytes: 13 for the signature and screen, then 24 for eight colours. So
// cutting at 10 stops in the screen descriptor and cutting at 20 stops in the table. Flags 0x82
// announce an eight-entry local table, of which only 3 bytes follow.
TEST_F(GifDecoderTest, FilesWithoutAUsableImageAreNull) {
  const std::string header = Header(4, 2, 3);
  const std::string image = SmallImage();
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"cut in the screen descriptor", header.substr(0, 10)},
      {"cut in the colour table", header.substr(0, 20)},
      {"trailer first", header + ";" + image},
      {"end of file before any image", header + ControlExtension(1, 2)},
      {"cut in an extension", header + "\x21\xFE\x10" "abc"},
      {"cut in the image descriptor", header + image.substr(0, 6)},
      {"cut in the local colour table", header + Descriptor(4, 2, 0x82) + "\1\2\3"},
      {"no minimum code size", header + Descriptor(4, 2)},
      {"zero width", header + Descriptor(0, 2) + Lzw(kSmall, 3)},
      {"zero height", header + Descriptor(4, 0) + Lzw(kSmall, 3)},
      {"width 65535", header + Descriptor(65535, 1) + Lzw(kSmall, 3)},
      {"height 32768", header + Descriptor(1, 32768) + Lzw(kSmall, 3)},
      {"too many pixels", header + Descriptor(16384, 16384) + Lzw(kSmall, 3)},
      {"minimum code size 12", header + Descriptor(4, 2) + "\x0C\x02\xFF\xFF\x00"s},
      {"minimum code size 13", header + Descriptor(4, 2) + "\x0D\x02\xFF\xFF\x00"s},
      {"minimum code size 255", header + Descriptor(4, 2) + "\xFF\x02\xFF\xFF\x00"s},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.bytes), nullptr) << c.name;
}

// The screen is 100 x 100 but the result is 10 x 10, so the size comes from the first descriptor.
// The comment, the application block and the two stray bytes are all passed over, and the second
// image is ignored.
TEST_F(GifDecoderTest, FirstImageIsDecodedAtItsDescriptorSizeAfterSkippedBlocks) {
  const std::vector<uint8_t> frame = RandomIndices(100, 8, 1);
  const std::string second = Descriptor(10, 10) + Lzw(std::vector<uint8_t>(100, 3), 3);
  const std::string file = Header(100, 100, 3) + "\x21\xFE" + SubBlocks("a comment") +
                           "\x21\xFF" + SubBlocks("NETSCAPE2.0") + "\x99\x00"s /* stray bytes */ +
                           Descriptor(10, 10) + Lzw(frame, 3) + second + ";";
  EXPECT_EQ(Pixels(file, 10, 10), Colours(frame));
}

TEST_F(GifDecoderTest, TransparentIndexBecomesZeroAndOthersStayOpaque) {
  const std::vector<uint8_t> indices = RandomIndices(64, 8, 2);
  auto expected = [&](int transparent) {
    std::vector<uint32_t> out = Colours(indices);
    for (size_t i = 0; i < out.size(); ++i) {
      if (indices[i] == transparent) out[i] = 0;
    }
    return out;
  };
  const std::string header = Header(8, 8, 3);
  const std::string image = Descriptor(8, 8) + Lzw(indices, 3);
  // ControlExtension's flag value 1 sets the transparency bit. expected(-1) never matches an
  // index, so every pixel stays opaque.
  EXPECT_EQ(Pixels(header + ControlExtension(1, 5) + image, 8, 8), expected(5));
  // A later control block without the flag keeps the earlier index.
  EXPECT_EQ(Pixels(header + ControlExtension(1, 5) + ControlExtension(0, 2) + image, 8, 8), expected(5));
  EXPECT_EQ(Pixels(header + ControlExtension(0, 5) + image, 8, 8), expected(-1));
  // A control block too short to hold an index sets none.
  EXPECT_EQ(Pixels(header + "\x21\xF9\x02\x01\x00\x00"s + image, 8, 8), expected(-1));
}

// Each stream line is filled with its own line number. The global table has 16 entries, so numbers
// up to 10 are all in range. The pass order for height 11 is rows 0 and 8, then 4, then 2, 6 and
// 10, then the odd rows.
TEST_F(GifDecoderTest, InterlacedLinesArriveInPassOrder) {
  struct Case {
    int height;
    std::vector<int> order;  // the row each line of the stream lands on
  } cases[] = {
      {8, {0, 4, 2, 6, 1, 3, 5, 7}},
      {3, {0, 2, 1}},
      {2, {0, 1}},
      {1, {0}},
      {5, {0, 4, 2, 1, 3}},
      {11, {0, 8, 4, 2, 6, 10, 1, 3, 5, 7, 9}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> lines;
    for (int line = 0; line < c.height; ++line) lines.insert(lines.end(), 3, static_cast<uint8_t>(line));
    const auto pixels = Pixels(Header(3, c.height, 4) + Descriptor(3, c.height, 0x40) + Lzw(lines, 4), 3, c.height);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(3 * c.height));
    for (int line = 0; line < c.height; ++line) {
      // Only the first pixel of each row is checked; a whole row carries one index.
      EXPECT_EQ(pixels[static_cast<size_t>(3 * c.order[line])], TableColour(line))
          << "height " << c.height << " line " << line;
    }
  }
}

// The global table has 256 entries, so no case produces an index outside it. At minimum code size
// 11, only 256 of the 2048 root codes are used.
TEST_F(GifDecoderTest, LzwStreamsRoundTrip) {
  struct Case {
    const char* name;
    int minCodeSize, width, height, colours;
    bool clearWhenFull;
  } cases[] = {
      {"two colours", 2, 17, 9, 2, true},
      {"one colour: strings defined by their own code", 2, 300, 40, 1, true},
      {"16 colours", 4, 31, 7, 16, true},
      {"a full table cleared in mid-stream", 8, 200, 200, 256, true},
      {"a full table that is kept without a clear", 8, 200, 200, 256, false},
      {"a full table kept, few colours", 3, 400, 300, 5, false},
      {"minimum code size 11", 11, 64, 64, 256, true},
  };
  for (const Case& c : cases) {
    // Seeding with the code size gives each case its own fixed indices.
    const auto indices = RandomIndices(static_cast<size_t>(c.width) * c.height, c.colours, c.minCodeSize);
    const std::string file = Header(c.width, c.height, 8) + Descriptor(c.width, c.height) +
                             Lzw(indices, c.minCodeSize, c.clearWhenFull) + ";";
    EXPECT_EQ(Pixels(file, c.width, c.height), Colours(indices)) << c.name;
  }
}

// Streams that end early or turn corrupt keep the pixels decoded so far; the rest are transparent black.
TEST_F(GifDecoderTest, DamagedStreamsKeepWhatWasDecoded) {
  // The first free code is 10. Every stream here defines fewer than 6 entries, so 4-bit codes stay
  // valid throughout.
  const int clear = 8, end = 9;  // minimum code size 3, codes of 4 bits
  auto stream = [](std::vector<int> codes, bool terminate = true) {
    CodeWriter writer;
    for (int code : codes) writer.Put(code, 4);
    // The leading byte is the minimum code size, 3.
    return std::string{'\3'} + SubBlocks(writer.Finish(), terminate);
  };
  const uint32_t c1 = TableColour(1), c2 = TableColour(2), c5 = TableColour(5);
  struct Case {
    const char* name;
    std::string data;
    std::vector<uint32_t> pixels;  // of a 4 x 2 image
  } cases[] = {
      {"end code early", stream({clear, 1, 2, end}), {c1, c2, 0, 0, 0, 0, 0, 0}},
      {"data ends without end code", stream({clear, 1, 2, 5}, false), {c1, c2, c5, 0, 0, 0, 0, 0}},
      {"code past the next free one", stream({clear, 1, 2, 12, 1, 1}), {c1, c2, 0, 0, 0, 0, 0, 0}},
      {"first code after a clear is the next free one", stream({clear, 10, 1, 10, 10, 10}), {0, 0, 0, 0, 0, 0, 0, 0}},
      {"an entry from before a clear", stream({clear, 1, 1, 1, clear, 10, 1}), {c1, c1, c1, 0, 0, 0, 0, 0}},
      {"a stream starting without a clear", stream({5, 1, 10, end}), {c5, c1, c5, c1, 0, 0, 0, 0}},
      {"no data at all", "\3\0"s, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Pixels(Header(4, 2, 3) + Descriptor(4, 2) + c.data, 4, 2), c.pixels) << c.name;
  }
}

// At minimum code size 2, codes that each define themselves build strings of up to 4091 bytes, the longest the
// table allows; the last one is then sent again against the full table.
TEST_F(GifDecoderTest, LongestStringsDecode) {
  // Minimum code size 2: clear is 4, end is 5, the first free code is 6 and codes start 3 bits
  // wide.
  CodeWriter writer;
  int width = 3, next = 6;
  writer.Put(4, width);
  writer.Put(0, width);
  for (int code = 6; code <= 4096; ++code) {
    // Each code is the one about to be defined, so it decodes as the previous string plus that
    // string's first index. Code c yields c - 4 indices, up to 4091 for code 4095.
    writer.Put(std::min(code, 4095), width);
    // The first guard stops next at 4096. The second keeps the width at 12 when next reaches 4096,
    // because 4096 & 4095 is 0.
    if (next < 4096 && (++next & ((1 << width) - 1)) == 0 && next < 4096) ++width;
  }
  writer.Put(5, width);
  // 4091 * 4092 / 2 is 8,370,186, so decoded is 8,374,277, which is 2,043 fewer than the image's
  // 8,376,320 pixels.
  const size_t decoded = 1 + (4091 * 4092 / 2 - 1) + 4091;  // 1, then 2 .. 4091, then 4091 again
  const int imageWidth = 4096, imageHeight = 2045;
  // '\2' is the minimum code size byte that comes before the sub-blocks.
  const auto pixels = Pixels(Header(imageWidth, imageHeight, 2) + Descriptor(imageWidth, imageHeight) + '\2' +
                                 SubBlocks(writer.Finish()),
                             imageWidth, imageHeight);
  ASSERT_EQ(pixels.size(), size_t{imageWidth} * imageHeight);
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), TableColour(0)), static_cast<ptrdiff_t>(decoded));
  // The pixels after the decoded run were never written, so they must all be transparent zero.
  EXPECT_EQ(std::count(pixels.begin() + static_cast<ptrdiff_t>(decoded), pixels.end(), 0u),
            static_cast<ptrdiff_t>(pixels.size() - decoded));
}

TEST_F(GifDecoderTest, IndicesPastTheColourTableAreOpaqueBlack) {
  const std::vector<uint8_t> indices = {0, 1, 2, 3, 7, 1, 6, 0};
  const uint32_t black = 0xFF000000;
  const std::vector<uint32_t> withTwoEntries = {TableColour(0), TableColour(1), black, black,
                                                black,          TableColour(1), black, TableColour(0)};
  // The global table has only two entries, so indices 2, 3, 6 and 7 decode as opaque black.
  EXPECT_EQ(Pixels(Header(4, 2, 1) + Descriptor(4, 2) + Lzw(indices, 3), 4, 2), withTwoEntries);
  // A local table replaces the global one entirely, also beyond its own size.
  EXPECT_EQ(Pixels(Header(4, 2, 3) + Descriptor(4, 2, 0x80) + ColourTable(1) + Lzw(indices, 3), 4, 2),
            withTwoEntries);
  // With no colour table at all, every index decodes as opaque black.
  EXPECT_EQ(Pixels(Header(4, 2, 0) + Descriptor(4, 2) + Lzw(indices, 3), 4, 2), std::vector<uint32_t>(8, black));
}

}  // namespace

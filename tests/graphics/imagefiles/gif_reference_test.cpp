// The GIF decoder against outside decoders: GIF files nobody here wrote, files made on the spot by ImageMagick, and
// a stream that goes on past a full code table, each judged by ImageMagick's convert (and giflib's gif2rgb where
// the file has no transparency). A missing file or tool fails the test.

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "graphics/imagefiles/image_readers.h"
#include "tests/graphics/imagefiles/gif_test_support.h"
#include "tests/graphics/imagefiles/package_files.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs a shell command under a time limit and returns its standard output; a failed command fails the test.
std::string RunTool(const std::string& command) {
  std::string out;
  FILE* pipe = popen(("timeout -s KILL 60 " + command).c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot start: " << command;
    return out;
  }
  char buffer[65536];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
  const int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << " failed with status " << status;
  return out;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Compares our decoding of the file with ImageMagick's first frame: alpha exactly everywhere, the colour wherever
// the pixel is opaque; a transparent pixel of ours must be 0.
void ExpectSameAsConvert(const std::string& path) {
  SCOPED_TRACE(path);
  const std::string size = RunTool("convert " + Quoted(path + "[0]") + " -format '%w %h' info:");
  int width = 0, height = 0;
  ASSERT_EQ(std::sscanf(size.c_str(), "%d %d", &width, &height), 2) << size;
  const std::string rgba = RunTool("convert " + Quoted(path + "[0]") + " -depth 8 rgba:-");
  ASSERT_EQ(rgba.size(), static_cast<size_t>(4 * width * height));

  const auto image = ReadGifImage(path);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->GetWidth(), width);
  ASSERT_EQ(image->GetHeight(), height);
  int mismatches = 0;
  for (size_t i = 0; i < static_cast<size_t>(width) * height && mismatches < 5; ++i) {
    const auto* p = reinterpret_cast<const uint8_t*>(rgba.data()) + 4 * i;
    const uint32_t expected = p[3] == 0 ? 0 : uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    const uint32_t ours = image->GetBits()[i];
    if (ours != expected) {
      ++mismatches;
      ADD_FAILURE() << "pixel " << i % width << "," << i / width << ": ours " << std::hex << ours << ", convert's "
                    << expected;
    }
  }
}

// The same against giflib, for a file of one image that covers its screen and has no transparency.
void ExpectSameAsGif2rgb(const std::string& path, const std::string& scratch) {
  SCOPED_TRACE(path);
  RunTool("gif2rgb -1 -o " + Quoted(scratch) + " " + Quoted(path));
  const std::string rgb = testing_support::readWholeFile(scratch);
  const auto image = ReadGifImage(path);
  ASSERT_NE(image, nullptr);
  const size_t count = static_cast<size_t>(image->GetWidth()) * image->GetHeight();
  ASSERT_EQ(rgb.size(), 3 * count);
  std::vector<uint32_t> expected(count);
  for (size_t i = 0; i < count; ++i) {
    const auto* p = reinterpret_cast<const uint8_t*>(rgb.data()) + 3 * i;
    expected[i] = 0xFF000000u | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  }
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), image->GetBits()));
}

TEST(GifReferenceTest, PackagedFilesDecodeAsConvertDoes) {
  const std::string go = package_files::GoImageData() + "/";
  const std::string magick = package_files::MagickDocImages() + "/";
  // Plain, interlaced, a 32-colour table, grey, and transparent or offset frames among the ImageMagick pictures.
  for (const std::string& path :
       {go + "video-001.gif", go + "video-001.interlaced.gif", go + "video-001.5bpp.gif", go + "video-005.gray.gif",
        go + "triangle-001.gif", magick + "atop.gif", magick + "button.gif", magick + "label.gif",
        magick + "objects.gif", magick + "over.gif", magick + "right.gif", magick + "smile.gif"}) {
    ExpectSameAsConvert(path);
  }
  ExpectSameAsGif2rgb(go + "video-001.interlaced.gif", testing_support::TempDir().file("x"));
}

// Moves a file's global colour table behind its first image descriptor, as a local table.
std::string GlobalTableMadeLocal(const std::string& file) {
  const auto flags = static_cast<uint8_t>(file[10]);
  if ((flags & 0x80) == 0) return {};
  const size_t tableSize = 3 * (size_t{2} << (flags & 7));
  const std::string table = file.substr(13, tableSize);
  std::string out = file.substr(0, 10) + '\0' + file.substr(11, 2) + file.substr(13 + tableSize);
  const size_t descriptor = out.find(',', 13);
  if (descriptor == std::string::npos || descriptor + 10 > out.size()) return {};
  out[descriptor + 9] = static_cast<char>(0x80 | (out[descriptor + 9] & 0x40) | (flags & 7));
  out.insert(descriptor + 10, table);
  return out;
}

TEST(GifReferenceTest, FilesMadeByConvertDecodeAsConvertDoes) {
  testing_support::TempDir dir;
  struct Case {
    const char* name;
    const char* arguments;
  } cases[] = {
      {"interlaced.gif", "-size 64x48 gradient:red-blue -interlace GIF"},
      {"transparent.gif", "-size 40x30 xc:none -fill red -draw 'circle 20 15 20 5'"},
      {"two-colours.gif", "-size 30x20 pattern:checkerboard -colors 2"},
      {"four-colours.gif", "-size 33x17 plasma:fractal -seed 7 -colors 4"},
      {"many-colours.gif", "-size 300x200 plasma:fractal -seed 3"},
      {"transparent-interlaced.gif", "-size 41x29 gradient:yellow-none -interlace GIF"},
      {"animated.gif", "-delay 10 -size 20x10 xc:blue -size 7x5 xc:green -page +3+2 -loop 0"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.file(c.name);
    RunTool("convert " + std::string(c.arguments) + " " + Quoted(path));
    ExpectSameAsConvert(path);
  }
  // Small minimum code size: the two-colour file is coded with 2 bits.
  const std::string twoColours = testing_support::readWholeFile(dir.file("two-colours.gif"));
  const size_t descriptor = twoColours.find(std::string{',', '\0', '\0', '\0', '\0'});
  ASSERT_LT(descriptor + 10, twoColours.size());
  EXPECT_EQ(twoColours[descriptor + 10], '\x02');

  // A local colour table on the first image.
  for (const char* name : {"four-colours.gif", "interlaced.gif"}) {
    const std::string local = GlobalTableMadeLocal(testing_support::readWholeFile(dir.file(name)));
    ASSERT_FALSE(local.empty()) << name;
    ExpectSameAsConvert(dir.write(std::string("local-") + name, local));
  }
}

// Codes that go on after the table is full, without a clear, are valid: the table just stops growing.
TEST(GifReferenceTest, StreamWithAFullTableDecodesAsGiflibAndConvertDo) {
  using namespace gif_test;
  std::mt19937 random(11);
  std::vector<uint8_t> indices(160 * 120);
  for (auto& i : indices) i = static_cast<uint8_t>(random() % 64);
  testing_support::TempDir dir;
  const std::string path = dir.write("full.gif", Header(160, 120, 8) + Descriptor(160, 120) +
                                                     Lzw(indices, 8, /*clearWhenFull=*/false) + ";");
  ExpectSameAsConvert(path);
  ExpectSameAsGif2rgb(path, dir.file("full.rgb"));
}

}  // namespace

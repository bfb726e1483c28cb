/*
 * Checks the demo file reader. A file built by BuildDemoFile must read back whole, and hand-built
 * byte files, put together field by field through FileBuilder, are refused with the expected error
 * text or accepted. The loader table covers the head, the version-2 marker block, the update count
 * and the stream. A last case shows that a long product-version text is skipped in full and
 * compared exactly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/demo/demo_format.h"

namespace {

using Plix::DemoFileContents;

// Little-endian: 0x11223344 gives the bytes 44 33 22 11.
std::vector<uint8_t> Le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

// A file put together field by field.
struct FileBuilder {
    std::vector<uint8_t> bytes;
    FileBuilder& u32(uint32_t v) {
        const auto b = Le32(v);
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
    // Takes a uint32_t but writes only its low two bytes, low byte first.
    FileBuilder& u16(uint32_t v) {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
        return *this;
    }
    FileBuilder& text(const std::string& s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // The head is the magic, the format version, the word 77, a 16-bit length and then the version
    // text itself.
    FileBuilder& head(uint32_t version, const std::string& productVersion) {
        return u32(Plix::kDemoMagic).u32(version).u32(77).u16(uint32_t(productVersion.size())).text(productVersion);
    }
};

// Every file is checked against the product version "1.0", so only heads built with "1.0" pass the
// version check.
bool Parse(const std::vector<uint8_t>& file, DemoFileContents& out, std::string& error) {
    return Plix::ParseDemoFile(file.data(), file.size(), "1.0", out, error);
}

TEST(DemoFormatTest, WrittenFileReadsBack) {
    DemoFileContents demo;
    demo.seed = 0xDEADBEEF;
    demo.productVersion = "1.0";
    demo.markers = {{"start", 10}, {"boss", 4000}};
    demo.updateCount = 5000;
    demo.stream = {1, 2, 3};
    const std::vector<uint8_t> file = Plix::BuildDemoFile(demo);
    DemoFileContents back;
    std::string error;
    ASSERT_TRUE(Parse(file, back, error)) << error;
    EXPECT_EQ(back.seed, demo.seed);
    EXPECT_EQ(back.updateCount, 5000u);
    EXPECT_EQ(back.stream, demo.stream);
    ASSERT_EQ(back.markers.size(), 2u);
    EXPECT_EQ(back.markers[1].name, "boss");
    EXPECT_EQ(back.markers[1].update, 4000u);
}

TEST(DemoFormatTest, LoaderTable) {
    const std::string invalid = "Invalid demo file.";
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        bool ok;
        std::string error;
    };
    // Version 2 with a marker block of m bytes (count 0 and then filler), the update count and the stream.
    auto v2 = [](uint32_t m, size_t blockBytes, size_t streamBytes) {
        FileBuilder f;
        f.head(2, "1.0").u32(m);
        if (blockBytes >= 4) f.u32(0);
        // The padding is zero bytes. When the block has at least 4 bytes, the marker count of 0
        // already fills the first 4. For example, v2(4, 4, 1) gives a 4-byte block holding only
        // the count, then the update count 100, then one zero stream byte.
        f.bytes.resize(f.bytes.size() + (blockBytes >= 4 ? blockBytes - 4 : blockBytes));
        f.u32(100);
        f.bytes.resize(f.bytes.size() + streamBytes);
        return f.bytes;
    };
    std::vector<uint8_t> rest = v2(0, 0, 0);
    // m equal to everything after it (the update count and one stream byte): refused.
    std::vector<uint8_t> blockIsRest = FileBuilder().head(2, "1.0").u32(5).u32(0).u16(0).bytes;
    // "ends after the update count" fails and "one stream byte" passes, so the stream must not be
    // empty. In "more markers counted than held", a 4-byte block claims 3 markers. Version 1 reads
    // the update count (9) straight after the head.
    const Case cases[] = {
        {"bad magic", FileBuilder().u32(0x12345678).u32(2).bytes, false, invalid},
        {"truncated head", FileBuilder().u32(Plix::kDemoMagic).u32(2).bytes, false, invalid},
        {"other version text", FileBuilder().head(2, "2.5").u32(4).u32(0).u32(1).u16(0).bytes, false,
         "This demo file appears to be for '2.5'"},
        {"block as long as the rest", blockIsRest, false, invalid},
        {"block length near 4 GiB", FileBuilder().head(2, "1.0").u32(0xFFFFFFF0u).u32(0).u32(0).bytes, false,
         invalid},
        {"ends after the update count", v2(4, 4, 0), false, invalid},
        {"one stream byte", v2(4, 4, 1), true, ""},
        {"more markers counted than held", FileBuilder().head(2, "1.0").u32(4).u32(3).u32(9).u16(0).bytes, false,
         invalid},
        {"version 1 has no marker block", FileBuilder().head(1, "1.0").u32(9).text("x").bytes, true, ""},
    };
    (void)rest;
    for (const Case& c : cases) {
        DemoFileContents out;
        std::string error;
        EXPECT_EQ(Parse(c.file, out, error), c.ok) << c.what;
        // The error text is compared only on refusal; on success its content is not checked.
        if (!c.ok) {
            EXPECT_EQ(error, c.error) << c.what;
        }
    }
}

TEST(DemoFormatTest, LongVersionTextIsReadWholeAndCompared) {
    // 300 bytes of text: all of them are skipped, so the fields after it are read from their place, and a
    // text that merely begins like the product's version does not pass.
    const std::string longText = "1.0" + std::string(297, 'x');
    DemoFileContents out;
    std::string error;
    // The length field says 300, so the update count 9 and the stream "s" are read from after all
    // 300 bytes of text.
    auto file = FileBuilder().head(1, longText).u32(9).text("s").bytes;
    // The text only begins with "1.0", so the whole text must equal the expected version to pass.
    EXPECT_FALSE(Plix::ParseDemoFile(file.data(), file.size(), "1.0", out, error));
    ASSERT_TRUE(Plix::ParseDemoFile(file.data(), file.size(), longText, out, error)) << error;
    EXPECT_EQ(out.updateCount, 9u);
    EXPECT_EQ(out.stream, std::vector<uint8_t>{'s'});
}

}  // namespace

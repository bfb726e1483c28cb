/*
 * Checks how LoadImageFile chooses a file for a given name and how it merges a separate alpha
 * picture into it. MakeFile writes each fixture with the program's own PNG, JPEG and LZP writers,
 * or through ImageMagick convert or opj_compress for the other formats. Each fixture gets a
 * distinct square size, so the loaded width shows which file was chosen. Every case builds its
 * files in a fresh TempDir, so no case sees another case's files.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/imagefiles/image_readers.h"
#include "tests/graphics/imagefiles/image_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace image_test;

// Writes a picture of the given size in the format of the name's extension (the size tells the files apart).
void MakeFile(const testing_support::TempDir& dir, const std::string& name, int size) {
    const std::string path = dir.file(name);
    // Names such as "x.dir/a.png" need their folder created before any writer opens the path.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    auto image = MakePattern(size, size, false);
    const std::string ext = std::filesystem::path(name).extension().string();
    // ".png_" is written as plain PNG data even though the loader does not recognise that
    // extension as a format.
    if (ext == ".png" || ext == ".png_") {
        ASSERT_TRUE(WritePngImage(path, *image));
    } else if (ext == ".jpg" || ext == ".jpeg") {
        ASSERT_TRUE(WriteJpegImage(path, *image));
    } else if (ext == ".lzp") {
        ASSERT_TRUE(WriteLzpImage(path, *image));
    } else {
        // Other formats start as a temporary PNG that an outside tool converts; the PNG is then
        // deleted, leaving only the target file in the folder.
        const std::string png = path + ".source.png";
        ASSERT_TRUE(WritePngImage(png, *image));
        const std::string options = ext == ".tga" ? "-orient TopLeft -compress none " : "";
        const std::string format = ext == ".j2k" ? "j2k:" : ext == ".jp2" ? "jp2:" : "";
        if (format.empty()) {
            RunTool("convert " + Quote(png) + " " + options + Quote(path));
        } else {
            // "-n 2" keeps the resolution count small enough for pictures only a few pixels wide.
            RunTool("opj_compress -n 2 -i " + Quote(png) + " -o " + Quote(path));
        }
        std::filesystem::remove(png);
    }
}

TEST(LoadImageFile, ProbesFormatsInOrderByExtension) {
    struct Case {
        const char* load;
        std::vector<std::pair<const char*, int>> files;
        int expectedWidth;  // 0: nothing loaded
    };
    // With no extension the earliest format found wins, in the order tga, jpg, png, gif, j2k/jp2,
    // lzp; for example "a" with a.tga (3) and a.jpg (4) gives width 3. A given extension, in any
    // letter case, loads only that file. "a.jpeg" loads nothing even though a.jpeg and a.jpg both
    // exist. A dot in a folder name is not taken as an extension, and a backslash counts as a
    // folder separator.
    const Case cases[] = {
        {"a", {{"a.tga", 3}, {"a.jpg", 4}}, 3},
        {"a", {{"a.jpg", 4}, {"a.png", 5}}, 4},
        {"a", {{"a.png", 5}, {"a.gif", 6}}, 5},
        {"a", {{"a.gif", 6}, {"a.j2k", 7}}, 6},
        {"a", {{"a.jp2", 8}, {"a.lzp", 9}}, 8},
        {"a", {{"a.lzp", 9}}, 9},
        {"a.LZP", {{"a.png", 5}, {"a.lzp", 9}}, 9},
        {"a.PNG", {{"a.png", 5}}, 5},
        {"a.png", {{"a.tga", 3}, {"a.png", 5}}, 5},
        {"a.jpeg", {{"a.jpeg", 4}, {"a.jpg", 4}}, 0},
        {"x.dir/a", {{"x.dir/a.png", 5}}, 5},
        {"x.dir\\a", {{"x.dir/a.gif", 6}}, 6},
        {"a", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.load);
        testing_support::TempDir dir;
        for (const auto& [name, size] : c.files) MakeFile(dir, name, size);
        auto image = LoadImageFile(dir.file(c.load), false);
        if (c.expectedWidth == 0) {
            EXPECT_EQ(image, nullptr);
        } else {
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->GetWidth(), c.expectedWidth);
        }
    }
}

// The alpha image's blue bytes become the alpha of the main image of the same size; the colours stay.
TEST(LoadImageFile, MergesUnderscoreAlphaImage) {
    struct Case {
        const char* load;
        const char* main;
        const char* alpha;
        bool merged;
    };
    const Case cases[] = {
        {"a", "a.png", "_a.gif", true},
        {"a", "a.png", "a_.tga", true},
        {"d/a.png", "d/a.png", "d/_a.png", true},
        {"d/a.png", "d/a.png", "d/a.png_", false},  // extension ".png_" matches no format
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.load) + " + " + c.alpha);
        testing_support::TempDir dir;
        MakeFile(dir, c.main, 9);
        // The alpha picture: greys (exact in every format) of the same size.
        const std::string alphaPath = dir.file(c.alpha);
        {
            const std::string png = alphaPath + ".source.png";
            auto alpha = MakePattern(9, 9, false);
            for (int i = 0; i < 81; ++i) alpha->GetBits()[i] = 0xFF000000u | uint32_t(i * 3) * 0x010101u;
            ASSERT_TRUE(WritePngImage(png, *alpha));
            const std::string options = std::string(c.alpha).find(".tga") != std::string::npos
                                            ? " -orient TopLeft -compress none "
                                            : " ";
            // convert picks the output format from the extension and does not know ".png_", so the
            // "png:" prefix forces PNG.
            const std::string target = std::string(c.alpha).find(".png_") != std::string::npos
                                           ? "png:" + alphaPath
                                           : alphaPath;
            RunTool("convert " + Quote(png) + options + Quote(target));
        }
        auto main = LoadImageFile(dir.file(c.main), false);
        auto merged = LoadImageFile(dir.file(c.load), true);
        ASSERT_NE(main, nullptr);
        ASSERT_NE(merged, nullptr);
        // GIF keeps fewer greys, so the alpha expected is what the alpha file's own reader gives.
        auto alpha = c.merged ? LoadImageFile(alphaPath, false) : nullptr;
        ASSERT_EQ(alpha != nullptr, c.merged);
        if (alpha) {
            // The main picture is fully opaque, so an alpha file whose greys all came out equal
            // could let a merge that ignored the alpha file still pass.
            ASSERT_NE(alpha->GetBits()[0] & 0xFF, alpha->GetBits()[80] & 0xFF);
        }
        for (int i = 0; i < 81; ++i) {
            // In a format that keeps greys exactly, pixel 80 has blue 240 (80 × 3), so the merged
            // pixel is the main pixel's colour with alpha 0xF0.
            const uint32_t expected =
                alpha ? (main->GetBits()[i] & 0xFFFFFFu) | (alpha->GetBits()[i] & 0xFF) << 24 : main->GetBits()[i];
            ASSERT_EQ(merged->GetBits()[i], expected) << i;
        }
    }
}

TEST(LoadImageFile, AlphaImageOfAnotherSizeIsIgnored) {
    testing_support::TempDir dir;
    MakeFile(dir, "a.png", 64);
    MakeFile(dir, "_a.png", 32);
    auto plain = ReadPngImage(dir.file("a.png"));
    auto loaded = LoadImageFile(dir.file("a"), true);
    ASSERT_NE(loaded, nullptr);
    // The size mismatch leaves the PNG's own pixels, alpha included, unchanged.
    EXPECT_EQ(FromImage(*loaded).argb, FromImage(*plain).argb);
}

// With only the alpha image, the result is a mask in the alpha-only colour.
TEST(LoadImageFile, AlphaImageAloneBecomesMask) {
    testing_support::TempDir dir;
    MakeFile(dir, "_a.png", 6);
    auto alpha = ReadPngImage(dir.file("_a.png"));
    // Without the merge flag, an alpha picture on its own is not loaded.
    EXPECT_EQ(LoadImageFile(dir.file("a"), false), nullptr);

    for (uint32_t colour : {0xFFFFFFu, 0x123456u}) {
        ImageLib::AlphaOnlyColor = colour;
        auto mask = LoadImageFile(dir.file("a"), true);
        ASSERT_NE(mask, nullptr);
        // For example, blue 0x80 in the alpha file with colour 0x123456 gives 0x80123456.
        for (int i = 0; i < 36; ++i) ASSERT_EQ(mask->GetBits()[i], (alpha->GetBits()[i] & 0xFF) << 24 | colour) << i;
    }
    // AlphaOnlyColor is process-wide, so it is set back to 0xFFFFFF for later tests.
    ImageLib::AlphaOnlyColor = 0xFFFFFF;
}

}  // namespace

/*
 * Tests the atlas packer's library calls and its command-line tool. Pictures are made in memory by
 * Picture, whose opaque pixels encode their own row and column. That lets ExpectPlacedWhole check
 * every placement pixel by pixel against its source, and check that placements on a page do not
 * overlap. TrimRect, ParseAtlasText and PackPictures are tested directly, and library faults must
 * give exact messages. The last test writes PNG files, runs the tool's build command, reads the
 * XML description and the page PNGs back into an AtlasPack, and compares the dump command's text.
 * Tool faults must print a message on standard error and exit with status 1, or 2 for an unknown
 * command.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/xml/xml_access.h"
#include "graphics/imagefiles/image_lib_image.h"
#include "graphics/imagefiles/image_readers.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/tool_run.h"
#include "tools/atlas/atlas_packer.h"

namespace {

using testing_support::readWholeFile;
using testing_support::TempDir;
using AtlasTool::AtlasImage;

// A width x height picture, transparent but for a filled rectangle whose pixels tell their place apart.
AtlasImage Picture(int width, int height, int x, int y, int w, int h, std::uint32_t tag)
{
    // Every pixel outside the rectangle stays 0, fully transparent. Inside it, each pixel is
    // opaque and carries the tag above its row and column. For example, Picture(10, 8, 2, 3, 4, 2,
    // 0) sets the pixel at row 3, column 2 to 0xFF000302. Row, column and tag stay distinct only
    // while row and column are below 256, as they are in these tests.
    AtlasImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * height, 0u);
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col)
            image.pixels[static_cast<std::size_t>(row) * width + col] =
                0xFF000000u | tag | static_cast<std::uint32_t>(row << 8) | static_cast<std::uint32_t>(col);
    return image;
}

// Every placed picture's rectangle on its page holds exactly its trimmed pixels, and no two overlap.
void ExpectPlacedWhole(const AtlasTool::AtlasPack& pack, const std::vector<AtlasImage>& sources)
{
    // Placements are expected in the same order as sources, so placement i is compared with
    // sources[i].
    for (std::size_t i = 0; i < pack.placements.size(); ++i) {
        const AtlasTool::AtlasPlacement& p = pack.placements[i];
        SCOPED_TRACE(p.name);
        // A width of 0 marks a picture with no visible pixels, which has nothing on a page to
        // check.
        if (p.width == 0)
            continue;
        ASSERT_LT(static_cast<std::size_t>(p.page), pack.pages.size());
        const AtlasImage& page = pack.pages[static_cast<std::size_t>(p.page)];
        ASSERT_LE(p.atlasX + p.width, page.width);
        ASSERT_LE(p.atlasY + p.height, page.height);
        // The placed rectangle must equal the source's trimmed rectangle, which starts at offsetX,
        // offsetY in the source picture.
        for (int row = 0; row < p.height; ++row)
            for (int col = 0; col < p.width; ++col)
                ASSERT_EQ(page.pixels[static_cast<std::size_t>(p.atlasY + row) * page.width + p.atlasX + col],
                          sources[i].pixels[static_cast<std::size_t>(p.offsetY + row) * sources[i].width +
                                            p.offsetX + col]);
        // Each pair on the same page is checked once, against earlier placements only. Two
        // rectangles are apart when one lies wholly left of, right of, above or below the other.
        // Padding between them is not checked here.
        for (std::size_t j = 0; j < i; ++j) {
            const AtlasTool::AtlasPlacement& q = pack.placements[j];
            if (q.page != p.page || q.width == 0)
                continue;
            const bool apart = p.atlasX + p.width <= q.atlasX || q.atlasX + q.width <= p.atlasX ||
                               p.atlasY + p.height <= q.atlasY || q.atlasY + q.height <= p.atlasY;
            EXPECT_TRUE(apart) << q.name;
        }
    }
}

TEST(AtlasPacker, TrimKeepsEveryPixelThatShows)
{
    const struct {
        AtlasImage image;
        int x, y, w, h;
    } cases[] = {
        {Picture(10, 8, 2, 3, 4, 2, 0), 2, 3, 4, 2},
        {Picture(10, 8, 0, 0, 10, 8, 0), 0, 0, 10, 8},
        {Picture(10, 8, 9, 7, 1, 1, 0), 9, 7, 1, 1},
        {Picture(10, 8, 0, 0, 0, 0, 0), 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Starting every output at -1 shows that TrimRect writes all four, including the all-zero
        // result for a fully transparent picture.
        int x = -1, y = -1, w = -1, h = -1;
        AtlasTool::TrimRect(c.image, &x, &y, &w, &h);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

TEST(AtlasPacker, DescriptionsAndTheirFaults)
{
    AtlasTool::AtlasDescription description;
    std::string error;
    // The second image line is indented and gives a file containing a space, which is kept whole.
    // The first gives no file, so its file is its own name.
    ASSERT_TRUE(AtlasTool::ParseAtlasText("# pack\npage 256 128\n\npadding 0\nimage a/b.png\n"
                                          "  image a/c.png art/c final.png\n",
                                          &description, &error))
        << error;
    EXPECT_EQ(description.pageWidth, 256);
    EXPECT_EQ(description.pageHeight, 128);
    EXPECT_EQ(description.padding, 0);
    ASSERT_EQ(description.pictures.size(), 2u);
    EXPECT_EQ(description.pictures[0].file, "a/b.png");
    EXPECT_EQ(description.pictures[1].file, "art/c final.png");

    const struct {
        const char* text;
        const char* error;
    } faults[] = {
        {"page 0 10\n", "line 1: page takes a width and a height of 1..4096"},
        {"page 10 4097\n", "line 1: page takes a width and a height of 1..4096"},
        {"\npadding 65\n", "line 2: padding takes one number of 0..64"},
        {"image A/b.png\n", "line 1: 'A/b.png' is not a picture name (lower case, digits, _-./)"},
        {"image a\\b.png\n", "line 1: 'a\\b.png' is not a picture name (lower case, digits, _-./)"},
        {"image a.png\nimage a.png x.png\n", "line 2: 'a.png' is named twice"},
        {"image\n", "line 1: image takes a name and an optional file"},
        {"frame 1 2\n", "line 1: unknown keyword 'frame'"},
    };
    // The same description is reused for each fault, and only the return value and the exact
    // message are checked.
    for (const auto& f : faults) {
        EXPECT_FALSE(AtlasTool::ParseAtlasText(f.text, &description, &error)) << f.text;
        EXPECT_EQ(error, f.error);
    }
}

TEST(AtlasPacker, PicturesArePackedTrimmedOnShelvesAndPages)
{
    AtlasTool::AtlasDescription description;
    description.pageWidth = 64;
    description.pageHeight = 40;
    description.padding = 1;
    std::vector<AtlasImage> sources;
    // Each 30 x 20 picture trims to (20 + i) x (10 + i) at offset 2, 1, so p6, at 26 x 16, is both
    // the widest and the tallest.
    for (int i = 0; i < 7; ++i) {
        description.pictures.push_back({"p" + std::to_string(i) + ".png", ""});
        sources.push_back(Picture(30, 20, 2, 1, 20 + i, 10 + i, static_cast<std::uint32_t>(i) << 16));
    }
    // A wholly transparent picture must still get a placement, with zero width but its original
    // size kept.
    description.pictures.push_back({"empty.png", ""});
    sources.push_back(Picture(5, 5, 0, 0, 0, 0, 0));

    AtlasTool::AtlasPack pack;
    std::string error;
    ASSERT_TRUE(AtlasTool::PackPictures(description, sources, &pack, &error)) << error;
    // On a 64 x 40 page with padding 1, the seven pictures need two pages.
    EXPECT_EQ(pack.pages.size(), 2u);
    ExpectPlacedWhole(pack, sources);
    const AtlasTool::AtlasPlacement& first = pack.placements[6];  // the tallest goes first
    EXPECT_EQ(first.page, 0);
    // The first placement sits one padding pixel in from the page corner.
    EXPECT_EQ(first.atlasX, 1);
    EXPECT_EQ(first.atlasY, 1);
    EXPECT_EQ(first.offsetX, 2);
    EXPECT_EQ(first.offsetY, 1);
    EXPECT_EQ(first.origWidth, 30);
    const AtlasTool::AtlasPlacement& empty = pack.placements[7];
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.origWidth, 5);

    description.pageWidth = 20;  // p0 is 20 wide and needs its padding too
    // Packing fails, and the message names the picture and its trimmed size.
    EXPECT_FALSE(AtlasTool::PackPictures(description, sources, &pack, &error));
    EXPECT_EQ(error, "p0.png: its trimmed 20 x 10 does not fit on a page");
}

TEST(AtlasTool, BuildsAPackThatDumpsAndReadsBack)
{
    TempDir scratch;
    // The distinct tags in bits 16 to 23 keep the three pictures' pixels apart.
    const std::vector<AtlasImage> sources = {Picture(40, 30, 5, 4, 20, 10, 0x110000u),
                                             Picture(16, 16, 0, 0, 16, 16, 0x220000u),
                                             Picture(8, 8, 3, 3, 2, 2, 0x330000u)};
    const char* files[] = {"art/kitchen.png", "art/girl.png", "art/dot.png"};
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // An empty file is written first so that its folder exists before WritePngImage writes the
        // picture to that path.
        scratch.write(files[i], "");
        ImageLib::Image image;
        ASSERT_TRUE(image.Allocate(sources[i].width, sources[i].height));
        std::copy(sources[i].pixels.begin(), sources[i].pixels.end(), image.GetBits());
        ASSERT_TRUE(WritePngImage(scratch.file(files[i]), image));
    }
    scratch.write("intro.atlas", "page 32 32\nimage comix/intro/kitchen.png art/kitchen.png\n"
                                 "image comix/intro/girl.png art/girl.png\nimage comix/intro/dot.png art/dot.png\n");
    // The empty keep file makes the out folder exist for the tool's output.
    scratch.write("out/keep", "");
    tooltest::RunResult run =
        tooltest::RunTool("atlas", scratch, {"build", scratch.file("intro.atlas"), scratch.file("out/intro")});
    ASSERT_EQ(run.status, 0) << run.err;

    // The pages hold each picture's trimmed pixels where the description says.
    auto document = std::make_unique<XmlDocument>();
    ASSERT_TRUE(XmlLoadBytes(readWholeFile(scratch.file("out/intro_atlaspack.xml")), *document));
    const XmlNode root = XmlSelectNode(document->Node(), "atlas_content");
    int pages = 0;
    XmlReadInt(root, "atlas_count", pages);
    AtlasTool::AtlasPack pack;
    for (int page = 0; page < pages; ++page) {
        // PagePath gives each page's PNG path from the output prefix and the page index. The
        // pixels are copied into an AtlasImage so that ExpectPlacedWhole can compare them with
        // sources.
        const auto image = ReadPngImage(AtlasTool::PagePath(scratch.file("out/intro"), page));
        ASSERT_NE(image, nullptr) << page;
        AtlasImage copy;
        copy.width = image->GetWidth();
        copy.height = image->GetHeight();
        copy.pixels.assign(image->GetBits(), image->GetBits() + copy.width * copy.height);
        pack.pages.push_back(copy);
    }
    EXPECT_EQ(pages, 1);
    // Image elements are read in document order, which must follow the description's order for
    // placement i to line up with sources[i].
    for (XmlNode element : XmlSelectNodes(root, "image")) {
        AtlasTool::AtlasPlacement p;
        XmlReadString(element, "name", p.name);
        XmlReadInt(element, "atlas", p.page);
        XmlReadInt(element, "atlasX", p.atlasX);
        XmlReadInt(element, "atlasY", p.atlasY);
        XmlReadInt(element, "W", p.width);
        XmlReadInt(element, "H", p.height);
        XmlReadInt(element, "offsetX", p.offsetX);
        XmlReadInt(element, "offsetY", p.offsetY);
        XmlReadInt(element, "origW", p.origWidth);
        XmlReadInt(element, "origH", p.origHeight);
        pack.placements.push_back(p);
    }
    ASSERT_EQ(pack.placements.size(), 3u);
    ExpectPlacedWhole(pack, sources);

    run = tooltest::RunTool("atlas", scratch, {"dump", scratch.file("out/intro_atlaspack.xml")});
    ASSERT_EQ(run.status, 0) << run.err;
    // The description sets no padding, and the positions fit a padding of 1. The girl picture,
    // tallest at 16 x 16, sits at 1, 1. The next shelf starts at y = 1 + 16 + 1 = 18, where
    // kitchen (20 x 10) sits at x 1 and dot at x = 1 + 20 + 1 = 22.
    EXPECT_EQ(run.out,
              "pages 1\n"
              "page 0 32 x 32\n"
              "image comix/intro/kitchen.png page 0 at 1 18 size 20 10 offset 5 4 of 40 30\n"
              "image comix/intro/girl.png page 0 at 1 1 size 16 16 offset 0 0 of 16 16\n"
              "image comix/intro/dot.png page 0 at 22 18 size 2 2 offset 3 3 of 8 8\n");

    // Faults are told on standard error with a failing status.
    scratch.write("bad.atlas", "image comix/missing.png\n");
    // A picture given without a file is looked up at its own name, which does not exist, so the
    // build fails with status 1.
    run = tooltest::RunTool("atlas", scratch, {"build", scratch.file("bad.atlas"), scratch.file("out/bad")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot read the PNG picture"), std::string::npos) << run.err;
    // Dumping a missing description also fails with 1, while an unknown command such as pack exits
    // with 2.
    run = tooltest::RunTool("atlas", scratch, {"dump", scratch.file("out/none")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(tooltest::RunTool("atlas", scratch, {"pack"}).status, 2);
}

}  // namespace

/*
 * Drives ResourceManager through manifest text and files. The tests cover which faults stop
 * parsing and the error text and line they leave, and how SetDefaults and redefinitions shape the
 * records. They also check how image attributes become grids and animations, how LoadGroup turns
 * records into images and fonts built by a SoftwareImageFactory, and what UnloadGroup and the
 * Require calls do afterwards. Each case that expects a failure gets a fresh manager, so an
 * earlier error cannot leak into the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/app/plix_app_base.h"
#include "graphics/imagefiles/image_lib_image.h"
#include "graphics/imagefiles/image_readers.h"
#include "graphics/resources/resource_manager.h"
#include "graphics/software/memory_image.h"
#include "graphics/software/software_image_factory.h"
#include "tests/support/temp_dir.h"

namespace {

using Plix::ResourceManager;

std::string Manifest(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<ResourceManifest>\n<Resources id=\"Init\">\n" + body +
           "</Resources>\n</ResourceManifest>\n";
}

class ResourceManagerTest : public ::testing::Test {
protected:
    static Plix::AppServices Services(Plix::ImageFactory* factory) {
        Plix::AppServices s;
        s.images = factory;
        return s;
    }

    // A PNG of the given size, every pixel the same colour.
    std::string WritePng(const std::string& name, int width, int height, uint32_t argb) {
        ImageLib::Image picture;
        EXPECT_TRUE(picture.Allocate(width, height));
        std::fill(picture.GetBits(), picture.GetBits() + width * height, argb);
        const std::string path = dir.file(name);
        EXPECT_TRUE(WritePngImage(path, picture));
        return path;
    }

    // The record is cast down without a check, so id must name an Image entry.
    const ResourceManager::ImageRes& Image(const std::string& id) {
        return static_cast<const ResourceManager::ImageRes&>(*manager.ImageMap().at(id));
    }

    // Members are built in declaration order, so the factory exists before app is given its
    // address, and app exists before manager is.
    testing_support::TempDir dir;
    Plix::SoftwareImageFactory factory;
    Plix::PlixAppBase app{Services(&factory)};
    ResourceManager manager{&app};
};

TEST_F(ResourceManagerTest, EntriesThatFailKeepTheFirstErrorWithItsLine) {
    struct Case {
        const char* body;
        const char* error;
    };
    const Case cases[] = {
        {"<Image id=\"a\"/>\n", "No path specified. on Line 4 in File 'm.xml'"},
        {"<Image path=\"a.png\"/>\n<Image path=\"b/a.png\"/>\n", "Resource already defined. on Line 5"},
        {"<Image path=\"a.png\" anim=\"bounce\"/>\n", "Invalid animation type."},
        {"<Font path=\"!sys:DejaVu Sans\"/>\n", "SysFont needs point size"},
        {"<Font path=\"!sys:DejaVu Sans\" size=\"0\"/>\n", "SysFont needs point size"},
        {"<Picture path=\"a.png\"/>\n", "Invalid Section 'Picture'"},
        {"loose words\n", "Element Not Expected 'loose words'"},
        {"<Image path=\"a.png\"><Image path=\"b.png\"/></Image>\n", "Unexpected element found."},
        // Only the first of two faults is reported.
        {"<Image id=\"x\"/>\n<Image path=\"a.png\" anim=\"bounce\"/>\n", "No path specified. on Line 4"},
    };
    for (const Case& c : cases) {
        ResourceManager fresh(&app);
        EXPECT_FALSE(fresh.ParseResourcesText(Manifest(c.body), "m.xml")) << c.body;
        EXPECT_TRUE(fresh.HadError());
        // rfind at position 0 matches only at the start of the text, so this is a prefix check
        // that lets the file name and anything after it vary.
        EXPECT_EQ(fresh.GetErrorText().rfind(c.error, 0), 0u) << c.body << " gave " << fresh.GetErrorText();
    }
}

// A manifest that ends inside a group fails with words, not an empty text; a manifest file that fails says so in
// one line naming it.
TEST_F(ResourceManagerTest, ManifestsThatEndEarlyOrDoNotOpenSayWhy) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"<Resources id=\"a\">", "Resources group 'a' has no end element"},
        {"<ResourceManifest><Resources id=\"a\">\n<Image path=\"x.png\"/>\n", "Resources group 'a' has no end"},
        {"<Resources id=\"a\"><Image path=\"x.png\"", "Unexpected End of File"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ResourceManager fresh(&app);
        EXPECT_FALSE(fresh.ParseResourcesText(c.text, "m.xml"));
        EXPECT_EQ(fresh.GetErrorText().rfind(c.error, 0), 0u) << fresh.GetErrorText();

        // The same text read from a file must give exactly one stderr line: the path, then the
        // same error.
        ResourceManager fromFile(&app);
        const std::string path = dir.write("res.xml", c.text);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(fromFile.ParseResourcesFile(path));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.rfind("file " + path + ": " + c.error, 0), 0u) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }

    // A file that cannot be opened logs the system's reason on stderr, while GetErrorText keeps
    // its own wording.
    ResourceManager missing(&app);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(missing.ParseResourcesFile(dir.file("none.xml")));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "file " + dir.file("none.xml") + ": No such file or directory\n");
    EXPECT_EQ(missing.GetErrorText(), "Failed to open resource file: " + dir.file("none.xml"));
}

TEST_F(ResourceManagerTest, DefaultsPrefixPathsAndIds) {
    ASSERT_TRUE(manager.ParseResourcesText(
        Manifest("<Image path=\"top.png\"/>\n<SetDefaults path=\"data/\" idprefix=\"P_/\"/>\n"
                 "<Image path=\"img/a.png\"/>\n<Image path=\"b.png\" id=\"Named\"/>\n"
                 "<Image path=\"!program\" id=\"prog\"/>\n<Sound path=\"s.ogg\"/>\n"),
        "m.xml"))
        << manager.GetErrorText();
    // SetDefaults touches only the entries after it. top.png keeps its bare path and id, while
    // later entries gain data/ before the path and P_ before the id, whether the id comes from the
    // file name or is given.
    EXPECT_EQ(Image("top").mPath, "top.png");
    EXPECT_EQ(Image("P_a").mPath, "data/img/a.png");
    EXPECT_EQ(Image("P_Named").mPath, "data/b.png");
    // "!program" is not a path; it marks the record as supplied by the program.
    EXPECT_TRUE(Image("P_prog").mFromProgram);
    // Four records: top, a, Named and prog.
    EXPECT_EQ(manager.GroupList("Init").size(), 4u) << "sounds make no record";
    EXPECT_EQ(manager.RequireSound("s"), -1);
}

TEST_F(ResourceManagerTest, RedefinitionUpdatesTheRecordInPlace) {
    // With redefinition allowed, the second x overwrites the first record instead of failing or
    // adding another, and nopal clears mPalletize.
    manager.mAllowAlreadyDefinedResources = true;
    ASSERT_TRUE(manager.ParseResourcesText(
        Manifest("<Image path=\"a.png\" id=\"x\"/>\n<Image path=\"b.png\" id=\"x\" nopal=\"\" rows=\"3\"/>\n"),
        "m.xml"))
        << manager.GetErrorText();
    EXPECT_EQ(manager.ImageMap().size(), 1u);
    EXPECT_EQ(manager.GroupList("Init").size(), 1u);
    EXPECT_EQ(Image("x").mPath, "b.png");
    EXPECT_FALSE(Image("x").mPalletize);
    EXPECT_EQ(Image("x").mRows, 3);
    EXPECT_FALSE(manager.HadError());
}

TEST_F(ResourceManagerTest, AnimationsAndGridsFromAttributes) {
    ASSERT_TRUE(manager.ParseResourcesText(
        Manifest("<Image path=\"p.png\" anim=\"PingPong\" cols=\"3\" framedelay=\"5\"/>\n"
                 "<Image path=\"l.png\" anim=\"loop\" rows=\"2\" cols=\"4\" perframedelay=\"1,2\"/>\n"
                 "<Image path=\"m.png\" anim=\"once\" cols=\"3\" framemap=\"0,2,9,-4\"/>\n"
                 "<Image path=\"z.png\" rows=\"0\" cols=\"-2\" alphacolor=\"ff00Aa\"/>\n"
                 "<Image path=\"h.png\" anim=\"pingpong\" rows=\"99999999999\" cols=\"2000000000\"/>\n"),
        "m.xml"))
        << manager.GetErrorText();
    // PingPong over 3 columns runs 0, 1, 2 and back through 1, making four frames; at a framedelay
    // of 5 that totals 20.
    EXPECT_EQ(Image("p").mAnimation.kind, Plix::ImageAnimation::KindPingPong);
    EXPECT_EQ(Image("p").mAnimation.frameMap, (std::vector<int32_t>{0, 1, 2, 1}));
    EXPECT_EQ(Image("p").mAnimation.totalDuration, 20);
    EXPECT_EQ(Image("l").mAnimation.frameCount, 4);
    // The two listed delays come first, and the frames left over get 1.
    EXPECT_EQ(Image("l").mAnimation.perFrameDelays, (std::vector<int32_t>{1, 2, 1, 1}));
    // Frame numbers beyond the grid would index past the picture.
    EXPECT_EQ(Image("m").mAnimation.frameMap, (std::vector<int32_t>{0, 2, 2, 0}));
    // Rows 0 and columns -2 both fall back to 1, and the colour is read as hex regardless of
    // letter case.
    EXPECT_EQ(Image("z").mRows, 1);
    EXPECT_EQ(Image("z").mCols, 1);
    EXPECT_EQ(Image("z").mAlphaColor, 0xFF00AAu);
    // A grid no picture can have would size the frame tables by the billion.
    EXPECT_EQ(Image("h").mRows, 16384);
    EXPECT_EQ(Image("h").mCols, 16384);
    // Both counts are cut to 16384; ping-pong over 16384 frames gives 2 * 16384 - 2 entries, just
    // as 3 frames gave 4 above.
    EXPECT_EQ(Image("h").mAnimation.frameMap.size(), 2u * 16384 - 2);
}

TEST_F(ResourceManagerTest, GroupsLoadImagesWithTheirAlphaAndUnload) {
    WritePng("cup.png", 4, 2, 0xFF112233);
    WritePng("cup_a.png", 4, 2, 0xFF000080);
    WritePng("tiles.png", 4, 2, 0xFF445566);
    WritePng("cell.png", 2, 1, 0xFF000040);
    WritePng("odd.png", 3, 3, 0xFF000040);
    // SetDefaults points the relative paths at the temporary folder.
    const std::string body = "<SetDefaults path=\"" + dir.path() +
                             "\"/>\n<Image path=\"cup.png\" alphaimage=\"cup_a.png\" nopal=\"\"/>\n"
                             "<Image path=\"tiles.png\" alphagrid=\"cell.png\" rows=\"2\" cols=\"2\" anim=\"loop\"/>\n";
    ASSERT_TRUE(manager.ParseResourcesText(Manifest(body), "m.xml")) << manager.GetErrorText();
    ASSERT_TRUE(manager.LoadGroup("Init")) << manager.GetErrorText();
    EXPECT_TRUE(manager.IsGroupLoaded("Init"));

    Plix::SharedImageHandle cup = manager.RequireImage("cup");
    auto& cupImage = dynamic_cast<Plix::MemoryImage&>(*cup.GetImage());
    EXPECT_EQ(cupImage.GetBits()[0], 0x80112233u) << "the alpha file's blue byte";
    Plix::SharedImageHandle tiles = manager.RequireImage("tiles");
    auto& tilesImage = dynamic_cast<Plix::MemoryImage&>(*tiles.GetImage());
    // The last pixel of the 4 x 2 picture lies in the bottom-right 2 x 1 cell and takes its alpha,
    // 0x40, from cell.png.
    EXPECT_EQ(tilesImage.GetBits()[7], 0x40445566u);
    EXPECT_EQ(tilesImage.rows, 2);
    EXPECT_EQ(tilesImage.columns, 2);
    ASSERT_NE(tilesImage.animation, nullptr);
    EXPECT_EQ(tilesImage.animation->frameCount, 2);

    // A missing id throws and leaves its message in GetErrorText.
    EXPECT_THROW(manager.RequireImage("nothing"), Plix::ResourceManagerException);
    EXPECT_EQ(manager.GetErrorText(), "Image resource not found: nothing");

    manager.UnloadGroup("Init");
    EXPECT_FALSE(manager.IsGroupLoaded("Init"));
    // Once the group is unloaded, its images can no longer be required.
    EXPECT_THROW(manager.RequireImage("cup"), Plix::ResourceManagerException);
}

TEST_F(ResourceManagerTest, LoadFailuresAreErrorsNotCrashes) {
    WritePng("tiles.png", 4, 2, 0xFF445566);
    WritePng("odd.png", 3, 3, 0xFF000040);
    struct Case {
        std::string entry;
        std::string error;
    };
    const std::string d = dir.path() + "/";
    const Case cases[] = {
        {"<Image path=\"" + d + "none.png\"/>", "Failed to load image: " + d + "none.png"},
        {"<Image path=\"" + d + "tiles.png\" alphaimage=\"" + d + "odd.png\"/>",
         "AlphaImage size mismatch between " + d + "tiles.png and " + d + "odd.png"},
        // No rows: one row, whose cell the grid picture does not fit.
        {"<Image path=\"" + d + "tiles.png\" alphagrid=\"" + d + "odd.png\" rows=\"0\"/>",
         "GridAlphaImage size mismatch between " + d + "tiles.png and " + d + "odd.png"},
        {"<Font path=\"!ref:nothing\"/>", "Ref font not found: nothing"},
        {"<Font path=\"" + d + "none.txt\"/>", "Failed to load font: " + d + "none.txt"},
    };
    for (const Case& c : cases) {
        // Each case gets its own app and manager, so a failed load leaves nothing behind for the
        // next.
        Plix::PlixAppBase ownApp{Services(&factory)};
        ResourceManager fresh(&ownApp);
        ASSERT_TRUE(fresh.ParseResourcesText(Manifest(c.entry + "\n"), "m.xml")) << fresh.GetErrorText();
        EXPECT_FALSE(fresh.LoadGroup("Init")) << c.entry;
        EXPECT_EQ(fresh.GetErrorText(), c.error);
        // A group whose load fails is not marked loaded.
        EXPECT_FALSE(fresh.IsGroupLoaded("Init"));
    }
}

TEST_F(ResourceManagerTest, SystemFontsAndTheirClones) {
    ASSERT_TRUE(manager.ParseResourcesText(
        Manifest("<Font id=\"body\" path=\"!sys:DejaVu Sans\" size=\"12\" bold=\"\" shadow=\"\"/>\n"
                 "<Font id=\"copy\" path=\"!ref:body\"/>\n"),
        "m.xml"))
        << manager.GetErrorText();
    ASSERT_TRUE(manager.LoadGroup("Init")) << manager.GetErrorText();
    Plix::Font* body = manager.RequireFont("body");
    Plix::Font* copy = manager.RequireFont("copy");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(copy, nullptr);
    // !ref:body makes a separate Font, not the same pointer, with the same height.
    EXPECT_NE(body, copy);
    EXPECT_EQ(body->GetHeight(), copy->GetHeight());
    EXPECT_THROW(manager.RequireFont("missing"), Plix::ResourceManagerException);
    EXPECT_EQ(manager.GetErrorText(), "Font resource not found: missing");
}

}  // namespace

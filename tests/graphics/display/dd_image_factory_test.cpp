#include "graphics/display/dd_image_factory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "graphics/imagefiles/image_lib_image.h"
#include "graphics/imagefiles/image_readers.h"
#include "tests/graphics/display/dd_image_test_support.h"
#include "tests/support/run_lengths.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(DDImageFactory, MakesDisplayImagesOnTheApplicationsDisplay) {
    Plix::DDImageFactory factory;
    ddtest::App app(ddtest::Layout::k565);
    const size_t before = app.Display()->GetImageCount();
    std::unique_ptr<Plix::Image> image = factory.NewImage(&app, 4, 3);
    auto* display = dynamic_cast<Plix::DDImage*>(image.get());
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->mDDInterface, app.Display());
    EXPECT_EQ(app.Display()->GetImageCount(), before + 1);
    EXPECT_EQ(image->width, 4);
    image.reset();
    EXPECT_EQ(app.Display()->GetImageCount(), before);

    // Without a display of this kind: software images.
    Plix::PlixAppBase bare;
    std::unique_ptr<Plix::Image> plain = factory.NewImage(&bare);
    EXPECT_NE(dynamic_cast<Plix::MemoryImage*>(plain.get()), nullptr);
    EXPECT_EQ(dynamic_cast<Plix::DDImage*>(plain.get()), nullptr);
}

// Pictures decoded on several loading threads at once come out as they do one after another: in the form the
// 2-D road draws from (premultiplied, the decoded ARGB pixels let go), each held once.
TEST(DDImageFactory, DecodesOnSeveralThreadsAtOnceIntoTheFormTheRoadDraws) {
    testing_support::TempDir dir;
    constexpr int kPictures = 8;
    std::vector<std::string> paths;
    for (int n = 0; n < kPictures; ++n) {
        ImageLib::Image picture;
        ASSERT_TRUE(picture.Allocate(64 + n, 48));
        for (int i = 0; i < picture.GetWidth() * picture.GetHeight(); ++i) {
            picture.GetBits()[i] = static_cast<uint32_t>((i * 37 + n * 11) % 256) << 24 | static_cast<uint32_t>(i * 7919 + n);
        }
        paths.push_back(dir.file("p" + std::to_string(n) + ".png"));
        ASSERT_TRUE(WritePngImage(paths.back(), picture));
    }
    Plix::DDImageFactory factory;
    for (const ddtest::Layout layout : {ddtest::Layout::k8888, ddtest::Layout::k565}) {
        ddtest::App app(layout);
        std::vector<std::unique_ptr<Plix::Image>> serial(kPictures), parallel(kPictures);
        for (int n = 0; n < kPictures; ++n) serial[n] = factory.LoadDisplayImage(&app, paths[n], true);
        std::vector<std::thread> loaders;
        for (int t = 0; t < 4; ++t) {
            loaders.emplace_back([&, t] {
                for (int n = t; n < kPictures; n += 4) parallel[n] = factory.LoadDisplayImage(&app, paths[n], true);
            });
        }
        for (std::thread& loader : loaders) loader.join();
        for (int n = 0; n < kPictures; ++n) {
            auto* a = dynamic_cast<Plix::DDImage*>(serial[n].get());
            auto* b = dynamic_cast<Plix::DDImage*>(parallel[n].get());
            ASSERT_TRUE(a && b) << n;
            EXPECT_EQ(b->mBits, nullptr);
            ASSERT_NE(b->NativeAlpha, nullptr);
            const size_t count = static_cast<size_t>(b->width) * static_cast<size_t>(b->height);
            EXPECT_EQ(std::vector<uint32_t>(b->NativeAlpha, b->NativeAlpha + count),
                      std::vector<uint32_t>(a->NativeAlpha, a->NativeAlpha + count));
            EXPECT_TRUE(b->HasAlpha);
            EXPECT_TRUE(b->HasTrans);
        }
    }
    // The 3-D road uploads its textures from the ARGB pixels: they stay.
    ddtest::App app3D(ddtest::Layout::k8888, true);
    std::unique_ptr<Plix::Image> image = factory.LoadDisplayImage(&app3D, paths[0], true);
    auto* on3D = dynamic_cast<Plix::DDImage*>(image.get());
    ASSERT_NE(on3D, nullptr);
    EXPECT_NE(on3D->mBits, nullptr);
    EXPECT_EQ(on3D->NativeAlpha, nullptr);
}

// A sprite page (.lzp) comes with its run table made as it is decoded, off the main thread, and leaves out the
// words of its long clear runs; other pictures make their table at their first blit, if they are ever drawn by
// one, and keep every word.
TEST(DDImageFactory, ASpritePageComesWithItsRunTable) {
    testing_support::TempDir dir;
    ImageLib::Image picture;
    ASSERT_TRUE(picture.Allocate(6, 2));
    const uint32_t words[] = {0, 0, 0xFF102030u, 0xFF102030u, 0x80102030u, 0,
                              0xFF000000u, 0, 0, 0, 0, 0x01000000u};
    std::copy(std::begin(words), std::end(words), picture.GetBits());
    ASSERT_TRUE(WriteLzpImage(dir.file("page.lzp"), picture));
    ASSERT_TRUE(WritePngImage(dir.file("page.png"), picture));
    Plix::DDImageFactory factory;
    ddtest::App app(ddtest::Layout::k8888);
    for (const char* name : {"page.lzp", "PAGE.LZP", "page.png"}) {
        SCOPED_TRACE(name);
        const bool page = std::string(name) != "page.png";
        std::unique_ptr<Plix::Image> image = factory.LoadDisplayImage(&app, dir.file(name), true);
        auto* memory = dynamic_cast<Plix::MemoryImage*>(image.get());
        ASSERT_NE(memory, nullptr);
        ASSERT_EQ(memory->RLAlpha != nullptr, page);
        // Its clear runs are too short to leave out.
        EXPECT_FALSE(memory->NativeAlphaPacked());
        if (page) {
            EXPECT_EQ(testing_support::RunLengths(*memory->RLAlpha),
                      (std::vector<uint32_t>{2, 1, 2, 1, 1, 1, 1, 4, 3, 2, 1, 1}));
        }
    }
    // A page with a long clear run keeps the words of the rest only.
    ImageLib::Image wide;
    const int kWide = 3 + static_cast<int>(Plix::MemoryImage::kShortestClearRunLeftOut);
    ASSERT_TRUE(wide.Allocate(kWide, 1));
    std::fill_n(wide.GetBits(), kWide, 0u);
    wide.GetBits()[0] = wide.GetBits()[1] = 0xFF102030u;
    wide.GetBits()[kWide - 1] = 0x80102030u;
    for (const char* name : {"wide.lzp", "wide.png"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(std::string(name) == "wide.lzp" ? WriteLzpImage(dir.file(name), wide) : WritePngImage(dir.file(name), wide));
        std::unique_ptr<Plix::Image> image = factory.LoadDisplayImage(&app, dir.file(name), true);
        auto& memory = dynamic_cast<Plix::MemoryImage&>(*image);
        const bool page = std::string(name) == "wide.lzp";
        EXPECT_EQ(memory.NativeAlphaPacked(), page);
        EXPECT_EQ(memory.NativeAlphaWords(), page ? 3u : static_cast<size_t>(kWide));
    }
    // The 3-D road keeps the ARGB pixels and makes no run table ahead.
    ddtest::App app3D(ddtest::Layout::k8888, true);
    std::unique_ptr<Plix::Image> on3D = factory.LoadDisplayImage(&app3D, dir.file("page.lzp"), true);
    ASSERT_NE(on3D, nullptr);
    EXPECT_EQ(dynamic_cast<Plix::MemoryImage&>(*on3D).RLAlpha, nullptr);
}

}  // namespace

#include "graphics/display/dd_image_factory.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/graphics/display/dd_image_test_support.h"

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

}  // namespace

/*
 * Exercises GraphicsDevTools on MemoryImage pictures. It reads pixels out, writes them as PNG and
 * JPEG files that the picture readers load back, and counts the bytes an image's stores take. It
 * also draws the frame-rate overlay through an app that is handed the tools with SetDevImageTools.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "framework/app/plix_app_base.h"
#include "framework/devtools/dev_overlays.h"
#include "graphics/fonts/sys_font_factory.h"
#include "graphics/imagefiles/image_lib_image.h"
#include "graphics/imagefiles/image_readers.h"
#include "graphics/resources/graphics_dev_tools.h"
#include "graphics/software/memory_image.h"
#include "graphics/software/software_image_factory.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(GraphicsDevTools, PicturesWrittenReadBackAndStoresAreCounted) {
    testing_support::TempDir dir;
    Plix::GraphicsDevTools tools;
    Plix::MemoryImage image(nullptr);
    image.Create(3, 2);
    const uint32_t argb[] = {0xFF102030, 0xFF405060, 0x80708090, 0xFFA0B0C0, 0xFFD0E0F0, 0xFF010203};
    image.SetBits(argb, 3, 2);

    std::vector<uint32_t> pixels;
    ASSERT_TRUE(tools.ReadPixels(image, pixels));
    EXPECT_EQ(pixels, std::vector<uint32_t>(std::begin(argb), std::end(argb)));
    // PNG is lossless, so the file must load back with the very same words; the JPEG below is only
    // checked for its width.
    ASSERT_TRUE(tools.WritePng(dir.file("shot.png"), 3, 2, pixels.data()));
    const std::unique_ptr<ImageLib::Image> back = LoadImageFile(dir.file("shot.png"), true);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), back->GetBits()));
    const std::vector<uint32_t> thumb(64 * 64, 0xFF808080);
    ASSERT_TRUE(tools.WriteJpeg(dir.file("thumb.jpg"), 64, 64, thumb.data()));
    const std::unique_ptr<ImageLib::Image> thumbBack = LoadImageFile(dir.file("thumb.jpg"), true);
    ASSERT_NE(thumbBack, nullptr);
    EXPECT_EQ(thumbBack->GetWidth(), 64);

    Plix::ImageMemoryInfo info = tools.MemoryInfo(image);
    // Six pixels of four bytes each give 24, and the pixel whose alpha is 0x80 makes hasAlpha
    // true.
    EXPECT_EQ(info.bits, 24);
    EXPECT_TRUE(info.hasAlpha);
    ASSERT_TRUE(image.Palletize());
    info = tools.MemoryInfo(image);
    EXPECT_EQ(info.palettized, 6 + 1024);
    // Total must be the plain sum of the five stores.
    EXPECT_EQ(info.Total(), info.bits + info.palettized + info.nativeAlpha + info.rlAlpha + info.rlAdditive);

    Plix::MemoryImage empty(nullptr);
    EXPECT_FALSE(tools.ReadPixels(empty, pixels)) << "no pixels to read";
    // A 0 by 0 size is refused.
    EXPECT_FALSE(tools.WritePng(dir.file("none.png"), 0, 0, pixels.data()));
}

TEST(GraphicsDevTools, FrameRateOverlayShowsWhiteTextOnBlack) {
    Plix::SoftwareImageFactory images;
    Plix::SysFontFactory fonts;
    Plix::AppServices services;
    services.images = &images;
    services.fonts = &fonts;
    Plix::PlixAppBase app(services);
    Plix::GraphicsDevTools tools;
    Plix::SetDevImageTools(&tools);

    app.RestartFpsOverlay();
    app.DrawFpsOverlay();
    // The tools are a local of this test, so the global pointer is cleared before they go out of
    // scope.
    Plix::SetDevImageTools(nullptr);
    auto* overlay = dynamic_cast<Plix::MemoryImage*>(app.DevOverlays().overlayImage.get());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->width, 50);
    const uint32_t* bits = overlay->GetBits();
    const size_t count = size_t(overlay->width) * overlay->height;
    // Black is judged on the low 24 bits only, and white text on its lowest byte alone reaching
    // 0xE0.
    EXPECT_EQ(bits[0] & 0xFFFFFF, 0u) << "black ground";
    EXPECT_TRUE(std::any_of(bits, bits + count, [](uint32_t p) { return (p & 0xFF) >= 0xE0; }))
        << "white text";
}

}  // namespace

/*
 * Checks the software image factory as the application drives it: loading a PNG written into a
 * temporary directory, creating blank or zero-filled images, and sharing one decoded file between
 * handles whose paths differ only in case. Each image the factory makes is counted in the
 * application's memory-image set, so the tests read that set's size. The fixture builds the
 * application from services pointing at its own factory.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app/plix_app_base.h"
#include "graphics/imagefiles/image_readers.h"
#include "graphics/software/memory_image.h"
#include "graphics/software/software_image_factory.h"
#include "tests/support/temp_dir.h"

namespace {

// The reference dynamic_cast throws std::bad_cast if the image is not a MemoryImage. Widening
// width to size_t before multiplying keeps large sizes from overflowing int.
std::vector<uint32_t> Pixels(Plix::Image& image) {
    auto& memory = dynamic_cast<Plix::MemoryImage&>(image);
    const uint32_t* bits = memory.GetBits();
    return std::vector<uint32_t>(bits, bits + static_cast<size_t>(image.width) * image.height);
}

class SoftwareImages : public ::testing::Test {
protected:
    static Plix::AppServices Services(Plix::ImageFactory* factory) {
        Plix::AppServices s;
        s.images = factory;
        return s;
    }

    // A 3 x 2 PNG with every pixel different, one of them half transparent.
    std::string WriteFixture(const std::string& name) {
        ImageLib::Image picture;
        EXPECT_TRUE(picture.Allocate(3, 2));
        // Row-major: the first three words are row 0 and the last three row 1.
        const uint32_t argb[] = {0xFF102030, 0xFF405060, 0x80708090, 0xFFA0B0C0, 0xFFD0E0F0, 0xFF010203};
        std::copy(std::begin(argb), std::end(argb), picture.GetBits());
        const std::string path = dir.file(name);
        EXPECT_TRUE(WritePngImage(path, picture));
        return path;
    }

    testing_support::TempDir dir;
    Plix::SoftwareImageFactory factory;
    // The factory is declared before the application, so it is already constructed when its
    // address goes into the services.
    Plix::PlixAppBase app{Services(&factory)};
};

TEST_F(SoftwareImages, LoadedImagesCarryThePixelsAndThePath) {
    const std::string path = WriteFixture("cup.png");
    std::unique_ptr<Plix::Image> image = app.LoadDisplayImage(path, true);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->filePath, path);
    EXPECT_EQ(Pixels(*image), (std::vector<uint32_t>{0xFF102030, 0xFF405060, 0x80708090, 0xFFA0B0C0, 0xFFD0E0F0,
                                                     0xFF010203}));
    auto& memory = dynamic_cast<Plix::MemoryImage&>(*image);
    // Only the third fixture pixel has alpha below 0xFF, and that is enough to set HasAlpha.
    EXPECT_TRUE(memory.HasAlpha) << "committed: the alpha was scanned";
    EXPECT_EQ(app.MemoryImages().count(image.get()), 1u) << "registered with the application";

    EXPECT_EQ(app.LoadDisplayImage(dir.file("missing.png"), true), nullptr);
    EXPECT_EQ(app.MemoryImages().size(), 1u) << "a failed load leaves no image behind";
}

TEST_F(SoftwareImages, NewImagesAreEmptyOrZeroed) {
    std::unique_ptr<Plix::Image> empty = factory.NewImage(&app);
    EXPECT_EQ(empty->width, 0);
    EXPECT_EQ(empty->height, 0);
    std::unique_ptr<Plix::Image> sized = factory.NewImage(&app, 4, 3);
    EXPECT_EQ(Pixels(*sized), std::vector<uint32_t>(12, 0));
    EXPECT_EQ(app.MemoryImages().size(), 2u);
}

TEST_F(SoftwareImages, SharedFileImagesAreDecodedOnceAndCopiedByRectangle) {
    const std::string path = WriteFixture("Sign.png");
    std::string shouted = path;
    // The 8 is the length of "Sign.png", so only the file name's case changes.
    shouted.replace(shouted.size() - 8, 8, "SIGN.PNG");  // the key ignores case; the file is read by its own
    Plix::SharedImageHandle first, second;
    app.GetSharedImage(first, path, "");
    app.GetSharedImage(second, shouted, "");
    ASSERT_NE(first.GetImage(), nullptr);
    EXPECT_EQ(first.GetImage(), second.GetImage());
    EXPECT_EQ(first.GetImage()->filePath, path);

    // The copy is a normal draw onto transparent black, which scales each colour channel by 255 / 256.
    std::unique_ptr<Plix::Image> copy = app.CopyImageRect(*first.GetImage(), Rect(1, 1, 2, 1));
    ASSERT_NE(copy, nullptr);
    // Row 1, columns 1 and 2 are 0xFFD0E0F0 and 0xFF010203; for example 0xD0 = 208 and 208 * 255 /
    // 256 truncates to 207 (0xCF), and 3 becomes 2.
    EXPECT_EQ(Pixels(*copy), (std::vector<uint32_t>{0xFFCFDFEF, 0xFF000102}));
}

}  // namespace

// A line of system-font text compared with a stored picture of it. Rendering depends on the installed FreeType
// and font packages; after a deliberate change (or a new Debian release) write the picture again with
// QUILLORY_WRITE_REFERENCE=1 and look at it before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/draw/graphics.h"
#include "graphics/fonts/sys_font.h"
#include "graphics/imagefiles/image_lib_image.h"
#include "graphics/imagefiles/image_readers.h"
#include "graphics/software/memory_image.h"
#include "tests/support/build_paths.h"

namespace {

const std::string kReference = testing_support::sourcePath("tests/graphics/fonts/reference/sys_font_line.png");

// Three lines on white: a dialog face, an Arial request in bold, and a coloured, underlined italic one.
std::unique_ptr<Plix::MemoryImage> RenderLines() {
    constexpr int kWidth = 240;
    constexpr int kHeight = 64;
    auto image = std::make_unique<Plix::MemoryImage>(nullptr);
    std::vector<uint32_t> white(kWidth * kHeight, 0xFFFFFFFF);
    image->SetBits(white.data(), kWidth, kHeight, true);
    Plix::Graphics g(image.get());

    Plix::SysFont dialog("Arial Unicode MS", 12);
    Plix::SysFont bold("Arial", 11, true);
    Plix::SysFont fancy("DejaVu Sans", 10, false, true, true);
    g.SetFont(&dialog);
    g.SetColor(Color(0, 0, 0));
    g.DrawString(u"Quillory caf\u00e9: tea & 42 cakes", 2, 16);
    g.SetFont(&bold);
    g.SetColor(Color(30, 90, 160));
    g.DrawString(u"Order up! Wavy AVA", 2, 36);
    g.SetFont(&fancy);
    g.DrawTaggedString(u"^C02020^Hot ^208020^mint ^oldclr^latte", 2, 56, 0, -1, true);
    return image;
}

TEST(SysFontReference, LinesMatchTheStoredPicture) {
    std::unique_ptr<Plix::MemoryImage> drawn = RenderLines();
    const uint32_t* bits = drawn->GetBits();
    if (const char* write = std::getenv("QUILLORY_WRITE_REFERENCE"); write && std::string(write) == "1") {
        ImageLib::Image out;
        ASSERT_TRUE(out.Allocate(drawn->width, drawn->height));
        std::copy_n(bits, drawn->width * drawn->height, out.GetBits());
        ASSERT_TRUE(WritePngImage(kReference, out));
        GTEST_SKIP() << "wrote " << kReference;
    }
    std::unique_ptr<ImageLib::Image> stored = ReadPngImage(kReference);
    ASSERT_NE(stored, nullptr) << kReference;
    ASSERT_EQ(stored->GetWidth(), drawn->width);
    ASSERT_EQ(stored->GetHeight(), drawn->height);
    int differing = 0;
    for (int i = 0; i < drawn->width * drawn->height; ++i) {
        if (stored->GetBits()[i] != bits[i]) {
            ++differing;
        }
    }
    EXPECT_EQ(differing, 0) << "pixels differ from " << kReference;
}

}  // namespace

// A line of system-font text and a line of image-font text drawn through a Graphics onto the display's screen
// image, presented, and the presented frame compared with a stored picture, in 32-bit and 16-bit 565 colour.
// System-font rendering depends on the installed FreeType and font packages; after a deliberate change write the
// pictures again with QUILLORY_WRITE_REFERENCE=1 and look at them before committing them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/draw/graphics.h"
#include "graphics/display/dd_image.h"
#include "graphics/display/dd_interface.h"
#include "graphics/fonts/image_font.h"
#include "graphics/fonts/sys_font.h"
#include "graphics/imagefiles/image_lib_image.h"
#include "graphics/imagefiles/image_readers.h"
#include "graphics/software/memory_image.h"
#include "tests/graphics/fonts/font_test_support.h"
#include "tests/support/build_paths.h"
#include "tests/support/fakes/fake_presenter.h"

namespace {

const std::string kReferenceDir = testing_support::sourcePath("tests/graphics/fonts/reference/");

constexpr int kWidth = 200;
constexpr int kHeight = 48;

// A desktop whose presenters are fakes that keep the frames they are given.
class CaptureDevice final : public plat::DisplayDevice {
public:
    plat::FakePresenter* presenter = nullptr;  // the last one made (owned by the display)

    plat::DesktopMode desktopMode() override { return {1280, 1024, 32, 60}; }
    std::unique_ptr<plat::Presenter> createPresenter(plat::WindowId, bool, std::string*) override {
        auto p = std::make_unique<plat::FakePresenter>(plat::Size{kWidth, kHeight});
        presenter = p.get();
        return p;
    }
};

// The hand-drawn "cafe!" glyphs at twice their size, gold over a soft shadow one pixel down and right.
const std::u16string kCafeFont =
    u"SetDefaultPointSize 12;\n"
    u"Define Letters ('c' 'a' 'f' 'e' '!');\n"
    u"CreateHorzSpanRectList Cells (0 0 0 7) (6 6 6 6 5);\n"
    u"CreateLayer Main;\n"
    u"LayerSetImage Main 'glyphs.png';\n"
    u"LayerSetImageMap Main Letters Cells;\n"
    u"LayerSetCharWidths Main Letters (6 6 5 6 4);\n"
    u"LayerSetKerningPairs Main ('fe') (-1);\n"
    u"LayerSetAscent Main 7; LayerSetSpacing Main 1; LayerSetPointSize Main 12;\n"
    u"CreateLayerFrom Shadow Main; LayerSetOffset Shadow (1 1); LayerSetBaseOrder Shadow -1;\n"
    u"LayerSetColorMult Shadow (0 0 0 0.75);\n";

// The box of the pixels of a picture that differ from the ground.
Rect InkedBox(const uint32_t* bits, int width, int height, uint32_t ground) {
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if ((bits[y * width + x] & 0xFFFFFF) != (ground & 0xFFFFFF)) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        }
    }
    return x1 < 0 ? Rect() : Rect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

// System text on a display image has the top of its cell one row below y - ascent; on a memory image at it.
TEST(TextOnDisplay, SystemTextSitsOneRowLowerOnDisplayImages) {
    CaptureDevice device;
    Plix::DDInterface display(nullptr, device, kWidth, kHeight);
    display.mColorDepth = 32;
    ASSERT_EQ(display.Init(7, true), Plix::Display::ResultOk) << display.mErrorString;
    Plix::DDImage* screen = display.GetDDScreenImage();
    ASSERT_NE(screen, nullptr);
    Plix::MemoryImage memory(nullptr);
    std::vector<uint32_t> ground(kWidth * kHeight, 0xFF102030);
    memory.SetBits(ground.data(), kWidth, kHeight, true);

    Plix::SysFont font("DejaVu Sans", 14);
    Rect boxes[2];
    Plix::Image* destinations[2] = {screen, &memory};
    for (int i = 0; i < 2; ++i) {
        Plix::Graphics g(destinations[i]);
        g.SetColor(Color(0x10, 0x20, 0x30));
        g.FillRect(0, 0, kWidth, kHeight);
        g.SetFont(&font);
        g.SetColor(Color(255, 255, 255));
        g.DrawString(u"Hot chocolate", 5, 20);
    }
    const uint32_t* screenBits = screen->GetBits();
    ASSERT_NE(screenBits, nullptr);
    // The ground as each picture holds it (the surface fill rounds its channels its own way).
    boxes[0] = InkedBox(screenBits, kWidth, kHeight, screenBits[0]);
    boxes[1] = InkedBox(memory.GetBits(), kWidth, kHeight, memory.GetBits()[0]);
    ASSERT_GT(boxes[1].height, 5);
    EXPECT_EQ(boxes[0].y, boxes[1].y + 1);
    EXPECT_EQ(boxes[0].height, boxes[1].height);
    EXPECT_EQ(boxes[0].x, boxes[1].x);
    EXPECT_EQ(boxes[0].width, boxes[1].width);
}

TEST(TextOnDisplay, PresentedLinesMatchTheStoredPictures) {
    testing_support::TempDir dir;
    fonttest::FontApp app;  // loads the image font's picture
    fonttest::WriteGlyphPicture(dir, "glyphs.png");
    const std::string cafePath = fonttest::WriteFontFile(dir, "cafe.txt", kCafeFont);

    const bool write = [] {
        const char* w = std::getenv("QUILLORY_WRITE_REFERENCE");
        return w && std::string(w) == "1";
    }();
    const struct {
        int depth;
        const char* picture;
    } cases[] = {{32, "text_on_display_8888.png"}, {16, "text_on_display_565.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        CaptureDevice device;
        Plix::DDInterface display(nullptr, device, kWidth, kHeight);
        display.mColorDepth = c.depth;
        ASSERT_EQ(display.Init(7, true), Plix::Display::ResultOk) << display.mErrorString;
        Plix::DDImage* screen = display.GetDDScreenImage();
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->mSurface.get(), display.GetDrawSurface()) << "the screen image draws on the surface";
        // Fresh fonts for each display: glyph pictures keep the premultiplied words of the first format they
        // were drawn in, as the program's pictures live and die with one display.
        Plix::ImageFont cafe(&app, cafePath);
        ASSERT_TRUE(app.popups.empty());
        cafe.SetPointSize(24);
        Plix::SysFont sans("DejaVu Sans", 11);

        Plix::Graphics g(screen);
        g.SetColor(Color(0x2A, 0x1C, 0x14));
        g.FillRect(0, 0, kWidth, kHeight);
        g.SetFont(&sans);
        g.SetColor(Color(0xF4, 0xE8, 0xD0));
        const std::u16string line = u"Quillory caf\u00e9: 2 teas!";
        ASSERT_LE(4 + sans.GetStringWidth(line), kWidth) << "the whole line is in the picture";
        g.DrawString(line, 4, 16);
        cafe.DrawString(g, 6, 40, u"cafe!", Color(255, 200, 80), Rect());
        ASSERT_TRUE(display.Redraw(nullptr));

        plat::Frame frame = device.presenter->capture();
        ASSERT_EQ(frame.width, kWidth);
        ASSERT_EQ(frame.height, kHeight);
        for (uint32_t& p : frame.pixels) p |= 0xFF000000u;  // the window does not show a screen word's top byte

        const std::string path = kReferenceDir + c.picture;
        if (write) {
            ImageLib::Image out;
            ASSERT_TRUE(out.Allocate(kWidth, kHeight));
            std::copy(frame.pixels.begin(), frame.pixels.end(), out.GetBits());
            ASSERT_TRUE(WritePngImage(path, out));
            continue;
        }
        std::unique_ptr<ImageLib::Image> stored = ReadPngImage(path);
        ASSERT_NE(stored, nullptr) << "no picture at " << path << " (QUILLORY_WRITE_REFERENCE=1 writes it)";
        ASSERT_EQ(stored->GetWidth(), kWidth);
        ASSERT_EQ(stored->GetHeight(), kHeight);
        int differing = 0;
        for (size_t i = 0; i < frame.pixels.size(); ++i) {
            if (stored->GetBits()[i] != frame.pixels[i]) ++differing;
        }
        EXPECT_EQ(differing, 0) << "pixels differ from " << path;
    }
    if (write) GTEST_SKIP() << "wrote the pictures in " << kReferenceDir;
}

}  // namespace

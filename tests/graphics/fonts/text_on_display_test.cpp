// A line of system-font text and a line of image-font text drawn through a Graphics onto the display's screen
// image, presented, and the presented frame compared with a stored picture, in 32-bit and 16-bit 565 colour.
// System-font rendering depends on the installed FreeType and font packages; after a deliberate change write the
// pictures again with QUILLORY_WRITE_REFERENCE=1 and look at them before committing them.

#include <gtest/gtest.h>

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
#include "tests/graphics/fonts/font_test_support.h"
#include "tests/support/fakes/fake_presenter.h"

namespace {

const std::string kReferenceDir =
    std::string(__FILE__).substr(0, std::string(__FILE__).rfind('/')) + "/reference/";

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

/*
 * Tests how pictures reach a window. letterboxRect and visibleOutputRect are checked as pure
 * arithmetic. An SdlPresenter on a hidden SDL window is then checked: whole presents, presents of
 * named areas into the kept last picture, letterboxed scaling, refused frames, recovery after a
 * lost renderer, and the fallback to software. The fixture enables capture, so each check reads
 * back what the window shows. The fake presenter and the test for software GL renderer names are
 * checked as well.
 */
#include "platform/display/presenter.h"
#include "tests/support/fakes/fake_presenter.h"

#include <gtest/gtest.h>


#include <SDL.h>

#include <algorithm>
#include <filesystem>

using plat::Rect;
using plat::Size;

namespace {

// The picture is scaled to fit while keeping its aspect, then centred. 1024x768 into 1920x1080
// gives width 1024 * 1080 / 768 = 1440 at x = (1920 - 1440) / 2 = 240. Into 1280x1024 it gives
// height 960 at y = 32. Into 3x1000 the height is 2 (rounded down from 2.25) at y = 499. A zero or
// negative size on either side gives an empty rectangle.
TEST(Letterbox, KeepsTheAspectCentredWithBlackBars) {
    struct Case {
        Size output;
        Size picture;
        Rect expected;
    };
    const Case cases[] = {
        {{1920, 1080}, {1024, 768}, {240, 0, 1440, 1080}},
        {{1366, 768}, {1024, 768}, {171, 0, 1024, 768}},
        {{1024, 768}, {1024, 768}, {0, 0, 1024, 768}},
        {{1600, 1200}, {1024, 768}, {0, 0, 1600, 1200}},
        {{1280, 1024}, {1024, 768}, {0, 32, 1280, 960}},  // taller desktop: bars above and below
        {{800, 600}, {1024, 768}, {0, 0, 800, 600}},
        {{3, 1000}, {1024, 768}, {0, 499, 3, 2}},
        {{0, 768}, {1024, 768}, {}},
        {{1920, 1080}, {0, 768}, {}},
        {{-5, 5}, {4, 3}, {}},
        {{16384, 16384}, {16384, 1}, {0, 8191, 16384, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.output.width << "x" << c.output.height << " <- " << c.picture.width
                                        << "x" << c.picture.height);
        EXPECT_EQ(plat::letterboxRect(c.output, c.picture), c.expected);
    }
}

// The output is scaled by the ratio of output to believed size, then clipped to the smaller of
// actual and believed. A scaled desktop gives 1024 * 2 = 2048 by 1536. With bottom set, rows count
// from the bottom, so the visible part starts at 900 - 768 = 132. An unknown size leaves the whole
// output.
TEST(VisibleOutput, IsThePartOfTheOutputInsideTheWindowAsItIs) {
    struct Case {
        const char* what;
        Size output;
        Size believed;
        Size actual;
        bool bottom;
        Rect expected;
    };
    const Case cases[] = {
        {"agreeing sizes", {1600, 900}, {1600, 900}, {1600, 900}, false, {0, 0, 1600, 900}},
        {"full screen the window never got", {1600, 900}, {1600, 900}, {1024, 768}, false, {0, 0, 1024, 768}},
        {"the same through GL", {1600, 900}, {1600, 900}, {1024, 768}, true, {0, 132, 1024, 768}},
        {"a scaled desktop", {3200, 1800}, {1600, 900}, {1024, 768}, false, {0, 0, 2048, 1536}},
        {"a window larger than believed", {800, 600}, {800, 600}, {1024, 768}, true, {0, 0, 800, 600}},
        {"one side smaller", {1600, 900}, {1600, 900}, {1024, 900}, true, {0, 0, 1024, 900}},
        {"actual unknown", {1600, 900}, {1600, 900}, {0, 0}, false, {0, 0, 1600, 900}},
        {"believed unknown", {1600, 900}, {0, 900}, {1024, 768}, false, {0, 0, 1600, 900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(plat::visibleOutputRect(c.output, c.believed, c.actual, c.bottom), c.expected);
    }
}

// Each pixel's red and green carry its x and y, so a pixel in the wrong place shows. Rows are
// pitchPixels long, and the padding past w holds a marker that must never reach the window.
std::vector<uint32_t> pattern(int w, int h, int pitchPixels) {
    std::vector<uint32_t> px(size_t(pitchPixels) * size_t(h), 0xDEADBEEF);  // padding must never show
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) px[size_t(y) * size_t(pitchPixels) + size_t(x)] = 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | 0x80;
    }
    return px;
}

class SdlPresenterTest : public testing::Test {
protected:
    // SDL's video system is started once for the whole test program (sdl_test_environment.cpp).
    void TearDown() override { close(); }
    // The presenter is reset before its window is destroyed, because it was made from that
    // window's id.
    void close() {
        presenter_.reset();
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    void open(int w, int h, plat::SdlPresenter::Road road = plat::SdlPresenter::Road::Automatic) {
        close();
        // The window stays hidden, so the tests show nothing on screen.
        window_ = SDL_CreateWindow("presenter test", 0, 0, w, h, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        std::string error;
        presenter_ = plat::SdlPresenter::create(SDL_GetWindowID(window_), false, &error, road);
        ASSERT_NE(presenter_, nullptr) << error;
        // With capture enabled, capture() returns what was presented.
        presenter_->setCaptureEnabled(true);
    }

    SDL_Window* window_ = nullptr;
    std::unique_ptr<plat::SdlPresenter> presenter_;
};

TEST_F(SdlPresenterTest, WindowOfThePicturesSizeShowsItOneToOne) {
    ASSERT_NO_FATAL_FAILURE(open(64, 48));
    // No rectangle exists until something has been presented.
    EXPECT_EQ(presenter_->presentationRect(), Rect{});
    // A pitch of 70 pixels puts 6 pixels of padding at the end of each row.
    const auto px = pattern(64, 48, 70);
    ASSERT_TRUE(presenter_->present(px.data(), 64, 48, 70 * 4));
    EXPECT_EQ(presenter_->presentationRect(), (Rect{0, 0, 64, 48}));
    const plat::Frame f = presenter_->capture();
    ASSERT_EQ(f.width, 64);
    ASSERT_EQ(f.height, 48);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Alpha is forced on before comparing, so only the colour has to come through.
            ASSERT_EQ(f.pixels[size_t(y) * 64 + size_t(x)] | 0xFF000000u, px[size_t(y) * 70 + size_t(x)])
                << x << "," << y;
        }
    }
}

// Each road is checked on its own: the window surface and a renderer.
constexpr plat::SdlPresenter::Road kRoads[] = {plat::SdlPresenter::Road::Automatic,
                                               plat::SdlPresenter::Road::AnyRenderer};

TEST_F(SdlPresenterTest, AreasAreShownIntoTheLastPictureAndAWholePictureWhereThereIsNone) {
    for (const plat::SdlPresenter::Road road : kRoads) {
        SCOPED_TRACE(road == plat::SdlPresenter::Road::Automatic ? "window surface" : "renderer");
        ASSERT_NO_FATAL_FAILURE(open(64, 48, road));
        auto shown = [&](int x, int y) { return presenter_->capture().pixels.at(size_t(y) * 64 + size_t(x)) & 0xFFFFFF; };
        std::vector<uint32_t> first(64 * 48, 0xFF102030);
        // Nothing kept yet: the areas' present shows the whole picture.
        const Rect corner{0, 0, 4, 4};
        // No earlier picture is kept, so the whole picture is shown, and a pixel far from the
        // named corner has the new colour.
        ASSERT_TRUE(presenter_->presentAreas(first.data(), 64, 48, 64 * 4, &corner, 1));
        EXPECT_EQ(shown(40, 40), 0x102030u);

        // The next picture differs everywhere, but only two areas (one reaching past the picture) are named.
        std::vector<uint32_t> second(64 * 48, 0xFFA0B0C0);
        // The second area runs past the 64x48 picture and is clipped. Pixel (63,47) takes the new
        // colour. (13,5) lies just right of the first area and (59,47) just left of the second, so
        // both keep the old colour.
        const Rect areas[] = {{10, 5, 3, 2}, {60, 40, 20, 20}};
        ASSERT_TRUE(presenter_->presentAreas(second.data(), 64, 48, 64 * 4, areas, 2));
        EXPECT_EQ(shown(10, 5), 0xA0B0C0u);
        EXPECT_EQ(shown(12, 6), 0xA0B0C0u);
        EXPECT_EQ(shown(63, 47), 0xA0B0C0u);
        EXPECT_EQ(shown(13, 5), 0x102030u);
        EXPECT_EQ(shown(59, 47), 0x102030u);
        EXPECT_EQ(presenter_->presentationRect(), (Rect{0, 0, 64, 48}));

        // A picture of another size has no last picture to go into: whole.
        std::vector<uint32_t> small(32 * 24, 0xFF0000FF);
        // Named areas cannot go into a last picture of another size, so even with no areas named,
        // the whole picture is shown.
        ASSERT_TRUE(presenter_->presentAreas(small.data(), 32, 24, 32 * 4, areas, 0));
        // 32x24 has the window's 4:3 aspect, so it fills the 64x48 output. Pixel (40,30) shows the
        // new blue.
        EXPECT_EQ(presenter_->capture().pixels.at(size_t(30) * 64 + 40) & 0xFFFFFF, 0x0000FFu);
    }
}

TEST_F(SdlPresenterTest, LargerOutputIsLetterboxedWithBlackBars) {
    ASSERT_NO_FATAL_FAILURE(open(200, 100));
    std::vector<uint32_t> white(64 * 48, 0xFFFFFFFF);
    ASSERT_TRUE(presenter_->present(white.data(), 64, 48, 64 * 4));
    const Rect r = presenter_->presentationRect();
    // 64x48 into 200x100 gives width 64 * 100 / 48 = 133 at x = (200 - 133) / 2 = 33, so the bars
    // run to x 32 and from x 166.
    EXPECT_EQ(r, (Rect{33, 0, 133, 100}));
    const plat::Frame f = presenter_->capture();
    ASSERT_EQ(f.width, 200);
    ASSERT_EQ(f.height, 100);
    auto at = [&](int x, int y) { return f.pixels[size_t(y) * 200 + size_t(x)] & 0xFFFFFF; };
    // The pixels checked sit a little inside the bars and the picture, away from the columns where
    // the edges meet.
    EXPECT_EQ(at(0, 50), 0u);
    EXPECT_EQ(at(31, 0), 0u);
    EXPECT_EQ(at(167, 99), 0u);
    EXPECT_EQ(at(199, 50), 0u);
    EXPECT_EQ(at(100, 50), 0xFFFFFFu);
    EXPECT_EQ(at(35, 2), 0xFFFFFFu);
    EXPECT_EQ(at(164, 97), 0xFFFFFFu);
}

// Letterboxed, the areas that changed are scaled alone: the window then shows what a whole present of the new
// picture shows, bars included, while the areas named cover every changed pixel.
TEST_F(SdlPresenterTest, ScaledAreasShowWhatTheWholeScaledPictureShows) {
    for (const plat::SdlPresenter::Road road : kRoads) {
        SCOPED_TRACE(road == plat::SdlPresenter::Road::Automatic ? "window surface" : "renderer");
        ASSERT_NO_FATAL_FAILURE(open(200, 100, road));
        std::vector<uint32_t> before(64 * 48), after;
        // The multiply spreads the pixels' colours, so neighbouring pixels differ and a misplaced
        // one shows.
        for (size_t i = 0; i < before.size(); ++i) before[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
        after = before;
        // The areas include one at the corner, one reaching past the picture, and a single pixel
        // on the bottom row.
        const Rect areas[] = {{0, 0, 3, 2}, {20, 10, 9, 7}, {62, 40, 10, 10}, {30, 47, 1, 1}};
        for (const Rect& a : areas) {
            for (int y = a.y; y < std::min(a.y + a.height, 48); ++y) {
                for (int x = a.x; x < std::min(a.x + a.width, 64); ++x) after[size_t(y) * 64 + size_t(x)] ^= 0x00FFFFFFu;
            }
        }
        // A whole present of the new picture is the reference. The old picture is then shown in
        // full and must differ from it, before only the areas of the new picture are presented
        // over it.
        ASSERT_TRUE(presenter_->present(after.data(), 64, 48, 64 * 4));
        const plat::Frame whole = presenter_->capture();
        ASSERT_TRUE(presenter_->present(before.data(), 64, 48, 64 * 4));
        ASSERT_NE(presenter_->capture().pixels, whole.pixels);
        ASSERT_TRUE(presenter_->presentAreas(after.data(), 64, 48, 64 * 4, areas, 4));
        const plat::Frame shown = presenter_->capture();
        ASSERT_EQ(shown.width, whole.width);
        ASSERT_EQ(shown.height, whole.height);
        for (int y = 0; y < whole.height; ++y) {
            for (int x = 0; x < whole.width; ++x) {
                ASSERT_EQ(shown.pixels[size_t(y * whole.width + x)] & 0xFFFFFF, whole.pixels[size_t(y * whole.width + x)] & 0xFFFFFF)
                    << x << "," << y;
            }
        }
        EXPECT_EQ(presenter_->presentationRect(), (Rect{33, 0, 133, 100}));
        // Only what is named is scaled again: a picture white everywhere, its top left pixel named, leaves the
        // middle of the window as it was.
        const std::vector<uint32_t> white(64 * 48, 0xFFFFFFFFu);
        const Rect corner{0, 0, 1, 1};
        // Only the named top left pixel is scaled again. It lands at x 33, the target's left edge,
        // while the middle keeps the picture before.
        ASSERT_TRUE(presenter_->presentAreas(white.data(), 64, 48, 64 * 4, &corner, 1));
        EXPECT_EQ(presenter_->capture().pixels[50 * 200 + 100], shown.pixels[50 * 200 + 100]);
        EXPECT_EQ(presenter_->capture().pixels[0 * 200 + 33] & 0xFFFFFF, 0xFFFFFFu);
    }
}

TEST_F(SdlPresenterTest, LostRendererAndUnusableFramesReportFailure) {
    ASSERT_NO_FATAL_FAILURE(open(32, 16));
    auto px = pattern(32, 16, 32);
    // A null picture is refused. So are a pitch smaller than width * 4 (124 < 128, so rows would
    // overlap), a zero width and a negative height.
    EXPECT_FALSE(presenter_->present(nullptr, 32, 16, 128));
    EXPECT_FALSE(presenter_->present(px.data(), 32, 16, 124));  // rows overlap
    EXPECT_FALSE(presenter_->present(px.data(), 0, 16, 128));
    EXPECT_FALSE(presenter_->present(px.data(), 32, -1, 128));
    ASSERT_TRUE(presenter_->present(px.data(), 32, 16, 128));

    // After markLost, one present reports failure. The next succeeds and shows the new picture,
    // changed pixel included.
    presenter_->markLost();
    EXPECT_FALSE(presenter_->present(px.data(), 32, 16, 128));
    px[0] = 0xFF123456;
    EXPECT_TRUE(presenter_->present(px.data(), 32, 16, 128));
    EXPECT_EQ(presenter_->capture().pixels.at(0) & 0xFFFFFF, 0x123456u);

    presenter_->setVSync(true);
    presenter_->setVSync(false);
    EXPECT_FALSE(presenter_->rendererName().empty());
    // The output size is the window's size.
    EXPECT_EQ(presenter_->outputSize(), (Size{32, 16}));
}

TEST(SdlPresenter, NeedsAnExistingWindow) {
    std::string error;
    // Id 0 names no window, so nothing is made and the error text is filled.
    EXPECT_EQ(plat::SdlPresenter::create(0, false, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(FakePresenter, RecordsFramesAndScriptedFailures) {
    // The fake's output is 1920x1080. failNextPresents(1) makes the first present fail.
    // presentCount counts both attempts, but only the present that succeeds keeps a frame.
    plat::FakePresenter fake({1920, 1080});
    const auto px = pattern(4, 3, 5);
    fake.failNextPresents(1);
    EXPECT_FALSE(fake.present(px.data(), 4, 3, 20));
    EXPECT_TRUE(fake.present(px.data(), 4, 3, 20));
    EXPECT_EQ(fake.presentCount(), 2);
    ASSERT_EQ(fake.frames().size(), 1u);
    // The pitch is 5 pixels for a width of 4, so capture index 4 is the start of the second row,
    // which is px[5].
    EXPECT_EQ(fake.capture().pixels[4], px[5]);  // second row, padding dropped
    // A 4:3 picture in 1920x1080 gets the same rectangle as 1024x768 in the letterbox cases.
    EXPECT_EQ(fake.presentationRect(), (Rect{240, 0, 1440, 1080}));
    fake.setVSync(true);
    EXPECT_TRUE(fake.vsync());
}

}  // namespace

namespace {

// An empty name counts as hardware.
TEST(SoftwareGl, RendererNamesOfSoftwareRasterisersAreKnown) {
    const struct {
        const char* name;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa DRI swrast", true},
        {"Google SwiftShader", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat::isSoftwareGlRenderer(c.name), c.software) << c.name;
    }
}

TEST_F(SdlPresenterTest, WithoutAGpuTheSoftwareRendererPresents) {
    ASSERT_NO_FATAL_FAILURE(open(32, 24));
    std::error_code ec;
    // With no /dev/dri render node, the only renderer left is the one named "software".
    if (std::filesystem::exists("/dev/dri", ec)) {
        // A machine with a render node may present through either; it presents through one.
        EXPECT_FALSE(presenter_->rendererName().empty());
    } else {
        EXPECT_EQ(presenter_->rendererName(), "software");
    }
}

}  // namespace

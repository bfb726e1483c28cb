#include "graphics/display/dd_interface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "graphics/display/dd_image.h"
#include "graphics/display/dx_result_names.h"
#include "framework/draw/draw_list.h"
#include "graphics/software/memory_image.h"
#include "tests/support/fakes/fake_presenter.h"

namespace {

using Plix::DDInterface;
using Plix::Display;

// A desktop of a chosen mode whose presenters are fakes showing frames in an output of the desktop's size.
class TestDevice final : public plat::DisplayDevice {
public:
    plat::DesktopMode mode{1280, 1024, 32, 60};
    bool refusePresenter = false;
    plat::FakePresenter* presenter = nullptr;  // the last one made (owned by the display)

    plat::DesktopMode desktopMode() override { return mode; }
    std::unique_ptr<plat::Presenter> createPresenter(plat::WindowId, bool, std::string* error) override {
        if (refusePresenter) {
            *error = "no renderer";
            return nullptr;
        }
        auto p = std::make_unique<plat::FakePresenter>(plat::Size{mode.width, mode.height});
        presenter = p.get();
        return p;
    }
};

// Opaque ARGB pixels of one colour.
std::unique_ptr<Plix::MemoryImage> SolidImage(int w, int h, uint32_t argb) {
    auto image = std::make_unique<Plix::MemoryImage>(nullptr);
    std::vector<uint32_t> px(size_t(w) * size_t(h), argb);
    image->SetBits(px.data(), w, h);
    return image;
}

// The draw surface as the presenter receives it: opaque ARGB, 16-bit channels widened.
std::vector<uint32_t> DrawSurfacePixels(DDInterface& d) {
    plat::Surface* s = d.GetDrawSurface();
    plat::LockedPixels lock;
    EXPECT_EQ(s->lock(lock), 0);
    std::vector<uint32_t> out(size_t(lock.width) * size_t(lock.height));
    Plix::WidenToArgb(lock, out.data());
    s->unlock();
    return out;
}

// The presented frame as the window shows it (the top byte of a 32-bit screen word is not shown).
std::vector<uint32_t> Shown(const plat::Frame& f) {
    std::vector<uint32_t> out(f.pixels);
    for (uint32_t& p : out) p |= 0xFF000000u;
    return out;
}

class DDInterfaceTest : public testing::Test {
protected:
    void Open(int depth, bool windowed = true, plat::DesktopMode mode = {1280, 1024, 32, 60}) {
        device_.mode = mode;
        display_ = std::make_unique<DDInterface>(nullptr, device_, 64, 48);
        display_->mColorDepth = depth;
        ASSERT_EQ(display_->Init(7, windowed), Display::ResultOk) << display_->mErrorString;
    }

    TestDevice device_;
    std::unique_ptr<DDInterface> display_;
};

TEST(DXResultNames, NamesKnownCodesAndPrintsTheRestInHex) {
    const struct {
        uint32_t code;
        const char* name;
    } cases[] = {
        {0, "0"},
        {0x80004005, "DSERR_GENERIC"},
        {0x80070057, "DDERR_INVALIDPARAMS"},
        {0x8007000E, "E_OUTOFMEMORY"},
        {0x88760005, "DDERR_ALREADYINITIALIZED"},
        {0x88760091, "DDERR_INVALIDPIXELFORMAT"},
        {0x887601C2, "DDERR_SURFACELOST"},
        {0x887602BB, "DDERR_DEVICEDOESNTOWNSURFACE"},
        {0x887602BC, "D3DERR_BADMAJORVERSION"},
        {0x88760836, "D3DERR_NOTINBEGINSTATEBLOCK"},
        {0x8878000A, "DSERR_ALLOCATED"},
        {0x887800AA, "DSERR_UNINITIALIZED"},
        {0x88760825, "88760825"},  // a published constant left out of the table
        {0x0878000A, "878000a"},   // a success code of the same facility
        {0xFFFFFFFF, "ffffffff"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Plix::GetDirectXErrorString(int32_t(c.code)), c.name) << std::hex << c.code;
    }
    EXPECT_EQ(DDInterface::ResultToString(6), "RESULT_INVALID_COLORDEPTH");
    EXPECT_EQ(DDInterface::ResultToString(7), "RESULT_UNKNOWN");
    EXPECT_EQ(DDInterface::ResultToString(-1), "RESULT_UNKNOWN");
}

TEST_F(DDInterfaceTest, PixelFormatAndSaturationTablesFollowTheColourDepth) {
    const struct {
        int depth;
        uint32_t masks[3];
        int shifts[3];
        int bits[3];
        size_t tables[3];
    } cases[] = {
        {16, {0xF800, 0x07E0, 0x001F}, {11, 5, 0}, {5, 6, 5}, {63, 127, 63}},
        {32, {0xFF0000, 0xFF00, 0xFF}, {16, 8, 0}, {8, 8, 8}, {511, 511, 511}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        ASSERT_NO_FATAL_FAILURE(Open(c.depth));
        const DDInterface& d = *display_;
        EXPECT_EQ(d.mRGBBits, c.depth);
        EXPECT_EQ(uint32_t(d.mRedMask), c.masks[0]);
        EXPECT_EQ(uint32_t(d.mGreenMask), c.masks[1]);
        EXPECT_EQ(uint32_t(d.mBlueMask), c.masks[2]);
        EXPECT_EQ(d.mRedShift, c.shifts[0]);
        EXPECT_EQ(d.mGreenShift, c.shifts[1]);
        EXPECT_EQ(d.mBlueShift, c.shifts[2]);
        EXPECT_EQ(d.mRedBits, c.bits[0]);
        EXPECT_EQ(d.mGreenBits, c.bits[1]);
        EXPECT_EQ(d.mBlueBits, c.bits[2]);
        for (int ch = 0; ch < 3; ++ch) {
            ASSERT_EQ(d.GetSurfaceFormat().Table(ch).size(), c.tables[ch]);
            EXPECT_EQ(d.GetSurfaceFormat().Table(ch).back(), (c.tables[ch] - 1) / 2);
        }
        EXPECT_TRUE(d.mRGBOrder);
        ASSERT_NE(d.GetDrawSurface(), nullptr);
        EXPECT_EQ(d.GetDrawSurface()->layout().bitsPerPixel, c.depth);
        ASSERT_NE(d.GetDDScreenImage(), nullptr);
        EXPECT_EQ(d.GetDDScreenImage()->GetWidth(), 64);
        EXPECT_EQ(d.GetDDScreenImage()->GetHeight(), 48);
        EXPECT_FALSE(d.mIs3D);
    }
}

TEST_F(DDInterfaceTest, PresentShowsTheDrawSurfaceAtBothDepths) {
    for (int depth : {16, 32}) {
        SCOPED_TRACE(depth);
        ASSERT_NO_FATAL_FAILURE(Open(depth));
        Plix::Image* screen = display_->GetScreenImage();
        screen->FillRect(Rect(0, 0, 64, 48), Color(0x12, 0x34, 0x56), 0);
        screen->FillRect(Rect(8, 4, 20, 10), Color(255, 255, 255), 0);
        screen->FillRect(Rect(30, 20, 10, 10), Color(200, 0, 0, 128), 0);
        ASSERT_TRUE(display_->Redraw(nullptr));
        const plat::Frame f = device_.presenter->capture();
        ASSERT_EQ(f.width, 64);
        ASSERT_EQ(f.height, 48);
        const std::vector<uint32_t> shown = Shown(f);
        EXPECT_EQ(shown, DrawSurfacePixels(*display_));
        // A 16-bit screen is widened with each channel's top bits repeated, so full intensity stays full
        // (the 32-bit opaque fill lands one unit low on each channel).
        EXPECT_EQ(shown[size_t(5 * 64 + 10)], depth == 16 ? 0xFFFFFFFFu : 0xFFFEFEFEu);
        EXPECT_EQ(shown[0], depth == 16 ? 0xFF103452u : 0xFF113355u);
    }
}

// Frames drawn through the screen's list of draws go to the window where they changed only, at 16 bits widened
// there only, and not at all when nothing changed; the window holds the frame all the same.
TEST_F(DDInterfaceTest, AFramePresentsWhatChangedOnlyAndNothingWhenNothingDid) {
    for (int depth : {16, 32}) {
        SCOPED_TRACE(depth);
        ASSERT_NO_FATAL_FAILURE(Open(depth));
        Plix::Image& screen = *display_->GetScreenImage();
        Plix::DrawList& list = *screen.GetDrawList();
        const auto frame = [&](int boxX) {
            list.BeginFrame(screen, Rect(0, 0, 64, 48));
            screen.FillRect(Rect(0, 0, 64, 48), Color(0x12, 0x34, 0x56), 0);
            screen.FillRect(Rect(boxX, 10, 8, 8), Color(250, 200, 40), 0);
            list.EndFrame();
            return display_->Redraw(nullptr);
        };
        ASSERT_TRUE(frame(4));
        const int presents = device_.presenter->presentCount();
        EXPECT_TRUE(device_.presenter->lastAreas().empty());

        ASSERT_TRUE(frame(30));
        EXPECT_EQ(device_.presenter->presentCount(), presents + 1);
        const std::vector<plat::Rect> areas = device_.presenter->lastAreas();
        ASSERT_FALSE(areas.empty());
        int covered = 0;
        for (const plat::Rect& r : areas) covered += r.width * r.height;
        EXPECT_LE(covered, 2 * 8 * 8);
        EXPECT_EQ(Shown(device_.presenter->capture()), DrawSurfacePixels(*display_));

        ASSERT_TRUE(frame(30));
        EXPECT_EQ(device_.presenter->presentCount(), presents + 1);
        EXPECT_EQ(Shown(device_.presenter->capture()), DrawSurfacePixels(*display_));
    }
}

TEST_F(DDInterfaceTest, FullScreenIsTheDesktopWithTheDrawBufferLetterboxed) {
    const struct {
        int w, h;
        Rect shown;
        bool letterboxed;
    } cases[] = {
        {1920, 1080, Rect(240, 0, 1440, 1080), true},
        {1366, 768, Rect(171, 0, 1024, 768), true},
        {1024, 768, Rect(0, 0, 1024, 768), false},
        {1280, 1024, Rect(0, 32, 1280, 960), true},  // a taller desktop: bars above and below
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        device_.mode = {c.w, c.h, 32, 60};
        display_ = std::make_unique<DDInterface>(nullptr, device_, 1024, 768);
        ASSERT_EQ(display_->Init(7, false), Display::ResultOk);
        EXPECT_EQ(display_->mPresentationRect, c.shown);
        EXPECT_EQ(display_->mIsLetterboxed, c.letterboxed);
        EXPECT_EQ(display_->mDisplayWidth, c.w);
        EXPECT_EQ(display_->mDisplayHeight, c.h);
        EXPECT_EQ(display_->mDrawWidth, 1024);
        ASSERT_TRUE(display_->Redraw(nullptr));
        EXPECT_EQ(display_->mPresentationRect, c.shown);
        EXPECT_EQ(display_->mOutputWidth, c.w);
    }
}

TEST_F(DDInterfaceTest, RefreshRateIsHeldTo60To100Hz) {
    const struct {
        int hz, rate, frame;
        bool unreliable;
    } cases[] = {{0, 60, 16, true}, {120, 100, 10, true}, {75, 75, 13, false}, {60, 60, 16, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hz);
        ASSERT_NO_FATAL_FAILURE(Open(32, true, {1280, 1024, 32, c.hz}));
        EXPECT_EQ(display_->mRefreshRate, c.rate);
        EXPECT_EQ(display_->mFrameTime.load(), c.frame);
        EXPECT_EQ(display_->mRefreshUnreliable, c.unreliable);
    }
}

TEST_F(DDInterfaceTest, FailuresNameTheirStepAndLeaveTheDisplayUninitialised) {
    device_.mode = {1280, 1024, 24, 60};
    DDInterface d(nullptr, device_, 64, 48);
    plat::SurfaceRef surface;
    EXPECT_EQ(d.CreateSurface(8, 8, plat::kSurfaceSystemMemory, surface), plat::surface_result::kInvalidPixelFormat);
    EXPECT_FALSE(surface);
    EXPECT_FALSE(d.Redraw(nullptr));

    // A desktop of neither 16 nor 32 bits: the last error stays as it was.
    d.mErrorString = "earlier";
    EXPECT_EQ(d.Init(7, true), Display::ResultInvalidColorDepth);
    EXPECT_EQ(d.mErrorString, "earlier");
    EXPECT_FALSE(d.Redraw(nullptr));

    device_.mode.bitsPerPixel = 32;
    device_.refusePresenter = true;
    EXPECT_EQ(d.Init(7, true), Display::ResultSurfaceFail);
    EXPECT_EQ(d.mErrorString, "CreateSurface Windowed Primary: no renderer");

    device_.refusePresenter = false;
    d.mIs3D = true;
    EXPECT_EQ(d.Init(7, true), Display::Result3DFail);
    EXPECT_EQ(d.mErrorString.rfind("3D init error: ", 0), 0u);
    EXPECT_FALSE(d.Redraw(nullptr));

    d.mIs3D = false;
    ASSERT_EQ(d.Init(7, true), Display::ResultOk);
    EXPECT_EQ(d.mInitCount, 1);
    device_.presenter->failNextPresents(1);
    EXPECT_FALSE(d.Redraw(nullptr));
    EXPECT_EQ(d.mErrorString, "Redraw Windowed: DDERR_SURFACELOST");
    EXPECT_FALSE(d.mRedrawRunning.load());
    EXPECT_TRUE(d.Redraw(nullptr));

    EXPECT_EQ(d.CreateSurface(8, 8, plat::kSurfaceVideoMemory, surface), 0);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->format(), plat::PixelFormat::Xrgb8888);
}

TEST_F(DDInterfaceTest, ImagesRegisterWithTheDisplay) {
    ASSERT_NO_FATAL_FAILURE(Open(16));
    const size_t own = display_->GetImageCount();  // screen and the two cursor areas
    EXPECT_EQ(own, 3u);
    {
        Plix::DDImage image(display_.get());
        EXPECT_EQ(display_->GetImageCount(), own + 1);
    }
    EXPECT_EQ(display_->GetImageCount(), own);

    // An image that outlives its display (the application's shared pictures go after the display) is let go of
    // by it: the image no longer reaches the display, and its own end touches nothing of it.
    auto survivor = std::make_unique<Plix::DDImage>(display_.get());
    survivor->Create(8, 8);
    display_.reset();
    EXPECT_EQ(survivor->mDDInterface, nullptr);
    survivor.reset();
}

// Drawing only to video memory gives a new screen image on the same draw surface (memory surfaces serve for
// video memory too), and what it draws is presented.
TEST_F(DDInterfaceTest, VideoOnlyDrawRecreatesTheScreenImageOnTheDrawSurface) {
    ASSERT_NO_FATAL_FAILURE(Open(32));
    EXPECT_FALSE(display_->GetDDScreenImage()->mVideoMemory);
    display_->SetVideoOnlyDraw(true);
    Plix::DDImage* screen = display_->GetDDScreenImage();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->mVideoMemory);
    EXPECT_EQ(screen->mSurface.get(), display_->GetDrawSurface());
    EXPECT_EQ(display_->GetImageCount(), 3u);
    screen->FillRect(Rect(0, 0, 64, 48), Color(0, 255, 0), 0);
    ASSERT_TRUE(display_->Redraw(nullptr));
    EXPECT_EQ(Shown(device_.presenter->capture()), DrawSurfacePixels(*display_));
    EXPECT_EQ(Shown(device_.presenter->capture())[100], 0xFF00FE00u);
}

// The software cursor: drawn into each presented frame only, centred on the last position, clipped to the
// picture; the draw surface is given back unchanged.
TEST_F(DDInterfaceTest, CursorIsDrawnIntoThePresentedFrameOnly) {
    for (int depth : {16, 32}) {
        SCOPED_TRACE(depth);
        device_.mode = {320, 240, 32, 60};
        display_ = std::make_unique<DDInterface>(nullptr, device_, 320, 240);
        display_->mColorDepth = depth;
        ASSERT_EQ(display_->Init(7, true), Display::ResultOk);
        display_->GetScreenImage()->FillRect(Rect(0, 0, 320, 240), Color(0, 0, 255), 0);
        const std::vector<uint32_t> before = DrawSurfacePixels(*display_);
        auto cursor = SolidImage(8, 8, 0xFFFF0000);
        EXPECT_TRUE(display_->SetCursorImage(cursor.get()));
        EXPECT_FALSE(display_->SetCursorImage(cursor.get()));

        // 10 pixels inside the left edge: only 42 of the area's 64 columns are visible.
        display_->SetCursorPos(10, 100);
        ASSERT_TRUE(display_->Redraw(nullptr));
        EXPECT_TRUE(display_->mCursorOnScreen);
        EXPECT_EQ(DrawSurfacePixels(*display_), before);
        const std::vector<uint32_t> f = Shown(device_.presenter->capture());
        const uint32_t blue = before[0];
        auto at = [&](int x, int y) { return f[size_t(y) * 320 + size_t(x)]; };
        // Box (-22, 68, 64, 64); the 8 x 8 image at (28, 28) inside it: x 6..13, y 96..103.
        EXPECT_EQ(at(6, 96), 0xFFFF0000u);
        EXPECT_EQ(at(13, 103), 0xFFFF0000u);
        EXPECT_EQ(at(5, 96), blue);
        EXPECT_EQ(at(14, 103), blue);
        EXPECT_EQ(at(6, 104), blue);

        // A position reported while a present runs waits for the next present.
        display_->mRedrawRunning.store(true);
        display_->SetCursorPos(200, 150);
        EXPECT_EQ(display_->mLastCursorX.load(), 10);
        EXPECT_EQ(display_->mPendingCursorX.load(), 200);
        display_->mRedrawRunning.store(false);
        ASSERT_TRUE(display_->Redraw(nullptr));
        EXPECT_EQ(display_->mLastCursorX.load(), 200);
        EXPECT_EQ(Shown(device_.presenter->capture())[size_t(150) * 320 + 200], 0xFFFF0000u);

        // Without an image nothing is drawn.
        EXPECT_TRUE(display_->SetCursorImage(nullptr));
        ASSERT_TRUE(display_->Redraw(nullptr));
        EXPECT_FALSE(display_->mCursorOnScreen);
        EXPECT_EQ(Shown(device_.presenter->capture()), before);
    }
}

// Moving a shown cursor by less than its area goes through the overlap of the two boxes; either way the target
// ends as the background with the cursor at its new place only.
TEST_F(DDInterfaceTest, MovedCursorLeavesOnlyTheBackgroundBehind) {
    for (int step : {5, 40, 100}) {
        SCOPED_TRACE(step);
        device_.mode = {256, 256, 32, 60};
        display_ = std::make_unique<DDInterface>(nullptr, device_, 256, 256);
        ASSERT_EQ(display_->Init(7, true), Display::ResultOk);
        plat::Surface* target = display_->GetDrawSurface();
        // A background that differs at every pixel.
        {
            plat::LockedPixels lock;
            ASSERT_EQ(target->lock(lock), 0);
            for (int y = 0; y < 256; ++y) {
                for (int x = 0; x < 256; ++x) {
                    reinterpret_cast<uint32_t*>(lock.pixels + y * lock.pitch)[x] = uint32_t(x << 8 | y);
                }
            }
            target->unlock();
        }
        const std::vector<uint32_t> background = DrawSurfacePixels(*display_);
        auto cursor = SolidImage(10, 6, 0xFF00FF00);
        display_->SetCursorImage(cursor.get());
        display_->mLastCursorX.store(80);
        display_->mLastCursorY.store(90);
        display_->DrawCursor(target);
        ASSERT_TRUE(display_->mCursorOnScreen);
        display_->MoveCursor(target, 80 + step, 90 + step / 2);

        std::vector<uint32_t> expected = background;
        // Box centred on the new place, image (10 x 6) centred in its 64 x 64 area.
        const int x0 = 80 + step - 32 + 27;
        const int y0 = 90 + step / 2 - 32 + 29;
        for (int y = y0; y < y0 + 6; ++y) {
            for (int x = x0; x < x0 + 10; ++x) expected[size_t(y) * 256 + size_t(x)] = 0xFF00FF00u;
        }
        EXPECT_EQ(DrawSurfacePixels(*display_), expected);
        display_->EraseCursor(target);
        EXPECT_FALSE(display_->mCursorOnScreen);
        EXPECT_EQ(DrawSurfacePixels(*display_), background);
    }
}

// The cursor thread reports positions while the main thread presents: each frame shows the cursor whole at
// one of the reported places, and the draw surface never keeps a trace of it.
TEST_F(DDInterfaceTest, CursorPositionsFromAnotherThreadReachTheFrames) {
    device_.mode = {128, 96, 32, 60};
    display_ = std::make_unique<DDInterface>(nullptr, device_, 128, 96);
    ASSERT_EQ(display_->Init(7, true), Display::ResultOk);
    display_->GetScreenImage()->FillRect(Rect(0, 0, 128, 96), Color(0, 0, 255), 0);
    const std::vector<uint32_t> before = DrawSurfacePixels(*display_);
    auto cursor = SolidImage(4, 4, 0xFFFF0000);
    display_->SetCursorImage(cursor.get());

    display_->SetCursorPos(20, 20);

    std::atomic<bool> done{false};
    std::thread mover([&] {
        for (int i = 0; !done.load(); ++i) {
            display_->SetCursorPos(20 + i % 80, 20 + i % 50);
            std::this_thread::yield();
        }
    });
    for (int frame = 0; frame < 50; ++frame) {
        ASSERT_TRUE(display_->Redraw(nullptr));
        const std::vector<uint32_t> shown = Shown(device_.presenter->capture());
        int red = 0, left = 128, top = 96;
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] != 0xFFFF0000u) continue;
            ++red;
            left = std::min(left, int(i % 128));
            top = std::min(top, int(i / 128));
        }
        // A whole 4 x 4 cursor centred on one of the reported places (x 20..99, y 20..69).
        EXPECT_EQ(red, 16) << frame;
        EXPECT_EQ(shown[size_t(top + 3) * 128 + size_t(left + 3)], 0xFFFF0000u) << frame;
        EXPECT_GE(left + 2, 20);
        EXPECT_LE(left + 2, 99);
        EXPECT_GE(top + 2, 20);
        EXPECT_LE(top + 2, 69);
    }
    done.store(true);
    mover.join();
    EXPECT_EQ(DrawSurfacePixels(*display_), before);
}

// Every 16-bit word of both layouts widens to its channels' top bits repeated below them: through areas of every
// width up to seventeen at every offset, so that the words taken eight at a time and the rest one by one both
// meet them, with nothing written beside an area; and through the whole surface.
TEST(WidenAreaToArgb, WidensEveryWordOfBothLayoutsThroughAreasOfAnyWidth) {
    constexpr int kSide = 256;
    constexpr uint32_t kUntouched = 0x12345678u;
    std::vector<uint16_t> words(kSide * kSide);
    for (size_t i = 0; i < words.size(); ++i) words[i] = uint16_t(i * 40503u);  // every word once, shuffled
    const auto repeated = [](uint32_t v, int width) {
        uint32_t out = 0;
        for (int b = 0; b < 8; ++b) out |= ((v >> (width - 1 - b % width)) & 1u) << (7 - b);
        return out;
    };
    for (const bool is565 : {true, false}) {
        SCOPED_TRACE(is565 ? "565" : "555");
        const auto widened = [&](uint32_t v) {
            const uint32_t r = is565 ? repeated(v >> 11, 5) : repeated((v >> 10) & 0x1F, 5);
            const uint32_t g = is565 ? repeated((v >> 5) & 0x3F, 6) : repeated((v >> 5) & 0x1F, 5);
            return 0xFF000000u | r << 16 | g << 8 | repeated(v & 0x1F, 5);
        };
        const plat::LockedPixels lock{.pixels = reinterpret_cast<uint8_t*>(words.data()),
                                      .pitch = kSide * 2,
                                      .width = kSide,
                                      .height = kSide,
                                      .bitsPerPixel = 16,
                                      .greenMask = is565 ? 0x07E0u : 0x03E0u};
        // Areas one pixel apart; the pixel between two is left alone.
        std::vector<uint32_t> out(words.size(), kUntouched);
        std::vector<bool> inArea(words.size(), false);
        int width = 1;
        for (int y = 0; y < kSide; ++y) {
            for (int x = y % 3; x < kSide; x += width + 1, width = width % 17 + 1) {
                Plix::WidenAreaToArgb(lock, Rect(x, y, width, 1), out.data(), kSide);
                for (int i = x; i < std::min(x + width, kSide); ++i) inArea[size_t(y) * kSide + size_t(i)] = true;
            }
        }
        for (size_t i = 0; i < words.size(); ++i) {
            ASSERT_EQ(out[i], inArea[i] ? widened(words[i]) : kUntouched) << "word " << std::hex << words[i];
        }
        Plix::WidenToArgb(lock, out.data());
        for (size_t i = 0; i < words.size(); ++i) ASSERT_EQ(out[i], widened(words[i])) << std::hex << words[i];
    }
}

}  // namespace

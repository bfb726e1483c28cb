// The display's choice of road at its first initialisation, on the machine's real GL, and its fall back to 2-D
// after a failed 3-D step.
#include "graphics/display/dd_interface.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "graphics/d3d/d3d_interface.h"
#include "graphics/d3d/d3d_tester.h"
#include "graphics/software/memory_image.h"
#include "platform/display/display_device.h"
#include "tests/gl/gl_test_environment.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace Plix;

// A window as the application makes it: no GL flag.
class TestWindow {
public:
    TestWindow() { window_ = SDL_CreateWindow("t", 0, 0, 64, 48, SDL_WINDOW_HIDDEN); }
    ~TestWindow() {
        if (window_)
            SDL_DestroyWindow(window_);
    }
    plat::WindowId id() const { return window_ ? SDL_GetWindowID(window_) : 0; }

private:
    SDL_Window* window_ = nullptr;
};

struct Road {
    int result;
    bool is3D;
    std::string failure;
    std::string warning;
};

// The display's capability test on its device, without card lists; adjust changes it before it runs.
std::function<std::unique_ptr<D3DTester>(plat::DisplayDevice&)> MakeTester(
    bool allowSoftware, std::function<void(D3DTester&)> adjust = {}) {
    return [allowSoftware, adjust](plat::DisplayDevice& d) {
        D3DTestPlatform platform = D3DTestPlatform::ForDisplayDevice(d);
        platform.allowSoftware = allowSoftware;
        auto tester = std::make_unique<D3DTester>(platform);
        tester->mListFolder = "/nonexistent";
        if (adjust)
            adjust(*tester);
        return tester;
    };
}

// Opens a display on a fresh window; adjust changes the capability test before it runs.
Road OpenDisplay(bool allowSoftware, const std::function<void(D3DTester&)>& adjust = {}) {
    plat::SdlDisplayDevice device;
    TestWindow window;
    DDInterface display(nullptr, device, 64, 48);
    display.mMakeTester = MakeTester(allowSoftware, adjust);
    Road road;
    road.result = display.Init(window.id(), true);
    road.is3D = display.mIs3D;
    road.failure = display.m3DTestFailureReason;
    road.warning = display.m3DTestWarning;
    return road;
}

bool SoftwareGL(std::string* why) {
    auto d = gltest::makeDevice(8, 8, why);
    return d && d->adapterInfo().isSoftware;
}

TEST(DDInterface3D, TheCapabilityTestChoosesTheRoad) {
    std::string why;
    if (!SoftwareGL(&why))
        GTEST_SKIP() << "needs a software GL renderer here: " << why;

    Road refused = OpenDisplay(false);
    EXPECT_EQ(refused.result, Display::ResultOk);
    EXPECT_FALSE(refused.is3D);
    EXPECT_EQ(refused.failure.rfind("No hardware acceleration: ", 0), 0u) << refused.failure;

    Road allowed = OpenDisplay(true);
    EXPECT_EQ(allowed.result, Display::ResultOk);
    EXPECT_TRUE(allowed.is3D);
    EXPECT_EQ(allowed.failure, "");
    EXPECT_EQ(allowed.warning, "");

    testing_support::TempDir lists;
    lists.write("vhwb.dat", "  LLVMPIPE \n");
    Road blocked = OpenDisplay(true, [&](D3DTester& t) { t.mListFolder = lists.path(); });
    EXPECT_EQ(blocked.result, Display::ResultOk);
    EXPECT_FALSE(blocked.is3D);
    EXPECT_EQ(blocked.warning.rfind("Unsupported video card: llvmpipe", 0), 0u) << blocked.warning;
}

// On the 3-D road the frame is drawn into the device and shown by the GL context; a failed step during a
// frame makes the next Redraw give up 3-D, and the next Init runs on the 2-D road in the same window.
TEST(DDInterface3D, PresentsThroughGLAndFallsBackAfterAFailedStep) {
    std::string why;
    if (!SoftwareGL(&why))
        GTEST_SKIP() << "needs a software GL renderer here: " << why;
    plat::SdlDisplayDevice device;
    TestWindow window;
    DDInterface display(nullptr, device, 64, 48);
    display.mMakeTester = MakeTester(true);
    ASSERT_EQ(display.Init(window.id(), true), Display::ResultOk) << display.mErrorString;
    ASSERT_TRUE(display.mIs3D);
    ASSERT_NE(display.GetGLDevice(), nullptr);
    display.GetPresenter()->setCaptureEnabled(true);

    D3DInterface& d3d = *display.mD3DInterface;
    ASSERT_TRUE(d3d.BeginDraw());
    const uint32_t green = 0xFF00FF00u;
    plat::GLVertexTex1 strip[] = {{9.5f, 19.5f, 0, 1, green, 0, 0, 0}, {9.5f, 22.5f, 0, 1, green, 0, 0, 0},
                                  {14.5f, 19.5f, 0, 1, green, 0, 0, 0}, {14.5f, 22.5f, 0, 1, green, 0, 0, 0}};
    ASSERT_EQ(display.GetGLDevice()->drawPrimitive(plat::kPrimTriangleStrip, plat::kFvfTex1, strip, 4), plat::kGLOk);
    ASSERT_TRUE(display.Redraw(nullptr));
    EXPECT_FALSE(d3d.IsSceneBegun());
    const plat::Frame frame = display.GetPresenter()->capture();
    ASSERT_EQ(frame.width, 64);
    ASSERT_EQ(frame.height, 48);
    EXPECT_EQ(frame.pixels[size_t(20) * 64 + 10] & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(frame.pixels[size_t(20) * 64 + 15] & 0xFFFFFFu, 0u);
    EXPECT_EQ(frame.pixels[size_t(23) * 64 + 14] & 0xFFFFFFu, 0u);

    ASSERT_TRUE(d3d.BeginDraw());
    EXPECT_TRUE(d3d.CheckResult(plat::kGLErrInvalidParams, "DrawPrimitive (Tri) 1"));
    EXPECT_FALSE(display.Redraw(nullptr));
    EXPECT_FALSE(display.mIs3D);
    EXPECT_FALSE(display.mRedrawRunning.load());

    ASSERT_EQ(display.Init(window.id(), true), Display::ResultOk) << display.mErrorString;
    EXPECT_EQ(display.GetGLDevice(), nullptr);
    EXPECT_TRUE(display.Redraw(nullptr));
}

// The software cursor shows in the presented frame but is not left in the render target.
TEST(DDInterface3D, CursorShowsForOnePresentOnly) {
    std::string why;
    if (!SoftwareGL(&why))
        GTEST_SKIP() << "needs a software GL renderer here: " << why;
    plat::SdlDisplayDevice device;
    TestWindow window;
    DDInterface display(nullptr, device, 64, 48);
    display.mMakeTester = MakeTester(true);
    ASSERT_EQ(display.Init(window.id(), true), Display::ResultOk) << display.mErrorString;
    ASSERT_TRUE(display.mIs3D);
    display.GetPresenter()->setCaptureEnabled(true);
    MemoryImage cursor(nullptr);
    std::vector<uint32_t> red(16, 0xFFFF0000u);
    cursor.SetBits(red.data(), 4, 4);
    display.SetCursorImage(&cursor);
    display.SetCursorPos(20, 20);
    ASSERT_TRUE(display.Redraw(nullptr));
    plat::Frame frame = display.GetPresenter()->capture();
    ASSERT_EQ(frame.width, 64);
    EXPECT_EQ(frame.pixels[size_t(20) * 64 + 20] & 0xFFFFFFu, 0xFF0000u);
    std::vector<uint32_t> target(64 * 48);
    ASSERT_EQ(display.GetGLDevice()->readRenderTarget(0, 0, 64, 48, target.data()), plat::kGLOk);
    EXPECT_EQ(target[size_t(20) * 64 + 20] & 0xFFFFFFu, 0u);
    display.SetCursorImage(nullptr);
    ASSERT_TRUE(display.Redraw(nullptr));
    frame = display.GetPresenter()->capture();
    EXPECT_EQ(frame.pixels[size_t(20) * 64 + 20] & 0xFFFFFFu, 0u);
}

// Without a usable GL context for the window, a 3-D wish fails its initialisation with the device's text.
TEST(DDInterface3D, NoContextIsA3DInitFailure) {
    plat::SdlDisplayDevice device;
    DDInterface display(nullptr, device, 64, 48);
    display.mMakeTester = [](plat::DisplayDevice& d) {
        auto tester = std::make_unique<D3DTester>(D3DTestPlatform::ForDisplayDevice(d));
        tester->mPlatform.createDevice = nullptr;  // nothing to test: a failure
        return tester;
    };
    EXPECT_NE(display.Init(12345, true), Display::ResultOk);
    EXPECT_FALSE(display.mIs3D);
    EXPECT_EQ(display.m3DTestFailureReason, "DXError - SDL_GL_CreateContext");
    // The test runs once; a later 3-D wish goes straight to the device.
    display.mIs3D = true;
    EXPECT_EQ(display.Init(12345, true), Display::Result3DFail);
    EXPECT_EQ(display.mErrorString, "3D init error: SDL_GL_CreateContext: no such window");
}

}  // namespace

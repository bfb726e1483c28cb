/*
 * Checks the SDL-backed video and window classes on SDL's headless driver. SdlVideo's desktop
 * queries are compared with FakeVideo's defaults. An SdlWindow is created, changed, switched into
 * and out of full screen, and destroyed, while an Events object fed by the SDL event backend pumps
 * real events. The FakeClock still drives timers, and timers set through a window are keyed by
 * that window's id in the shared Events object, so destroying the window must drop them.
 */
#include "platform/window/events.h"
#include "platform/window/video.h"
#include "platform/window/window.h"
#include "platform/window/window_messages.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/fakes/fake_event_backend.h"
#include "tests/support/fakes/fake_video.h"
#include "tests/support/fakes/fake_window.h"

#include <gtest/gtest.h>

#include <vector>

// These run on SDL's headless video driver, started once for the program (see sdl_test_environment.cpp).
namespace {

using namespace plat;
using namespace plat::msg;

TEST(SdlVideoDesktop, TheFakeDesktopDefaultsToWhatTheHeadlessDriverReports) {
    SdlVideo video;
    ASSERT_TRUE(video.init()) << video.lastError();
    FakeVideo fake;
    EXPECT_EQ(video.desktopSize(), fake.desktopSize());
    EXPECT_EQ(video.desktopRefreshHz(), fake.desktopRefreshHz());
    EXPECT_EQ(video.workArea(), fake.workArea());
    video.quit();
    EXPECT_FALSE(video.initialised());
    // The program-wide start still holds: a second user stopping must not stop it for the others.
    SdlVideo again;
    ASSERT_TRUE(again.init());
    // quit on one SdlVideo leaves the program-wide start in place, so a new instance still reports
    // the headless 1024×768 desktop.
    EXPECT_EQ(again.desktopSize(), (Size{1024, 768}));
}

TEST(SdlWindow, IsCreatedReconfiguredAndDestroyed) {
    FakeClock clock;
    Events events(clock, makeSdlEventBackend());
    SdlWindow window(events);
    // Id 0 means no window exists, both before create and after destroy.
    EXPECT_EQ(window.id(), 0u);

    WindowDesc desc;
    // U+1F370 lies outside the Basic Multilingual Plane, so this UTF-16 title carries a surrogate
    // pair as well as an accented letter.
    desc.title = u"Caf\u00e9 \U0001F370";
    desc.clientWidth = 640;
    desc.clientHeight = 480;
    ASSERT_TRUE(window.create(desc));
    const WindowId id = window.id();
    EXPECT_NE(id, 0u);
    EXPECT_EQ(window.clientSize(), (Size{640, 480}));
    EXPECT_FALSE(window.isFullScreen());

    std::vector<uint32_t> icon(32 * 32, 0xFFCC8844u);
    EXPECT_TRUE(window.setIcon(icon, 32, 32));
    // 64 × 64 needs 4096 pixels, but the vector holds only 1024.
    EXPECT_FALSE(window.setIcon(icon, 64, 64)) << "too few pixels for the size";
    window.setTitle(u"Quillory");
    window.show(ShowCommand::Normal);
    window.raise();
    EXPECT_EQ(window.placement().state, WindowState::Normal);

    // Full screen on the desktop, and back, keeping the same window.
    desc.fullScreen = true;
    // reconfigure keeps the same id, so messages and timers addressed to the window stay valid.
    ASSERT_TRUE(window.reconfigure(desc));
    EXPECT_TRUE(window.isFullScreen());
    EXPECT_EQ(window.id(), id);
    desc.fullScreen = false;
    desc.clientWidth = 800;
    desc.clientHeight = 600;
    ASSERT_TRUE(window.reconfigure(desc));
    EXPECT_FALSE(window.isFullScreen());
    EXPECT_EQ(window.clientSize(), (Size{800, 600}));

    // The pump runs over the real event queue without trouble.
    events.pump([](const WinMsg&) {});

    // Timers belong to the window and end with it.
    window.setTimer(100, 10);
    clock.advance(10);
    std::vector<WinMsg> got;
    events.pump([&](const WinMsg& m) {
        if (m.msg == WM_TIMER) got.push_back(m);
    });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (WinMsg{id, WM_TIMER, 100, 0}));
    window.destroy();
    EXPECT_FALSE(window.exists());
    EXPECT_EQ(window.id(), 0u);
    // After destroy, a full period passes and no tick arrives.
    clock.advance(10);
    got.clear();
    events.pump([&](const WinMsg& m) {
        if (m.msg == WM_TIMER) got.push_back(m);
    });
    EXPECT_TRUE(got.empty());
}

TEST(SdlWindow, CanStartInDesktopFullScreen) {
    FakeClock clock;
    Events events(clock, makeSdlEventBackend());
    SdlWindow window(events);
    WindowDesc desc;
    desc.clientWidth = 1024;
    desc.clientHeight = 768;
    desc.fullScreen = true;
    ASSERT_TRUE(window.create(desc));
    window.show(ShowCommand::NoActivate);
    EXPECT_TRUE(window.isFullScreen());
    EXPECT_EQ(window.clientSize(), (Size{1024, 768}));
}

// PseudoWindow ids are nonzero and differ between instances and from a live window's id.
TEST(PseudoWindow, HasItsOwnIdDistinctFromWindows) {
    FakeClock clock;
    Events events(clock, std::make_unique<FakeEventBackend>());
    FakeWindow window(events);
    ASSERT_TRUE(window.create({}));
    PseudoWindow a, b;
    EXPECT_NE(a.id(), 0u);
    EXPECT_NE(a.id(), b.id());
    EXPECT_NE(a.id(), window.id());
}

}  // namespace

/*
 * Tests how start-up chooses windowed or full-screen mode and how the display's answers steer that
 * choice. Each test configures a FakePlatform (desktop size, scripted display results, stored
 * settings) before Init. Start wraps Init and turns an AppExit into its exit code, with -1 meaning
 * start-up went on, so table cases can compare outcomes. Later tests cover letterboxing with mouse
 * remapping, window placement, mode switches with their hooks, and a late 3-D verdict that is
 * applied only after loading.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/demo/demo_format.h"
#include "platform/window/window_messages.h"
#include "tests/framework/app/app_test_support.h"
#include "tests/support/temp_dir.h"

namespace app_screen_modes_test {

namespace {

using apptest::AppExit;
using apptest::FakePlatform;
using apptest::TestApp;

constexpr const char* kKey = "SOFTWARE\\Tarvik Games\\Test";

// Starts the application; the exit code when start-up ended the program, else -1.
int Start(FakePlatform&, TestApp& app) {
    try {
        app.Init();
        return -1;
    } catch (const AppExit& e) {
        return e.code;
    }
}

TEST(ScreenModes, DesktopOfTheGamesSizeForcesFullScreen) {
    FakePlatform platform;  // 1024 x 768, as the headless driver reports
    auto app = platform.make();
    ASSERT_EQ(Start(platform, *app), -1);
    // A desktop the size of the game leaves no room for a window, so full screen is forced and a
    // later SetWindowed(true) is refused.
    EXPECT_TRUE(app->mFullScreenForced);
    EXPECT_FALSE(app->mWindowed);
    EXPECT_TRUE(platform.window.desc.fullScreen);
    app->SetWindowed(true);
    EXPECT_FALSE(app->mWindowed);
    EXPECT_TRUE(platform.window.desc.fullScreen);
}

TEST(ScreenModes, APlaybackIsNotForcedToFullScreenByTheDesktop) {
    // The recording's switches must go the same way on a desktop no larger than the game, as the headless
    // driver's is.
    testing_support::TempDir dir;
    FakePlatform platform;
    auto app = platform.make();
    // A minimal demo file whose product version matches the application, so that playback accepts
    // it.
    Plix::DemoFileContents demo;
    demo.productVersion = app->mProductVersion;
    demo.stream = {0, 0};
    const std::vector<uint8_t> bytes = Plix::BuildDemoFile(demo);
    app->mDemoFileName = dir.write("run.dmo", std::string(bytes.begin(), bytes.end()));
    // During playback the recorded windowed choice is kept, whatever the desktop's size.
    app->mPlayingDemo = true;
    app->mWindowed = true;
    ASSERT_EQ(Start(platform, *app), -1);
    EXPECT_FALSE(app->mFullScreenForced);
    EXPECT_FALSE(platform.window.desc.fullScreen);
    app->SetWindowed(true);
    EXPECT_TRUE(app->mWindowed);
}

TEST(ScreenModes, LargerDesktopStartsWindowed) {
    FakePlatform platform;
    platform.video.desktop = {1920, 1080};
    auto app = platform.make();
    ASSERT_EQ(Start(platform, *app), -1);
    EXPECT_TRUE(app->mCurrentlyWindowed);
    EXPECT_FALSE(platform.window.desc.fullScreen);
    // The window's client area keeps the game's width of 1024.
    EXPECT_EQ(platform.window.desc.clientWidth, 1024);
}

TEST(ScreenModes, FullScreenLetterboxesAndRemapsTheMouse) {
    FakePlatform platform;
    platform.video.desktop = {1920, 1080};
    platform.configureDisplay = [](Plix::FakeDisplay& d) {
        d.outputWidth = 1920;
        d.outputHeight = 1080;
    };
    auto app = platform.make();
    app->mWindowed = false;
    ASSERT_EQ(Start(platform, *app), -1);
    // Worked: the 4:3 picture scaled to a height of 1080 is 1440 wide and centred at (1920 - 1440)
    // / 2 = 240.
    EXPECT_EQ(app->GetDisplay()->mPresentationRect, Rect(240, 0, 1440, 1080));
    EXPECT_EQ(app->mDisplayRect, Rect(0, 0, 1024, 768));
    const struct {
        int x, y, gameX, gameY;
    } cases[] = {{240, 0, 0, 0}, {960, 540, 512, 384}, {1679, 1079, 1023, 767}, {239, 0, 0, 0}, {0, 0, -170, 0}};
    for (const auto& c : cases) {
        int x = c.x;
        int y = c.y;
        app->GetWidgetManager()->RemapMouse(x, y);
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.gameX, c.gameY)) << c.x << "," << c.y;
    }
}

TEST(ScreenModes, ThePointerFollowsThePictureWhenTheWindowTakesAnotherSizeLater) {
    FakePlatform platform;
    platform.video.desktop = {1920, 1080};
    platform.configureDisplay = [](Plix::FakeDisplay& d) {
        d.outputWidth = 1920;
        d.outputHeight = 1080;
    };
    auto app = platform.make();
    app->mWindowed = false;
    ASSERT_EQ(Start(platform, *app), -1);
    // Nobody made the window as large as the desktop: the display shows the picture in the window as it is.
    app->GetDisplay()->mPresentationRect = Rect(0, 0, 1024, 768);
    app->Redraw(nullptr);
    const struct {
        int x, y, gameX, gameY;
    } cases[] = {{0, 0, 0, 0}, {512, 384, 512, 384}, {1023, 767, 1023, 767}};
    for (const auto& c : cases) {
        int x = c.x;
        int y = c.y;
        app->GetWidgetManager()->RemapMouse(x, y);
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.gameX, c.gameY)) << c.x << "," << c.y;
    }
}

TEST(ScreenModes, WindowPlacementInTheWorkArea) {
    const plat::Rect work{0, 0, 1920, 1040};
    // An x of -1 asks for a computed position: 445 is the centred (1920 - 1030) / 2. Out-of-range
    // coordinates are pulled back inside the work area, and in-range ones such as (100, 50) are
    // kept.
    EXPECT_EQ(Plix::PlixAppBase::WindowPositionFor(work, {1030, 797}, -1, 0), (plat::Point{445, 92}));
    EXPECT_EQ(Plix::PlixAppBase::WindowPositionFor(work, {1030, 797}, -50, 5000), (plat::Point{4, 239}));
    EXPECT_EQ(Plix::PlixAppBase::WindowPositionFor(work, {1030, 797}, 100, 50), (plat::Point{100, 50}));
}

// What start-up makes of the display's answers.
struct ResultCase {
    const char* name;
    plat::Size desktop;
    bool windowed;            // requested
    bool threeD;              // "Is3D" stored on
    std::deque<int> results;  // the display's answers, in order
    int exitCode;             // -1: start-up goes on
    bool endsWindowed;
    bool fullScreenFailed;
    bool fullScreenForced;
};

TEST(ScreenModes, DisplayResultsDecideTheMode) {
    // Each entry in results answers one display Init call in turn, so a two-entry list is a first
    // attempt followed by its fallback; the row names say what each sequence makes start-up do.
    const ResultCase cases[] = {
        {"full screen refused falls back to a window", {1920, 1080}, false, false, {4}, -1, true, true, false},
        {"mode change refused likewise", {1920, 1080}, false, false, {5}, -1, true, true, false},
        {"colour depth in a window forces full screen", {1920, 1080}, true, false, {6}, -1, false, false, true},
        {"colour depth after a full-screen failure is fatal", {1920, 1080}, false, false, {4, 6}, 1, true, true, false},
        {"other failure without 3-D is fatal", {1920, 1080}, true, false, {1}, 1, true, false, false},
        {"other failure with 3-D falls back to 2-D", {1920, 1080}, true, true, {3}, -1, true, false, false},
        {"failed 2-D after 3-D is fatal", {1920, 1080}, true, true, {3, 1}, 1, true, false, false},
        {"full screen refused where no window fits is fatal", {1024, 768}, true, false, {4}, 1, false, true, true},
    };
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        platform.video.desktop = c.desktop;
        // c is captured by reference; the lambda runs during make, inside this iteration.
        platform.configureDisplay = [&](Plix::FakeDisplay& d) { d.initResults = c.results; };
        if (c.threeD) plat::writeSettingsDword(platform.settings, kKey, "Is3D", 1);
        auto app = platform.make();
        app->mWindowed = c.windowed;
        EXPECT_EQ(Start(platform, *app), c.exitCode);
        EXPECT_EQ(app->mCurrentlyWindowed, c.endsWindowed);
        EXPECT_EQ(app->mFullScreenFailed, c.fullScreenFailed);
        EXPECT_EQ(app->mFullScreenForced, c.fullScreenForced);
        // Every fatal case must have shown a message box explaining it.
        if (c.exitCode > 0) {
            ASSERT_FALSE(platform.messageBox.calls().empty());
        }
        // Whenever start-up survives with Is3D stored, these cases end on 2-D.
        if (c.threeD && c.exitCode < 0) {
            EXPECT_FALSE(app->Is3DAccelerated());
        }
    }
}

TEST(ScreenModes, FatalDisplayFailureNamesTheResult) {
    FakePlatform platform;
    platform.video.desktop = {1920, 1080};
    platform.configureDisplay = [](Plix::FakeDisplay& d) { d.initResults = {1}; };
    auto app = platform.make();
    EXPECT_EQ(Start(platform, *app), 1);
    const auto calls = platform.messageBox.calls();
    ASSERT_EQ(calls.size(), 1u);
    // The text joins a fixed prefix, the result's name and the display's own error.
    EXPECT_EQ(calls[0].text, u"Failed to initialize DirectDraw: RESULT_FAIL Init: scripted failure");
}

TEST(ScreenModes, ThreeDFallbackStillSetsTheWindowTimer) {
    FakePlatform platform;
    platform.configureDisplay = [](Plix::FakeDisplay& d) {
        d.threeDFails = true;
        d.m3DTestResultsNew = true;  // the test ran afresh: the stored wish is dropped
    };
    plat::writeSettingsDword(platform.settings, kKey, "Is3D", 1);
    auto app = platform.make();
    ASSERT_EQ(Start(platform, *app), -1);
    // A 3-D failure at start falls back to 2-D, requests a fresh test and marks the setting
    // changed; because the results are new, the stored Is3D is erased.
    EXPECT_TRUE(app->mRequest3DTest);
    EXPECT_FALSE(app->Is3DAccelerated());
    EXPECT_TRUE(app->mIs3DChanged);
    EXPECT_FALSE(plat::readSettingsDword(platform.settings, kKey, "Is3D").has_value());

    // After 20 ms the fake queue must hold the window timer message, showing that the fallback
    // path still started the timer.
    platform.clock.advance(20);
    bool timer = false;
    platform.events.pump([&](const plat::WinMsg& m) {
        timer = timer || (m.msg == plat::msg::WM_TIMER && m.window == app->MainWindowId() &&
                          m.wParam == Plix::PlixAppBase::kWindowTimerId);
    });
    EXPECT_TRUE(timer);
}

TEST(ScreenModes, SwitchingModesReinitialisesWithTheHooksInOrder) {
    FakePlatform platform;
    platform.video.desktop = {1920, 1080};
    auto app = platform.make();
    ASSERT_EQ(Start(platform, *app), -1);
    // Drops the hooks recorded during start-up so only the switch's hooks are compared.
    app->hooks.clear();
    const int inits = platform.display->initCalls;

    app->SwitchScreenMode(true, false, false);  // same mode, no force: only the 3-D setting
    EXPECT_EQ(platform.display->initCalls, inits);

    // Going full screen reinitialises the display once, with the before and after hooks around it.
    app->SwitchScreenMode(false, false, false);
    EXPECT_EQ(platform.display->initCalls, inits + 1);
    EXPECT_FALSE(platform.display->initWindowed.back());
    EXPECT_TRUE(platform.window.desc.fullScreen);
    EXPECT_EQ(app->hooks, (std::vector<std::string>{"before", "after"}));

    // Reapplying reinitialises even though the mode has not changed.
    app->ReapplyScreenMode();
    EXPECT_EQ(platform.display->initCalls, inits + 2);
}

// A 3-D test that answers while the program starts: the window and its frames come on the 2-D road at once,
// and the verdict is taken up once the start-up loading is done (not before, even when it has come), as the
// start would have taken it. A 3-D road that then fails to start leaves the program on the 2-D road, as at the
// start.
TEST(ScreenModes, ALate3DVerdictSetsTheRoadUpOnceLoadingIsDone) {
    struct Case {
        const char* name;
        bool verdict3D;
        bool threeDFails;
        bool ends3D;
        int inits;
    } const cases[] = {
        {"a verdict for 3-D", true, false, true, 2},
        {"a verdict for 2-D", false, false, false, 1},
        {"a verdict for 3-D whose road fails", true, true, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        platform.configureDisplay = [&](Plix::FakeDisplay& d) {
            // The verdict arrives 200 ms after configuration, inside the first RunFor and so
            // before loading starts.
            d.lateVerdictAtMs = platform.clock.nowMs() + 200;
            d.lateVerdict3D = c.verdict3D;
            d.threeDFails = c.threeDFails;
        };
        auto app = platform.make();
        // Makes every step present, so presentCount shows that frames keep coming on the 2-D road.
        app->alwaysRedraw = true;
        ASSERT_EQ(Start(platform, *app), -1);
        EXPECT_FALSE(app->Is3DAccelerated());
        RunFor(*app, platform.clock, 1000);
        Plix::FakeDisplay& display = *platform.display;
        EXPECT_GT(display.presentCount, 0);
        // The verdict has arrived by now but is not yet taken: still one Init and no verdict used.
        EXPECT_EQ(display.initCalls, 1);
        EXPECT_EQ(display.verdictsTaken, 0);

        app->StartLoadingThread();
        ASSERT_TRUE(StepUntilLoaded(*app));
        RunFor(*app, platform.clock, 20);
        EXPECT_EQ(display.verdictsTaken, 1);
        // Expected inits: the start's one plus one for a 3-D road gives 2; a 2-D verdict keeps 1;
        // a failing 3-D road adds the attempt and a return to 2-D, giving 3.
        EXPECT_EQ(display.initCalls, c.inits);
        EXPECT_EQ(app->Is3DAccelerated(), c.ends3D);
        // The road came from the test, not from a change during the run: nothing to ask about at the end.
        EXPECT_EQ(app->mIs3DChanged, c.threeDFails);
        const int presents = display.presentCount;
        RunFor(*app, platform.clock, 100);
        // Frames keep being presented after the road is set up.
        EXPECT_GT(display.presentCount, presents);
    }
}

}  // namespace

}  // namespace app_screen_modes_test

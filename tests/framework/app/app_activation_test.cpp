// Activation, automatic muting, held input on focus loss, a second instance, and the screen-saver watch.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/widgets/widget.h"
#include "platform/window/window_messages.h"
#include "tests/framework/app/app_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace plat::msg;
using apptest::FakePlatform;
using apptest::TestApp;

// Delivers one message straight to the main window procedure, then drains whatever the application
// queued in response, so each step's full effect is in place before the next step or check.
void Send(TestApp& app, uint32_t msg, uint32_t wParam, int32_t lParam = 0) {
    Plix::MainWindowProc(&app, plat::WinMsg{app.MainWindowId(), msg, wParam, lParam});
    app.ProcessQueuedMessages(false);
}

// Each case starts from a fresh, initialised application made active, plays its steps, and then
// expects the application active again with the given pair of total and automatic mute counts. The
// three orders of focus loss and minimising all end at zero, so every automatic mute taken along
// the way must be undone. In the last case the user's own mute, taken while minimised, stays as
// one total mute and zero automatic ones.
TEST(Activation, MuteCountsFollowActivationAndMinimising) {
    struct Case {
        const char* name;
        std::vector<std::string> steps;  // "off", "on" (activation), "min", "restore", "mute" (the user's)
        std::pair<int, int> counts;      // total, automatic
    };
    const Case cases[] = {
        {"minimise while active, restore", {"min", "restore"}, {0, 0}},
        {"deactivate, minimise, restore, activate", {"off", "min", "restore", "on"}, {0, 0}},
        {"minimise, deactivate, activate, restore", {"min", "off", "on", "restore"}, {0, 0}},
        {"a user mute while minimised survives", {"off", "min", "mute", "restore", "on"}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        auto app = platform.make();
        app->Init();
        // Activating first gives every case the same starting state that the final check expects
        // again.
        Send(*app, WM_ACTIVATEAPP, 1);
        ASSERT_TRUE(app->mActive);
        for (const std::string& step : c.steps) {
            if (step == "off") Send(*app, WM_ACTIVATEAPP, 0);
            if (step == "on") Send(*app, WM_ACTIVATEAPP, 1);
            if (step == "min") Send(*app, WM_SIZE, SIZE_MINIMIZED);
            if (step == "restore") Send(*app, WM_SIZE, SIZE_RESTORED);
            // The "mute" step is the user's own mute, the only one any case expects to still be
            // counted at the end.
            if (step == "mute") app->Mute(false);
        }
        EXPECT_TRUE(app->mActive);
        // The two counts are compared as one pair so that a failure shows both of them.
        EXPECT_EQ(std::make_pair(app->mMuteCount, app->mAutoMuteCount), c.counts);
    }
}

// Records the order in which input and focus reach it.
class FocusProbe : public Plix::Widget {
public:
    // Each override only appends to log, so the test sees the exact order in which the manager
    // delivers releases and focus loss.
    void OnKeyUp(int key) override { log.push_back("key up " + std::to_string(key)); }
    void OnFocusLost() override { log.push_back("focus lost"); }
    void OnMouseUp(int, int, int code) override { log.push_back("mouse up " + std::to_string(code)); }
    std::vector<std::string> log;
};

// A key and the left button are held and the pointer is captured. Deactivating must then give the
// probe the key's release, then its focus loss, then the button's release, in that order, clear
// the held-button mask and let go of capture. 'Q' is 81, hence "key up 81".
TEST(Activation, LosingFocusReleasesHeldKeysButtonsAndCapture) {
    FakePlatform platform;
    auto app = platform.make();
    app->Init();
    Send(*app, WM_ACTIVATEAPP, 1);
    FocusProbe probe;
    // The probe covers 1024x768, so the press at (20, 20) lands on it and it becomes the widget
    // holding the button.
    probe.Resize(0, 0, 1024, 768);
    Plix::WidgetManager& wm = *app->GetWidgetManager();
    wm.AddChild(&probe);
    wm.SetFocus(&probe);

    Send(*app, WM_KEYDOWN, 'Q');
    Send(*app, WM_LBUTTONDOWN, 0, plat::packPoint(20, 20));
    // Capture is confirmed here, so the later check for 0 shows a release caused by deactivation
    // and not a capture that never happened.
    ASSERT_EQ(platform.events.pointer().captured(), app->MainWindowId());
    // The probe's log is cleared, so only what deactivation causes is compared.
    probe.log.clear();

    Send(*app, WM_ACTIVATEAPP, 0);
    EXPECT_EQ(probe.log, (std::vector<std::string>{"key up 81", "focus lost", "mouse up 1"}));
    EXPECT_EQ(wm.downButtons, 0u);
    EXPECT_EQ(platform.events.pointer().captured(), 0u);
    // The probe lives on the stack, so it is taken out of the manager before it goes out of scope.
    wm.RemoveChild(&probe);
}

TEST(Activation, SecondInstanceBringsAMinimisedWindowForward) {
    FakePlatform platform;
    auto app = platform.make();
    app->Init();
    platform.window.state = plat::WindowState::Minimized;
    // Raises are counted from whatever Init left, so only the raise caused by the message is
    // measured.
    const int raises = platform.window.raises;

    Send(*app, app->mInstanceMessage, 1);  // not the announcement of a second instance
    EXPECT_EQ(platform.window.state, plat::WindowState::Minimized);
    EXPECT_EQ(platform.window.raises, raises);

    Send(*app, app->mInstanceMessage, 0);
    EXPECT_EQ(platform.window.state, plat::WindowState::Normal);
    EXPECT_EQ(platform.window.raises, raises + 1);
}

// Muting sets both volumes to 0. The second toggle must give back exactly 0.6 and 0.3, because the
// check compares doubles for equality.
TEST(Activation, ToggleSoundSilencesAndRestoresTheStoredVolumes) {
    FakePlatform platform;
    auto app = platform.make();
    app->Init();
    app->SetMusicVolume(0.6);
    app->SetSfxVolume(0.3);
    app->ToggleSound();
    EXPECT_EQ(std::make_pair(app->GetMusicVolume(), app->GetSfxVolume()), std::make_pair(0.0, 0.0));
    app->ToggleSound();
    EXPECT_EQ(std::make_pair(app->GetMusicVolume(), app->GetSfxVolume()), std::make_pair(0.6, 0.3));
}

// A system whose screen-saver answers the test sets; nullopt: the query fails.
class SaverSystem : public plat::System {
public:
    void debugOutput(std::string_view) override {}
    bool isTabletPc() const override { return false; }
    bool screenSaverEnabled() const override { return enabled; }
    // Every call is recorded in order, so a test can check both how often the saver was allowed or
    // blocked and with which value.
    void allowScreenSaver(bool allow) override { allowed.push_back(allow); }
    std::string commandLine() const override { return "\"quillory\""; }
    // Reports failure when timeout holds no value, and leaves *seconds untouched in that case.
    bool screenSaverTimeout(uint32_t* seconds) const override {
        if (!timeout) return false;
        *seconds = *timeout;
        return true;
    }

    bool enabled = true;
    std::optional<uint32_t> timeout = 60;
    std::vector<bool> allowed;
};

class ScreenSaverTest : public ::testing::Test {
protected:
    // The fake desktop is set before the application is made, so Init can choose windowed mode.
    void SetUp() override {
        platform.video.desktop = {1920, 1080};  // room for a window: the watch works only there
        Plix::AppServices s = platform.services();
        s.system = &system;
        app = platform.make(s);
        app->Init();
        ASSERT_TRUE(app->mCurrentlyWindowed);
    }

    // The watch after the given idle time, with the settings read afresh.
    bool RunningAfterIdle(uint32_t idleMs) {
        // Input is backdated by idleMs from the fake clock's current time, and then one check runs
        // at that same time.
        const uint32_t now = platform.clock.nowMs();
        app->mLastInputTime = now - idleMs;
        app->CheckSystemScreenSaver(now);
        return app->IsScreenSaverRunning();
    }

    FakePlatform platform;
    SaverSystem system;
    std::unique_ptr<TestApp> app;
};

// The expected results are traced from the cases. A 60 s time-out shows the saver running only
// past 58 s of idle: 58000 ms is not enough, 58001 ms is. With 2 s, 1001 ms of idle already
// counts. With 0 s, 1000 ms does not. Full screen never counts, even after ten minutes. An unknown
// time-out read on a fresh application is still not running at 59999 ms.
TEST(ScreenSaverWatch, BelievesTheSaverRunsAfterItsTimeOut) {
    struct Case {
        const char* name;
        std::optional<uint32_t> timeoutSeconds;
        bool windowed;
        uint32_t idleMs;
        bool running;
    };
    const Case cases[] = {
        {"60 s: not yet at 58 s", 60, true, 58000, false},
        {"60 s: running after 58 s", 60, true, 58001, true},
        {"2 s counts as 1 s", 2, true, 1001, true},
        {"0 s counts as 1 s", 0, true, 1000, false},
        {"full screen never", 60, false, 600000, false},
        {"an unknown time-out is 60 s", std::nullopt, true, 59999, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform fresh;
        fresh.video.desktop = {1920, 1080};
        SaverSystem saver;
        saver.timeout = c.timeoutSeconds;
        Plix::AppServices s = fresh.services();
        s.system = &saver;
        auto a = fresh.make(s);
        a->Init();
        // Switching to full screen after Init is the only way a case reaches the "full screen
        // never" result.
        if (!c.windowed) a->SetWindowed(false);
        ASSERT_EQ(a->mCurrentlyWindowed, c.windowed);
        const uint32_t now = fresh.clock.nowMs();
        a->mLastInputTime = now - c.idleMs;
        a->CheckSystemScreenSaver(now);
        EXPECT_EQ(a->IsScreenSaverRunning(), c.running);
    }
}

TEST_F(ScreenSaverTest, FailedTimeOutQueryKeepsTheLastOne) {
    system.timeout = 30;
    EXPECT_FALSE(RunningAfterIdle(20000));
    // Ten seconds later the settings are read again, and the time-out cannot be told this time: it stays
    // 28 s rather than dropping to 1 s.
    system.timeout = std::nullopt;
    // RunningAfterIdle backdates input from the new clock time, so the idle values below stay
    // exactly as given after the advance.
    platform.clock.advance(10001);
    EXPECT_FALSE(RunningAfterIdle(20000));
    // Turning on past 28 s shows the earlier 30 s setting is still in use after the failed query.
    EXPECT_TRUE(RunningAfterIdle(28001));
}

// Input is backdated 59 s under the default 60 s time-out, so 1.5 s of running crosses the
// threshold. After that, 3 s more gives no update and no present. A key press with fresh input
// time ends the saver on the next check, and updates resume.
TEST_F(ScreenSaverTest, UpdatesStopWhileTheSaverRunsAndInputRepaints) {
    // Loading is marked finished so that the loop runs as it does after loading. The final check
    // of allowed depends on this.
    app->mLoadingFinished = true;
    app->mLastInputTime = platform.clock.nowMs() - 59000;
    apptest::RunFor(*app, platform.clock, 1500);
    ASSERT_TRUE(app->IsScreenSaverRunning());
    const int updates = app->mUpdateCount;
    const int presents = platform.display->presentCount;
    apptest::RunFor(*app, platform.clock, 3000);
    EXPECT_EQ(app->mUpdateCount, updates);
    EXPECT_EQ(platform.display->presentCount, presents);

    // Input comes back: the next check ends it and everything is drawn anew.
    Send(*app, WM_KEYDOWN, 'A');
    // The input time is also set directly, so the next check sees no idle time whatever the key
    // message records.
    app->mLastInputTime = platform.clock.nowMs();
    apptest::RunFor(*app, platform.clock, 1500);
    EXPECT_FALSE(app->IsScreenSaverRunning());
    EXPECT_GT(app->mUpdateCount, updates);
    // The system may start its saver only in a window once loading is over.
    EXPECT_EQ(system.allowed, std::vector<bool>{true});
}

TEST_F(ScreenSaverTest, DisabledSaverIsNeverBelievedRunning) {
    system.enabled = false;
    // An hour of idle (3600000 ms) still gives false when the system reports its saver as
    // disabled.
    EXPECT_FALSE(RunningAfterIdle(3600000));
}

TEST(ScreenSaverMode, InputClosesTheWindowExceptSmallMouseMoves) {
    FakePlatform platform;
    auto app = platform.make();
    app->Init();
    app->mScreenSaverMode = true;
    const plat::WindowId main = app->MainWindowId();
    // Unlike Send, this lambda does not process the queue, so a WM_CLOSE the procedure posts stays
    // visible to closeQueued.
    auto send = [&](uint32_t msg, uint32_t wParam, int32_t lParam) {
        return Plix::MainWindowProc(app.get(), plat::WinMsg{main, msg, wParam, lParam});
    };
    auto closeQueued = [&] {
        for (const auto& q : app->QueuedMessages())
            if (q.msg == WM_CLOSE) return true;
        return false;
    };
    // The system's own saver is swallowed, not let through.
    send(WM_SYSCOMMAND, SC_SCREENSAVE, 0);
    // The backend counter stays 0, so the system was never told it may start its saver.
    EXPECT_EQ(dynamic_cast<plat::FakeEventBackend&>(platform.events.backend()).screenSaverAllowed, 0);
    // Three moves are not enough; the fourth closes.
    for (int i = 1; i <= 3; ++i) send(WM_MOUSEMOVE, 0, plat::packPoint(10 * i, 10));
    // Messages the fake platform queued in reply to the moves are fed back through the window
    // procedure before the check.
    platform.events.pump([&](const plat::WinMsg& m) { Plix::MainWindowProc(app.get(), m); });
    EXPECT_FALSE(closeQueued());
    // The fourth move goes to (50, 10), after moves to (10, 10), (20, 10) and (30, 10) left the
    // window open.
    send(WM_MOUSEMOVE, 0, plat::packPoint(50, 10));
    platform.events.pump([&](const plat::WinMsg& m) { Plix::MainWindowProc(app.get(), m); });
    EXPECT_TRUE(closeQueued());
    // Screen-saver mode is turned off again so that teardown does not run with it still set.
    app->mScreenSaverMode = false;
    app->mShuttingDown = true;  // the queued close must not end the test's application
}

// A run's first entry truncates ScrError.txt, so the "last run" line written beforehand must be
// gone, and the second entry is added on the next line. Each line reads "<text> hh:mm:ss <ticks>".
// For "one", that is 4 characters of text and a space, 8 of clock time with colons at 6 and 9, a
// space at 12, and the ticks from 13 onward.
TEST(ScreenSaverLog, FirstLineOfARunReplacesTheFileLaterOnesAppend) {
    testing_support::TempDir dir;
    dir.write("ScrError.txt", "last run\n");
    FakePlatform platform;
    auto app = platform.make();
    // The folder ends in a separator, so the log's file name can be joined straight onto it.
    app->mAppDataFolder = dir.path() + "/";
    app->LogScreensaverError("one");
    platform.clock.advance(1);
    app->LogScreensaverError("two");
    const std::string log = testing_support::readWholeFile(dir.file("ScrError.txt"));
    const size_t split = log.find('\n');
    ASSERT_NE(split, std::string::npos);
    // "<text> hh:mm:ss <ticks>"
    const std::string first = log.substr(0, split);
    // The first entry was written one millisecond before the clock's current time.
    const std::string ticks = std::to_string(platform.clock.nowMs() - 1);
    ASSERT_EQ(first.size(), 13 + ticks.size()) << log;
    EXPECT_EQ(first.substr(0, 4), "one ");
    EXPECT_EQ((std::string{first[6], first[9], first[12]}), ":: ");
    EXPECT_EQ(first.substr(13), ticks);
    // rfind at position 0 checks only that the second line starts with "two ".
    EXPECT_EQ(log.substr(split + 1).rfind("two ", 0), 0u) << log;
    EXPECT_EQ(log.find("last run"), std::string::npos);
}

}  // namespace

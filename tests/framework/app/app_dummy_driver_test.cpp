// The application on SDL's headless video driver: a real window, event pump and presenter.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "framework/app/plix_app_base.h"
#include "platform/system/instance.h"
#include "platform/system/message_box.h"
#include "platform/files/settings_store.h"
#include "platform/system/system.h"
#include "platform/window/window_system.h"
#include "tests/framework/app/app_test_support.h"
#include "tests/support/fakes/fake_instance.h"
#include "tests/support/fakes/fake_system.h"
#include "tests/support/fakes/memory_settings_store.h"
#include "tests/support/fakes/scripted_message_box.h"

namespace {

// Settings path that every read and write in these tests uses; with mRegistryKey set to the
// shorter "Tarvik Games\\Spine", the values the application saves are expected to appear under it.
constexpr const char* kKey = "SOFTWARE\\Tarvik Games\\Spine";

// Ten-step loader that records how loading finishes and ends the run by itself 20 updates after
// loading is done, so Run() returns without outside input.
class SpineApp : public Plix::PlixAppBase {
public:
    using PlixAppBase::PlixAppBase;

    bool OverrideWorkingDirectory(const std::string&) override { return true; }
    void LoadingThreadProc() override {
        // The total is set before any step is counted; the 2 ms sleeps spread the ten steps out so
        // updates can see progress values part way through.
        mLoadingTotal = 10;
        for (int i = 0; i < 10; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ++mLoadingDone;
        }
    }
    void OnLoadingFinished() override {
        finishedOnMain = OnMainThread();
        ++finished;
        // Remembers the update count at finish so PerformUpdate can count exactly 20 more updates
        // before it shuts down.
        updatesAtFinish = mUpdateCount;
        mForceRedraw = true;  // show the loaded screen
    }
    void PerformUpdate() override {
        PlixAppBase::PerformUpdate();
        const double progress = GetLoadingProgress();
        // Latches to false the first time an update sees progress fall, and never turns true
        // again.
        monotonic = monotonic && progress >= lastProgress;
        lastProgress = progress;
        // Equality rather than >= means Shutdown is asked for once, on the 20th update after the
        // finish.
        if (mLoadingFinished && mUpdateCount - updatesAtFinish == 20) {
            Shutdown();
        }
    }

    bool finishedOnMain = false;
    int finished = 0;
    int updatesAtFinish = 0;
    double lastProgress = 0.0;
    bool monotonic = true;
};

class DummyDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before any app or video start so the headless drivers are picked; the final 1
        // overwrites any value already in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    Plix::AppServices Services() {
        Plix::AppServices s;
        s.settings = &settings;
        s.instance = &instance;
        s.messageBox = &messageBox;
        s.system = &system;
        s.windowSystem = &plat::sdlWindowSystem();
        // Exit is turned into an exception so a fatal path unwinds into the test instead of ending
        // the process.
        s.exitProcess = [](int code) { throw apptest::AppExit{code}; };
        return s;
    }

    plat::MemorySettingsStore settings;
    plat::FakeInstanceSpace space;
    plat::FakeInstance instance{space};
    plat::ScriptedMessageBox messageBox;
    plat::FakeSystem system;
};

TEST_F(DummyDriverTest, StartsLoadsRunsAndSavesOnTheHeadlessDriver) {
    {
        SpineApp app(Services());
        app.mRegistryKey = "Tarvik Games\\Spine";
        app.mSkipCommandLine = true;
        app.Init();
        // The headless desktop is the game's size and has no known refresh.
        EXPECT_TRUE(app.mFullScreenForced);
        EXPECT_TRUE(app.mVSyncBroken);
        // InProgress is 1 while the session runs and is expected back at 0 once the app has been
        // destroyed.
        EXPECT_EQ(plat::readSettingsDword(settings, kKey, "InProgress"), 1u);

        app.Run();
        EXPECT_EQ(app.finished, 1);
        EXPECT_TRUE(app.finishedOnMain);
        EXPECT_TRUE(app.monotonic);
        EXPECT_EQ(app.GetLoadingProgress(), 1.0);
        EXPECT_GE(app.mUpdateCount, 20);
        EXPECT_GT(app.mDrawCount.load(), 0);
        EXPECT_FALSE(app.mCursorThreadRunning);
        EXPECT_TRUE(app.mDeferredDeletions.empty());
    }
    // These reads run after the app's scope has closed, so they check what the application saved
    // by the time it was destroyed.
    EXPECT_EQ(plat::readSettingsDword(settings, kKey, "MusicVolume"), 85u);
    EXPECT_EQ(plat::readSettingsDword(settings, kKey, "SfxVolume"), 85u);
    EXPECT_EQ(plat::readSettingsDword(settings, kKey, "Muted"), 0u);
    EXPECT_EQ(plat::readSettingsDword(settings, kKey, "ScreenMode"), 1u);
    EXPECT_EQ(plat::readSettingsDword(settings, kKey, "InProgress"), 0u);
    EXPECT_EQ(plat::readSettingsDword(settings, kKey, "WaitForVSync"), 0u);
    EXPECT_TRUE(messageBox.calls().empty());
}

TEST_F(DummyDriverTest, ThreeDWishFallsBackToTwoD) {
    // A stored wish for 3D that the headless driver cannot meet; Init is expected to fall back to
    // 2D and flag the change.
    plat::writeSettingsDword(settings, kKey, "Is3D", 1);
    SpineApp app(Services());
    app.mRegistryKey = "Tarvik Games\\Spine";
    app.mSkipCommandLine = true;
    app.Init();
    EXPECT_FALSE(app.Is3DAccelerated());
    EXPECT_TRUE(app.mIs3DChanged);
    ASSERT_NE(app.GetDisplay(), nullptr);
    EXPECT_NE(app.GetDisplay()->GetScreenImage(), nullptr);
    EXPECT_TRUE(app.GetDisplay()->Redraw(nullptr));
    app.mSettingsLoaded = false;
}

}  // namespace

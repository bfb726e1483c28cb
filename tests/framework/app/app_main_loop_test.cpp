#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/framework/app/app_test_support.h"
#include "framework/widgets/widget.h"

namespace {

using apptest::FakePlatform;
using apptest::RunFor;
using apptest::TestApp;
using apptest::UpdatesUntilSleep;

class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = platform.make();
        app->Init();
    }
    void TearDown() override { app.reset(); }

    // Runs into the steady state: an update every 10 ms, sleeping in between.
    void Settle() { RunFor(*app, platform.clock, 300); }

    // The updates that ran before the first draw step from here on.
    int UpdatesBeforeNextDraw() {
        const size_t draws = app->drawsAt.size();
        const int before = app->mUpdateCount;
        for (int i = 0; i < 100000 && app->drawsAt.size() == draws; ++i) app->StepApp();
        return app->drawsAt.back() - before;
    }

    FakePlatform platform;
    std::unique_ptr<TestApp> app;
};

TEST_F(MainLoopTest, RunsOneUpdatePerFrameTime) {
    Settle();
    const int before = app->mUpdateCount;
    RunFor(*app, platform.clock, 1000);
    EXPECT_NEAR(app->mUpdateCount - before, 100, 1);
}

TEST_F(MainLoopTest, CountsAcrossTheWrapOfTheMillisecondClock) {
    FakePlatform nearWrap(0xFFFFFFFFu - 400u);
    auto wrapped = nearWrap.make();
    wrapped->Init();
    RunFor(*wrapped, nearWrap.clock, 1000);
    EXPECT_LT(nearWrap.clock.nowMs(), 1000u);  // the clock did wrap
    EXPECT_NEAR(wrapped->mUpdateCount, 100, 2);
    EXPECT_LE(wrapped->mBacklog, 200.0);
}

TEST_F(MainLoopTest, StallAfterLoadingDrawsAfterNineUpdates) {
    app->mLoadingFinished = true;
    Settle();
    // The loop has just woken for its next update, so 10 + 150 ms are owed.
    platform.clock.advance(150);
    const int total = app->mUpdateCount;
    EXPECT_EQ(UpdatesBeforeNextDraw(), 9);
    UpdatesUntilSleep(*app);
    EXPECT_EQ(app->mUpdateCount - total, 16);
}

TEST_F(MainLoopTest, LongStallCatchesUpAtMostTwoHundredMilliseconds) {
    app->mLoadingFinished = true;
    Settle();
    platform.clock.advance(5000);
    EXPECT_EQ(UpdatesUntilSleep(*app), 20);
}

TEST_F(MainLoopTest, NoDrawCapWhileLoading) {
    Settle();
    platform.clock.advance(200);
    EXPECT_EQ(UpdatesBeforeNextDraw(), 20);
}

TEST_F(MainLoopTest, RelaxedBacklogRunsNoCatchUpBurst) {
    Settle();
    app->ResetBacklog(true);
    platform.clock.advance(150);
    EXPECT_EQ(UpdatesUntilSleep(*app), 1);
    RunFor(*app, platform.clock, 1100);
    platform.clock.advance(150);
    EXPECT_EQ(UpdatesUntilSleep(*app), 16);  // one was due when the stall began
}

TEST_F(MainLoopTest, YieldsToTheLoaderWithoutStalling) {
    // While a loader runs, each step pauses twice the time it spent, less what it slept; a step that slept
    // its whole period owes nothing and must not wrap around into a long pause.
    app->mLoadingThreadRunning = true;
    Settle();
    const int before = app->mUpdateCount;
    RunFor(*app, platform.clock, 1000);
    EXPECT_NEAR(app->mUpdateCount - before, 100, 1);
    app->mLoadingThreadRunning = false;
}

// Each update costs the clock its time: the work a loop yields after.
class WorkingApp : public TestApp {
public:
    using TestApp::TestApp;
    void PerformUpdate() override {
        TestApp::PerformUpdate();
        if (clock) clock->advance(updateMs);
    }
    plat::FakeClock* clock = nullptr;
    uint32_t updateMs = 0;
};

TEST(MainLoopYield, TheYieldToABackgroundLoadEndsWhenItsWorkerIsDone) {
    // Updates of 30 ms while a level loads in the background: the loop pauses about twice its work after each
    // step, until the worker says its work is done; from then on it pauses no more than a few milliseconds,
    // while the load still runs (the main thread takes it up in its next update).
    uint64_t slept[2] = {};
    for (const bool workDone : {false, true}) {
        FakePlatform platform;
        auto app = platform.make<WorkingApp>();
        app->Init();
        RunFor(*app, platform.clock, 300);
        app->clock = &platform.clock;
        app->updateMs = 30;
        app->BeginBackgroundLoad();
        if (workDone) app->BackgroundLoadWorkDone();
        const uint64_t before = platform.clock.sleptMs();
        RunFor(*app, platform.clock, 1000);
        slept[workDone] = platform.clock.sleptMs() - before;
        EXPECT_TRUE(app->IsBackgroundLoadRunning());
        app->EndBackgroundLoad();
    }
    EXPECT_GT(slept[0], 500u);
    EXPECT_LT(slept[1], 150u);
}

TEST_F(MainLoopTest, UnchangedScreenIsPresentedOnceASecond) {
    Settle();
    const int before = platform.display->presentCount;
    RunFor(*app, platform.clock, 3000);
    EXPECT_EQ(platform.display->presentCount - before, 3);
}

TEST_F(MainLoopTest, ForcedRedrawPresentsAtOnce) {
    Settle();
    const int before = platform.display->presentCount;
    app->mForceRedraw = true;
    RunFor(*app, platform.clock, 20);
    EXPECT_EQ(platform.display->presentCount - before, 1);
    EXPECT_FALSE(app->mForceRedraw);
}

TEST_F(MainLoopTest, PresentsWhileLoadingAreFiftyMillisecondsApart) {
    app->alwaysRedraw = true;
    app->mLoadingThreadStarted = true;  // a loader is at work and has not finished
    Settle();
    const size_t from = platform.display->presentTimes.size();
    RunFor(*app, platform.clock, 1000);
    const auto& times = platform.display->presentTimes;
    ASSERT_GT(times.size(), from + 5);
    for (size_t i = from + 1; i < times.size(); ++i) {
        EXPECT_GE(int32_t(times[i] - times[i - 1]), 50) << "present " << i;
    }
    app->mLoadingThreadDone = true;  // the loader ends (the destructor waits for it)
}

// Paced mode: the display refresh drives the updates.
struct PacedCase {
    const char* name;
    int refreshHz;
    int vblankHz;  // 0: presents do not wait
    double multiplier;
    bool expectBroken;
    int minUpdatesPerSecond;
    int maxUpdatesPerSecond;
};

class PacedTest : public ::testing::TestWithParam<PacedCase> {};

TEST_P(PacedTest, PacesOnTheRefreshOrFallsBackToTheClock) {
    const PacedCase c = GetParam();
    FakePlatform platform;
    platform.configureDisplay = [&](Plix::FakeDisplay& d) {
        d.refreshHz = c.refreshHz;
        d.vblankHz = c.vblankHz;
    };
    auto app = platform.make();
    app->mVSyncPaced = true;
    app->alwaysRedraw = true;
    app->Init();
    ASSERT_FALSE(app->mCurrentlyWindowed);
    app->mUpdateMultiplier = c.multiplier;
    RunFor(*app, platform.clock, 2000, 20000);
    const int before = app->mUpdateCount;
    RunFor(*app, platform.clock, 1000, 20000);
    EXPECT_EQ(app->mVSyncBroken, c.expectBroken);
    if (c.maxUpdatesPerSecond > 0) {
        EXPECT_GE(app->mUpdateCount - before, c.minUpdatesPerSecond);
        EXPECT_LE(app->mUpdateCount - before, c.maxUpdatesPerSecond);
    }
}

INSTANTIATE_TEST_SUITE_P(Refresh, PacedTest,
                         ::testing::Values(PacedCase{"Blocking100Hz", 100, 100, 1.0, false, 99, 101},
                                           PacedCase{"Blocking60Hz", 60, 60, 1.0, false, 98, 102},
                                           // Presents that never wait: three quick blocks switch pacing off.
                                           PacedCase{"NonBlocking", 100, 0, 1.0, true, 99, 101},
                                           // The watchdog only watches at normal speed.
                                           PacedCase{"NonBlockingDoubleSpeed", 100, 0, 2.0, false, 0, 0}),
                         [](const ::testing::TestParamInfo<PacedCase>& info) { return std::string(info.param.name); });

// In full screen, presents that do not wait for the vertical blank are spaced by the refresh as in a window,
// and the updates keep their pace: with the clock pacing them (the game's setting), and once the watchdog has
// found that the presents cannot pace them.
TEST(MainLoopPacing, FullScreenPresentsThatDoNotWaitAreSpacedByTheRefresh) {
    for (const bool vsyncPaced : {false, true}) {
        SCOPED_TRACE(vsyncPaced ? "paced by the presents" : "paced by the clock");
        FakePlatform platform;
        platform.configureDisplay = [](Plix::FakeDisplay& d) {
            d.refreshHz = 60;
            d.vblankHz = 0;
        };
        auto app = platform.make();
        app->mVSyncPaced = vsyncPaced;
        app->mWaitForVSync = true;
        app->alwaysRedraw = true;
        app->Init();
        ASSERT_FALSE(app->mCurrentlyWindowed);
        RunFor(*app, platform.clock, 4000, 40000);
        const size_t from = platform.display->presentTimes.size();
        const int before = app->mUpdateCount;
        RunFor(*app, platform.clock, 1000, 20000);
        const std::vector<uint32_t>& times = platform.display->presentTimes;
        ASSERT_GT(times.size(), from + 30);
        EXPECT_LE(times.size() - from, 63u);
        for (size_t i = from + 1; i < times.size(); ++i) {
            EXPECT_GE(int32_t(times[i] - times[i - 1]), 16) << "present " << i;
        }
        EXPECT_GE(app->mUpdateCount - before, 99);
        EXPECT_LE(app->mUpdateCount - before, 101);
        EXPECT_EQ(app->mVSyncBroken, vsyncPaced);
    }
}

TEST_F(MainLoopTest, FirstUpdateAfterAPresentRunsAtOnceInPacedMode) {
    FakePlatform paced;
    paced.configureDisplay = [](Plix::FakeDisplay& d) { d.vblankHz = 100; };
    auto a = paced.make();
    a->mVSyncPaced = true;
    a->alwaysRedraw = true;
    a->Init();
    RunFor(*a, paced.clock, 500);
    // Right after a present the backlog is below the 7 ms threshold, yet one update runs.
    for (int i = 0; i < 1000 && a->mUpdatedSinceDraw; ++i) a->StepApp();
    ASSERT_FALSE(a->mUpdatedSinceDraw);
    a->mBacklog = 0.0;
    const int before = a->mUpdateCount;
    bool updated = false;
    for (int i = 0; i < 10 && !updated; ++i) a->StepApp(&updated);
    EXPECT_EQ(a->mUpdateCount - before, 1);
    // A second one needs 7 ms of backlog.
    a->mBacklog = 6.0;
    a->mStepState = 1;
    const int mid = a->mUpdateCount;
    a->Process(true);
    EXPECT_EQ(a->mUpdateCount, mid);
    a->mStepState = 1;
    a->mBacklog = 7.0;
    a->Process(true);
    EXPECT_EQ(a->mUpdateCount, mid + 1);
}

class DeletionProbe : public Plix::Widget {
public:
    explicit DeletionProbe(std::vector<DeletionProbe*>& log) : log_(log) {}
    ~DeletionProbe() override { log_.push_back(this); }

private:
    std::vector<DeletionProbe*>& log_;
};

TEST_F(MainLoopTest, DeferredDeletionWaitsForItsOwnStepDepth) {
    std::vector<DeletionProbe*> deleted;
    auto* outer = new DeletionProbe(deleted);
    auto* inner = new DeletionProbe(deleted);
    app->mStepDepth = 1;
    app->DeferWidgetDeletion(outer);
    app->mStepDepth = 2;  // a modal wait steps inside the outer step
    app->DeferWidgetDeletion(inner);
    app->DeferWidgetDeletion(inner);
    app->ProcessDeferredDeletes();
    EXPECT_EQ(deleted, std::vector<DeletionProbe*>{inner});
    app->mStepDepth = 1;
    app->ProcessDeferredDeletes();
    EXPECT_EQ(deleted, (std::vector<DeletionProbe*>{inner, outer}));
    app->mStepDepth = 0;
}

TEST_F(MainLoopTest, ShutdownFromAWorkerRunsAtTheNextStep) {
    std::thread([&] { app->Shutdown(); }).join();
    EXPECT_FALSE(app->mShuttingDown);
    EXPECT_EQ(app->shutdownStarts, 0);
    app->mStepState = 1;
    app->Process(true);
    EXPECT_TRUE(app->mShuttingDown);
    EXPECT_EQ(app->shutdownStarts, 1);
    EXPECT_FALSE(app->StepApp());
    app->Shutdown();
    EXPECT_EQ(app->shutdownStarts, 1);
}

// A game that asks before quitting, and the player says no.
class DecliningApp : public TestApp {
public:
    using TestApp::TestApp;
    void Shutdown() override { ++asked; }
    int asked = 0;
};

TEST(MainLoopShutdown, DeclinedQuitIsNotAskedAgain) {
    FakePlatform platform;
    auto app = platform.make<DecliningApp>();
    app->Init();
    app->RequestShutdown();
    RunFor(*app, platform.clock, 100);
    EXPECT_EQ(app->asked, 1);
    EXPECT_FALSE(app->mShuttingDown);
}

}  // namespace

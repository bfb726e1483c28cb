#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/framework/app/app_test_support.h"

namespace {

using apptest::FakePlatform;

// Alt+Enter re-initialises the display on the main thread, which sets its frame time, while the cursor thread
// keeps stepping and reads it. The pointer moves before each switch, so the cursor thread's read of the position
// orders nothing after the switch: an unguarded frame time is a data race that ThreadSanitizer reports.
TEST(AppThreads, CursorThreadKeepsSteppingThroughScreenModeSwitches) {
    FakePlatform platform;
    auto app = platform.make();
    app->Init();
    Plix::Display* d = app->GetDisplay();
    // The loop presents now, so each new position is left for the next present.
    app->mNextPresentTime = platform.clock.nowMs();
    app->StartCursorThread();

    const int rates[] = {60, 75, 100, 0, 144};
    for (int i = 1; i <= 30; ++i) {
        platform.events.pointer().moved(app->MainWindowId(), i, 2 * i);
        platform.display->refreshHz = rates[i % 5];
        ASSERT_EQ(app->InitDisplay(), Plix::Display::ResultOk);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (d->mPendingCursorX.load() != i && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(d->mPendingCursorX.load(), i) << "the cursor thread stopped following the pointer";
        EXPECT_EQ(d->mPendingCursorY.load(), 2 * i);
    }
    EXPECT_EQ(d->mFrameTime.load(), 1000 / rates[30 % 5]);

    app->Shutdown();
    EXPECT_FALSE(app->mCursorThreadRunning);
}

}  // namespace

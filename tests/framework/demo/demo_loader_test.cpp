#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "framework/text/string_format.h"
#include "tests/framework/app/app_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using apptest::FakePlatform;
using apptest::TestApp;

// How the loader of a playback runs next to the recorded one.
enum class Loader { Recorded, Fast, Slow };

// An application that starts a loader at update 5 and takes it up in its step, as a game takes up a level its
// loading thread has built; the recording's loader is seen done at update 20. Events of play are noted at the
// take-up and at update 30 (update 12 too, or not at 30, when asked: a play that went its own way).
class LoaderApp : public TestApp {
public:
    using TestApp::TestApp;

    bool StepApp(bool* updated = nullptr) override {
        if (DemoLoaderFinished(loading, [this] { return done.load(); })) {
            loading = false;
            takenAt = mUpdateCount;
            DemoNoteEvent("loaded");
        }
        return TestApp::StepApp(updated);
    }

    void PerformUpdate() override {
        TestApp::PerformUpdate();
        if (mUpdateCount == 5) {
            loading = true;
            if (loader == Loader::Fast) {
                done = true;
            } else if (loader == Loader::Slow) {
                thread = std::thread([this] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(150));
                    done = true;
                });
            }
        }
        if (loader == Loader::Recorded && mUpdateCount == 20) done = true;
        if (mUpdateCount == 12 && strayEvent) DemoNoteEvent("stray");
        if (mUpdateCount == 30 && !quietAt30) DemoNoteEvent(Plix::StrFormat("update 30 after %d", takenAt));
    }

    ~LoaderApp() override {
        if (thread.joinable()) thread.join();
    }

    Loader loader = Loader::Recorded;
    bool strayEvent = false;
    bool quietAt30 = false;
    bool loading = false;
    std::atomic<bool> done{false};
    int takenAt = -1;
    std::thread thread;
};

struct LoaderRun {
    int takenAt = -1;
    int updates = 0;
    std::string verdict;
};

LoaderRun RunWithLoader(const std::string& demo, Loader loader, bool strayEvent = false, bool quietAt30 = false) {
    FakePlatform platform;
    auto app = platform.make<LoaderApp>(platform.services());
    app->mDemoFileName = demo;
    app->mRecordingDemo = loader == Loader::Recorded;
    app->mPlayingDemo = !app->mRecordingDemo;
    app->loader = loader;
    app->strayEvent = strayEvent;
    app->quietAt30 = quietAt30;
    app->Init();
    app->mLoadingThreadDone = true;
    apptest::RunFor(*app, platform.clock, 600);
    LoaderRun run{app->takenAt, app->mUpdateCount, app->DemoCheckVerdict()};
    app.reset();  // writes the recording
    return run;
}

TEST(DemoLoaderTest, PlaybackTakesTheLoaderUpAtTheRecordedUpdateHoweverFastItRuns) {
    testing_support::TempDir dir;
    const std::string demo = dir.file("loader.dmo");
    const LoaderRun recorded = RunWithLoader(demo, Loader::Recorded);
    ASSERT_EQ(recorded.takenAt, 20);
    ASSERT_GT(recorded.updates, 30);

    // A loader done at once is not taken early; one slower than the recording is waited for at the update.
    for (const Loader loader : {Loader::Fast, Loader::Slow}) {
        SCOPED_TRACE(loader == Loader::Fast ? "fast" : "slow");
        const LoaderRun played = RunWithLoader(demo, loader);
        EXPECT_EQ(played.takenAt, 20);
        EXPECT_EQ(played.verdict, "");
    }
}

TEST(DemoLoaderTest, PlaybackNamesTheFirstStepWherePlayDiffers) {
    testing_support::TempDir dir;
    const std::string demo = dir.file("events.dmo");
    RunWithLoader(demo, Loader::Recorded);
    EXPECT_EQ(RunWithLoader(demo, Loader::Fast, true).verdict,
              "differs from step 12: played 'stray' at step 12, recorded 'loaded' at step 20");
    EXPECT_EQ(RunWithLoader(demo, Loader::Fast, false, true).verdict,
              "differs from step 30: recorded 'update 30 after 20' there, play never reached it");
}

}  // namespace

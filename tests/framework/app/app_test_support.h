#pragma once

// An application object on the fake platform: fake clock, video, events, window, cursors, message boxes,
// settings and instance space, and a FakeDisplay. ExitApp throws AppExit instead of ending the test.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/plix_app_base.h"
#include "framework/music/music_interface.h"
#include "framework/widgets/widget_manager.h"
#include "platform/system/clock.h"
#include "platform/window/cursor.h"
#include "platform/window/events.h"
#include "platform/system/instance.h"
#include "platform/system/message_box.h"
#include "platform/files/settings_store.h"
#include "platform/system/system.h"
#include "platform/window/video.h"
#include "platform/window/window.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/fakes/fake_cursor_backend.h"
#include "tests/support/fakes/fake_display.h"
#include "tests/support/fakes/fake_event_backend.h"
#include "tests/support/fakes/fake_instance.h"
#include "tests/support/fakes/fake_system.h"
#include "tests/support/fakes/fake_video.h"
#include "tests/support/fakes/fake_window.h"
#include "tests/support/fakes/memory_settings_store.h"
#include "tests/support/fakes/scripted_message_box.h"

namespace apptest {

struct AppExit {
    int code;
};

// Records the volumes the application hands to the music player.
class RecordingMusic : public Plix::MusicInterface {
public:
    void SetMasterVolume(double volume) override { volumes.push_back(volume); }
    void Update() override { ++updates; }
    std::vector<double> volumes;
    int updates = 0;
};

class TestApp : public Plix::PlixAppBase {
public:
    using PlixAppBase::PlixAppBase;

    Plix::MusicInterface* CreateMusicInterface() override {
        music = new RecordingMusic();
        return music;
    }
    void OnShutdownStart() override { ++shutdownStarts; }
    bool OverrideWorkingDirectory(const std::string&) override { return true; }  // tests keep their folder
    void PerformUpdate() override {
        PlixAppBase::PerformUpdate();
        if (alwaysRedraw) mForceRedraw = true;
    }
    bool DrawDirtyStuff() override {
        drawsAt.push_back(mUpdateCount);
        return PlixAppBase::DrawDirtyStuff();
    }
    void OnLoadingFinished() override { ++loadingFinishedCalls; }
    void OnBeforeDisplayInit() override { hooks.push_back("before"); }
    void OnAfterDisplayInit() override { hooks.push_back("after"); }

    RecordingMusic* music = nullptr;
    int shutdownStarts = 0;
    int loadingFinishedCalls = 0;
    std::vector<std::string> hooks;
    bool alwaysRedraw = false;          // every update asks for a present
    std::vector<int> drawsAt;           // the update count at each draw step
};

// Steps the application until its clock has moved by ms (or maxSteps steps ran). The loop sleeps in whole
// milliseconds, so with a fractional period it may spin for less than one; real time would move meanwhile,
// and so does this clock after a run of steps that left it still.
inline void RunFor(Plix::PlixAppBase& app, plat::FakeClock& clock, uint32_t ms, int maxSteps = 1000000) {
    const uint32_t start = clock.nowMs();
    uint32_t last = start;
    int still = 0;
    for (int i = 0; i < maxSteps && clock.nowMs() - start < ms; ++i) {
        if (!app.StepApp()) break;
        if (clock.nowMs() != last) {
            last = clock.nowMs();
            still = 0;
        } else if (++still >= 64) {
            clock.advance(1);
            still = 0;
        }
    }
}

// Steps the application until its loading thread has finished, or a minute has passed by the real clock: that
// thread's pace is the machine's, and a loaded one lets the main thread step many times meanwhile. True once it
// has finished.
inline bool StepUntilLoaded(Plix::PlixAppBase& app) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!app.mLoadingFinished.load() && std::chrono::steady_clock::now() < limit) {
        app.StepApp();
    }
    return app.mLoadingFinished.load();
}

// Steps until the loop sleeps once; returns the updates that ran meanwhile.
inline int UpdatesUntilSleep(Plix::PlixAppBase& app, int maxSteps = 100000) {
    const int before = app.mUpdateCount;
    const int sleeps = app.mSleepCount;
    for (int i = 0; i < maxSteps && app.mSleepCount == sleeps; ++i) {
        app.StepApp();
    }
    return app.mUpdateCount - before;
}

// The fake platform the application runs on. Make the app with make(), adjust its fields, then call Init.
struct FakePlatform {
    explicit FakePlatform(uint32_t startMs = plat::FakeClock::kDefaultStartMs)
        : clock(startMs),
          events(clock, std::make_unique<plat::FakeEventBackend>()),
          window(events),
          instance(instanceSpace) {}

    Plix::AppServices services() {
        Plix::AppServices s;
        s.clock = &clock;
        s.video = &video;
        s.events = &events;
        s.window = &window;
        s.cursorBackend = &cursorBackend;
        s.messageBox = &messageBox;
        s.settings = &settings;
        s.instance = &instance;
        s.system = &system;
        s.makeDisplay = [this](Plix::PlixAppBase&) {
            auto d = std::make_unique<Plix::FakeDisplay>(clock);
            display = d.get();
            configureDisplay(*d);
            return d;
        };
        s.exitProcess = [](int code) { throw AppExit{code}; };
        return s;
    }

    template <typename App = TestApp>
    std::unique_ptr<App> make(Plix::AppServices s) {
        auto app = std::make_unique<App>(std::move(s));
        app->mRegistryKey = "Tarvik Games\\Test";
        app->mSkipCommandLine = true;
        return app;
    }
    template <typename App = TestApp>
    std::unique_ptr<App> make() {
        return make<App>(services());
    }

    plat::FakeClock clock;
    plat::FakeVideo video;
    plat::Events events;
    plat::FakeWindow window;
    plat::FakeCursorBackend cursorBackend;
    plat::ScriptedMessageBox messageBox;
    plat::MemorySettingsStore settings;
    plat::FakeInstanceSpace instanceSpace;
    plat::FakeInstance instance;
    plat::FakeSystem system;
    Plix::FakeDisplay* display = nullptr;
    // Runs on the display when the first CreateMainWindow makes it.
    std::function<void(Plix::FakeDisplay&)> configureDisplay = [](Plix::FakeDisplay&) {};
};

}  // namespace apptest

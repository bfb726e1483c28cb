/*
 * Tests the application object on a fake platform. Each test builds a FakePlatform, makes an
 * application from it and runs Init, then drives it through window messages, direct calls or fake
 * clock time. It then checks mute counters, stored settings, message-box calls, thread flags and
 * cursor state. A start-up path that ends the program throws AppExit with the exit code, so tests
 * catch it instead of losing the process. Settings live in the fake platform's store, so a test
 * can seed a value before Init and read back what SaveSettings or the end of the run wrote.
 */
#include <gtest/gtest.h>

#include <thread>

#include "framework/app/app_data_dir.h"
#include "framework/crash/crash_reporter.h"
#include "platform/system/message_box_codes.h"
#include "platform/window/window_messages.h"
#include "tests/framework/app/app_test_support.h"

namespace {

using namespace plat::msg;
using apptest::AppExit;
using apptest::FakePlatform;
using apptest::TestApp;

// Sends WM_ACTIVATEAPP straight to the main window procedure, then drains the queue so anything
// the procedure posted in reply is handled before the caller checks state.
void Activate(TestApp& app, bool active) {
    Plix::MainWindowProc(&app, plat::WinMsg{app.MainWindowId(), WM_ACTIVATEAPP, active ? 1u : 0u, 0});
    app.ProcessQueuedMessages(false);
}

// Same pattern with WM_SIZE; kind travels in wParam, for example SIZE_MINIMIZED or SIZE_RESTORED.
void SizeMessage(TestApp& app, uint32_t kind) {
    Plix::MainWindowProc(&app, plat::WinMsg{app.MainWindowId(), WM_SIZE, kind, 0});
    app.ProcessQueuedMessages(false);
}

TEST(AppMute, SavedMuteSurvivesStartAndActivation) {
    FakePlatform platform;
    // Seeding the stored mute before make and Init checks two things: start-up reads it, and the
    // automatic unmute on activation does not undo it.
    plat::writeSettingsDword(platform.settings, "SOFTWARE\\Tarvik Games\\Test", "Muted", 1);
    auto app = platform.make();
    app->Init();
    Activate(*app, true);
    EXPECT_TRUE(app->IsMuted());
    // The last volume sent to the fake music player is checked, not the volume the application
    // stores.
    EXPECT_EQ(app->music->volumes.back(), 0.0);
    app->SaveSettings();
    EXPECT_EQ(plat::readSettingsDword(platform.settings, "SOFTWARE\\Tarvik Games\\Test", "Muted"), 1u);
}

TEST(AppMute, AccountingKeepsUserAndAutomaticMutesApart) {
    FakePlatform platform;
    auto app = platform.make();
    app->Init();
    Activate(*app, true);

    // The user's unmute with nothing muted changes nothing.
    app->Unmute(false);
    EXPECT_EQ(std::make_pair(app->mMuteCount, app->mAutoMuteCount), std::make_pair(0, 0));

    // A user mute made while the window is inactive survives reactivation.
    Activate(*app, false);
    app->Mute(false);
    Activate(*app, true);
    // mMuteCount holds every mute and mAutoMuteCount only the automatic ones, so (1, 0) means the
    // user's mute is still held and nothing automatic is left after reactivation.
    EXPECT_EQ(std::make_pair(app->mMuteCount, app->mAutoMuteCount), std::make_pair(1, 0));
    app->Unmute(false);

    // Minimise and restore come back to nothing muted.
    SizeMessage(*app, SIZE_MINIMIZED);
    // Minimising adds two automatic mutes, so the total equals the automatic count; the save below
    // writes Muted as 0, showing that automatic mutes are not persisted.
    EXPECT_EQ(std::make_pair(app->mMuteCount, app->mAutoMuteCount), std::make_pair(2, 2));
    app->SaveSettings();
    EXPECT_EQ(plat::readSettingsDword(platform.settings, "SOFTWARE\\Tarvik Games\\Test", "Muted"), 0u);
    SizeMessage(*app, SIZE_RESTORED);
    // Restoring releases both automatic mutes together, leaving (0, 0).
    EXPECT_EQ(std::make_pair(app->mMuteCount, app->mAutoMuteCount), std::make_pair(0, 0));

    // The music gets silence while muted, the stored volume otherwise.
    app->Mute(false);
    // While muted, SetMusicVolume keeps 0.5 for later but the player still receives 0.0; Unmute
    // then sends the kept 0.5.
    app->SetMusicVolume(0.5);
    EXPECT_EQ(app->music->volumes.back(), 0.0);
    app->Unmute(false);
    EXPECT_EQ(app->music->volumes.back(), 0.5);
}

// The framework's own files (decoded music, screenshots) go to the data folder the started application names.
TEST(AppStart, NamesItsDataFolderForTheFrameworksOwnFiles) {
    // The data folder is process-wide state, so it is saved, cleared so that Init has to set it,
    // and restored at the end for later tests.
    const std::string saved = Plix::GetAppDataDir();
    Plix::SetAppDataDir("");
    FakePlatform platform;
    auto app = platform.make();
    app->Init();
    EXPECT_FALSE(app->mAppDataFolder.empty());
    EXPECT_EQ(Plix::GetAppDataDir(), app->mAppDataFolder);
    Plix::SetAppDataDir(saved);
}

TEST(AppStrings, UnknownKeysGiveTheDefaultAndSetStringReplaces) {
    FakePlatform platform;
    auto app = platform.make();
    // DIALOG_BUTTON_OK has a built-in value, so the default u"x" is ignored; an unknown key
    // returns whatever default is passed.
    EXPECT_EQ(app->GetString("DIALOG_BUTTON_OK", u"x"), u"OK");
    EXPECT_EQ(app->GetString("NO_SUCH_KEY", u"fallback"), u"fallback");
    app->SetString("DIALOG_BUTTON_OK", u"Fine");
    EXPECT_EQ(app->GetString("DIALOG_BUTTON_OK", u"x"), u"Fine");
}

// A second process, sharing the first one's instance names, starts: it notifies the first and exits cleanly.
void StartASecondInstance(FakePlatform& platform) {
    // secondInstance shares the first platform's instanceSpace and so sees its instance names,
    // while every other service comes from the separate FakePlatform other.
    plat::FakeInstance secondInstance(platform.instanceSpace);
    FakePlatform other;
    Plix::AppServices s = other.services();
    s.instance = &secondInstance;
    auto app = other.make(std::move(s));
    // Init must throw AppExit here; reaching FAIL means the second instance carried on starting.
    try {
        app->Init();
        FAIL() << "the second instance went on";
    } catch (const AppExit& e) {
        // Code 0 marks a clean exit rather than a failure.
        EXPECT_EQ(e.code, 0);
    }
}

TEST(AppStart, SecondInstanceNotifiesTheFirstAndExitsCleanly) {
    FakePlatform platform;
    auto first = platform.make();
    first->Init();
    // raises counts how often the fake window was brought forward; the first application acts on
    // the notice only at its next StepApp.
    const int raisesBefore = platform.window.raises;
    StartASecondInstance(platform);

    // The first one hears about it at its next step and comes forward.
    first->StepApp();
    EXPECT_EQ(platform.window.raises, raisesBefore + 1);
}

TEST(AppStart, ASecondStartWhileTheOwnerRunsIsHeardOnceWithinATenthOfASecond) {
    FakePlatform platform;
    auto first = platform.make();
    first->Init();
    // The owner has been running a while and looked for notifications already.
    RunFor(*first, platform.clock, 500);
    const int raisesBefore = platform.window.raises;
    StartASecondInstance(platform);

    // Exactly one raise within 100 ms; the further 500 ms show that the notification is taken once
    // and not repeated.
    RunFor(*first, platform.clock, 100);
    EXPECT_EQ(platform.window.raises, raisesBefore + 1);
    RunFor(*first, platform.clock, 500);
    EXPECT_EQ(platform.window.raises, raisesBefore + 1);
}

TEST(AppStart, SecondInstanceGoesOnWithoutSingleInstance) {
    FakePlatform platform;
    auto first = platform.make();
    first->Init();
    FakePlatform other;
    plat::FakeInstance shared(platform.instanceSpace);
    Plix::AppServices s = other.services();
    s.instance = &shared;
    auto app = other.make(std::move(s));
    // Clearing mSingleInstance before Init lets this application start even though it shares the
    // first one's instance space.
    app->mSingleInstance = false;
    EXPECT_NO_THROW(app->Init());
    EXPECT_TRUE(app->mInitDone);
}

TEST(AppStart, FailedVideoShowsTheBoxAndExitsWithFailure) {
    FakePlatform platform;
    // With video init failing, Init must show exactly one message box and throw AppExit with a
    // nonzero code.
    platform.video.initSucceeds = false;
    auto app = platform.make();
    try {
        app->Init();
        FAIL() << "start-up went on without video";
    } catch (const AppExit& e) {
        EXPECT_NE(e.code, 0);
    }
    const auto calls = platform.messageBox.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].caption, u"Could not initialise video");
}

// The questions at the end of a run about the 3-D setting.
struct AccelCase {
    const char* name;
    bool changed;       // the 3-D setting changed during the run
    int stored;         // "Is3D" stored before: -1 none, else its value
    bool clean;         // the 3-D test was clean
    bool on;            // 3-D on at the end
    bool sceneFailed;   // the last 3-D scene failed
    int answer;         // the scripted answer
    int asked;          // 0 none, 1 "switched on", 2 "not working"
    int written;        // "Is3D" afterwards: -1 none
};

TEST(AppEnd, HardwareAccelerationQuestions) {
    // Rows: a changed setting with no stored Is3D and an unclean test asks "switched on" and
    // writes the answer (IDYES 1, IDNO 0). A stored value skips the question and writes the
    // current state. With no change, a failed scene asks "not working". When both apply, only the
    // first question comes.
    const AccelCase cases[] = {
        {"new and unclean, kept", true, -1, false, true, false, plat::mb::IDYES, 1, 1},
        {"new and unclean, refused is kept too", true, -1, false, true, false, plat::mb::IDNO, 1, 0},
        {"unclean but off: nothing", true, -1, false, false, false, plat::mb::IDYES, 0, -1},
        {"stored: the wish is written", true, 0, false, true, false, plat::mb::IDYES, 0, 1},
        {"first question replaces the second", true, -1, false, true, true, plat::mb::IDNO, 1, 0},
        {"failed scene, refused", false, -1, true, true, true, plat::mb::IDNO, 2, 0},
        {"failed scene, kept", false, 1, true, true, true, plat::mb::IDYES, 2, 1},
    };
    for (const AccelCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        const char* key = "SOFTWARE\\Tarvik Games\\Test";
        // Seeding before make lets Init read the stored value as it would at a real start.
        if (c.stored >= 0) plat::writeSettingsDword(platform.settings, key, "Is3D", uint32_t(c.stored));
        {
            // The application is destroyed at the closing brace of this block; the question and
            // the Is3D write come from that end of run, so every check follows the block.
            auto app = platform.make();
            app->Init();
            Plix::Display* d = app->GetDisplay();
            d->mHas3DTester = true;
            // An empty failure reason marks the 3-D test clean; any non-empty reason marks it
            // unclean.
            d->m3DTestFailureReason = c.clean ? "" : "slow";
            d->mIs3D = c.on;
            d->m3DSceneFailed = c.sceneFailed;
            app->mIs3DChanged = c.changed;
            // Init may have rewritten Is3D, so the store is reset to the case's state, or the
            // value erased, just before the end-of-run logic reads it.
            if (c.stored >= 0) plat::writeSettingsDword(platform.settings, key, "Is3D", uint32_t(c.stored));
            else platform.settings.erase(key, "Is3D");
            // Queues the scripted answer for the next message box; it stays unused when no
            // question is asked.
            platform.messageBox.push(c.answer);
        }
        const auto calls = platform.messageBox.calls();
        if (c.asked == 0) {
            EXPECT_TRUE(calls.empty());
        } else {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_NE(calls[0].text.find(c.asked == 1 ? u"switched on" : u"may not have been working"),
                      std::u16string::npos);
        }
        const auto written = plat::readSettingsDword(platform.settings, key, "Is3D");
        if (c.written < 0) {
            EXPECT_FALSE(written.has_value());
        } else {
            EXPECT_EQ(written, uint32_t(c.written));
        }
    }
}

TEST(AppThreads, LoadingThreadRunsOnceAndIsNoticedOnTheMainThread) {
    struct Loader : TestApp {
        using TestApp::TestApp;
        // Runs on the loader thread. It records that thread's id and drives done (15) past total
        // (10), so the clamp on progress is exercised.
        void LoadingThreadProc() override {
            loaderThread = std::this_thread::get_id();
            mLoadingTotal = 10;
            for (int i = 0; i < 15; ++i) mLoadingDone = i + 1;
        }
        // Records the thread that delivers the end of loading; the test expects the main thread.
        void OnLoadingFinished() override {
            finishedOn = std::this_thread::get_id();
            ++finished;
        }
        std::thread::id loaderThread;
        std::thread::id finishedOn;
        int finished = 0;
    };
    FakePlatform platform;
    auto app = platform.make<Loader>();
    app->Init();
    EXPECT_EQ(app->GetLoadingProgress(), 0.0);
    // Calling twice checks that a repeated start is tolerated while the loader is already going.
    app->StartLoadingThread();
    app->StartLoadingThread();
    app->WaitForLoadingThread();
    EXPECT_EQ(app->GetLoadingProgress(), 1.0);  // 15 of 10 is capped
    EXPECT_NE(app->loaderThread, std::this_thread::get_id());
    // The thread has joined, but OnLoadingFinished has not run: it is delivered by the main loop,
    // which RunFor then drives.
    EXPECT_EQ(app->finished, 0);
    apptest::RunFor(*app, platform.clock, 50);
    EXPECT_EQ(app->finished, 1);
    EXPECT_EQ(app->finishedOn, std::this_thread::get_id());
    EXPECT_FALSE(app->mLoadingThreadRunning);
}

TEST(AppThreads, CursorThreadEndsBeforeTheSettingsAreSaved) {
    struct Watcher : TestApp {
        using TestApp::TestApp;
        // Records whether the cursor thread was still running at the moment of saving, then saves
        // as usual; the flag starts true so that a missing save fails the test.
        void SaveSettings() override {
            cursorRunningAtSave = mCursorThreadRunning.load();
            TestApp::SaveSettings();
        }
        bool cursorRunningAtSave = true;
    };
    FakePlatform platform;
    auto app = platform.make<Watcher>();
    app->Init();
    app->StartCursorThread();
    app->StartCursorThread();
    EXPECT_TRUE(app->mCursorThreadRunning);
    // Shutdown is called from another thread; the RunFor after it lets the main loop act on the
    // request.
    std::thread([&] { app->Shutdown(); }).join();
    apptest::RunFor(*app, platform.clock, 20);
    EXPECT_TRUE(app->mShuttingDown);
    EXPECT_FALSE(app->cursorRunningAtSave);
    EXPECT_FALSE(app->mCursorThreadRunning);
}

TEST(AppThreads, CursorThreadDrawsItselfOnlyWhilePresentsAreHeldBack) {
    FakePlatform platform;
    auto app = platform.make();
    app->Init();
    Plix::Display* d = app->GetDisplay();
    int lastX = 0;
    int lastY = 0;
    const uint32_t now = platform.clock.nowMs();

    // With a present due now, the cursor step only records the pending position for that present
    // and moves nothing itself.
    app->mNextPresentTime = now;  // the loop presents now: the position waits for it
    platform.events.pointer().moved(app->MainWindowId(), 5, 6);
    app->CursorThreadStep(lastX, lastY);
    EXPECT_EQ(d->mCursorMoves, 0);
    EXPECT_EQ(d->mPendingCursorX, 5);

    // With presents 40 ms away, the cursor thread moves the cursor itself and updates lastX and
    // lastY.
    app->mNextPresentTime = now + 40;  // presents held back while loading
    app->CursorThreadStep(lastX, lastY);
    EXPECT_EQ(d->mCursorMoves, 1);
    EXPECT_EQ(std::make_pair(lastX, lastY), std::make_pair(5, 6));
}

}  // namespace

namespace {

TEST(AppCursor, ChoosesSystemCursorOrSoftwareImage) {
    struct Case {
        const char* name;
        bool crashed;
        bool inside;
        int id;
        bool image;
        bool custom;
        int shown;  // 0 hidden, 1 arrow, 2 hand, 3 text
        bool softwareImage;
    };
    // Rows: outside the window or after a crash the arrow shows. Id 12 with an image always uses
    // the software image. Otherwise an image is used only with custom cursors on, else the hand.
    // Without an image, id 3 maps to the I-beam and id 11 hides the cursor.
    const Case cases[] = {
        {"outside shows the arrow", false, false, 3, true, true, 1, false},
        {"crashed shows the arrow", true, true, 1, false, false, 1, false},
        {"id 12 image is always used", false, true, 12, true, false, 0, true},
        {"image cursors off: the hand", false, true, 1, true, false, 2, false},
        {"image cursors on: the image", false, true, 1, true, true, 0, true},
        {"no image: the table", false, true, 3, false, true, 3, false},
        {"id 11 hides", false, true, 11, false, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        auto app = platform.make();
        app->Init();
        plat::Cursor& cursor = *app->GetCursorService();
        Plix::Image picture;
        app->mCrashed = c.crashed;
        app->mMouseInWindow = c.inside;
        app->mCustomCursors = c.custom;
        app->mForceRedraw = false;
        app->mCursorId = c.id;
        app->SetCursorImage(c.id, c.image ? &picture : nullptr);
        // shown indexes this array: 0 nothing, 1 the system arrow, 2 the application's hand
        // cursor, 3 the system I-beam.
        const plat::CursorId expected[] = {0, cursor.system(plat::SystemCursor::Arrow), app->mHandCursor,
                                           cursor.system(plat::SystemCursor::IBeam)};
        EXPECT_EQ(cursor.current(), expected[c.shown]);
        EXPECT_EQ(app->GetDisplay()->GetCursorImage(), c.softwareImage ? &picture : nullptr);
        // mForceRedraw was cleared before the call, so only installing or removing a software
        // image can have set it.
        EXPECT_EQ(app->mForceRedraw, c.softwareImage);  // the software cursor changed
        // Empties the slot before picture goes out of scope at the end of the iteration.
        app->SetCursorImage(c.id, nullptr);
    }
}

// The crash handler's first step sets the application's crashed flag (the window procedure and the cursor read
// it); without an application it touches nothing.
TEST(AppCrash, ACrashSetsTheApplicationsCrashedFlag) {
    FakePlatform platform;
    auto app = platform.make();
    app->Init();
    // The crash reporter keeps the application in static state; it is reset to null below so later
    // tests do not see this one.
    Plix::CrashReporter::SetApplication(app.get());
    EXPECT_FALSE(app->mCrashed);
    Plix::CrashReporter::OnCrashSignal();
    EXPECT_TRUE(app->mCrashed);
    app->mCrashed = false;
    Plix::CrashReporter::SetApplication(nullptr);
    Plix::CrashReporter::OnCrashSignal();
    EXPECT_FALSE(app->mCrashed);
}

TEST(AppCursor, ImageIndicesOutsideTheTableAreIgnored) {
    FakePlatform platform;
    auto app = platform.make();
    app->Init();
    Plix::Image picture;
    // Index 12 is accepted, as the cursor cases show, while 13 and -1 fall outside the table and
    // leave every slot null.
    app->SetCursorImage(13, &picture);
    app->SetCursorImage(-1, &picture);
    for (Plix::Image* image : app->mCursorImages) EXPECT_EQ(image, nullptr);
}

}  // namespace

#include "framework/app/plix_app_base.h"

#include "framework/app/app_data_dir.h"

#include <cstdlib>
#include <thread>

#include "framework/app/presenter_display.h"
#include "framework/crash/crash_reporter.h"
#include "framework/demo/demo_crash_flush.h"
#include "framework/math/mersenne_twister.h"
#include "framework/music/fmod_music_interface.h"
#include "framework/music/music_interface.h"
#include "framework/text/path_util.h"
#include "framework/text/string_convert.h"
#include "framework/text/string_format.h"
#include "framework/widgets/dialog.h"
#include "framework/widgets/widget.h"
#include "framework/widgets/widget_manager.h"
#include "platform/files/paths.h"
#include "platform/files/settings_store.h"
#include "platform/sound/music_backend.h"
#include "platform/system/clipboard.h"
#include "platform/system/clock.h"
#include "platform/system/instance.h"
#include "platform/system/message_box.h"
#include "platform/system/process_stats.h"
#include "platform/system/shell.h"
#include "platform/system/system.h"
#include "platform/window/cursor.h"
#include "platform/window/events.h"
#include "platform/window/video.h"
#include "platform/window/window.h"
#include "platform/window/window_system.h"

namespace Plix {

PlixAppBase* gPlixApp = nullptr;

int FrameTimeMs()
{
    return gPlixApp ? gPlixApp->mFrameTime : kDefaultFrameTimeMs;
}

bool IsDebugEnabled() { return false; }

PlixAppBase::PlixAppBase(AppServices services) : mServices(std::move(services)) {
    gPlixApp = this;
    mClock = mServices.clock ? mServices.clock : &plat::systemClock();
    mVideo = mServices.video;
    mEvents = mServices.events;
    mWindow = mServices.window;
    mSettings = mServices.settings;
    mInstance = mServices.instance;
    mSystem = mServices.system;
    if (!mServices.workerSleep) {
        mServices.workerSleep = [](uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    }

    mProgramDirectory = plat::executableDir();
    mProductVersion = ReadFileVersion(plat::executablePath());
    const uint32_t now = mClock->nowMs();
    mConstructionTicks = now;
    mLastPresentTime = now;
    mNextPresentTime.store(now);

    SetString("DIALOG_BUTTON_OK", u"OK");
    SetString("DIALOG_BUTTON_CANCEL", u"CANCEL");
    SetString("UPDATE_CHECK_TITLE", u"Update Check");
    SetString("UPDATE_CHECK_BODY", u"Checking if there are any updates available for this product ...");
    SetString("UP_TO_DATE_TITLE", u"Up to Date");
    SetString("UP_TO_DATE_BODY", u"There are no updates available for this product at this time.");
    SetString("NEW_VERSION_TITLE", u"New Version");
    SetString("NEW_VERSION_BODY",
              u"There is an update available for this product.  Would you like to visit the web site to download it?");
    mDemoFileName = "plixapp.dmo";

    mWidgetManager = std::make_unique<WidgetManager>(this);
}

PlixAppBase::~PlixAppBase() {
    WaitForLoadingThread();
    ClosePopupQueue();
    ShutdownNow();

    // Hardware-acceleration questions.
    if (mDisplayInterface) {
        const std::u16string caption =
            StringToWString(mCaptionPrefix) + u" " +
            GetString("HARDWARE_ACCEL_CONFIRMATION", u"Hardware Acceleration Confirmation");
        const uint32_t type = plat::mb::MB_YESNO | plat::mb::MB_ICONQUESTION;
        bool askedFirst = false;
        if (mIs3DChanged) {
            uint32_t storedType = 0;
            uint8_t storedBytes[4];
            uint32_t storedCount = sizeof storedBytes;
            const bool stored = RegistryRead("Is3D", storedType, storedBytes, storedCount);
            if (!stored && !Is3DTestClean() && mDisplayInterface->mIs3D) {
                askedFirst = true;
                const int answer = ShowMessageBoxW(
                    GetString("HARDWARE_ACCEL_SWITCHED_ON",
                              u"Hardware Acceleration was switched on during this session.\r\n"
                              u"If this resulted in slower performance, it should be switched off.\r\n"
                              u"Would you like to keep Hardware Acceleration switched on?"),
                    caption, type);
                mDisplayInterface->mIs3D = answer == plat::mb::IDYES;
                // A "No" is kept too, so that the next start neither switches 3-D on again nor asks again.
                RegistryWriteBoolean("Is3D", mDisplayInterface->mIs3D);
            } else if (stored || Is3DTestClean()) {
                RegistryWriteBoolean("Is3D", mDisplayInterface->mIs3D);
            }
        }
        if (!askedFirst && mDisplayInterface->m3DSceneFailed && !mScreenSaverMode) {
            const int answer = ShowMessageBoxW(
                GetString("HARDWARE_ACCEL_NOT_WORKING",
                          u"Hardware Acceleration may not have been working correctly during this session.\r\n"
                          u"If you noticed graphics problems, you may want to turn off Hardware Acceleration.\r\n"
                          u"Would you like to keep Hardware Acceleration switched on?"),
                caption, type);
            if (answer == plat::mb::IDNO) {
                RegistryWriteBoolean("Is3D", false);
            }
        }
    }

    // Tear-down: nothing may reach the application from here on.
    mWindowsAttached = false;
    if (mEvents) {
        mEvents->watchSignals(0);
        mEvents->setWindowSystemLostHandler({});
    }
    // Dialogs still registered go with the application, at once.
    for (Dialog* dialog : mDialogList) {
        mWidgetManager->RemoveChild(dialog);
        delete dialog;
    }
    mDialogList.clear();
    mDialogMap.clear();
    for (auto& [depth, widget] : mDeferredDeletions) {
        (void)depth;
        delete widget;
    }
    mDeferredDeletions.clear();
    mDevOverlays.reset();
    mWidgetManager.reset();
    mDisplayInterface.reset();
    mMusic.reset();
    if (mEvents && mWindow && mWindow->exists()) {
        mEvents->killTimers(mWindow->id());
    }
    if (mWindow) {
        mWindow->destroy();
    }
    if (mCursor) {
        if (mHandCursor) mCursor->destroy(mHandCursor);
        if (mDragCursor) mCursor->destroy(mDragCursor);
    }
    mOwnedCursor.reset();
    mOwnedWindow.reset();
    mInvisibleWindow.reset();
    mOwnedEvents.reset();
    if (mOwnedVideo) {
        mOwnedVideo->quit();
    }
    // The recording is complete once the windows are gone.
    WriteDemoFile();
    if (mRecordingDemo) {
        DemoCrashFlush::Disarm();
        CrashReporter::HasAttachment = false;
    }
    if (gPlixApp == this) {
        gPlixApp = nullptr;
    }
}

bool PlixAppBase::OnMainThread() const {
    return mMainThreadId == std::thread::id() || std::this_thread::get_id() == mMainThreadId;
}

plat::WindowId PlixAppBase::MainWindowId() const { return mWindow ? mWindow->id() : 0; }

plat::WindowId PlixAppBase::InvisibleWindowId() const { return mInvisibleWindow ? mInvisibleWindow->id() : 0; }

void PlixAppBase::Init() {
    mMainThreadId = std::this_thread::get_id();
    if (mShuttingDown) {
        return;
    }

    plat::WindowSystem* windowSystem = mServices.windowSystem;
    if (!mVideo && windowSystem) {
        mOwnedVideo = windowSystem->makeVideo();
        mVideo = mOwnedVideo.get();
    }
    if (!mVideo || !mVideo->init()) {
        ShowMessageBoxW(GetString("APP_REQUIRES_DIRECTX",
                                  u"This application could not start the video system: " +
                                      StringToWString(mVideo ? mVideo->lastError() : "no window system")),
                        GetString("YOU_NEED_DIRECTX", u"Could not initialise video"),
                        plat::mb::MB_OK | plat::mb::MB_ICONERROR);
        ExitApp(1);
    }
    if (!windowSystem && (!mEvents || !mWindow || !mSystem || !mServices.cursorBackend)) {
        ShowMessageBoxW(u"This application has a video system but no window system for its other services.",
                        GetString("YOU_NEED_DIRECTX", u"Could not initialise video"),
                        plat::mb::MB_OK | plat::mb::MB_ICONERROR);
        ExitApp(1);
    }
    if (!mEvents) {
        mOwnedEvents = std::make_unique<plat::Events>(*mClock, windowSystem->makeEventBackend());
        mEvents = mOwnedEvents.get();
    }
    if (!mWindow) {
        mOwnedWindow = windowSystem->makeWindow(*mEvents);
        mWindow = mOwnedWindow.get();
    }
    if (!mSystem) {
        mOwnedSystem = windowSystem->makeSystem();
        mSystem = mOwnedSystem.get();
    }

    OnInitStart();
    LoadSettings();

    mAppDataFolder = plat::userDataDir(mCompanyFolder, mProductName);
    // What the framework writes on its own (decoded music, screenshots) goes there too, never beside the program.
    SetAppDataDir(mAppDataFolder);
    if (mDemoFileName.empty() || mDemoFileName[0] != '/') {
        mDemoFileName = mAppDataFolder + mDemoFileName;
    }
    if (!mSkipCommandLine) {
        ParseCommandLine();
    }
    if (mScreenSaverMode) {
        mSingleInstance = false;
    }
    if (!OverrideWorkingDirectory(mProgramDirectory)) {
        plat::setCurrentDir(mProgramDirectory);
    }

    mInstanceMessage = plat::Events::registerMessage("Notify" + mProductName);
    if (!mInstance) {
        mOwnedInstance = std::make_unique<plat::SocketInstance>();
        mInstance = mOwnedInstance.get();
    }
    if (mInstance->acquire(mProductName + "Mutex") == plat::InstanceRole::AlreadyRunning) {
        OnAlreadyRunning();
    }
    mRandomSeed = mClock->nowMs();
    SeedRand(mRandomSeed);
    if (mRecordingDemo) {
        // A crash still leaves the recording, written by the crash handler from the live stream.
        CreateFolderPath(GetFileDir(mDemoFileName));
        DemoCrashFlush::Arm(mDemoFileName, mRandomSeed, mProductVersion, &mDemoBuffer, &mUpdateCount);
        CrashReporter::AttachmentPath = mDemoFileName;
        CrashReporter::HasAttachment = true;
    }
    if (mPlayingDemo) {
        std::string error;
        if (!LoadDemoFile(error)) {
            mPlayingDemo = false;
            ShowPopupA(error);
            ExitApp(0);
        }
    }
    std::srand(mClock->nowMs());

    mInvisibleWindow = std::make_unique<plat::PseudoWindow>();
    mWindowsAttached = true;

    if (!mCursor) {
        plat::CursorBackend* backend = mServices.cursorBackend;
        if (!backend) {
            mOwnedCursorBackend = mServices.windowSystem->makeCursorBackend();
            backend = mOwnedCursorBackend.get();
        }
        mOwnedCursor = std::make_unique<plat::Cursor>(*backend, *mEvents);
        mCursor = mOwnedCursor.get();
    }
    CreateCustomCursors();

    OnBeforeWindowCreate();
    mWidgetManager->SetMouseRemap(Rect(0, 0, mWidth, mHeight), Rect(0, 0, mWidth, mHeight));

    // A playback runs in a window whatever the desktop and takes the mode the recording noted: a desktop too
    // small for the window must not force full screen on it, or the switches the recording made would go
    // otherwise.
    const plat::Size screen = mVideo->desktopSize();
    if (!mPlayingDemo && (mWidth >= screen.width || mHeight >= screen.height)) {
        mWindowed = false;
        mFullScreenForced = true;
    }

    // A lost X server ends the process from inside the call that met the loss (the window system cannot be
    // gone back into): what a close keeps is kept first.
    mEvents->setWindowSystemLostHandler([this] { EndSessionNow(); });
    CreateMainWindow();
    // A playback takes the screen mode and refresh rate the recording noted.
    ReplayDemoEvents();
    // From now on a request to end from outside (SIGTERM, SIGHUP: end of session; SIGINT: close) reaches the
    // main window like any other message, so the run ends on the main loop and the settings are written.
    mEvents->watchSignals(MainWindowId());

    SetSfxVolume(mSfxVolume);
    mMusic.reset(CreateMusicInterface());
    SetMusicVolume(mMusicVolume);

    if (mScreenSaverMode) {
        SetCursor(CursorNone);
    }
    OnInitDone();
    mInitDone = true;
}

void PlixAppBase::Run() {
    if (mShuttingDown) {
        return;
    }
    StartCursorThread();
    StartLoadingThread();
    if (mWindow) {
        mWindow->show(plat::ShowCommand::Normal);
        mWindow->raise();
    }
    const uint32_t t0 = mClock->nowMs();
    mInMainLoop = true;
    mLastTimerTick = t0;
    mLastInputTime = t0;
    RunMainLoop();
    ProcessDeferredDeletes();
    mInMainLoop = false;
    WaitForLoadingThread();
    TellDemoVerdict();

    if (mSystem) {
        const uint32_t elapsed = mClock->nowMs() - t0;
        mSystem->debugOutput(StrFormat("Seconds       = %g\r\n", elapsed / 1000.0));
        mSystem->debugOutput(StrFormat("Sleep Count   = %d\r\n", mSleepCount));
        mSystem->debugOutput(StrFormat("Update Count  = %d\r\n", mUpdateCount));
        mSystem->debugOutput(StrFormat("Draw Count    = %d\r\n", mDrawCount.load()));
        mSystem->debugOutput(StrFormat("Draw Time     = %d\r\n", mDrawTime));
        mSystem->debugOutput(StrFormat("Screen Blt    = %d\r\n", mScreenBltTime));
        if (mDrawTime + mScreenBltTime > 0) {
            mSystem->debugOutput(
                StrFormat("Avg FPS       = %d\r\n", mDrawCount.load() * 1000 / (mDrawTime + mScreenBltTime)));
        }
        // The process's own peak, not its children's (the 3-D test runs in one).
        mSystem->debugOutput(StrFormat("Peak Memory   = %llu kB\r\n",
                                       static_cast<unsigned long long>(plat::peakResidentKb())));
    }
    OnRunEnd();
    SaveSettings();
}

bool PlixAppBase::AttachWorkers(AppWorkers* workers) {
    std::lock_guard<std::mutex> lock(mWorkersMutex);
    if (mWorkersStopped) {
        return false;
    }
    mWorkers.push_back(workers);
    return true;
}

void PlixAppBase::DetachWorkers(AppWorkers* workers) {
    std::lock_guard<std::mutex> lock(mWorkersMutex);
    std::erase(mWorkers, workers);
}

void PlixAppBase::RequestShutdown() { mShutdownRequested.store(true, std::memory_order_release); }

void PlixAppBase::Shutdown() {
    if (!OnMainThread()) {
        RequestShutdown();
        return;
    }
    ShutdownNow();
}

void PlixAppBase::ShutdownNow() {
    if (mShuttingDown) {
        return;
    }
    mStopStepping = true;
    mShuttingDown.store(true, std::memory_order_release);
    // First: what the workers use (the application's virtual calls among it) goes from here on.
    {
        std::lock_guard<std::mutex> lock(mWorkersMutex);
        mWorkersStopped = true;
        for (AppWorkers* workers : mWorkers) {
            workers->StopForShutdown();
        }
        mWorkers.clear();
    }
    OnShutdownStart();
    if (mPlayingDemo) {
        SetMusicVolume(mPlaybackMusicVolume);
        SetSfxVolume(mPlaybackSfxVolume);
    }
    WaitForCursorThread();
    if (mMusic) {
        mMusic->StopAllSongs();
    }
    if (!mCurrentlyWindowed && mDisplayInterface) {
        mDisplayInterface->RestoreDisplayMode();
    }
    if (mWindow && mWindow->exists()) {
        mWindow->show(plat::ShowCommand::Hide);
    }
    RestoreResolution();
    if (mSettingsLoaded) {
        SaveSettings();
    }
}

void PlixAppBase::EndSessionNow() {
    mSessionEnding = true;
    ShutdownNow();
    // As at the end of a run: the loader stops within a pass of its loop once the shutdown is under way.
    WaitForLoadingThread();
    // Also when the run was already ending and had not written them yet.
    if (mSettingsLoaded) {
        SaveSettings();
    }
}

void PlixAppBase::ExitApp(int code) {
    // The workers must not run into the static destructors: the cursor thread ends within a few
    // milliseconds of the flag. A loading thread may be stuck in a hook, so it is not waited for.
    mShuttingDown.store(true, std::memory_order_release);
    OnExitProcess();
    if (std::this_thread::get_id() != mCursorThreadOwner.load()) {
        WaitForCursorThread();
    }
    RestoreResolution();
    if (mServices.exitProcess) {
        mServices.exitProcess(code);
    }
    std::exit(code);
}

void PlixAppBase::OnAlreadyRunning() {
    if (!mSingleInstance) {
        return;
    }
    if (mInstance) {
        mInstance->notifyOwner(0, 0);
    }
    ExitApp(0);
}

MusicInterface* PlixAppBase::CreateMusicInterface() {
    if (mSilentMusic) return new MusicInterface();
    // Without an audio device the library backend loads nothing and the player stays silent.
    if (mUseFModMusic) {
        if (!mServices.makeMusicLibrary) return new MusicInterface();
        return new FModMusicInterface(mServices.makeMusicLibrary());
    }
    return new BassMusicInterface();
}

bool PlixAppBase::UsesAltKey(uint32_t key) {
    const uint32_t lower = (key >= 'A' && key <= 'Z') ? key + 32 : key;
    return lower == 13 || lower == 'r';
}

// --- volumes -------------------------------------------------------------------------------------------

void PlixAppBase::SetMusicVolume(double volume) {
    mMusicVolume = volume;
    if (mMusic) {
        mMusic->SetMasterVolume(mMuteCount > 0 ? 0.0 : volume);
    }
}

void PlixAppBase::Mute(bool automatic) {
    ++mMuteCount;
    if (automatic) {
        ++mAutoMuteCount;
    }
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

void PlixAppBase::Unmute(bool automatic) {
    // Automatic and user mutes are undone only by their own kind, so that an activation never lifts a mute
    // the user chose (0 <= automatic <= total holds throughout).
    if (automatic) {
        if (mAutoMuteCount > 0) {
            --mAutoMuteCount;
            --mMuteCount;
        }
    } else if (mMuteCount - mAutoMuteCount > 0) {
        --mMuteCount;
    }
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSfxVolume);
}

// --- strings -------------------------------------------------------------------------------------------

std::u16string PlixAppBase::GetString(const std::string& key, const std::u16string& defaultText) const {
    const auto it = mStringTable.find(key);
    return it == mStringTable.end() ? defaultText : it->second;
}

void PlixAppBase::SetString(const std::string& key, const std::u16string& text) { mStringTable[key] = text; }

// --- popups --------------------------------------------------------------------------------------------

void PlixAppBase::ShowFatalPopup(const std::string& key, const std::u16string& defaultText, int result) {
    std::u16string text = GetString(key, defaultText);
    if (result >= 0) {
        text += StringToWString(Display::ResultToString(result));
        text += u" ";
        text += StringToWString(mDisplayInterface ? mDisplayInterface->mErrorString : std::string());
    }
    ShowPopupW(text);
}

}  // namespace Plix

// The main window, the display's initialisation with its fallbacks, and switching between a window and
// full screen and between 3-D and 2-D drawing.

#include <algorithm>

#include "framework/app/plix_app_base.h"
#include "framework/app/presenter_display.h"
#include "framework/widgets/widget_manager.h"
#include "platform/window/events.h"
#include "platform/window/video.h"
#include "platform/window/window.h"
#include "platform/window/window_system.h"

namespace Plix {

// With no saved position (-1), the window is centred across and set 0.382 of the spare height
// down: a 1000-high work area and a 600-high window give y = work.y + 152. A saved position is
// kept at least 4 pixels inside the left and top edges. It is then pulled back so the window ends
// 4 pixels short of the right and bottom, so a window larger than the area ends up past the left
// or top.
plat::Point PlixAppBase::WindowPositionFor(const plat::Rect& work, plat::Size outer, int preferredX, int preferredY) {
    if (preferredX == -1) {
        return {work.x + (work.width - outer.width) / 2,
                work.y + int(0.382 * double(work.height - outer.height))};
    }
    int x = std::max(preferredX, work.x + 4);
    int y = std::max(preferredY, work.y + 4);
    const int right = work.x + work.width;
    const int bottom = work.y + work.height;
    if (x + outer.width >= right - 4) {
        x = right - 4 - outer.width;
    }
    if (y + outer.height >= bottom - 4) {
        y = bottom - 4 - outer.height;
    }
    return {x, y};
}

void PlixAppBase::CreateMainWindow() {
    // One window is kept and reconfigured: re-creating it would also lose the display's surfaces.
    mWidgetManager->drawImage = nullptr;

    // A demo replay always runs windowed; otherwise full screen is used unless mWindowed is set
    // and mDisplayModeChanged is false.
    const bool windowed = mPlayingDemo || (mWindowed && !mDisplayModeChanged);
    plat::WindowDesc desc;
    desc.title = mWindowTitle;
    desc.clientWidth = mWidth;
    desc.clientHeight = mHeight;
    desc.fullScreen = !windowed;
    desc.allowMaximize = windowed && mAllowMaximize;
    if (windowed) {
        // The position applies to the outer frame, so the frame insets are added to the client
        // size before placing. A work area with no size falls back to the whole desktop.
        const plat::FrameInsets frame = mWindow->frameInsets();
        const plat::Size outer{mWidth + frame.left + frame.right, mHeight + frame.top + frame.bottom};
        plat::Rect work = mVideo->workArea();
        if (work.width <= 0 || work.height <= 0) {
            const plat::Size screen = mVideo->desktopSize();
            work = plat::Rect{0, 0, screen.width, screen.height};
        }
        const plat::Point at = WindowPositionFor(work, outer, mPreferredX, mPreferredY);
        desc.x = at.x;
        desc.y = at.y;
    }
    mCurrentlyWindowed = windowed;

    // refused means a window exists but not in the requested mode. The display is then not
    // initialised, and r stays ResultExclusiveFail; in full screen this leads to the windowed
    // fallback below.
    bool refused = false;
    if (!mWindow->exists()) {
        if (!mWindow->create(desc)) {
            // Full screen refused: make the window all the same, so that the fallback has one to work on.
            plat::WindowDesc plain = desc;
            plain.fullScreen = false;
            refused = desc.fullScreen && mWindow->create(plain);
            if (!refused) {
                ShowFatalPopup("FAILED_INIT_DIRECTDRAW", u"Failed to initialize DirectDraw: ", Display::ResultFail);
                ExitApp(1);
            }
        }
    } else {
        refused = !mWindow->reconfigure(desc);
    }
    mWindowsAttached = true;

    // The display is made once, by the supplied factory or as a presenter display; later calls
    // reuse it.
    if (!mDisplayInterface) {
        if (mServices.makeDisplay) {
            mDisplayInterface = mServices.makeDisplay(*this);
        } else {
            plat::WindowSystem* windowSystem = mServices.windowSystem;
            mDisplayInterface = std::make_unique<PresenterDisplay>(
                *mVideo, mWidth, mHeight,
                [windowSystem](plat::WindowId window, bool vsync, std::string* error) -> std::unique_ptr<plat::Presenter> {
                    if (!windowSystem) {
                        if (error) *error = "no window system";
                        return nullptr;
                    }
                    return windowSystem->makePresenter(window, vsync, error);
                });
        }
        mDisplayInterface->ShareLock(mDisplayLock);
        // A stored Is3D choice is applied to the new display. A true value, or an automatic 3-D
        // test, also requests a 3-D test.
        bool stored3D = false;
        if (RegistryReadBoolean("Is3D", stored3D)) {
            if (mAuto3DTest || stored3D) {
                mRequest3DTest = true;
            }
            mDisplayInterface->mIs3D = stored3D;
        }
    }

    int r = Display::ResultExclusiveFail;
    if (!refused) {
        r = InitDisplay();
    } else {
        mDisplayInterface->mErrorString = "SetFullScreen: refused by the window system";
    }
    // Fresh test results make the stored choice stale, so it is erased.
    if (mDisplayInterface->m3DTestResultsNew) {
        RegistryEraseValue(u"Is3D");
    }

    if (r == Display::ResultOk) {
        // Go on below.
    } else if ((r == Display::ResultExclusiveFail || r == Display::ResultDisplayChangeFail) && !windowed) {
        mFullScreenFailed = true;
        if (mFullScreenForced) {
            // No window can hold the game and full screen failed: there is nothing left to show it in.
            ShowFatalPopup("FAILED_INIT_DIRECTDRAW", u"Failed to initialize DirectDraw: ", r);
            ExitApp(1);
        }
        // SetWindowed calls back into CreateMainWindow, so the rest of the set-up runs in that
        // nested call and this one returns at once.
        SetWindowed(true);
        return;
    } else if (r == Display::ResultInvalidColorDepth && windowed) {
        if (mFullScreenFailed) {
            ShowFatalPopup("PLEASE_SET_COLOR_DEPTH", u"Please set your desktop color depth to 16 bit.", -1);
            ExitApp(1);
        }
        mFullScreenForced = true;
        SetWindowed(false);
        return;
    } else if (Is3DAccelerated()) {
        // 3-D failed: 2-D is tried, and only its failure ends the program (Set3DAccelerated does that). The
        // window timer and the activation state below are still needed after the fallback.
        Set3DAccelerated(false, true);
    } else {
        ShowFatalPopup("FAILED_INIT_DIRECTDRAW", u"Failed to initialize DirectDraw: ", r);
        ExitApp(1);
    }

    // Activation is re-read from the window, any minimised state is cleared, and SetAppActive runs
    // when activity changed.
    const bool wasActive = mWindowActive;
    mWindowActive = mWindow->isActive();
    mMinimizedBySize = false;
    if (mMinimized) {
        if (mMuteWhenInactive) Unmute(true);
        mMinimized = false;
        SetAppActive();
    }
    if (wasActive != mWindowActive) {
        SetAppActive();
    }

    ReinitImages();
    mWidgetManager->drawImage = mDisplayInterface->GetScreenImage();
    mWidgetManager->MarkTreeDirty();
    // The frame timer never gets an interval below 1 ms.
    mWindow->setTimer(kWindowTimerId, uint32_t(std::max(mFrameTime, 1)));
}

// Records the mode even on failure, then returns the display's result. On success it centres the
// display's area inside the requested size (800 requested and 640 given put x at 80). It also
// hands the widget manager the mapping from the presentation rectangle.
int PlixAppBase::InitDisplay() {
    OnBeforeDisplayInit();
    DeleteImageExtraData();
    Display& d = *mDisplayInterface;
    const int r = d.Init(MainWindowId(), mCurrentlyWindowed);
    RecordDisplayMode();
    if (r != Display::ResultOk) {
        return r;
    }
    if (d.mRefreshUnreliable) {
        mVSyncBroken = true;
    }
    mDisplayRect = Rect((mWidth - d.mWidth) / 2, (mHeight - d.mHeight) / 2, d.mWidth, d.mHeight);
    mWidgetManager->SetMouseRemap(mDisplayRect, d.mPresentationRect);
    OnAfterDisplayInit();
    return Display::ResultOk;
}

// With reinitialise false, only the flag changes and the caller must rebuild the display itself,
// as SwitchScreenMode does through CreateMainWindow.
void PlixAppBase::Set3DAccelerated(bool enable, bool reinitialise) {
    if (!mDisplayInterface || mDisplayInterface->mIs3D == enable) {
        return;
    }
    mIs3DChanged = true;
    mDisplayInterface->mIs3D = enable;
    if (!reinitialise) {
        return;
    }
    ReinitDisplay();
}

// Acts only at a quiet moment: initialised, not shutting down, no system popup, not nested in a
// step, loading finished and no background load. The verdict is taken last, and only a taken
// verdict reinitialises the display.
void PlixAppBase::TakeLate3DTestVerdict() {
    if (!mDisplayInterface || !mInitDone || mShuttingDown || mInSystemPopup || mStepDepth > 1 ||
        !mLoadingFinished.load(std::memory_order_acquire) || IsBackgroundLoadRunning() ||
        !mDisplayInterface->Is3DTestPending() || !mDisplayInterface->Take3DTestVerdict()) {
        return;
    }
    ReinitDisplay();
}

void PlixAppBase::ReinitDisplay() {
    // A window gone from outside ends the session with its news: no road is tried on it, and none is taken as
    // the next start's choice.
    if (mWindow && mWindow->gone()) {
        return;
    }
    const int r = InitDisplay();
    if (r != Display::ResultOk) {
        if (mWindow && mWindow->gone()) {
            return;
        }
        if (Is3DAccelerated()) {
            // As at the start: 3-D failed, 2-D is tried, and only its failure ends the program.
            Set3DAccelerated(false, true);
            return;
        }
        ShowFatalPopup("FAILED_INIT_DIRECTDRAW", u"Failed to initialize DirectDraw: ", r);
        ExitApp(1);
    }
    ReinitImages();
    mWidgetManager->drawImage = mDisplayInterface->GetScreenImage();
    mWidgetManager->MarkTreeDirty();
}

bool PlixAppBase::Is3DAccelerated() const { return mDisplayInterface && mDisplayInterface->mIs3D; }

bool PlixAppBase::Is3DTestClean() const {
    return mDisplayInterface && mDisplayInterface->mHas3DTester &&
           mDisplayInterface->m3DTestFailureReason.empty() && mDisplayInterface->m3DTestWarning.empty();
}

// A forced full screen overrides a windowed request. With the mode unchanged and no force, only
// the 3-D setting is applied, reinitialising if it differs. Otherwise the 3-D flag is set without
// reinitialising, because CreateMainWindow initialises the display anyway.
void PlixAppBase::SwitchScreenMode(bool windowed, bool want3D, bool force) {
    if (mFullScreenForced) {
        windowed = false;
    }
    if (windowed == mWindowed && !force) {
        Set3DAccelerated(want3D, true);
        return;
    }
    Set3DAccelerated(want3D, false);
    mWindowed = windowed;
    CreateMainWindow();
    // While a URL open is pending, the window is shown without taking focus.
    if (mUrlOpenPending) {
        mWindow->show(plat::ShowCommand::NoActivate);
    } else {
        mWindow->show(plat::ShowCommand::Normal);
        mWindow->raise();
    }
}

void PlixAppBase::SetWindowed(bool windowed) { SwitchScreenMode(windowed, Is3DAccelerated(), false); }

void PlixAppBase::ReapplyScreenMode() { SwitchScreenMode(mWindowed, Is3DAccelerated(), true); }

// Video-only drawing can change the screen image, so the widget manager is pointed at the current
// one and the whole tree is redrawn.
void PlixAppBase::SetAlphaDisabled(bool disabled) {
    if (disabled == mAlphaDisabled || !mDisplayInterface) {
        return;
    }
    mAlphaDisabled = disabled;
    mDisplayInterface->SetVideoOnlyDraw(disabled);
    mWidgetManager->drawImage = mDisplayInterface->GetScreenImage();
    mWidgetManager->MarkTreeDirty();
}

// The memory surface needs no locking around a frame.
bool PlixAppBase::LockDrawImage(Image&) { return false; }

void PlixAppBase::UnlockDrawImage(Image&) {}

}  // namespace Plix

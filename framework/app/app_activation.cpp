// Gaining and losing the user's attention: activation, automatic muting, held input, a second instance.

#include "framework/app/plix_app_base.h"
#include "framework/widgets/widget_manager.h"
#include "platform/window/events.h"
#include "platform/window/window.h"

namespace Plix {

void PlixAppBase::SetAppActive() {
    const bool active = mWindowActive && !mMinimized;
    if (active == mActive) {
        return;
    }
    mActive = active;
    if (active) {
        if (mMuteWhenInactive) Unmute(true);
        mWidgetManager->HandleAppFocusGained();
        OnAppActivated();
    } else {
        if (mMuteWhenInactive) Mute(true);
        mWidgetManager->HandleAppFocusLost();
        OnAppDeactivated();
        if (mEvents) mEvents->pointer().release();
        mWidgetManager->DropDownWidget();
    }
}

void PlixAppBase::ClearHeldKeys() {
    mCtrlDown = false;
    mAltDown = false;
    if (mWidgetManager) {
        mWidgetManager->keyDown.fill(0);
    }
}

void PlixAppBase::OnInstanceMessage(uint32_t wParam, int32_t) {
    // A second start of the program announces itself with (0, 0): this window comes forward instead.
    if (wParam != 0 || !mWindow) {
        return;
    }
    if (mWindow->placement().state == plat::WindowState::Minimized) {
        mWindow->restore();
    }
    mWindow->raise();
}

void PlixAppBase::ToggleSound() {
    // The volumes set aside are the stored settings: a toggled-off volume is what gets saved.
    if (GetMusicVolume() != 0.0) {
        mPlaybackMusicVolume = GetMusicVolume();
        SetMusicVolume(0.0);
    } else {
        SetMusicVolume(mPlaybackMusicVolume);
    }
    if (GetSfxVolume() != 0.0) {
        mPlaybackSfxVolume = GetSfxVolume();
        SetSfxVolume(0.0);
    } else {
        SetSfxVolume(mPlaybackSfxVolume);
    }
}

}  // namespace Plix

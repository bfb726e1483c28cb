// Opening a web address in the user's browser, with a watch on whether the browser came up.

#include "framework/app/plix_app_base.h"
#include "platform/system/clock.h"
#include "platform/system/shell.h"
#include "platform/window/window_system.h"

namespace Plix {

bool PlixAppBase::OpenUrl(const std::string& url, bool quitAfter) {
    if (mUrlOpenPending && mOpenedUrl == url) {
        return true;
    }
    mQuitAfterUrlOpen = quitAfter;
    mUrlOpenPending = true;
    mOpenedUrl = url;
    mUrlOpenTime = mClock->nowMs();
    // Only web and mail addresses reach the browser; anything else (a program, a file) is refused.
    plat::Shell* shell = GetShell();
    if (shell && shell->openUrl(url)) {
        return true;
    }
    OnUrlOpenFailed(url);
    return false;
}

// Whether the browser came up is decided by the window's messages: losing the activation means it did; a
// window still active well after the open (with the timer running without a gap) means it did not.
void PlixAppBase::OnUrlOpenSucceeded(const std::string&) {
    mUrlOpenPending = false;
    if (mQuitAfterUrlOpen) {
        Shutdown();
    }
}

void PlixAppBase::OnUrlOpenFailed(const std::string&) { mUrlOpenPending = false; }

plat::Shell* PlixAppBase::GetShell() {
    if (mServices.shell) {
        return mServices.shell;
    }
    if (!mOwnedShell && mServices.windowSystem) {
        mOwnedShell = mServices.windowSystem->makeShell();
    }
    return mOwnedShell.get();
}

}  // namespace Plix

// The developer keys.

#include "framework/app/plix_app_base.h"
#include "framework/widgets/widget_manager.h"

namespace Plix {

namespace {

// The Windows virtual-key codes for Shift, F2, F3, F10 and F11, used both to match key and to
// index keyDown.
constexpr int kVkShift = 0x10;
constexpr int kVkF2 = 0x71;
constexpr int kVkF3 = 0x72;
constexpr int kVkF10 = 0x79;
constexpr int kVkF11 = 0x7A;

}  // namespace

// Returns true for F10 and F11 and false for every other key, including F2 and F3 after they have
// acted.
bool PlixAppBase::OnDebugKey(int key) {
    switch (key) {
    case kVkF2:
        ToggleProfiling();
        return false;
    case kVkF3: {
        if (mWidgetManager->keyDown[kVkShift]) {
            // Shift+F3 alternates the overlay mode between 0 and 1 and forces the overlay on,
            // while F3 alone toggles it. The tree is marked dirty either way, and the fps overlay
            // restarts only while the overlay is shown.
            mDebugOverlayMode = (mDebugOverlayMode + 1) % 2;
            mShowDebugOverlay = true;
        } else {
            mShowDebugOverlay = !mShowDebugOverlay;
        }
        mWidgetManager->MarkTreeDirty();
        if (mShowDebugOverlay) {
            RestartFpsOverlay();
        }
        return false;
    }
    case kVkF10:
        // F10 takes no action here but still returns true.
        return true;
    case kVkF11:
        // Shift+F11 dumps the image list; F11 alone takes a screenshot.
        if (mWidgetManager->keyDown[kVkShift]) {
            DumpImageList();
        } else {
            TakeScreenshot();
        }
        return true;
    default:
        return false;
    }
}

}  // namespace Plix

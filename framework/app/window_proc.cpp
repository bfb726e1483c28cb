// The window procedure of both windows and the queue of window messages the main loop works off.

#include <algorithm>

#include "framework/app/plix_app_base.h"
#include "framework/text/string_format.h"
#include "framework/widgets/widget_manager.h"
#include "platform/system/clock.h"
#include "platform/window/events.h"
#include "platform/system/system.h"
#include "platform/window/virtual_keys.h"
#include "platform/window/window.h"
#include "platform/window/window_messages.h"

namespace Plix {

using namespace plat::msg;

namespace {

// Virtual-key codes that the procedure tests directly.
constexpr uint32_t kVkReturn = 0x0D;
constexpr uint32_t kVkControl = 0x11;
constexpr uint32_t kVkMenu = 0x12;
constexpr uint32_t kVkF4 = 0x73;
constexpr uint32_t kVkD = 0x44;

// Messages copied into the queue for ProcessQueuedMessages; the mouse range covers every message
// from WM_MOUSEMOVE through WM_MBUTTONUP.
bool IsQueuedMessage(uint32_t msg) {
    switch (msg) {
    case WM_MOVE: case WM_SIZE: case WM_CLOSE: case WM_SYSCOLORCHANGE: case WM_ACTIVATEAPP:
    case WM_DISPLAYCHANGE: case WM_KEYDOWN: case WM_KEYUP: case WM_CHAR: case WM_SYSKEYDOWN: case WM_SYSKEYUP:
    case WM_TIMER: case WM_MOUSEWHEEL:
        return true;
    default:
        return msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONUP;
    }
}

}  // namespace

// The registered instance message, when set, is handled only for the main window and not passed
// on. Everything else goes to the platform default, or returns 0 without an event source.
intptr_t PlixAppBase::DefaultWindowProc(const plat::WinMsg& m) {
    if (m.msg == mInstanceMessage && mInstanceMessage != 0 && m.window == MainWindowId()) {
        OnInstanceMessage(m.wParam, m.lParam);
        return 0;
    }
    return mEvents ? mEvents->defaultWindowProc(m.window, m.msg, m.wParam, m.lParam) : 0;
}

// A screen-saver filter gets the first say. Then a few messages are answered directly, and queued
// kinds are appended for the main loop, with some of them also answered here.
intptr_t MainWindowProc(PlixAppBase* app, const plat::WinMsg& m) {
    if (!app) {
        return 0;
    }
    if (app->mScreenSaverMode) {
        intptr_t result = 0;
        if (app->ScreenSaverWindowFilter(m, &result)) {
            return result;
        }
    }
    switch (m.msg) {
    case WM_DESTROY:
        if (app->mSystem) {
            app->mSystem->debugOutput(StrFormat("DESTROYED HWND: %d\r\n", int(m.window)));
        }
        return app->DefaultWindowProc(m);
    case WM_ENABLE:
        app->mWindowDisabled = m.wParam == 0;
        return app->DefaultWindowProc(m);
    // Before initialisation or after a crash, painting falls to default handling. Otherwise the
    // message is answered as painted, with a redraw only inside the main loop.
    case WM_PAINT:
        if (app->mInitDone && !app->mCrashed) {
            if (app->mInMainLoop) {
                if (app->mDisplayInterface) {
                    app->mDisplayInterface->InvalidateWindow();
                }
                app->Redraw(nullptr);
            }
            return 0;
        }
        return app->DefaultWindowProc(m);
    case WM_QUERYOPEN:
        return app->CanRestoreWindow() ? app->DefaultWindowProc(m) : 0;
    case WM_ENDSESSION:
        // Only a real end of the session is posted (wParam 1); 0 would mean the end was cancelled.
        if (m.wParam != 0) {
            app->mSessionEnding = true;
            app->Shutdown();
        }
        return app->DefaultWindowProc(m);
    case WM_SETCURSOR:
        if (!app->mCrashed) {
            app->ApplyCursor();
        }
        // Returning non-zero keeps the system from setting its own cursor over the one just
        // applied.
        return 1;
    case WM_ERASEBKGND:
        return 1;
    // Default handling of a frame click runs first, and the backlog is reset only after it
    // returns.
    case WM_NCLBUTTONDOWN: {
        const intptr_t result = app->DefaultWindowProc(m);
        app->ResetBacklog(false);
        return result;
    }
    case WM_SYSCHAR:
        // Alt characters the application uses are consumed here instead of reaching default
        // handling.
        return app->UsesAltKey(m.wParam) ? 0 : app->DefaultWindowProc(m);
    case WM_SYSCOMMAND:
        // The time of every monitor-power request is kept. Power-off is allowed only when enabled
        // and after loading, and the screen saver only in a window after loading.
        if (m.wParam == SC_MONITORPOWER) {
            app->mMonitorPowerTime = app->mClock->nowMs();
            return app->mAllowMonitorPowerOff && app->mLoadingFinished ? app->DefaultWindowProc(m) : 0;
        }
        if (m.wParam == SC_SCREENSAVE) {
            return app->mLoadingFinished && app->mCurrentlyWindowed ? app->DefaultWindowProc(m) : 0;
        }
        return app->DefaultWindowProc(m);
    case WM_ACTIVATEAPP:
        // Not updated during demo playback.
        if (!app->mPlayingDemo && m.window == app->MainWindowId()) {
            app->mWindowActive = m.wParam != 0;
        }
        break;
    default:
        break;
    }

    // While a system popup is up, nothing is queued.
    if (!IsQueuedMessage(m.msg) || app->mInSystemPopup) {
        return app->DefaultWindowProc(m);
    }

    // Ctrl and Alt are tracked from raw key events before queueing, so the immediate debug hook
    // sees them. A key that hook handles is neither queued nor passed on.
    if (m.msg == WM_KEYDOWN || m.msg == WM_SYSKEYDOWN || m.msg == WM_KEYUP || m.msg == WM_SYSKEYUP) {
        const bool down = m.msg == WM_KEYDOWN || m.msg == WM_SYSKEYDOWN;
        if (m.wParam == kVkControl) app->mCtrlDown = down;
        if (m.wParam == kVkMenu) app->mAltDown = down;
        if (down && app->OnDebugKeyImmediate(int(m.wParam), app->mCtrlDown, app->mAltDown)) {
            return 0;
        }
    }

    // During playback, key downs and characters go to the debug and playback handlers at once.
    // They are still queued, but ProcessQueuedMessages skips them unless a demo dialog is open.
    if (app->mPlayingDemo) {
        if (m.msg == WM_KEYDOWN) {
            app->OnDebugKey(int(m.wParam));
        } else if (m.msg == WM_CHAR) {
            app->HandleDemoPlaybackChar(char16_t(m.wParam));
        }
    }

    auto& queue = app->mQueuedMessages;
    bool append = true;
    // After a queued close, nothing more is queued. A timer right behind a timer is dropped, so a
    // slow loop never faces a run of ticks. Colour and display changes are kept only once in the
    // whole queue, since both lead to the same refresh.
    if (!queue.empty()) {
        const uint32_t last = queue.back().msg;
        if (last == WM_CLOSE) {
            append = false;
        } else if (m.msg == WM_TIMER && last == WM_TIMER) {
            return app->DefaultWindowProc(m);
        } else if (m.msg == WM_SYSCOLORCHANGE || m.msg == WM_DISPLAYCHANGE) {
            append = std::none_of(queue.begin(), queue.end(), [](const QueuedMessage& q) {
                return q.msg == WM_SYSCOLORCHANGE || q.msg == WM_DISPLAYCHANGE;
            });
        }
    }
    if (append) {
        queue.push_back(QueuedMessage{m.window, m.msg, m.wParam, m.lParam});
    }

    // WM_SIZE notes a minimise at once. System keys other than F4 are consumed. WM_CLOSE is not
    // passed on, so only the queued copy leads to shutdown.
    switch (m.msg) {
    case WM_SIZE:
        app->mMinimizedBySize = m.wParam == SIZE_MINIMIZED;
        return app->DefaultWindowProc(m);
    case WM_SYSKEYDOWN:
        return m.wParam == kVkF4 ? app->DefaultWindowProc(m) : 0;
    case WM_CLOSE:
        app->OnCloseRequested();
        return 0;
    default:
        return app->DefaultWindowProc(m);
    }
}

// Works the queue in arrival order, one message or all of them, and returns true while messages
// remain. Each message is given to the demo recorder before it is handled.
bool PlixAppBase::ProcessQueuedMessages(bool onlyOne) {
    while (!mQueuedMessages.empty()) {
        const QueuedMessage q = mQueuedMessages.front();
        mQueuedMessages.pop_front();
        const plat::WindowId mainId = MainWindowId();
        const bool forMain = q.window == mainId;

        RecordDemoMessage(q);
        if (mPlayingDemo && q.msg != WM_CLOSE && !mDemoDialogOpen) {
            // Recorded input is replayed instead.
        } else if (q.msg == WM_MOVE) {
            // Only the normal-state placement of the main window in windowed mode becomes the
            // preferred position, so maximised or minimised geometry never overwrites it.
            if (forMain && mWindowed && mWindow && mWindow->placement().state == plat::WindowState::Normal) {
                const plat::Rect normal = mWindow->placement().normal;
                mPreferredX = normal.x;
                mPreferredY = normal.y;
            }
        } else if (q.msg == WM_SIZE) {
            const bool minimized = q.wParam == SIZE_MINIMIZED;
            if (forMain && !mShuttingDown && minimized != mMinimized) {
                mMinimized = minimized;
                if (minimized) {
                    if (mMuteWhenInactive) Mute(true);
                } else {
                    if (mMuteWhenInactive) Unmute(true);
                    mWidgetManager->MarkTreeDirty();
                }
            }
            SetAppActive();
            // Maximising the window switches to full screen.
            if (q.wParam == SIZE_MAXIMIZED) {
                SetWindowed(false);
            }
        } else if (q.msg == WM_SYSCOLORCHANGE || q.msg == WM_DISPLAYCHANGE) {
            mWidgetManager->SystemColorsChangedTree();
            mWidgetManager->MarkTreeDirty();
        } else if (q.msg == WM_ACTIVATEAPP) {
            if (forMain && !mCrashed && !mShuttingDown) {
                SetAppActive();
                if (mActive && !mWindowed) {
                    mWidgetManager->MarkTreeDirty();
                }
                if (mUrlOpenPending && !mActive) {
                    OnUrlOpenSucceeded(mOpenedUrl);
                }
            }
        } else if (q.msg == WM_KEYDOWN || q.msg == WM_SYSKEYDOWN) {
            // Input times use the last timer tick rather than a fresh clock read.
            mLastInputTime = mLastTimerTick;
            const int key = int(q.wParam);
            bool handled = false;
            // Alt+Enter toggles between window and full screen unless full screen is forced or has
            // failed. Held keys are then cleared and the key goes no further.
            if (q.msg == WM_SYSKEYDOWN && q.wParam == kVkReturn && !mFullScreenForced && !mFullScreenFailed) {
                SetWindowed(!mWindowed);
                ClearHeldKeys();
                handled = true;
            }
            // Ctrl+Alt+D toggles debug keys when debugging is enabled and still reaches the
            // widgets. With debug keys on, a key the debug handler takes goes no further.
            if (!handled && q.wParam == kVkD && mWidgetManager->keyDown[kVkControl] &&
                mWidgetManager->keyDown[kVkMenu] && IsDebugEnabled()) {
                mDebugKeysOn = !mDebugKeysOn;
            }
            if (!handled && !(mDebugKeysOn && OnDebugKey(key))) {
                mWidgetManager->HandleKeyDown(key);
            }
        } else if (q.msg == WM_KEYUP || q.msg == WM_SYSKEYUP) {
            mLastInputTime = mLastTimerTick;
            OnKeyUp(int(q.wParam));
            mWidgetManager->HandleKeyUp(int(q.wParam));
        } else if (q.msg == WM_CHAR) {
            mLastInputTime = mLastTimerTick;
            mWidgetManager->HandleChar(char16_t(q.wParam));
        } else if (q.msg == WM_TIMER) {
            if (!mCrashed && mInMainLoop) {
                const uint32_t now = mClock->nowMs();
                // A gap of over 500 ms between ticks marks a resume, and the URL checks then wait
                // 5000 ms from it. Unsigned differences stay correct when the millisecond clock
                // wraps.
                if (now - mLastTimerTick > 500) {
                    mTimerResumeTime = now;
                }
                mLastTimerTick = now;
                // After a URL was opened, losing focus for over 8 s counts as success, and keeping
                // focus past 12 s counts as failure.
                if (mUrlOpenPending && now - mTimerResumeTime > 5000) {
                    const uint32_t elapsed = now - mUrlOpenTime;
                    if (elapsed > 8000 && !mWindowActive) {
                        OnUrlOpenSucceeded(mOpenedUrl);
                    } else if (elapsed > 12000 && mWindowActive) {
                        OnUrlOpenFailed(mOpenedUrl);
                    }
                }
                if (mEvents && mWindow && mDisplayInterface) {
                    const Display& d = *mDisplayInterface;
                    // The pointer is tested against the display's output size. Leaving sends a
                    // mouse exit at the remapped position. A change either way updates the cursor
                    // and, when recording, writes a demo command.
                    const bool inside = mEvents->pointer().insideClient(
                        mainId, plat::Rect{0, 0, d.mOutputWidth, d.mOutputHeight});
                    if (inside != mMouseInWindow) {
                        if (mRecordingDemo && !mShuttingDown) {
                            WriteDemoCommand(inside ? 7 : 8);
                        }
                        if (!inside) {
                            const plat::Point p = mEvents->pointer().position();
                            int x = p.x;
                            int y = p.y;
                            mWidgetManager->RemapMouse(x, y);
                            mWidgetManager->HandleMouseExit(x, y);
                        }
                        mMouseInWindow = inside;
                        ApplyCursor();
                    }
                }
            }
        } else if (q.msg >= WM_MOUSEMOVE && q.msg <= WM_MBUTTONUP) {
            if (!mCrashed) {
                // Coordinates come from the low and high words of lParam and are remapped from
                // window space to display space.
                int x = plat::lowWord(q.lParam);
                int y = plat::highWord(q.lParam);
                mWidgetManager->RemapMouse(x, y);
                mLastInputTime = mLastTimerTick;
                mWidgetManager->HandleMouseMove(x, y);
                if (!mMouseInWindow) {
                    mMouseInWindow = true;
                    ApplyCursor();
                }
                auto capture = [&] {
                    if (mEvents) mEvents->pointer().capture(q.window);
                };
                // The capture ends only when no other button is still held.
                auto releaseUnless = [&](uint32_t bit) {
                    if (mEvents && (mWidgetManager->downButtons & ~bit) == 0) mEvents->pointer().release();
                };
                switch (q.msg) {
                // Buttons are passed as 1 for left, -1 for right and 3 for middle, doubled for a
                // double-click. The release masks 1, 2 and 4 are each button's own bit in
                // downButtons.
                case WM_LBUTTONDOWN: capture(); mWidgetManager->HandleMouseDown(x, y, 1); break;
                case WM_LBUTTONDBLCLK: capture(); mWidgetManager->HandleMouseDown(x, y, 2); break;
                case WM_RBUTTONDOWN: capture(); mWidgetManager->HandleMouseDown(x, y, -1); break;
                case WM_RBUTTONDBLCLK: capture(); mWidgetManager->HandleMouseDown(x, y, -2); break;
                case WM_MBUTTONDOWN: capture(); mWidgetManager->HandleMouseDown(x, y, 3); break;
                case WM_LBUTTONUP: releaseUnless(1); mWidgetManager->HandleMouseUp(x, y, 1); break;
                case WM_RBUTTONUP: releaseUnless(2); mWidgetManager->HandleMouseUp(x, y, -1); break;
                case WM_MBUTTONUP: releaseUnless(4); mWidgetManager->HandleMouseUp(x, y, 3); break;
                default: break;
                }
            }
        } else if (q.msg == WM_MOUSEWHEEL) {
            // Whole notches, clamped to what a signed byte holds instead of wrapping.
            const int notches = int(plat::highWord(q.wParam)) / WHEEL_DELTA;
            // WHEEL_DELTA is 120, so a delta of 240 gives 2 notches.
            mWidgetManager->HandleMouseWheel(std::clamp(notches, -128, 127));
        } else if (q.msg == WM_CLOSE) {
            // A close of the main or invisible window sets the close flag and shuts down; a close
            // for any other window is dropped.
            if (forMain || q.window == InvisibleWindowId()) {
                mCloseRequested = true;
                Shutdown();
            }
        }

        // With onlyOne set, a single message is handled per call.
        if (onlyOne) {
            break;
        }
    }
    return !mQueuedMessages.empty();
}

}  // namespace Plix

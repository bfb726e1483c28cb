// The main loop: one thread interleaves message handling, fixed-length updates and draws.

#include <algorithm>
#include <cmath>

#include "framework/app/plix_app_base.h"
#include "framework/music/music_interface.h"
#include "framework/widgets/widget.h"
#include "framework/widgets/widget_manager.h"
#include "platform/system/clock.h"
#include "platform/window/events.h"
#include "platform/system/instance.h"
#include "platform/system/threads.h"
#include "platform/window/video.h"
#include "platform/window/window.h"

namespace Plix {

namespace {

// Signed distance from b to a on the wrapping millisecond clock.
int32_t TimeDiff(uint32_t a, uint32_t b) { return int32_t(a - b); }

}  // namespace

void PlixAppBase::RunMainLoop() {
    while (!mShuttingDown) {
        mStopStepping = false;
        RunUntilUpdate();
    }
}

bool PlixAppBase::RunUntilUpdate() {
    for (;;) {
        bool updated = false;
        if (!StepApp(&updated)) {
            return false;
        }
        if (updated) {
            return true;
        }
    }
}

bool PlixAppBase::StepApp(bool* updated) {
    if (updated) {
        *updated = false;
    }
    if (mStopStepping) {
        return false;
    }
    if (mStepState == 3) {
        mStepState = 0;
    }
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(mStepDepth);

    if (mStepState == 0) {
        const FrameProbe::Timed timed(mFrameProbe, FrameProbe::Part::Events);
        if (mEvents) {
            mEvents->pump([this](const plat::WinMsg& m) {
                MainWindowProc(mWindowsAttached ? this : nullptr, m);
            }, [this] { return mShuttingDown.load(std::memory_order_acquire); });
        }
        const uint32_t now = mClock->nowMs();
        if (mInstance && mWindowsAttached && !mShuttingDown &&
            (!mInstancePolled || TimeDiff(now, mInstancePolledMs) >= int32_t(kInstancePollMs))) {
            // A second start asks the owner to come forward. The pump runs many times a frame, between the
            // loop's short sleeps; a look now and then answers it quickly enough.
            mInstancePolled = true;
            mInstancePolledMs = now;
            mInstance->pollNotifications([this](uint32_t w, int32_t l) {
                MainWindowProc(this, plat::WinMsg{MainWindowId(), mInstanceMessage, w, l});
            });
        }
        ReplayDemoEvents();
        if (!ProcessQueuedMessages(true)) {
            mStepState = 1;
        }
        return true;
    }

    const int before = mUpdateCount;
    Process(true);
    if (updated) {
        *updated = mUpdateCount != before;
    }
    return true;
}

bool PlixAppBase::Process(bool allowSleep) {
    // Cleared before the call: an overriding Shutdown that asks and is declined must not be asked again at
    // every step.
    if (mShutdownRequested.exchange(false, std::memory_order_acq_rel)) {
        Shutdown();
    }
    TakeLate3DTestVerdict();

    const bool paced = mVSyncPaced && !mPlayingDemo && !mNothingPresented && !mVSyncBroken &&
                       (!mCurrentlyWindowed || (mWaitForVSync && !mSoftVSyncWindowed));
    double period;
    float fraction;
    if (mVSyncPaced) {
        period = 1000.0 / mRefreshRate / mUpdateMultiplier;
        fraction = float(1000.0 / (double(mFrameTime) * mRefreshRate));
    } else {
        period = mFrameTime / mUpdateMultiplier;
        fraction = 1.0f;
    }

    if (DemoFastRunStep()) {
        ProcessDeferredDeletes();
        return true;
    }
    if (mPlayingDemo && mDemoPaused) {
        // A paused playback still pumps messages, so that the key that resumes it arrives.
        mStepState = 3;
        if (allowSleep) {
            SleepMs(uint32_t(mFrameTime));
        }
    }

    if (!mDemoPaused && mUpdateMultiplier > 0.0) {
        const uint32_t t0 = mClock->nowMs();
        uint32_t slept = 0;
        if (!paced) {
            AccumulateBacklog();
        }

        bool noUpdate = false;
        if (mStepState == 1) {
            ++mUpdatesSinceDraw;
            const int cap = int(std::ceil(10.0 * mUpdateMultiplier));
            bool due = false;
            if (!(mUpdatesSinceDraw >= cap && mLoadingFinished.load(std::memory_order_acquire))) {
                if (paced) {
                    due = !mUpdatedSinceDraw || mBacklog >= double(int(0.75 * period));
                } else {
                    due = mBacklog >= period;
                }
            }
            if (due) {
                if (!mPlayingDemo && mUpdateMultiplier == 1.0) {
                    // Watchdog: when 100 updates keep taking less than 800 ms, presents are not waiting for
                    // the refresh, and pacing on them would run the game too fast.
                    if (++mVSyncCheckUpdates >= (mFrameTime + 999) / mFrameTime) {
                        if (t0 - mVSyncCheckTime > 800) {
                            mVSyncStrikes = 0;
                        } else if (++mVSyncStrikes >= 3) {
                            mVSyncBroken = true;
                        }
                        mVSyncCheckTime = t0;
                        mVSyncCheckUpdates = 0;
                    }
                }
                if (DoUpdateFrames()) {
                    mStepState = 2;
                } else if (mPlayingDemo) {
                    // Held back by the recording (its loading moment): messages are pumped meanwhile.
                    mStepState = 3;
                }
                mUpdatedSinceDraw = true;
            } else {
                noUpdate = true;
            }
        } else if (mStepState == 2) {
            mStepState = 3;
            mPartialUpdates += double(fraction) - 1.0;
            ProcessDeferredDeletes();
            while (mPartialUpdates >= 1.0) {
                ReplayDemoEvents();
                ++mUpdatesSinceDraw;
                if (!DoUpdateFrames()) {
                    break;
                }
                ProcessDeferredDeletes();
                mPartialUpdates -= 1.0;
            }
            PerformPartialUpdate(fraction);
            ProcessDeferredDeletes();
            mBacklog -= period;
            if (paced) {
                mBacklog = std::max(mBacklog - 0.2, 0.0);
            }
            if (mRelaxTimer > 0) {
                mBacklog = 0.0;
            }
        } else {
            noUpdate = true;
        }

        if (noUpdate) {
            mStepState = 3;
            mUpdatesSinceDraw = 0;
            if (mUpdatedSinceDraw) {
                DrawDirtyStuff();
            } else {
                const int ms = int(period - mBacklog);
                if (ms >= 1) {
                    if (!allowSleep) {
                        return false;
                    }
                    ++mSleepCount;
                    SleepMs(uint32_t(ms));
                    slept = uint32_t(ms);
                }
            }
        }

        if (mLoadingThreadRunning.load(std::memory_order_acquire) || IsBackgroundLoadRunning()) {
            // Hand the loading thread about two thirds of the processor. Signed: a clock read that lands
            // before t0 + slept must give a short pause, not a wrapped-around long one.
            int32_t extra = 2 * TimeDiff(mClock->nowMs() - slept, t0) - int32_t(slept);
            extra = std::min(extra, 250);
            if (extra >= 0) {
                if (!allowSleep) {
                    return false;
                }
                YieldToLoad(uint32_t(extra));
            }
        }
    }

    ProcessDeferredDeletes();
    return true;
}

void PlixAppBase::SleepMs(uint32_t ms) {
    const auto start = FrameProbe::Clock::now();
    mClock->sleepMs(ms);
    mFrameProbe.Slept(FrameProbe::Clock::now() - start);
}

void PlixAppBase::YieldToLoad(uint32_t ms) {
    // The loader may finish within the yield: in short sleeps, the loop goes on as soon as it has (at the start,
    // the screens it made are waited for).
    const bool startUp = mLoadingThreadRunning.load(std::memory_order_acquire);
    const auto working = [this, startUp] {
        return startUp ? !mLoadingThreadDone.load(std::memory_order_acquire)
                       : mBackgroundLoadWorking.load(std::memory_order_acquire);
    };
    constexpr uint32_t kSlice = 4;
    do {
        const uint32_t slice = std::min(ms, kSlice);
        SleepMs(slice);
        ms -= slice;
    } while (ms > 0 && working() && !mLoadHandedOver.exchange(false, std::memory_order_acq_rel));
}

bool PlixAppBase::DoUpdateFrames() {
    if (mScreenSaverWatch.running) {
        return false;
    }
    if (mPlayingDemo) {
        ReplayDemoEvents();
    }
    // During playback loading counts as finished at the recorded moment, and not before the loader is done.
    if (mLoadingThreadDone.load(std::memory_order_acquire) && !mLoadingFinished.load(std::memory_order_relaxed) &&
        (!mPlayingDemo || mDemoLoadingDone)) {
        plat::setCurrentThreadPriority(plat::ThreadPriority::Normal);
        mLoadingFinished.store(true, std::memory_order_release);
        mLoadingThreadRunning.store(false, std::memory_order_release);
        OnLoadingFinished();
        if (mRecordingDemo) {
            WriteDemoCommand(9);
        }
    }
    if (mPlayingDemo && DemoHoldsUpdate()) {
        return false;
    }
    PerformUpdate();
    ReplayDemoEvents();
    return true;
}

void PlixAppBase::PerformUpdate() {
    const FrameProbe::Timed timed(mFrameProbe, FrameProbe::Part::Update);
    ++mUpdateCount;
    if (!mMinimized) {
        mWidgetManager->UpdateFrame();
    }
    if (mMusic) {
        mMusic->Update();
    }
    CleanSharedImages();
}

void PlixAppBase::PerformPartialUpdate(float fraction) {
    if (mVSyncPaced && !mMinimized) {
        mWidgetManager->UpdateFramePartial(fraction);
    }
}

void PlixAppBase::DrawUnpresented() {
    if (mDisplayLost || mScreenSaverWatch.running) {
        return;
    }
    mInWidgetDraw = true;
    {
        const FrameProbe::Timed timed(mFrameProbe, FrameProbe::Part::Draw);
        mWidgetManager->DrawScreen();
    }
    mInWidgetDraw = false;
    mForceRedraw = true;
    mNextPresentTime.store(mClock->nowMs(), std::memory_order_relaxed);
    // A frame's work of its own (what led to it and its draw), apart from the frame that presents it.
    mFrameProbe.Presented(FrameProbe::Clock::now(), plat::currentThreadCpuNs());
}

bool PlixAppBase::DrawDirtyStuff() {
    auto leaveWithoutPresent = [this] {
        mUpdatedSinceDraw = false;
        mNothingPresented = true;
        return false;
    };
    if (mDisplayLost) {
        Redraw(nullptr);
        return leaveWithoutPresent();
    }

    const uint32_t now = mClock->nowMs();
    if (now - mScreenSaverWatch.lastCheck > 1000) {
        mScreenSaverWatch.lastCheck = now;
        CheckSystemScreenSaver(now);
    }
    if (mScreenSaverWatch.running || HoldsShownFrame()) {
        return leaveWithoutPresent();
    }
    mInWidgetDraw = true;
    bool drew;
    {
        const FrameProbe::Timed timed(mFrameProbe, FrameProbe::Part::Draw);
        drew = mWidgetManager->DrawScreen();
    }
    mInWidgetDraw = false;
    RefreshDebugOverlays();

    if (!drew && TimeDiff(now, mLastPresentTime) < 1000 && !mForceRedraw &&
        !(mDisplayInterface && mDisplayInterface->PresentPending())) {
        return leaveWithoutPresent();
    }
    if (TimeDiff(now, mNextPresentTime.load(std::memory_order_relaxed)) < 0) {
        return leaveWithoutPresent();
    }

    mDrawCount.fetch_add(1, std::memory_order_relaxed);
    mNothingPresented = false;
    mDrawTime += int(mClock->nowMs() - now);

    // Presents spaced by the display's frame time: in a window, and in full screen too, whose presents here go to
    // a window of the desktop's size and so do not wait for the vertical blank either (where a present does
    // wait, the spacing is within the blank's). Not while the presents pace the updates: there the wait is
    // theirs, and a wait of our own would speed the game up by the frame time's rounding.
    const bool presentsPace = !mCurrentlyWindowed && mVSyncPaced && !mVSyncBroken;
    if (mWaitForVSync && mSoftVSyncWindowed && mDisplayInterface && !presentsPace) {
        const int32_t since = TimeDiff(mClock->nowMs(), mLastPresentTime);
        if (since >= 0 && since < mDisplayInterface->mFrameTime) {
            SleepMs(uint32_t(mDisplayInterface->mFrameTime - since));
        }
    }

    mLastPresentTime = mClock->nowMs();
    DrawDebugOverlays();
    {
        const FrameProbe::Timed timed(mFrameProbe, FrameProbe::Part::Present);
        Redraw(nullptr);
    }
    mFrameProbe.Presented(FrameProbe::Clock::now(), plat::currentThreadCpuNs());
    AccumulateBacklog();
    const uint32_t t2 = mClock->nowMs();
    mScreenBltTime += int(t2 - mLastPresentTime);

    uint32_t next = t2;
    if ((mLoadingThreadStarted.load(std::memory_order_acquire) &&
         !mLoadingThreadDone.load(std::memory_order_acquire)) ||
        IsBackgroundLoadRunning()) {
        // While loading, presents are spaced so that the loader gets the processor.
        next = mNextPresentTime.load(std::memory_order_relaxed) +
               uint32_t(std::max<int32_t>(TimeDiff(t2, now), 15) + 35);
        if (TimeDiff(next, t2) <= 0) {
            next = t2;
        }
    }
    mNextPresentTime.store(next, std::memory_order_relaxed);

    mUpdatedSinceDraw = false;
    mForceRedraw = false;
    return true;
}

bool PlixAppBase::PresentShownFrame(bool force) {
    if (mDisplayLost || mScreenSaverWatch.running || !mDisplayInterface) {
        return false;
    }
    const uint32_t now = mClock->nowMs();
    if (!force && TimeDiff(now, mLastPresentTime) < mDisplayInterface->mFrameTime) {
        return false;
    }
    mDrawCount.fetch_add(1, std::memory_order_relaxed);
    mLastPresentTime = now;
    {
        const FrameProbe::Timed timed(mFrameProbe, FrameProbe::Part::Present);
        Redraw(nullptr);
    }
    mFrameProbe.Presented(FrameProbe::Clock::now(), plat::currentThreadCpuNs());
    return true;
}

void PlixAppBase::Redraw(const Rect* area) {
    if (mInWidgetDraw || mShuttingDown || mScreenSaverWatch.running || !mDisplayInterface) {
        return;
    }
    if (mDisplayInterface->Redraw(area)) {
        // The window can take its size after the display was made (a window manager acting late, or none
        // making it full screen at all): the pointer follows the picture to where it is shown now.
        const Rect& shown = mDisplayInterface->mPresentationRect;
        if (!(shown == mWidgetManager->mouseSourceRect)) {
            mWidgetManager->SetMouseRemap(mDisplayRect, shown);
        }
        if (mDisplayLost) {
            mDisplayLost = false;
            mLastRestoreAttempt = 0;
        }
        return;
    }
    // Not lost but gone, with its window: the session ends with the window's news, and setting the display up
    // again would only take the way to 2-D as the next start's choice.
    if (mWindow && mWindow->gone()) {
        return;
    }

    mDisplayInterface->m3DSceneFailed = false;
    mDisplayLost = true;
    const uint32_t now = mClock->nowMs();
    const bool minimized =
        mMinimized || (mWindow && mWindow->placement().state == plat::WindowState::Minimized);
    const bool mayTry = mActive || (mWindowed && now - mLastRestoreAttempt > 1000);
    if (!mayTry || minimized) {
        return;
    }
    mLastRestoreAttempt = now;
    mWidgetManager->drawImage = nullptr;

    const plat::Size screen = mVideo ? mVideo->desktopSize() : plat::Size{mWidth + 1, mHeight + 1};
    if ((mWidth >= screen.width || mHeight >= screen.height) && mWindowed) {
        if (mFullScreenFailed) {
            // Neither mode can be shown: this is fatal, so it must not go through an overriding Shutdown
            // that could ask (and be declined) again and again.
            ShowFatalPopup("PLEASE_SET_COLOR_DEPTH", u"Please set your desktop color depth to 16 bit.", -1);
            ShutdownNow();
        } else {
            mFullScreenForced = true;
            SetWindowed(false);
        }
        return;
    }

    const int r = InitDisplay();
    if (r == Display::ResultInvalidColorDepth && mCurrentlyWindowed) {
        if (mWindowActive) {
            SetWindowed(false);
            mFullScreenForced = true;
        }
    } else if (r == Display::Result3DFail) {
        Set3DAccelerated(false, true);
    } else if (r == Display::ResultOk) {
        ReinitImages();
        mWidgetManager->drawImage = mDisplayInterface->GetScreenImage();
        mWidgetManager->MarkTreeDirty();
    }
}

void PlixAppBase::AccumulateBacklog() {
    const uint32_t now = mClock->nowMs();
    if (!mBacklogTimeSet) {
        // The first call only starts the measurement.
        mBacklogTimeSet = true;
        mLastBacklogTime = now;
        return;
    }
    const uint32_t elapsed = now - mLastBacklogTime;
    mBacklog = std::min(mBacklog + double(elapsed), 200.0);
    mLastBacklogTime = now;
    if (mRelaxTimer > 0) {
        mRelaxTimer = int(std::max<int64_t>(int64_t(mRelaxTimer) - int64_t(elapsed), 0));
    }
}

void PlixAppBase::ResetBacklog(bool relax) {
    mBacklog = 0.0;
    mLastBacklogTime = mClock->nowMs();
    mBacklogTimeSet = true;
    if (relax) {
        mRelaxTimer = 1000;
    }
}

void PlixAppBase::DeferWidgetDeletion(Widget* widget) {
    if (!widget) {
        return;
    }
    // A widget deferred twice is deleted once.
    for (const auto& entry : mDeferredDeletions) {
        if (entry.second == widget) {
            return;
        }
    }
    mDeferredDeletions.emplace_back(mStepDepth, widget);
}

void PlixAppBase::ProcessDeferredDeletes() {
    // Deleting a widget may defer further deletions, so the list is walked by index.
    for (size_t i = 0; i < mDeferredDeletions.size();) {
        if (mDeferredDeletions[i].first >= mStepDepth) {
            Widget* widget = mDeferredDeletions[i].second;
            mDeferredDeletions.erase(mDeferredDeletions.begin() + std::ptrdiff_t(i));
            delete widget;
        } else {
            ++i;
        }
    }
}

}  // namespace Plix

/*
 * Backs the display with a memory surface that a presenter shows in a window. Init rejects a 3-D
 * request or a non-positive surface size, and it rebuilds the presenter only when there is none or
 * the window changed. It then sizes the screen image and sets the letterboxed presentation
 * rectangle. Redraw returns false until Init has made both the presenter and the screen. Every
 * method holds the display's recursive lock.
 */
#include "framework/app/presenter_display.h"

#include <mutex>

namespace Plix {

PresenterDisplay::PresenterDisplay(plat::Video& video, int width, int height, PresenterFactory factory)
    : mVideo(video), mSurfaceWidth(width), mSurfaceHeight(height), mFactory(std::move(factory)) {}

PresenterDisplay::~PresenterDisplay() = default;

int PresenterDisplay::Init(plat::WindowId window, bool) {
    std::lock_guard<plat::RecursiveMutex> lock(Lock());
    mErrorString.clear();
    if (mIs3D) {
        mErrorString = "Init3D: no 3-D device";
        return Result3DFail;
    }
    if (mSurfaceWidth <= 0 || mSurfaceHeight <= 0) {
        mErrorString = "CreateSurface: bad surface size";
        return ResultSurfaceFail;
    }
    // The old presenter is released before the factory runs. mWindow changes only on success, so
    // after a failure mPresenter is null and the next Init tries again.
    if (!mPresenter || window != mWindow) {
        mPresenter.reset();
        std::string error;
        mPresenter = mFactory(window, mVSync, &error);
        if (!mPresenter) {
            mErrorString = "CreatePresenter: " + (error.empty() ? std::string("unknown error") : error);
            return ResultCreateFail;
        }
        mWindow = window;
    }
    // The image is reallocated only when its size differs, so repeated Init calls keep the current
    // image.
    if (!mScreen || mScreen->width != mSurfaceWidth || mScreen->height != mSurfaceHeight) {
        mScreen = std::make_unique<ScreenImage>(mSurfaceWidth, mSurfaceHeight);
    }
    SetRefreshRate(mVideo.desktopRefreshHz());
    mWidth = mSurfaceWidth;
    mHeight = mSurfaceHeight;
    const plat::Size output = mPresenter->outputSize();
    mOutputWidth = output.width;
    mOutputHeight = output.height;
    const plat::Rect shown = plat::letterboxRect(output, {mSurfaceWidth, mSurfaceHeight});
    mPresentationRect = Rect(shown.x, shown.y, shown.width, shown.height);
    return ResultOk;
}

bool PresenterDisplay::Redraw(const Rect*) {
    std::lock_guard<plat::RecursiveMutex> lock(Lock());
    if (!mPresenter || !mScreen) {
        return false;
    }
    // The row pitch is width times 4 bytes, so a 640-wide surface gives 2560.
    const bool ok = mPresenter->present(mScreen->GetBits(), mScreen->width, mScreen->height, mScreen->width * 4);
    if (ok) {
        const plat::Rect shown = mPresenter->presentationRect();
        // An empty rectangle from the presenter keeps the last known one.
        if (shown.width > 0 && shown.height > 0) {
            mPresentationRect = Rect(shown.x, shown.y, shown.width, shown.height);
        }
        const plat::Size output = mPresenter->outputSize();
        mOutputWidth = output.width;
        mOutputHeight = output.height;
        // The pending cursor becomes the last cursor only after a successful present.
        mLastCursorX.store(mPendingCursorX.load(std::memory_order_relaxed), std::memory_order_relaxed);
        mLastCursorY.store(mPendingCursorY.load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
    return ok;
}

void PresenterDisplay::SetVSync(bool on) {
    std::lock_guard<plat::RecursiveMutex> lock(Lock());
    // The setting is stored even without a presenter, so the factory in a later Init receives it.
    mVSync = on;
    if (mPresenter) {
        mPresenter->setVSync(on);
    }
}

}  // namespace Plix

/*
 * Names a display's Init result codes for logs, and keeps the software cursor and the refresh
 * rate, whose cursor fields the cursor thread shares with the presenting thread.
 */
#include "framework/app/display.h"

#include <mutex>

namespace Plix {

const char* Display::ResultToString(int result) {
    switch (result) {
    case ResultOk: return "RESULT_OK";
    case ResultFail: return "RESULT_FAIL";
    case ResultCreateFail: return "RESULT_DD_CREATE_FAIL";
    case ResultSurfaceFail: return "RESULT_SURFACE_FAIL";
    case ResultExclusiveFail: return "RESULT_EXCLUSIVE_FAIL";
    case ResultDisplayChangeFail: return "RESULT_DISPCHANGE_FAIL";
    case ResultInvalidColorDepth: return "RESULT_INVALID_COLORDEPTH";
    default: return "RESULT_UNKNOWN";
    }
}

bool Display::SetCursorImage(Image* image) {
    std::lock_guard<plat::RecursiveMutex> lock(Lock());
    // The exchange hands back the previous image, so setting the image it already holds reports no
    // change.
    return mCursorImage.exchange(image, std::memory_order_acq_rel) != image;
}

void Display::SetPendingCursorPos(int x, int y) {
    mPendingCursorX.store(x, std::memory_order_relaxed);
    mPendingCursorY.store(y, std::memory_order_relaxed);
}

void Display::SetCursorPos(int x, int y) {
    // Drawing happens on the presenting thread only; the position waits for the next present.
    SetPendingCursorPos(x, y);
    mLastCursorX.store(x, std::memory_order_relaxed);
    mLastCursorY.store(y, std::memory_order_relaxed);
    mCursorMoves.fetch_add(1, std::memory_order_relaxed);
}

void Display::SetRefreshRate(int hz) {
    // Out-of-range rates are clamped and flagged. An unknown rate (0) becomes 60 Hz, a frame time
    // of 1000 / 60 = 16 ms; 144 Hz becomes 100 Hz, giving 10 ms.
    mRefreshUnreliable = hz < 60 || hz > 100;
    mRefreshRate = hz < 60 ? 60 : (hz > 100 ? 100 : hz);
    mFrameTime.store(1000 / mRefreshRate, std::memory_order_relaxed);
}

}  // namespace Plix

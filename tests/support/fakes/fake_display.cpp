/*
 * Init plays the scripted results and, on success, builds the screen image once and sets the sizes
 * and a letterboxed presentation rect; Redraw stamps each present with the clock time, then spends
 * the modelled time on that clock.
 */
#include "tests/support/fakes/fake_display.h"

#include "platform/display/presenter.h"

namespace Plix {

FakeDisplay::FakeDisplay(plat::Clock& clock, int width, int height)
    : mClock(clock), mSurfaceWidth(width), mSurfaceHeight(height) {}

int FakeDisplay::Init(plat::WindowId, bool windowed) {
    ++initCalls;
    initWindowed.push_back(windowed);
    mErrorString.clear();
    if (lateVerdictAtMs) {
        mIs3D = false;
    }
    // A 3-D failure answers before the script, leaving initResults untouched.
    if (mIs3D && threeDFails) {
        mErrorString = "Init3D: scripted failure";
        return Result3DFail;
    }
    int result = ResultOk;
    if (!initResults.empty()) {
        result = initResults.front();
        initResults.pop_front();
    }
    if (result != ResultOk) {
        mErrorString = "Init: scripted failure";
        return result;
    }
    if (!mScreen) {
        mScreen = std::make_unique<ScreenImage>(mSurfaceWidth, mSurfaceHeight);
    }
    SetRefreshRate(refreshHz);
    mWidth = mSurfaceWidth;
    mHeight = mSurfaceHeight;
    mOutputWidth = outputWidth;
    mOutputHeight = outputHeight;
    const plat::Rect shown = plat::letterboxRect({outputWidth, outputHeight}, {mSurfaceWidth, mSurfaceHeight});
    mPresentationRect = Rect(shown.x, shown.y, shown.width, shown.height);
    return ResultOk;
}

bool FakeDisplay::Take3DTestVerdict() {
    // A signed difference keeps this right across the clock's wrap: due at 16 with the clock at
    // 4294967280, the difference is -32, so the test stays pending.
    if (!lateVerdictAtMs || int32_t(mClock.nowMs() - *lateVerdictAtMs) < 0) {
        return false;
    }
    lateVerdictAtMs.reset();
    ++verdictsTaken;
    mIs3D = lateVerdict3D;
    return lateVerdict3D;
}

bool FakeDisplay::Redraw(const Rect*) {
    presentTimes.push_back(mClock.nowMs());
    if (vblankHz > 0) {
        // Block to the next vertical blank; blank k falls on the first millisecond at or after k * 1000 / hz,
        // counting from time 0 of the 32-bit clock.
        const uint64_t hz = uint64_t(vblankHz);
        const uint64_t now = mClock.nowMs();
        // At 60 Hz and now = 1000: 1000*60/1000 = 60, blank 61 falls at ceil(61000/60) = 1017, so
        // the present sleeps 17 ms; next is always after now.
        const uint64_t next = ((now * hz / 1000 + 1) * 1000 + hz - 1) / hz;
        mClock.sleepMs(uint32_t(next - now));
    } else if (presentMs > 0) {
        mClock.sleepMs(presentMs);
    }
    if (failPresents > 0) {
        --failPresents;
        return false;
    }
    ++presentCount;
    return true;
}

}  // namespace Plix

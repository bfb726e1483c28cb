// The loading thread, the cursor thread and the choice of the mouse cursor.

#include <algorithm>
#include <functional>
#include <vector>

#include "framework/app/plix_app_base.h"
#include "framework/text/string_format.h"
#include "platform/system/clock.h"
#include "platform/window/cursor.h"
#include "platform/window/events.h"
#include "platform/system/system.h"

namespace Plix {

namespace {

// A 32 x 32 cursor in the classic AND/XOR planes: white inside the shape, a black outline around it,
// transparent elsewhere.
struct MonoPlanes {
    // Each of the 32 rows takes 4 bytes. AND=1 with XOR=0 leaves the screen pixel unchanged, so
    // every pixel starts transparent.
    std::vector<uint8_t> andPlane = std::vector<uint8_t>(32 * 4, 0xFF);
    std::vector<uint8_t> xorPlane = std::vector<uint8_t>(32 * 4, 0x00);
};

// Pixels inside the shape get AND=0 and XOR=1 (white). A pixel outside with any of its eight
// neighbours inside gets AND=0 and XOR=0 (black), which forms the one-pixel outline. The predicate
// is also asked about points from -1 to 32, so it must accept coordinates off the grid.
MonoPlanes DrawCursorShape(const std::function<bool(int, int)>& inside) {
    MonoPlanes planes;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            bool outline = false;
            if (!inside(x, y)) {
                for (int dy = -1; dy <= 1 && !outline; ++dy) {
                    for (int dx = -1; dx <= 1 && !outline; ++dx) {
                        outline = inside(x + dx, y + dy);
                    }
                }
            }
            // Bits run from the most significant end: for x=10 the bit is 0x80 >> 2 = 0x20, in
            // byte y*4 + 1 of its row.
            const uint8_t bit = uint8_t(0x80 >> (x & 7));
            const size_t at = size_t(y * 4 + x / 8);
            if (inside(x, y)) {
                planes.andPlane[at] &= uint8_t(~bit);
                planes.xorPlane[at] |= bit;
            } else if (outline) {
                planes.andPlane[at] &= uint8_t(~bit);
            }
        }
    }
    return planes;
}

bool InBox(int x, int y, int x0, int y0, int x1, int y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }

}  // namespace

void PlixAppBase::CreateCustomCursors() {
    // Without a cursor object the two handles stay empty, and ApplyCursor falls back to the system
    // hand for both hand states.
    if (!mCursor) {
        return;
    }
    // A hand with the index finger up (hot spot at the finger tip) and an open hand.
    const MonoPlanes hand = DrawCursorShape([](int x, int y) {
        // Box corners are inclusive (x0, y0, x1, y1). The raised finger spans columns 10 to 12
        // from row 4, so the hot spot (11, 4) below sits at the middle of its tip.
        return InBox(x, y, 10, 4, 12, 14) || InBox(x, y, 10, 12, 21, 25) || InBox(x, y, 13, 10, 15, 14) ||
               InBox(x, y, 16, 11, 18, 14) || InBox(x, y, 19, 12, 21, 14) || InBox(x, y, 6, 16, 9, 20);
    });
    const MonoPlanes open = DrawCursorShape([](int x, int y) {
        return InBox(x, y, 9, 14, 22, 26) || InBox(x, y, 9, 6, 11, 14) || InBox(x, y, 13, 4, 15, 14) ||
               InBox(x, y, 17, 5, 19, 14) || InBox(x, y, 21, 8, 22, 14) || InBox(x, y, 5, 15, 8, 20);
    });
    mHandCursor = mCursor->createMono(hand.andPlane, hand.xorPlane, 32, 32, 11, 4);
    mDragCursor = mCursor->createMono(open.andPlane, open.xorPlane, 32, 32, 15, 10);
}

// The running flag is set before the thread exists, so the main loop starts yielding to the loader
// at once. The priority call raises the calling thread, which DoUpdateFrames lowers back to Normal
// when loading finishes. Done is stored last, after the timing output, so WaitForLoadingThread
// joins only a thread that has nothing left to do.
void PlixAppBase::StartLoadingThread() {
    if (mLoadingThreadStarted.load(std::memory_order_acquire)) {
        return;
    }
    mLoadingThreadRunning.store(true, std::memory_order_release);
    plat::setCurrentThreadPriority(plat::ThreadPriority::AboveNormal);
    mLoadingThreadStarted.store(true, std::memory_order_release);
    mLoadingThread = plat::Thread("loading", [this] {
        LoadingThreadProc();
        if (mSystem) {
            mSystem->debugOutput(
                StrFormat("Resource Loading Time: %d\r\n", int(mClock->nowMs() - mConstructionTicks)));
        }
        mLoadingThreadDone.store(true, std::memory_order_release);
    });
}

void PlixAppBase::WaitForLoadingThread() {
    while (mLoadingThreadStarted.load(std::memory_order_acquire) &&
           !mLoadingThreadDone.load(std::memory_order_acquire)) {
        // The loader may be waiting for a box that only this thread can show.
        ServePendingPopups();
        mServices.workerSleep(20);
    }
    // If the thread was never started the loop is skipped, and nothing is joined.
    if (mLoadingThread.joinable() && mLoadingThreadDone.load(std::memory_order_acquire)) {
        mLoadingThread.join();
    }
}

void PlixAppBase::StartCursorThread() {
    if (mCursorThreadRunning.load(std::memory_order_acquire)) {
        return;
    }
    mCursorThreadRunning.store(true, std::memory_order_release);
    plat::setCurrentThreadPriority(plat::ThreadPriority::AboveNormal);
    // The thread records its own id so that WaitForCursorThread and ExitApp never make it join
    // itself. It steps every 10 ms until mShuttingDown is set, then clears the running flag.
    mCursorThread = plat::Thread("cursor", [this] {
        mCursorThreadOwner.store(std::this_thread::get_id());
        plat::setCurrentThreadPriority(plat::ThreadPriority::AboveNormal);
        int lastX = 0;
        int lastY = 0;
        while (!mShuttingDown.load(std::memory_order_acquire)) {
            CursorThreadStep(lastX, lastY);
            mServices.workerSleep(10);
        }
        mCursorThreadRunning.store(false, std::memory_order_release);
    });
}

void PlixAppBase::WaitForCursorThread() {
    if (mCursorThread.joinable() && std::this_thread::get_id() != mCursorThreadOwner.load()) {
        // The thread ends within one pass of its loop once mShuttingDown is set.
        mCursorThread.join();
    }
}

void PlixAppBase::CursorThreadStep(int& lastX, int& lastY) {
    Display* display = mDisplayInterface.get();
    if (!mEvents || !display) {
        return;
    }
    const plat::Point p = mEvents->pointer().position();
    // Once a frame has been presented, the last position is where the display last drew the
    // cursor, so a position the main loop already drew is not moved again.
    if (mDrawCount.load(std::memory_order_relaxed) != 0) {
        lastX = display->mLastCursorX.load(std::memory_order_relaxed);
        lastY = display->mLastCursorY.load(std::memory_order_relaxed);
    }
    if (p.x == lastX && p.y == lastY) {
        return;
    }
    // While the main loop presents regularly it draws the cursor with its next frame; while presents are held
    // back (loading) or have stalled, the cursor is moved from here.
    const uint32_t sinceDue = mClock->nowMs() - mNextPresentTime.load(std::memory_order_relaxed);
    if (sinceDue > uint32_t(display->mFrameTime.load(std::memory_order_relaxed) + 5)) {
        display->SetCursorPos(p.x, p.y);
        lastX = p.x;
        lastY = p.y;
    } else {
        display->SetPendingCursorPos(p.x, p.y);
    }
}

// For example, 30 of 40 items give 0.75, and a done count above the total is clamped to 1.0.
double PlixAppBase::GetLoadingProgress() {
    if (mLoadingFinished.load(std::memory_order_acquire)) {
        return 1.0;
    }
    const int total = mLoadingTotal.load(std::memory_order_relaxed);
    if (!mLoadingThreadStarted.load(std::memory_order_acquire) || total == 0) {
        return 0.0;
    }
    return std::min(double(mLoadingDone.load(std::memory_order_relaxed)) / double(total), 1.0);
}

void PlixAppBase::ApplyCursor() {
    // Choices run in order: a system arrow after a crash or with the pointer outside the window,
    // then the image for the current id, then the switch. Every path except the image path clears
    // the display's cursor image at the end, and a redraw is forced when that call reports true.
    if (!mDisplayInterface) {
        return;
    }
    auto showSystem = [this](plat::SystemCursor kind) {
        if (mCursor) mCursor->set(mCursor->system(kind));
    };
    if (mCrashed || !mMouseInWindow) {
        showSystem(plat::SystemCursor::Arrow);
    } else {
        // Ids out of range have no image and reach the switch's default arrow.
        Image* image = (mCursorId >= 0 && mCursorId < NumCursors) ? mCursorImages[size_t(mCursorId)] : nullptr;
        if (image && (mPlayingDemo || mCustomCursors || mCursorId == CursorCustom)) {
            if (mDisplayInterface->SetCursorImage(image)) {
                mForceRedraw = true;
            }
            if (mCursor) mCursor->hide();
            // Returning here keeps the image just set from being cleared below.
            return;
        }
        switch (mCursorId) {
        case CursorHand:
            if (mCursor) mCursor->set(mHandCursor ? mHandCursor : mCursor->system(plat::SystemCursor::Hand));
            break;
        case CursorDragging:
            if (mCursor) mCursor->set(mDragCursor ? mDragCursor : mCursor->system(plat::SystemCursor::Hand));
            break;
        case CursorText: showSystem(plat::SystemCursor::IBeam); break;
        case CursorCircleSlash: showSystem(plat::SystemCursor::No); break;
        case CursorSizeAll: showSystem(plat::SystemCursor::SizeAll); break;
        case CursorSizeNESW: showSystem(plat::SystemCursor::SizeNESW); break;
        case CursorSizeNS: showSystem(plat::SystemCursor::SizeNS); break;
        case CursorSizeNWSE: showSystem(plat::SystemCursor::SizeNWSE); break;
        case CursorSizeWE: showSystem(plat::SystemCursor::SizeWE); break;
        case CursorWait: showSystem(plat::SystemCursor::Wait); break;
        case CursorNone:
        // A custom id without an image hides the system cursor and clears the display image, so no
        // cursor is shown.
        case CursorCustom:
            if (mCursor) mCursor->hide();
            break;
        default: showSystem(plat::SystemCursor::Arrow); break;
        }
    }
    if (mDisplayInterface->SetCursorImage(nullptr)) {
        mForceRedraw = true;
    }
}

void PlixAppBase::SetCursor(int id) {
    mCursorId = id;
    ApplyCursor();
}

void PlixAppBase::SetCustomCursorsEnabled(bool on) {
    mCustomCursors = on;
    ApplyCursor();
}

void PlixAppBase::SetCursorImage(int index, Image* image) {
    // Indices out of range are ignored; a null image empties the slot.
    if (index < 0 || index >= NumCursors) {
        return;
    }
    mCursorImages[size_t(index)] = image;
    ApplyCursor();
}

}  // namespace Plix

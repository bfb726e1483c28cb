#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "framework/app/native_display.h"
#include "framework/draw/rect.h"
#include "platform/system/threads.h"
#include "platform/window/win_msg.h"

namespace Plix {

class Image;

// The display: owns the drawing surface the widgets draw into and presents it in the main window. The
// application talks to it only through this interface, so that the 2-D presenter, the 3-D road and the test
// fake can stand in for one another. Its pixel format is 32-bit ARGB until a display says otherwise.
class Display : public NativeDisplay {
public:
    // Results of Init.
    enum Result {
        ResultOk = 0,
        ResultFail = 1,
        ResultCreateFail = 2,
        ResultSurfaceFail = 3,
        ResultExclusiveFail = 4,
        ResultDisplayChangeFail = 5,
        ResultInvalidColorDepth = 6,
        Result3DFail = 7,
    };
    static const char* ResultToString(int result);

    Display() { SetPixelFormat(32, 0xFF0000, 0xFF00, 0xFF); }
    ~Display() override = default;
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // (Re)initialises for the window in the given mode; a Result code. Fills in the picture size, the
    // presentation rectangle, the output size, the refresh rate and frame time, or the last error.
    virtual int Init(plat::WindowId window, bool windowed) = 0;
    // Presents the drawing surface (area null = all); false when the present failed (the display is lost).
    virtual bool Redraw(const Rect* area) = 0;
    // Whether what was presented is not all shown yet (the window system was not ready): the next Redraw shows
    // it, even when nothing was drawn since.
    virtual bool PresentPending() const { return false; }
    // The image widgets draw into; null before a successful Init.
    virtual Image* GetScreenImage() = 0;
    // Called before a system window is shown over the display; nothing to do for desktop full screen.
    virtual void PrepareForSystemWindow() {}
    // Gives the desktop back (leaves full screen).
    virtual void RestoreDisplayMode() {}
    // Drawing into video memory only; the 2-D presenter keeps everything in memory, so the flag is only kept.
    virtual void SetVideoOnlyDraw(bool on) { mVideoOnlyDraw = on; }
    // Whether presenting waits for the vertical blank.
    virtual void SetVSync(bool) {}
    // The window lost what it showed (it was exposed): the next present shows the whole picture.
    virtual void InvalidateWindow() {}
    // Whether the 3-D capability test an Init started still runs (elsewhere): the display runs on the 2-D road
    // meanwhile.
    virtual bool Is3DTestPending() const { return false; }
    // Takes the test's verdict if it has come (never waits), settling the 3-D wish as Init would have; true
    // when the display must be initialised again for the road the wish now names. Main thread.
    virtual bool Take3DTestVerdict() { return false; }

    // The software cursor. SetCursorImage: true when the image changed. SetCursorPos is called by the cursor
    // thread: it records the position, which the next present draws (nothing is drawn from that thread).
    bool SetCursorImage(Image* image);
    Image* GetCursorImage() const { return mCursorImage.load(std::memory_order_acquire); }
    virtual void SetCursorPos(int x, int y);
    void SetPendingCursorPos(int x, int y);

    // The display lock (re-entrant): guards the display's own state and the application's image set. The
    // application hands its own lock in before the display is used, so that images can register before any
    // display exists and one lock guards both.
    plat::RecursiveMutex& Lock() { return *mLock; }
    void ShareLock(plat::RecursiveMutex& lock) { mLock = &lock; }

    // 3-D: the wish (read and written by the application), the scene-failed flag and the capability test.
    bool mIs3D = false;
    bool m3DSceneFailed = false;
    bool mHas3DTester = false;
    std::string m3DTestFailureReason;
    std::string m3DTestWarning;
    bool m3DTestResultsNew = false;

    // Filled by Init.
    int mWidth = 0;             // picture size, centred in the drawing surface
    int mHeight = 0;
    Rect mPresentationRect;     // where the picture appears, in window coordinates
    int mOutputWidth = 0;       // the client extent
    int mOutputHeight = 0;
    int mRefreshRate = 60;      // Hz
    // 1000 / mRefreshRate, whole milliseconds. The cursor thread reads it while a screen-mode switch on the main
    // thread may set it.
    std::atomic<int> mFrameTime{16};
    bool mRefreshUnreliable = false;  // refresh unknown or outside 60..100 Hz: pacing on it cannot work
    std::string mErrorString;
    bool mVideoOnlyDraw = false;

    // Cursor positions shared with the cursor thread.
    std::atomic<int> mPendingCursorX{0};
    std::atomic<int> mPendingCursorY{0};
    std::atomic<int> mLastCursorX{0};
    std::atomic<int> mLastCursorY{0};
    std::atomic<int> mCursorMoves{0};

protected:
    // Takes the measured refresh rate (0 = unknown): clamped to 60..100, frame time from it.
    void SetRefreshRate(int hz);

    plat::RecursiveMutex mOwnLock;
    plat::RecursiveMutex* mLock = &mOwnLock;
    std::atomic<Image*> mCursorImage{nullptr};
};

}  // namespace Plix

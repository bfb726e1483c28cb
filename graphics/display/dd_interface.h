#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/app/display.h"
#include "framework/math/ratio.h"
#include "graphics/display/surface_target.h"
#include "platform/display/display_device.h"
#include "platform/display/presenter.h"
#include "platform/surfaces/surface.h"

namespace plat {
class GLDevice;
class GLWindowDevice;
}

namespace Plix {

class DDImage;
class D3DInterface;
class D3DTester;
class PlixAppBase;

// The display: the draw surface every 2-D drawing goes into (through the screen image), its pixel format, the
// presentation of each frame into the main window (1:1 in a window, letterboxed in desktop full screen; there is
// no writable front buffer: the frame and the software cursor go out together at each present), the software
// cursor's state and the display lock that every thread drawing or loading images takes. The 3-D road (device
// and capability test) plugs in at mD3DInterface / RunD3DTest; without a 3-D device the 3-D flag is off.
class DDInterface : public Display {
public:
    // app: the application (not owned; null in tests, which then give the draw size); device: not owned.
    DDInterface(PlixAppBase* app, plat::DisplayDevice& device, int drawWidth = 1024, int drawHeight = 768);
    // The same, owning the device.
    DDInterface(PlixAppBase* app, std::unique_ptr<plat::DisplayDevice> device);
    ~DDInterface() override;

    // --- Display seam ---
    int Init(plat::WindowId window, bool windowed) override;
    // Presents the whole draw surface (a redraw of an area presents everything: the window keeps no frame).
    bool Redraw(const Rect* area) override;
    bool PresentPending() const override;
    Image* GetScreenImage() override;
    void SetCursorPos(int x, int y) override;
    void SetVideoOnlyDraw(bool on) override;
    void SetVSync(bool on) override;
    // The window lost what it showed (exposed): the next present shows the whole frame.
    void InvalidateWindow() override { mPresentWhole = true; }

    // --- the display's own operations ---
    DDImage* GetDDScreenImage() const { return mScreenImage; }
    void RecreateScreenImage();
    // Frames drawn and presented where they changed only (the default on the 2-D road), or whole. Between
    // frames only.
    void SetDrawChangesOnly(bool on);
    // A zero-filled surface of the screen's format, width x height; flags: plat::kSurfaceSystemMemory or
    // plat::kSurfaceVideoMemory (memory surfaces live in main memory either way). 0 on success with out holding
    // the one reference; otherwise a negative result and out empty (kInvalidPixelFormat when the screen is not
    // 16 or 32 bits, e.g. before the first Init). Any thread, under the display lock.
    int32_t CreateSurface(int width, int height, uint32_t flags, plat::SurfaceRef& out);
    void AddDDImage(DDImage* image);
    void RemoveDDImage(DDImage* image);
    // A negative result stores "<step>: <result name>" as the last error text and answers true.
    bool CheckResult(int32_t result, const char* step);
    static std::string ResultToString(int result);
    void Cleanup();
    // Runs the 3-D capability test once; false when it did not run (already run, not asked, or no 3-D device).
    // A test that runs elsewhere is only started: the display runs on the 2-D road until Take3DTestVerdict.
    bool RunD3DTest(plat::WindowId window);
    bool Is3DTestPending() const override;
    bool Take3DTestVerdict() override;
    // Every byte of the surface zero; 0 for a null surface.
    static int32_t ClearSurface(plat::Surface* surface);

    // --- software cursor ---
    // Saves what lies under the cursor box at the drawn position (clipped to the presentation) into the old
    // area and draws the cursor image there. Target: the draw surface.
    void DrawCursor(plat::Surface* target);
    // Moves a drawn cursor to (x, y) without a full redraw of the target.
    void MoveCursor(plat::Surface* target, int x, int y);
    // Puts the saved background back and clears the cursor-on-screen flag.
    void EraseCursor(plat::Surface* target);

    // --- what other parts read ---
    // The renderers' view of the pixel format: channel widths, shifts and the red, green and blue saturation
    // tables (2 x max + 1 entries, entry i = min(i, max)); rebuilt by each Init.
    const SurfaceFormat& GetSurfaceFormat() const { return mSurfaceFormat; }
    plat::PixelFormat GetSurfacePixelFormat() const;
    plat::Surface* GetDrawSurface() const { return mDrawSurface.get(); }
    plat::Presenter* GetPresenter() const { return mPresenter.get(); }
    PlixAppBase* GetApp() const { return mApp; }
    // The 3-D road's drawing device (none on the 2-D road).
    plat::GLDevice* GetGLDevice() const { return mGLDevice; }
    bool IsInitialized() const { return mInitialized; }
    size_t GetImageCount() const;

    PlixAppBase* mApp = nullptr;
    // The 3-D device (made with the display, owned through mD3DInterfaceOwner) and the capability test (made by
    // the first RunD3DTest, then kept for its results).
    D3DInterface* mD3DInterface = nullptr;
    D3DTester* mD3DTester = nullptr;
    // While the 3-D road runs: the GL device drawing for the window (owned through mGLDeviceOwner).
    plat::GLDevice* mGLDevice = nullptr;
    // Makes the capability test (tests hand in their own); none: a test on this display's device.
    std::function<std::unique_ptr<D3DTester>(plat::DisplayDevice&)> mMakeTester;
    // Set while Redraw presents; the cursor thread reads it without the lock.
    std::atomic<bool> mRedrawRunning{false};
    // Draw buffer (the application's logical screen), the desktop when Init ran, and what is shown.
    int mDrawWidth = 0;
    int mDrawHeight = 0;
    AspectRatio mDrawAspect;
    int mDesktopWidth = 0;
    int mDesktopHeight = 0;
    AspectRatio mDesktopAspect;
    bool mIsLetterboxed = false;
    int mDisplayWidth = 0;
    int mDisplayHeight = 0;
    AspectRatio mDisplayAspect;
    // The colour-depth wish: 32 or 16 (the draw surface is then 565 and is converted when presented).
    int mColorDepth = 32;
    // Whether the surface renderers' channels run blue < green < red (set by CreateSurface).
    bool mRGBOrder = false;
    bool mInitialized = false;
    plat::WindowId mWindow = 0;
    bool mIsWindowed = true;
    int mInitCount = 0;
    // Software cursor. Requested position: mPendingCursorX/Y; drawn position: mLastCursorX/Y (Display).
    int mCursorWidth = 64;
    int mCursorHeight = 64;
    bool mCursorOnScreen = false;
    plat::SurfaceRef mOldCursorArea;
    plat::SurfaceRef mNewCursorArea;
    // On the 2-D road, frames are drawn and presented where they changed only (see DrawList); off, every
    // frame is drawn and presented whole. Read when the screen image is made.
    bool mDrawChangesOnly = true;

protected:
    // The cursor box around a centre, clipped to bounds; offset: where the clipped part starts in the area.
    Rect CursorClip(int x, int y, const Rect& bounds, int& offsetX, int& offsetY) const;
    void DrawCursorImage(plat::Surface* target, int x, int y);
    void DebugLine(const char16_t* format, int width, int height, const AspectRatio& aspect);
    bool CursorWanted() const;
    // The tester's results as the display's, and the 3-D wish they settle.
    void Take3DTestResults();
    bool PresentDrawSurface(const Rect& cursor);

    std::unique_ptr<plat::DisplayDevice> mOwnedDevice;
    plat::DisplayDevice& mDevice;
    SurfaceFormat mSurfaceFormat;
    plat::SurfaceRef mDrawSurface;
    std::unique_ptr<plat::Presenter> mPresenter;
    plat::WindowId mPresenterWindow = 0;
    bool mVSync = false;
    // The screen image and the two cursor-area images, owned (held as images so that this header needs no
    // image type), with their typed pointers.
    std::unique_ptr<Image> mScreenImageOwner;
    std::unique_ptr<Image> mOldCursorImageOwner;
    std::unique_ptr<Image> mNewCursorImageOwner;
    DDImage* mScreenImage = nullptr;
    DDImage* mOldCursorImage = nullptr;
    DDImage* mNewCursorImage = nullptr;
    std::set<DDImage*> mDDImageSet;
    // The 3-D wish when the test started (the stored choice), which its verdict settles.
    bool mWishBefore3DTest = true;
    // The screen's depth as the display's "primary" has it (0 while there is none).
    int mPrimaryBits = 0;
    // 16-bit frames are widened into this before they are presented: whole, then where they changed.
    std::vector<uint32_t> mPresentBuffer;
    // The next present shows the whole frame (a new screen, a new presenter, the window exposed).
    bool mPresentWhole = true;
    // Where the cursor was in the last presented frame (draw surface pixels; empty when it was not there), and
    // its picture.
    Rect mPresentedCursor;
    Image* mPresentedCursorImage = nullptr;
    std::vector<Rect> mChanged;
    std::vector<plat::Rect> mPresentAreas;
    // The 3-D road's objects. The GL device goes last: the presenter and the texture sets use it.
    std::unique_ptr<plat::GLWindowDevice> mGLDeviceOwner;
    std::unique_ptr<D3DInterface> mD3DInterfaceOwner;
    std::unique_ptr<D3DTester> mD3DTesterOwner;

    // 3-D: the GL device and its presenter for the window, and the device bound to it; false with the
    // error text in gD3DErrorText.
    bool Init3D(plat::WindowId window);
    void Release3D();
    // The software cursor on the 3-D road: drawn into the render target for one present, with the pixels
    // under it saved and put back afterwards.
    void DrawCursor3D(Rect& under, std::vector<uint32_t>& saved);
    void RestoreUnderCursor3D(const Rect& under, const std::vector<uint32_t>& saved);
};

// Widens a locked 16-bit (565 or 555) or copies a 32-bit surface into opaque ARGB words, width x height, rows
// without gaps: each channel's top bits repeated into its low bits, so that full intensity stays full.
void WidenToArgb(const plat::LockedPixels& lock, uint32_t* out);
// The same for the area of the surface alone (held to it), into the same place of out, whose rows are
// outPitchWords apart.
void WidenAreaToArgb(const plat::LockedPixels& lock, const Rect& area, uint32_t* out, int32_t outPitchWords);

}  // namespace Plix

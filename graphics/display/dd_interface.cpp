#include "graphics/display/dd_interface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/app/plix_app_base.h"
#include "framework/draw/graphics.h"
#include "framework/text/string_format.h"
#include "graphics/d3d/d3d_interface.h"
#include "graphics/d3d/d3d_tester.h"
#include "graphics/display/dd_image.h"
#include "graphics/display/dx_result_names.h"
#include "platform/gl/gl_presenter.h"
#include "platform/system/debug_output.h"

namespace Plix {

namespace {

constexpr int32_t kSurfaceLost = int32_t(0x887601C2);

Rect ToRect(const plat::Rect& r) { return Rect(r.x, r.y, r.width, r.height); }

bool Visible(const Rect& r) { return r.width > 0 && r.height > 0; }

int32_t Blit(plat::Surface& dst, const Rect& d, plat::Surface& src, const Rect& s) {
    return dst.blit(plat::Rect{d.x, d.y, d.width, d.height}, src, plat::Rect{s.x, s.y, s.width, s.height}, 0);
}

// A channel value of the given width as 8 bits, its top bits repeated below it.
uint32_t Widen(uint32_t v, int bits) { return (v << (8 - bits)) | (v >> (2 * bits - 8)); }

// One 16-bit word as an opaque ARGB word; green of 6 bits (565) or 5 (555).
uint32_t WidenWord(uint32_t v, bool is565) {
    if (is565) {
        return 0xFF000000u | Widen(v >> 11, 5) << 16 | Widen((v >> 5) & 0x3F, 6) << 8 | Widen(v & 0x1F, 5);
    }
    return 0xFF000000u | Widen((v >> 10) & 0x1F, 5) << 16 | Widen((v >> 5) & 0x1F, 5) << 8 | Widen(v & 0x1F, 5);
}

// A row of count 16-bit words widened into out: eight at a time by shifts (every word's channels at once), the
// rest one by one.
void WidenRow(const uint16_t* in, uint32_t* out, int32_t count, bool is565) {
    int32_t x = 0;
#if defined(__SSE2__)
    const __m128i five = _mm_set1_epi16(0x1F);
    const __m128i six = _mm_set1_epi16(0x3F);
    const __m128i alpha = _mm_set1_epi16(int16_t(0xFF00));
    for (; x + 8 <= count; x += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        __m128i r, g;
        if (is565) {
            r = _mm_srli_epi16(v, 11);
            g = _mm_and_si128(_mm_srli_epi16(v, 5), six);
            g = _mm_or_si128(_mm_slli_epi16(g, 2), _mm_srli_epi16(g, 4));
        } else {
            r = _mm_and_si128(_mm_srli_epi16(v, 10), five);
            g = _mm_and_si128(_mm_srli_epi16(v, 5), five);
            g = _mm_or_si128(_mm_slli_epi16(g, 3), _mm_srli_epi16(g, 2));
        }
        const __m128i b5 = _mm_and_si128(v, five);
        r = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
        const __m128i b = _mm_or_si128(_mm_slli_epi16(b5, 3), _mm_srli_epi16(b5, 2));
        // Each word's low half green and blue, its high half the opaque alpha and red.
        const __m128i low = _mm_or_si128(_mm_slli_epi16(g, 8), b);
        const __m128i high = _mm_or_si128(alpha, r);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi16(low, high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4), _mm_unpackhi_epi16(low, high));
    }
#endif
    for (; x < count; ++x) out[x] = WidenWord(in[x], is565);
}

}  // namespace

void WidenAreaToArgb(const plat::LockedPixels& lock, const Rect& area, uint32_t* out, int32_t outPitchWords) {
    const Rect r = area.Intersection(Rect(0, 0, lock.width, lock.height));
    if (!Visible(r)) {
        return;
    }
    if (lock.bitsPerPixel == 32) {
        for (int32_t y = r.y; y < r.y + r.height; ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(lock.pixels + ptrdiff_t(y) * lock.pitch);
            uint32_t* o = out + ptrdiff_t(y) * outPitchWords;
            for (int32_t x = r.x; x < r.x + r.width; ++x) o[x] = row[x] | 0xFF000000u;
        }
        return;
    }
    const bool is565 = lock.greenMask == 0x07E0;
    for (int32_t y = r.y; y < r.y + r.height; ++y) {
        const uint16_t* row = reinterpret_cast<const uint16_t*>(lock.pixels + ptrdiff_t(y) * lock.pitch);
        WidenRow(row + r.x, out + ptrdiff_t(y) * outPitchWords + r.x, r.width, is565);
    }
}

void WidenToArgb(const plat::LockedPixels& lock, uint32_t* out) {
    WidenAreaToArgb(lock, Rect(0, 0, lock.width, lock.height), out, lock.width);
}

DDInterface::DDInterface(PlixAppBase* app, plat::DisplayDevice& device, int drawWidth, int drawHeight)
    : mApp(app), mDevice(device) {
    // Zero until a successful Init says what the screen is.
    mRGBBits = mRedMask = mGreenMask = mBlueMask = 0;
    mRedBits = mGreenBits = mBlueBits = 0;
    mRedShift = mGreenShift = mBlueShift = 0;
    mDrawWidth = app ? app->mWidth : drawWidth;
    mDrawHeight = app ? app->mHeight : drawHeight;
    // The 3-D wish starts on; the capability test (or the application's stored choice) decides.
    mD3DInterfaceOwner = std::make_unique<D3DInterface>();
    mD3DInterface = mD3DInterfaceOwner.get();
    mIs3D = true;
}

DDInterface::DDInterface(PlixAppBase* app, std::unique_ptr<plat::DisplayDevice> device)
    : DDInterface(app, *device) {
    mOwnedDevice = std::move(device);
}

DDInterface::~DDInterface() {
    Cleanup();
    // Images still alive (the application's shared pictures go after the display) no longer reach it.
    std::lock_guard<plat::RecursiveMutex> lock(Lock());
    for (DDImage* image : mDDImageSet) {
        image->mDDInterface = nullptr;
    }
    mDDImageSet.clear();
}

Image* DDInterface::GetScreenImage() { return mScreenImage; }

plat::PixelFormat DDInterface::GetSurfacePixelFormat() const {
    if (mPrimaryBits != 16) {
        return plat::PixelFormat::Xrgb8888;
    }
    // Init makes 16-bit screens 565; a screen format that says 555 gets 555 surfaces.
    return mGreenMask == 0x3E0 ? plat::PixelFormat::Xrgb1555 : plat::PixelFormat::Rgb565;
}

size_t DDInterface::GetImageCount() const {
    std::lock_guard<plat::RecursiveMutex> lock(const_cast<DDInterface*>(this)->Lock());
    return mDDImageSet.size();
}

std::string DDInterface::ResultToString(int result) { return Display::ResultToString(result); }

bool DDInterface::CheckResult(int32_t result, const char* step) {
    if (result >= 0) {
        return false;
    }
    mErrorString = std::string(step) + ": " + GetDirectXErrorString(result);
    return true;
}

void DDInterface::DebugLine(const char16_t* format, int width, int height, const AspectRatio& aspect) {
    DebugPrint(format, static_cast<unsigned long>(width), static_cast<unsigned long>(height), aspect.mNumerator,
               aspect.mDenominator);
}

int DDInterface::Init(plat::WindowId window, bool windowed) {
    std::lock_guard<plat::RecursiveMutex> lock(Lock());
    mInitialized = false;
    Cleanup();

    RunD3DTest(window);

    const plat::DesktopMode desktop = mDevice.desktopMode();
    mWindow = window;
    mDrawAspect.Set(mDrawWidth, mDrawHeight);
    mDesktopWidth = desktop.width;
    mDesktopHeight = desktop.height;
    mDesktopAspect.Set(desktop.width, desktop.height);
    mDisplayWidth = mDrawWidth;
    mDisplayHeight = mDrawHeight;
    mDisplayAspect = mDrawAspect;
    mIsLetterboxed = false;
    mPresentationRect = Rect(0, 0, mDrawWidth, mDrawHeight);
    mIsWindowed = windowed;
    mCursorOnScreen = false;
    DebugLine(u"Application requests %4lu x %4lu [%2d:%2d]\n", mDrawWidth, mDrawHeight, mDrawAspect);

    if (mDrawWidth <= 0 || mDrawHeight <= 0) {
        mErrorString = "CreateSurface: bad draw size";
        return ResultSurfaceFail;
    }
    // The screen is the desktop in both modes (full screen is desktop-sized, never a mode change), so the
    // desktop's depth decides whether there is a usable screen; what the draw surface holds is the wish.
    if (desktop.bitsPerPixel != 16 && desktop.bitsPerPixel != 32) {
        return ResultInvalidColorDepth;
    }
    const int depth = mColorDepth == 16 ? 16 : 32;

    if (windowed) {
        AspectRatio hack;
        hack.Set(4, 3);
        DebugPrint(u"Hack aspect is                   [%2d:%2d]\n", hack.mNumerator, hack.mDenominator);
        DebugLine(u"Window is            %4lu x %4lu [%2d:%2d]\n", mDisplayWidth, mDisplayHeight, mDisplayAspect);
    } else {
        DebugLine(u"Desktop is           %4lu x %4lu [%2d:%2d]\n", mDesktopWidth, mDesktopHeight, mDesktopAspect);
        // The picture keeps its shape inside the desktop: bars where the shapes differ.
        mDisplayWidth = mDesktopWidth;
        mDisplayHeight = mDesktopHeight;
        mDisplayAspect = mDesktopAspect;
        const plat::Rect shown = plat::letterboxRect({mDesktopWidth, mDesktopHeight}, {mDrawWidth, mDrawHeight});
        if (Visible(ToRect(shown))) {
            mPresentationRect = ToRect(shown);
        }
        mIsLetterboxed = !(mPresentationRect == Rect(0, 0, mDesktopWidth, mDesktopHeight));
        DebugLine(u"Display is           %4lu x %4lu [%2d:%2d]\n", mDisplayWidth, mDisplayHeight, mDisplayAspect);
    }

    // The "primary": the presenter that puts frames into the window; on the 3-D road the GL device's own.
    std::string error;
    if (mIs3D) {
        if (!Init3D(window)) {
            mErrorString = "3D init error: " + gD3DErrorText;
            Release3D();
            return Result3DFail;
        }
    } else {
        mPresenter = mDevice.createPresenter(window, mVSync, &error);
    }
    if (!mPresenter) {
        mErrorString = std::string(windowed ? "CreateSurface Windowed Primary" : "CreateSurface FullScreen Primary") +
                       ": " + (error.empty() ? GetDirectXErrorString(kSurfaceLost) : error);
        return ResultSurfaceFail;
    }
    mPresenterWindow = window;
    mPrimaryBits = depth;
    // Every surface from here on takes the screen's format.
    const plat::PixelLayout layout =
        plat::layoutOf(depth == 16 ? plat::PixelFormat::Rgb565 : plat::PixelFormat::Xrgb8888);
    SetPixelFormat(layout.bitsPerPixel, layout.redMask, layout.greenMask, layout.blueMask);
    mSurfaceFormat = SurfaceFormat(*this);

    int32_t r = CreateSurface(mDrawWidth, mDrawHeight, plat::kSurfaceSystemMemory, mDrawSurface);
    if (CheckResult(r, windowed ? "CreateSurface Windowed DrawSurface" : "CreateSurface FullScreen DrawSurface")) {
        return ResultSurfaceFail;
    }
    DebugLine(u"Draw buffer is       %4lu x %4lu [%2d:%2d]\n", mDrawWidth, mDrawHeight, mDrawAspect);

    SetRefreshRate(desktop.refreshHz);

    r = CreateSurface(mCursorWidth, mCursorHeight, plat::kSurfaceSystemMemory, mOldCursorArea);
    if (CheckResult(r, "CreateSurface OldCursorArea")) {
        return ResultSurfaceFail;
    }
    r = CreateSurface(mCursorWidth, mCursorHeight, plat::kSurfaceSystemMemory, mNewCursorArea);
    if (CheckResult(r, "CreateSurface NewCursorArea")) {
        return ResultSurfaceFail;
    }

    auto areaImage = [this](plat::Surface* surface, std::unique_ptr<Image>& owner, DDImage*& typed) {
        auto image = std::make_unique<DDImage>(this);
        image->AttachSurface(surface);
        image->SetImageMode(false, false);
        typed = image.get();
        owner = std::move(image);
    };
    areaImage(mOldCursorArea.get(), mOldCursorImageOwner, mOldCursorImage);
    areaImage(mNewCursorArea.get(), mNewCursorImageOwner, mNewCursorImage);

    RecreateScreenImage();

    if (mIs3D && !mD3DInterface->Init(this)) {
        mErrorString = "3D init error: " + gD3DErrorText;
        return Result3DFail;
    }

    mWidth = mDrawWidth;
    mHeight = mDrawHeight;
    const plat::Size output = mPresenter->outputSize();
    mOutputWidth = output.width > 0 ? output.width : mDisplayWidth;
    mOutputHeight = output.height > 0 ? output.height : mDisplayHeight;
    if (output.width > 0 && output.height > 0) {
        // The window may differ from the desktop (a window manager's own idea of full screen): show where the
        // frames will really go.
        const plat::Rect shown = plat::framePlacement(output, {mDrawWidth, mDrawHeight});
        if (Visible(ToRect(shown))) mPresentationRect = ToRect(shown);
    }
    ++mInitCount;
    mInitialized = true;
    return ResultOk;
}

void DDInterface::RecreateScreenImage() {
    std::lock_guard<plat::RecursiveMutex> lock(Lock());
    mScreenImage = nullptr;
    mScreenImageOwner.reset();
    if (!mDrawSurface) {
        return;
    }
    auto image = std::make_unique<DDImage>(this);
    image->AttachSurface(mDrawSurface.get());
    image->SetVideoMemory(mVideoOnlyDraw);
    image->SetImageMode(false, false);
    if (mDrawChangesOnly && !(mIs3D && mGLDevice)) {
        image->mDrawList = std::make_unique<DrawList>();
    }
    mPresentWhole = true;
    mScreenImage = image.get();
    mScreenImageOwner = std::move(image);
}

void DDInterface::SetDrawChangesOnly(bool on) {
    std::lock_guard<plat::RecursiveMutex> lock(Lock());
    mDrawChangesOnly = on;
    if (mScreenImage) {
        mScreenImage->mDrawList = on && !(mIs3D && mGLDevice) ? std::make_unique<DrawList>() : nullptr;
    }
    mPresentWhole = true;
}

int32_t DDInterface::CreateSurface(int width, int height, uint32_t flags, plat::SurfaceRef& out) {
    std::lock_guard<plat::RecursiveMutex> lock(Lock());
    out.reset();
    if (mPrimaryBits != 16 && mPrimaryBits != 32) {
        return plat::surface_result::kInvalidPixelFormat;
    }
    const plat::PixelLayout layout = plat::layoutOf(GetSurfacePixelFormat());
    mRGBOrder = layout.blueMask < layout.greenMask && layout.greenMask < layout.redMask;
    int32_t result = plat::surface_result::kOk;
    plat::Surface* surface = plat::Surface::create(width, height, GetSurfacePixelFormat(), flags, &result);
    if (!surface) {
        return result < 0 ? result : plat::surface_result::kOutOfMemory;
    }
    out = plat::SurfaceRef::adopt(surface);
    return plat::surface_result::kOk;
}

void DDInterface::AddDDImage(DDImage* image) {
    std::lock_guard<plat::RecursiveMutex> lock(Lock());
    mDDImageSet.insert(image);
}

void DDInterface::RemoveDDImage(DDImage* image) {
    std::lock_guard<plat::RecursiveMutex> lock(Lock());
    mDDImageSet.erase(image);
}

bool DDInterface::Init3D(plat::WindowId window) {
    gD3DErrorText.clear();
    if (!mD3DInterface) {
        gD3DErrorText = "no 3-D device";
        return false;
    }
    std::string error;
    mGLDeviceOwner = mDevice.createGLDevice(window, &error);
    if (!mGLDeviceOwner) {
        gD3DErrorText = error.empty() ? std::string("SDL_GL_CreateContext") : error;
        return false;
    }
    mGLDevice = mGLDeviceOwner.get();
    // The render target stands for the draw surface: the application's draw size.
    if (mD3DInterface->CheckResult(mGLDevice->createRenderTarget(mDrawWidth, mDrawHeight),
                                   "CreateDevice IID_IDirect3DHALDevice")) {
        return false;
    }
    mPresenter = std::make_unique<plat::GLPresenter>(*mGLDeviceOwner, mVSync);
    return true;
}

void DDInterface::Release3D() {
    // Texture sets first (they hold the device's textures), then what shows the device, then the device.
    if (mD3DInterface) {
        mD3DInterface->Cleanup();
    }
    mPresenter.reset();
    mGLDevice = nullptr;
    mGLDeviceOwner.reset();
}

void DDInterface::Cleanup() {
    std::lock_guard<plat::RecursiveMutex> lock(Lock());
    mInitialized = false;
    Release3D();
    mCursorOnScreen = false;
    mOldCursorImage = nullptr;
    mNewCursorImage = nullptr;
    mOldCursorImageOwner.reset();
    mNewCursorImageOwner.reset();
    mOldCursorArea.reset();
    mNewCursorArea.reset();
    mScreenImage = nullptr;
    mScreenImageOwner.reset();
    mDrawSurface.reset();
    mPresenter.reset();
    mPresenterWindow = 0;
    mPrimaryBits = 0;
}

bool DDInterface::RunD3DTest(plat::WindowId window) {
    // At most once per display.
    if (!mD3DInterface || mD3DTester) {
        return false;
    }
    if (mApp && !mApp->mAuto3DTest && !mApp->mRequest3DTest) {
        return false;
    }
    mD3DTesterOwner = mMakeTester ? mMakeTester(mDevice)
                                  : std::make_unique<D3DTester>(D3DTestPlatform::ForDisplayDevice(mDevice));
    mD3DTester = mD3DTesterOwner.get();
    mD3DTester->SetVideoMemoryLimits(mApp ? mApp->mMinVideoMemoryMB : 6, mApp ? mApp->mRecVideoMemoryMB : 14);
    mWishBefore3DTest = mIs3D;
    mD3DTester->Start(window);
    if (mD3DTester->Pending()) {
        // The window is not kept waiting for the verdict: the 2-D road until it comes (Take3DTestVerdict).
        mIs3D = false;
        plat::developerOutput("3-D test: under way; the 2-D road until it answers\n");
        return true;
    }
    Take3DTestResults();
    return true;
}

bool DDInterface::Is3DTestPending() const { return mD3DTester && mD3DTester->Pending(); }

bool DDInterface::Take3DTestVerdict() {
    std::lock_guard<plat::RecursiveMutex> lock(Lock());
    if (!mD3DTester || !mD3DTester->TakeIfDone()) {
        return false;
    }
    Take3DTestResults();
    return mInitialized && mIs3D != (mGLDevice != nullptr);
}

void DDInterface::Take3DTestResults() {
    // Nothing is cached, so the results are never new and a stored choice survives them.
    mHas3DTester = true;
    m3DTestFailureReason = mD3DTester->mFailureReason;
    m3DTestWarning = mD3DTester->mWarning;
    m3DTestResultsNew = false;
    mIs3D = mWishBefore3DTest;
    const bool automatic = !mApp || mApp->mAuto3DTest;
    if (!m3DTestFailureReason.empty()) {
        mIs3D = false;
    } else if (m3DTestWarning.empty()) {
        if (automatic) {
            mIs3D = true;
        }
    } else {
        // A doubtful machine draws in 3-D only when its user chose so.
        bool stored = false;
        mIs3D = mApp && mApp->RegistryReadBoolean("Is3D", stored) && stored;
    }
    // A machine without 3-D is no error (the 2-D road serves it): the outcome is for the developer.
    plat::developerOutput(Plix::StrFormat("3-D test: %s%s%s -> %s\n",
                                          m3DTestFailureReason.empty() ? "passed" : m3DTestFailureReason.c_str(),
                                          m3DTestWarning.empty() ? "" : "; warning: ", m3DTestWarning.c_str(),
                                          mIs3D ? "3-D" : "2-D"));
}

int32_t DDInterface::ClearSurface(plat::Surface* surface) { return surface ? surface->clear() : 0; }

void DDInterface::SetVideoOnlyDraw(bool on) {
    std::lock_guard<plat::RecursiveMutex> lock(Lock());
    // Memory surfaces serve for video memory too, so asking for it never fails here.
    mVideoOnlyDraw = on;
    if (mInitialized) {
        RecreateScreenImage();
    }
}

void DDInterface::SetVSync(bool on) {
    std::lock_guard<plat::RecursiveMutex> lock(Lock());
    if (on == mVSync) {
        return;
    }
    mVSync = on;
    if (mPresenter) {
        mPresenter->setVSync(on);
    }
}

bool DDInterface::CursorWanted() const { return !mApp || mApp->mDisplayCursorOption; }

bool DDInterface::PresentDrawSurface(const Rect& cursor) {
    // What changed since the last present: the frames' damage, and where the cursor was and is when it moved.
    DrawList* list = mScreenImage ? mScreenImage->GetDrawList() : nullptr;
    const bool changesKnown = list && list->TakeUnpresented(mChanged) && !mPresentWhole;
    Image* const cursorImage = GetCursorImage();
    if (changesKnown) {
        mPresentAreas.clear();
        for (const Rect& r : mChanged) {
            mPresentAreas.push_back({r.x, r.y, r.width, r.height});
        }
        if (!(cursor == mPresentedCursor) || cursorImage != mPresentedCursorImage) {
            for (const Rect& r : {mPresentedCursor, cursor}) {
                if (Visible(r)) {
                    mPresentAreas.push_back({r.x, r.y, r.width, r.height});
                }
            }
        }
        if (mPresentAreas.empty() && !mPresenter->holdsAreas()) {
            // Nothing to show: the window shows this frame already.
            return true;
        }
    }
    plat::LockedPixels pixels;
    const bool locked = mDrawSurface->lock(pixels) == plat::surface_result::kOk;
    if (!locked) {
        // Held by the screen image around a frame: its lock shows the same pixels.
        if (!mScreenImage || mScreenImage->mLockCount <= 0 || !mScreenImage->mLockDesc.pixels) {
            return false;
        }
        pixels = mScreenImage->mLockDesc;
    }
    const uint32_t* frame = reinterpret_cast<const uint32_t*>(pixels.pixels);
    int32_t pitch = pixels.pitch;
    bool whole = !changesKnown;
    if (pixels.bitsPerPixel != 32) {
        // The presenter takes 32-bit words: the frame is kept widened, and widened again where it changed.
        const size_t words = size_t(pixels.width) * size_t(pixels.height);
        whole = whole || mPresentBuffer.size() != words;
        mPresentBuffer.resize(words);
        if (whole) {
            WidenToArgb(pixels, mPresentBuffer.data());
        } else {
            for (const plat::Rect& r : mPresentAreas) {
                WidenAreaToArgb(pixels, Rect(r.x, r.y, r.width, r.height), mPresentBuffer.data(), pixels.width);
            }
        }
        frame = mPresentBuffer.data();
        pitch = pixels.width * 4;
    }
    const bool ok = whole ? mPresenter->present(frame, pixels.width, pixels.height, pitch)
                          : mPresenter->presentAreas(frame, pixels.width, pixels.height, pitch, mPresentAreas.data(),
                                                     int32_t(mPresentAreas.size()));
    if (locked) {
        mDrawSurface->unlock();
    }
    mPresentWhole = !ok;
    mPresentedCursor = ok ? cursor : Rect();
    mPresentedCursorImage = ok ? cursorImage : nullptr;
    return ok;
}

bool DDInterface::PresentPending() const { return mPresenter && mPresenter->holdsAreas(); }

bool DDInterface::Redraw(const Rect*) {
    // The window keeps no frame of its own, so a redraw of an area presents the whole draw surface.
    std::lock_guard<plat::RecursiveMutex> lock(Lock());
    if (!mInitialized || !mPresenter || !mDrawSurface) {
        return false;
    }
    mRedrawRunning.store(true, std::memory_order_release);
    if (mApp && mApp->mWaitForVSync != mVSync) {
        SetVSync(mApp->mWaitForVSync);
    }
    // Over a system window in full screen the frame goes out plain, without the cursor.
    const bool plain = !mIsWindowed && mApp && mApp->mInSystemPopup;
    const char* step = mIsWindowed ? "Redraw Windowed" : (plain ? "Redraw FullScreen Blt" : "Redraw FullScreen Flip");

    mLastCursorX.store(mPendingCursorX.load(std::memory_order_relaxed), std::memory_order_relaxed);
    mLastCursorY.store(mPendingCursorY.load(std::memory_order_relaxed), std::memory_order_relaxed);
    // The cursor is drawn into the frame for the present and put back after it: no frame's draw.
    DrawList::Untracked untracked(mScreenImage ? mScreenImage->GetDrawList() : nullptr);
    Rect cursor;
    if (!plain && CursorWanted() && !(mIs3D && mGLDevice)) {
        DrawCursor(mDrawSurface.get());
        if (mCursorOnScreen) {
            int ox = 0;
            int oy = 0;
            cursor = CursorClip(mLastCursorX.load(std::memory_order_relaxed),
                                mLastCursorY.load(std::memory_order_relaxed),
                                Rect(0, 0, mDrawSurface->width(), mDrawSurface->height()), ox, oy);
        }
    }
    bool ok;
    if (mIs3D && mGLDevice) {
        // A step that failed during this frame gives up the 3-D road: the application initialises the
        // display again, without 3-D.
        if (!gD3DErrorText.empty()) {
            std::fprintf(stderr, "3-D drawing failed (%s): going on without 3-D\n", gD3DErrorText.c_str());
            mRedrawRunning.store(false, std::memory_order_release);
            mIs3D = false;
            return false;
        }
        // The cursor goes into the frame for this present only: what lies under it is read back first and
        // put back afterwards.
        Rect under;
        std::vector<uint32_t> saved;
        if (!plain && CursorWanted()) {
            DrawCursor3D(under, saved);
        }
        mD3DInterface->Flush();
        ok = mPresenter->present(nullptr, mDrawWidth, mDrawHeight, mDrawWidth * 4);
        if (!saved.empty()) {
            RestoreUnderCursor3D(under, saved);
        }
    } else {
        ok = PresentDrawSurface(cursor);
    }
    if (mCursorOnScreen) {
        EraseCursor(mDrawSurface.get());
        // It stays visible in the presented frame.
        mCursorOnScreen = true;
    }
    mRedrawRunning.store(false, std::memory_order_release);
    if (!ok) {
        CheckResult(kSurfaceLost, step);
        return false;
    }
    const plat::Rect shown = mPresenter->presentationRect();
    if (shown.width > 0 && shown.height > 0) {
        mPresentationRect = ToRect(shown);
    }
    const plat::Size output = mPresenter->outputSize();
    mOutputWidth = output.width;
    mOutputHeight = output.height;
    return true;
}

// --- software cursor

void DDInterface::SetCursorPos(int x, int y) {
    SetPendingCursorPos(x, y);
    if (mRedrawRunning.load(std::memory_order_acquire)) {
        // The present under way, or the next one, draws it there.
        return;
    }
    std::lock_guard<plat::RecursiveMutex> lock(Lock());
    // Nothing can be drawn between frames (the window has no front buffer to draw on): the position is taken
    // as drawn, and the next present shows the cursor there.
    mLastCursorX.store(x, std::memory_order_relaxed);
    mLastCursorY.store(y, std::memory_order_relaxed);
    mCursorMoves.fetch_add(1, std::memory_order_relaxed);
}

Rect DDInterface::CursorClip(int x, int y, const Rect& bounds, int& offsetX, int& offsetY) const {
    // The cursor positions are in window coordinates; the draw surface is shown in the presentation
    // rectangle, scaled when letterboxed.
    const Rect& shown = mPresentationRect;
    int dx = x;
    int dy = y;
    if (Visible(shown) && mDrawWidth > 0 && mDrawHeight > 0) {
        dx = int((int64_t(x) - shown.x) * mDrawWidth / shown.width);
        dy = int((int64_t(y) - shown.y) * mDrawHeight / shown.height);
    }
    const Rect box(dx - mCursorWidth / 2, dy - mCursorHeight / 2, mCursorWidth, mCursorHeight);
    const Rect clip = box.Intersection(bounds);
    offsetX = clip.x - box.x;
    offsetY = clip.y - box.y;
    return clip;
}

void DDInterface::DrawCursorImage(plat::Surface* target, int x, int y) {
    Image* image = GetCursorImage();
    int ox = 0;
    int oy = 0;
    const Rect clip = CursorClip(x, y, Rect(0, 0, target->width(), target->height()), ox, oy);
    const int imageX = (mCursorWidth - image->GetWidth()) / 2;
    const int imageY = (mCursorHeight - image->GetHeight()) / 2;
    if (target == mDrawSurface.get() && !mIs3D && mScreenImage) {
        Graphics g(mScreenImage);
        g.DrawImage(*image, clip.x - ox + imageX, clip.y - oy + imageY);
        return;
    }
    const Rect part(ox, oy, clip.width, clip.height);
    Blit(*mNewCursorArea, part, *mOldCursorArea, part);
    Graphics g(mNewCursorImage);
    g.DrawImage(*image, imageX, imageY);
    Blit(*target, clip, *mNewCursorArea, part);
}

void DDInterface::DrawCursor(plat::Surface* target) {
    std::lock_guard<plat::RecursiveMutex> lock(Lock());
    if (!GetCursorImage() || !mPresenter || !target || !mOldCursorArea || !mNewCursorImage) {
        mCursorOnScreen = false;
        return;
    }
    const int x = mLastCursorX.load(std::memory_order_relaxed);
    const int y = mLastCursorY.load(std::memory_order_relaxed);
    int ox = 0;
    int oy = 0;
    const Rect clip = CursorClip(x, y, Rect(0, 0, target->width(), target->height()), ox, oy);
    mCursorOnScreen =
        Visible(clip) && Blit(*mOldCursorArea, Rect(ox, oy, clip.width, clip.height), *target, clip) == 0;
    if (mCursorOnScreen) {
        DrawCursorImage(target, x, y);
    }
}

void DDInterface::DrawCursor3D(Rect& under, std::vector<uint32_t>& saved) {
    Image* image = GetCursorImage();
    if (!image || !mScreenImage || !mGLDevice) {
        return;
    }
    int ox = 0;
    int oy = 0;
    const int x = mLastCursorX.load(std::memory_order_relaxed);
    const int y = mLastCursorY.load(std::memory_order_relaxed);
    under = CursorClip(x, y, Rect(0, 0, mDrawWidth, mDrawHeight), ox, oy);
    if (!Visible(under)) {
        return;
    }
    saved.resize(size_t(under.width) * size_t(under.height));
    if (mGLDevice->readRenderTarget(under.x, under.y, under.width, under.height, saved.data()) < 0) {
        saved.clear();
        return;
    }
    Graphics g(mScreenImage);
    g.DrawImage(*image, under.x - ox + (mCursorWidth - image->GetWidth()) / 2,
                under.y - oy + (mCursorHeight - image->GetHeight()) / 2);
}

void DDInterface::RestoreUnderCursor3D(const Rect& under, const std::vector<uint32_t>& saved) {
    plat::GLDevice& d = *mGLDevice;
    plat::GLTextureId texture = 0;
    plat::GLLockedRect lock;
    if (d.createTexture(under.width, under.height, plat::kTexFormatA8R8G8B8, texture) < 0) {
        return;
    }
    if (d.lockTexture(texture, plat::kLockWriteOnly, lock) == 0) {
        for (int row = 0; row < under.height; ++row) {
            std::memcpy(static_cast<uint8_t*>(lock.bits) + size_t(row) * size_t(lock.pitch),
                        saved.data() + size_t(row) * size_t(under.width), size_t(under.width) * 4);
        }
        d.unlockTexture(texture);
        if (mD3DInterface->BeginDraw()) {
            // A plain copy of the saved pixels: no blending, texels as they are, point sampled.
            d.setRenderState(plat::kRsAlphaBlendEnable, 0);
            d.setTextureStageState(0, plat::kTssColorOp, plat::kTopSelectArg1);
            d.setTextureStageState(0, plat::kTssColorArg1, plat::kTaTexture);
            d.setTextureStageState(0, plat::kTssAlphaOp, plat::kTopSelectArg1);
            d.setTextureStageState(0, plat::kTssAlphaArg1, plat::kTaTexture);
            d.setTextureStageState(1, plat::kTssColorOp, plat::kTopDisable);
            mD3DInterface->SetLinearFilter(false);
            d.setTexture(0, texture);
            const float x0 = float(under.x) - 0.5f, y0 = float(under.y) - 0.5f;
            const float x1 = x0 + float(under.width), y1 = y0 + float(under.height);
            const plat::GLVertexTex1 quad[4] = {{x0, y0, 0, 1, 0xFFFFFFFFu, 0, 0, 0},
                                                {x0, y1, 0, 1, 0xFFFFFFFFu, 0, 0, 1},
                                                {x1, y0, 0, 1, 0xFFFFFFFFu, 0, 1, 0},
                                                {x1, y1, 0, 1, 0xFFFFFFFFu, 0, 1, 1}};
            d.drawPrimitive(plat::kPrimTriangleStrip, plat::kFvfTex1, quad, 4);
            d.setTexture(0, 0);
            // Back to the states a scene starts with.
            d.setRenderState(plat::kRsAlphaBlendEnable, 1);
            d.setTextureStageState(0, plat::kTssColorOp, plat::kTopModulate);
            d.setTextureStageState(0, plat::kTssColorArg2, plat::kTaCurrent);
            d.setTextureStageState(0, plat::kTssAlphaOp, plat::kTopModulate);
            d.setTextureStageState(0, plat::kTssAlphaArg2, plat::kTaCurrent);
            mD3DInterface->Flush();
        }
    }
    d.releaseTexture(texture);
}

void DDInterface::MoveCursor(plat::Surface* target, int x, int y) {
    std::lock_guard<plat::RecursiveMutex> lock(Lock());
    Image* image = GetCursorImage();
    if (!image || !mPresenter || !target || !mOldCursorArea || !mNewCursorImage) {
        mCursorOnScreen = false;
        return;
    }
    const Rect bounds(0, 0, target->width(), target->height());
    const int oldX = mLastCursorX.load(std::memory_order_relaxed);
    const int oldY = mLastCursorY.load(std::memory_order_relaxed);
    int oldOx = 0, oldOy = 0, newOx = 0, newOy = 0;
    const Rect oldClip = CursorClip(oldX, oldY, bounds, oldOx, oldOy);
    const Rect newClip = CursorClip(x, y, bounds, newOx, newOy);
    const Rect oldPart(oldOx, oldOy, oldClip.width, oldClip.height);
    const Rect newPart(newOx, newOy, newClip.width, newClip.height);
    // The background under the new box; where it overlaps the old box the target still shows the old
    // cursor, and the old area holds the true background there.
    if (Visible(newClip)) {
        Blit(*mNewCursorArea, newPart, *target, newClip);
    }
    const int dx = (newClip.x - newOx) - (oldClip.x - oldOx);
    const int dy = (newClip.y - newOy) - (oldClip.y - oldOy);
    const Rect area(0, 0, mCursorWidth, mCursorHeight);
    const Rect overlap = Rect(dx, dy, mCursorWidth, mCursorHeight).Intersection(area);
    const int imageX = (mCursorWidth - image->GetWidth()) / 2;
    const int imageY = (mCursorHeight - image->GetHeight()) / 2;
    if (Visible(overlap)) {
        Blit(*mNewCursorArea, Rect(overlap.x - dx, overlap.y - dy, overlap.width, overlap.height), *mOldCursorArea,
             overlap);
        // Restoring the old area then already shows the cursor at its new place where the boxes overlap.
        Graphics g(mOldCursorImage);
        g.DrawImage(*image, imageX + dx, imageY + dy);
    }
    if (Visible(oldClip)) {
        Blit(*target, oldClip, *mOldCursorArea, oldPart);
    }
    Blit(*mOldCursorArea, area, *mNewCursorArea, area);
    if (Visible(newClip)) {
        Graphics g(mNewCursorImage);
        g.DrawImage(*image, imageX, imageY);
        Blit(*target, newClip, *mNewCursorArea, newPart);
    }
    mLastCursorX.store(x, std::memory_order_relaxed);
    mLastCursorY.store(y, std::memory_order_relaxed);
}

void DDInterface::EraseCursor(plat::Surface* target) {
    std::lock_guard<plat::RecursiveMutex> lock(Lock());
    if (!mCursorOnScreen || !mPresenter || !target || !mOldCursorArea) {
        return;
    }
    int ox = 0;
    int oy = 0;
    const Rect clip = CursorClip(mLastCursorX.load(std::memory_order_relaxed),
                                 mLastCursorY.load(std::memory_order_relaxed),
                                 Rect(0, 0, std::min(mDrawWidth, target->width()),
                                      std::min(mDrawHeight, target->height())),
                                 ox, oy);
    if (Visible(clip)) {
        Blit(*target, clip, *mOldCursorArea, Rect(ox, oy, clip.width, clip.height));
    }
    mCursorOnScreen = false;
}

}  // namespace Plix

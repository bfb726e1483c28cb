// The display-surface image's surface: making it from the memory pixels, the counted lock, reading it back,
// letting it go, and the software image's storage operations with the surface in mind.

#include <algorithm>
#include <mutex>

#include "framework/app/plix_app_base.h"
#include "graphics/display/dd_image.h"
#include "graphics/display/dd_interface.h"
#include "graphics/display/surface_convert.h"

namespace Plix {

namespace {

// The channel layout of a locked surface itself: a surface keeps the layout it was made in, also after the
// display has changed its own.
SurfaceFormat FormatOfLock(const SurfaceTarget& target) {
    NativeDisplay layout;
    layout.SetPixelFormat(target.bitsPerPixel, target.redMask, target.greenMask, target.blueMask);
    return SurfaceFormat(layout);
}

}  // namespace

DDImage::DDImage(DDInterface* display) : MemoryImage(display ? display->GetApp() : nullptr), mDDInterface(display) {
    if (mDDInterface) {
        mDDInterface->AddDDImage(this);
    }
}

DDImage::~DDImage() {
    DrawList::ImageGoing(*this);
    // The surface goes unread: nothing will look at these pixels again.
    if (mLockCount > 0 && mSurface) {
        mSurface->unlock();
    }
    mSurface.reset();
    if (mDDInterface) {
        mDDInterface->RemoveDDImage(this);
    }
}

const SurfaceFormat& DDImage::Format() const {
    static const SurfaceFormat kArgb;
    return mDDInterface ? mDDInterface->GetSurfaceFormat() : kArgb;
}

bool DDImage::Display3D() const { return mDDInterface && mDDInterface->mIs3D; }

bool DDImage::Is3DDrawSurface() const {
    return Display3D() && mSurface && mSurface.get() == mDDInterface->GetDrawSurface();
}

bool DDImage::IsCursorArea() const {
    return mDDInterface && mSurface &&
           (mSurface.get() == mDDInterface->mOldCursorArea.get() || mSurface.get() == mDDInterface->mNewCursorArea.get());
}

bool DDImage::HasMemoryCopy() const { return mBits || (mPalette && mColorIndices); }

SurfaceTarget DDImage::LockedTarget() const {
    if (mLockCount <= 0 || !mLockDesc.pixels) {
        return SurfaceTarget();
    }
    return SurfaceTarget::FromLock(mLockDesc);
}

void DDImage::AttachSurface(plat::Surface* surface) {
    mAttached = true;
    mSurface = plat::SurfaceRef(surface);
    if (surface) {
        width = surface->width();
        height = surface->height();
    }
    mNoSoftwareDrawing = false;
}

plat::Surface* DDImage::GetSurface() {
    if (!mSurface) {
        MakeSurface();
    }
    return mSurface.get();
}

bool DDImage::BuildSurface() { return MakeSurface(); }

bool DDImage::MakeSurface() {
    if (mSurface) {
        return true;
    }
    CommitBits();
    if (HasAlpha || mSurfaceRefused || !mDDInterface || width <= 0 || height <= 0) {
        return false;
    }
    mWantSurface = true;
    // Whatever store holds the pixels (bits, palette, a purged image's premultiplied cache) gives them as
    // ARGB, so that the surface starts with the picture and not with zeros.
    const uint32_t* argb = GetBits();
    if (!argb) {
        return false;
    }
    std::lock_guard<plat::RecursiveMutex> guard(mDDInterface->Lock());
    plat::SurfaceRef surface;
    const uint32_t memory = mVideoMemory ? plat::kSurfaceVideoMemory : plat::kSurfaceSystemMemory;
    if (mDDInterface->CreateSurface(width, height, memory, surface) != 0 || !surface) {
        return false;
    }
    mSurface = surface;
    if (!LockSurface()) {
        // A surface that was never filled must not stand in for the pixels.
        mSurface.reset();
        return false;
    }
    const SurfaceTarget target = LockedTarget();
    uint32_t key = 0;
    const bool stored = surface::StoreArgb(target, FormatOfLock(target), argb, width, height, HasTrans, key);
    UnlockSurface();
    if (!stored) {
        // Every value of the format is in use (or the surface is unusable): no colour key can keep the
        // transparent pixels apart, so the image stays in memory until its pixels change.
        mSurface.reset();
        mSurfaceRefused = true;
        return false;
    }
    if (HasTrans) {
        mSurface->setColorKey(key, key);
    }
    return true;
}

bool DDImage::LockSurface() {
    if (mDrawList && mDrawList->Recording()) {
        mDrawList->Direct();  // the pixels are wanted while a frame is kept
    }
    if (Is3DDrawSurface()) {
        return false;
    }
    if (mLockCount == 0) {
        mLockDesc = plat::LockedPixels();
        plat::Surface* surface = GetSurface();
        if (!surface || surface->lock(mLockDesc) != 0) {
            mLockDesc = plat::LockedPixels();
            return false;
        }
    }
    ++mLockCount;
    return true;
}

bool DDImage::UnlockSurface() {
    if (Is3DDrawSurface() || mLockCount <= 0) {
        return false;
    }
    if (--mLockCount == 0) {
        if (mSurface && mLockDesc.pixels) {
            mSurface->unlock();
        }
        mLockDesc = plat::LockedPixels();
    }
    return true;
}

void DDImage::ReleaseSurface() {
    if (!mSurface || mAttached) {
        return;
    }
    if (!HasMemoryCopy() && !mTextureSet && !GetBits()) {
        // The surface holds the only pixels and cannot be read now: keep it rather than lose them.
        return;
    }
    if (mLockCount > 0) {
        mSurface->unlock();
        mLockCount = 0;
        mLockDesc = plat::LockedPixels();
    }
    mSurface.reset();
}

void DDImage::DropMemoryCopies() {
    delete[] mBits;
    mBits = nullptr;
    FreeNativeAlpha();
    delete RLAdditive;
    RLAdditive = nullptr;
    delete RLAlpha;
    RLAlpha = nullptr;
    delete[] mPalette;
    mPalette = nullptr;
    delete[] mColorIndices;
    mColorIndices = nullptr;
}

void DDImage::SetVideoMemory(bool videoMemory) {
    if (videoMemory == mVideoMemory) {
        return;
    }
    mVideoMemory = videoMemory;
    if (mAttached) {
        return;
    }
    GetBits();
    ReleaseSurface();
}

bool DDImage::PixelsReadable() {
    return mBits || (mPalette && mColorIndices) || !mSurface || GetBits() != nullptr;
}

const uint32_t* DDImage::PremultipliedPixels() const {
    return mSurface || mDrawList ? nullptr : MemoryImage::PremultipliedPixels();
}

uint32_t* DDImage::GetBits() {
    if (mDrawList) {
        mDrawList->Direct();
    }
    if (mBits || !mSurface) {
        return MemoryImage::GetBits();
    }
    if (mNoSoftwareDrawing || !LockSurface()) {
        return nullptr;
    }
    const SurfaceTarget locked = LockedTarget();
    if (!locked.Drawable()) {
        UnlockSurface();
        return nullptr;
    }
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    uint32_t* bits = new uint32_t[count + 1]();
    bits[count] = kGuardWord;
    // The image's own size, read from the top-left of the surface (an attached surface has the same size).
    const SurfaceFormat format = FormatOfLock(locked);
    SurfaceTarget target = locked;
    target.width = std::min(target.width, width);
    target.height = std::min(target.height, height);
    if (target.width == width) {
        surface::ReadArgb(target, format, bits);
    } else {
        std::vector<uint32_t> row(static_cast<size_t>(target.width));
        for (int y = 0; y < target.height; ++y) {
            SurfaceTarget line = target;
            line.bits = target.bits + static_cast<ptrdiff_t>(y) * target.pitch;
            line.height = 1;
            surface::ReadArgb(line, format, bits + static_cast<size_t>(y) * static_cast<size_t>(width));
        }
    }
    UnlockSurface();
    mBits = bits;
    return mBits;
}

void DDImage::CommitBits() {
    if (!mSurface) {
        MemoryImage::CommitBits();
    }
}

void DDImage::BitsChanged() {
    MemoryImage::BitsChanged();
    mSurfaceRefused = false;
    if (mAttached) {
        return;
    }
    // New memory pixels replace the surface's, which go unread.
    if (mLockCount > 0 && mSurface) {
        mSurface->unlock();
    }
    mLockCount = 0;
    mLockDesc = plat::LockedPixels();
    mSurface.reset();
}

void DDImage::Create(int newWidth, int newHeight) {
    const bool hasTrans = HasTrans;
    const bool hasAlpha = HasAlpha;
    MemoryImage::Create(newWidth, newHeight);
    HasTrans = hasTrans;
    HasAlpha = hasAlpha;
}

void DDImage::PurgeBits() {
    if (mAttached) {
        return;
    }
    mPurgeBits = true;
    CommitBits();
    if (mApp && mApp->Is3DAccelerated()) {
        if (mSurface) {
            GetBits();
            ReleaseSurface();
            if (mSurface) {
                return;  // unreadable now: the surface still holds the pixels
            }
        }
        MemoryImage::PurgeBits();
        return;
    }
    if (mWantSurface && MakeSurface()) {
        delete[] mBits;
        mBits = nullptr;
        delete[] mPalette;
        mPalette = nullptr;
        delete[] mColorIndices;
        mColorIndices = nullptr;
        return;
    }
    MemoryImage::PurgeBits();
}

void DDImage::DropExtraBuffers() {
    if (mAttached) {
        return;
    }
    MemoryImage::DropExtraBuffers();
    ReleaseSurface();
}

void DDImage::DropNativeAlpha() {
    if (mAttached) {
        return;
    }
    MemoryImage::DropNativeAlpha();
    ReleaseSurface();
}

void DDImage::Reinitialize() {
    MemoryImage::Reinitialize();
    if (mWantSurface) {
        MakeSurface();
    }
}

bool DDImage::Palletize() {
    if (!MemoryImage::Palletize()) {
        return false;
    }
    ReleaseSurface();
    return true;
}

}  // namespace Plix

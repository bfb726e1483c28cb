#include "graphics/software/memory_image.h"

#include <cstring>
#include <limits>
#include <new>

#include "framework/app/plix_app_base.h"

namespace Plix {

namespace {

// Words for a width x height buffer plus `extra`; a size that does not fit 32 bits cannot be satisfied.
size_t BufferCount(int width, int height, int extra) {
    const int64_t count = static_cast<int64_t>(width < 0 ? 0 : width) * (height < 0 ? 0 : height) + extra;
    if (count > std::numeric_limits<int32_t>::max()) {
        throw std::bad_alloc();
    }
    return static_cast<size_t>(count);
}

}  // namespace

MemoryImage::MemoryImage() : MemoryImage(gPlixApp) {}

MemoryImage::MemoryImage(PlixAppBase* app) : mApp(app) { Init(); }

void MemoryImage::Init() {
    if (mApp) {
        mApp->AddMemoryImage(this);
    }
}

MemoryImage::~MemoryImage() {
    if (mApp) {
        mApp->RemoveMemoryImage(this);
    }
    FreeBits();
    delete[] NativeAlpha;
    delete[] RLAlpha;
    delete[] RLAdditive;
    FreePalette();
}

void MemoryImage::FreeBits() {
    delete[] mBits;
    mBits = nullptr;
}

void MemoryImage::FreePalette() {
    delete[] mColorIndices;
    mColorIndices = nullptr;
    delete[] mPalette;
    mPalette = nullptr;
}

void MemoryImage::BitsChanged() {
    ++mBitsChangedCount;
    mAlphaScanPending = true;
    delete[] NativeAlpha;
    NativeAlpha = nullptr;
    delete[] RLAlpha;
    RLAlpha = nullptr;
    delete[] RLAdditive;
    RLAdditive = nullptr;
}

void MemoryImage::CommitBits() {
    if (!mAlphaScanPending || Forced) {
        return;
    }
    HasAlpha = false;
    if (mBits) {
        HasTrans = false;
        const size_t count = BufferCount(width, height, 0);
        for (size_t i = 0; i < count; ++i) {
            const uint32_t a = mBits[i] >> 24;
            if (a == 0) {
                HasTrans = true;
            } else if (a != 255) {
                HasAlpha = true;
            }
        }
    } else if (mPalette) {
        HasTrans = false;
        for (int i = 0; i < 256; ++i) {
            const uint32_t a = mPalette[i] >> 24;
            if (a == 0) {
                HasTrans = true;
            } else if (a != 255) {
                HasAlpha = true;
            }
        }
    } else {
        HasTrans = true;
    }
    mAlphaScanPending = false;
}

void MemoryImage::SetImageMode(bool hasTrans, bool hasAlpha) {
    Forced = true;
    HasTrans = hasTrans;
    HasAlpha = hasAlpha;
}

void MemoryImage::SetVolatile(bool isVolatile) { Volatile = isVolatile; }

uint32_t* MemoryImage::GetBits() {
    if (mBits) {
        return mBits;
    }
    const size_t count = BufferCount(width, height, 0);
    mBits = new uint32_t[count + 1];
    mBits[count] = kGuardWord;
    if (mPalette && mColorIndices) {
        for (size_t i = 0; i < count; ++i) {
            mBits[i] = mPalette[mColorIndices[i]];
        }
        FreePalette();
        delete[] NativeAlpha;
        NativeAlpha = nullptr;
        return mBits;
    }
    // TODO(storage): the purged stores (premultiplied cache, textures).
    std::memset(mBits, 0, count * sizeof(uint32_t));
    return mBits;
}

void MemoryImage::SetBits(const uint32_t* pixels, int newWidth, int newHeight, bool commit) {
    if (pixels == mBits && mBits) {
        return;
    }
    FreePalette();
    if (newWidth != width || newHeight != height || !mBits) {
        const size_t count = BufferCount(newWidth, newHeight, 1);
        uint32_t* bits = new uint32_t[count];
        FreeBits();
        mBits = bits;
        width = newWidth;
        height = newHeight;
    }
    const size_t count = BufferCount(width, height, 0);
    if (count > 0) {
        std::memcpy(mBits, pixels, count * sizeof(uint32_t));
    }
    mBits[count] = kGuardWord;
    BitsChanged();
    if (commit) {
        CommitBits();
    }
}

void MemoryImage::Create(int newWidth, int newHeight) {
    FreeBits();
    HasTrans = true;
    HasAlpha = true;
    width = newWidth;
    height = newHeight;
    BitsChanged();
}

void MemoryImage::Clear() {
    uint32_t* bits = GetBits();
    if (!bits) {
        return;
    }
    std::memset(bits, 0, BufferCount(width, height, 0) * sizeof(uint32_t));
    BitsChanged();
}

const NativeDisplay& MemoryImage::DisplayFormat() const {
    if (mApp && mApp->GetDisplay()) {
        return *mApp->GetDisplay();
    }
    return NativeDisplay::Argb8888();
}

// TODO(storage): the rest of the stores.
MemoryImage::MemoryImage(const MemoryImage& other) : Image(other), mApp(other.mApp) { Init(); }
void MemoryImage::PurgeBits() {}
void MemoryImage::DropSoftwareCaches() {}
void MemoryImage::DropTexture() {}
void MemoryImage::DropExtraBuffers() {}
void MemoryImage::Reinitialize() {}
void MemoryImage::DropNativeAlpha() {}

}  // namespace Plix

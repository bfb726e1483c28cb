#include "graphics/software/memory_image.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "framework/app/plix_app_base.h"
#include "framework/draw/draw_list.h"
#include "graphics/d3d/image_texture_set.h"

namespace Plix {

namespace {

// One channel of a premultiplied word back to 8 bits: divided by alpha + 1 in the display's own bits, then
// moved to the top of a byte. The low 8 - bits bits stay zero.
uint32_t UnpremultipliedChannel(uint32_t word, uint32_t alpha, int32_t mask, int32_t shift, int32_t bits) {
    const uint32_t m = static_cast<uint32_t>(mask);
    return (((((word & m) << 8) / (alpha + 1)) & m) << 8) >> (shift + bits);
}

// From this many pixels (a block of 256 KB: one mapped on its own) a going picture's blocks are freed behind.
constexpr int64_t kPixelsFreedBehind = 64 * 1024;

}  // namespace

size_t MemoryImage::PixelCount(int width, int height) {
    const int64_t count = static_cast<int64_t>(std::max(width, 0)) * std::max(height, 0);
    // The guard word comes on top of the pixels.
    if (count >= std::numeric_limits<int32_t>::max()) {
        throw std::bad_alloc();
    }
    return static_cast<size_t>(count);
}

MemoryImage::MemoryImage() : MemoryImage(gPlixApp) {}

MemoryImage::MemoryImage(PlixAppBase* app) : mApp(app) { Init(); }

MemoryImage::MemoryImage(const MemoryImage& other)
    : Image(other),
      mBitsChangedCount(other.mBitsChangedCount),
      mImageFlags(other.mImageFlags),
      Forced(other.Forced),
      HasTrans(other.HasTrans),
      HasAlpha(other.HasAlpha),
      Volatile(other.Volatile),
      mPurgeBits(other.mPurgeBits),
      mWantPalletize(other.mWantPalletize),
      mAlphaScanPending(other.mAlphaScanPending),
      mApp(other.mApp),
      mNativeAlphaPerPaletteEntry(other.mNativeAlphaPerPaletteEntry),
      mNativeAlphaPacked(other.mNativeAlphaPacked),
      mPackedWords(other.mPackedWords),
      mNativeAlphaFormat(other.mNativeAlphaFormat) {
    try {
        const size_t count = PixelCount(width, height);
        if (other.mBits) {
            mBits = new uint32_t[count + 1];
            std::copy_n(other.mBits, count + 1, mBits);
        } else if (!other.mPalette) {
            // The pixels the source's GetBits would make, read without giving the source a store.
            mBits = new uint32_t[count + 1];
            other.ReadPurgedPixels(mBits, count);
            mBits[count] = kGuardWord;
        }
        if (other.mPalette) {
            mPalette = new uint32_t[256];
            std::copy_n(other.mPalette, 256, mPalette);
        }
        if (other.mColorIndices) {
            mColorIndices = new uint8_t[count];
            std::copy_n(other.mColorIndices, count, mColorIndices);
        }
        if (other.NativeAlpha) {
            const size_t entries = other.NativeAlphaWords();
            NativeAlpha = new uint32_t[entries];
            std::copy_n(other.NativeAlpha, entries, NativeAlpha);
        }
        if (other.RLAlpha) {
            RLAlpha = new RunTable(*other.RLAlpha);
        }
        if (other.RLAdditive) {
            RLAdditive = new RunTable(*other.RLAdditive);
        }
    } catch (...) {
        FreeBits();
        FreePalette();
        FreeNativeAlpha();
        delete RLAlpha;
        delete RLAdditive;
        throw;
    }
    // Registered last: a copy that failed never reaches the application's image set.
    Init();
}

void MemoryImage::Init() {
    if (mApp) {
        mApp->AddMemoryImage(this);
    }
}

MemoryImage::~MemoryImage() {
    DrawList::ImageGoing(*this);
    if (mApp) {
        mApp->RemoveMemoryImage(this);
    }
    ReleaseImageTextureSet(*this);
    // A large picture's blocks are mappings of their own: they go on the application's disposing thread, so
    // that the thread letting the picture go (the main thread, as a screen or a day ends) does not wait while
    // the system takes their pages back. A small picture's go here, where freeing costs less than handing, and
    // so do a large one's when they cannot be handed (no memory for the work, no thread).
    const int64_t pixels = static_cast<int64_t>(std::max(width, 0)) * std::max(height, 0);
    if (mApp && mApp->FreesImagesBehind() && pixels >= kPixelsFreedBehind &&
        (mBits || NativeAlpha || RLAlpha || RLAdditive || mPalette || mColorIndices)) {
        try {
            mApp->DisposeBehind([bits = mBits, alpha = NativeAlpha, runs = RLAlpha, additive = RLAdditive,
                                 palette = mPalette, indices = mColorIndices] {
                delete[] bits;
                delete[] alpha;
                delete runs;
                delete additive;
                delete[] palette;
                delete[] indices;
            });
            return;
        } catch (...) {
        }
    }
    FreeBits();
    FreeNativeAlpha();
    delete RLAlpha;
    delete RLAdditive;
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

void MemoryImage::FreeNativeAlpha() {
    delete[] NativeAlpha;
    NativeAlpha = nullptr;
    mNativeAlphaPerPaletteEntry = false;
    mNativeAlphaPacked = false;
    mPackedWords = 0;
}

void MemoryImage::BitsChanged() {
    ++mBitsChangedCount;
    ContentChanged();
    mAlphaScanPending = true;
    FreeNativeAlpha();
    delete RLAlpha;
    RLAlpha = nullptr;
    delete RLAdditive;
    RLAdditive = nullptr;
}

void MemoryImage::CommitBits() {
    if (!mAlphaScanPending || Forced) {
        return;
    }
    HasAlpha = false;
    const auto scan = [this](const uint32_t* words, size_t count) {
        HasTrans = false;
        for (size_t i = 0; i < count; ++i) {
            const uint32_t a = words[i] >> 24;
            if (a == 0) {
                HasTrans = true;
            } else if (a != 255) {
                HasAlpha = true;
            }
        }
    };
    if (mBits) {
        scan(mBits, PixelCount(width, height));
    } else if (mPalette) {
        // All 256 entries: those past the colours in use are opaque black.
        scan(mPalette, 256);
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

void MemoryImage::ReadPurgedPixels(uint32_t* out, size_t count) const {
    // An image purged on the 3-D display is read back from its textures' copies.
    if (mTextureSet && mTextureSet->RecoverBits(*this, out)) {
        return;
    }
    if (NativeAlpha && !mNativeAlphaPerPaletteEntry) {
        const NativeDisplay& f = mNativeAlphaFormat;
        const uint32_t* words = NativeAlpha;
        if (mNativeAlphaPacked) {
            // The words unpacked in place first, then read back like a per-pixel cache's.
            for (int y = 0; y < height; ++y) {
                ReadNativeAlphaRow(y, 0, width, out + static_cast<size_t>(y) * static_cast<size_t>(width));
            }
            words = out;
        }
        for (size_t i = 0; i < count; ++i) {
            const uint32_t p = words[i];
            const uint32_t a = p >> 24;
            out[i] = a << 24 | UnpremultipliedChannel(p, a, f.mRedMask, f.mRedShift, f.mRedBits) << 16 |
                     UnpremultipliedChannel(p, a, f.mGreenMask, f.mGreenShift, f.mGreenBits) << 8 |
                     UnpremultipliedChannel(p, a, f.mBlueMask, f.mBlueShift, f.mBlueBits);
        }
        return;
    }
    std::fill_n(out, count, 0u);
}

MemoryImage* MemoryImage::ReadableSource(Image& source) {
    auto* src = dynamic_cast<MemoryImage*>(&source);
    return src && src->PixelsReadable() ? src : nullptr;
}

uint32_t* MemoryImage::GetBits() {
    if (mBits) {
        return mBits;
    }
    const size_t count = PixelCount(width, height);
    mBits = new uint32_t[count + 1];
    mBits[count] = kGuardWord;
    if (mPalette && mColorIndices) {
        for (size_t i = 0; i < count; ++i) {
            mBits[i] = mPalette[mColorIndices[i]];
        }
        FreePalette();
        FreeNativeAlpha();
        return mBits;
    }
    ReadPurgedPixels(mBits, count);
    return mBits;
}

void MemoryImage::SetBits(const uint32_t* pixels, int newWidth, int newHeight, bool commit) {
    if (pixels == mBits && mBits) {
        return;
    }
    const size_t count = PixelCount(newWidth, newHeight);
    FreePalette();
    if (newWidth != width || newHeight != height || !mBits) {
        uint32_t* bits = new uint32_t[count + 1];
        FreeBits();
        mBits = bits;
        width = newWidth;
        height = newHeight;
    }
    if (count > 0) {
        std::memcpy(mBits, pixels, count * sizeof(uint32_t));
    }
    mBits[count] = kGuardWord;
    BitsChanged();
    if (commit) {
        CommitBits();
    }
}

void MemoryImage::AdoptBits(std::unique_ptr<uint32_t[]> pixels, int newWidth, int newHeight, bool commit) {
    const size_t count = PixelCount(newWidth, newHeight);
    FreePalette();
    FreeBits();
    mBits = pixels.release();
    mBits[count] = kGuardWord;
    width = newWidth;
    height = newHeight;
    BitsChanged();
    if (commit) {
        CommitBits();
    }
}

void MemoryImage::Create(int newWidth, int newHeight) {
    // A size no buffer can hold fails here, with the image left as it was.
    PixelCount(newWidth, newHeight);
    FreeBits();
    // Indices of the old size would be read at the new one.
    FreePalette();
    HasTrans = true;
    HasAlpha = true;
    width = newWidth;
    height = newHeight;
    BitsChanged();
}

void MemoryImage::Clear() {
    if (!mBits && !(mPalette && mColorIndices) && !NativeAlpha && !mTextureSet) {
        // Nothing to read back (a text's new image): the new pixels are zeroed once, not read as zeros and then
        // cleared again. Their first touch is most of the cost of a large image.
        const size_t count = PixelCount(width, height);
        mBits = new uint32_t[count + 1];
        std::fill_n(mBits, count, 0u);
        mBits[count] = kGuardWord;
        BitsChanged();
        return;
    }
    uint32_t* bits = GetBits();
    if (!bits) {
        return;
    }
    std::fill_n(bits, PixelCount(width, height), 0u);
    BitsChanged();
}

void MemoryImage::PurgeBits() {
    mPurgeBits = true;
    if (mApp && mApp->Is3DAccelerated()) {
        if (!mTextureSet) {
            return;  // the bits are the only copy
        }
    } else {
        if (!mBits && !mColorIndices) {
            return;
        }
        // Packed words in the display's format already hold the picture; made again in another format, they are
        // packed again (the run table keeps its places until the pixels change).
        if (!PackedNativeAlpha(&DisplayFormat())) {
            BuildNativeAlpha(&DisplayFormat());
        }
    }
    FreeBits();
    if (mTextureSet) {
        // The textures hold the pixels now; a premultiplied cache of palette entries would lose its indices.
        ExpandNativeAlphaPerPixel();
        FreePalette();
    }
    if (RLAlpha && RLAlpha->HasStretches()) {
        PackNativeAlpha();
    }
}

void MemoryImage::DropSoftwareCaches() {
    if (!mBits && !mColorIndices) {
        GetBits();
    }
    FreeNativeAlpha();
    delete RLAdditive;
    RLAdditive = nullptr;
    delete RLAlpha;
    RLAlpha = nullptr;
}

void MemoryImage::DropNativeAlpha() {
    if (!mBits && !mColorIndices && NativeAlpha && !mNativeAlphaPerPaletteEntry) {
        // The premultiplied words are the picture itself: they stay, and know their format if the display's
        // changes (Reinitialize converts them then).
        delete RLAdditive;
        RLAdditive = nullptr;
        return;
    }
    LetNativeAlphaGo();
}

void MemoryImage::DropTexture() {
    if (mApp) {
        mApp->ReleaseImageTextures(this);
    }
    // The set was made by the 3-D device, which the framework cannot see: released here, and the device
    // forgets the image.
    ReleaseImageTextureSet(*this);
}

void MemoryImage::DropExtraBuffers() {
    DropSoftwareCaches();
    DropTexture();
}

void MemoryImage::Reinitialize() {
    RefreshNativeAlpha(DisplayFormat());
    if (mWantPalletize) {
        Palletize();
    }
    if (mPurgeBits) {
        PurgeBits();
    }
}

const NativeDisplay& MemoryImage::DisplayFormat() const {
    if (mApp && mApp->GetDisplay()) {
        return *mApp->GetDisplay();
    }
    return NativeDisplay::Argb8888();
}

}  // namespace Plix

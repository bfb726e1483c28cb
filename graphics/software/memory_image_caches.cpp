// The caches derived from an image's pixels: the premultiplied copy in the display's pixel format and the two
// run tables the blits use to copy, skip or blend whole runs of like pixels.

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "framework/app/native_display.h"
#include "framework/app/plix_app_base.h"
#include "graphics/imagefiles/packed_page.h"
#include "graphics/software/memory_image.h"
#include "platform/system/debug_output.h"

namespace Plix {

namespace {

// One 8-bit channel (at bit `from` of the ARGB word) multiplied by alpha + 1, reduced to the display's width
// and moved to its place.
uint32_t PremultipliedChannel(uint32_t c, uint32_t q, int from, int32_t mask, int32_t shift, int32_t bits) {
    const int width = std::clamp(static_cast<int>(bits), 0, 8);
    const uint32_t channel = c & (0xFFu << from);
    return ((((channel * q) >> 8) >> (from + 8 - width)) << shift) & static_cast<uint32_t>(mask);
}

// Alpha in the top byte; the colour premultiplied and packed in the display's format. Opaque pixels keep
// their channels exactly, transparent ones become 0.
uint32_t Premultiplied(uint32_t c, const NativeDisplay& f) {
    const uint32_t a = c >> 24;
    const uint32_t q = a + 1;
    return a << 24 | PremultipliedChannel(c, q, 16, f.mRedMask, f.mRedShift, f.mRedBits) |
           PremultipliedChannel(c, q, 8, f.mGreenMask, f.mGreenShift, f.mGreenBits) |
           PremultipliedChannel(c, q, 0, f.mBlueMask, f.mBlueShift, f.mBlueBits);
}

bool IsArgbLayout(const NativeDisplay& f) {
    return f.mRGBBits == 32 && f.mRedMask == 0xFF0000 && f.mGreenMask == 0xFF00 && f.mBlueMask == 0xFF;
}

// Premultiplied over a whole array, in place. The 32-bit ARGB layout, the common one, takes two products per
// pixel (red and blue side by side, then green), with the same bytes as Premultiplied.
void PremultiplyWords(uint32_t* words, size_t count, const NativeDisplay& f) {
    if (!IsArgbLayout(f)) {
        for (size_t i = 0; i < count; ++i) {
            words[i] = Premultiplied(words[i], f);
        }
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        const uint32_t c = words[i];
        const uint32_t a = c >> 24;
        if (a == 255) {
            continue;
        }
        const uint32_t q = a + 1;
        words[i] = a == 0 ? 0u : a << 24 | (((c & 0xFF00FFu) * q >> 8) & 0xFF00FFu) | (((c & 0xFF00u) * q >> 8) & 0xFF00u);
    }
}

// The display's word of a premultiplied 32-bit ARGB word: each channel cut to the display's width, as Premultiplied
// gives it from the ARGB pixel.
uint32_t FromPremultipliedArgb(uint32_t p, const NativeDisplay& f) {
    const auto channel = [p](int from, int32_t mask, int32_t shift, int32_t bits) {
        const int width = std::clamp(static_cast<int>(bits), 0, 8);
        return (((p >> from) & 0xFFu) >> (8 - width) << shift) & static_cast<uint32_t>(mask);
    };
    return (p & 0xFF000000u) | channel(16, f.mRedMask, f.mRedShift, f.mRedBits) |
           channel(8, f.mGreenMask, f.mGreenShift, f.mGreenBits) | channel(0, f.mBlueMask, f.mBlueShift, f.mBlueBits);
}

int AlphaClass(uint32_t word) {
    const uint32_t a = word >> 24;
    return a == 0 ? 0 : (a == 255 ? 1 : 2);
}

bool SameLayout(const NativeDisplay& a, const NativeDisplay& b) {
    return a.mRGBBits == b.mRGBBits && a.mRedMask == b.mRedMask && a.mGreenMask == b.mGreenMask &&
           a.mBlueMask == b.mBlueMask;
}

}  // namespace

void MemoryImage::RefreshNativeAlpha(const NativeDisplay& format) {
    if (!NativeAlpha || SameLayout(mNativeAlphaFormat, format)) {
        return;
    }
    // The pixels are read back through the format the words were made in, then made again in the new one.
    LetNativeAlphaGo();
}

void MemoryImage::LetNativeAlphaGo() {
    if (!mBits && !mColorIndices) {
        GetBits();
    }
    FreeNativeAlpha();
    delete RLAdditive;
    RLAdditive = nullptr;
}

void MemoryImage::ConvertToNativeAlpha() {
    if (!mBits) {
        return;
    }
    // The alpha scan reads the ARGB pixels, which change below.
    CommitBits();
    NativeDisplay format;
    {
        std::unique_lock<plat::RecursiveMutex> lock;
        if (mApp) {
            lock = std::unique_lock<plat::RecursiveMutex>(mApp->DisplayLock());
        }
        format = DisplayFormat();
    }
    FreeNativeAlpha();
    delete RLAlpha;
    RLAlpha = nullptr;
    delete RLAdditive;
    RLAdditive = nullptr;
    PremultiplyWords(mBits, PixelCount(width, height), format);
    NativeAlpha = mBits;
    mBits = nullptr;
    mNativeAlphaPerPaletteEntry = false;
    mNativeAlphaFormat = format;
    mPurgeBits = true;
}

void MemoryImage::AdoptPackedPage(ImageLib::PackedPage&& page) {
    const size_t count = PixelCount(page.width, page.height);
    FreePalette();
    FreeBits();
    width = page.width;
    height = page.height;
    BitsChanged();
    // What the alpha scan of the pixels would have found.
    HasTrans = page.hasTransparency;
    HasAlpha = page.hasAlpha;
    mAlphaScanPending = false;
    NativeDisplay format;
    {
        std::unique_lock<plat::RecursiveMutex> lock;
        if (mApp) {
            lock = std::unique_lock<plat::RecursiveMutex>(mApp->DisplayLock());
        }
        format = DisplayFormat();
    }
    uint32_t* words = page.words.get();
    if (!IsArgbLayout(format)) {
        for (size_t i = 0; i < page.wordCount; ++i) {
            words[i] = FromPremultipliedArgb(words[i], format);
        }
    }
    std::unique_ptr<RunTable> runs = RunTable::FromEnds(width, height, page.rows, page.ends);
    if (page.wordCount != count) {
        size_t run = 0;
        size_t kept = 0;
        runs = runs->Packed([&](int, uint32_t, uint32_t) { return page.kept[run++] != 0; }, kept);
        mNativeAlphaPacked = true;
        mPackedWords = kept;
    }
    NativeAlpha = page.words.release();
    RLAlpha = runs.release();
    mNativeAlphaPerPaletteEntry = false;
    mNativeAlphaFormat = format;
    mPurgeBits = true;
}

const uint32_t* MemoryImage::PremultipliedPixels() const {
    // An image with textures is read back from them, as GetBits does; packed words are not a word a pixel.
    const bool only = !mBits && !mColorIndices && !mTextureSet && NativeAlpha && !mNativeAlphaPerPaletteEntry &&
                      !mNativeAlphaPacked;
    return only && IsArgbLayout(mNativeAlphaFormat) ? NativeAlpha : nullptr;
}

uint32_t* MemoryImage::BuildNativeAlpha(const NativeDisplay* display) {
    const NativeDisplay& format = display ? *display : DisplayFormat();
    RefreshNativeAlpha(format);
    if (NativeAlpha && mNativeAlphaPacked) {
        // Asked for a word a pixel: the packed words are unpacked for good.
        std::unique_ptr<uint32_t[]> dense = DenseNativeAlpha();
        delete[] NativeAlpha;
        NativeAlpha = dense.release();
        mNativeAlphaPacked = false;
        mPackedWords = 0;
    }
    if (NativeAlpha) {
        return NativeAlpha;
    }
    CommitBits();
    mNativeAlphaFormat = format;
    if (mPalette) {
        std::unique_ptr<uint32_t[]> cache(new uint32_t[256]);
        for (size_t i = 0; i < 256; ++i) {
            cache[i] = Premultiplied(mPalette[i], format);
        }
        NativeAlpha = cache.release();
        mNativeAlphaPerPaletteEntry = true;
        return NativeAlpha;
    }
    const uint32_t* bits = GetBits();
    const size_t count = PixelCount(width, height);
    std::unique_ptr<uint32_t[]> cache(new uint32_t[count]);
    for (size_t i = 0; i < count; ++i) {
        cache[i] = Premultiplied(bits[i], format);
    }
    NativeAlpha = cache.release();
    mNativeAlphaPerPaletteEntry = false;
    return NativeAlpha;
}

void MemoryImage::ExpandNativeAlphaPerPixel() {
    if (!NativeAlpha || !mNativeAlphaPerPaletteEntry) {
        return;
    }
    if (!mColorIndices) {
        FreeNativeAlpha();
        return;
    }
    const size_t count = PixelCount(width, height);
    std::unique_ptr<uint32_t[]> cache(new uint32_t[count]);
    for (size_t i = 0; i < count; ++i) {
        cache[i] = NativeAlpha[mColorIndices[i]];
    }
    delete[] NativeAlpha;
    NativeAlpha = cache.release();
    mNativeAlphaPerPaletteEntry = false;
}

const RunTable* MemoryImage::BuildRLAlpha() {
    CommitBits();
    if (RLAlpha) {
        return RLAlpha;
    }
    std::unique_ptr<RunTable> runs;
    if (mPalette && mColorIndices) {
        runs = RunTable::Build(width, height, [this](size_t i) { return AlphaClass(mPalette[mColorIndices[i]]); });
    } else if (NativeAlpha && !mNativeAlphaPerPaletteEntry) {
        runs = RunTable::Build(width, height, [this](size_t i) { return AlphaClass(NativeAlpha[i]); });
    } else {
        const uint32_t* bits = GetBits();
        runs = RunTable::Build(width, height, [bits](size_t i) { return AlphaClass(bits[i]); });
    }
    RLAlpha = runs.release();
    return RLAlpha;
}

static_assert(MemoryImage::kShortestClearRunLeftOut == ImageLib::kShortestClearRunLeftOut,
              "the content build's pages are packed as the display packs its pictures");

void MemoryImage::PackNativeAlpha(uint32_t shortestLeftOut) {
    // Only words that alone hold the picture, one a pixel: the ARGB pixels or indices would be read instead.
    if (!NativeAlpha || mNativeAlphaPerPaletteEntry || mNativeAlphaPacked || mBits || mColorIndices) {
        return;
    }
    const RunTable* runs = BuildRLAlpha();
    if (!runs) {
        return;
    }
    const size_t pitch = static_cast<size_t>(width);
    const uint32_t* dense = NativeAlpha;
    // The long clear runs are left out. Premultiplied, their words are 0, which is what they read back as;
    // words of alpha 0 and some colour would be lost, so such an image stays as it is.
    size_t words = 0;
    bool lossless = true;
    std::unique_ptr<RunTable> table = runs->Packed(
        [&](int y, uint32_t x, uint32_t count) {
            const uint32_t* from = dense + static_cast<size_t>(y) * pitch + x;
            if (*from >> 24 != 0 || count < shortestLeftOut) {
                return true;
            }
            lossless = lossless && std::all_of(from, from + count, [](uint32_t w) { return w == 0; });
            return false;
        },
        words);
    if (!table || !lossless || words == PixelCount(width, height)) {
        return;
    }
    std::unique_ptr<uint32_t[]> packed(new uint32_t[std::max<size_t>(words, 1)]);
    uint32_t hint = RunTable::kNoHint;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = dense + static_cast<size_t>(y) * pitch;
        table->Stretches(y, 0, static_cast<uint32_t>(width), hint, [&](uint32_t at, uint32_t word, uint32_t count, RunCursor) {
            std::copy_n(row + at, count, packed.get() + word);
        });
    }
    delete[] NativeAlpha;
    NativeAlpha = packed.release();
    mNativeAlphaPacked = true;
    mPackedWords = words;
    delete RLAlpha;
    RLAlpha = table.release();
}

const uint32_t* MemoryImage::PackedNativeAlpha(const NativeDisplay* display) {
    RefreshNativeAlpha(display ? *display : DisplayFormat());
    return mNativeAlphaPacked ? NativeAlpha : nullptr;
}

size_t MemoryImage::NativeAlphaWords() const {
    if (!NativeAlpha) {
        return 0;
    }
    if (mNativeAlphaPerPaletteEntry) {
        return 256;
    }
    return mNativeAlphaPacked ? mPackedWords : PixelCount(width, height);
}

void MemoryImage::ReadNativeAlphaRow(int y, int x, int count, uint32_t* out) const {
    uint32_t hint = RunTable::kNoHint;
    ReadNativeAlphaRow(y, x, count, out, hint);
}

void MemoryImage::ReadNativeAlphaRow(int y, int x, int count, uint32_t* out, uint32_t& hint) const {
    const size_t n = static_cast<size_t>(std::max(count, 0));
    if (!mNativeAlphaPacked) {
        std::copy_n(NativeAlpha + static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x), n, out);
        return;
    }
    // The clear columns left out read as 0.
    std::fill_n(out, n, 0u);
    RLAlpha->Stretches(y, static_cast<uint32_t>(x), static_cast<uint32_t>(n), hint,
                       [&](uint32_t at, uint32_t word, uint32_t length, RunCursor) {
                           std::copy_n(NativeAlpha + word, length, out + at);
                       });
}

namespace {
std::atomic<uint64_t> gDenseCopies{0};
}  // namespace

std::unique_ptr<uint32_t[]> MemoryImage::DenseNativeAlpha(const Rect& part) const {
    const size_t count = PixelCount(std::max(part.width, 0), std::max(part.height, 0));
    std::unique_ptr<uint32_t[]> dense(new uint32_t[std::max<size_t>(count, 1)]);
    uint32_t hint = RunTable::kNoHint;
    for (int y = 0; y < part.height; ++y) {
        ReadNativeAlphaRow(part.y + y, part.x, part.width, dense.get() + static_cast<size_t>(y) * static_cast<size_t>(part.width),
                           hint);
    }
    gDenseCopies.fetch_add(1, std::memory_order_relaxed);
    // Told to the developer, so that a measure of the game can count the draws that take this road.
    plat::developerOutput("packed picture read unpacked: " + filePath + ", " + std::to_string(part.width) + " x " +
                          std::to_string(part.height) + "\n");
    return dense;
}

uint64_t MemoryImage::DenseCopies() { return gDenseCopies.load(std::memory_order_relaxed); }

const RunTable* MemoryImage::BuildRLAdditive(const NativeDisplay* display) {
    if (RLAdditive) {
        return RLAdditive;
    }
    const uint32_t* cache = BuildNativeAlpha(display);
    std::unique_ptr<RunTable> runs;
    // Class: whether the premultiplied colour adds anything at all.
    if (mNativeAlphaPerPaletteEntry) {
        const uint8_t* indices = mColorIndices;
        runs = RunTable::Build(width, height, [cache, indices](size_t i) { return (cache[indices[i]] & 0xFFFFFF) != 0; });
    } else {
        runs = RunTable::Build(width, height, [cache](size_t i) { return (cache[i] & 0xFFFFFF) != 0; });
    }
    RLAdditive = runs.release();
    return RLAdditive;
}

}  // namespace Plix

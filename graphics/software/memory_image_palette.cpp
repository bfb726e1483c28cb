// Palettizing: an image of at most 256 distinct ARGB values kept as a palette and one index byte per pixel.

#include <memory>

#include "graphics/software/exact_palette.h"
#include "graphics/software/memory_image.h"

namespace Plix {

bool MemoryImage::Palletize() {
    CommitBits();
    if (mPalette) {
        return true;
    }
    const uint32_t* bits = GetBits();
    if (!bits) {
        return false;
    }
    const size_t count = PixelCount(width, height);
    std::unique_ptr<uint8_t[]> indices(new uint8_t[count]);
    std::unique_ptr<uint32_t[]> palette(new uint32_t[256]);
    if (!BuildExactPalette(bits, width, height, indices.get(), palette.get())) {
        // Too many colours: the image stays as it is, and Reinitialize stops trying.
        mWantPalletize = false;
        return false;
    }
    mColorIndices = indices.release();
    mPalette = palette.release();
    FreeBits();
    FreeNativeAlpha();
    mWantPalletize = true;
    return true;
}

}  // namespace Plix

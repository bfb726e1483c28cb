/*
 * Checks sizes against the shared caps, and gives an image a pixel array with one guard word after
 * the pixels or hands that array over.
 */
#include "graphics/imagefiles/image_lib_image.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/system/heap.h"

namespace ImageLib {

thread_local uint32_t AlphaOnlyColor = 0xFFFFFF;

bool IsAcceptableImageSize(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

bool Image::Allocate(int64_t width, int64_t height, bool zeroed) {
    bits_.reset();
    width_ = 0;
    height_ = 0;
    if (!IsAcceptableImageSize(width, height)) return false;
    // Width x height plus the guard word; the size check above caps the product at 2^26, so it
    // fits size_t.
    const size_t words = static_cast<size_t>(width * height) + 1;
    bits_.reset(new (std::nothrow) uint32_t[words]);
    if (!bits_) return false;
    // Every word is written next, by the decoder or here.
    plat::mapInBlock(bits_.get(), words * sizeof(uint32_t));
    if (zeroed) std::fill_n(bits_.get(), words, 0u);
    // The guard word is zeroed even when zeroed is false.
    bits_[words - 1] = 0;
    width_ = static_cast<int32_t>(width);
    height_ = static_cast<int32_t>(height);
    return true;
}

std::unique_ptr<uint32_t[]> Image::TakeBits() {
    width_ = 0;
    height_ = 0;
    return std::move(bits_);
}

}  // namespace ImageLib

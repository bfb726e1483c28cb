#include "graphics/imagefiles/image_lib_image.h"

#include <new>

namespace ImageLib {

std::atomic<uint32_t> AlphaOnlyColor{0xFFFFFF};

bool IsAcceptableImageSize(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

bool Image::Allocate(int64_t width, int64_t height) {
    bits_.reset();
    width_ = 0;
    height_ = 0;
    if (!IsAcceptableImageSize(width, height)) return false;
    bits_.reset(new (std::nothrow) uint32_t[static_cast<size_t>(width * height)]());
    if (!bits_) return false;
    width_ = static_cast<int32_t>(width);
    height_ = static_cast<int32_t>(height);
    return true;
}

}  // namespace ImageLib

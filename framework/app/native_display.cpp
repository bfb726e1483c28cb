/*
 * Fills in a pixel format from its three channel masks, taking each channel's width from the count
 * of set bits and its shift from its lowest set bit, and keeps one shared 32-bit ARGB format.
 */
#include "framework/app/native_display.h"

#include <bit>

namespace Plix {

namespace {

int MaskWidth(uint32_t mask) { return std::popcount(mask); }

// A zero mask gives shift 0 rather than 32; for 0xFF00 the width is 8 and the shift 8.
int MaskShift(uint32_t mask) { return mask == 0 ? 0 : std::countr_zero(mask); }

}  // namespace

void NativeDisplay::SetPixelFormat(int bitsPerPixel, uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
    mRGBBits = bitsPerPixel;
    mRedMask = static_cast<int32_t>(redMask);
    mGreenMask = static_cast<int32_t>(greenMask);
    mBlueMask = static_cast<int32_t>(blueMask);
    mRedBits = MaskWidth(redMask);
    mGreenBits = MaskWidth(greenMask);
    mBlueBits = MaskWidth(blueMask);
    mRedShift = MaskShift(redMask);
    mGreenShift = MaskShift(greenMask);
    mBlueShift = MaskShift(blueMask);
}

const NativeDisplay& NativeDisplay::Argb8888() {
    // Built once on first call, then shared by every caller.
    static const NativeDisplay format = [] {
        NativeDisplay f;
        f.SetPixelFormat(32, 0xFF0000, 0xFF00, 0xFF);
        return f;
    }();
    return format;
}

}  // namespace Plix

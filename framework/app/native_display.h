#pragma once

#include <cstdint>

namespace Plix {

// The screen's pixel format: bits per pixel and, for each colour channel, its mask, its width in bits and the
// position of its lowest bit. Software images convert into it for their premultiplied caches.
class NativeDisplay {
public:
    NativeDisplay() = default;
    virtual ~NativeDisplay() = default;
    NativeDisplay(const NativeDisplay&) = default;
    NativeDisplay& operator=(const NativeDisplay&) = default;

    // Sets the masks and derives every width and shift from them.
    void SetPixelFormat(int bitsPerPixel, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);

    // 32-bit ARGB (masks 0xFF0000, 0xFF00, 0xFF): what an image reads when no display exists yet.
    static const NativeDisplay& Argb8888();

    int32_t mRGBBits = 0;
    int32_t mRedMask = 0;
    int32_t mGreenMask = 0;
    int32_t mBlueMask = 0;
    int32_t mRedBits = 0;
    int32_t mGreenBits = 0;
    int32_t mBlueBits = 0;
    int32_t mRedShift = 0;
    int32_t mGreenShift = 0;
    int32_t mBlueShift = 0;
};

}  // namespace Plix

/*
 * Converts between texture format codes and platform pixel-format descriptions: MakePixelFormat
 * fetches a code's description, and ClassifyPixelFormat matches a given description back to one of
 * four codes by comparing it with each code's description in turn.
 */
#include "graphics/d3d/pixel_format.h"

namespace Plix {

void MakePixelFormat(int code, plat::GLPixelFormat& format) { format = plat::glPixelFormatOf(code); }

int ClassifyPixelFormat(const plat::GLPixelFormat& format) {
    for (int code : {plat::kTexFormatA8R8G8B8, plat::kTexFormatA4R4G4B4, plat::kTexFormatR5G6B5, plat::kTexFormatP8}) {
        const plat::GLPixelFormat row = plat::glPixelFormatOf(code);
        if (format.flags != row.flags || format.rgbBitCount != row.rgbBitCount)
            continue;
        if (code == plat::kTexFormatP8)
            return code;
        if (format.alphaMask == row.alphaMask && format.redMask == row.redMask && format.greenMask == row.greenMask &&
            format.blueMask == row.blueMask)
            return code;
    }
    return 0;
}

}  // namespace Plix

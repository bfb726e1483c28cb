#pragma once

#include "platform/gl/gl_device.h"

namespace Plix {

// A texture format code's description (1 A8R8G8B8, 2 A4R4G4B4, 4 R5G6B5, 8 P8; all zero for any other code).
void MakePixelFormat(int code, plat::GLPixelFormat& format);
// The code whose description the format equals in flags, bit count and masks (P8: flags and bit count only),
// rows tried in code order; 0 for any other format.
int ClassifyPixelFormat(const plat::GLPixelFormat& format);

}  // namespace Plix

#include "graphics/software/memory_image.h"

namespace Plix {

// TODO(rotate): rotated blit.
void MemoryImage::DrawImageF(Image&, float, float, const Rect&, const Rect&, const Color&, int) {}
void MemoryImage::DrawImageRotated(Image&, float, float, const Rect&, const Rect&, const Color&, int, double, float,
                                   float) {}
bool MemoryImage::RotatedBoundingBox(float, float, const Rect&, const Rect&, double, DoubleRect&, float, float) {
    return false;
}

}  // namespace Plix

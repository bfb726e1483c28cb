#include "graphics/software/memory_image.h"

namespace Plix {

// TODO(stretch): stretched blits.
void MemoryImage::DrawImageStretched(Image&, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}
bool MemoryImage::ClipStretchRects(const Rect&, const Rect&, const Rect&, DoubleRect&, Rect&) { return false; }
void MemoryImage::StretchBltFast(Image&, const Rect&, const DoubleRect&, const Color&, int) {}
void MemoryImage::StretchBltFiltered(Image&, const Rect&, const DoubleRect&, const Color&, int) {}

}  // namespace Plix

#include "graphics/software/memory_image.h"

namespace Plix {

// TODO(fills): fills and lines.
void MemoryImage::FillRect(const Rect&, const Color&, int) {}
void MemoryImage::ClearRect(const Rect&) {}
void MemoryImage::DrawLine(double, double, double, double, const Color&, int) {}
void MemoryImage::DrawLineSmooth(double, double, double, double, const Color&, int) {}
void MemoryImage::FillSpansCoverage(const Span*, int, const Color&, int, const uint8_t*, int, int, int, int) {}
void MemoryImage::DrawLineNormal(double, double, double, double, const Color&) {}
void MemoryImage::DrawLineAdditive(double, double, double, double, const Color&) {}
void MemoryImage::DrawLineSmoothNormal(double, double, double, double, const Color&) {}

}  // namespace Plix

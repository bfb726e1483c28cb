#include "graphics/software/memory_image.h"

namespace Plix {

// TODO(blits): plain and transformed blits.
void MemoryImage::DrawImage(Image&, int, int, const Rect&, const Color&, int) {}
void MemoryImage::DrawImageNormal(Image&, int, int, const Rect&, const Color&) {}
void MemoryImage::DrawImageAdditive(Image&, int, int, const Rect&, const Color&) {}
void MemoryImage::DrawImageMatrix(Image&, float, float, const Matrix3x3&, const Rect&, const Color&, int,
                                  const Rect&, bool, Image*, const Rect&, const Rect&, const Matrix3x3&) {}
void MemoryImage::DrawTexturedTriangles(Image&, const RasterVertex*, int, const Rect&, const Color&, int, float,
                                        float, bool) {}
void MemoryImage::BltMatrixHelper(Image&, float, float, const Matrix3x3&, const Rect&, const Color&, int,
                                  const Rect&, void*, int, int, bool) {}
void MemoryImage::BltTrianglesHelper(Image&, const RasterVertex*, int, const Rect&, const Color&, int, void*, int,
                                     int, float, float, bool) {}
int MemoryImage::RasterFormat() const { return 0x8888; }

}  // namespace Plix

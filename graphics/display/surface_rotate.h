#pragma once

#include "graphics/display/surface_target.h"
#include "graphics/software/memory_image.h"

namespace Plix::surface {

// The rotated blit into a locked 16- or 32-bit surface: the software rotated blit's bounding box, row walk and
// bilinear sampling of the source's ARGB pixels (or palette entries), written in the surface's format. Every
// pixel of a row's span is rewritten, also where the four texels are transparent (the colour then stays, the
// 32-bit top byte becomes 0). Mode 0 blends, any other mode adds. The source rectangle is held to the source
// image, the box to the clip and the surface.
void BlitRotated(const SurfaceTarget& target, const SurfaceFormat& format, MemoryImage& source, float x, float y,
                 const Rect& sourceRect, const Rect& clip, const Color& color, int mode, double angle, float centerX,
                 float centerY);

}  // namespace Plix::surface

#pragma once

#include "graphics/display/surface_target.h"
#include "graphics/software/memory_image.h"

// Stretched blits into a locked 16- or 32-bit display surface.
namespace Plix::surface {

// The stretch clip: clipped = dest cut by clip, and the part of the source rectangle it shows, as fractions
// of source pixels. The scale factors and products are formed in extended precision, so that the 16.16
// steps taken from the part are the same on every machine. The mirrored form measures the source from the
// destination's right edge. False when nothing is left (an empty destination, clipped rectangle or part).
bool ClipStretchRects(const Rect& sourceRect, const Rect& clip, const Rect& destRect, DoubleRect& sourcePart,
                      Rect& clippedDest, bool mirrored);

// The nearest-neighbour stretch in 16.16 steps with no half-pixel offset: u0 = trunc(part.x * 65536),
// du = trunc(part.width * 65536 / clippedDest.width), rows likewise; each destination pixel takes the source's
// native-alpha word at (v >> 16, u >> 16). Mode 0 blends, any other mode adds. Mirrored, the first column of
// the part lands on the clipped rectangle's right edge. Samples are held inside the source image and pixels
// outside the surface are skipped.
void StretchNearest(const SurfaceTarget& target, const SurfaceFormat& format, MemoryImage& source,
                    const Rect& clippedDest, const DoubleRect& sourcePart, const Color& color, int mode,
                    bool mirrored);

// The filtered stretch onto the surface: the software filter resamples the part into a temporary image of
// the clipped rectangle's size, which is then drawn like any image with the colour and mode. The temporary
// keeps straight (not premultiplied) colour, so each pixel is weighted by its alpha once, when it is drawn.
void StretchFiltered(const SurfaceTarget& target, const SurfaceFormat& format, MemoryImage& source,
                     const Rect& clippedDest, const DoubleRect& sourcePart, const Color& color, int mode);

}  // namespace Plix::surface

#pragma once

#include "graphics/display/surface_target.h"
#include "graphics/software/memory_image.h"

// Blits of a software image into a locked 16- or 32-bit display surface. The source is read through the
// caches it builds for the display (the premultiplied native-alpha words and the run-length tables), except
// on the direct road, which blends a volatile source's ARGB pixels as they are. Source pixel
// (sourceRect.x + i, sourceRect.y + j) lands on (x + i, y + j), or on (x + w - 1 - i, y + j) when mirrored.
//
// The source rectangle is held to the source image and the destination to the surface, so a rectangle that
// reaches past either draws its inside part and nothing else. Colour components are held to 0..255. Every
// renderer marks the source as drawn.
namespace Plix::surface {

// The direct road: a volatile source in white, each pixel blended from its own ARGB value with no caches.
void BlitDirect(const SurfaceTarget& target, const SurfaceFormat& format, MemoryImage& source, int x, int y,
                const Rect& sourceRect);

// The cached road: the run walk over the source's alpha runs with the blend family of the colour (white,
// grey, other). Used for sources with partial alpha, for every tinted draw and for mirrored normal draws.
void BlitNormal(const SurfaceTarget& target, const SurfaceFormat& format, MemoryImage& source, int x, int y,
                const Rect& sourceRect, const Color& color, bool mirrored = false);

// The plain road without a surface to blit from: every native-alpha word copied (the low 16 bits on 16-bit
// surfaces); with skipTransparent, words of alpha 0 are left out.
void BlitCopy(const SurfaceTarget& target, const SurfaceFormat& format, MemoryImage& source, int x, int y,
              const Rect& sourceRect, bool skipTransparent);

// The additive road: the runs of the source's alpha run table, the one the other blits read, added through the
// saturation tables; clear runs and black words are skipped, as they add nothing.
void BlitAdditive(const SurfaceTarget& target, const SurfaceFormat& format, MemoryImage& source, int x, int y,
                  const Rect& sourceRect, const Color& color, bool mirrored = false);

}  // namespace Plix::surface

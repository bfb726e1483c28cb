#pragma once

#include <cstdint>

#include "graphics/display/surface_target.h"

// Moving an image's ARGB pixels into a display surface and back.
namespace Plix::surface {

// Writes width x height ARGB pixels (rows without gaps) into the top-left of the surface, each channel's top
// bits moved into place and alpha dropped. With hasTrans, every pixel whose alpha is below 255 is written as
// a colour key that no other pixel uses, returned in key: the converted value of the first such pixel,
// unless an opaque pixel has that value too, in which case a value no pixel uses. False, with nothing
// written, when there is no such value (an image that uses every value of a 16-bit surface): the image must
// then stay off the surface. The surface must be at least width x height.
bool StoreArgb(const SurfaceTarget& target, const SurfaceFormat& format, const uint32_t* argb, int width,
               int height, bool hasTrans, uint32_t& key);

// The surface as opaque ARGB pixels, width x height of them; the channels' missing low bits are zero, so a
// 565 white reads back as (248, 252, 248).
void ReadArgb(const SurfaceTarget& target, const SurfaceFormat& format, uint32_t* out);

}  // namespace Plix::surface

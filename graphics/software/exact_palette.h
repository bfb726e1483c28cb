#pragma once

#include <cstdint>

namespace Plix {

// Builds an exact palette of at most 256 colours, in order of first appearance (row by row, left to right),
// and one index per pixel: palette[indices[i]] == pixels[i]. palette must hold 256 entries; on success the
// entries past the colours in use are opaque black, so that a scan of all 256 sees no stray alpha.
// False when the pixels hold more than 256 distinct values (the outputs are then meaningless).
bool BuildExactPalette(const uint32_t* pixels, int width, int height, uint8_t* indices, uint32_t* palette);

}  // namespace Plix

#pragma once

#include <cstdint>

// One input vertex of the software rasteriser, in destination pixels (pixel centres at whole numbers) and
// texture coordinates (0 at the texture's left/top edge, 1 at its right/bottom edge). Triangle lists and
// strips are plain arrays of these records.
struct RasterVertex {
    float x;
    float y;
    float u;
    float v;
    uint32_t colour;  // ARGB: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7
};

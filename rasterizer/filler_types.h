#pragma once

#include <cstdint>

// The records every triangle filler receives. A filler draws one triangle and keeps nothing afterwards;
// it treats all of its inputs as read-only.

// A vertex as the fillers see it. x and y are 16.16 destination pixels; a, r, g, b are the vertex colour's
// bytes shifted left by 16 (8.16); u and v are 16.16 texel coordinates (0 at the texture's left/top edge,
// width/height at its right/bottom edge). Fields a filler does not interpolate are never read.
struct FixedVertex {
    int32_t x;
    int32_t y;
    int32_t a;
    int32_t r;
    int32_t g;
    int32_t b;
    int32_t u;
    int32_t v;
};

// The texture as the fillers see it. texels are 32-bit ARGB, row-major, rows of exactly `width` texels.
// Every texel read is bounded by texelCount (an index at or past it reads 0, transparent black), so a
// filler never reads outside the array. The fillers read texels, width, texelCount and premultiplied only.
// Premultiplied texels hold each colour channel c as (c * (alpha + 1)) >> 8 (so never above the alpha): they
// are blended as they are, and a texel drawn opaque while partly clear is divided back by alpha + 1.
struct FillerTexture {
    const uint32_t* texels;
    int32_t shift;  // 16 - floor(log2(width)); 16 for a width of 0 or 1
    int32_t maxU;   // (width - 1) << 16
    int32_t maxV;   // (height - 1) << 16
    int32_t width;
    uint32_t texelCount;  // width * height
    int32_t height;
    bool premultiplied = false;
};

// The global colour (tint and opacity), each field nominally 0..255.
struct FillerColor {
    int32_t a;
    int32_t r;
    int32_t g;
    int32_t b;
};

// The pixels a filler may touch, half-open: x0 <= X < x1, y0 <= Y < y1. Every scan line is also clamped
// to the triangle's own pixel extent, so a sliver whose stepped edges wrap can never write beyond the
// triangle's bounding box nor outside these bounds. Null means "the triangle's own extent only"; the
// driver always passes its clip rectangle.
struct FillerBounds {
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
};

// Every filler has this form: three consecutive FixedVertex records, the destination pixel at column 0,
// row 0, the pitch in bytes (32-bit formats address row Y at Y * (pitch >> 2) pixels, 16-bit formats at
// Y * (pitch >> 1)), the texture record (read only by textured fillers), the global colour (read only by
// modulating fillers) and the bounds (see FillerBounds).
using TriangleFiller = void (*)(const FixedVertex* vertices, void* destBits, int32_t pitch,
                                const FillerTexture* texture, const FillerColor* colour,
                                const FillerBounds* bounds);

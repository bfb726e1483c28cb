#pragma once

#include <cstdint>

#include "rasterizer/filler_types.h"
#include "rasterizer/raster_vertex.h"
#include "rasterizer/triangle_fillers.h"

// The entry to the software rasteriser: strips of float vertices, clipped, converted to 16.16 and handed,
// a fan of triangles at a time, to the filler that the format and flags select.

// A rectangle in destination pixels.
struct RasterRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// Where the triangles go: the pixel at column 0, row 0, the pitch in bytes (positive), the pixel-format code
// (kRasterFormat...; any other code draws as ARGB8888) and the clip rectangle, which must lie inside the
// buffer. The clip's bounds are inclusive of its left column and top row and, as the fillers never cover a
// pixel whose centre lies on a right or bottom edge, its last column and last row are never drawn.
//
// With limited set, only the pixels within writable (and the clip) are written; the triangles are clipped and
// stepped as without it, so each pixel written gets the value the draw without it gives there.
struct RasterTarget {
    void* bits;
    int32_t pitch;
    int32_t format;
    RasterRect clip;
    bool limited = false;
    RasterRect writable{};
};

// A texture as the driver sees it: 32-bit ARGB texels, straight or premultiplied (FillerTexture), rows of
// exactly `width` texels, and the image's "has an alpha channel" and "has transparent pixels" flags. When
// `commit` is set the driver calls it once, first, with `owner` and the view itself, so that the owning image
// can bring its texels and flags up to date (and refresh the view's fields) before they are read.
struct RasterTexture {
    const uint32_t* texels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    bool hasAlpha = false;
    bool hasTrans = false;
    bool premultiplied = false;
    void (*commit)(void* owner, RasterTexture& view) = nullptr;
    void* owner = nullptr;
};

// Draws the strip: for i = 3 .. count the triangle of records (j, j+1, j+2), j = i - 3, with the winding of
// every odd j reversed, i.e. (j, j+2, j+1). Nothing is drawn when count < 3 (the texture is still
// committed). Per triangle:
// - a NaN or infinite x or y skips the triangle;
// - the triangle is clipped to the inclusive bounds clip.x .. clip.x + width - 1, clip.y .. clip.y + height - 1;
// - textured = texture != null; alpha = textured and (hasAlpha or hasTrans or bilinear);
//   modulate = colour differs from opaque white (255, 255, 255, 255) in any field;
// - each clipped vertex becomes a FixedVertex (x, y, u * width, v * height times 65536, truncated toward
//   zero and clamped to the representable range; colour bytes << 16 when vertexColours is set) and the
//   polygon is drawn as the fan (0, 1, 2), (0, 2, 3), ...
// drawMode is not read: every triangle is drawn in the normal mode. The caller's vertices are not changed.
// The driver keeps no state between calls and may be entered from several threads at once.
void RasterizeTriangleStrip(const RasterVertex* vertices, int32_t count, RasterTexture* texture,
                            const FillerColor& colour, int32_t drawMode, const RasterTarget& target, bool bilinear,
                            bool vertexColours);

// The same over a caller-supplied filler table (tests put recording fillers in it).
void RasterizeTriangleStrip(const TriangleFillerTable& table, const RasterVertex* vertices, int32_t count,
                            RasterTexture* texture, const FillerColor& colour, int32_t drawMode,
                            const RasterTarget& target, bool bilinear, bool vertexColours);

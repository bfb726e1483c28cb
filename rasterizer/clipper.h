#pragma once

#include <cstdint>

#include "rasterizer/raster_vertex.h"

// Sutherland-Hodgman clipping of one triangle against an inclusive rectangle
// (left <= x <= right, top <= y <= bottom). A vertex exactly on a bound is inside.
//
// Vertex lists are arrays of pointers in polygon order, ended by a null pointer; they name records and
// never copy them. New vertices made by a pass live in the caller's ClipPool, so the clipper keeps no
// state of its own and may run on any number of threads at once. A pass at most doubles the vertex count
// (a non-convex intermediate from rounding), so a triangle yields at most 48 vertices and needs at most 45
// new records; the pool is larger than that and a pass that finds it full drops the polygon.

struct ClipPool {
    static constexpr int kCapacity = 64;
    RasterVertex records[kCapacity];
    int used = 0;
};

// Largest vertex count of a clipped triangle, and the size an output list needs (count plus terminator).
inline constexpr int kMaxClipVertices = 48;
inline constexpr int kClipListSize = kMaxClipVertices + 1;

// Clips the triangle (three pointers, in the given order) against the rectangle. Returns 0 when nothing
// remains, otherwise the vertex count (3 or more; at most 7 for a convex input) with the vertices in `out`
// (room for kClipListSize entries), null-terminated, in the input's order and winding. The entries point
// at the caller's records or at records of `pool`, which is reset first. A triangle inside the rectangle
// comes out as its own three records. The output is meaningful only for a non-zero result.
//
// A triangle with a NaN or infinite x or y gives 0.
int ClipPolygonToRect(const RasterVertex* const triangle[3], const RasterVertex** out, float left,
                      float right, float top, float bottom, ClipPool& pool);

// One pass each: Left keeps x >= bound, Right x <= bound, Top y >= bound, Bottom y <= bound. `in` is a
// null-terminated list; the result is the number of entries written to `out`, which is null-terminated
// too. The output starts with the edge from the input's first vertex to its second.
int ClipPolygonLeft(const RasterVertex** out, const RasterVertex* const* in, float bound, ClipPool& pool);
int ClipPolygonRight(const RasterVertex** out, const RasterVertex* const* in, float bound, ClipPool& pool);
int ClipPolygonTop(const RasterVertex** out, const RasterVertex* const* in, float bound, ClipPool& pool);
int ClipPolygonBottom(const RasterVertex** out, const RasterVertex* const* in, float bound, ClipPool& pool);

// Fills `made` with the point of the edge from `outside` to `inside` where x (LerpClipVertexX) or
// y (LerpClipVertexY) equals `bound`. The clipped coordinate is set to exactly `bound`; the parameter t and
// the other coordinates are computed in double and stored as float, so a far-away outside vertex cannot
// push the new vertex past the bound. Each colour byte is a + (b - a) * t truncated toward zero.
void LerpClipVertexX(const RasterVertex& outside, const RasterVertex& inside, RasterVertex& made, float bound);
void LerpClipVertexY(const RasterVertex& outside, const RasterVertex& inside, RasterVertex& made, float bound);

// The 16.16 floor: the greatest multiple of 0x10000 not above `value`, for negative values too
// (0xFFFF -> 0, 0 -> 0, -1 -> -0x10000, -0x10000 -> -0x10000). The bilinear fillers take the upper-left
// texel of their 2x2 block from it.
constexpr int32_t TriFixedFloor(int32_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) & 0xFFFF0000u);
}

/*
 * Clips one triangle against an inclusive rectangle with four Sutherland-Hodgman passes, one per
 * bound, each an instantiation of ClipPass with a test struct that picks the side and the
 * interpolator. The passes alternate between a scratch list on the stack and the caller's out
 * list. Every new vertex comes from the caller's ClipPool, which is reset once per triangle.
 * Interpolation runs in double and narrows back to float with clamping.
 */
#include "rasterizer/clipper.h"

#include <cfloat>
#include <cmath>

namespace {

// Narrowing that cannot overflow: an interpolated value lies between two floats up to rounding.
float ToFloat(double value) {
    // Clamping keeps the narrowing cast within float's range, so the cast never meets a value
    // float cannot hold.
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(value);
}

uint32_t LerpColour(uint32_t a, uint32_t b, double t) {
    uint32_t result = 0;
    // Each of the four bytes is interpolated on its own, so nothing carries between channels; for
    // example, a byte going from 0x00 to 0xFF at t = 0.5 gives 127.5, stored as 127.
    for (int shift = 0; shift < 32; shift += 8) {
        const double from = static_cast<double>((a >> shift) & 0xFF);
        const double to = static_cast<double>((b >> shift) & 0xFF);
        result |= static_cast<uint32_t>(from + (to - from) * t) << shift;
    }
    return result;
}

double Lerp(float a, float b, double t) { return a + (static_cast<double>(b) - a) * t; }

struct LeftTest {
    // The comparison is strict, so a vertex lying exactly on the bound counts as inside and is
    // kept.
    static bool Outside(const RasterVertex& v, float c) { return v.x < c; }
    static void Make(const RasterVertex& out, const RasterVertex& in, RasterVertex& made, float c) {
        LerpClipVertexX(out, in, made, c);
    }
};
struct RightTest {
    static bool Outside(const RasterVertex& v, float c) { return v.x > c; }
    static void Make(const RasterVertex& out, const RasterVertex& in, RasterVertex& made, float c) {
        LerpClipVertexX(out, in, made, c);
    }
};
struct TopTest {
    static bool Outside(const RasterVertex& v, float c) { return v.y < c; }
    static void Make(const RasterVertex& out, const RasterVertex& in, RasterVertex& made, float c) {
        LerpClipVertexY(out, in, made, c);
    }
};
struct BottomTest {
    static bool Outside(const RasterVertex& v, float c) { return v.y > c; }
    static void Make(const RasterVertex& out, const RasterVertex& in, RasterVertex& made, float c) {
        LerpClipVertexY(out, in, made, c);
    }
};

template <class Test>
int ClipPass(const RasterVertex** out, const RasterVertex* const* in, float bound, ClipPool& pool) {
    int count = 0;
    while (in[count]) ++count;
    int written = 0;
    for (int i = 0; i < count; ++i) {
        const RasterVertex* cur = in[i];
        // The last vertex pairs with the first, which closes the polygon.
        const RasterVertex* next = in[i + 1 < count ? i + 1 : 0];
        const bool curOut = Test::Outside(*cur, bound);
        const bool nextOut = Test::Outside(*next, bound);
        // An inside vertex is written before the crossing on its outgoing edge, which keeps the
        // polygon's order and winding.
        if (!curOut) out[written++] = cur;
        if (curOut != nextOut) {
            // When the pool is full, the output is emptied and 0 is returned, which
            // ClipPolygonToRect reads as nothing remaining.
            if (pool.used >= ClipPool::kCapacity) {
                out[0] = nullptr;
                return 0;
            }
            RasterVertex* made = &pool.records[pool.used++];
            // Make always receives the outside vertex first, so t is measured from it.
            if (curOut) Test::Make(*cur, *next, *made, bound);
            else Test::Make(*next, *cur, *made, bound);
            out[written++] = made;
        }
    }
    out[written] = nullptr;
    return written;
}

}  // namespace

void LerpClipVertexX(const RasterVertex& outside, const RasterVertex& inside, RasterVertex& made, float bound) {
    // The divisor cannot be zero, because one end is strictly outside and the other is not; for
    // example, outside.x = -10, inside.x = 10 and bound = 0 give t = 0.5.
    const double t = (static_cast<double>(bound) - outside.x) / (static_cast<double>(inside.x) - outside.x);
    made.x = bound;
    made.y = ToFloat(Lerp(outside.y, inside.y, t));
    made.u = ToFloat(Lerp(outside.u, inside.u, t));
    made.v = ToFloat(Lerp(outside.v, inside.v, t));
    made.colour = LerpColour(outside.colour, inside.colour, t);
}

void LerpClipVertexY(const RasterVertex& outside, const RasterVertex& inside, RasterVertex& made, float bound) {
    const double t = (static_cast<double>(bound) - outside.y) / (static_cast<double>(inside.y) - outside.y);
    made.x = ToFloat(Lerp(outside.x, inside.x, t));
    made.y = bound;
    made.u = ToFloat(Lerp(outside.u, inside.u, t));
    made.v = ToFloat(Lerp(outside.v, inside.v, t));
    made.colour = LerpColour(outside.colour, inside.colour, t);
}

int ClipPolygonLeft(const RasterVertex** out, const RasterVertex* const* in, float bound, ClipPool& pool) {
    return ClipPass<LeftTest>(out, in, bound, pool);
}
int ClipPolygonRight(const RasterVertex** out, const RasterVertex* const* in, float bound, ClipPool& pool) {
    return ClipPass<RightTest>(out, in, bound, pool);
}
int ClipPolygonTop(const RasterVertex** out, const RasterVertex* const* in, float bound, ClipPool& pool) {
    return ClipPass<TopTest>(out, in, bound, pool);
}
int ClipPolygonBottom(const RasterVertex** out, const RasterVertex* const* in, float bound, ClipPool& pool) {
    return ClipPass<BottomTest>(out, in, bound, pool);
}

int ClipPolygonToRect(const RasterVertex* const triangle[3], const RasterVertex** out, float left, float right,
                      float top, float bottom, ClipPool& pool) {
    // Resetting the pool reuses its records, so output from an earlier triangle that points into
    // the pool stops being valid.
    pool.used = 0;
    // A NaN is never "outside" and an infinity makes t NaN, so such a triangle would pass every bound.
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(triangle[i]->x) || !std::isfinite(triangle[i]->y)) return 0;
    }
    // A triangle within every bound comes out of each pass as it went in.
    const auto within = [&](const RasterVertex& v) { return v.x >= left && v.x <= right && v.y >= top && v.y <= bottom; };
    // In this fast path the output points straight at the caller's three records and no pool
    // record is used.
    if (within(*triangle[0]) && within(*triangle[1]) && within(*triangle[2])) {
        out[0] = triangle[0];
        out[1] = triangle[1];
        out[2] = triangle[2];
        out[3] = nullptr;
        return 3;
    }
    const RasterVertex* list[4] = {triangle[0], triangle[1], triangle[2], nullptr};
    const RasterVertex* scratch[kClipListSize];
    // A pass that leaves fewer than three vertices ends clipping with 0. The lists alternate
    // scratch, out, scratch, out so that the last pass writes into `out`.
    if (ClipPolygonLeft(scratch, list, left, pool) < 3) return 0;
    if (ClipPolygonRight(out, scratch, right, pool) < 3) return 0;
    if (ClipPolygonTop(scratch, out, top, pool) < 3) return 0;
    return ClipPolygonBottom(out, scratch, bottom, pool);
}

/*
 * Tests ClipPolygonToRect and its helpers. A triangle given as three vertex pointers is clipped to
 * an axis-aligned rectangle, and the result is written as a pointer list ended by nullptr.
 * Vertices already inside come back as the caller's own pointers, while new cut points are written
 * into a ClipPool whose used count tells how many records were made. The Clip helper copies out
 * both the vertices and the pointers, so tests can check identity, position, interpolated
 * attributes and pool use.
 */
#include "rasterizer/clipper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The arguments come as position, colour, then texture coordinates, but the record is built in the
// order x, y, u, v, colour.
RasterVertex V(float x, float y, uint32_t colour = 0, float u = 0, float v = 0) { return {x, y, u, v, colour}; }

struct Clipped {
    int count = 0;
    std::vector<RasterVertex> vertices;
    std::vector<const RasterVertex*> pointers;
};

Clipped Clip(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, float left, float right, float top,
             float bottom, ClipPool& pool) {
    const RasterVertex* triangle[3] = {&a, &b, &c};
    // The clipper writes a nullptr after the last vertex, and the helper checks it below.
    const RasterVertex* out[kClipListSize];
    Clipped result;
    result.count = ClipPolygonToRect(triangle, out, left, right, top, bottom, pool);
    for (int i = 0; i < result.count; ++i) {
        result.vertices.push_back(*out[i]);
        result.pointers.push_back(out[i]);
    }
    if (result.count > 0) {
        EXPECT_EQ(out[result.count], nullptr);
    }
    return result;
}

TEST(ClipPolygonToRect, InsideTriangleComesOutAsItsOwnRecords) {
    ClipPool pool;
    const RasterVertex a = V(1, 1), b = V(9, 2), c = V(3, 9);
    // With nothing to cut, the output pointers are the inputs' own addresses and the pool stays
    // empty.
    const Clipped r = Clip(a, b, c, 0, 10, 0, 10, pool);
    ASSERT_EQ(r.count, 3);
    EXPECT_EQ(r.pointers, (std::vector<const RasterVertex*>{&a, &b, &c}));
    EXPECT_EQ(pool.used, 0);

    // Vertices exactly on the bounds are inside too.
    const RasterVertex d = V(0, 0), e = V(10, 0), f = V(0, 10);
    ClipPool pool2;
    EXPECT_EQ(Clip(d, e, f, 0, 10, 0, 10, pool2).pointers, (std::vector<const RasterVertex*>{&d, &e, &f}));
    EXPECT_EQ(pool2.used, 0);
}

TEST(ClipPolygonToRect, TriangleBeyondAnyOneBoundGivesNothing) {
    struct Case {
        RasterVertex a, b, c;
    };
    const Case cases[] = {
        {V(-5, 1), V(-1, 2), V(-3, 9)},     // left
        {V(11, 1), V(19, 2), V(13, 9)},     // right
        {V(1, -5), V(9, -2), V(3, -0.5f)},  // above
        {V(1, 11), V(9, 12), V(3, 19)},     // below
    };
    for (const Case& k : cases) {
        ClipPool pool;
        EXPECT_EQ(Clip(k.a, k.b, k.c, 0, 10, 0, 10, pool).count, 0);
    }
}

TEST(ClipPolygonToRect, TouchingABoundAtOneVertexGivesThatPointThreeTimes) {
    ClipPool pool;
    // (10, 5) lies on the right bound and the other two vertices are beyond it, so the clipped
    // polygon degenerates to three copies of that point.
    const Clipped r = Clip(V(10, 5), V(15, 1), V(15, 9), 0, 10, 0, 10, pool);
    ASSERT_EQ(r.count, 3);
    for (const RasterVertex& v : r.vertices) {
        EXPECT_EQ(v.x, 10.0f);
        EXPECT_EQ(v.y, 5.0f);
    }
}

TEST(ClipPolygonToRect, OneVertexOutsideGivesAQuadrilateralInWindingOrder) {
    ClipPool pool;
    const RasterVertex a = V(1, 1), b = V(17, 1), c = V(1, 9);
    // The right bound is 9, so b at x = 17 is outside. Edge a–b is cut at (9, 1). Edge b–c runs
    // from (17, 1) to (1, 9) and reaches x = 9 halfway along, at (9, 5). That makes two new
    // records, so pool.used is 2.
    const Clipped r = Clip(a, b, c, 0, 9, 0, 10, pool);
    ASSERT_EQ(r.count, 4);
    // Edge by edge from the first vertex: a, the cut of a-b, the cut of b-c, c.
    EXPECT_EQ(r.pointers[0], &a);
    EXPECT_EQ(r.vertices[1].x, 9.0f);
    EXPECT_EQ(r.vertices[1].y, 1.0f);
    EXPECT_EQ(r.vertices[2].x, 9.0f);
    EXPECT_EQ(r.vertices[2].y, 5.0f);
    EXPECT_EQ(r.pointers[3], &c);
    EXPECT_EQ(pool.used, 2);
}

TEST(ClipPolygonToRect, TriangleCoveringTheRectangleGivesItsCorners) {
    ClipPool pool;
    // The hypotenuse x + y = 200 passes far outside the rectangle, so every cut lies on the
    // rectangle's edges. The result is its four corners, compared with a 1e-4 tolerance for
    // rounding.
    const Clipped r = Clip(V(-100, -100), V(300, -100), V(-100, 300), 0, 10, 0, 10, pool);
    ASSERT_EQ(r.count, 4);
    const float corners[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (const auto& corner : corners) {
        bool found = false;
        for (const RasterVertex& v : r.vertices) {
            found |= std::fabs(v.x - corner[0]) <= 1e-4f && std::fabs(v.y - corner[1]) <= 1e-4f;
        }
        EXPECT_TRUE(found) << corner[0] << "," << corner[1];
    }
}

TEST(ClipPolygonToRect, CutByAllFourBoundsStaysInsideWithAtMostSevenVertices) {
    ClipPool pool;
    // Each bound can add at most one vertex to the polygon, giving at most 3 + 4 = 7. This
    // triangle crosses all four bounds, and every resulting vertex must lie inside.
    const Clipped r = Clip(V(5, -3), V(14, 6), V(-4, 9), 0, 10, 0, 10, pool);
    EXPECT_GE(r.count, 6);
    EXPECT_LE(r.count, 7);
    for (const RasterVertex& v : r.vertices) {
        EXPECT_GE(v.x, 0.0f);
        EXPECT_LE(v.x, 10.0f);
        EXPECT_GE(v.y, 0.0f);
        EXPECT_LE(v.y, 10.0f);
    }
}

TEST(ClipPolygonToRect, NewVerticesInterpolateCoordinatesAndTruncateColourBytes) {
    ClipPool pool;
    // The cut of the left edge lies halfway between the outside and the inside vertex.
    const Clipped r = Clip(V(-4, 0, 0xFF000000u, 0.0f, 1.0f), V(4, 0, 0x00FF0000u, 1.0f, 0.0f), V(4, 4, 0x00FF0000u),
                           0, 10, 0, 10, pool);
    ASSERT_EQ(r.count, 4);
    bool found = false;
    for (const RasterVertex& v : r.vertices) {
        if (v.x == 0.0f && v.y == 0.0f) {
            found = true;
            EXPECT_EQ(v.colour, 0x7F7F0000u);
            EXPECT_EQ(v.u, 0.5f);
            EXPECT_EQ(v.v, 0.5f);
        }
    }
    EXPECT_TRUE(found);
}

TEST(ClipPolygonToRect, NonFiniteCoordinatesGiveNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN, +infinity or -infinity in either coordinate of any one vertex rejects the whole
    // triangle.
    for (float bad : {nan, inf, -inf}) {
        ClipPool pool;
        EXPECT_EQ(Clip(V(bad, 5), V(8, 1), V(8, 9), 0, 10, 0, 10, pool).count, 0);
        EXPECT_EQ(Clip(V(1, 1), V(8, bad), V(8, 9), 0, 10, 0, 10, pool).count, 0);
        EXPECT_EQ(Clip(V(1, 1), V(8, 1), V(bad, bad), 0, 10, 0, 10, pool).count, 0);
    }
}

TEST(ClipPolygonToRect, FarAwayVertexIsCutExactlyAtTheBound) {
    // In single precision the cut of this edge lands 224 px beyond the bound.
    ClipPool pool;
    const Clipped r = Clip(V(1.14e10f, 100), V(214.07f, 200), V(100, 300), 0, 800, 0, 600, pool);
    ASSERT_GE(r.count, 3);
    bool onBound = false;
    for (const RasterVertex& v : r.vertices) {
        EXPECT_LE(v.x, 800.0f);
        onBound |= v.x == 800.0f;
    }
    EXPECT_TRUE(onBound);
}

TEST(ClipPolygonToRect, PassesOnAnEmptyListWriteAnEmptyList) {
    ClipPool pool;
    const RasterVertex* in[1] = {nullptr};
    // out starts filled with non-null pointers, so the test sees that an empty pass writes the
    // terminator itself.
    const RasterVertex* out[2] = {&pool.records[0], &pool.records[0]};
    // The first argument receives the output, and the input count is 0.
    EXPECT_EQ(ClipPolygonLeft(out, in, 0, pool), 0);
    EXPECT_EQ(out[0], nullptr);
}

// Values are 16.16 fixed point (0x10000 is 1.0). For example, -0x4000 (-0.25) floors to -0x10000
// (-1.0) and -0x10001 floors to -0x20000, rounding down rather than toward zero.
TEST(TriFixedFloor, IsTheTrueFloorForNegativeValuesAndZero) {
    struct Case {
        int32_t value, floor;
    };
    const Case cases[] = {
        {0x18000, 0x10000}, {0x10000, 0x10000}, {0xFFFF, 0},         {1, 0},
        {0, 0},             {-1, -0x10000},     {-0x4000, -0x10000}, {-0x8000, -0x10000},
        {-0x10000, -0x10000}, {-0x10001, -0x20000},
    };
    for (const Case& k : cases) EXPECT_EQ(TriFixedFloor(k.value), k.floor) << std::hex << k.value;
    // The static_assert requires TriFixedFloor to be usable in a constant expression.
    static_assert(TriFixedFloor(0) == 0);
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/d3d/quad_clip.h"
#include "tests/graphics/d3d/d3d_test_support.h"

namespace {

using Plix::ClipQuadToRect;
using Plix::QuadPolygon;
using Plix::Vector2;

// The quad of a rectangle in the corner order the masked blit uses: down the left side, along the bottom, up.
void Box(float x, float y, float w, float h, Vector2 q[4]) {
    q[0] = {x, y};
    q[1] = {x, y + h};
    q[2] = {x + w, y + h};
    q[3] = {x + w, y};
}

void Rotated(float cx, float cy, float half, float degrees, Vector2 q[4]) {
    const float a = degrees * 3.14159265f / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    const Vector2 local[4] = {{-half, -half}, {-half, half}, {half, half}, {half, -half}};
    for (int i = 0; i < 4; ++i) {
        q[i] = {cx + local[i].x * c - local[i].y * s, cy + local[i].x * s + local[i].y * c};
    }
}

float Area(const QuadPolygon& p) {
    float sum = 0.0f;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2& a = p[i];
        const Vector2& b = p[(i + 1) % p.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return std::fabs(sum) / 2.0f;
}

TEST(ClipQuadToRect, AxisAlignedOverlapGivesTheClampedBox) {
    Vector2 q[4];
    Box(-5, 2, 10, 20, q);
    QuadPolygon out;
    ClipQuadToRect(8, 10, q, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_FLOAT_EQ(out[0].x, 0);
    EXPECT_FLOAT_EQ(out[0].y, 2);
    EXPECT_FLOAT_EQ(out[2].x, 5);
    EXPECT_FLOAT_EQ(out[2].y, 10);
}

TEST(ClipQuadToRect, QuadWhollyOutsideGivesNothing) {
    Vector2 q[4];
    Box(20, 20, 5, 5, q);
    QuadPolygon out;
    ClipQuadToRect(10, 10, q, out);
    EXPECT_TRUE(out.empty());
    Rotated(30, 5, 4, 30, q);
    ClipQuadToRect(10, 10, q, out);
    EXPECT_TRUE(out.empty());
}

TEST(ClipQuadToRect, RotatedQuadCoveringTheRectangleGivesTheWholeRectangle) {
    Vector2 q[4];
    // Half-diagonal 10 * sqrt(2) > the rectangle's reach, and no quad corner inside it.
    Rotated(5, 5, 10, 45, q);
    QuadPolygon out;
    ClipQuadToRect(10, 10, q, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_FLOAT_EQ(Area(out), 100.0f);
}

TEST(ClipQuadToRect, RotatedQuadWithOneCornerInside) {
    // A diamond whose top corner (5, 7) lies inside a 10 x 10 rectangle and the rest below it.
    const Vector2 q[4] = {{5, 7}, {-1, 13}, {5, 19}, {11, 13}};
    QuadPolygon out;
    ClipQuadToRect(10, 10, q, out);
    // The corner, the exit crossing on the bottom edge, and the entry crossing, also on the bottom edge.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_FLOAT_EQ(out[0].x, 5);
    EXPECT_FLOAT_EQ(out[0].y, 7);
    EXPECT_FLOAT_EQ(out[1].y, 10);
    EXPECT_FLOAT_EQ(out[2].y, 10);
    EXPECT_NEAR(Area(out), 9.0f, 1e-4f);

    // Corner inside near the top-left, the quad leaving through the top edge and coming back through the left:
    // the rectangle corner (0, 0) lies between exit and entry.
    const Vector2 r[4] = {{2, 2}, {4, -4}, {-4, -6}, {-6, 4}};
    ClipQuadToRect(10, 10, r, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_FLOAT_EQ(out[0].x, 2);
    EXPECT_FLOAT_EQ(out[1].y, 0);   // exit on the top edge
    EXPECT_FLOAT_EQ(out[2].x, 0);   // the corner walked past
    EXPECT_FLOAT_EQ(out[2].y, 0);
    EXPECT_FLOAT_EQ(out[3].x, 0);   // entry on the left edge
    EXPECT_FLOAT_EQ(out[3].y, 2.5f);
}

TEST(ClipQuadToRect, MirroredQuadClipsToTheSameArea) {
    // The same region walked the other way round (a mirroring matrix) keeps the corners on the right side.
    const Vector2 q[4] = {{2, 2}, {4, -4}, {-4, -6}, {-6, 4}};
    const Vector2 mirrored[4] = {q[0], q[3], q[2], q[1]};
    QuadPolygon a, b;
    ClipQuadToRect(10, 10, q, a);
    ClipQuadToRect(10, 10, mirrored, b);
    EXPECT_NEAR(Area(a), Area(b), 1e-4f);
    EXPECT_GT(Area(b), 0.0f);
}

TEST(ClipQuadToRect, ShearedQuadWithOneUprightEdgeIsNoBox) {
    // Upright first edge but slanted bottom: a parallelogram, whose part in the rectangle is no bounding box.
    const Vector2 q[4] = {{0, 0}, {0, 4}, {8, 12}, {8, 8}};
    QuadPolygon out;
    ClipQuadToRect(10, 10, q, out);
    // Parallelogram area 32, of which the triangle above y = 10 ... (8,10)-(6,10)-(8,12): area 2 lies outside.
    EXPECT_NEAR(Area(out), 30.0f, 1e-3f);
}

TEST(QuadGeometry, EdgesCornersAndContainment) {
    EXPECT_EQ(Plix::RectEdgeOf(10, 10, {0, 5}), 1);
    EXPECT_EQ(Plix::RectEdgeOf(10, 10, {5, 10}), 2);
    EXPECT_EQ(Plix::RectEdgeOf(10, 10, {10, 5}), 3);
    EXPECT_EQ(Plix::RectEdgeOf(10, 10, {5, 0}), 4);
    EXPECT_EQ(Plix::RectEdgeOf(10, 10, {5, 5}), 0);

    QuadPolygon corners;
    Plix::AddRectCorners(10, 10, {0, 5}, {10, 5}, corners);  // left to right: past bottom-left and bottom-right
    ASSERT_EQ(corners.size(), 2u);
    EXPECT_FLOAT_EQ(corners[0].y, 10);
    EXPECT_FLOAT_EQ(corners[1].x, 10);
    corners.clear();
    Plix::AddRectCorners(10, 10, {0, 5}, {0, 8}, corners);
    EXPECT_TRUE(corners.empty());

    Vector2 crossings[2];
    ASSERT_EQ(Plix::SegmentRectCrossings(10, 10, {-5, 5}, {15, 5}, crossings), 2);
    EXPECT_FLOAT_EQ(crossings[0].x, 0);  // ordered from the start
    EXPECT_FLOAT_EQ(crossings[1].x, 10);
    ASSERT_EQ(Plix::SegmentRectCrossings(10, 10, {15, 5}, {-5, 5}, crossings), 2);
    EXPECT_FLOAT_EQ(crossings[0].x, 10);
    // Through a corner: one point, not two.
    EXPECT_EQ(Plix::SegmentRectCrossings(10, 10, {-5, -5}, {5, 5}, crossings), 1);
    // An end on the boundary makes no crossing.
    EXPECT_EQ(Plix::SegmentRectCrossings(10, 10, {0, 5}, {-5, 5}, crossings), 0);

    Vector2 q[4];
    Rotated(0, 0, 3, 20, q);
    EXPECT_TRUE(Plix::QuadContainsOrigin(q));
    Rotated(10, 10, 3, 20, q);
    EXPECT_FALSE(Plix::QuadContainsOrigin(q));
}

TEST(Invert3x3, InverseTimesMatrixIsTheIdentity) {
    Plix::Matrix3x3 m;
    m.Scale(2.5f, 0.75f);
    m.RotateRadians(0.6f);
    m.Translate(31.0f, -7.5f);
    bool ok = false;
    const Plix::Matrix3x3 inverse = Plix::Invert3x3(m, &ok);
    ASSERT_TRUE(ok);
    const Plix::Matrix3x3 product = inverse.Multiply(m);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(product.m[i][j], i == j ? 1.0f : 0.0f, 1e-5f) << i << "," << j;
        }
    }
    Plix::Matrix3x3 singular;
    singular.Scale(0.0f, 1.0f);
    Plix::Invert3x3(singular, &ok);
    EXPECT_FALSE(ok);
}

}  // namespace

// --- the masked blit on the recording device ---

namespace {

using d3dtest::Fill;
using d3dtest::RecordingD3D;

TEST(MaskedBlit, IdentityDrawsTheMaskRectangleCutToTheSource) {
    RecordingD3D r;
    Plix::MemoryImage image(nullptr), mask(nullptr);
    Fill(image, 64, 64, [](int, int) { return 0xFFFFFFFFu; });
    Fill(mask, 32, 32, [](int x, int) { return x < 16 ? 0u : 0xFF000000u; });
    const Plix::Matrix3x3 identity;
    // The mask placed at (40, 0): its right part hangs over the source's edge.
    r.d3d.BltTransformed(image, nullptr, Color::White, 0, Rect(0, 0, 64, 64), identity, false, 0, 0,
                         &mask, Rect(0, 0, 32, 32), Rect(40, 0, 32, 32), identity);
    ASSERT_EQ(r.device.draws.size(), 1u);
    const auto& d = r.device.draws[0];
    EXPECT_EQ(d.fvf, plat::kFvfTex2);
    EXPECT_EQ(d.primitive, plat::kPrimTriangleFan);
    EXPECT_EQ(d.texture0, mask.mTextureSet->mCells[0].texture);
    EXPECT_EQ(d.texture1, image.mTextureSet->mCells[0].texture);
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& v : d.tex2()) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        // Image and mask coordinates address the same point.
        EXPECT_NEAR(v.u * 64.0f - 40.0f, v.s * 32.0f, 1e-4f);
    }
    EXPECT_FLOAT_EQ(minX, 39.5f);
    EXPECT_FLOAT_EQ(maxX, 63.5f);
    // The one-stage state is back for whatever draws next.
    EXPECT_EQ(r.device.stageStates[1][plat::kTssColorOp], plat::kTopDisable);
    EXPECT_EQ(r.device.stageStates[0][plat::kTssTexCoordIndex], 0u);

    // A mask lying wholly outside the source draws nothing.
    r.device.clearLog();
    r.d3d.BltTransformed(image, nullptr, Color::White, 0, Rect(0, 0, 64, 64), identity, false, 0, 0,
                         &mask, Rect(0, 0, 32, 32), Rect(100, 0, 32, 32), identity);
    EXPECT_TRUE(r.device.draws.empty());
}

TEST(MaskedBlit, SingularMatricesDrawNothing) {
    RecordingD3D r;
    Plix::MemoryImage image(nullptr), mask(nullptr);
    Fill(image, 16, 16, [](int, int) { return 0xFFFFFFFFu; });
    Fill(mask, 16, 16, [](int, int) { return 0xFF000000u; });
    Plix::Matrix3x3 flat;
    flat.Scale(1.0f, 0.0f);
    const Plix::Matrix3x3 identity;
    const Rect all(0, 0, 16, 16);
    r.d3d.BltTransformed(image, nullptr, Color::White, 0, all, flat, true, 0, 0, &mask, all, all, identity);
    r.d3d.BltTransformed(image, nullptr, Color::White, 0, all, identity, true, 0, 0, &mask, all, all, flat);
    EXPECT_TRUE(r.device.draws.empty());
}

TEST(MaskedBlit, MultiCellPictureUnderAStaticMaskCoversEachPixelOnce) {
    // A 1024 x 768 picture is two cells; scaled by one half under an unscaled mask, the polygons of the two
    // cells must meet at the seam (source row 512, screen row 256) without gap or overlap.
    RecordingD3D r;
    Plix::MemoryImage image(nullptr), mask(nullptr);
    Fill(image, 1024, 768, [](int, int) { return 0xFFFFFFFFu; });
    Fill(mask, 600, 500, [](int, int) { return 0xFF000000u; });
    Plix::Matrix3x3 half;
    half.Scale(0.5f, 0.5f);
    const Plix::Matrix3x3 identity;
    r.d3d.BltTransformed(image, nullptr, Color::White, 0, Rect(0, 0, 1024, 768), half, false, 10, 20,
                         &mask, Rect(0, 0, 600, 500), Rect(0, 0, 600, 500), identity);
    ASSERT_EQ(image.mTextureSet->mCells.size(), 2u);
    double area = 0.0;
    for (const auto& d : r.device.draws) {
        const auto v = d.tex2();
        double twice = 0.0;
        for (size_t i = 0; i < v.size(); ++i) {
            const auto& a = v[i];
            const auto& b = v[(i + 1) % v.size()];
            twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        }
        area += std::fabs(twice) / 2.0;
    }
    // The picture covers 512 x 384 screen pixels from (10, 20); the mask 600 x 500 from (0, 0) keeps 512 x 384.
    EXPECT_NEAR(area, 512.0 * 384.0, 1.0);
}

}  // namespace

#pragma once

#include <vector>

#include "framework/math/matrix3x3.h"
#include "framework/math/vector2.h"

namespace Plix {

// Geometry of the masked matrix blit: a mask cell's quadrilateral, carried into the image's source space,
// is cut to the part of the source rectangle an image cell covers.
using QuadPolygon = std::vector<Vector2>;

// Clips the quadrilateral q[0..3] to the rectangle [0, w] x [0, h]; the result is a convex polygon in fan
// order (empty when nothing is left). Quads of either orientation are accepted.
void ClipQuadToRect(float w, float h, const Vector2 q[4], QuadPolygon& out);

// Where the segment a -> b crosses the rectangle's boundary, ordered from a towards b; at most two points
// (a crossing through a corner is one point). An end lying exactly on a boundary line makes no crossing.
int SegmentRectCrossings(float w, float h, const Vector2& a, const Vector2& b, Vector2 out[2]);

// Appends the rectangle's corners met when walking its boundary (left, bottom, right, top) from one boundary
// point to another.
void AddRectCorners(float w, float h, const Vector2& from, const Vector2& to, QuadPolygon& polygon);

// 1 left (x = 0), 2 bottom (y = h), 3 right (x = w), 4 top (y = 0), tested in that order; 0 on none.
int RectEdgeOf(float w, float h, const Vector2& p);

// Even-odd test of the origin against the quad.
bool QuadContainsOrigin(const Vector2 q[4]);

// The inverse as adjugate / determinant. ok (when given) tells whether the matrix had an inverse: a singular
// matrix, or one whose inverse does not fit in floats, gives false and the identity.
Matrix3x3 Invert3x3(const Matrix3x3& m, bool* ok = nullptr);

}  // namespace Plix

/*
 * Clips a quadrilateral to the rectangle [0, w] x [0, h] and inverts 3x3 matrices. ClipQuadToRect
 * takes a fast path for axis-aligned boxes; otherwise it fixes the winding, walks the four edges
 * collecting inside vertices and boundary crossings, and, where the quad leaves the rectangle and
 * comes back, fills the gap with rectangle corners chosen by RectEdgeOf. When no edge touches the
 * rectangle, QuadContainsOrigin decides whether the quad covers it whole. Crossings are built with
 * their coordinate set exactly to 0, w or h, which is what lets RectEdgeOf's exact comparisons
 * recognise them.
 */
#include "graphics/d3d/quad_clip.h"

#include <algorithm>
#include <cmath>

namespace Plix {

namespace {

// The boundary counts as inside, so a vertex lying on an edge is kept as a polygon vertex.
bool Inside(float w, float h, const Vector2& p) { return p.x >= 0.0f && p.x <= w && p.y >= 0.0f && p.y <= h; }

// Twice the signed area; the rectangle walk (left edge down, bottom right, right edge up, top left) is negative.
float SignedArea(const Vector2 q[4]) {
    // Shoelace sum. For the unit square walked (0,0), (0,1), (1,1), (1,0), the terms are 0, -1, -1
    // and 0, giving -2.
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const Vector2& a = q[i];
        const Vector2& b = q[(i + 1) % 4];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

bool AxisAligned(const Vector2 q[4]) {
    // A tolerance, so that float noise from a transform still lets a box take the exact fast path.
    constexpr float kEps = 0.0001f;
    const bool firstVertical = std::fabs(q[0].x - q[1].x) < kEps;
    const bool firstHorizontal = std::fabs(q[0].y - q[1].y) < kEps;
    const bool secondVertical = std::fabs(q[1].x - q[2].x) < kEps;
    const bool secondHorizontal = std::fabs(q[1].y - q[2].y) < kEps;
    // Both edges must lie along the axes: a sheared quad with one axis-parallel edge is no box.
    return (firstVertical && secondHorizontal) || (firstHorizontal && secondVertical);
}

}  // namespace

int RectEdgeOf(float w, float h, const Vector2& p) {
    // The test order settles corners: (0, h) counts as left, (w, h) as bottom and (w, 0) as right,
    // each being the edge whose walk ends at that corner.
    if (p.x == 0.0f) {
        return 1;
    }
    if (p.y == h) {
        return 2;
    }
    if (p.x == w) {
        return 3;
    }
    if (p.y == 0.0f) {
        return 4;
    }
    return 0;
}

int SegmentRectCrossings(float w, float h, const Vector2& a, const Vector2& b, Vector2 out[2]) {
    int count = 0;
    const auto add = [&](Vector2 p) {
        for (int i = 0; i < count; ++i) {
            if (out[i].x == p.x && out[i].y == p.y) {
                return;  // through a corner: one point, found on both lines
            }
        }
        if (count < 2) {
            out[count++] = p;
        }
    };
    const auto vertical = [&](float line) {
        const float da = a.x - line, db = b.x - line;
        // A strictly negative product means the ends lie on opposite sides, so b.x differs from
        // a.x and the division is defined.
        if (da * db < 0.0f) {
            const float t = (line - a.x) / (b.x - a.x);
            const float y = a.y + (b.y - a.y) * t;
            if (y >= 0.0f && y <= h) {
                add({line, y});
            }
        }
    };
    const auto horizontal = [&](float line) {
        const float da = a.y - line, db = b.y - line;
        if (da * db < 0.0f) {
            const float t = (line - a.y) / (b.y - a.y);
            const float x = a.x + (b.x - a.x) * t;
            if (x >= 0.0f && x <= w) {
                add({x, line});
            }
        }
    };
    vertical(0.0f);
    horizontal(h);
    vertical(w);
    horizontal(0.0f);
    if (count == 2) {
        // Order along the axis with the larger extent, so that the two distances are not compared
        // along a coordinate that barely changes.
        const bool byY = std::fabs(a.x - b.x) <= std::fabs(a.y - b.y);
        const float d0 = byY ? out[0].y - a.y : out[0].x - a.x;
        const float d1 = byY ? out[1].y - a.y : out[1].x - a.x;
        if (std::fabs(d1) < std::fabs(d0)) {
            std::swap(out[0], out[1]);
        }
    }
    return count;
}

void AddRectCorners(float w, float h, const Vector2& from, const Vector2& to, QuadPolygon& polygon) {
    // Entry k is the corner at the end of edge k in walk order; index 0 is never read. From the
    // left (1) to the top (4), the loop appends (0,h), (w,h) and (w,0).
    const Vector2 cornerAfter[5] = {{0, 0}, {0.0f, h}, {w, h}, {w, 0.0f}, {0.0f, 0.0f}};
    int k = RectEdgeOf(w, h, from);
    const int end = RectEdgeOf(w, h, to);
    if (k == 0 || end == 0) {
        return;  // not on the boundary: no walk is defined
    }
    for (int steps = 0; k != end && steps < 4; ++steps) {
        polygon.push_back(cornerAfter[k]);
        k = k == 4 ? 1 : k + 1;
    }
}

bool QuadContainsOrigin(const Vector2 q[4]) {
    // Casts a ray from the origin along +x; the half-open test on y counts a vertex on the ray
    // once, and it also keeps b.y - a.y nonzero.
    const int edges[4][2] = {{0, 3}, {1, 0}, {2, 1}, {3, 2}};
    bool inside = false;
    for (const auto& e : edges) {
        const Vector2& a = q[e[0]];
        const Vector2& b = q[e[1]];
        if ((a.y <= 0.0f) != (b.y <= 0.0f)) {
            const float x = a.x + (0.0f - a.y) * (b.x - a.x) / (b.y - a.y);
            if (x > 0.0f) {
                inside = !inside;
            }
        }
    }
    return inside;
}

void ClipQuadToRect(float w, float h, const Vector2 quad[4], QuadPolygon& out) {
    out.clear();
    if (AxisAligned(quad)) {
        float minX = quad[0].x, maxX = quad[0].x, minY = quad[0].y, maxY = quad[0].y;
        for (int i = 1; i < 4; ++i) {
            minX = std::min(minX, quad[i].x);
            maxX = std::max(maxX, quad[i].x);
            minY = std::min(minY, quad[i].y);
            maxY = std::max(maxY, quad[i].y);
        }
        minX = std::max(minX, 0.0f);
        minY = std::max(minY, 0.0f);
        maxX = std::min(maxX, w);
        maxY = std::min(maxY, h);
        if (minX >= maxX || minY >= maxY) {
            return;
        }
        // The box is listed in the same sense as the rectangle walk.
        out = {{minX, minY}, {minX, maxY}, {maxX, maxY}, {maxX, minY}};
        return;
    }
    // The corner walk follows the rectangle's sense; a mirrored quad is walked the other way round.
    Vector2 q[4] = {quad[0], quad[1], quad[2], quad[3]};
    if (SignedArea(q) > 0.0f) {
        // Swapping q[1] and q[3] reverses the winding while keeping q[0] first.
        std::swap(q[1], q[3]);
    }
    bool exitPending = false, haveEntry = false;
    // exitPoint is where the boundary was last left; entry is the first entry, kept to close the
    // final exit's corner walk.
    Vector2 exitPoint{}, entry{};
    const auto enter = [&](const Vector2& p) {
        if (exitPending) {
            AddRectCorners(w, h, exitPoint, p, out);
            exitPending = false;
        } else if (!haveEntry) {
            entry = p;
            haveEntry = true;
        }
    };
    for (int i = 0; i < 4; ++i) {
        const Vector2& a = q[i];
        const Vector2& b = q[(i + 1) % 4];
        Vector2 c[2];
        const int n = SegmentRectCrossings(w, h, a, b, c);
        if (Inside(w, h, a)) {
            out.push_back(a);
            if (n > 0) {
                out.push_back(c[0]);
                exitPoint = c[0];
                exitPending = true;
            } else if (!Inside(w, h, b)) {
                exitPoint = a;
                exitPending = true;
            }
        } else if (n > 0) {
            enter(c[0]);
            out.push_back(c[0]);
            if (n > 1) {
                out.push_back(c[1]);
                exitPoint = c[1];
                exitPending = true;
            }
        } else if (Inside(w, h, b)) {
            // Coming in exactly at a boundary point: b is the entry (appended by the next edge).
            enter(b);
        }
    }
    if (exitPending) {
        // Without a recorded entry, the walk closes towards q[0].
        AddRectCorners(w, h, exitPoint, haveEntry ? entry : q[0], out);
    }
    // No vertex inside and no crossing: the rectangle is either wholly inside the quad or apart
    // from it, and one rectangle corner tells which.
    if (out.empty() && QuadContainsOrigin(q)) {
        out = {{0.0f, 0.0f}, {w, 0.0f}, {w, h}, {0.0f, h}};
    }
}

Matrix3x3 Invert3x3(const Matrix3x3& m, bool* ok) {
    const auto& a = m.m;
    // The first row's cofactors serve both for the determinant and as the inverse's first column.
    const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    const float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    const float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    Matrix3x3 r;
    if (det == 0.0f || !std::isfinite(det)) {
        if (ok) {
            *ok = false;
        }
        return r;
    }
    const float inv = 1.0f / det;
    r.m[0][0] = c00 * inv;
    r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv;
    r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv;
    r.m[1][0] = c01 * inv;
    r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv;
    r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv;
    r.m[2][0] = c02 * inv;
    r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv;
    r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv;
    // A finite, nonzero but tiny determinant can still overflow 1 / det, so every entry is
    // checked.
    bool finite = true;
    for (const auto& row : r.m) {
        for (float v : row) {
            finite = finite && std::isfinite(v);
        }
    }
    if (ok) {
        *ok = finite;
    }
    return finite ? r : Matrix3x3();
}

}  // namespace Plix

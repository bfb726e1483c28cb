/*
 * Checks that Affine2D, which keeps a compact form of a transform until an operation forces a full
 * matrix, always reports the same 3x3 matrix as a Matrix3x3 given the same operations in the same
 * order. Each test feeds identical calls to both objects and compares them with a tolerance scaled
 * to the matrix size. InMatrixMode is checked to pin down which sequences leave the compact form,
 * and Reset must restore both the identity and that form.
 */
#include "framework/math/affine2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

using Plix::Affine2D;
using Plix::Matrix3x3;

// Compares every element with a tolerance of 1e-4 times the largest magnitude in the expected
// matrix, so a translation of 2000 allows an error of 0.2.
void ExpectSameMatrix(const Matrix3x3& got, const Matrix3x3& want) {
    // Starting at 1 keeps the tolerance at an absolute 1e-4 for matrices whose entries are all
    // small.
    float scale = 1.0f;
    for (const auto& row : want.m)
        for (const float v : row)
            scale = std::max(scale, std::fabs(v));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(got.m[i][j], want.m[i][j], 1e-4f * scale) << "m" << i << j;
}

TEST(Affine2D, AccumulatesOnlyWhatItsFormCanHold) {
    struct Case {
        const char* name;
        // The Matrix3x3 side may give the combined result directly: two scales (2,2) then (0.5,3)
        // are written as one Scale(1,6), and two mirrors as Scale(1,1).
        void (*ops)(Affine2D&, Matrix3x3&);
        // The InMatrixMode value expected after the operations. Per the table, a single
        // Scale(-1,1) stays compact but doing it twice does not, and a scale of -2 or a negative y
        // does not either.
        bool matrixMode;
    };
    const Case cases[] = {
        {"mirror", [](Affine2D& a, Matrix3x3& m) { a.Scale(-1, 1); m.Scale(-1, 1); }, false},
        {"mirror back", [](Affine2D& a, Matrix3x3& m) { a.Scale(-1, 1); a.Scale(-1, 1); m.Scale(1, 1); }, true},
        {"two scales", [](Affine2D& a, Matrix3x3& m) { a.Scale(2, 2); a.Scale(0.5f, 3); m.Scale(1, 6); }, false},
        {"negative x", [](Affine2D& a, Matrix3x3& m) { a.Scale(-2, 1); m.Scale(-2, 1); }, true},
        {"negative y", [](Affine2D& a, Matrix3x3& m) { a.Scale(1, -1); m.Scale(1, -1); }, true},
        {"translate then scale",
         [](Affine2D& a, Matrix3x3& m) { a.Translate(5, 5); a.Scale(2, 2); m.Translate(5, 5); m.Scale(2, 2); }, true},
        {"rotate, translate",
         [](Affine2D& a, Matrix3x3& m) { a.Translate(3, 4); a.RotateDegrees(30); a.Translate(7, 1);
                                         m.Translate(3, 4); m.RotateDegrees(30); m.Translate(7, 1); }, false},
        {"scale, translate, scale",
         [](Affine2D& a, Matrix3x3& m) { a.Scale(2, 2); a.Translate(10, 0); a.Scale(2, 2);
                                         m.Scale(2, 2); m.Translate(10, 0); m.Scale(2, 2); }, true},
        {"rotate, translate, rotate",
         [](Affine2D& a, Matrix3x3& m) { a.RotateRadians(0.5f); a.Translate(10, 0); a.RotateRadians(0.25f);
                                         m.RotateRadians(0.5f); m.Translate(10, 0); m.RotateRadians(0.25f); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Affine2D a;
        Matrix3x3 m;
        c.ops(a, m);
        EXPECT_EQ(a.InMatrixMode(), c.matrixMode);
        ExpectSameMatrix(a.GetMatrix(), m);
    }
}

// Operations apply after those already present. Scale 2, Translate(10,0), Scale 2 gives a scale of
// 4 with the 10 doubled to 20.
TEST(Affine2D, ScaleAfterATranslationScalesTheTranslation) {
    Affine2D a;
    a.Scale(2, 2);
    a.Translate(10, 0);
    a.Scale(2, 2);
    const Matrix3x3& m = a.GetMatrix();
    EXPECT_FLOAT_EQ(m.m[0][0], 4.0f);
    EXPECT_FLOAT_EQ(m.m[1][1], 4.0f);
    EXPECT_FLOAT_EQ(m.m[0][2], 20.0f);

    Affine2D b;
    b.Translate(5, 5);
    b.Scale(2, 2);
    // Translate(5,5) followed by Scale(2,2) scales the translation too, so the origin lands on
    // (10,10).
    const Plix::Vector2 p = b.GetMatrix().TransformPoint({0, 0});
    EXPECT_FLOAT_EQ(p.x, 10.0f);
    EXPECT_FLOAT_EQ(p.y, 10.0f);

    // Reset must also leave matrix mode, not only load the identity.
    b.Reset();
    EXPECT_FALSE(b.InMatrixMode());
    ExpectSameMatrix(b.GetMatrix(), Matrix3x3());
}

// Whatever the sequence, and whenever the matrix is looked at along the way, the transform equals the plain
// matrix product of the same operations.
TEST(Affine2D, AlwaysEqualsThePlainMatrixProduct) {
    // A fixed seed keeps every round reproducible, so a failure names a round that can be rerun.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-50.0f, 50.0f);
    std::uniform_real_distribution<float> angle(-3.0f, 3.0f);
    // Includes -1 (a mirror), negative values and 0 (a degenerate scale) so those paths are
    // reached.
    const float scales[] = {2.0f, 0.5f, 1.0f, -1.0f, -2.0f, 3.0f, 0.0f};
    for (int round = 0; round < 2000; ++round) {
        Affine2D a;
        Matrix3x3 m;
        // Between 1 and 6 operations per round.
        const int n = 1 + static_cast<int>(rng() % 6);
        for (int i = 0; i < n; ++i) {
            // Five choices. The default only reads the matrix, to show that looking at it part way
            // through does not change what later operations produce.
            switch (rng() % 5) {
            case 0: {
                // Zero translations matter too: they must not count as a post-translation.
                const float x = rng() % 4 ? coord(rng) : 0.0f, y = rng() % 4 ? coord(rng) : 0.0f;
                a.Translate(x, y);
                m.Translate(x, y);
                break;
            }
            case 1: {
                const float r = angle(rng);
                a.RotateRadians(r);
                m.RotateRadians(r);
                break;
            }
            case 2: {
                // Whole degrees from 0 to 359, so multiples of 90 come up often.
                const float d = static_cast<float>(rng() % 360);
                a.RotateDegrees(d);
                m.RotateDegrees(d);
                break;
            }
            case 3: {
                const float sx = scales[rng() % 7], sy = scales[rng() % 7];
                a.Scale(sx, sy);
                m.Scale(sx, sy);
                break;
            }
            default:
                a.GetMatrix();
                break;
            }
        }
        SCOPED_TRACE(round);
        ExpectSameMatrix(a.GetMatrix(), m);
        // Stops at the first failing round instead of reporting up to 2000.
        if (HasFailure())
            break;
    }
}

}  // namespace

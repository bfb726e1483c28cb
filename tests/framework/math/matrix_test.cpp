#include "framework/math/ratio.h"
#include "framework/math/matrix3x3.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

using Plix::Matrix3x3;
using Plix::Vector2;
using Plix::Vector3;

TEST(Matrix3x3, OperationsApplyAfterTheOnesAlreadyThere) {
    Matrix3x3 m;
    m.Translate(10, 0);
    m.RotateDegrees(90);
    const Vector2 p = m.TransformPoint({0, 0});
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.y, -10.0f, 1e-5f);

    Matrix3x3 s;
    s.Scale(2, 3);
    s.Translate(1, 1);
    const Vector2 q = s.TransformPoint({1, 1});
    EXPECT_FLOAT_EQ(q.x, 3.0f);
    EXPECT_FLOAT_EQ(q.y, 4.0f);

    // Multiply is this x right: applying `right` first.
    Matrix3x3 t;
    t.Translate(5, 7);
    const Matrix3x3 both = s.Multiply(t);
    const Vector2 r = both.TransformPoint({0, 0});
    EXPECT_FLOAT_EQ(r.x, 11.0f);
    EXPECT_FLOAT_EQ(r.y, 22.0f);

    const Vector3 v = both.TransformVector({1, 1, 0});  // a direction ignores translation
    EXPECT_FLOAT_EQ(v.x, 2.0f);
    EXPECT_FLOAT_EQ(v.y, 3.0f);
    EXPECT_FLOAT_EQ(v.z, 0.0f);
}

TEST(Matrix3x3, RotationTurnsTowardsNegativeY) {
    for (const float a : {0.0f, 0.3f, 1.5707964f, 2.5f, -1.0f, 6.0f}) {
        SCOPED_TRACE(a);
        Matrix3x3 m;
        m.RotateRadians(a);
        const Vector2 p = m.TransformPoint({1, 0});
        EXPECT_FLOAT_EQ(p.x, std::cos(a));
        EXPECT_FLOAT_EQ(p.y, -std::sin(a));
    }
    // Degrees use pi rounded to single precision.
    Matrix3x3 d, r;
    d.RotateDegrees(30);
    r.RotateRadians(30.0f * 3.1415927f / 180.0f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(d.m[i][j], r.m[i][j]);
}

TEST(AspectRatio, ReducesToLowestTerms) {
    struct Case {
        int n, d, wantN, wantD;
    };
    const Case cases[] = {
        {1024, 768, 4, 3}, {0, 5, 0, 1},   {1280, 720, 16, 9},       {7, 0, 1, 0},
        {-4, 6, -2, 3},    {4, -6, -2, 3}, {INT_MIN, -1, INT_MIN, -1}, {INT_MIN, INT_MIN, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << ":" << c.d);
        Plix::AspectRatio r;
        r.Set(c.n, c.d);
        EXPECT_EQ(r.mNumerator, c.wantN);
        EXPECT_EQ(r.mDenominator, c.wantD);
    }

    Plix::AspectRatio r;
    EXPECT_EQ(r.mNumerator, 1);
    EXPECT_EQ(r.mDenominator, 1);
    r.Set(1024, 768);
    r.Set(0, 0);  // no ratio: the previous one stays
    EXPECT_EQ(r.mNumerator, 4);
    EXPECT_EQ(r.mDenominator, 3);
}

}  // namespace

#include "framework/math/ratio.h"
#include "framework/math/matrix3x3.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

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

// Equal to the bit, zeros' signs included; NaN only where the other is NaN too (which NaN an addition of two
// keeps is the compiler's choice of operand order).
::testing::AssertionResult SameBits(const Matrix3x3& a, const Matrix3x3& b) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const float x = a.m[i][j];
            const float y = b.m[i][j];
            if (std::isnan(x) ? !std::isnan(y) : std::bit_cast<uint32_t>(x) != std::bit_cast<uint32_t>(y))
                return ::testing::AssertionFailure() << "m[" << i << "][" << j << "]: " << x << " against " << y;
        }
    return ::testing::AssertionSuccess();
}

// Both ways of a translation's product against the general one, by tx, ty.
void ExpectTranslationProductsAsGeneral(const Matrix3x3& m, float tx, float ty) {
    Matrix3x3 t;
    t.m[0][2] = tx;
    t.m[1][2] = ty;
    EXPECT_TRUE(SameBits(m.MultiplyTranslation(tx, ty), m.Multiply(t))) << "by " << tx << ", " << ty;
    Matrix3x3 translated = m;
    translated.Translate(tx, ty);
    EXPECT_TRUE(SameBits(translated, t.Multiply(m))) << "by " << tx << ", " << ty;
}

// The translation's products written out give the general product's bits: every translation by values that sit
// on the edges (zeros of both signs, ones, values whose sums round, infinities) times every translation by them,
// then matrices drawn from those values and others, and translations with a zero of the wrong sign or a one off
// by a little in their places.
TEST(Matrix3x3, TranslationProductsGiveTheGeneralProductsBits) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> edges = {0.0f,   -0.0f, 1.0f,        -1.0f,      0.5f,     3.0f,    -7.25f,
                                      1e30f,  -1e-30f, 16777217.0f, 16777216.0f, -1e-45f, 3e38f,  inf, -inf};
    int translations = 0;
    for (const float mx : edges)
        for (const float my : edges) {
            Matrix3x3 m;
            m.m[0][2] = mx;
            m.m[1][2] = my;
            translations += m.IsTranslation() ? 1 : 0;
            for (const float tx : edges)
                for (const float ty : edges)
                    ExpectTranslationProductsAsGeneral(m, tx, ty);
        }
    EXPECT_EQ(translations, 13 * 13);  // all but those by an infinity

    std::mt19937 random(5);
    const auto pick = [&] {
        const unsigned r = random() % 4;
        if (r == 0)
            return static_cast<float>(static_cast<int>(random() % 4001) - 2000);
        if (r == 1)
            return std::uniform_real_distribution<float>(-1e6f, 1e6f)(random);
        return edges[random() % edges.size()];
    };
    for (int round = 0; round < 20000; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        Matrix3x3 m(false);
        if (round % 2 == 0) {
            for (auto& row : m.m)
                for (float& v : row)
                    v = pick();
        } else {
            m.LoadIdentity();
            m.m[0][2] = pick();
            m.m[1][2] = pick();
            float* spots[] = {&m.m[0][1], &m.m[1][0], &m.m[2][0], &m.m[2][1], &m.m[0][0], &m.m[2][2]};
            float* spot = spots[random() % 6];
            *spot = *spot == 0.0f ? -0.0f : std::nextafter(1.0f, 2.0f);
            EXPECT_FALSE(m.IsTranslation());
        }
        ExpectTranslationProductsAsGeneral(m, pick(), pick());
    }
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

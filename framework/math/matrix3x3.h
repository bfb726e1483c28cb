#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "framework/math/vector2.h"
#include "framework/math/vector3.h"

namespace Plix {

// Degrees to radians with pi rounded to single precision, so every conversion gives the same bits.
inline constexpr float kPi = 3.1415927f;
inline float DegreesToRadians(float degrees) { return degrees * kPi / 180.0f; }

// A row-major 3 x 3 float matrix used as a 2-D homogeneous transform: (x, y) maps to
// (m[0][0]x + m[0][1]y + m[0][2], m[1][0]x + m[1][1]y + m[1][2]). Every operation pre-multiplies, so each new
// operation applies after the ones already in the matrix. With y pointing down the screen, a positive rotation
// turns (1, 0) towards (0, -1).
class Matrix3x3 {
public:
    // Written here, as the translations below: every moved widget makes one.
    Matrix3x3() { LoadIdentity(); }
    explicit Matrix3x3(bool loadIdentity) {
        if (loadIdentity) {
            LoadIdentity();
        } else {
            for (auto& row : m)
                for (float& v : row)
                    v = 0.0f;
        }
    }

    void LoadIdentity() {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m[i][j] = i == j ? 1.0f : 0.0f;
    }
    // this x right
    Matrix3x3 Multiply(const Matrix3x3& right) const;
    // this x T(tx, ty), T the identity with tx, ty in its last column: the bits of Multiply with that matrix, the
    // zeros' signs included, without the products by T's ones and, when this is a translation too, its zeros.
    Matrix3x3 MultiplyTranslation(float tx, float ty) const {
        if (IsTranslation() && std::isfinite(tx) && std::isfinite(ty)) {
            // Every product by a zero is a zero whose sign the sums take no notice of, but in the last column.
            Matrix3x3 result;
            result.m[0][2] = (tx + 0.0f * ty) + m[0][2];
            result.m[1][2] = (0.0f * tx + ty) + m[1][2];
            return result;
        }
        return MultiplyAnyByTranslation(tx, ty);
    }
    // The identity apart from a finite m[0][2] and m[1][2], every zero a positive one: what translations of the
    // identity by finite amounts are.
    bool IsTranslation() const {
        // Compared as bits: a zero must be a positive one, and a finite value's exponent is not all ones.
        const auto bits = [this](int i, int j) { return std::bit_cast<uint32_t>(m[i][j]); };
        constexpr uint32_t kOne = 0x3F800000u;
        constexpr uint32_t kExponent = 0x7F800000u;
        return ((bits(0, 0) ^ kOne) | bits(0, 1) | bits(1, 0) | (bits(1, 1) ^ kOne) | bits(2, 0) | bits(2, 1) |
                (bits(2, 2) ^ kOne)) == 0 &&
               (bits(0, 2) & kExponent) != kExponent && (bits(1, 2) & kExponent) != kExponent;
    }
    // A translation by whole numbers below 2^24 in size, as ints: the float sums of such numbers are exact.
    bool IsWholeTranslation(int& x, int& y) const {
        constexpr float kExact = 16777216.0f;  // 2^24
        if (!IsTranslation() || !(std::fabs(m[0][2]) < kExact) || !(std::fabs(m[1][2]) < kExact)) {
            return false;
        }
        x = static_cast<int>(m[0][2]);
        y = static_cast<int>(m[1][2]);
        return static_cast<float>(x) == m[0][2] && static_cast<float>(y) == m[1][2];
    }
    Vector2 TransformPoint(const Vector2& point) const;
    Vector3 TransformVector(const Vector3& v) const;
    void Assign(const Matrix3x3& other) { *this = other; }

    void Translate(float tx, float ty);
    void Scale(float sx, float sy);
    void RotateRadians(float angle);
    void RotateDegrees(float degrees) { RotateRadians(DegreesToRadians(degrees)); }

    float m[3][3];

private:
    // MultiplyTranslation of a matrix that is not a translation, or by an amount that is not finite.
    Matrix3x3 MultiplyAnyByTranslation(float tx, float ty) const;
};

}  // namespace Plix

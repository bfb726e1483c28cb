#pragma once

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
    Matrix3x3() { LoadIdentity(); }
    explicit Matrix3x3(bool loadIdentity);

    void LoadIdentity();
    // this x right
    Matrix3x3 Multiply(const Matrix3x3& right) const;
    // this x T(tx, ty), T the identity with tx, ty in its last column: the bits of Multiply with that matrix, the
    // zeros' signs included, without the products by T's ones and, when this is a translation too, its zeros.
    Matrix3x3 MultiplyTranslation(float tx, float ty) const;
    // The identity apart from a finite m[0][2] and m[1][2], every zero a positive one: what translations of the
    // identity by finite amounts are.
    bool IsTranslation() const;
    Vector2 TransformPoint(const Vector2& point) const;
    Vector3 TransformVector(const Vector3& v) const;
    void Assign(const Matrix3x3& other) { *this = other; }

    void Translate(float tx, float ty);
    void Scale(float sx, float sy);
    void RotateRadians(float angle);
    void RotateDegrees(float degrees) { RotateRadians(DegreesToRadians(degrees)); }

    float m[3][3];
};

}  // namespace Plix

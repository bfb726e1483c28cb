#include "framework/math/matrix3x3.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace Plix {

Matrix3x3 Matrix3x3::Multiply(const Matrix3x3& right) const {
    Matrix3x3 result(false);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            result.m[i][j] = m[i][0] * right.m[0][j] + m[i][1] * right.m[1][j] + m[i][2] * right.m[2][j];
    return result;
}

// The products by T's ones are left out (x * 1 is x to the bit); those by its zeros stay, in the order Multiply
// adds them, since they decide the sign of a zero sum and turn an infinity into NaN.
Matrix3x3 Matrix3x3::MultiplyAnyByTranslation(float tx, float ty) const {
    Matrix3x3 result(false);
    for (int i = 0; i < 3; ++i) {
        result.m[i][0] = (m[i][0] + m[i][1] * 0.0f) + m[i][2] * 0.0f;
        result.m[i][1] = (m[i][0] * 0.0f + m[i][1]) + m[i][2] * 0.0f;
        result.m[i][2] = (m[i][0] * tx + m[i][1] * ty) + m[i][2];
    }
    return result;
}

Vector2 Matrix3x3::TransformPoint(const Vector2& p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2], m[1][0] * p.x + m[1][1] * p.y + m[1][2]};
}

Vector3 Matrix3x3::TransformVector(const Vector3& v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

// T(tx, ty) x this written out as Multiply adds it up, without the products by T's ones.
void Matrix3x3::Translate(float tx, float ty) {
    for (int j = 0; j < 3; ++j) {
        const float a = m[0][j];
        const float b = m[1][j];
        const float c = m[2][j];
        m[0][j] = (a + 0.0f * b) + tx * c;
        m[1][j] = (0.0f * a + b) + ty * c;
        m[2][j] = (0.0f * a + 0.0f * b) + c;
    }
}

void Matrix3x3::Scale(float sx, float sy) {
    Matrix3x3 s;
    s.m[0][0] = sx;
    s.m[1][1] = sy;
    *this = s.Multiply(*this);
}

void Matrix3x3::RotateRadians(float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Matrix3x3 r;
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    *this = r.Multiply(*this);
}

}  // namespace Plix

#pragma once

#include "framework/math/matrix3x3.h"

namespace Plix {

// A 2-D transform that accumulates translations, one rotation or one scaling cheaply and builds its matrix
// only when asked. Outside matrix mode it stands for T(post) x S(scale) x T(pre) when scaled,
// T(post) x R(rotation) x T(pre) when rotated, and T(post) x T(pre) otherwise. Any sequence that form cannot
// hold switches to matrix mode, where operations go straight to the matrix; either way GetMatrix() equals the
// plain matrix product of the operations in order.
class Affine2D {
public:
    Affine2D() { Reset(); }

    void Reset();
    void Translate(float dx, float dy);
    void RotateRadians(float angle);
    void RotateDegrees(float degrees) { RotateRadians(DegreesToRadians(degrees)); }
    void Scale(float sx, float sy);
    void SwitchToMatrix();
    void RebuildMatrix();
    const Matrix3x3& GetMatrix();

    bool InMatrixMode() const { return matrixMode_; }

private:
    bool HasPostTranslation() const { return postX_ != 0.0f || postY_ != 0.0f; }

    Matrix3x3 matrix_{false};
    bool dirty_ = true;
    bool matrixMode_ = false;
    bool rotated_ = false;
    bool scaled_ = false;
    float preX_ = 0.0f;
    float preY_ = 0.0f;
    float postX_ = 0.0f;
    float postY_ = 0.0f;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float rotation_ = 0.0f;
};

}  // namespace Plix

#include "framework/math/affine2d.h"

namespace Plix {

void Affine2D::Reset() {
    preX_ = preY_ = 0.0f;
    postX_ = postY_ = 0.0f;
    scaleX_ = scaleY_ = 1.0f;
    rotation_ = 0.0f;
    rotated_ = scaled_ = matrixMode_ = false;
    dirty_ = true;
}

void Affine2D::Translate(float dx, float dy) {
    if (matrixMode_) {
        matrix_.Translate(dx, dy);
        return;
    }
    dirty_ = true;
    if (rotated_ || scaled_) {
        postX_ += dx;
        postY_ += dy;
    } else {
        preX_ += dx;
        preY_ += dy;
    }
}

void Affine2D::RotateRadians(float angle) {
    // A rotation after a post-translation would have to turn that translation too, which the accumulated form
    // cannot express.
    if (!matrixMode_ && !scaled_ && !HasPostTranslation()) {
        rotation_ += angle;
        rotated_ = true;
        dirty_ = true;
        return;
    }
    SwitchToMatrix();
    matrix_.RotateRadians(angle);
}

void Affine2D::Scale(float sx, float sy) {
    // Only plain scalings (or a mirror of a unit scale) about the origin accumulate; a scale after a
    // post-translation would have to scale that translation too.
    const bool accumulate = !matrixMode_ && !rotated_ && preX_ == 0.0f && preY_ == 0.0f && !HasPostTranslation() &&
                            sy >= 0.0f && (sx >= 0.0f || sx * scaleX_ == -1.0f);
    if (accumulate) {
        scaleX_ *= sx;
        scaleY_ *= sy;
        scaled_ = true;
        dirty_ = true;
        return;
    }
    SwitchToMatrix();
    matrix_.Scale(sx, sy);
}

void Affine2D::SwitchToMatrix() {
    if (matrixMode_)
        return;
    matrixMode_ = true;
    RebuildMatrix();
}

void Affine2D::RebuildMatrix() {
    if (!dirty_)
        return;
    dirty_ = false;
    matrix_.LoadIdentity();
    matrix_.m[0][2] = preX_;
    matrix_.m[1][2] = preY_;
    matrix_.m[2][2] = 1.0f;
    if (scaled_) {
        // A scaled transform never has a pre-translation, so S x T(pre) is just S.
        matrix_.m[0][0] = scaleX_;
        matrix_.m[1][1] = scaleY_;
    } else if (rotated_) {
        matrix_.RotateRadians(rotation_);
    }
    if (HasPostTranslation())
        matrix_.Translate(postX_, postY_);
}

const Matrix3x3& Affine2D::GetMatrix() {
    RebuildMatrix();
    return matrix_;
}

}  // namespace Plix

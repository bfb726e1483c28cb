// The matrix blit under a mask: every pair of an image cell and a mask cell is drawn as one polygon with the
// mask on texture stage 0 and the image on stage 1.
//
// The walk runs in the image's source-pixel space: each image cell contributes the pixels it holds (cut to
// the source rectangle), and each mask cell's quad is carried there through T before it is cut to that
// rectangle. So multi-cell pictures come out the same as one-cell ones whatever the mask's matrix, and a
// picture scaled or rotated under a static mask is cut exactly at its cells' seams.

#include <algorithm>

#include "graphics/d3d/clip_vertex_list.h"
#include "graphics/d3d/d3d_interface.h"
#include "graphics/d3d/image_texture_set.h"
#include "graphics/d3d/quad_clip.h"

namespace Plix {

namespace {

struct PixelBox {
    int left, top, right, bottom;
};

// The part of rect on an image of width x height.
bool OnImage(const Rect& rect, int width, int height, PixelBox& box) {
    box.left = static_cast<int>(std::max<int64_t>(rect.x, 0));
    box.top = static_cast<int>(std::max<int64_t>(rect.y, 0));
    box.right = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(rect.x) + rect.width, width));
    box.bottom = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(rect.y) + rect.height, height));
    return box.right > box.left && box.bottom > box.top;
}

// A step of the mask's walk: one mask cell's drawn part.
struct MaskStep {
    plat::GLTextureId texture;
    float x, y, w, h;  // in the mask's local space (origin at the mask source's top-left)
    float sL, tT, sR, tB;
};

}  // namespace

void ImageTextureSet::BltTransformedMasked(D3DInterface& d3d, const Matrix3x3& m, const Rect& source,
                                           uint32_t color, const Rect* clip, float x, float y,
                                           ImageTextureSet& mask, const Rect& maskSource, const Rect& maskPlace,
                                           const Matrix3x3& maskMatrix) {
    PixelBox src, msrc;
    if (!mDevice || source.width <= 0 || source.height <= 0 || !OnImage(source, mWidth, mHeight, src) ||
        !OnImage(maskSource, mask.mWidth, mask.mHeight, msrc)) {
        return;
    }
    // T carries the mask's local space into the image's source space; without inverses nothing maps.
    bool invertible = false;
    const Matrix3x3 mInverse = Invert3x3(m, &invertible);
    if (!invertible) {
        return;
    }
    Matrix3x3 place;
    place.Translate(static_cast<float>(maskPlace.x) - x, static_cast<float>(maskPlace.y) - y);
    const Matrix3x3 t = mInverse.Multiply(maskMatrix).Multiply(place);
    const Matrix3x3 tInverse = Invert3x3(t, &invertible);
    if (!invertible) {
        return;
    }

    std::vector<MaskStep> steps;
    for (int cy = msrc.top; cy < msrc.bottom;) {
        int rowHeight = 0;
        for (int cx = msrc.left; cx < msrc.right;) {
            int w = msrc.right - cx, h = msrc.bottom - cy;
            MaskStep s{};
            s.texture = mask.GetTexture(cx, cy, w, h, s.sL, s.tT, s.sR, s.tB).texture;
            if (w <= 0 || h <= 0) {
                cy = msrc.bottom;
                break;
            }
            s.x = static_cast<float>(cx - maskSource.x);
            s.y = static_cast<float>(cy - maskSource.y);
            s.w = static_cast<float>(w);
            s.h = static_cast<float>(h);
            steps.push_back(s);
            cx += w;
            rowHeight = h;
        }
        cy += rowHeight;
    }

    // The image stage reads only its own cell's texels now: clamped, so that filtering at a seam between
    // cells repeats the edge texel rather than fading into the border colour.
    mDevice->setTextureStageState(1, plat::kTssAddressU, plat::kAddressClamp);
    mDevice->setTextureStageState(1, plat::kTssAddressV, plat::kAddressClamp);
    // The image is sampled on stage 1, which the filter choice (made for stage 0) does not reach.
    const uint32_t filter = gLinearFilter ? plat::kFilterLinear : plat::kFilterPoint;
    mDevice->setTextureStageState(1, plat::kTssMinFilter, filter);
    mDevice->setTextureStageState(1, plat::kTssMagFilter, filter);

    QuadPolygon polygon;
    ClipVertexList<TwoTextureVertex> fan;
    for (int row = 0; row < mRows; ++row) {
        for (int col = 0; col < mColumns; ++col) {
            const TexturePiece& cell = mCells[static_cast<size_t>(row * mColumns + col)];
            const int cellX = col * mPieceWidth, cellY = row * mPieceHeight;
            // The image pixels this cell holds, cut to the source rectangle, in source-local coordinates.
            const int left = std::max(cellX, src.left), top = std::max(cellY, src.top);
            const int right = std::min({cellX + cell.width, mWidth, src.right});
            const int bottom = std::min({cellY + cell.height, mHeight, src.bottom});
            if (right <= left || bottom <= top) {
                continue;
            }
            const float ox = static_cast<float>(left - source.x), oy = static_cast<float>(top - source.y);
            const float boxW = static_cast<float>(right - left), boxH = static_cast<float>(bottom - top);
            for (const MaskStep& s : steps) {
                const Vector2 corners[4] = {{s.x, s.y}, {s.x, s.y + s.h}, {s.x + s.w, s.y + s.h}, {s.x + s.w, s.y}};
                Vector2 q[4];
                for (int i = 0; i < 4; ++i) {
                    const Vector2 p = t.TransformPoint(corners[i]);
                    q[i] = {p.x - ox, p.y - oy};
                }
                ClipQuadToRect(boxW, boxH, q, polygon);
                if (polygon.size() < 3) {
                    continue;
                }
                fan.Clear();
                bool needsClip = false;
                for (const Vector2& local : polygon) {
                    const Vector2 p{local.x + ox, local.y + oy};
                    const float u = (static_cast<float>(source.x - cellX) + p.x) / static_cast<float>(cell.width);
                    const float v = (static_cast<float>(source.y - cellY) + p.y) / static_cast<float>(cell.height);
                    const Vector2 mp = tInverse.TransformPoint(p);
                    const float ms = s.sL + (mp.x - s.x) * (s.sR - s.sL) / s.w;
                    const float mt = s.tT + (mp.y - s.y) * (s.tB - s.tT) / s.h;
                    const Vector2 screen = m.TransformPoint(p);
                    const float sx = screen.x + x, sy = screen.y + y;
                    needsClip = needsClip || (clip && OutsideClip(*clip, sx, sy));
                    fan.Append(TwoTextureVertex{sx - 0.5f, sy - 0.5f, 0, 1, color, u, v, ms, mt});
                }
                d3d.CheckResult(mDevice->setTexture(0, s.texture), "SetTexture gTexture");
                mDevice->setTextureStageState(0, plat::kTssTexCoordIndex, 1);
                mDevice->setTextureStageState(0, plat::kTssAlphaOp, plat::kTopModulate);
                mDevice->setTextureStageState(0, plat::kTssAlphaArg1, plat::kTaCurrent);
                mDevice->setTextureStageState(0, plat::kTssAlphaArg2, plat::kTaTexture);
                d3d.CheckResult(mDevice->setTexture(1, cell.texture), "SetTexture gTexture");
                mDevice->setTextureStageState(1, plat::kTssTexCoordIndex, 0);
                mDevice->setTextureStageState(1, plat::kTssColorOp, plat::kTopModulate);
                mDevice->setTextureStageState(1, plat::kTssColorArg1, plat::kTaTexture);
                mDevice->setTextureStageState(1, plat::kTssColorArg2, plat::kTaDiffuse);
                mDevice->setTextureStageState(1, plat::kTssAlphaOp, plat::kTopModulate);
                mDevice->setTextureStageState(1, plat::kTssAlphaArg1, plat::kTaCurrent);
                mDevice->setTextureStageState(1, plat::kTssAlphaArg2, plat::kTaTexture);
                if (needsClip) {
                    DrawClippedFan(d3d, *clip, fan);
                } else {
                    d3d.CheckResult(mDevice->drawPrimitive(plat::kPrimTriangleFan, plat::kFvfTex2, fan.Data(),
                                                           static_cast<uint32_t>(fan.Size())),
                                    "DrawPrimitive (Tri) 3");
                }
            }
        }
    }
    // Leave the one-stage state every other operation draws with.
    d3d.CheckResult(mDevice->setTexture(1, 0), "SetTexture gTexture");
    mDevice->setTextureStageState(1, plat::kTssColorOp, plat::kTopDisable);
    mDevice->setTextureStageState(1, plat::kTssAlphaOp, plat::kTopDisable);
    mDevice->setTextureStageState(0, plat::kTssTexCoordIndex, 0);
}

}  // namespace Plix
